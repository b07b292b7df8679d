#pragma once

#include "ApiClient.h"
#include "ApiResult.h"

#include <QJsonObject>
#include <QUrl>

// A session of `username` on another computer: its own REST client, signed
// in with the development password, and the answer of each request waited
// for. Window tests change the records a window shows through it.
class OtherComputer
{
public:
    OtherComputer(const QUrl &server, const QString &username);

    ApiResult call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
        bool authorized = true);

private:
    ApiClient m_api;
};
