#include "FakeServer.h"

#include <algorithm>
#include <utility>

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>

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
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue();
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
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

// A body this long is given back to the system when its connection goes,
// not only to the allocator.
constexpr qsizetype kTrimBytes = 1024 * 1024;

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
{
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
    return m_server->listen(QHostAddress::LocalHost, 0);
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
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        connection->idle = new QTimer(socket);
        connection->idle->setSingleShot(true);
        connection->idle->setTimerType(Qt::PreciseTimer);
        m_connections.append(connection);
        Connection *raw = connection.get();
        connect(connection->idle, &QTimer::timeout, this, [this, raw] { endIdle(raw); });
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { received(raw); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, raw] { watchIdle(raw); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The socket goes after its connection closed (or was ended), and
        // what the connection held goes with it.
        connect(socket, &QObject::destroyed, this, [this, raw] { forget(raw); });
        if (socket->bytesAvailable() > 0)
            received(raw);
    }
}

void FakeServer::forget(Connection *connection)
{
    const bool heldMuch = connection->heldMuch;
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
    qint64 bytes = 0;
    for (const auto &connection : m_connections) {
        bytes += connection->buffer.size();
        if (connection->incoming)
            bytes += connection->incoming->body.size();
        for (const Queued &queued : std::as_const(connection->queue))
            bytes += queued.request.body.size();
    }
    return bytes;
}

void FakeServer::received(Connection *connection)
{
    readFrom(connection);
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    if (connection->buffer.isEmpty())
        connection->buffer = QByteArray();
    if (!connection->closing && !connection->sendingClosed && sendingSideClosed(socket)) {
        // What is unfinished can never be finished now.
        connection->sendingClosed = true;
        connection->buffer = QByteArray();
        connection->incoming.reset();
        closeWhenAnswered(connection);
    }
    watchIdle(connection);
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
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    const bool underWay
        = !connection->closing && (!connection->buffer.isEmpty() || connection->incoming);
    if (underWay || socket->bytesToWrite() > 0)
        connection->idle->start(m_idleLimitMs);
    else
        connection->idle->stop();
}

void FakeServer::endIdle(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    if (socket->bytesToWrite() > 0) {
        // The client takes nothing more of its answer.
        socket->abort();
        return;
    }
    refuseFraming(connection, connection->incoming.value_or(FakeRequest()), 408,
        kIdle.arg((m_idleLimitMs + 999) / 1000));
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
    connection->buffer += connection->socket->readAll();
    for (;;) {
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
                if (end >= 0 || connection->buffer.size() > MaxHeaderBytes)
                    refuseFraming(connection, FakeRequest(), 431, kHeadersTooLarge);
                return;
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
            connection->incoming = std::move(request);
        }
        // The body is read into bytes of its own, made as long as its
        // length once, so that a long body is copied only as it arrives.
        QByteArray &body = connection->incoming->body;
        const qsizetype taken
            = qMin<qsizetype>(connection->length - body.size(), connection->buffer.size());
        if (taken > 0) {
            if (body.isEmpty()) {
                body.reserve(connection->length);
                connection->heldMuch |= connection->length >= kTrimBytes;
            }
            body.append(connection->buffer.constData(), taken);
            connection->buffer.remove(0, taken);
        }
        if (body.size() < connection->length)
            return;
        FakeRequest request = std::move(*connection->incoming);
        connection->incoming.reset();

        const qsizetype question = request.target.indexOf('?');
        const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
        request.path = QUrl::fromPercentEncoding(rawPath);
        // A query is form-encoded: a "+" stands for a space, and a plus
        // itself travels as "%2B".
        if (question >= 0)
            request.query.setQuery(
                QString::fromUtf8(request.target.mid(question + 1).replace('+', "%20")));

        if (request.saysJson() && !request.body.isValidUtf8()) {
            emit requestRefused(request, 400);
            enqueue(connection, { request, FakeResponse::error(400, kNotUtf8) });
            continue;
        }
        m_requests.append(request);
        emit requestReceived(request);
        enqueue(connection, { request, std::nullopt });
    }
}

void FakeServer::enqueue(Connection *connection, Queued queued)
{
    connection->queue.append(std::move(queued));
    if (!connection->answering) {
        connection->answering = true;
        dispatch(connection, connection->queue.takeFirst());
    }
}

void FakeServer::refuseFraming(
    Connection *connection, const FakeRequest &partial, int status, const QString &message)
{
    emit requestRefused(partial, status);
    connection->buffer.clear();
    connection->incoming.reset();
    connection->closing = FakeResponse::error(status, message).withHeader("Connection", "close");
    if (!connection->answering)
        sendClosing(connection);
}

void FakeServer::sendClosing(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    if (!socket || !connection->closing)
        return;
    const FakeResponse &response = *connection->closing;
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + reasonFor(response.status) + "\r\n";
    for (const auto &header : response.headers)
        bytes += header.first + ": " + header.second + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    bytes += response.body;
    socket->write(bytes);
    socket->disconnectFromHost();
    watchIdle(connection);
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
        FakeResponse response = route(late.request);
        if (m_answerFilter)
            response = m_answerFilter(late.request, response);
        std::shared_ptr<Connection> alive = late.connection.lock();
        if (alive && alive->socket)
            respond(alive.get(), response);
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
    FakeResponse response = route(request);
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
        m_held.append({owner, response});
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
    for (const auto &header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (response.chunked || response.delivery == FakeResponse::Delivery::Flood) {
        head += "Transfer-Encoding: chunked\r\n";
    } else {
        const qint64 length =
            response.announcedLength >= 0 ? response.announcedLength : response.body.size();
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
    case FakeResponse::Delivery::Normal:
    case FakeResponse::Delivery::CloseWithoutReply:
    case FakeResponse::Delivery::ResetWithoutReply:
        break;
    }

    if (response.chunked) {
        if (!response.body.isEmpty())
            socket->write(QByteArray::number(response.body.size(), 16) + "\r\n" + response.body + "\r\n");
        socket->write("0\r\n\r\n");
    } else if (response.announcedLength < 0 || response.announcedLength == response.body.size()) {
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

void FakeServer::finishExchange(Connection *connection)
{
    // The exchange on this connection is complete: the answer goes out now,
    // before the socket can meet a client's half-close; then the next
    // request is answered.
    connection->answering = false;
    if (connection->socket) {
        connection->socket->flush();
        watchIdle(connection);
    }
    if (!connection->queue.isEmpty()) {
        connection->answering = true;
        dispatch(connection, connection->queue.takeFirst());
    } else if (connection->closing) {
        sendClosing(connection);
    } else if (connection->sendingClosed) {
        closeWhenAnswered(connection);
    }
}
