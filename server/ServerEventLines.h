#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

// Splits the runtime's standard output into event lines. Bytes are kept until
// their line feed arrives; each whole line that decodes as a JSON object is
// handed back, anything else is dropped.
class ServerEventLines
{
public:
    // More unread bytes than this after a read empties the buffer: the line in
    // progress is lost and reading goes on with the next bytes.
    static constexpr qsizetype BufferLimit = 65536;

    // Appends one read and returns the objects of the lines it completed, in order.
    QList<QJsonObject> feed(const QByteArray &bytes);

    void clear() { m_buffer.clear(); }
    const QByteArray &pending() const { return m_buffer; }

private:
    QByteArray m_buffer;
};
