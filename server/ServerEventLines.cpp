/*
 * Collects bytes across calls and decodes each line once its line feed is there, so reads may
 * split a line at any byte.
 */
#include "ServerEventLines.h"

#include <QJsonDocument>
#include <QJsonParseError>

QList<QJsonObject> ServerEventLines::feed(const QByteArray &bytes)
{
    QList<QJsonObject> objects;
    m_buffer.append(bytes);
    if (m_buffer.size() > BufferLimit) {
        m_buffer.clear();
        return objects;
    }
    qsizetype from = 0;
    while (from < m_buffer.size()) {
        const qsizetype end = m_buffer.indexOf('\n', from);
        if (end < 0)
            break;
        QJsonParseError error;
        const QJsonDocument document
            = QJsonDocument::fromJson(m_buffer.mid(from, end - from), &error);
        if (error.error == QJsonParseError::NoError && document.isObject())
            objects.append(document.object());
        from = end + 1;
    }
    // `from` is just past the last line feed, or 0 without one, so the unfinished tail stays
    // buffered.
    m_buffer.remove(0, from);
    return objects;
}
