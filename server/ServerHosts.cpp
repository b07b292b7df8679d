/*
 * Lists the IPv4 addresses under which this machine may be reached. `machineInterfaces` copies
 * flags and addresses out of Qt's network classes, and `list` filters such plain values without
 * asking the system itself.
 */
#include "ServerHosts.h"

#include <QNetworkInterface>

namespace ServerHosts {

QStringList list(const QList<Interface> &interfaces)
{
    static const QPair<QHostAddress, int> linkLocal
        = QHostAddress::parseSubnet(QStringLiteral("169.254.0.0/16"));
    QStringList hosts;
    for (const Interface &interface : interfaces) {
        if (!interface.up || interface.loopback)
            continue;
        for (const QHostAddress &address : interface.addresses) {
            if (address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (address.isInSubnet(linkLocal))
                continue;
            hosts.append(address.toString());
        }
    }
    // Added without a condition, so the result is not empty even when no interface is up.
    hosts.append(QStringLiteral("127.0.0.1"));
    return hosts;
}

QList<Interface> machineInterfaces()
{
    QList<Interface> interfaces;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &platform : all) {
        Interface interface;
        interface.up = platform.flags().testFlag(QNetworkInterface::IsUp);
        interface.loopback = platform.flags().testFlag(QNetworkInterface::IsLoopBack);
        const QList<QNetworkAddressEntry> entries = platform.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            interface.addresses.append(entry.ip());
        interfaces.append(interface);
    }
    return interfaces;
}

} // namespace ServerHosts
