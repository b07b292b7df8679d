/*
 * Writes ZIP archives in memory and reads them back. For writing, entries are packed whole or,
 * through Deflater, piece by piece, and written() lays them out with the directory behind them.
 * For reading, directory() checks the archive's directory against its bounds and the caller's
 * limits, and unpack() takes one of the resulting items through a DevZipStream. read() joins the
 * two and gives all the entries asked for or none.
 */
#include "DevZip.h"

#include "DevZipStream.h"

#include <QSet>
#include <QtEndian>

#include <algorithm>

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
    // Past the end this gives 0, which matches none of the signatures, so a cut-off archive fails
    // the comparison instead of being read beyond its bytes.
    return at >= 0 && at + 4 <= data.size() ? qFromLittleEndian<quint32>(data.constData() + at) : 0;
}

// `data` deflated raw, as a ZIP entry holds it.
QByteArray deflated(const QByteArray &data)
{
    z_stream stream {};
    // The negative window bits leave out zlib's own header and trailer, which a ZIP entry does not
    // have.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound() makes room for the worst case, so a single deflate() call with Z_FINISH can
    // end the stream. Anything but Z_STREAM_END gives an empty result.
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

// The archive of `entries`, each stored as it is or deflated.
QByteArray written(const QList<DevZip::Packed> &entries, bool deflated)
{
    QByteArray out;
    QByteArray directory;
    for (const DevZip::Packed &entry : entries) {
        const quint32 offset = quint32(out.size());
        // The 26 bytes from the version to the extra field's length are the same in both places,
        // so they are built once: 4 + 26 = 30 bytes of local header, and 4 + 2 + 26 + 14 = 46 of
        // directory entry, the sizes directory() counts with. The names come on top.
        QByteArray header;
        put16(&header, 20); // version needed
        put16(&header, 0x0800); // names in UTF-8
        put16(&header, deflated ? 8 : 0);
        put16(&header, 0); // time
        // 46 << 9 | 1 << 5 | 1: the years since 1980, the month and the day.
        put16(&header, 0x5C21); // 1 January 2026
        put32(&header, entry.checksum);
        put32(&header, quint32(entry.data.size()));
        put32(&header, quint32(entry.size));
        put16(&header, quint16(entry.name.size()));
        put16(&header, 0); // no extra field
        put32(&out, kLocalHeader);
        out += header + entry.name + entry.data;
        put32(&directory, kDirectoryEntry);
        put16(&directory, 20); // made by
        directory += header;
        put16(&directory, 0); // no comment
        put16(&directory, 0); // disk
        put16(&directory, 0); // internal attributes
        put32(&directory, 0); // external attributes
        put32(&directory, offset);
        directory += entry.name;
    }
    const quint32 start = quint32(out.size());
    out += directory;
    put32(&out, kDirectoryEnd);
    put16(&out, 0);
    put16(&out, 0);
    put16(&out, quint16(entries.size()));
    put16(&out, quint16(entries.size()));
    put32(&out, quint32(directory.size()));
    put32(&out, start);
    put16(&out, 0);
    return out;
}

} // namespace

namespace DevZip {

QByteArray archive(const QList<QPair<QByteArray, QByteArray>> &files, bool deflate)
{
    QList<Packed> entries;
    for (const auto &[name, data] : files) {
        if (deflate)
            entries.append(packed(name, data));
        else
            entries.append({ name, data, checksum(data), data.size() });
    }
    return written(entries, deflate);
}

Packed packed(const QByteArray &name, const QByteArray &data)
{
    return { name, deflated(data), checksum(data), data.size() };
}

struct Deflater::Private
{
    QByteArray name;
    // zlib keeps a pointer back to this struct, so it must stay at one address until deflateEnd().
    z_stream stream {};
    // True from a successful init until deflateEnd(), so that the stream is ended once, by
    // finish() or, without it, by the destructor.
    bool ready = false;
    QByteArray out;
    quint32 checksum = 0;
    qint64 size = 0;

    void run(const QByteArray &data, int flush)
    {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        stream.avail_in = uInt(data.size());
        int result = Z_OK;
        // A full buffer may mean that more output is waiting, so deflate() is called again until
        // it leaves room. When finishing, Z_OK means that the stream's end is not written yet.
        do {
            char buffer[64 * 1024];
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            result = deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result == Z_OK));
    }
};

Deflater::Deflater(const QByteArray &name)
    : d(std::make_unique<Private>())
{
    d->name = name;
    d->checksum = quint32(::crc32(0L, Z_NULL, 0));
    // The default level: a long sheet packs in a fraction of the best
    // level's time, to some more bytes.
    d->ready = deflateInit2(&d->stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY)
        == Z_OK;
}

Deflater::~Deflater()
{
    if (d->ready)
        deflateEnd(&d->stream);
}

void Deflater::add(const QByteArray &data)
{
    if (!d->ready || data.isEmpty())
        return;
    // The checksum and the size are taken over the unpacked bytes. The checksum carries on from
    // the last piece, so "ab" and then "c" give that of "abc".
    d->checksum = quint32(::crc32(
        d->checksum, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
    d->size += data.size();
    d->run(data, Z_NO_FLUSH);
}

Packed Deflater::finish()
{
    if (d->ready) {
        d->run(QByteArray(), Z_FINISH);
        deflateEnd(&d->stream);
        d->ready = false;
    }
    Packed entry { d->name, std::move(d->out), d->checksum, d->size };
    d->out = QByteArray();
    return entry;
}

// The entries must hold raw deflate data, as packed() and Deflater::finish() make it, since each
// is marked with method 8.
QByteArray packedArchive(const QList<Packed> &entries)
{
    return written(entries, true);
}

// Without a separator both searches give -1 and the whole name is kept; a folder such as "photos/"
// gives an empty string.
QString baseName(const QString &name)
{
    // Some archivers of Windows write their folders with backslashes.
    return name.mid(
        qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// Fills `items` as it goes and does not empty it on a refusal, so use it only when this returns
// true. A non-empty `only` narrows the items and the size limits to those names; the checks of the
// archive's structure still cover the other files in it.
bool directory(const QByteArray &zip, QList<Item> *items, QString *error, const Limits &limits,
    const QStringList &only, Fault *fault)
{
    items->clear();
    if (fault)
        *fault = Fault::None;
    const auto refused = [error, fault](Fault why, const QString &sentence) {
        if (error)
            *error = sentence;
        if (fault)
            *fault = why;
        return false;
    };
    const QString damaged
        = QStringLiteral("ZIP arşivi eksik veya bozuk; dosyayı yeniden oluşturun.");
    if (!zip.startsWith(QByteArrayLiteral("PK\x03\x04"))
        && !zip.startsWith(QByteArrayLiteral("PK\x05\x06")))
        return refused(Fault::NotZip, QStringLiteral("Dosya bir ZIP arşivi değil."));
    // The end of the directory, behind at most a comment of 65,535 bytes.
    qsizetype end = -1;
    // The end record takes 22 bytes without its comment, so the search starts there and goes back.
    // For fewer than 22 bytes it starts below 0 and finds nothing.
    for (qsizetype at = zip.size() - 22; at >= 0 && at >= zip.size() - 22 - 0xFFFF; --at) {
        if (get32(zip, at) == kDirectoryEnd) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return refused(Fault::Damaged, damaged);
    const int count = get16(zip, end + 10);
    const qint64 directorySize = get32(zip, end + 12);
    const qint64 directoryStart = get32(zip, end + 16);
    if (count == 0xFFFF || directoryStart == 0xFFFFFFFF)
        return refused(Fault::Unsupported,
            QStringLiteral("ZIP64 arşivleri okunmuyor; arşivi standart ZIP olarak oluşturun."));
    // Both are 32-bit values held in 64 bits, so the sum cannot wrap round and pass the check.
    const qint64 directoryEnd = directoryStart + directorySize;
    if (directoryEnd > end)
        return refused(Fault::Damaged, damaged);
    if (count > limits.entries)
        return refused(Fault::TooLarge,
            QStringLiteral("ZIP arşivinde en fazla %1 dosya olabilir.").arg(limits.entries));

    // The whole directory first, so that nothing is unpacked from an
    // archive that cannot be read whole within its limits.
    QSet<QString> names;
    QList<QPair<qint64, qint64>> spans; // where each entry's header and data lie
    qint64 total = 0;
    qsizetype at = qsizetype(directoryStart);
    for (int i = 0; i < count; ++i) {
        if (at + 46 > directoryEnd || get32(zip, at) != kDirectoryEntry)
            return refused(Fault::Damaged, damaged);
        const quint16 flags = get16(zip, at + 8);
        Item entry;
        entry.method = get16(zip, at + 10);
        entry.crc = get32(zip, at + 16);
        entry.packedSize = get32(zip, at + 20);
        entry.size = get32(zip, at + 24);
        const int nameLength = get16(zip, at + 28);
        const int extraLength = get16(zip, at + 30);
        const int commentLength = get16(zip, at + 32);
        const qint64 local = get32(zip, at + 42);
        const qsizetype next = at + 46 + nameLength + extraLength + commentLength;
        if (next > directoryEnd)
            return refused(Fault::Damaged, damaged);
        const QByteArray rawName = zip.mid(at + 46, nameLength);
        at = next;
        // Names are UTF-8 when the entry says so, else the archiver's code
        // page, of which the letters of a product id are the same.
        entry.name = (flags & 0x0800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
        // Folders and hidden files count here too, since they are skipped only further down.
        if (names.contains(entry.name))
            return refused(Fault::Damaged,
                QStringLiteral("%1: ZIP arşivinde aynı adla iki kez geçiyor; arşivi yeniden "
                               "oluşturun.")
                    .arg(entry.name));
        names.insert(entry.name);
        const QString base = baseName(entry.name);
        // Skipped before the checks of encryption and method, so a folder or a hidden file cannot
        // cause a refusal there.
        if (entry.name.endsWith(QLatin1Char('/')) || entry.name.endsWith(QLatin1Char('\\'))
            || entry.name.startsWith(QLatin1String("__MACOSX/"))
            || base.startsWith(QLatin1Char('.')) || base.isEmpty())
            continue;
        if (flags & 0x0001)
            return refused(Fault::Unsupported,
                QStringLiteral("%1: şifreli ZIP dosyaları okunmuyor; arşivi şifresiz oluşturun.")
                    .arg(entry.name));
        if (entry.method != 0 && entry.method != 8)
            return refused(Fault::Unsupported,
                QStringLiteral("%1: bu sıkıştırma yöntemi okunmuyor; ZIP'i standart (Deflate) "
                               "sıkıştırmayla oluşturun.")
                    .arg(entry.name));
        if (local + 30 > directoryStart || get32(zip, qsizetype(local)) != kLocalHeader)
            return refused(Fault::Damaged, damaged);
        // The lengths come from the local header, whose extra field may differ from the
        // directory's. With an offset of 100, a name of 8 bytes and no extra field, the data start
        // at 138.
        entry.dataStart
            = local + 30 + get16(zip, qsizetype(local) + 26) + get16(zip, qsizetype(local) + 28);
        // Stored data are their own unpacked form, so for method 0 the two sizes must agree.
        if (entry.dataStart + entry.packedSize > directoryStart
            || (entry.method == 0 && entry.packedSize != entry.size))
            return refused(
                Fault::Damaged, QStringLiteral("%1: ZIP içindeki dosya eksik.").arg(entry.name));
        // Noted before `only` is applied, so a wanted entry that overlaps one not asked for is
        // refused as well.
        spans.append({ local, entry.dataStart + entry.packedSize });
        if (!only.isEmpty() && !only.contains(entry.name))
            continue;
        if (entry.size > limits.entryBytes)
            return refused(Fault::TooLarge,
                QStringLiteral("%1: dosya açıldığında %2 MB sınırını aşıyor.")
                    .arg(entry.name)
                    .arg(limits.entryBytes / (1024 * 1024)));
        total += entry.size;
        if (total > limits.totalBytes)
            return refused(Fault::TooLarge,
                QStringLiteral("ZIP arşivi açıldığında %1 MB sınırını aşıyor.")
                    .arg(limits.totalBytes / (1024 * 1024)));
        items->append(entry);
    }
    // Each entry's bytes its own: entries that share them would unpack the
    // same data many times over.
    std::sort(spans.begin(), spans.end());
    // With the spans sorted by start, comparing neighbours is enough: if two of them overlap, some
    // adjacent pair does. Ends are exclusive: 0 to 50 and 50 to 90 pass, 0 to 50 and 40 to 90 do
    // not.
    for (qsizetype i = 1; i < spans.size(); ++i) {
        if (spans.at(i).first < spans.at(i - 1).second)
            return refused(Fault::Damaged,
                QStringLiteral("ZIP arşivinde birden çok dosya aynı veriyi gösteriyor; arşiv "
                               "bozuk. Dosyayı yeniden oluşturun."));
    }

    return true;
}

// A negative `most`, or one not below the size, asks for the whole entry with the check of its
// end; a smaller one gives just the first bytes without it. The buffer is allocated from
// item.size, so the item should come from directory(), which has held that size to the limits.
bool unpack(const QByteArray &zip, const Item &item, QByteArray *data, qint64 most)
{
    const bool whole = most < 0 || most >= item.size;
    const qint64 wanted = whole ? item.size : most;
    DevZipStream stream(zip, item);
    *data = QByteArray(qsizetype(wanted), Qt::Uninitialized);
    // `n` starts at 1 to enter the loop; a read of 0 or less ends it, and qMax keeps a -1 from
    // being taken off `got`.
    qint64 got = 0;
    for (qint64 n = 1; got < wanted && n > 0; got += qMax<qint64>(n, 0))
        n = stream.read(data->data() + got, wanted - got);
    if (got != wanted) {
        data->clear();
        return false;
    }
    // One byte more is asked for than the entry holds, so that its end is
    // read and checked.
    char extra = 0;
    if (whole && (stream.read(&extra, 1) != 0 || !stream.whole())) {
        data->clear();
        return false;
    }
    return true;
}

bool read(const QByteArray &zip, QList<Entry> *entries, QString *error, const Limits &limits,
    const QStringList &only, Fault *fault)
{
    entries->clear();
    QList<Item> items;
    if (!directory(zip, &items, error, limits, only, fault))
        return false;
    for (const Item &item : std::as_const(items)) {
        Entry entry { item.name, QByteArray() };
        if (!unpack(zip, item, &entry.data)) {
            entries->clear();
            if (error)
                *error
                    = QStringLiteral("%1: ZIP içindeki dosya bozuk veya açılamadı.").arg(item.name);
            if (fault)
                *fault = Fault::Damaged;
            return false;
        }
        entries->append(entry);
    }
    return true;
}

} // namespace DevZip
