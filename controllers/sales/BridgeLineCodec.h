#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// The wire form of the cash-register bridge's channel. Events arrive on the
// bridge's standard output as UTF-8 JSON, one object per line ended by a line
// feed; white space around an object (a carriage return included) is
// allowed. Commands go the other way as one compact JSON object per line.
//
// The reader holds the bytes of an unfinished line between reads. It never
// holds more than `MaxBufferBytes`: a read that takes the buffer past that is
// thrown away whole, complete lines included. Each read is searched for line
// feeds only in the bytes it brought, so a long line that arrives in many
// small reads costs time in proportion to its length.
class BridgeLineCodec
{
public:
    static constexpr qsizetype MaxBufferBytes = 1048576;

    struct Batch
    {
        // The complete lines that were JSON objects, in the order received.
        QList<QJsonObject> events;
        // The buffer went over its limit and was emptied unread.
        bool overflowed = false;
    };

    // Appends `bytes` and takes every complete line out of the buffer. Lines
    // that are empty, not JSON or JSON other than an object are skipped.
    Batch feed(const QByteArray &bytes);
    void clear()
    {
        m_buffer.clear();
        m_searched = 0;
    }
    // Bytes after the last line feed, waiting for the rest of their line.
    qsizetype buffered() const { return m_buffer.size(); }
    // Bytes read in the search for line feeds since the codec was made: each
    // byte that arrived is read once, however long its line waits.
    qsizetype bytesSearched() const { return m_bytesSearched; }

    // One command as the line the bridge reads.
    static QByteArray encode(const QJsonObject &command);

    // {"op": "probe"}: read the connected fiscal device.
    static QJsonObject probeCommand();
    // {"op": "send", …}: hand the receipt's basket to the device under one attempt.
    static QJsonObject sendCommand(
        const QJsonObject &basket, const QString &attemptId, const QString &terminalId);
    // {"op": "recover", "basket_id": …}: ask the device what became of a receipt.
    static QJsonObject recoverCommand(const QJsonValue &basketId);

private:
    QByteArray m_buffer;
    // The first bytes of the buffer that are known to hold no line feed.
    qsizetype m_searched = 0;
    qsizetype m_bytesSearched = 0;
};
