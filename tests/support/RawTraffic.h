#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

// Traffic to a server on 127.0.0.1 that an HTTP client library does not
// send: thousands of short connections, bodies cut off and closed, a
// sending side closed after the request. Each runs with blocking sockets on
// a thread of its own (`beside`), so that a server on the test's thread
// answers while it runs.
namespace RawTraffic {

// Runs `work` on a thread of its own, and the calling thread's event loop
// until it is done.
void beside(const std::function<void()> &work);

// `count` connections, one after the other: each sends `request`, reads its
// whole answer (by its Content-Length) and closes. The number answered.
int shortExchanges(quint16 port, const QByteArray &request, int count);

// `connections` connections at once: each sends `head` and then `sent`
// bytes of the body it announces, and all close together.
void cutOffBodies(quint16 port, const QByteArray &head, qint64 sent, int connections);

// Sends `request` again and again on one connection, reading none of the
// answers, until `most` are sent or the server took nothing for
// `stallMs`; then closes. The number sent.
int pipelined(quint16 port, const QByteArray &request, int most, int stallMs);

// Sends `bytes`, closes the sending side (a half-close) and reads until the
// server closes the connection: everything it answered.
QByteArray halfClosed(quint16 port, const QByteArray &bytes);

// The memory of process `pid` in RAM (its VmRSS), in KiB; 0 when unknown.
qint64 residentKiB(qint64 pid);
// The address space of process `pid` (its VmSize), in KiB; 0 when unknown.
qint64 addressSpaceKiB(qint64 pid);

} // namespace RawTraffic
