#include "CatalogUpload.h"

#include "ApiPath.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>

namespace {

const QString kJsonUnreadable
    = QStringLiteral("Katalog JSON dosyası okunamadı veya 25 MB sınırını aşıyor.");
const QString kJsonInvalid = QStringLiteral("Geçerli Yarnelit katalog JSON dosyası seçin.");
const QString kWorkbookUnreadable
    = QStringLiteral("Tedarikçi Excel dosyası okunamadı veya 10 MB sınırını aşıyor.");
const QString kPackageUnreadable
    = QStringLiteral("Katalog paketi okunamadı veya 90 MB sınırını aşıyor.");
const QString kPdfUnreadable = QStringLiteral("PDF dosyası okunamadı veya 90 MB sınırını aşıyor.");

// Read in steps of this size, so a device without a size is never asked
// for the whole limit at once.
constexpr qint64 kChunkBytes = 1024 * 1024;

struct Chosen
{
    QString name; // the last part of the opened file's name
    QByteArray bytes;
};

// Reads at most `maxBytes` + 1 bytes, so a file that grew after it was
// chosen, or a device that reports no size, never fills memory. Nothing
// when the file cannot be opened or read, or holds fewer than `minBytes` or
// more than `maxBytes`.
std::optional<Chosen> readChosen(const QUrl &file, qint64 minBytes, qint64 maxBytes)
{
    const QString path = CatalogUpload::location(file);
    QFile source(path);
    if (path.isEmpty() || !source.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file that says it is too large is refused without reading it.
    if (!source.isSequential() && source.size() > maxBytes)
        return std::nullopt;

    const qint64 cap = maxBytes + 1;
    QByteArray bytes;
    if (source.size() > 0)
        bytes.reserve(qMin(cap, source.size() + 1));
    while (bytes.size() < cap) {
        const qsizetype before = bytes.size();
        const qint64 room = qMin(cap - before, kChunkBytes);
        bytes.resize(before + room);
        const qint64 got = source.read(bytes.data() + before, room);
        if (got < 0)
            return std::nullopt;
        bytes.resize(before + got);
        if (got == 0)
            break;
    }
    if (bytes.size() < minBytes || bytes.size() > maxBytes)
        return std::nullopt;
    return Chosen { QFileInfo(path).fileName(), bytes };
}

CatalogUpload refused(const QString &sentence)
{
    return CatalogUpload { QString(), QByteArray(), QByteArray(), sentence };
}

// One query item, its value fully encoded.
QString item(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + ApiPath::queryValue(value);
}

// The query of an upload opens with its own new key, so a retry repeats it.
QString keyItem()
{
    return item(
        QStringLiteral("idempotency_key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

} // namespace

QString CatalogUpload::location(const QUrl &file)
{
    return file.isLocalFile() ? file.toLocalFile() : file.toString();
}

std::optional<QJsonObject> CatalogUpload::catalogJson(const QUrl &file, QString *refusal)
{
    const std::optional<Chosen> chosen = readChosen(file, 0, CatalogJsonLimit);
    if (!chosen) {
        *refusal = kJsonUnreadable;
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(chosen->bytes);
    if (!document.isObject()) {
        *refusal = kJsonInvalid;
        return std::nullopt;
    }
    QJsonObject values = document.object();
    values.insert(QStringLiteral("create_products"), true);
    return values;
}

bool CatalogUpload::catalogJsonOpens(const QUrl &file, QString *refusal)
{
    // Looked at, not opened: a pipe or a device waits for its writer when it
    // opens, and the file is opened where it is read.
    const QString path = location(file);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir()
        || (info.isFile() && info.size() > CatalogJsonLimit)) {
        *refusal = kJsonUnreadable;
        return false;
    }
    return true;
}

CatalogUpload CatalogUpload::catalogJsonUpload(const QUrl &file, const QString &key)
{
    QString refusal;
    std::optional<QJsonObject> values = catalogJson(file, &refusal);
    if (!values)
        return refused(refusal);
    values->insert(QStringLiteral("idempotency_key"), key);
    return CatalogUpload { QStringLiteral("/imports/preview"),
        QJsonDocument(*values).toJson(QJsonDocument::Compact), "application/json", QString() };
}

CatalogUpload CatalogUpload::workbook(const QUrl &file, const QString &mode)
{
    const std::optional<Chosen> chosen = readChosen(file, 0, WorkbookLimit);
    if (!chosen)
        return refused(kWorkbookUnreadable);
    return CatalogUpload { QStringLiteral("/imports/xlsx?") + keyItem() + QLatin1Char('&')
            + item(QStringLiteral("filename"), chosen->name) + QLatin1Char('&')
            + item(QStringLiteral("mode"), mode),
        chosen->bytes, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
        QString() };
}

CatalogUpload CatalogUpload::package(const QUrl &file)
{
    const std::optional<Chosen> chosen = readChosen(file, 1, PackageLimit);
    if (!chosen)
        return refused(kPackageUnreadable);
    return CatalogUpload { QStringLiteral("/packages/preview?") + keyItem(), chosen->bytes,
        "application/zip", QString() };
}

CatalogUpload CatalogUpload::pdf(const QUrl &file, const QString &manufacturerCode,
    const QString &priceBasis, const QString &unitCode)
{
    const std::optional<Chosen> chosen = readChosen(file, 0, PdfLimit);
    if (!chosen)
        return refused(kPdfUnreadable);
    QString resource = QStringLiteral("/imports/pdf?") + keyItem() + QLatin1Char('&')
        + item(QStringLiteral("manufacturer_code"), manufacturerCode) + QLatin1Char('&')
        + item(QStringLiteral("filename"), chosen->name) + QLatin1Char('&')
        + item(QStringLiteral("price_basis"), priceBasis);
    if (!unitCode.isEmpty())
        resource += QLatin1Char('&') + item(QStringLiteral("default_unit_code"), unitCode);
    return CatalogUpload { resource, chosen->bytes, "application/pdf", QString() };
}
