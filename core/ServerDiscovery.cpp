/*
 * Runs one timed search at a time for servers on the local network. start() ends the search before
 * it, takes a new nonce, binds a socket and sends the query, and a single-shot timer sends it once
 * more. Datagrams then arrive through readAnswers(), and addAnswer() lists those that
 * acceptAnswer() lets through. The nonce ties an answer to its search, and the running search
 * timer is what marks a search as open. Parsing, filtering and cutting are static and touch no
 * member, so they work without a socket.
 */
#include "ServerDiscovery.h"

#include "ApiClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkInterface>
#include <QUrl>
#include <QUuid>

namespace {

const QString kSearching = QStringLiteral("Yerel ağda Yarnelit sunucuları aranıyor…");
const QString kNotFound
    = QStringLiteral("Sunucu bulunamadı. Aynı ağı kontrol edin veya IP adresini elle girin.");
const QString kBindFailed
    = QStringLiteral("Ağ araması başlatılamadı. Sunucu adresini elle girebilirsiniz.");
const QString kFound = QStringLiteral("%1 sunucu bulundu. Bağlanacağınız sunucuyu seçin.");

const QLatin1String kService("yarnelit");

} // namespace

ServerDiscovery::ServerDiscovery(
    QObject *parent, quint16 port, const QList<QHostAddress> &destinations)
    : QObject(parent)
    , m_port(port)
    , m_fixedDestinations(destinations)
{
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(SearchWindowMs);
    // The window running out and a caller's stop() take the same path, so both leave the same
    // state and message.
    connect(&m_searchTimer, &QTimer::timeout, this, &ServerDiscovery::stop);

    m_resendTimer.setSingleShot(true);
    m_resendTimer.setInterval(ResendAfterMs);
    // With the default intervals the second query leaves 1200 ms into the 4000 ms window, which
    // gives its answers 2800 ms to arrive.
    connect(&m_resendTimer, &QTimer::timeout, this, [this] {
        if (m_searchTimer.isActive())
            sendQuery();
    });

    connect(&m_socket, &QUdpSocket::readyRead, this, &ServerDiscovery::readAnswers);
}

ServerDiscovery::~ServerDiscovery()
{
    // Stops the parts directly rather than through stop(), which would emit changed() from an
    // object being destroyed.
    m_resendTimer.stop();
    m_searchTimer.stop();
    m_socket.close();
}

void ServerDiscovery::setIntervals(int searchWindowMs, int resendAfterMs)
{
    m_searchTimer.setInterval(searchWindowMs);
    m_resendTimer.setInterval(resendAfterMs);
}

void ServerDiscovery::start()
{
    // Closes the socket, which must be unbound before the bind below, and halts both timers of an
    // earlier search.
    stop();

    m_servers.clear();
    // A new nonce for each search makes acceptAnswer() refuse late answers to the one before.
    m_nonce = makeNonce();

    // Port 0 lets the system pick a free port. On failure neither timer has been started, so
    // searching() stays false.
    if (!m_socket.bind(QHostAddress::AnyIPv4, 0)) {
        m_socket.close();
        m_message = kBindFailed;
        emit changed();
        return;
    }

    // Worked out again at each start, so a network joined since the last search is included.
    m_destinations = m_fixedDestinations.isEmpty() ? localDestinations() : m_fixedDestinations;
    m_query = queryDatagram(m_nonce);

    // Has to run before changed() is emitted and before answers are read: searching() reports this
    // timer, and readAnswers() drops what comes while it is idle.
    m_searchTimer.start();
    m_message = kSearching;
    sendQuery();
    // A restart cancels the resend of the earlier search.
    m_resendTimer.start();
    emit changed();
}

void ServerDiscovery::stop()
{
    m_searchTimer.stop();
    m_resendTimer.stop();
    m_socket.close();
    // When servers were found, the message with their count stays, and so does the list.
    if (m_servers.isEmpty())
        m_message = kNotFound;
    emit changed();
}

void ServerDiscovery::sendQuery()
{
    for (const QHostAddress &destination : std::as_const(m_destinations))
        m_socket.writeDatagram(m_query, destination, m_port); // errors are of no interest
}

void ServerDiscovery::readAnswers()
{
    // One readyRead may stand for several datagrams, so the queue is emptied here.
    while (m_socket.hasPendingDatagrams()) {
        // One byte more than allowed, so that a longer datagram shows itself.
        QByteArray datagram(MaxAnswerBytes + 1, Qt::Uninitialized);
        const qint64 read = m_socket.readDatagram(datagram.data(), datagram.size());
        if (read < 0)
            break;
        // Cuts the buffer to what arrived. A datagram over the limit still fills all 1025 bytes,
        // and acceptAnswer() refuses it by that size.
        datagram.truncate(int(read));

        // The datagram has already been taken off the queue, so a refused one is simply passed
        // over.
        if (!m_searchTimer.isActive() || !addAnswer(&m_servers, datagram, m_nonce))
            continue;
        m_message = kFound.arg(m_servers.size());
        emit changed();
    }
}

bool ServerDiscovery::addAnswer(
    QVariantList *servers, const QByteArray &datagram, const QString &nonce)
{
    const std::optional<QVariantMap> entry = acceptAnswer(datagram, nonce);
    if (!entry || servers->size() >= MaxServers)
        return false;
    const QString url = entry->value(QStringLiteral("url")).toString();
    // One server may answer both queries, or the same query at several destinations. The addresses
    // compared are in the form QUrl writes them, not as the servers sent them.
    for (const QVariant &server : std::as_const(*servers)) {
        if (server.toMap().value(QStringLiteral("url")).toString() == url)
            return false;
    }
    servers->append(*entry);
    return true;
}

QByteArray ServerDiscovery::queryDatagram(const QString &nonce)
{
    // Written by hand so that the member order and the absence of spaces are fixed;
    // the nonce is hexadecimal and needs no escaping.
    return QByteArrayLiteral("{\"nonce\":\"") + nonce.toLatin1()
        + QByteArrayLiteral("\",\"service\":\"yarnelit\",\"version\":1}");
}

QString ServerDiscovery::makeNonce()
{
    return QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128));
}

QList<QHostAddress> ServerDiscovery::destinationsFor(const QList<InterfaceView> &interfaces)
{
    // This machine comes first whatever the interfaces are, so the list is never empty.
    QList<QHostAddress> destinations { QHostAddress(QHostAddress::LocalHost) };
    for (const InterfaceView &view : interfaces) {
        if (!view.upAndCanBroadcast)
            continue;
        for (const QNetworkAddressEntry &entry : view.entries) {
            // IPv6 has no broadcast, and an entry without a broadcast address gives nothing to
            // send to.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol
                || entry.broadcast().isNull())
                continue;
            // Two interfaces on one network, such as cable and wireless, share a broadcast address
            // and would otherwise get the query twice.
            if (!destinations.contains(entry.broadcast()))
                destinations.append(entry.broadcast());
        }
    }
    return destinations;
}

QList<QHostAddress> ServerDiscovery::localDestinations()
{
    QList<InterfaceView> views;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = networkInterface.flags();
        views.append({ flags.testFlag(QNetworkInterface::IsUp)
                && flags.testFlag(QNetworkInterface::CanBroadcast),
            networkInterface.addressEntries() });
    }
    return destinationsFor(views);
}

std::optional<QVariantMap> ServerDiscovery::acceptAnswer(
    const QByteArray &datagram, const QString &nonce)
{
    if (datagram.size() > MaxAnswerBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(datagram);
    // Broken JSON or a top-level array becomes an empty object, which the service check then
    // refuses.
    const QJsonObject answer = document.isObject() ? document.object() : QJsonObject();

    const QJsonValue service = answer.value(QLatin1String("service"));
    const QJsonValue version = answer.value(QLatin1String("version"));
    const QJsonValue answeredNonce = answer.value(QLatin1String("nonce"));
    if (!service.isString() || service.toString() != kService)
        return std::nullopt;
    // JSON numbers are read as doubles, so 1 and 1.0 both pass while the string "1" does not.
    if (!version.isDouble() || version.toDouble() != 1.0)
        return std::nullopt;
    // An empty nonce is refused first, or an answer with an empty nonce would match it.
    if (nonce.isEmpty() || !answeredNonce.isString() || answeredNonce.toString() != nonce)
        return std::nullopt;

    const QJsonValue urlValue = answer.value(QLatin1String("url"));
    if (!urlValue.isString())
        return std::nullopt;
    const QString urlText = urlValue.toString();
    if (urlText.size() > MaxUrlLength)
        return std::nullopt;
    QUrl url;
    // The validator returns an error text, empty when the address is accepted, and fills `url`.
    // The scheme is checked on top of that, so a plain http address is never listed.
    if (!ApiClient::validateServerUrl(urlText, &url).isEmpty()
        || url.scheme() != QLatin1String("https"))
        return std::nullopt;

    const QJsonValue nameValue = answer.value(QLatin1String("name"));
    // The name is for display only: a missing one leaves an empty string and does not refuse the
    // answer.
    const QString name
        = nameValue.isString() ? cutText(nameValue.toString(), MaxNameLength) : QString();

    return QVariantMap { { QStringLiteral("name"), name },
        { QStringLiteral("url"), url.toDisplayString() } };
}

QString ServerDiscovery::cutText(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    // With a length of 64, a pair at units 63 and 64 would lose its second half, so the cut falls
    // to 63 units.
    if (length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}
