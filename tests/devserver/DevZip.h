#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

// ZIP archives as the development server meets them: written for the
// workbooks it answers (stored, or deflated as most archivers make them),
// and read from the archives a client sends (photos, catalog packages).
// Reading checks what a server must not take on trust: the archive's own
// directory, each entry's sizes and checksum, and how much an entry may
// unpack to, so that a small archive cannot unpack to gigabytes.
namespace DevZip {

struct Entry
{
    // The entry's name as the archive gives it ("fotolar/prd-1.jpg").
    QString name;
    QByteArray data;
};

// A ZIP archive of `files` (name, bytes), stored or deflated.
QByteArray archive(const QList<QPair<QByteArray, QByteArray>> &files, bool deflate = false);

// An entry packed for an archive: its name, its bytes deflated, and the
// checksum and length of its bytes.
struct Packed
{
    QByteArray name;
    QByteArray data;
    quint32 checksum = 0;
    qint64 size = 0;
};
// `data` packed under `name`.
Packed packed(const QByteArray &name, const QByteArray &data);
// An entry deflated as its bytes come, so that a long one is never held
// whole unpacked.
class Deflater
{
public:
    explicit Deflater(const QByteArray &name);
    ~Deflater();
    void add(const QByteArray &data);
    // The entry, once every byte was added.
    Packed finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
// A ZIP archive of packed entries, in their order.
QByteArray packedArchive(const QList<Packed> &entries);

// How much an archive may hold, checked against its own directory before
// anything is unpacked, and again against the bytes each entry unpacks to.
struct Limits
{
    // Unpacked bytes of one entry.
    qint64 entryBytes = 32 * 1024 * 1024;
    // Entries in the archive's directory, folders included.
    int entries = 5000;
    // Unpacked bytes of all the entries read.
    qint64 totalBytes = 256 * 1024 * 1024;
};

// Why an archive was not read.
enum class Fault {
    None,
    // No ZIP archive at all.
    NotZip,
    // A directory or an entry that cannot be trusted: cut short, entries
    // that share their bytes or their name, data that is not what its
    // entry says.
    Damaged,
    // Encrypted, ZIP64, or packed with a method other than Deflate.
    Unsupported,
    // More entries or more unpacked bytes than the limits allow.
    TooLarge,
};

// An entry of an archive's directory, checked and not yet unpacked: where
// its packed bytes lie in the archive, how it is packed (0 stored, 8
// Deflate), and what it unpacks to.
struct Item
{
    QString name;
    quint16 method = 0;
    quint32 crc = 0;
    qint64 dataStart = 0;
    qint64 packedSize = 0;
    qint64 size = 0;
};

// The file entries of the directory of `zip` (folders, and the resource
// forks and hidden files that desktop archivers add, left out), within
// `limits`; only those named in `only` when it is not empty. Nothing is
// unpacked: the whole directory is checked first. Its entries must not
// share their bytes or their names, must be packed as this reader unpacks,
// and their sizes (of those in `only`) must fit the limits. False with a
// Turkish sentence in `error` (when given) and the reason in `fault` (when
// given) otherwise.
bool directory(const QByteArray &zip, QList<Item> *items, QString *error,
    const Limits &limits = Limits(), const QStringList &only = QStringList(),
    Fault *fault = nullptr);

// The file entries of `zip` unpacked: those of its directory, each
// unpacked to its size and no further (DevZipStream) and checked against
// its checksum. False with a Turkish sentence in `error` (when given) and
// the reason in `fault` (when given) when the directory or an entry
// cannot be read whole within `limits`.
bool read(const QByteArray &zip, QList<Entry> *entries, QString *error,
    const Limits &limits = Limits(), const QStringList &only = QStringList(),
    Fault *fault = nullptr);

// The entry `item` of `zip`'s directory unpacked into `data`: whole and
// checked against its size and checksum, or its first `most` bytes only
// when `most` is not negative. False when it cannot be so read.
bool unpack(const QByteArray &zip, const Item &item, QByteArray *data, qint64 most = -1);

// The last part of an entry's name: "prd-1.jpg" of "fotolar/prd-1.jpg".
QString baseName(const QString &name);

} // namespace DevZip
