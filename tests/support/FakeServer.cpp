#include "FakeServer.h"

#include <algorithm>
#include <utility>

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <sys/socket.h>

#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// ---------------------------------------------------------------------------
// FakeRequest

bool FakeRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray FakeRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

QJsonValue FakeRequest::json() const
{
    return derived("json", [this] {
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError)
            return QVariant::fromValue(QJsonValue());
        return QVariant::fromValue(
            document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
    }).value<QJsonValue>();
}

FakeRequest::Derived &FakeRequest::derivedValues() const
{
    // The body kept with the values shares its bytes: a body changed since
    // has bytes of its own, and starts anew.
    if (!m_derived || !m_derived->body.isSharedWith(body) || m_derived->body.size() != body.size())
        m_derived = std::make_shared<Derived>(Derived { body, {} });
    return *m_derived;
}

QVariant FakeRequest::derived(const QByteArray &name, const std::function<QVariant()> &make) const
{
    Derived &values = derivedValues();
    const auto known = values.values.constFind(name);
    if (known != values.values.constEnd())
        return *known;
    const QVariant value = make();
    derivedValues().values.insert(name, value);
    return value;
}

FakeRequest FakeRequest::json(
    const QByteArray &method, const QString &path, const QJsonObject &body, const QByteArray &token)
{
    FakeRequest request;
    request.method = method;
    request.path = path;
    request.target = path.toUtf8();
    request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    if (!token.isEmpty())
        request.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + token));
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return request;
}

FakeRequest FakeRequest::apart() const
{
    FakeRequest copy = *this;
    copy.m_derived.reset();
    return copy;
}

FakeRequest FakeRequest::apartWithDerived() const
{
    FakeRequest copy = *this;
    if (m_derived)
        copy.m_derived = std::make_shared<Derived>(*m_derived);
    return copy;
}

void FakeRequest::forget(const QByteArray &name) const
{
    if (m_derived)
        m_derived->values.remove(name);
}

void FakeRequest::adopt(const FakeRequest &other) const
{
    if (!other.m_derived || !other.m_derived->body.isSharedWith(body))
        return;
    Derived &values = derivedValues();
    for (auto it = other.m_derived->values.cbegin(); it != other.m_derived->values.cend(); ++it)
        values.values.insert(it.key(), it.value());
}

bool FakeRequest::saysJson() const
{
    const QByteArray type = header("Content-Type");
    const qsizetype semicolon = type.indexOf(';');
    return (semicolon < 0 ? type : type.left(semicolon))
               .trimmed()
               .compare("application/json", Qt::CaseInsensitive)
        == 0;
}

QString FakeRequest::queryValue(const QString &key) const
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

// ---------------------------------------------------------------------------
// FakeResponse

FakeResponse FakeResponse::json(const QJsonValue &value, int status)
{
    FakeResponse response;
    response.status = status;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    if (value.isObject())
        response.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        response.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        response.body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return response;
}

FakeResponse FakeResponse::text(const QByteArray &body, const QByteArray &contentType, int status)
{
    FakeResponse response;
    response.status = status;
    if (!contentType.isNull())
        response.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    response.body = body;
    return response;
}

FakeResponse FakeResponse::error(int status, const QString &message, const QStringList &fields)
{
    QJsonObject error;
    if (!message.isNull())
        error.insert(QStringLiteral("message"), message);
    if (!fields.isEmpty())
        error.insert(QStringLiteral("fields"), QJsonArray::fromStringList(fields));
    return json(QJsonObject{{QStringLiteral("error"), error}}, status);
}

FakeResponse FakeResponse::made(
    std::function<bool(QByteArray *piece)> make, const QByteArray &contentType, int status)
{
    FakeResponse response;
    response.status = status;
    response.headers.append({ "Content-Type", contentType });
    response.delivery = Delivery::Made;
    response.make = std::move(make);
    return response;
}

FakeResponse FakeResponse::empty(int status)
{
    FakeResponse response;
    response.status = status;
    return response;
}

FakeResponse FakeResponse::hangUp(Delivery delivery)
{
    FakeResponse response;
    response.delivery = delivery;
    return response;
}

FakeResponse &FakeResponse::withHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return *this;
        }
    }
    headers.append(qMakePair(name, value));
    return *this;
}

FakeResponse &FakeResponse::held()
{
    hold = true;
    return *this;
}

FakeResponse &FakeResponse::delayed(int ms)
{
    delayMs = ms;
    return *this;
}

// ---------------------------------------------------------------------------
// FakeServer

struct FakeServer::Connection
{
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    // How far `buffer` has been searched for the end of the headers.
    qsizetype searched = 0;
    // The request whose headers are read, waiting for `length` body bytes.
    std::optional<FakeRequest> incoming;
    qint64 length = 0;
    QList<Queued> queue; // received, not yet answered
    bool answering = false;
    // The refusal that ends the connection, once the queue is answered;
    // nothing more is read from it.
    std::optional<FakeResponse> closing;
    // The client closed its sending side: nothing more comes from it.
    bool sendingClosed = false;
    // Runs while the connection waits on its client (a child of the socket).
    QTimer *idle = nullptr;
    // It read a body long enough that its memory goes back to the system
    // when the connection goes.
    bool heldMuch = false;
    // The limits of the body under way, from its head.
    BodyLimits limits;
    // On the server's clock: since when the connection waits for a request
    // (accepted, or its last answer taken), when the first byte of the head
    // under way came, when its body began, and when its client last sent
    // or took a byte.
    qint64 waitingSince = 0;
    qint64 headStarted = -1;
    qint64 bodyStarted = -1;
    qint64 lastRead = 0;
    qint64 lastWritten = 0;
    // What it holds toward the ceiling, and its answers still to go out, as
    // last counted.
    qint64 held = 0;
    qint64 pending = 0;
    // It stopped reading (its answers wait for its client, or its requests
    // for their turn) since `stalledSince`, and reads on once that ends.
    bool stalled = false;
    qint64 stalledSince = 0;
    bool resumeQueued = false;
    // `closing` was written.
    bool closingSent = false;
};

namespace {

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 422: return "Unprocessable Entity";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// A character of a method or a header name (a "token" of HTTP).
bool tokenByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool token(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), tokenByte);
}

// A refusal of what was read: its status and its sentence. Status 0: none.
struct Refusal
{
    int status = 0;
    QString message;
};

const QString kBadLine = QStringLiteral("İstek satırı okunamadı.");
const QString kBadHeader = QStringLiteral("İstek başlığı okunamadı.");
const QString kBadLength = QStringLiteral("İstek gövdesinin uzunluğu geçersiz.");
const QString kChunked = QStringLiteral(
    "Uzunluğu bildirilmeyen istek gövdesi kabul edilmez; gövdeyi uzunluğuyla gönderin.");
const QString kTooLarge = QStringLiteral("İstek gövdesi çok büyük; en fazla %1 MB gönderilebilir.")
                              .arg(FakeServer::MaxBodyBytes / (1024 * 1024));
const QString kHeadersTooLarge
    = QStringLiteral("İstek başlıkları çok büyük; en fazla %1 KB olabilir.")
          .arg(FakeServer::MaxHeaderBytes / 1024);
const QString kNotUtf8 = QStringLiteral("İstek gövdesi UTF-8 biçiminde değil; JSON UTF-8 olmalı.");
const QString kIdle = QStringLiteral(
    "İstek %1 saniye içinde tamamlanmadı; bağlantı kapatıldı. İsteği yeniden gönderin.");

const QString kBusy = QStringLiteral(
    "Sunucu şu anda başka yüklemeleri alıyor; isteği biraz sonra yeniden gönderin.");
const QString kFull
    = QStringLiteral("Sunucu şu anda çok fazla bağlantı taşıyor; biraz sonra yeniden deneyin.");

// A body this long is given back to the system when its connection goes,
// not only to the allocator.
constexpr qsizetype kTrimBytes = 1024 * 1024;
// What a connection takes from its socket at a time: the rest waits in the
// system's buffers, and its client waits while the connection is paused.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// Requests read ahead of their answers on one connection.
constexpr qsizetype kMostQueued = 16;
// A body longer than this goes out a piece of this size at a time.
constexpr qsizetype kPieceBytes = 256 * 1024;
// A body's bytes are first made room for in a piece of this size.
constexpr qint64 kFirstBodyBytes = 16 * 1024;
// How long a refused connection reads on what its client still sends.
constexpr int kRefusalLingerMs = 2000;

QString tooLargeFor(qint64 limit)
{
    return QStringLiteral("İstek gövdesi çok büyük; bu istekle en fazla %1 gönderilebilir.")
        .arg(BodyLimits::sized(limit));
}

// Whether the client has closed its sending side: the socket reads as
// ended, with nothing before the end (the socket is read empty first).
bool sendingSideClosed(QTcpSocket *socket)
{
    char byte = 0;
    return ::recv(int(socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// Reads the request line and the headers (`head`, without the blank line
// that ends them) into `request`, and the length of its body into `length`.
Refusal readHead(QByteArrayView head, FakeRequest *request, qint64 *length)
{
    QList<QByteArrayView> lines;
    for (qsizetype start = 0;;) {
        const qsizetype end = head.indexOf('\n', start);
        QByteArrayView line = head.sliced(start, (end < 0 ? head.size() : end) - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        if (end < 0)
            break;
        start = end + 1;
    }
    // METHOD SP target SP HTTP/1.x
    const QByteArrayView line = lines.constFirst();
    const qsizetype first = line.indexOf(' ');
    const qsizetype last = line.lastIndexOf(' ');
    if (first <= 0 || last <= first)
        return { 400, kBadLine };
    const QByteArrayView method = line.first(first);
    const QByteArrayView target = line.sliced(first + 1, last - first - 1);
    const QByteArrayView version = line.sliced(last + 1);
    request->method = method.toByteArray();
    request->target = target.toByteArray();
    const bool printable
        = std::all_of(target.begin(), target.end(), [](char c) { return c > 0x20 && c < 0x7f; });
    if (!token(method) || !target.startsWith('/') || !printable
        || (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return { 400, kBadLine };

    std::optional<QByteArray> announced;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView header = lines.at(i);
        const qsizetype colon = header.indexOf(':');
        // No folded lines, no space before the colon, no control characters.
        if (colon <= 0 || !token(header.first(colon)))
            return { 400, kBadHeader };
        const QByteArrayView value = header.sliced(colon + 1).trimmed();
        const bool clean = std::none_of(value.begin(), value.end(),
            [](char c) { return (uchar(c) < 0x20 && c != '\t') || c == 0x7f; });
        if (!clean)
            return { 400, kBadHeader };
        const QByteArray name = header.first(colon).toByteArray();
        request->headers.append({ name, value.toByteArray() });
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            return { 400, kChunked };
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            const bool digits = !value.isEmpty()
                && std::all_of(
                    value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits || (announced && *announced != value))
                return { 400, kBadLength };
            announced = value.toByteArray();
        }
    }
    *length = 0;
    if (announced) {
        // More digits than any body the server reads is too large, whatever they say.
        if (announced->size() > 15 || announced->toLongLong() > FakeServer::MaxBodyBytes)
            return { 413, kTooLarge };
        *length = announced->toLongLong();
    }
    return {};
}

// Whether `bytes`, what follows a request without a body, can be the start
// of another request: a method and a space, or the part of one sent so far.
bool startsRequest(QByteArrayView bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && (bytes.at(start) == '\r' || bytes.at(start) == '\n'))
        ++start;
    for (qsizetype i = start; i < bytes.size(); ++i) {
        if (bytes.at(i) == ' ')
            return i > start;
        if (!tokenByte(bytes.at(i)))
            return false;
    }
    return true;
}

} // namespace

FakeServer::FakeServer(QObject *parent)
    : QObject(parent)
    , m_clock(std::make_unique<QElapsedTimer>())
{
    m_clock->start();
    m_fallback = [](const FakeRequest &) {
        return FakeResponse::error(404, QStringLiteral("Kayıt bulunamadı."));
    };
}

FakeServer::~FakeServer()
{
    for (const auto &connection : std::as_const(m_connections)) {
        if (connection->socket) {
            connection->socket->disconnect(this);
            connection->socket->abort();
        }
    }
}

bool FakeServer::listen()
{
    return start(false, QString(), QString());
}

bool FakeServer::listenTls(const QString &certificateFile, const QString &keyFile)
{
    return start(true,
                 certificateFile.isEmpty() ? TestSupport::fixturePath(QStringLiteral("certs/server.pem"))
                                           : certificateFile,
                 keyFile.isEmpty() ? TestSupport::fixturePath(QStringLiteral("certs/server-key.pem"))
                                   : keyFile);
}

bool FakeServer::start(bool tls, const QString &certificateFile, const QString &keyFile)
{
    m_tls = tls;
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificateFile);
        QFile keyIn(keyFile);
        if (chain.isEmpty() || !keyIn.open(QIODevice::ReadOnly))
            return false;
        configuration.setLocalCertificateChain(chain);
        configuration.setPrivateKey(QSslKey(keyIn.readAll(), QSsl::Rsa));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &FakeServer::accept);
    // A connection that could not be accepted (no descriptor was free)
    // stops the listening only for a moment.
    connect(m_server.get(), &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(100, this, [this] {
            if (m_server)
                m_server->resumeAccepting();
        });
    });
    if (m_maxConnections <= 0) {
        rlimit limit {};
        const qint64 descriptors = ::getrlimit(RLIMIT_NOFILE, &limit) == 0
            ? qint64(qMin<rlim_t>(limit.rlim_cur, std::numeric_limits<int>::max()))
            : qint64(MostConnections + SpareDescriptors);
        m_maxConnections
            = int(qBound(qint64(1), descriptors - SpareDescriptors, qint64(MostConnections)));
    }
    // Connections that come faster than they are taken wait for it in the
    // system, not in a retry of their client.
    m_server->setListenBacklogSize(MostConnections);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

int FakeServer::raiseDescriptorLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    // No process may have an unlimited number: a hard limit without one
    // raises the soft one to a million.
    const rlim_t most = limit.rlim_max == RLIM_INFINITY ? rlim_t(1) << 20 : limit.rlim_max;
    if (limit.rlim_cur < most) {
        rlimit raised = limit;
        raised.rlim_cur = most;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return int(qMin<rlim_t>(limit.rlim_cur, std::numeric_limits<int>::max()));
}

qint64 FakeServer::now() const
{
    return m_clock->elapsed();
}

quint16 FakeServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QUrl FakeServer::url() const
{
    return QUrl(m_tls ? QStringLiteral("https://localhost:%1").arg(port())
                      : QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void FakeServer::on(const QByteArray &method, const QString &path, const FakeResponse &response)
{
    on(method, path, [response](const FakeRequest &) { return response; });
}

void FakeServer::on(const QByteArray &method, const QString &path, Handler handler)
{
    for (Route &route : m_routes) {
        if (route.method == method && route.path == path) {
            route.handler = std::move(handler);
            return;
        }
    }
    m_routes.append({method, path, std::move(handler)});
}

void FakeServer::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

void FakeServer::clearRoutes()
{
    m_routes.clear();
}

int FakeServer::requestCount(const QByteArray &method, const QString &path) const
{
    int count = 0;
    for (const FakeRequest &request : m_requests) {
        if (request.method == method && request.path == path)
            ++count;
    }
    return count;
}

FakeRequest FakeServer::lastRequest() const
{
    return m_requests.isEmpty() ? FakeRequest() : m_requests.constLast();
}

QList<FakeRequest> FakeServer::requestsTo(const QString &path) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

bool FakeServer::waitForRequests(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_requests.size() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return m_requests.size() >= count;
}

bool FakeServer::Held::answerable() const
{
    const std::shared_ptr<Connection> open = connection.lock();
    return open && open->socket && open->socket->state() == QAbstractSocket::ConnectedState;
}

void FakeServer::dropUnanswerable()
{
    m_held.removeIf([](const Held &held) { return !held.answerable(); });
}

int FakeServer::heldCount() const
{
    return int(std::count_if(
        m_held.begin(), m_held.end(), [](const Held &held) { return held.answerable(); }));
}

void FakeServer::release(int index)
{
    dropUnanswerable();
    if (index < 0 || index >= m_held.size())
        return;
    Held held = m_held.takeAt(index);
    held.response.hold = false;
    held.response.delayMs = 0;
    respond(held.connection.lock().get(), held.response);
}

void FakeServer::releaseAll()
{
    dropUnanswerable();
    while (!m_held.isEmpty())
        release(0);
}

int FakeServer::openConnections() const
{
    int open = 0;
    for (const auto &connection : m_connections) {
        if (connection->socket && connection->socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    }
    return open;
}

void FakeServer::accept()
{
    while (m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            return;
        if (m_connections.size() >= m_maxConnections) {
            refuseConnection(socket);
            continue;
        }
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        connection->idle = new QTimer(socket);
        connection->idle->setSingleShot(true);
        connection->idle->setTimerType(Qt::PreciseTimer);
        connection->waitingSince = connection->lastRead = connection->lastWritten = now();
        socket->setReadBufferSize(kReadBufferBytes);
        // An answer's last piece goes out at once, not after its client's
        // acknowledgement of the one before, which a client may hold back
        // for tens of milliseconds.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_connections.append(connection);
        Connection *raw = connection.get();
        connect(connection->idle, &QTimer::timeout, this, [this, raw] { endIdle(raw); });
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { received(raw); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, raw] {
            QTcpSocket *written = raw->socket;
            countPending(raw);
            raw->lastWritten = now();
            if (written->bytesToWrite() == 0)
                raw->waitingSince = raw->lastWritten;
            // Answers that waited for their client go on once it took them.
            if (!raw->answering && written->bytesToWrite() <= AnswerBacklogBytes)
                answerNext(raw);
            watchIdle(raw);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The socket goes after its connection closed (or was ended), and
        // what the connection held goes with it.
        connect(socket, &QObject::destroyed, this, [this, raw] { forget(raw); });
        watchIdle(raw);
        if (socket->bytesAvailable() > 0)
            received(raw);
    }
}

void FakeServer::refuseConnection(QTcpSocket *socket)
{
    // Answered and closed at once, from the descriptor itself: nothing of
    // it is kept. What it sent is taken first, so that the close does not
    // reset the connection before its client read the answer.
    emit requestRefused(FakeRequest(), 503);
    const int descriptor = int(socket->socketDescriptor());
    char sink[4096];
    while (::recv(descriptor, sink, sizeof sink, MSG_DONTWAIT) > 0) { }
    const QByteArray body = FakeResponse::error(503, kFull).body;
    const QByteArray bytes = "HTTP/1.1 503 " + reasonFor(503)
        + "\r\nContent-Type: application/json\r\nConnection: close\r\nRetry-After: 1\r\n"
          "Content-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    ::send(descriptor, bytes.constData(), size_t(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(descriptor, SHUT_WR);
    socket->abort();
    socket->deleteLater();
}

void FakeServer::forget(Connection *connection)
{
    const bool heldMuch = connection->heldMuch;
    m_heldBytes -= connection->held;
    m_pendingBytes -= connection->pending;
    m_connections.removeIf(
        [connection](const std::shared_ptr<Connection> &kept) { return kept.get() == connection; });
    dropUnanswerable();
#ifdef __GLIBC__
    if (heldMuch)
        malloc_trim(0);
#endif
}

qint64 FakeServer::bytesHeld() const
{
    return m_heldBytes + m_laterBytes;
}

void FakeServer::received(Connection *connection)
{
    readFrom(connection);
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    if (!connection->closing && !connection->sendingClosed && socket->bytesAvailable() == 0
        && sendingSideClosed(socket)) {
        connection->sendingClosed = true;
        // The socket must not meet the end of what its client sent, which
        // would drop the answers still to go out: it reads no more, writes
        // what it is given and closes once all is written.
        if (!connection->answering && connection->queue.isEmpty() && !paused(connection))
            dropUnfinished(connection);
        socket->disconnectFromHost();
    } else if (connection->sendingClosed && !paused(connection)) {
        closeWhenAnswered(connection);
    }
    watchIdle(connection);
}

void FakeServer::dropUnfinished(Connection *connection)
{
    // What is unfinished can never be finished now.
    connection->buffer = QByteArray();
    connection->incoming.reset();
    recount(connection);
}

void FakeServer::closeWhenAnswered(Connection *connection)
{
    // Closing stops the socket reading, so it never meets the end of what
    // the client sent; it writes the answers that are still on their way
    // and then closes.
    if (connection->socket && !connection->answering && connection->queue.isEmpty())
        connection->socket->disconnectFromHost();
}

void FakeServer::watchIdle(Connection *connection)
{
    if (!connection->socket)
        return;
    const qint64 deadline = deadlineOf(connection);
    if (deadline < 0) {
        connection->idle->stop();
        return;
    }
    connection->idle->start(
        int(qBound(qint64(0), deadline - now(), qint64(std::numeric_limits<int>::max()))));
}

qint64 FakeServer::deadlineOf(const Connection *connection) const
{
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return -1;
    const qint64 limit = m_idleLimitMs;
    // Its client takes no more of its answer.
    if (socket->bytesToWrite() > 0)
        return connection->lastWritten + limit;
    // The server is at it: answering, or about to read on.
    if (connection->closing || connection->answering || !connection->queue.isEmpty()
        || connection->resumeQueued || socket->state() != QAbstractSocket::ConnectedState)
        return -1;
    // A body: never silent for the limit, and whole within the limit and a
    // second for each MiB it announced.
    if (connection->incoming)
        return qMin(connection->lastRead + limit,
            connection->bodyStarted + limit + connection->length * 1000 / MinBodyBytesPerSecond);
    // A head: whole within the limit from its first byte.
    if (!connection->buffer.isEmpty())
        return connection->headStarted + limit;
    if (connection->sendingClosed)
        return -1;
    // No request: it is closed the limit after it was accepted or its last
    // answer was taken.
    return connection->waitingSince + limit;
}

void FakeServer::endIdle(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    const qint64 deadline = deadlineOf(connection);
    if (deadline < 0 || deadline > now()) {
        watchIdle(connection);
        return;
    }
    if (socket->bytesToWrite() > 0) {
        // The client takes nothing more of its answer.
        socket->abort();
        return;
    }
    if (connection->incoming || !connection->buffer.isEmpty()) {
        refuseFraming(connection, connection->incoming.value_or(FakeRequest()), 408,
            kIdle.arg((m_idleLimitMs + 999) / 1000));
        return;
    }
    // Nothing was asked: there is nothing to answer.
    socket->disconnectFromHost();
}

bool FakeServer::paused(const Connection *connection) const
{
    if (connection->queue.size() >= kMostQueued)
        return true;
    const qint64 waiting = connection->socket ? connection->socket->bytesToWrite() : 0;
    return waiting > AnswerBacklogBytes || (waiting > 0 && m_pendingBytes > AnswersCeiling);
}

void FakeServer::countPending(Connection *connection)
{
    const qint64 pending = connection->socket ? connection->socket->bytesToWrite() : 0;
    m_pendingBytes += pending - connection->pending;
    connection->pending = pending;
}

void FakeServer::resume(Connection *connection)
{
    if (!connection->stalled || connection->resumeQueued || paused(connection))
        return;
    std::weak_ptr<Connection> weak;
    for (const auto &candidate : std::as_const(m_connections)) {
        if (candidate.get() == connection)
            weak = candidate;
    }
    connection->resumeQueued = true;
    QTimer::singleShot(0, this, [this, weak] {
        const std::shared_ptr<Connection> alive = weak.lock();
        if (!alive)
            return;
        alive->resumeQueued = false;
        if (!alive->stalled || paused(alive.get()))
            return;
        // The time it waited on the server is not its client's.
        alive->stalled = false;
        const qint64 waited = now() - alive->stalledSince;
        if (alive->headStarted >= 0)
            alive->headStarted += waited;
        if (alive->bodyStarted >= 0)
            alive->bodyStarted += waited;
        alive->lastRead = now();
        if (alive->socket)
            received(alive.get());
    });
}

void FakeServer::recount(Connection *connection)
{
    qint64 held = connection->buffer.capacity();
    if (connection->incoming)
        held += connection->incoming->body.capacity();
    for (const Queued &queued : std::as_const(connection->queue))
        held += queued.request.body.capacity();
    m_heldBytes += held - connection->held;
    connection->held = held;
}

void FakeServer::readFrom(Connection *connection)
{
    if (!connection->socket)
        return;
    if (connection->closing) {
        // Refused: what it sends now is never read.
        connection->socket->readAll();
        return;
    }
    const auto stall = [this, connection] {
        if (!connection->stalled) {
            connection->stalled = true;
            connection->stalledSince = now();
        }
    };
    if (paused(connection)) {
        stall();
        return;
    }
    const QByteArray arrived = connection->socket->readAll();
    if (!arrived.isEmpty()) {
        connection->lastRead = now();
        connection->buffer += arrived;
    }
    for (;;) {
        if (paused(connection)) {
            stall();
            break;
        }
        if (!connection->incoming) {
            // Blank lines before a request line are passed over.
            qsizetype blank = 0;
            while (blank < connection->buffer.size()
                && (connection->buffer.at(blank) == '\r' || connection->buffer.at(blank) == '\n'))
                ++blank;
            if (blank > 0) {
                connection->buffer.remove(0, blank);
                connection->searched = 0;
            }
            // The headers end at the first blank line, within the limit.
            const qsizetype end = connection->buffer.indexOf(
                "\r\n\r\n", qMax<qsizetype>(0, connection->searched - 3));
            if (end < 0 || end + 4 > MaxHeaderBytes) {
                connection->searched = connection->buffer.size();
                if (end >= 0 || connection->buffer.size() > MaxHeaderBytes) {
                    refuseFraming(connection, FakeRequest(), 431, kHeadersTooLarge);
                    return;
                }
                break;
            }
            FakeRequest request;
            const Refusal refusal = readHead(
                QByteArrayView(connection->buffer).first(end), &request, &connection->length);
            if (refusal.status != 0) {
                refuseFraming(connection, request, refusal.status, refusal.message);
                return;
            }
            connection->buffer.remove(0, end + 4);
            connection->searched = 0;
            // A body sent without its length reads as no request at all.
            if (connection->length == 0 && !request.hasHeader("Content-Length")
                && !startsRequest(QByteArrayView(connection->buffer)
                                      .first(qMin<qsizetype>(connection->buffer.size(), 32)))) {
                refuseFraming(connection, request, 400, kChunked);
                return;
            }
            const qsizetype question = request.target.indexOf('?');
            const QByteArray rawPath
                = question < 0 ? request.target : request.target.left(question);
            request.path = QUrl::fromPercentEncoding(rawPath);
            // A query is form-encoded: a "+" stands for a space, and a plus
            // itself travels as "%2B".
            if (question >= 0)
                request.query.setQuery(
                    QString::fromUtf8(request.target.mid(question + 1).replace('+', "%20")));
            // Its route's limit, before a byte of the body is read.
            connection->limits = m_limitsOf ? m_limitsOf(request) : BodyLimits { MaxBodyBytes };
            const qint64 most = connection->limits.bytes > 0
                ? qMin(connection->limits.bytes, MaxBodyBytes)
                : MaxBodyBytes;
            if (connection->length > most) {
                refuseFraming(connection, request, 413, tooLargeFor(most));
                return;
            }
            connection->incoming = std::move(request);
            connection->headStarted = -1;
            connection->bodyStarted = now();
        }
        // The body is made room for as its bytes come, at most twice what
        // came and never past its length, so that it costs what arrived
        // and a long body is copied only a few times.
        QByteArray &body = connection->incoming->body;
        const qint64 taken
            = qMin<qint64>(connection->length - body.size(), connection->buffer.size());
        if (taken > 0) {
            const qint64 needed = body.size() + taken;
            if (needed > body.capacity()) {
                const qint64 grown = qMin(connection->length,
                    qMax(needed, qMax<qint64>(2 * body.capacity(), kFirstBodyBytes)));
                if (m_heldBytes + m_laterBytes + grown - body.capacity() > m_heldCeiling) {
                    refuseFraming(connection, *connection->incoming, 503, kBusy);
                    return;
                }
                body.reserve(grown);
                connection->heldMuch |= grown >= kTrimBytes;
                recount(connection);
            }
            body.append(connection->buffer.constData(), taken);
            connection->buffer.remove(0, taken);
        }
        if (body.size() < connection->length)
            break;
        FakeRequest request = std::move(*connection->incoming);
        connection->incoming.reset();
        connection->bodyStarted = -1;

        if (request.saysJson() && !request.body.isValidUtf8()) {
            emit requestRefused(request, 400);
            enqueue(connection, { request, FakeResponse::error(400, kNotUtf8) });
            continue;
        }
        const QString shape = connection->limits.exceeded(request.body);
        if (!shape.isEmpty()) {
            emit requestRefused(request, 413);
            enqueue(connection, { request, FakeResponse::error(413, shape) });
            continue;
        }
        m_requests.append(request);
        emit requestReceived(request);
        enqueue(connection, { request, std::nullopt });
    }
    if (connection->sendingClosed && !paused(connection))
        dropUnfinished(connection);
    // What is left is the start of a head, or of requests that wait their
    // turn; the room of what was read before it goes.
    if (!connection->incoming && !connection->buffer.isEmpty() && connection->headStarted < 0)
        connection->headStarted = now();
    if (connection->buffer.isEmpty())
        connection->buffer = QByteArray();
    else if (connection->buffer.capacity() > 2 * connection->buffer.size() + kFirstBodyBytes)
        connection->buffer = QByteArray(connection->buffer.constData(), connection->buffer.size());
    recount(connection);
}

void FakeServer::enqueue(Connection *connection, Queued queued)
{
    connection->queue.append(std::move(queued));
    answerNext(connection);
}

void FakeServer::refuseFraming(
    Connection *connection, const FakeRequest &partial, int status, const QString &message)
{
    emit requestRefused(partial, status);
    connection->buffer = QByteArray();
    connection->incoming.reset();
    recount(connection);
    connection->closing = FakeResponse::error(status, message).withHeader("Connection", "close");
    if (status == 503)
        connection->closing->withHeader("Retry-After", "1");
    if (!connection->answering && connection->queue.isEmpty())
        sendClosing(connection);
}

QByteArray FakeServer::dateLine(const FakeResponse &response) const
{
    for (const auto &header : response.headers) {
        if (header.first.compare("Date", Qt::CaseInsensitive) == 0)
            return {};
    }
    const QDateTime now = m_dateClock ? m_dateClock() : QDateTime::currentDateTimeUtc();
    if (!now.isValid())
        return {};
    // An HTTP date: English names, the time in GMT.
    return "Date: "
        + QLocale::c()
              .toString(now.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
              .toLatin1()
        + "\r\n";
}

void FakeServer::sendClosing(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    if (!socket || !connection->closing || connection->closingSent)
        return;
    const FakeResponse &response = *connection->closing;
    connection->closingSent = true;
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + reasonFor(response.status) + "\r\n";
    bytes += dateLine(response);
    for (const auto &header : response.headers)
        bytes += header.first + ": " + header.second + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    bytes += response.body;
    socket->write(bytes);
    shutAfterWriting(socket);
    countPending(connection);
    watchIdle(connection);
}

void FakeServer::shutAfterWriting(QTcpSocket *socket)
{
    // A refusal may come while its client still sends the body. Closing at
    // once would reset the connection over the bytes still coming, and the
    // client could lose the answer with it; so a plain connection shuts only
    // its sending side once the answer is written, and reads and drops what
    // still comes (readFrom) until its client hangs up or a moment passes.
    if (qobject_cast<QSslSocket *>(socket)) {
        socket->disconnectFromHost();
        return;
    }
    const auto shut = [socket] {
        if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, shut);
    shut();
    QTimer::singleShot(kRefusalLingerMs, socket, [socket] { socket->disconnectFromHost(); });
}

FakeResponse FakeServer::route(const FakeRequest &request) const
{
    for (const Route &route : m_routes) {
        if (route.method == request.method && route.path == request.path)
            return route.handler(request);
    }
    return m_fallback(request);
}

void FakeServer::hangUpOnce(const QByteArray &method, const QString &path)
{
    m_hangUps.append({ method, path });
}

void FakeServer::carryOutLateOnce(const QByteArray &method, const QString &path)
{
    m_late.append({ method, path });
}

void FakeServer::carryOutLate()
{
    const QList<Kept> kept = std::exchange(m_kept, {});
    for (const Kept &late : kept) {
        const auto answer = [this, late](const FakeResponse &routed) {
            const FakeResponse response
                = m_answerFilter ? m_answerFilter(late.request, routed) : routed;
            std::shared_ptr<Connection> alive = late.connection.lock();
            if (alive && alive->socket)
                respond(alive.get(), response);
        };
        const FakeResponse routed = route(late.request);
        if (routed.later) {
            routed.later([guard = QPointer<FakeServer>(this), answer](const FakeResponse &routed) {
                if (guard)
                    answer(routed);
            });
        } else {
            answer(routed);
        }
    }
}

void FakeServer::dispatch(Connection *connection, const Queued &queued)
{
    if (queued.refusal) {
        respond(connection, *queued.refusal);
        return;
    }
    const FakeRequest &request = queued.request;
    std::shared_ptr<Connection> owner;
    for (const auto &candidate : std::as_const(m_connections)) {
        if (candidate.get() == connection)
            owner = candidate;
    }
    if (m_late.removeOne({ request.method, request.path })) {
        m_kept.append({ owner, request });
        return;
    }
    const FakeResponse routed = route(request);
    if (routed.later) {
        // The route answers later, on this thread: the connection waits,
        // and is answered when it is still open. Its body is held until
        // then toward the ceiling, whether or not its client stays.
        const qint64 bytes = request.body.capacity();
        m_laterBytes += bytes;
        std::weak_ptr<Connection> weak = owner;
        routed.later([this, guard = QPointer<FakeServer>(this), weak, request, bytes](
                         const FakeResponse &answer) {
            if (!guard)
                return;
            m_laterBytes -= bytes;
            std::shared_ptr<Connection> alive = weak.lock();
            if (alive && alive->socket)
                deliver(alive, request, answer);
        });
        return;
    }
    deliver(owner, request, routed);
}

void FakeServer::deliver(const std::shared_ptr<Connection> &owner, const FakeRequest &request,
    const FakeResponse &routed)
{
    Connection *connection = owner.get();
    FakeResponse response = routed;
    if (m_answerFilter)
        response = m_answerFilter(request, response);
    // The route has run, as if the request was carried out; its answer is lost.
    for (qsizetype i = 0; i < m_hangUps.size(); ++i) {
        if (m_hangUps.at(i).first == request.method && m_hangUps.at(i).second == request.path) {
            m_hangUps.removeAt(i);
            response = FakeResponse::hangUp();
            break;
        }
    }
    if (response.hold) {
        m_held.append({ owner, response });
        return;
    }
    if (response.delayMs > 0) {
        std::weak_ptr<Connection> weak = owner;
        QTimer::singleShot(response.delayMs, this, [this, weak, response] {
            std::shared_ptr<Connection> alive = weak.lock();
            if (alive && alive->socket)
                respond(alive.get(), response);
        });
        return;
    }
    respond(connection, response);
}

void FakeServer::respond(Connection *connection, const FakeResponse &response)
{
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    if (response.delivery == FakeResponse::Delivery::CloseWithoutReply) {
        socket->disconnectFromHost();
        return;
    }
    if (response.delivery == FakeResponse::Delivery::ResetWithoutReply) {
        // Closing with a zero linger time sends a reset instead of a close.
        const linger reset { 1, 0 };
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        socket->abort();
        return;
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + (response.reason.isEmpty() ? reasonFor(response.status) : response.reason) + "\r\n";
    head += dateLine(response);
    for (const auto &header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (response.chunked || response.delivery == FakeResponse::Delivery::Flood
        || response.delivery == FakeResponse::Delivery::Made) {
        head += "Transfer-Encoding: chunked\r\n";
    } else {
        const qint64 length
            = response.announcedLength >= 0 ? response.announcedLength : response.body.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    head += "\r\n";
    socket->write(head);
    writeBody(connection, response);
}

void FakeServer::writeBody(Connection *connection, const FakeResponse &response)
{
    QTcpSocket *socket = connection->socket;
    switch (response.delivery) {
    case FakeResponse::Delivery::StallAfterHeaders:
        socket->write(response.body.left(response.stallAfterBytes));
        socket->flush();
        return; // the connection stays open and silent
    case FakeResponse::Delivery::CloseMidBody:
        socket->write(response.body.left(response.body.size() / 2));
        socket->disconnectFromHost();
        return;
    case FakeResponse::Delivery::Trickle: {
        auto *timer = new QTimer(socket);
        auto offset = std::make_shared<qsizetype>(0);
        const QByteArray body = response.body;
        const int chunk = qMax(1, response.trickleChunk);
        connect(timer, &QTimer::timeout, socket, [this, connection, timer, offset, body, chunk] {
            QTcpSocket *s = connection->socket;
            if (!s || s->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            s->write(body.mid(*offset, chunk));
            *offset += chunk;
            if (*offset >= body.size()) {
                timer->stop();
                timer->deleteLater();
                finishExchange(connection);
            }
        });
        timer->start(response.trickleIntervalMs);
        return;
    }
    case FakeResponse::Delivery::Flood:
        flood(connection, response);
        return;
    case FakeResponse::Delivery::Made:
        make(connection, response);
        return;
    case FakeResponse::Delivery::Normal:
    case FakeResponse::Delivery::CloseWithoutReply:
    case FakeResponse::Delivery::ResetWithoutReply:
        break;
    }

    if (response.chunked) {
        if (!response.body.isEmpty())
            socket->write(
                QByteArray::number(response.body.size(), 16) + "\r\n" + response.body + "\r\n");
        socket->write("0\r\n\r\n");
    } else if (response.announcedLength < 0 || response.announcedLength == response.body.size()) {
        if (response.body.size() > kPieceBytes) {
            pace(connection, response.body);
            return;
        }
        socket->write(response.body);
    } else {
        // A length that does not match the body: send what there is and close.
        socket->write(response.body.left(qMax<qint64>(0, response.announcedLength)));
        socket->disconnectFromHost();
        return;
    }
    finishExchange(connection);
}

void FakeServer::flood(Connection *connection, const FakeResponse &response)
{
    // One chunk is kept and written again whenever the connection has taken
    // most of what it was given, until the whole length went out or the
    // peer closed the connection.
    constexpr qsizetype kChunkBytes = 256 * 1024;
    const QByteArray unit = response.body.isEmpty() ? QByteArray("0") : response.body;
    QByteArray chunk;
    chunk.reserve(kChunkBytes + unit.size());
    while (chunk.size() < kChunkBytes)
        chunk += unit;
    chunk.truncate(kChunkBytes);
    auto left = std::make_shared<qint64>(qMax<qint64>(0, response.floodBytes));
    auto pumping = std::make_shared<QMetaObject::Connection>();
    const auto pump = [this, connection, chunk, left, pumping] {
        QTcpSocket *socket = connection->socket;
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            QObject::disconnect(*pumping);
            return;
        }
        while (*left > 0 && socket->bytesToWrite() < chunk.size()) {
            const qsizetype size = qsizetype(qMin<qint64>(*left, chunk.size()));
            socket->write(QByteArray::number(size, 16) + "\r\n");
            socket->write(chunk.constData(), size);
            socket->write("\r\n");
            *left -= size;
            m_flooded += size;
        }
        if (*left == 0) {
            QObject::disconnect(*pumping);
            socket->write("0\r\n\r\n");
            finishExchange(connection);
        }
    };
    *pumping = connect(connection->socket, &QTcpSocket::bytesWritten, connection->socket, pump);
    pump();
}

void FakeServer::pace(Connection *connection, const QByteArray &body)
{
    // Megabytes written at once were copied and sent while every other
    // connection waited; a piece at a time, the others are answered between
    // the pieces.
    auto written = std::make_shared<qsizetype>(0);
    auto pacing = std::make_shared<QMetaObject::Connection>();
    const auto next = [this, connection, body, written, pacing] {
        QTcpSocket *socket = connection->socket;
        if (!socket || socket->state() == QAbstractSocket::UnconnectedState) {
            QObject::disconnect(*pacing);
            return;
        }
        // A connection that closes once its answer is written (its client
        // sent all it will) takes the rest at once.
        const qsizetype piece
            = socket->state() == QAbstractSocket::ConnectedState ? kPieceBytes : body.size();
        while (*written < body.size() && socket->bytesToWrite() < piece) {
            const qsizetype size = qMin(piece, body.size() - *written);
            socket->write(body.constData() + *written, size);
            *written += size;
        }
        if (*written == body.size()) {
            QObject::disconnect(*pacing);
            finishExchange(connection);
        }
    };
    *pacing = connect(connection->socket, &QTcpSocket::bytesWritten, connection->socket, next);
    next();
}

void FakeServer::make(Connection *connection, const FakeResponse &response)
{
    // The next piece is made on the next turn of the event loop, while less
    // than this waits for the client; past it, once the client took some.
    constexpr qint64 kWaitingBytes = 256 * 1024;
    auto maker = std::make_shared<std::function<bool(QByteArray *)>>(response.make);
    auto *turn = new QTimer(connection->socket);
    turn->setInterval(0);
    const auto step = [this, connection, maker, turn] {
        QTcpSocket *socket = connection->socket;
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            turn->stop();
            *maker = nullptr;
            return;
        }
        if (socket->bytesToWrite() >= kWaitingBytes) {
            turn->stop();
            return;
        }
        QByteArray piece;
        const bool more = *maker && (*maker)(&piece);
        if (!piece.isEmpty()) {
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n");
            socket->write(piece);
            socket->write("\r\n");
        }
        if (more)
            return;
        turn->stop();
        turn->deleteLater();
        *maker = nullptr;
        socket->write("0\r\n\r\n");
        finishExchange(connection);
    };
    connect(turn, &QTimer::timeout, turn, step);
    connect(connection->socket, &QTcpSocket::bytesWritten, turn, [turn] {
        if (!turn->isActive())
            turn->start();
    });
    turn->start();
}

void FakeServer::finishExchange(Connection *connection)
{
    // The exchange on this connection is complete: the answer goes out now,
    // before the socket can meet a client's half-close; then the next
    // request is answered.
    if (connection->socket) {
        connection->socket->flush();
        connection->waitingSince = now();
    }
    countPending(connection);
    connection->answering = false;
    answerNext(connection);
}

void FakeServer::answerNext(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    if (!socket || connection->answering || socket->state() == QAbstractSocket::UnconnectedState
        || connection->closingSent)
        return;
    // Answers past the backlog wait for their client to take them first.
    if (socket->bytesToWrite() > AnswerBacklogBytes) {
        watchIdle(connection);
        return;
    }
    if (!connection->queue.isEmpty()) {
        connection->answering = true;
        const Queued next = connection->queue.takeFirst();
        recount(connection);
        dispatch(connection, next);
    } else if (connection->closing) {
        sendClosing(connection);
    } else if (connection->sendingClosed) {
        // Requests it sent before its close may still wait to be read.
        if (connection->stalled)
            resume(connection);
        else
            closeWhenAnswered(connection);
    } else {
        resume(connection);
        watchIdle(connection);
    }
}
