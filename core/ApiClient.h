#pragma once

#include "ApiResult.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkReply;

// The one transport between the client and its server.
class ApiClient : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(const ApiResult &)>;

    // Transfer timeout (no bytes moving) and overall deadline for a request.
    struct Timing
    {
        int transferTimeoutMs;
        int deadlineMs;
    };

    static constexpr int DefaultDeadlineMs = 20000;
    static constexpr int MaxDeadlineMs = 120000;

    explicit ApiClient(QObject *parent = nullptr);
    ~ApiClient() override;

    // Checks a server address; returns the Turkish refusal or "" on success.
    static QString validateServerUrl(const QString &text, QUrl *normalized = nullptr);
    static Timing timingFor(int requestedMs);

    bool setServerUrl(const QString &text, QString *error = nullptr);
    QUrl serverUrl() const { return m_baseUrl; }

    void setToken(const QByteArray &token);
    bool hasToken() const { return !m_token.isEmpty(); }

    void setTrustedCaPem(const QByteArray &pem);
    QByteArray trustedCaPem() const { return m_caPem; }
    // Counts rebuilds of the TLS configuration (a test hook).
    int tlsRebuildCount() const { return m_tlsRebuilds; }
    // Ends every request after `ms` at the latest, 0 for the deadline each
    // asks (a test hook: a server slower than the deadline, without the wait).
    void setDeadlineLimit(int ms) { m_deadlineLimit = ms; }

    // Starts a new sign-in session: replies of the old one never reach their callbacks.
    void resetSession();
    quint64 sessionEpoch() const { return m_sessionEpoch; }
    int inFlightCount() const { return int(m_inFlight.size()); }

    // A JSON request (no body for "GET") with the default deadline.
    void request(const QByteArray &method, const QString &path, const QJsonObject &body,
                 QObject *context, Callback callback, bool authorized = true);
    // Raw bytes up or a file down; always authorized.
    void transfer(const QByteArray &method, const QString &path, const QByteArray &body,
                  const QByteArray &contentType, const QByteArray &acceptedType, QObject *context,
                  Callback callback, int deadlineMs);

signals:
    void authenticationExpired();
    // Each call as it leaves, with the deadline its caller asked for (a test hook).
    void requestSent(const QByteArray &method, const QString &path, int deadlineMs);

private:
    struct Pending
    {
        QPointer<QObject> context;
        bool hasContext = false;
        quint64 epoch = 0;
        Callback callback;
        bool authorized = false;
        QByteArray acceptedType;
        QByteArray method;
    };

    void send(const QByteArray &method, const QString &path, const QByteArray &body,
              const QByteArray &contentType, const QByteArray &acceptedType, QObject *context,
              Callback callback, bool authorized, int deadlineMs);
    void handleFinished(QNetworkReply *reply, const Pending &pending);
    // The TLS configuration of every https request, built at its first use:
    // the TLS backend loads only when a server is reached over https.
    const QSslConfiguration &tlsConfiguration();

    QNetworkAccessManager m_network;
    QUrl m_baseUrl;
    QByteArray m_token;
    QByteArray m_caPem;
    std::optional<QSslConfiguration> m_tlsConfiguration;
    QSet<QNetworkReply *> m_inFlight;
    quint64 m_sessionEpoch = 0;
    int m_tlsRebuilds = 0;
    int m_deadlineLimit = 0;
};
