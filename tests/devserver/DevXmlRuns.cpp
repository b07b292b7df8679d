/*
 * Passes a document's bytes through unchanged while a small state machine counts the length of the
 * run they are in. readData() hands the bytes to take(), which tells text, tags and the other
 * constructs apart and leaves the inside of a tag to tagByte(). The state outlasts a read, so a
 * run split over several reads is counted whole.
 */
#include "DevXmlRuns.h"

DevXmlRuns::DevXmlRuns(QIODevice *source, qint64 longestRun)
    : m_source(source)
    , m_longest(longestRun)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 DevXmlRuns::readData(char *data, qint64 maxSize)
{
    if (m_overlong)
        return -1;
    const qint64 read = m_source->read(data, maxSize);
    for (qint64 at = 0; at < read; ++at) {
        if (!take(data[at])) {
            // The whole block is dropped, the bytes before the bound included, and later reads
            // fail at once.
            m_overlong = true;
            setErrorString(QStringLiteral("XML"));
            return -1;
        }
    }
    return read;
}

bool DevXmlRuns::take(char byte)
{
    const auto last = [this](const char *end, int length) {
        quint32 wanted = 0;
        for (int n = 0; n < length; ++n)
            wanted = wanted << 8 | quint8(end[n]);
        return (m_last & ((1u << (8 * length)) - 1)) == wanted;
    };
    m_last = (m_last << 8 | quint8(byte)) & 0xFFFFFF;
    switch (m_in) {
    case In::Text:
        if (byte == '<') {
            m_in = In::Opening;
            m_opened = 0;
            m_run = 0;
            return true;
        }
        break;
    case In::Opening: {
        // What follows '<' says how the run ends.
        static const QByteArrayView comment("!--");
        static const QByteArrayView section("![CDATA[");
        m_opening[m_opened++] = byte;
        // The longest mark is eight bytes, the size of m_opening. The first byte that fits neither
        // mark ends this state, so "!D" is already a tag.
        const QByteArrayView opening(m_opening, m_opened);
        if (opening == "?") {
            m_in = In::Instruction;
        } else if (opening == comment) {
            m_in = In::Comment;
        } else if (opening == section) {
            m_in = In::Section;
        } else if (!comment.startsWith(opening) && !section.startsWith(opening)) {
            // A tag, this byte its first.
            m_in = In::Tag;
            m_quote = 0;
            return tagByte(byte);
        }
        break;
    }
    case In::Tag:
        return tagByte(byte);
    case In::Comment:
    case In::Instruction:
    case In::Section:
        if ((m_in == In::Comment && last("-->", 3)) || (m_in == In::Instruction && last("?>", 2))
            || (m_in == In::Section && last("]]>", 3))) {
            m_in = In::Text;
            m_run = 0;
            return true;
        }
        break;
    }
    // A run of exactly m_longest bytes still passes.
    return ++m_run <= m_longest;
}

bool DevXmlRuns::tagByte(char byte)
{
    // A '>' inside a quoted value is part of the value and does not end the tag.
    if (m_quote != 0) {
        if (byte == m_quote)
            m_quote = 0;
    } else if (byte == '"' || byte == '\'') {
        m_quote = byte;
    } else if (byte == '>') {
        m_in = In::Text;
        m_run = 0;
        return true;
    }
    return ++m_run <= m_longest;
}
