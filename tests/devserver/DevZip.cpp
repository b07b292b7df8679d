#include "DevZip.h"

#include <QtEndian>

#include <zlib.h>

namespace {

const quint32 kLocalHeader = 0x04034B50;
const quint32 kDirectoryEntry = 0x02014B50;
const quint32 kDirectoryEnd = 0x06054B50;

quint32 checksum(const QByteArray &data)
{
    return quint32(::crc32(::crc32(0L, Z_NULL, 0),
        reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

void put16(QByteArray *out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out->append(bytes, 2);
}

void put32(QByteArray *out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out->append(bytes, 4);
}

quint16 get16(const QByteArray &data, qsizetype at)
{
    return at >= 0 && at + 2 <= data.size() ? qFromLittleEndian<quint16>(data.constData() + at) : 0;
}

quint32 get32(const QByteArray &data, qsizetype at)
{
    return at >= 0 && at + 4 <= data.size() ? qFromLittleEndian<quint32>(data.constData() + at) : 0;
}

// `data` deflated raw, as a ZIP entry holds it.
QByteArray deflated(const QByteArray &data)
{
    z_stream stream {};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int done = deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return done == Z_STREAM_END ? out : QByteArray();
}

// The raw deflated `packed` unpacked, when it comes to exactly `size` bytes.
bool inflated(const QByteArray &packed, qint64 size, QByteArray *out)
{
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    out->resize(qsizetype(size));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out->data());
    stream.avail_out = uInt(out->size());
    const int done = inflate(&stream, Z_FINISH);
    // An entry that unpacks to more than it says stops at what it said.
    const bool whole = done == Z_STREAM_END && qint64(stream.total_out) == size;
    inflateEnd(&stream);
    return whole;
}

void fail(QString *error, const QString &sentence)
{
    if (error)
        *error = sentence;
}

} // namespace

namespace DevZip {

QByteArray archive(const QList<QPair<QByteArray, QByteArray>> &files, bool deflate)
{
    QByteArray out;
    QByteArray directory;
    for (const auto &[name, data] : files) {
        const quint32 offset = quint32(out.size());
        const QByteArray packed = deflate ? deflated(data) : data;
        QByteArray header;
        put16(&header, 20); // version needed
        put16(&header, 0x0800); // names in UTF-8
        put16(&header, deflate ? 8 : 0);
        put16(&header, 0); // time
        put16(&header, 0x5C21); // 1 January 2026
        put32(&header, checksum(data));
        put32(&header, quint32(packed.size()));
        put32(&header, quint32(data.size()));
        put16(&header, quint16(name.size()));
        put16(&header, 0); // no extra field
        put32(&out, kLocalHeader);
        out += header + name + packed;
        put32(&directory, kDirectoryEntry);
        put16(&directory, 20); // made by
        directory += header;
        put16(&directory, 0); // no comment
        put16(&directory, 0); // disk
        put16(&directory, 0); // internal attributes
        put32(&directory, 0); // external attributes
        put32(&directory, offset);
        directory += name;
    }
    const quint32 start = quint32(out.size());
    out += directory;
    put32(&out, kDirectoryEnd);
    put16(&out, 0);
    put16(&out, 0);
    put16(&out, quint16(files.size()));
    put16(&out, quint16(files.size()));
    put32(&out, quint32(directory.size()));
    put32(&out, start);
    put16(&out, 0);
    return out;
}

QString baseName(const QString &name)
{
    // Some archivers of Windows write their folders with backslashes.
    return name.mid(
        qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
}

bool read(const QByteArray &zip, QList<Entry> *entries, QString *error, qint64 entryLimit,
    int entryCount, qint64 totalLimit)
{
    qint64 total = 0;
    entries->clear();
    const QString notZip = QStringLiteral("Dosya bir ZIP arşivi değil.");
    if (!zip.startsWith(QByteArrayLiteral("PK\x03\x04"))
        && !zip.startsWith(QByteArrayLiteral("PK\x05\x06"))) {
        fail(error, notZip);
        return false;
    }
    // The end of the directory, behind at most a comment of 65,535 bytes.
    qsizetype end = -1;
    for (qsizetype at = zip.size() - 22; at >= 0 && at >= zip.size() - 22 - 0xFFFF; --at) {
        if (get32(zip, at) == kDirectoryEnd) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        fail(error, QStringLiteral("ZIP arşivi eksik veya bozuk; dosyayı yeniden oluşturun."));
        return false;
    }
    const int count = get16(zip, end + 10);
    const qint64 directorySize = get32(zip, end + 12);
    const qint64 directoryStart = get32(zip, end + 16);
    if (count == 0xFFFF || directoryStart == 0xFFFFFFFF) {
        fail(error,
            QStringLiteral("ZIP64 arşivleri okunmuyor; arşivi standart ZIP olarak oluşturun."));
        return false;
    }
    if (directoryStart + directorySize > end) {
        fail(error, QStringLiteral("ZIP arşivi eksik veya bozuk; dosyayı yeniden oluşturun."));
        return false;
    }
    if (count > entryCount) {
        fail(error, QStringLiteral("ZIP arşivinde en fazla %1 dosya olabilir.").arg(entryCount));
        return false;
    }
    qsizetype at = qsizetype(directoryStart);
    for (int i = 0; i < count; ++i) {
        if (get32(zip, at) != kDirectoryEntry || at + 46 > end) {
            fail(error, QStringLiteral("ZIP arşivi eksik veya bozuk; dosyayı yeniden oluşturun."));
            return false;
        }
        const quint16 flags = get16(zip, at + 8);
        const quint16 method = get16(zip, at + 10);
        const quint32 crc = get32(zip, at + 16);
        const qint64 packedSize = get32(zip, at + 20);
        const qint64 size = get32(zip, at + 24);
        const int nameLength = get16(zip, at + 28);
        const int extraLength = get16(zip, at + 30);
        const int commentLength = get16(zip, at + 32);
        const qint64 local = get32(zip, at + 42);
        const QByteArray rawName = zip.mid(at + 46, nameLength);
        at += 46 + nameLength + extraLength + commentLength;
        // Names are UTF-8 when the entry says so, else the archiver's code
        // page, of which the letters of a product id are the same.
        const QString name
            = (flags & 0x0800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
        const QString base = baseName(name);
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))
            || name.startsWith(QLatin1String("__MACOSX/")) || base.startsWith(QLatin1Char('.'))
            || base.isEmpty())
            continue;
        if (flags & 0x0001) {
            fail(error,
                QStringLiteral("%1: şifreli ZIP dosyaları okunmuyor; arşivi şifresiz oluşturun.")
                    .arg(name));
            return false;
        }
        if (size > entryLimit) {
            fail(error,
                QStringLiteral("%1: dosya açıldığında %2 MB sınırını aşıyor.")
                    .arg(name)
                    .arg(entryLimit / (1024 * 1024)));
            return false;
        }
        total += size;
        if (total > totalLimit) {
            fail(error,
                QStringLiteral("ZIP arşivi açıldığında %1 MB sınırını aşıyor.")
                    .arg(totalLimit / (1024 * 1024)));
            return false;
        }
        if (get32(zip, qsizetype(local)) != kLocalHeader || local >= end) {
            fail(error, QStringLiteral("ZIP arşivi eksik veya bozuk; dosyayı yeniden oluşturun."));
            return false;
        }
        const qint64 dataStart
            = local + 30 + get16(zip, qsizetype(local) + 26) + get16(zip, qsizetype(local) + 28);
        if (dataStart + packedSize > end) {
            fail(error, QStringLiteral("%1: ZIP içindeki dosya eksik.").arg(name));
            return false;
        }
        const QByteArray packed = zip.mid(qsizetype(dataStart), qsizetype(packedSize));
        Entry entry { name, QByteArray() };
        if (method == 0) {
            entry.data = packed;
            if (packedSize != size) {
                fail(error, QStringLiteral("%1: ZIP içindeki dosya eksik.").arg(name));
                return false;
            }
        } else if (method == 8) {
            if (!inflated(packed, size, &entry.data)) {
                fail(error, QStringLiteral("%1: ZIP içindeki dosya açılamadı.").arg(name));
                return false;
            }
        } else {
            fail(error,
                QStringLiteral("%1: bu sıkıştırma yöntemi okunmuyor; ZIP'i standart (Deflate) "
                               "sıkıştırmayla oluşturun.")
                    .arg(name));
            return false;
        }
        if (checksum(entry.data) != crc) {
            fail(error, QStringLiteral("%1: ZIP içindeki dosya bozuk.").arg(name));
            return false;
        }
        entries->append(entry);
    }
    return true;
}

} // namespace DevZip
