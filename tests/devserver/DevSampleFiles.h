#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// Files as a person sends them to the development server, made in a test:
// pictures, ZIP archives of product photos named as the photo import asks
// ("<product id>.jpg", then "<product id>__2.jpg", …), and catalog files.
namespace DevSampleFiles {

// A picture of `width` × `height` in `format` ("JPEG", "PNG", "WEBP").
QByteArray picture(int width, int height, const char *format = "JPEG");
// A ZIP with `count` JPEG photos of each product, in the order given.
QByteArray photoArchive(const QList<QPair<QString, int>> &products);

// A manufacturer's price list as a PDF of text lines.
QByteArray priceList(const QStringList &lines);
// A price list as a table: each row's code and name from the left, its
// other cells (the price, a currency) right-aligned in columns of their
// own at the right.
QByteArray priceTable(const QList<QStringList> &rows);
// A catalog JSON file of `manufacturer` ("NOAS") with `items`.
QJsonObject catalogJson(const QString &manufacturer, const QString &title, const QJsonArray &items);
// An item of a catalog file: code, name, price (empty: awaited), currency.
QJsonObject catalogItem(const QString &code, const QString &name, const QString &price,
    const QString &currency = QStringLiteral("USD"));
// A catalog package of `catalogs` (catalog JSON objects) with `photos`
// ("NOAS/NS-LP6060-40" → picture).
QByteArray catalogPackage(const QString &version, const QJsonArray &catalogs,
    const QList<QPair<QString, QByteArray>> &photos = {});
// A supplier workbook: the headings, then the rows.
QByteArray supplierWorkbook(const QList<QStringList> &rows);

// Files that cost much more to read than they weigh, as a careless or
// hostile client may send them.
// A workbook of `rows` rows, each with one filled cell in the sheet's last
// column (XFD): 20 000 of them pack to some 100 KB, and every row is as
// wide as a sheet can be.
QByteArray wideSheet(int rows);
// A workbook of the headings of the stock and the catalog imports, then
// `rows` filled rows: 600 000 of them pack to some 40 KB.
QByteArray longSheet(int rows);
// A ZIP of `count` entries, each named on its own, that all point at the
// same one entry of `size` zero bytes: 100 of 20 MiB pack to some 27 KB
// and would unpack to 2 GB.
QByteArray overlappingArchive(int count, int size);

// A PNG of one pixel whose image data unpacks to `mebibytes` MiB of zeros
// (1 024 of them pack to 1 MiB).
QByteArray pngBomb(int mebibytes);
// A JPEG of `width` × `height` padded with zeros to `size` bytes.
QByteArray paddedJpeg(int width, int height, int size);
// A workbook whose one shared text, in its first cell, has `characters`
// characters: 60 MiB of them pack to some 60 KB.
QByteArray longTextSheet(int characters);

// PDFs of a few hundred KB at most that cost a reader far more.
enum class CostlyPdf {
    // A page whose contents unpack to 2 GB: one stream of 64 MiB of
    // spaces, drawn 32 times over.
    Unpacking,
    // A page whose contents are one plain stream of 64 KiB, named 2 000
    // times over (125 MiB).
    RepeatedContents,
    // A catalog of arrays 100 000 deep.
    Nested,
    // A page that draws a form 100 times, the form itself 100 times, and
    // so on as deep as a reader follows forms.
    SelfDrawing,
    // A font whose widths give each of 65 536 codes 20 000 times over.
    WideFont,
    // An object stream of 100 000 objects, each of which starts before
    // 2 MiB of spaces.
    PackedObjects,
    // A page of a million values, kept in an object stream.
    ManyValues,
    // 2 500 pages, each with a price row.
    ManyPages,
};
QByteArray costlyPdf(CostlyPdf kind);

} // namespace DevSampleFiles
