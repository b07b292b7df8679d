/*
 * Feeds one packed entry to a QIODevice reader piece by piece, either copied from the archive or
 * inflated by zlib straight into the reader's buffer. Both constructors describe their input as an
 * item and go through start, which sets up zlib and opens the device; readData then moves
 * m_produced forward until the item's size, or the ceiling, is reached. The end is judged once, in
 * end, and a failure is kept, so later reads answer -1 again.
 */
#include "DevZipStream.h"

DevZipStream::DevZipStream(const QByteArray &zip, const DevZip::Item &item)
    : m_zip(zip)
    , m_item(item)
{
    // A ZIP entry is deflated raw.
    start(-MAX_WBITS);
}

DevZipStream::DevZipStream(const QByteArray &packed, qint64 ceiling)
    : m_zip(packed)
    , m_item(DevZip::Item { QString(), 8, 0, 0, packed.size(), qMax<qint64>(ceiling, 0) })
    , m_bounded(true)
{
    // A zlib or a gzip header, whichever the stream has.
    start(MAX_WBITS + 32);
}

void DevZipStream::start(int windowBits)
{
    // The CRC starts here for stored entries too, since they are checked in end like deflated
    // ones.
    m_checksum = quint32(::crc32(0L, Z_NULL, 0));
    if (m_item.method == 8) {
        m_inflating = inflateInit2(&m_stream, windowBits) == Z_OK;
        m_failed = !m_inflating;
        // The packed bytes lie whole in the archive: all of them are the
        // input from the start.
        m_stream.next_in
            = reinterpret_cast<Bytef *>(const_cast<char *>(m_zip.constData() + m_item.dataStart));
        m_stream.avail_in = uInt(m_item.packedSize);
    }
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

DevZipStream::~DevZipStream()
{
    if (m_inflating)
        inflateEnd(&m_stream);
}

qint64 DevZipStream::fail()
{
    m_failed = true;
    setErrorString(QStringLiteral("%1: ZIP içindeki dosya açılamadı.").arg(m_item.name));
    return -1;
}

qint64 DevZipStream::end()
{
    m_ended = true;
    if (!m_bounded && (m_produced != m_item.size || m_checksum != m_item.crc))
        return fail();
    return 0;
}

qint64 DevZipStream::readData(char *data, qint64 maxSize)
{
    if (m_failed)
        return -1;
    if (m_ended)
        return 0;
    // An entry of 10 bytes read 4 at a time gets room for 4, 4 and then 2; after that room is 0,
    // and the end is checked instead.
    const qint64 room = qMin(maxSize, m_item.size - m_produced);
    if (m_item.method == 0) {
        if (room <= 0)
            return end();
        memcpy(data, m_zip.constData() + m_item.dataStart + m_produced, size_t(room));
    } else if (room <= 0) {
        // The entry gave its size: the stream must end there, with not a
        // byte more.
        char extra = 0;
        m_stream.next_out = reinterpret_cast<Bytef *>(&extra);
        m_stream.avail_out = 1;
        const int done = inflate(&m_stream, Z_NO_FLUSH);
        if (done == Z_STREAM_END && m_stream.avail_out == 1)
            return end();
        m_tooLarge = m_stream.avail_out == 0;
        return fail();
    } else {
        m_stream.next_out = reinterpret_cast<Bytef *>(data);
        m_stream.avail_out = uInt(room);
        const int done = inflate(&m_stream, Z_NO_FLUSH);
        const qint64 made = room - qint64(m_stream.avail_out);
        m_produced += made;
        if (!m_bounded)
            m_checksum
                = quint32(::crc32(m_checksum, reinterpret_cast<const Bytef *>(data), uInt(made)));
        if (done == Z_STREAM_END)
            return end() < 0 ? -1 : made;
        // Input cut short makes no more bytes without reaching the stream's end. Answering 0 here
        // would pass for a proper end, so it is a failure.
        if (done != Z_OK || made == 0)
            return fail();
        return made;
    }
    m_produced += room;
    m_checksum = quint32(::crc32(m_checksum, reinterpret_cast<const Bytef *>(data), uInt(room)));
    return room;
}
