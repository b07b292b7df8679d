#pragma once

#include <QHostAddress>
#include <QList>
#include <QStringList>

// The IPv4 addresses the server can be reached at, offered as access address.
namespace ServerHosts {

struct Interface
{
    bool up = false;
    bool loopback = false;
    QList<QHostAddress> addresses;
};

// Every IPv4 address of the interfaces that are up and not loopback, leaving
// out link-local ones (169.254.0.0/16), in the given order; then "127.0.0.1",
// always last. Duplicates stay.
QStringList list(const QList<Interface> &interfaces);

// The machine's interfaces in the order the platform lists them.
QList<Interface> machineInterfaces();

} // namespace ServerHosts
