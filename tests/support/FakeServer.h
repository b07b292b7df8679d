#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

// One request as the fake server received it.
struct FakeRequest
{
    QByteArray method;
    QByteArray target;   // as sent: path and query, still encoded
    QString path;        // decoded path without the query
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; // in the order received
    QByteArray body;

    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const; // case-insensitive name
    QJsonValue json() const;                         // the body as JSON, null if not JSON
    bool saysJson() const;                           // Content-Type is application/json
    QString queryValue(const QString &key) const;    // decoded value
};

// What the fake server answers, and how it misbehaves while doing so.
struct FakeResponse
{
    enum class Delivery {
        Normal,            // headers and the whole body
        StallAfterHeaders, // headers and the first `stallAfterBytes` of the body, then silence
        CloseMidBody,      // headers announcing the full body, half of it, then close
        Trickle,           // the body a chunk at a time, `trickleIntervalMs` apart
        CloseWithoutReply, // read the request, then close the connection (FIN)
        ResetWithoutReply, // read the request, then reset the connection (RST)
        // Chunked, no length: `floodBytes` bytes of the body repeated, sent as
        // fast as the connection takes them; the server holds one chunk.
        Flood,
    };

    int status = 200;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 announcedLength = -1; // Content-Length to send instead of body.size(); -1: the real size
    bool chunked = false;        // send the body with chunked transfer encoding (no length)
    int delayMs = 0;             // wait this long before answering
    bool hold = false;           // wait for FakeServer::release() before answering
    Delivery delivery = Delivery::Normal;
    qint64 stallAfterBytes = 0;
    int trickleIntervalMs = 1000;
    int trickleChunk = 1;
    qint64 floodBytes = 0;

    static FakeResponse json(const QJsonValue &value, int status = 200);
    static FakeResponse text(const QByteArray &body, const QByteArray &contentType, int status = 200);
    // The server's error body: {"error":{"message":…,"fields":[…]}}.
    static FakeResponse error(int status, const QString &message,
                              const QStringList &fields = QStringList());
    static FakeResponse empty(int status);
    // No answer at all: the connection is closed, or reset, once the request is read.
    static FakeResponse hangUp(Delivery delivery = Delivery::CloseWithoutReply);

    FakeResponse &withHeader(const QByteArray &name, const QByteArray &value);
    FakeResponse &held();
    FakeResponse &delayed(int ms);
};

// An HTTP(S) server on 127.0.0.1 with a random port for tests: per-test routes
// by method and path, a log of every request and scripted misbehaviour.
//
// No request can stop it answering others. A request is read only when its
// framing holds: a request line of a method, a target starting with "/" and
// HTTP/1.0 or 1.1; header lines of a name and a value without control
// characters; one length of digits only for a body, no chunked body. Anything
// else is refused with 400 and its connection closed, as are headers over
// MaxHeaderBytes (431) and a body announced over MaxBodyBytes (413), both
// before they are read. A JSON body that is not UTF-8 is refused with 400;
// the connection stays open. Refused requests reach no route and are not in
// the request log; requestRefused names them.
//
// Nothing a client sends can exhaust it. A connection's memory (what it
// sent, what waits to be answered) is freed when it closes, also when it
// closes in the middle of a body. A request that stays unfinished (headers
// sent in part, a body shorter than its length) is refused with 408 and its
// connection closed once nothing more came for the idle limit; a
// connection whose client takes no more of its answer for as long is
// ended. A client that closes its sending side after its requests (a
// half-close) still gets their answers, and then the connection closes.
class FakeServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<FakeResponse(const FakeRequest &)>;

    // The largest request body read: above the largest upload the client
    // sends, a catalog package or PDF price list of 90 MiB.
    static constexpr qint64 MaxBodyBytes = 96 * 1024 * 1024;
    // The largest request line and headers read, together.
    static constexpr qint64 MaxHeaderBytes = 64 * 1024;
    // How long a request under way may wait for the next of its bytes, and
    // an answer for its client to take more of it.
    static constexpr int DefaultIdleLimitMs = 30 * 1000;

    explicit FakeServer(QObject *parent = nullptr);
    ~FakeServer() override;

    // Plain HTTP on 127.0.0.1.
    bool listen();
    // HTTPS with the given certificate and key (defaults: the fixture server certificate).
    bool listenTls(const QString &certificateFile = QString(), const QString &keyFile = QString());

    quint16 port() const;
    // "http://127.0.0.1:<port>" or "https://localhost:<port>".
    QUrl url() const;
    QString address() const { return url().toString(); }

    // Routes match the method exactly and the decoded path without the query.
    // A later route for the same method and path replaces the earlier one.
    void on(const QByteArray &method, const QString &path, const FakeResponse &response);
    void on(const QByteArray &method, const QString &path, Handler handler);
    // Answers for requests that match no route (default: 404 with an error body).
    void setFallback(Handler handler);
    // A proxy before the routes: it sees every request with the routes'
    // answer, and answers in its place (fails it, changes it, or passes it
    // on unchanged). An empty filter passes every answer on.
    using AnswerFilter = std::function<FakeResponse(const FakeRequest &, const FakeResponse &)>;
    void setAnswerFilter(AnswerFilter filter) { m_answerFilter = std::move(filter); }
    // The next request for `method` `path` runs its route, as if carried out,
    // and then gets no answer: the connection is closed.
    void hangUpOnce(const QByteArray &method, const QString &path);
    // The next request for `method` `path` is carried out late: its route
    // runs only at `carryOutLate()`, as a server still at it, whether or
    // not its client still waits.
    void carryOutLateOnce(const QByteArray &method, const QString &path);
    // Carries out the requests that `carryOutLateOnce` kept back, in their
    // order; each answer goes to its connection when that is still open.
    void carryOutLate();
    void clearRoutes();

    QList<FakeRequest> requests() const { return m_requests; }
    int requestCount() const { return int(m_requests.size()); }
    int requestCount(const QByteArray &method, const QString &path) const;
    FakeRequest lastRequest() const;
    QList<FakeRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // Waits (running the event loop) until at least `count` requests arrived.
    bool waitForRequests(int count, int timeoutMs = 5000);

    // Held responses wait in arrival order. One whose connection has closed
    // (the client gave up, or signed out) can never be answered: it is no
    // longer counted, and releasing skips it.
    int heldCount() const;
    void release(int index = 0);
    void releaseAll();

    // Connections that are open now (for tests of aborts).
    int openConnections() const;
    // Body bytes of flooded answers handed to their connections so far.
    qint64 floodedBytes() const { return m_flooded; }
    // Connections the server keeps, open or closing, and the bytes of the
    // requests they have under way or waiting to be answered.
    int keptConnections() const { return int(m_connections.size()); }
    qint64 bytesHeld() const;

    void setIdleLimit(int ms) { m_idleLimitMs = ms; }
    int idleLimit() const { return m_idleLimitMs; }

signals:
    void requestReceived(const FakeRequest &request);
    // A request refused before any route saw it, with the status it was
    // answered: what was read of it (its method and target may be empty or
    // anything the peer sent).
    void requestRefused(const FakeRequest &request, int status);

private:
    struct Connection;
    // A request read, or refused (with its answer) where its framing held.
    struct Queued
    {
        FakeRequest request;
        std::optional<FakeResponse> refusal;
    };
    struct Route
    {
        QByteArray method;
        QString path;
        Handler handler;
    };

    bool start(bool tls, const QString &certificateFile, const QString &keyFile);
    void accept();
    // Frees what the connection held once its socket is gone.
    void forget(Connection *connection);
    // Reads what the client sent, and sees whether it closed its sending side.
    void received(Connection *connection);
    void readFrom(Connection *connection);
    // Starts the idle limit while the connection waits on its client (for
    // the rest of a request, or for it to take an answer), stops it
    // otherwise.
    void watchIdle(Connection *connection);
    void endIdle(Connection *connection);
    // After its client's half-close: the answers, and then the close.
    void closeWhenAnswered(Connection *connection);
    // Queues `queued`, and answers it when nothing else is being answered.
    void enqueue(Connection *connection, Queued queued);
    // Refuses what the connection sends now: `refusal` once the requests
    // before it are answered, and then the connection is closed.
    void refuseFraming(
        Connection *connection, const FakeRequest &partial, int status, const QString &message);
    void sendClosing(Connection *connection);
    void dispatch(Connection *connection, const Queued &queued);
    void respond(Connection *connection, const FakeResponse &response);
    void writeBody(Connection *connection, const FakeResponse &response);
    void flood(Connection *connection, const FakeResponse &response);
    void finishExchange(Connection *connection);
    FakeResponse route(const FakeRequest &request) const;

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QList<Route> m_routes;
    Handler m_fallback;
    AnswerFilter m_answerFilter;
    QList<FakeRequest> m_requests;
    QList<QPair<QByteArray, QString>> m_hangUps;
    QList<QPair<QByteArray, QString>> m_late;
    // Requests kept back by `carryOutLateOnce`, with their connections.
    struct Kept
    {
        std::weak_ptr<Connection> connection;
        FakeRequest request;
    };
    QList<Kept> m_kept;
    QList<std::shared_ptr<Connection>> m_connections;
    struct Held
    {
        std::weak_ptr<Connection> connection;
        FakeResponse response;

        bool answerable() const;
    };
    // Drops the held responses that can no longer be answered.
    void dropUnanswerable();
    QList<Held> m_held;
    qint64 m_flooded = 0;
    int m_idleLimitMs = DefaultIdleLimitMs;
};
