/*
 * Loads the fixtures, listens and signs in, in that order, since the login needs the address of a
 * listening server; the first step that fails ends the start.
 */
#include "DevServerSession.h"

bool DevServerSession::start(QString *error)
{
    if (!dev.load(DevServer::defaultFixtures(), error))
        return false;
    if (!dev.listen()) {
        *error = QStringLiteral("the development server does not listen");
        return false;
    }
    rig = std::make_unique<SessionRig>();
    rig->session->login(
        dev.url().toString(), QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
    // The outcome of login() is read from the session.
    if (!SessionRig::signedIn(*rig->session)) {
        *error = QStringLiteral("the development master account does not sign in");
        return false;
    }
    return true;
}
