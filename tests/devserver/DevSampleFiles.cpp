#include "DevSampleFiles.h"

#include "DevPdf.h"
#include "DevXlsx.h"
#include "DevZip.h"

#include <QJsonDocument>
#include <QtEndian>

#include <QBuffer>
#include <QImage>

namespace DevSampleFiles {

QByteArray picture(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // Half transparent where the format keeps it, to show how it is flattened.
    image.fill(QColor(200, 60, 40, QByteArray(format) == "JPEG" ? 255 : 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray photoArchive(const QList<QPair<QString, int>> &products)
{
    QList<QPair<QByteArray, QByteArray>> files;
    for (const auto &[product, count] : products) {
        for (int n = 1; n <= count; ++n) {
            const QByteArray suffix
                = n == 1 ? QByteArray(".jpg") : "__" + QByteArray::number(n) + ".jpg";
            files.append({ product.toUtf8() + suffix, picture(48 + n, 36 + n) });
        }
    }
    return DevZip::archive(files, true);
}

QByteArray priceList(const QStringList &lines)
{
    return DevPdf::textPage(lines);
}

QJsonObject catalogJson(const QString &manufacturer, const QString &title, const QJsonArray &items)
{
    return { { QStringLiteral("manufacturer_code"), manufacturer },
        { QStringLiteral("title"), title }, { QStringLiteral("items"), items } };
}

QJsonObject catalogItem(
    const QString &code, const QString &name, const QString &price, const QString &currency)
{
    return { { QStringLiteral("manufacturer_code"), code }, { QStringLiteral("name"), name },
        { QStringLiteral("unit_price"), price.isEmpty() ? QJsonValue() : QJsonValue(price) },
        { QStringLiteral("currency"), currency },
        { QStringLiteral("unit_code"), QStringLiteral("ADET") } };
}

QByteArray catalogPackage(const QString &version, const QJsonArray &catalogs,
    const QList<QPair<QString, QByteArray>> &photos)
{
    QList<QPair<QByteArray, QByteArray>> files { { "catalog.json",
        QJsonDocument(QJsonObject { { QStringLiteral("version"), version },
                          { QStringLiteral("catalogs"), catalogs } })
            .toJson() } };
    for (const auto &[name, bytes] : photos)
        files.append({ "photos/" + name.toUtf8() + ".jpg", bytes });
    return DevZip::archive(files, true);
}

QByteArray supplierWorkbook(const QList<QStringList> &rows)
{
    return DevXlsx::workbook(QStringLiteral("Tedarikçi"), rows);
}

QByteArray wideSheet(int rows)
{
    QByteArray sheetData;
    for (int r = 1; r <= rows; ++r) {
        const QByteArray number = QByteArray::number(r);
        sheetData += "<row r=\"" + number + "\"><c r=\"XFD" + number
            + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    }
    return DevXlsx::workbookOfSheetData(QStringLiteral("Stok"), sheetData);
}

QByteArray longSheet(int rows)
{
    QByteArray sheetData = "<row>";
    for (const char *heading :
        { "Stok kodu", "Depo kodu", "Miktar", "Tedarikçi", "Ürün kodu", "Ürün adı", "Fiyat" })
        sheetData += "<c t=\"inlineStr\"><is><t>" + QByteArray(heading) + "</t></is></c>";
    sheetData += "</row>";
    sheetData.reserve(sheetData.size() + qsizetype(rows) * 26);
    for (int r = 0; r < rows; ++r)
        sheetData += "<row><c><v>1</v></c></row>";
    return DevXlsx::workbookOfSheetData(QStringLiteral("Stok"), sheetData);
}

QByteArray overlappingArchive(int count, int size)
{
    // The one entry as an archiver writes it, its directory entry kept as a
    // pattern for the others.
    const QByteArray single = DevZip::archive({ { "prd-cat6.jpg", QByteArray(size, '\0') } }, true);
    const qsizetype end = single.size() - 22;
    const qsizetype start = qsizetype(qFromLittleEndian<quint32>(single.constData() + end + 16));
    const QByteArray local = single.left(start);
    const QByteArray pattern = single.mid(start, 46);
    QByteArray directory;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "kopya-" + QByteArray::number(i) + "/prd-cat6.jpg";
        QByteArray entry = pattern;
        qToLittleEndian(quint16(name.size()), entry.data() + 28);
        directory += entry + name;
    }
    QByteArray zip = local + directory + single.right(22);
    char *tail = zip.data() + zip.size() - 22;
    qToLittleEndian(quint16(count), tail + 8);
    qToLittleEndian(quint16(count), tail + 10);
    qToLittleEndian(quint32(directory.size()), tail + 12);
    return zip;
}

} // namespace DevSampleFiles
