#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

class QTcpSocket;

// Bytes sent to a server on 127.0.0.1 as they are, on a connection of their
// own, and the answer read back: for the requests that no HTTP client would
// send (a negative length, a broken request line, a body without a length).
class RawExchange
{
public:
    struct Answer
    {
        int status = 0; // 0: no answer came
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool closed = false; // the server closed the connection after it

        QByteArray header(const QByteArray &name) const;
        // The body as a JSON object; empty when it is none.
        QJsonObject object() const;
    };

    explicit RawExchange(quint16 port);
    ~RawExchange();
    RawExchange(const RawExchange &) = delete;
    RawExchange &operator=(const RawExchange &) = delete;

    // Sends `bytes` and reads one answer (at most `timeoutMs` long), then
    // looks whether the server closes the connection.
    Answer send(const QByteArray &bytes, int timeoutMs = 5000);
    bool connected() const;

private:
    bool readAnswer(Answer *answer, int timeoutMs);

    QTcpSocket *m_socket;
    QByteArray m_buffer;
};
