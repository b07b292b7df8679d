/*
 * Sends raw bytes to a loopback server and parses what comes back, all on the calling thread.
 * send() writes the bytes, readAnswer() gathers input in m_buffer until one head and its announced
 * body are complete, and send() then checks whether the connection ended. Both waits keep turning
 * the Qt event loop, because the server may live on this same thread. Bytes beyond the answer stay
 * in m_buffer for the next send().
 */
#include "RawExchange.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>

QByteArray RawExchange::Answer::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

QJsonObject RawExchange::Answer::object() const
{
    return QJsonDocument::fromJson(body).object();
}

RawExchange::RawExchange(quint16 port)
    : m_socket(new QTcpSocket)
{
    m_socket->connectToHost(QHostAddress::LocalHost, port);
    // A failed connect is not reported here; connected() tells.
    m_socket->waitForConnected(5000);
}

RawExchange::~RawExchange()
{
    m_socket->abort();
    delete m_socket;
}

bool RawExchange::connected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

RawExchange::Answer RawExchange::send(const QByteArray &bytes, int timeoutMs)
{
    Answer answer;
    // The server may refuse the request before it is all written: what it
    // no longer reads is of no matter.
    m_socket->write(bytes);
    if (!readAnswer(&answer, timeoutMs))
        return answer;
    // A closing server closes at once; an open connection stays open.
    if (answer.header("Connection").compare("close", Qt::CaseInsensitive) == 0) {
        // The deadline starts afresh, so send() may take up to twice timeoutMs. Short waits
        // alternate with the event loop so that a server on this thread gets its turn to close.
        QDeadlineTimer deadline(timeoutMs);
        while (m_socket->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
            m_socket->waitForDisconnected(20);
            QCoreApplication::processEvents();
        }
    }
    answer.closed = m_socket->state() == QAbstractSocket::UnconnectedState;
    return answer;
}

bool RawExchange::readAnswer(Answer *answer, int timeoutMs)
{
    // The server under test runs on this thread's event loop: it answers
    // while this waits.
    QDeadlineTimer deadline(timeoutMs);
    qsizetype headerEnd = -1;
    qint64 length = -1;
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        m_socket->waitForReadyRead(5);
        m_buffer += m_socket->readAll();
        if (headerEnd < 0) {
            headerEnd = m_buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                continue;
            const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
            // "HTTP/1.1 404 Not Found" gives 404; a line without a second word gives 0.
            answer->status = lines.value(0).split(' ').value(1).toInt();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    answer->headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
            }
            // Without a Content-Length this is 0, and the answer ends at the blank line.
            length = answer->header("Content-Length").toLongLong();
        }
        // With headerEnd 40 and length 10 the answer is complete at 54 bytes.
        if (m_buffer.size() >= headerEnd + 4 + length) {
            answer->body = m_buffer.mid(headerEnd + 4, length);
            m_buffer.remove(0, headerEnd + 4 + length);
            return true;
        }
    }
    // A head may already have been parsed, so the status goes back to 0 to mean no answer.
    answer->status = 0;
    return false;
}
