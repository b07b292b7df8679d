#pragma once

#include "ApiClient.h"
#include "AppSettings.h"
#include "FakeServer.h"
#include "FakeVault.h"
#include "SessionManager.h"
#include "TestSupport.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

// A fake server and a session that can sign in to it, built in the order the
// application builds them. A controller under test is built on `api` and
// `session` after the rig and destroyed before it.
struct SessionRig
{
    SessionRig()
        : settings(nullptr, installDir.path())
    {
        if (!server.listen())
            qFatal("fake server did not start");
        session = std::make_unique<SessionManager>(
            &api, &settings, nullptr, std::make_shared<FakeVault>());
        serveSignIn(QStringLiteral("MASTER"));
    }

    void serveSignIn(const QString &role)
    {
        server.on("POST", QStringLiteral("/api/v1/auth/login"),
            FakeResponse::json(QJsonObject { { "access_token", "tok-1" }, { "expires_in", 900 } }));
        server.on("GET", QStringLiteral("/api/v1/auth/me"),
            FakeResponse::json(
                QJsonObject { { "username", "ayse" }, { "role", role }, { "id", "u-1" } }));
    }

    bool signIn()
    {
        session->login(server.address(), QStringLiteral("ayse"), QStringLiteral("parola"));
        return TestSupport::waitUntil([this] { return !session->busy(); })
            && session->authenticated();
    }

    // Waits until every reply the client is waiting for has been handled.
    bool drained()
    {
        return TestSupport::waitUntil([this] { return api.inFlightCount() == 0; });
    }

    // The requests sent to the server after sign-in, as "METHOD target".
    QStringList sent() const
    {
        QStringList out;
        for (const FakeRequest &request : server.requests()) {
            if (request.path.startsWith(QLatin1String("/api/v1/auth/")))
                continue;
            out.append(QString::fromLatin1(request.method + ' ' + request.target));
        }
        return out;
    }

    QTemporaryDir installDir;
    FakeServer server;
    ApiClient api;
    AppSettings settings;
    std::unique_ptr<SessionManager> session;
};
