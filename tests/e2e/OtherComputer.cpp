/*
 * Signs a second REST client in as it is constructed, then turns its callback-style requests into
 * calls that return the answer.
 */
#include "OtherComputer.h"

#include "TestSupport.h"

OtherComputer::OtherComputer(const QUrl &server, const QString &username)
{
    m_api.setServerUrl(server.toString());
    // Sent with `authorized` false, as there is no token before the sign-in; later calls default
    // to true and rely on the token set below.
    const ApiResult signedIn = call("POST", QStringLiteral("/api/v1/auth/login"),
        { { "username", username }, { "password", "yarnelit-gelistirme" } }, false);
    m_api.setToken(
        signedIn.data.toObject().value(QLatin1String("access_token")).toString().toUtf8());
}

ApiResult OtherComputer::call(
    const QByteArray &method, const QString &path, const QJsonObject &body, bool authorized)
{
    ApiResult answer;
    bool done = false;
    m_api.request(
        method, path, body, &m_api,
        [&](const ApiResult &result) {
            answer = result;
            done = true;
        },
        authorized);
    TestSupport::waitUntil([&done] { return done; }, 15000);
    return answer;
}
