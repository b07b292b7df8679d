#include "DevSampleFiles.h"

#include "DevPdf.h"
#include "DevXlsx.h"
#include "DevZip.h"

#include <QJsonDocument>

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

} // namespace DevSampleFiles
