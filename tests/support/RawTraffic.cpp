/*
 * Drives a loopback server over blocking POSIX sockets and reads a process's memory figures from
 * /proc. The traffic functions connect through connectTo(), push bytes with sendAll() and close
 * their sockets before they return. They block their caller, so when the server lives on the
 * test's thread they have to run inside beside(), which keeps that thread's event loop turning.
 * Failures are not thrown: they show as a lower count or an empty or zero result where there is
 * one.
 */
#include "RawTraffic.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// A blocking connection to 127.0.0.1:`port` that gives up on a read or a
// write after ten seconds; -1 when it cannot connect.
int connectTo(quint16 port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    const timeval limit { 10, 0 };
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

bool sendAll(int socket, const char *data, qint64 size)
{
    while (size > 0) {
        // One call may take only part of the data, hence the loop. MSG_NOSIGNAL makes a write to a
        // closed connection return an error instead of raising SIGPIPE, which would end the test
        // program.
        const ssize_t sent = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// Reads one answer: its head and as many body bytes as its length says.
bool readAnswer(int socket)
{
    QByteArray read;
    char chunk[16384];
    qsizetype headEnd = -1;
    qint64 length = 0;
    for (;;) {
        const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        read.append(chunk, got);
        if (headEnd < 0) {
            headEnd = read.indexOf("\r\n\r\n");
            if (headEnd < 0)
                continue;
            for (const QByteArray &line : read.left(headEnd).split('\n')) {
                // The name with its colon is 15 characters, so the value starts at index 15.
                // Without this header the length stays 0 and the answer ends at the blank line.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
        }
        if (read.size() >= headEnd + 4 + length)
            return true;
    }
}

} // namespace

namespace RawTraffic {

void beside(const std::function<void()> &work)
{
    // Set by the worker and read by the caller, so it has to be atomic.
    std::atomic<bool> done { false };
    std::thread thread([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A std::thread destroyed while still joinable terminates the program.
    thread.join();
}

int shortExchanges(quint16 port, const QByteArray &request, int count)
{
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        const int socket = connectTo(port);
        if (socket < 0)
            continue;
        // A failed exchange is left out of the count, and the next one still runs.
        if (sendAll(socket, request.constData(), request.size()) && readAnswer(socket))
            ++answered;
        ::close(socket);
    }
    return answered;
}

void cutOffBodies(quint16 port, const QByteArray &head, qint64 sent, int connections)
{
    const QByteArray chunk(1024 * 1024, 'x');
    QList<int> sockets;
    for (int i = 0; i < connections; ++i) {
        const int socket = connectTo(port);
        if (socket < 0)
            continue;
        // Noted before anything is sent, so that a connection whose send fails is also closed at
        // the end, with the others.
        sockets.append(socket);
        if (!sendAll(socket, head.constData(), head.size()))
            continue;
        // For 2.5 MiB this sends two full chunks and then half of one; left then falls below zero
        // and ends the loop.
        for (qint64 left = sent; left > 0; left -= chunk.size()) {
            if (!sendAll(socket, chunk.constData(), qMin<qint64>(left, chunk.size())))
                break;
        }
    }
    for (const int socket : std::as_const(sockets))
        ::close(socket);
}

int pipelined(quint16 port, const QByteArray &request, int most, int stallMs)
{
    const int socket = connectTo(port);
    if (socket < 0)
        return 0;
    // Replaces the ten-second send limit of connectTo(); 1500 ms becomes 1 s and 500000 µs.
    const timeval stall { stallMs / 1000, (stallMs % 1000) * 1000 };
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &stall, sizeof stall);
    QByteArray hundred;
    for (int i = 0; i < 100; ++i)
        hundred += request;
    int sent = 0;
    // The count moves in hundreds: with most at 250 a willing server gets 300, and a batch that
    // stalls partway is not counted.
    while (sent < most && sendAll(socket, hundred.constData(), hundred.size()))
        sent += 100;
    ::close(socket);
    return sent;
}

QByteArray halfClosed(quint16 port, const QByteArray &bytes)
{
    const int socket = connectTo(port);
    if (socket < 0)
        return QByteArray();
    QByteArray answered;
    // SHUT_WR tells the server that no more input comes, while its answers can still be read.
    if (sendAll(socket, bytes.constData(), bytes.size()) && ::shutdown(socket, SHUT_WR) == 0) {
        char chunk[65536];
        // Ends with 0 when the server closes, or with -1 on an error or the ten-second limit; what
        // came before is returned either way.
        for (ssize_t got; (got = ::recv(socket, chunk, sizeof chunk, 0)) > 0;)
            answered.append(chunk, got);
    }
    ::close(socket);
    return answered;
}

namespace {

qint64 statusKiB(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon keeps a longer field name with the same start from matching. "VmRSS:   1234
        // kB" gives 1234.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

qint64 residentKiB(qint64 pid)
{
    return statusKiB(pid, "VmRSS");
}

qint64 addressSpaceKiB(qint64 pid)
{
    return statusKiB(pid, "VmSize");
}

} // namespace RawTraffic
