/*
 * Cuts the incoming byte stream into JSON objects at line feeds, keeping an unfinished tail for
 * the next feed, and builds the command objects that encode turns into outgoing lines.
 */
#include "BridgeLineCodec.h"

#include <QJsonDocument>
#include <QJsonParseError>

BridgeLineCodec::Batch BridgeLineCodec::feed(const QByteArray &bytes)
{
    Batch batch;
    m_buffer.append(bytes);
    // Exactly MaxBufferBytes is still parsed. Clearing also resets m_searched, which would
    // otherwise point past the emptied buffer.
    if (m_buffer.size() > MaxBufferBytes) {
        clear();
        batch.overflowed = true;
        return batch;
    }
    // The searches below read from where the last feed stopped to the end,
    // each byte once.
    m_bytesSearched += m_buffer.size() - m_searched;
    // With 4 bytes held and 5 arriving whose fourth is the line feed, the search starts at 4,
    // finds 7, and one byte stays buffered.
    qsizetype start = 0;
    for (qsizetype end = m_buffer.indexOf('\n', m_searched); end >= 0;
         end = m_buffer.indexOf('\n', start)) {
        QJsonParseError error;
        // The raw view shares the buffer's memory, so the buffer is trimmed only after the loop.
        const QJsonDocument line = QJsonDocument::fromJson(
            QByteArray::fromRawData(m_buffer.constData() + start, end - start), &error);
        if (error.error == QJsonParseError::NoError && line.isObject())
            batch.events.append(line.object());
        start = end + 1;
    }
    m_buffer.remove(0, start);
    // What is left is the start of a line: it holds no line feed.
    m_searched = m_buffer.size();
    return batch;
}

QByteArray BridgeLineCodec::encode(const QJsonObject &command)
{
    // Compact JSON escapes line feeds inside strings, so the appended one alone ends the command.
    return QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject BridgeLineCodec::probeCommand()
{
    return QJsonObject { { QStringLiteral("op"), QStringLiteral("probe") } };
}

QJsonObject BridgeLineCodec::sendCommand(
    const QJsonObject &basket, const QString &attemptId, const QString &terminalId)
{
    return QJsonObject { { QStringLiteral("op"), QStringLiteral("send") },
        { QStringLiteral("basket"), basket }, { QStringLiteral("attempt_id"), attemptId },
        { QStringLiteral("terminal_id"), terminalId } };
}

QJsonObject BridgeLineCodec::recoverCommand(const QJsonValue &basketId)
{
    return QJsonObject { { QStringLiteral("op"), QStringLiteral("recover") },
        { QStringLiteral("basket_id"), basketId } };
}
