#pragma once

#include <QByteArray>
#include <QDateTime>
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
#include <QVariant>

#include "BodyLimits.h"

#include <functional>
#include <memory>
#include <optional>

class QElapsedTimer;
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

    // A JSON request as a client sends it to `path` (no query), signed in
    // with `token` when one is given: for a server's parts tested without
    // a connection.
    static FakeRequest json(const QByteArray &method, const QString &path, const QJsonObject &body,
        const QByteArray &token = QByteArray());

    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const; // case-insensitive name
    // The body as JSON, null if not JSON, parsed once (see derived).
    QJsonValue json() const;
    bool saysJson() const;                           // Content-Type is application/json
    QString queryValue(const QString &key) const;    // decoded value

    // What follows from the request alone, worked out once: `make` runs the
    // first time `name` is asked, and its value is kept with the request,
    // and with the copies made of it since, while the body stays as it was.
    // A server's many readers of a large body (its parse, its checks) so
    // pay for it once, and what a request takes long to work out can be
    // worked out on another thread, on a copy, and taken back (adopt).
    QVariant derived(const QByteArray &name, const std::function<QVariant()> &make) const;
    // A copy whose derived values are its own, to be worked on elsewhere.
    FakeRequest apart() const;
    // The same, starting with the values this request derived so far.
    FakeRequest apartWithDerived() const;
    // Takes what `other`, a copy of this request, derived.
    void adopt(const FakeRequest &other) const;
    // Drops what was derived under `name`: whoever took it, to change it,
    // then holds the only copy.
    void forget(const QByteArray &name) const;

private:
    // The body the values were derived from, and the values by name.
    struct Derived
    {
        QByteArray body;
        QHash<QByteArray, QVariant> values;
    };
    Derived &derivedValues() const;
    mutable std::shared_ptr<Derived> m_derived;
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
        // Chunked, no length: the body made a piece at a time by `make`
        // while it goes out, each piece on a turn of the event loop of its
        // own and only while the client takes what went before; other
        // connections are answered between the pieces.
        Made,
    };

    int status = 200;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 announcedLength = -1; // Content-Length to send instead of body.size(); -1: the real size
    bool chunked = false;        // send the body with chunked transfer encoding (no length)
    int delayMs = 0;             // wait this long before answering
    bool hold = false;           // wait for FakeServer::release() before answering
    // An answer that comes later: the route handed its work on, and the
    // server calls `later` with the function that answers, which is then
    // called once, on the server's thread, with the answer (as the route
    // would have returned it). Until then the connection's further
    // requests wait, as behind a delayed answer; the other connections are
    // served.
    using Answer = std::function<void(const FakeResponse &)>;
    std::function<void(Answer)> later;
    Delivery delivery = Delivery::Normal;
    qint64 stallAfterBytes = 0;
    int trickleIntervalMs = 1000;
    int trickleChunk = 1;
    qint64 floodBytes = 0;
    // Of a made body: adds the next piece to `piece` (maybe none yet) and
    // says whether more is to come. Dropped, with what it holds, when the
    // body is whole or the connection closes.
    std::function<bool(QByteArray *piece)> make;

    static FakeResponse json(const QJsonValue &value, int status = 200);
    static FakeResponse text(const QByteArray &body, const QByteArray &contentType, int status = 200);
    // The server's error body: {"error":{"message":…,"fields":[…]}}.
    static FakeResponse error(int status, const QString &message,
                              const QStringList &fields = QStringList());
    static FakeResponse empty(int status);
    // A body of `contentType` made a piece at a time (Delivery::Made).
    static FakeResponse made(std::function<bool(QByteArray *piece)> make,
        const QByteArray &contentType, int status = 200);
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
// MaxHeaderBytes (431) and a body announced over its limit (413: MaxBodyBytes,
// or less for the request's route, see setBodyLimits), both before they are
// read. A JSON body that is not UTF-8 (400), or whose shape is past its
// route's limits (413), is refused once it has arrived, before any route
// reads it; the connection stays open. Refused requests reach no route and
// are not in the request log; requestRefused names them.
//
// Nothing a client sends can exhaust it. A connection costs what arrived,
// never what it announced: a body grows as its bytes come, and the bytes of
// all unfinished bodies and of the requests waiting to be answered (also
// those a route answers later, until it does, whether or not their clients
// stay) have one ceiling (setHeldCeiling); a body that would pass it is
// refused with 503 and its connection closed. A connection's memory is
// freed when it closes, also in the middle of a body. Every connection
// waits on its client for a limited time (the idle limit, 30 seconds unless
// set): a request's head must be whole that long after its first byte, and
// a connection that sends nothing is closed that long after it was accepted
// or its last answer was taken,
// without an answer; a body must not be silent that long, and must arrive
// within that time plus a second for each MiB it announced; what stays
// unfinished is refused with 408 and its connection closed. Answers that
// its client does not take stop the reading of its further requests once
// they pass AnswerBacklogBytes (or the answers waiting on all connections
// pass AnswersCeiling), and the connection is ended when its client took
// nothing for the idle limit. A long answer goes out a piece at a time,
// each once its client took most of the one before, so that the other
// connections are answered between its pieces. The connections kept at
// once have a ceiling below the process's descriptor limit
// (setMaxConnections): past it a new connection is answered 503 and closed
// at once, while the others are served. A client that closes its sending side after its requests (a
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
    // How long a request's head may take from its first byte, a connection
    // may wait for a request, a body may be silent, and an answer may wait
    // for its client to take more of it.
    static constexpr int DefaultIdleLimitMs = 30 * 1000;
    // A body must arrive at least this fast, after the idle limit.
    static constexpr qint64 MinBodyBytesPerSecond = 1024 * 1024;
    // The bytes of unfinished bodies and of requests waiting to be answered,
    // over all connections.
    static constexpr qint64 DefaultHeldCeiling = 256 * 1024 * 1024;
    // Answers waiting for their client past this stop the reading of the
    // connection's further requests.
    static constexpr qint64 AnswerBacklogBytes = 1024 * 1024;
    // Answers waiting for their clients on all connections together past
    // this stop the reading of every connection with an answer to go.
    static constexpr qint64 AnswersCeiling = 64 * 1024 * 1024;
    // The most connections kept at once, whatever the descriptor limit.
    static constexpr int MostConnections = 1024;
    // Descriptors left for everything but connections (files, pipes).
    static constexpr int SpareDescriptors = 64;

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
    // The clock every answer's "Date" is read from, as a server dates its
    // answers by the clock it stamps its records with (default: this
    // machine's). An answer scripted with its own "Date" keeps it.
    void setDateClock(std::function<QDateTime()> clock) { m_dateClock = std::move(clock); }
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
    // Connections the server keeps, open or closing, and the room it keeps
    // for the requests they have under way or waiting to be answered.
    int keptConnections() const { return int(m_connections.size()); }
    qint64 bytesHeld() const;

    void setIdleLimit(int ms) { m_idleLimitMs = ms; }
    int idleLimit() const { return m_idleLimitMs; }

    // The limits of a request's body, chosen from its head (method, path,
    // query and headers; no body yet). Without one: MaxBodyBytes, and no
    // limit of shape.
    using LimitsOf = std::function<BodyLimits(const FakeRequest &head)>;
    void setBodyLimits(LimitsOf limits) { m_limitsOf = std::move(limits); }
    void setHeldCeiling(qint64 bytes) { m_heldCeiling = bytes; }
    qint64 heldCeiling() const { return m_heldCeiling; }
    // The connections kept at once; by default MostConnections, or fewer
    // below the descriptor limit the process had when it listened.
    void setMaxConnections(int connections) { m_maxConnections = connections; }
    int maxConnections() const { return m_maxConnections; }
    // Raises the process's soft limit of open descriptors to its hard one;
    // the soft limit now.
    static int raiseDescriptorLimit();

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
    // Sets the connection's timer to the next moment it waits on its client
    // until (for a request, the rest of one, or for it to take an answer),
    // and stops it while the server itself is at work.
    void watchIdle(Connection *connection);
    // When the connection's wait on its client ends; -1 while it waits on
    // nothing.
    qint64 deadlineOf(const Connection *connection) const;
    void endIdle(Connection *connection);
    // Whether the connection reads no further request for now: answers
    // wait for its client, or requests for their turn.
    bool paused(const Connection *connection) const;
    // Reads on once the connection is no longer paused (from the event
    // loop, never within an answer).
    void resume(Connection *connection);
    // Counts what the connection holds toward the ceiling, and its
    // answers still to go out.
    void recount(Connection *connection);
    void countPending(Connection *connection);
    qint64 now() const;
    // Answers a connection past the ceiling, and closes it.
    void refuseConnection(QTcpSocket *socket);
    // Drops what a client sent of a request it can no longer finish.
    void dropUnfinished(Connection *connection);
    // After its client's half-close: the answers, and then the close.
    void closeWhenAnswered(Connection *connection);
    // Queues `queued`, and answers it when nothing else is being answered.
    void enqueue(Connection *connection, Queued queued);
    // Refuses what the connection sends now: `refusal` once the requests
    // before it are answered, and then the connection is closed.
    void refuseFraming(
        Connection *connection, const FakeRequest &partial, int status, const QString &message);
    void sendClosing(Connection *connection);
    void shutAfterWriting(QTcpSocket *socket);
    // The "Date" line of an answer, or nothing where it names its own.
    QByteArray dateLine(const FakeResponse &response) const;
    void dispatch(Connection *connection, const Queued &queued);
    // Answers `request` on `owner` with what its route answered: through the
    // answer filter, a hang-up, a hold or a delay as asked.
    void deliver(const std::shared_ptr<Connection> &owner, const FakeRequest &request,
        const FakeResponse &routed);
    void respond(Connection *connection, const FakeResponse &response);
    void writeBody(Connection *connection, const FakeResponse &response);
    void flood(Connection *connection, const FakeResponse &response);
    void make(Connection *connection, const FakeResponse &response);
    // Writes a long body a piece at a time, the next once its client has
    // taken most of the one before.
    void pace(Connection *connection, const QByteArray &body);
    void finishExchange(Connection *connection);
    // Answers the next request that waits, or closes or reads on.
    void answerNext(Connection *connection);
    FakeResponse route(const FakeRequest &request) const;

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QList<Route> m_routes;
    Handler m_fallback;
    AnswerFilter m_answerFilter;
    std::function<QDateTime()> m_dateClock;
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
    LimitsOf m_limitsOf;
    qint64 m_heldCeiling = DefaultHeldCeiling;
    qint64 m_heldBytes = 0;
    // The bodies of the requests whose routes answer later, until they do.
    qint64 m_laterBytes = 0;
    qint64 m_pendingBytes = 0;
    int m_maxConnections = 0;
    std::unique_ptr<QElapsedTimer> m_clock;
};
