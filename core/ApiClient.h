#pragma once

#include "AnswerRoutes.h"
#include "ApiResult.h"
#include "RequestDoor.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QThreadPool>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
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
    // Answers longer than this are read on the reader thread, so that a
    // large list never holds up the window; shorter ones take less time to
    // read than to hand over.
    static constexpr qint64 ReadAsideBytes = 64 * 1024;
    // The most of an answer that the network library reads ahead of what
    // this thread has taken.
    static constexpr qint64 ReadAheadBytes = 1024 * 1024;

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
    // Gives every request `scale` times the time it asks for (a test hook:
    // the sanitizer build runs the same work several times slower, and its
    // window tests give the client's deadlines the time of the plain build,
    // as they give their own waits).
    void setTimeScale(int scale) { m_timeScale = qMax(1, scale); }

    // Starts a new sign-in session: replies of the old one never reach their callbacks.
    void resetSession();
    quint64 sessionEpoch() const { return m_sessionEpoch; }
    // Requests sent whose callbacks are still to come: replies running, and
    // answers being read or waiting for an earlier one.
    int inFlightCount() const { return int(m_inFlight.size() + m_answers.size()); }
    // Finished replies whose callbacks are still to come (test hooks): all
    // of them, and those still being read on the reader thread.
    int answerCount() const { return int(m_answers.size()); }
    int readingCount() const { return m_reading; }
    // Runs on the reader thread before each answer read there (a test hook:
    // while it blocks, that answer is being read).
    void setBeforeReading(std::function<void()> hook) { m_beforeReading = std::move(hook); }
    // Whether answers are read through the declaration of their route
    // (AnswerRoutes), which every answer of the program is. Off only for
    // tests of the transport itself, whose routes are made up.
    void setAnswersDeclared(bool declared) { m_answersDeclared = declared; }
    // Whether requests leave only by the door (RequestDoor), as every request
    // of the program does. Off only for tests of the transport itself, whose
    // routes and bodies are made up.
    void setDoorKept(bool kept) { m_doorKept = kept; }
    // The next request of `method` to `path` (its query ignored) never
    // leaves: it fails as one the server could not be reached for (a test
    // hook: a send that never reached the server, while the others do).
    void failNextUnsent(const QByteArray &method, const QString &path)
    {
        m_unsent.append({ method, path });
    }

    // The server's clock now, as the "Date" of its latest answer tells it
    // (never later than the server's own); invalid before any answer said,
    // or when the latest answer said none.
    // A record the server stamped before a write was sent stood before it.
    QDateTime serverNow() const;

    // A JSON request (no body for "GET") with the default deadline.
    void request(const QByteArray &method, const QString &path, const QJsonObject &body,
                 QObject *context, Callback callback, bool authorized = true);
    // A request with a JSON body that records nothing on the server: a
    // calculation, a preview, a look-up or the sign-in, sent as "POST". Its
    // failure is told as a read's, never as a write that may have been
    // carried out.
    void query(const QString &path, const QJsonObject &body, QObject *context, Callback callback,
        bool authorized = true);
    // Raw bytes up or a file down; always authorized.
    void transfer(const QByteArray &method, const QString &path, const QByteArray &body,
                  const QByteArray &contentType, const QByteArray &acceptedType, QObject *context,
                  Callback callback, int deadlineMs);
    // The same, for what `effect` says the request does (a rendering sent
    // with a body records nothing).
    void transfer(const QByteArray &method, const QString &path, const QByteArray &body,
                  const QByteArray &contentType, const QByteArray &acceptedType, QObject *context,
                  Callback callback, int deadlineMs, ApiResult::Effect effect);

signals:
    // An authorized request of the session was answered 401: the session is
    // being refused. Sent before that request's callback runs, so that what
    // stood unresolved before the answer is known as it was.
    void authenticationRefused();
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
        ApiResult::Effect effect = ApiResult::Effect::Records;
        // What the answer may hold, and the JSON body sent, which some
        // declarations compare with it; unread when `declared` is false.
        bool declared = false;
        const AnswerRoutes::Route *route = nullptr;
        QJsonObject sent;
    };

    // Sends a request the door (RequestDoor) lets through; `sent` is its
    // JSON body, read as `how` says.
    void send(const QByteArray &method, const QString &path, const QByteArray &body,
        const QByteArray &contentType, const QByteArray &acceptedType, QObject *context,
        Callback callback, bool authorized, int deadlineMs, ApiResult::Effect effect,
        const QJsonObject &sent, RequestDoor::Body how);
    // A request the door held back: its callback is told so on a later
    // turn, as a reply would be, with a failure that nothing was sent.
    // `failedConnection`: told as a request whose connection failed (status
    // 0) is, by the reply rules.
    void notSent(Pending &&pending, const QString &sentence, bool failedConnection = false);
    // The result of `finished` as the caller takes it: by the reply rules,
    // then by the declaration of its route.
    // `uncut`, when given, keeps the answer as parsed before its cut.
    static ApiResult resultOf(
        const ApiResult::Reply &finished, const Pending &pending, QJsonValue *uncut = nullptr);
    // A finished reply on its way to its callback. Callbacks run in the
    // order their replies finished, each once its answer has been read.
    struct Answer
    {
        Pending pending;
        std::optional<ApiResult> result;
        // Read on the reader thread, where it is also let go once answered.
        bool readAside = false;
    };
    // Lets `result` go on the reader thread.
    void dropAside(ApiResult &&result);

    // `taken` is what was taken of the body while it came.
    void handleFinished(QNetworkReply *reply, const Pending &pending, QByteArrayList &taken);
    // Reads `finished` on the reader thread; the result comes back to this
    // thread, to `answer` if it is still awaited.
    void readAside(const std::shared_ptr<Answer> &answer, const ApiResult::Reply &finished,
        QByteArrayList &&body);
    // Calls the callbacks of the answers read, in order, up to the first
    // still being read.
    void deliver();
    // The TLS configuration of every https request, built at its first use:
    // the TLS backend loads only when a server is reached over https.
    const QSslConfiguration &tlsConfiguration();

    QNetworkAccessManager m_network;
    // How far the server's clock is ahead of this one, once an answer said.
    std::optional<qint64> m_serverAheadMs;
    QUrl m_baseUrl;
    QByteArray m_token;
    QByteArray m_caPem;
    std::optional<QSslConfiguration> m_tlsConfiguration;
    QSet<QNetworkReply *> m_inFlight;
    std::deque<std::shared_ptr<Answer>> m_answers;
    // The reader thread: one, so that answers are read in the order they came.
    QThreadPool m_readers;
    int m_reading = 0;
    std::function<void()> m_beforeReading;
    quint64 m_sessionEpoch = 0;
    int m_tlsRebuilds = 0;
    int m_deadlineLimit = 0;
    int m_timeScale = 1;
    bool m_answersDeclared = true;
    bool m_doorKept = true;
    QList<QPair<QByteArray, QString>> m_unsent;
};
