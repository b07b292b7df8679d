#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// A catalog file that the user chose, made ready to send: a supplier
// workbook, a catalog package or a PDF price list as its bytes with their
// content type and a query that carries a new idempotency key and the
// parameters; a catalog JSON file as the object that its preview sends. Each
// kind has its size limit and its own sentence for a file that cannot be
// used, and such a file makes nothing to send. Nothing here touches the
// controller: a file is made ready on a thread of its own.
struct CatalogUpload
{
    static constexpr qint64 CatalogJsonLimit = 25 * 1024 * 1024;
    static constexpr qint64 WorkbookLimit = 10 * 1024 * 1024;
    static constexpr qint64 PackageLimit = 90 * 1024 * 1024;
    static constexpr qint64 PdfLimit = 90 * 1024 * 1024;

    QString resource; // below the catalog resources, with its encoded query
    QByteArray body;
    QByteArray contentType;
    // Why the file cannot be sent; empty for a usable file.
    QString refusal;

    // The catalog JSON file's object with "create_products" set.
    static std::optional<QJsonObject> catalogJson(const QUrl &file, QString *refusal);
    // Whether the catalog JSON file is there within its limit, as far as
    // its size tells before it is read (a device without a size, or one that
    // does not open, is told while it is read).
    static bool catalogJsonOpens(const QUrl &file, QString *refusal);
    // Its preview: "/imports/preview" with the file's object, "create_products"
    // and the idempotency key `key` as compact JSON. Reads nothing but the
    // file: a large catalog is made ready on another thread.
    static CatalogUpload catalogJsonUpload(const QUrl &file, const QString &key);
    static CatalogUpload workbook(const QUrl &file, const QString &mode);
    static CatalogUpload package(const QUrl &file);
    // Without a unit code the query has no "default_unit_code".
    static CatalogUpload pdf(const QUrl &file, const QString &manufacturerCode,
        const QString &priceBasis, const QString &unitCode);

    // What is opened: the local path of a local-file URL, else the URL's
    // whole text (so platform content addresses open like files).
    static QString location(const QUrl &file);
};
