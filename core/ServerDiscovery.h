#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <QUdpSocket>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// Finds Yarnelit servers on the local network: one small JSON query over UDP
// to this machine and to every IPv4 broadcast address, sent again once, and
// for a few seconds a list of the servers that answer with the same nonce.
class ServerDiscovery : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QVariantList servers READ servers NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    static constexpr quint16 DefaultPort = 45873;
    static constexpr int SearchWindowMs = 4000;
    static constexpr int ResendAfterMs = 1200;
    static constexpr int MaxAnswerBytes = 1024;
    static constexpr int MaxUrlLength = 512;
    static constexpr int MaxNameLength = 64;
    static constexpr int MaxServers = 32;

    // One network interface as the destination rule sees it.
    struct InterfaceView
    {
        bool upAndCanBroadcast = false;
        QList<QNetworkAddressEntry> entries;
    };

    // With no destinations, every search works out its own (this machine and
    // the broadcast address of every IPv4 network).
    explicit ServerDiscovery(QObject *parent = nullptr, quint16 port = DefaultPort,
        const QList<QHostAddress> &destinations = {});
    ~ServerDiscovery() override;

    bool searching() const { return m_searchTimer.isActive(); }
    QVariantList servers() const { return m_servers; }
    QString message() const { return m_message; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

    // Shortens the listening window and the resend delay (tests only).
    void setIntervals(int searchWindowMs, int resendAfterMs);

    // The query of one search: compact JSON, "nonce", "service", "version".
    static QByteArray queryDatagram(const QString &nonce);
    // A fresh nonce: 32 lower-case hexadecimal digits.
    static QString makeNonce();
    // 127.0.0.1 first, then each IPv4 broadcast address of the usable interfaces, once.
    static QList<QHostAddress> destinationsFor(const QList<InterfaceView> &interfaces);
    static QList<QHostAddress> localDestinations();
    // Checks one answer against the search's nonce; gives the entry ("name", "url") or nothing.
    static std::optional<QVariantMap> acceptAnswer(
        const QByteArray &datagram, const QString &nonce);
    // Appends the entry of one answer to `servers` unless the answer is
    // refused, its address is listed already or the list is full; true when
    // it was appended.
    static bool addAnswer(QVariantList *servers, const QByteArray &datagram, const QString &nonce);
    // The first `length` UTF-16 units, one less when a surrogate pair would be split.
    static QString cutText(const QString &text, int length);

signals:
    void changed();

private:
    void readAnswers();
    void sendQuery();
    void setMessage(const QString &message);

    QUdpSocket m_socket;
    QTimer m_searchTimer;
    QTimer m_resendTimer;
    quint16 m_port;
    QList<QHostAddress> m_fixedDestinations;
    QList<QHostAddress> m_destinations;
    QVariantList m_servers;
    QString m_nonce;
    QByteArray m_query;
    QString m_message;
};
