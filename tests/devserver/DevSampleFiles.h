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

} // namespace DevSampleFiles
