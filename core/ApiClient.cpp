#include "ApiClient.h"

#include "QueryRoutes.h"
#include "SecureBytes.h"

#include <QHostAddress>
#include <QIODevice>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRunnable>
#include <QSslCertificate>
#include <QTimer>

namespace {

// Set on a reply once its whole request has been written to the connection.
const char kRequestWritten[] = "yarnelitRequestWritten";
// Set on a reply while the connection it opened is not yet up.
const char kConnecting[] = "yarnelitConnecting";
// Set on a reply that the size guard cut off.
const char kTooLarge[] = "yarnelitTooLarge";

const QString kFormatMessage = QStringLiteral("Sunucu adresini https://sunucu:port biçiminde girin.");
const QString kHttpsMessage = QStringLiteral(
    "Ağ bağlantısında HTTPS gereklidir. HTTP yalnız desktop localhost testinde kullanılabilir.");

// The reply ended because its time ran out: the deadline, or no byte moved
// for too long.
bool timedOut(const QNetworkReply *reply)
{
    return reply->error() == QNetworkReply::OperationCanceledError
        || reply->error() == QNetworkReply::TimeoutError;
}

// Whether the connection that carried the reply's request was up. Plain
// HTTP is only allowed to this computer, where a connection is taken or
// refused at once: a reply that ran out of time there had its connection.
bool connectionWasUp(const QNetworkReply *reply)
{
    return !reply->property(kConnecting).toBool()
        || reply->url().scheme() == QLatin1String("http");
}

// Aborts a reply that is still running. A reply that already failed, or was
// already aborted, finishes on a later turn by itself; aborting it again is an
// error of the network library.
void abortOnce(QNetworkReply *reply)
{
    static const char kAborted[] = "yarnelitAborted";
    if (reply->isFinished() || reply->error() != QNetworkReply::NoError
        || reply->property(kAborted).toBool())
        return;
    reply->setProperty(kAborted, true);
    reply->abort();
}

// The body of a request, readable once and never rewound. Qt 6.4 sends a
// request again on a new connection when the server closes the old one
// without answering, and to do so it rewinds the body; refusing that makes
// the reply fail instead (no HTTP status, so an uncertain result), and the
// caller decides whether a write that may have been carried out goes again.
class OneShotBody final : public QIODevice
{
public:
    OneShotBody(const QByteArray &bytes, QObject *parent)
        : QIODevice(parent)
        , m_bytes(bytes)
    {
        open(QIODevice::ReadOnly);
    }

    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = pos();
        const qint64 count = qBound<qint64>(0, m_bytes.size() - at, maxSize);
        memcpy(data, m_bytes.constData() + at, size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
};

bool isLocalHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

ApiClient::ApiClient(QObject *parent)
    : QObject(parent)
{
    m_readers.setMaxThreadCount(1);
    m_readers.setObjectName(QStringLiteral("ApiClient readers"));
}

ApiClient::~ApiClient()
{
    // No reading comes back any more: those not started are dropped, and
    // the one running is waited for, as it posts its result to this object.
    m_answers.clear();
    m_readers.clear();
    m_readers.waitForDone();
    // Replies still running are cut loose first, so no handling runs for them.
    const QSet<QNetworkReply *> replies = m_inFlight;
    m_inFlight.clear();
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        abortOnce(reply);
    }
    SecureBytes::wipe(m_token);
}

QString ApiClient::validateServerUrl(const QString &text, QUrl *normalized)
{
    QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString path = url.path();
    if (!url.isValid() || url.host().isEmpty() || !url.userName().isEmpty()
        || !url.password().isEmpty() || url.hasQuery() || url.hasFragment()
        || !(path.isEmpty() || path == QLatin1String("/")) || url.port() == 0) {
        return kFormatMessage;
    }
    const QString scheme = url.scheme();
    const bool local = isLocalHost(url.host());
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && local))
        return kHttpsMessage;

    url.setPath(QString());
    if (normalized)
        *normalized = url;
    return QString();
}

ApiClient::Timing ApiClient::timingFor(int requestedMs)
{
    if (requestedMs <= DefaultDeadlineMs)
        return {15000, DefaultDeadlineMs};
    if (requestedMs >= MaxDeadlineMs)
        return {MaxDeadlineMs, MaxDeadlineMs};
    return {requestedMs, requestedMs};
}

bool ApiClient::setServerUrl(const QString &text, QString *error)
{
    QUrl normalized;
    const QString refusal = validateServerUrl(text, &normalized);
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    m_baseUrl = normalized;
    return true;
}

void ApiClient::setToken(const QByteArray &token)
{
    SecureBytes::wipe(m_token);
    m_token = SecureBytes::unsharedCopy(token);
}

void ApiClient::setTrustedCaPem(const QByteArray &pem)
{
    if (pem == m_caPem)
        return;
    m_caPem = pem;
    m_tlsConfiguration.reset();
    ++m_tlsRebuilds;
    m_network.clearAccessCache();
    m_network.clearConnectionCache();
}

const QSslConfiguration &ApiClient::tlsConfiguration()
{
    if (!m_tlsConfiguration) {
        // The system's roots stay trusted beside the chosen authority.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        const QList<QSslCertificate> certificates = QSslCertificate::fromData(m_caPem, QSsl::Pem);
        if (!certificates.isEmpty())
            configuration.addCaCertificates(certificates);
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        m_tlsConfiguration = configuration;
    }
    return *m_tlsConfiguration;
}

void ApiClient::resetSession()
{
    ++m_sessionEpoch;
    SecureBytes::wipe(m_token);
    // Answers of the old session are never delivered: those being read are
    // forgotten, and those whose reading has not started are not read.
    m_answers.clear();
    // Aborting can run a reply's handling at once, which edits the set.
    const QSet<QNetworkReply *> replies = m_inFlight;
    for (QNetworkReply *reply : replies) {
        if (m_inFlight.contains(reply))
            abortOnce(reply);
    }
    m_network.clearAccessCache();
    m_network.clearConnectionCache();
}

void ApiClient::request(const QByteArray &method, const QString &path, const QJsonObject &body,
                        QObject *context, Callback callback, bool authorized)
{
    const QByteArray bytes = method == QByteArrayView("GET")
        ? QByteArray()
        : QJsonDocument(body).toJson(QJsonDocument::Compact);
    send(method, path, bytes, QByteArrayLiteral("application/json"),
        QByteArrayLiteral("application/json"), context, std::move(callback), authorized,
        DefaultDeadlineMs, ApiResult::effectOf(method, path), body, RequestDoor::Body::Json);
}

void ApiClient::query(const QString &path, const QJsonObject &body, QObject *context,
    Callback callback, bool authorized)
{
    send(QByteArrayLiteral("POST"), path, QJsonDocument(body).toJson(QJsonDocument::Compact),
        QByteArrayLiteral("application/json"), QByteArrayLiteral("application/json"), context,
        std::move(callback), authorized, DefaultDeadlineMs, ApiResult::Effect::Reads, body,
        RequestDoor::Body::Query);
}

void ApiClient::transfer(const QByteArray &method, const QString &path, const QByteArray &body,
                         const QByteArray &contentType, const QByteArray &acceptedType,
                         QObject *context, Callback callback, int deadlineMs)
{
    transfer(method, path, body, contentType, acceptedType, context, std::move(callback),
        deadlineMs, ApiResult::effectOf(method, path));
}

void ApiClient::transfer(const QByteArray &method, const QString &path, const QByteArray &body,
                         const QByteArray &contentType, const QByteArray &acceptedType,
                         QObject *context, Callback callback, int deadlineMs,
                         ApiResult::Effect effect)
{
    // A JSON body sent as bytes is looked at as any other: by the door,
    // which reads the keys of a write's body, and by the declaration of an
    // answer that is compared with what was sent. A body neither reads (a
    // preview's, which records nothing) is not parsed here at all: a catalog
    // file's is megabytes, made ready on a thread of its own.
    const bool json = contentType == QByteArrayView("application/json");
    const AnswerRoutes::Route *route = m_answersDeclared ? AnswerRoutes::find(method, path) : nullptr;
    const bool read = (m_doorKept && !QueryRoutes::isQuery(method, path))
        || (route && !route->agreements.isEmpty());
    send(method, path, body, contentType, acceptedType, context, std::move(callback), true,
        deadlineMs, effect, json && read ? QJsonDocument::fromJson(body).object() : QJsonObject(),
        json ? RequestDoor::Body::Json : RequestDoor::Body::Raw);
}

void ApiClient::send(const QByteArray &method, const QString &path, const QByteArray &body,
    const QByteArray &contentType, const QByteArray &acceptedType, QObject *context,
    Callback callback, bool authorized, int deadlineMs, ApiResult::Effect effect,
    const QJsonObject &sent, RequestDoor::Body how)
{
    Pending pending;
    pending.context = context;
    pending.hasContext = context != nullptr;
    pending.epoch = m_sessionEpoch;
    pending.callback = std::move(callback);
    pending.authorized = authorized;
    pending.acceptedType = acceptedType;
    pending.method = method;
    pending.effect = effect;
    if (const std::optional<RequestDoor::Refusal> refused
        = m_doorKept ? RequestDoor::refusalOf(method, path, sent, how) : std::nullopt;
        refused && RequestDoor::holdsBack(*refused)) {
        notSent(std::move(pending), refused->sentence());
        return;
    }
    if (const qsizetype unsent
        = m_unsent.indexOf(QPair<QByteArray, QString>(method, path.section(QLatin1Char('?'), 0, 0)));
        unsent >= 0) {
        m_unsent.removeAt(unsent);
        // As the reply rules take a connection that failed: status 0.
        notSent(std::move(pending), ApiResult::defaultMessage(0), true);
        return;
    }

    pending.declared = m_answersDeclared;
    if (pending.declared) {
        pending.route = AnswerRoutes::find(method, path);
        if (pending.route) {
            if (!pending.route->agreements.isEmpty())
                pending.sent = sent;
        } else {
            AnswerRoutes::noteUndeclared(method, path);
            qWarning("No declaration of the answer of %s %s: the answer is not used",
                method.constData(), qUtf8Printable(path.section(QLatin1Char('?'), 0, 0)));
        }
    }

    QNetworkRequest request(m_baseUrl.resolved(QUrl(path, QUrl::TolerantMode)));
    if (request.url().scheme() == QLatin1String("https"))
        request.setSslConfiguration(tlsConfiguration());
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    request.setRawHeader("Accept", acceptedType);
    if (authorized && !m_token.isEmpty())
        request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + m_token);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    Timing timing = timingFor(deadlineMs);
    timing.transferTimeoutMs *= m_timeScale;
    timing.deadlineMs *= m_timeScale;
    request.setTransferTimeout(timing.transferTimeoutMs);

    // A read carries no body and may be sent again; nothing else may.
    QNetworkReply *reply = nullptr;
    if (method == QByteArrayView("GET")) {
        reply = m_network.sendCustomRequest(request, method, body);
    } else {
        auto *device = new OneShotBody(body, nullptr);
        reply = m_network.sendCustomRequest(request, method, device);
        device->setParent(reply);
    }
    emit requestSent(method, path, deadlineMs);

    // Nothing larger than the limit is ever held in memory. The network
    // library reads on a thread of its own and, while it hands over data
    // faster than this thread takes it, the reply tells nothing of it: left
    // unbounded, an answer without a length is read as fast as the server
    // sends it, far past the limit, before the guard below hears of it. So
    // the reading thread hands over no more than `ReadAheadBytes` until they
    // are taken, and each is taken as it comes into `taken`, which the
    // guard measures. The network library starts a request on the next turn
    // of the event loop; a bound set before then never reaches its thread.
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(ReadAheadBytes); }, Qt::QueuedConnection);
    // The body's pieces as they come, put together once the reply is whole:
    // a growing buffer would be moved and copied again and again, on this
    // thread, as a long answer comes in.
    auto taken = std::make_shared<QByteArrayList>();
    auto takenBytes = std::make_shared<qint64>(0);
    // The network library spaces out its progress signals, so the announced
    // length and the bytes taken are also checked as soon as they arrive.
    const auto guard = [reply](qint64 received, qint64 total) {
        if (!reply->isFinished()
            && (received > ApiResult::MaxBodyBytes || total > ApiResult::MaxBodyBytes)) {
            reply->setProperty(kTooLarge, true);
            abortOnce(reply);
        }
    };
    connect(reply, &QNetworkReply::downloadProgress, reply, guard);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, guard] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        guard(0, length.isValid() ? length.toLongLong() : -1);
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, guard, taken, takenBytes] {
        QByteArray piece = reply->readAll();
        *takenBytes += piece.size();
        if (!piece.isEmpty())
            taken->append(std::move(piece));
        guard(*takenBytes, -1);
    });
    m_inFlight.insert(reply);
    // What the transport knows of a request that gets no answer: whether it
    // left whole, and so may have been carried out. The last body byte
    // written tells it as well, for a protocol that does not say so.
    connect(reply, &QNetworkReply::requestSent, reply,
        [reply] { reply->setProperty(kRequestWritten, true); });
    connect(reply, &QNetworkReply::uploadProgress, reply, [reply](qint64 sent, qint64 total) {
        if (total > 0 && sent >= total)
            reply->setProperty(kRequestWritten, true);
    });
    // Of a request without a body neither says a word. When its connection
    // closes unanswered, the network library tries to send it again, which
    // the one-shot body refuses: a request it wanted to resend had left.
    connect(reply, &QNetworkReply::errorOccurred, reply,
        [reply](QNetworkReply::NetworkError code) {
            if (code == QNetworkReply::ContentReSendError)
                reply->setProperty(kRequestWritten, true);
        });
    // When its time runs out instead, it left if its connection was up: the
    // network library writes a request as soon as its connection is. A
    // secure connection is up once its handshake is done; one that was
    // already open when the request came is up from the start.
    connect(reply, &QNetworkReply::socketStartedConnecting, reply,
        [reply] { reply->setProperty(kConnecting, true); });
    connect(reply, &QNetworkReply::encrypted, reply,
        [reply] { reply->setProperty(kConnecting, false); });

    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply] {
        abortOnce(reply);
    });
    deadline->start(m_deadlineLimit > 0 ? qMin(timing.deadlineMs, m_deadlineLimit)
                                        : timing.deadlineMs);

    connect(reply, &QNetworkReply::finished, this,
        [this, reply, pending, taken] { handleFinished(reply, pending, *taken); });
}

void ApiClient::notSent(Pending &&pending, const QString &sentence, bool failedConnection)
{
    ApiResult result;
    result.records = pending.effect == ApiResult::Effect::Records;
    result.message = sentence;
    result.uncertain = failedConnection && result.records;
    auto answer = std::make_shared<Answer>();
    answer->pending = std::move(pending);
    answer->result = std::move(result);
    m_answers.push_back(answer);
    QMetaObject::invokeMethod(this, &ApiClient::deliver, Qt::QueuedConnection);
}

QDateTime ApiClient::serverNow() const
{
    if (!m_serverAheadMs)
        return {};
    return QDateTime::currentDateTimeUtc().addMSecs(*m_serverAheadMs);
}

void ApiClient::handleFinished(QNetworkReply *reply, const Pending &pending, QByteArrayList &taken)
{
    m_inFlight.remove(reply);
    reply->deleteLater();

    if (!pending.hasContext || !pending.context || pending.epoch != m_sessionEpoch)
        return;

    ApiResult::Reply finished;
    finished.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    finished.networkError = reply->error() != QNetworkReply::NoError;
    // An aborted reply is closed: what it brought is not read.
    qint64 bodyBytes = 0;
    if (reply->isOpen()) {
        QByteArray rest = reply->readAll();
        if (!rest.isEmpty())
            taken.append(std::move(rest));
        for (const QByteArray &piece : std::as_const(taken))
            bodyBytes += piece.size();
    } else {
        taken.clear();
    }
    finished.contentTypeHeader = reply->rawHeader("Content-Type");
    // An HTTP date names its zone "GMT", which the parser takes as "+0000".
    QString date = QString::fromLatin1(reply->rawHeader("Date")).trimmed();
    if (date.endsWith(QLatin1String(" GMT")))
        date = date.chopped(4) + QStringLiteral(" +0000");
    const QDateTime said = QDateTime::fromString(date, Qt::RFC2822Date);
    if (said.isValid())
        m_serverAheadMs = QDateTime::currentDateTimeUtc().msecsTo(said);
    else if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        // An answer that tells no time: the server's clock is no longer known.
        m_serverAheadMs.reset();
    finished.tooLarge = reply->property(kTooLarge).toBool();
    finished.timedOut = !finished.tooLarge && timedOut(reply);
    // The sign-in, the one request sent without authorization, changes no
    // record: whatever became of it, signing in again is safe. A request
    // that has an HTTP status was received, with a body or without one. One
    // whose connection was up when the server closed it, or when its time
    // ran out, had left: a read that the network library sent again itself
    // ends so.
    finished.requestWritten = pending.authorized
        && (reply->property(kRequestWritten).toBool() || finished.status != 0
            || ((timedOut(reply) || reply->error() == QNetworkReply::RemoteHostClosedError)
                && connectionWasUp(reply)));

    auto answer = std::make_shared<Answer>();
    answer->pending = pending;
    m_answers.push_back(answer);
    if (bodyBytes > ReadAsideBytes) {
        readAside(answer, finished, std::move(taken));
        return;
    }
    finished.body = taken.size() == 1 ? taken.takeFirst() : taken.join();
    answer->result = resultOf(finished, pending);
    deliver();
}

ApiResult ApiClient::resultOf(
    const ApiResult::Reply &finished, const Pending &pending, QJsonValue *uncut)
{
    // A long list's entries are checked and cut to their declaration part by
    // part as they are parsed, side by side.
    std::optional<JsonParts::ListPlace> taken;
    const ApiResult result = ApiResult::fromReply(finished, pending.acceptedType, pending.effect,
        pending.declared ? AnswerRoutes::entryWork(pending.route) : JsonParts::EntryWork(),
        &taken);
    if (uncut)
        *uncut = result.data;
    return pending.declared ? AnswerRoutes::read(pending.route, result, pending.sent, taken)
                            : result;
}

void ApiClient::readAside(const std::shared_ptr<Answer> &answer, const ApiResult::Reply &finished,
    QByteArrayList &&body)
{
    // The reader gets the reply's bytes and nothing of the caller: the
    // callback and its context stay on this thread, and are checked here,
    // when the result is back, as for an answer read at once.
    // What the answer may hold is checked there as well: a large list's rows
    // are walked off this thread.
    answer->readAside = true;
    ++m_reading;
    Pending reading;
    reading.acceptedType = answer->pending.acceptedType;
    reading.effect = answer->pending.effect;
    reading.declared = answer->pending.declared;
    reading.route = answer->pending.route;
    reading.sent = answer->pending.sent;
    const std::weak_ptr<Answer> awaited = answer;
    // The body is put together there too, and let go there with its pieces.
    m_readers.start([this, finished, body = std::move(body), reading, awaited,
                        hook = m_beforeReading]() mutable {
        if (hook)
            hook();
        std::optional<ApiResult> result;
        // The answer as it was parsed, before its cut: the records it no
        // longer shares with the result are let go here, once the result is
        // on its way, while the window's thread delivers it.
        QJsonValue uncut;
        if (!awaited.expired()) {
            ApiResult::Reply whole = finished;
            whole.body = body.join();
            body.clear();
            result = resultOf(whole, reading, &uncut);
        }
        QMetaObject::invokeMethod(
            this,
            [this, awaited, result = std::move(result)]() mutable {
                --m_reading;
                const std::shared_ptr<Answer> answer = awaited.lock();
                if (!answer || !result)
                    return;
                answer->result = std::move(result);
                deliver();
            },
            Qt::QueuedConnection);
    });
}

namespace {

// A large answer let go on the reader thread: taking apart every row of a
// long list is no work for the window's thread.
class AnswerDrop final : public QRunnable
{
public:
    explicit AnswerDrop(ApiResult &&result)
        : m_result(std::move(result))
    {
    }
    void run() override { m_result = ApiResult(); }

private:
    ApiResult m_result;
};

} // namespace

void ApiClient::dropAside(ApiResult &&result)
{
    m_readers.start(new AnswerDrop(std::move(result)));
}

void ApiClient::deliver()
{
    // A callback may end the session (which empties the queue), send new
    // requests or run an event loop of its own, in which later answers are
    // delivered: each answer leaves the queue before its callback runs.
    while (!m_answers.empty() && m_answers.front()->result) {
        const std::shared_ptr<Answer> answer = m_answers.front();
        m_answers.pop_front();
        const Pending &pending = answer->pending;
        if (!pending.context || pending.epoch != m_sessionEpoch)
            continue;
        const ApiResult &result = *answer->result;
        const bool refused = pending.authorized && result.status == 401;
        if (refused)
            emit authenticationRefused();
        // The signal may have ended the session: its answers are dropped.
        if (pending.epoch != m_sessionEpoch)
            continue;
        pending.callback(result);
        if (answer->readAside)
            dropAside(std::move(*answer->result));
        if (refused && pending.epoch == m_sessionEpoch)
            emit authenticationExpired();
    }
}
