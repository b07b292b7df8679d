#include "DevServerLabels.h"

#include "DevDecimal.h"
#include "DevPdf.h"
#include "DevServerKeys.h"

#include "DevPricing.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>

namespace {

const QString kPreview = QStringLiteral("/api/v1/product-labels/preview");
const QString kPdf = QStringLiteral("/api/v1/product-labels/pdf");

using DevDecimal::Value;

const auto text = &DevFixtures::text;

// The millimetre options with their bounds.
struct Measure
{
    const char *key;
    int smallest;
    int largest;
};
const Measure kMeasures[] = {
    { "width_mm", 40, 150 },
    { "height_mm", 30, 100 },
    { "margin_mm", 0, 20 },
    { "gap_mm", 0, 10 },
};

// How many labels of `size` (with `gap` between them) fit in `length`.
int fitting(Value length, Value size, Value gap)
{
    int count = 0;
    while (size > 0
        && DevDecimal::multiply(DevDecimal::units(count + 1), size)
                + DevDecimal::multiply(DevDecimal::units(count), gap)
            <= length)
        ++count;
    return qMax(1, count);
}

} // namespace

namespace {

ZXing::BarcodeFormat formatOf(const QString &codeType)
{
    if (codeType == QLatin1String("EAN13"))
        return ZXing::BarcodeFormat::EAN13;
    if (codeType == QLatin1String("CODE128"))
        return ZXing::BarcodeFormat::Code128;
    return ZXing::BarcodeFormat::QRCode;
}

// The symbol of `data`, black on white, or a null picture when the code
// type cannot hold it.
QImage symbol(const QString &codeType, const QString &data, int width, int height)
{
    try {
        ZXing::MultiFormatWriter writer(formatOf(codeType));
        writer.setMargin(codeType == QLatin1String("QR") ? 2 : 10);
        if (codeType == QLatin1String("QR"))
            writer.setEncoding(ZXing::CharacterSet::UTF8);
        const ZXing::BitMatrix matrix = writer.encode(data.toStdWString(), width, height);
        QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
        for (int y = 0; y < matrix.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < matrix.width(); ++x)
                line[x] = matrix.get(x, y) ? 0 : 255;
        }
        return image;
    } catch (const std::exception &) {
        return QImage();
    }
}

} // namespace

void DevServerLabels::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
}

QString DevServerLabels::codeText(const QJsonObject &product, const QString &codeType) const
{
    if (codeType == QLatin1String("EAN13"))
        return text(product, QStringLiteral("barcode"));
    if (codeType == QLatin1String("CODE128"))
        return text(product, QStringLiteral("sku"));
    return QStringLiteral("yarnelit:product:") + text(product, QStringLiteral("id"));
}

QString DevServerLabels::priceText(const QJsonObject &product) const
{
    return DevPricing::turkishAmount(
               DevDecimal::parse(text(product, QStringLiteral("sale_price_net"))))
        + QStringLiteral(" TRY / ")
        + text(m_fixtures.row(QStringLiteral("/api/v1/lookups/units"),
                   text(product, QStringLiteral("unit_id"))),
            QStringLiteral("code"))
        + QStringLiteral(" (KDV hariç)");
}

// The label at ten pixels a millimetre: the code on the left (a QR code)
// or below (a bar code), the texts beside or above it. Texts are drawn
// where the process can draw letters (a GUI application).
QByteArray DevServerLabels::picture(const QJsonObject &body) const
{
    const QJsonObject item = body.value(QStringLiteral("items")).toArray().first().toObject();
    const QJsonObject product = m_fixtures.row(
        QStringLiteral("/api/v1/products"), text(item, QStringLiteral("product_id")));
    const QString codeType = text(body, QStringLiteral("code_type"));
    const auto pixels = [&body](const char *key) {
        return int(DevDecimal::parse(text(body, QLatin1String(key))) * 10 / DevDecimal::units(1));
    };
    const QSize size(pixels("width_mm"), pixels("height_mm"));
    QImage label(size, QImage::Format_RGB32);
    label.fill(Qt::white);
    const bool square = codeType != QLatin1String("EAN13") && codeType != QLatin1String("CODE128");
    const int pad = 12;
    const int side = qMin(size.height() - 2 * pad, size.width() * 2 / 5);
    const QRect codeArea = square
        ? QRect(pad, (size.height() - side) / 2, side, side)
        : QRect(pad, size.height() / 2, size.width() - 2 * pad, size.height() / 2 - pad);
    const QRect textArea = square
        ? QRect(codeArea.right() + pad, pad, size.width() - codeArea.width() - 3 * pad,
            size.height() - 2 * pad)
        : QRect(pad, pad, size.width() - 2 * pad, size.height() / 2 - 2 * pad);
    QPainter painter(&label);
    const QImage code
        = symbol(codeType, codeText(product, codeType), codeArea.width(), codeArea.height());
    painter.drawImage(codeArea.topLeft(), code);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        static const int loaded
            = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/GoogleSansFlex-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(loaded);
        QFont font(families.isEmpty() ? QString() : families.first());
        QStringList lines { text(product, QStringLiteral("name")),
            text(product, QStringLiteral("sku")) };
        if (body.value(QStringLiteral("include_price")).toBool())
            lines << priceText(product);
        const QString shown = lines.join(QLatin1Char('\n'));
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        // The largest letters with which every line fits the label.
        for (int pixels = qMax(12, size.height() / 8); pixels >= 8; --pixels) {
            font.setPixelSize(pixels);
            painter.setFont(font);
            if (textArea.contains(painter.boundingRect(textArea, flags, shown)))
                break;
        }
        painter.setPen(Qt::black);
        painter.drawText(textArea, flags, shown);
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    label.save(&buffer, "PNG");
    return png;
}

QStringList DevServerLabels::fixedRoutes()
{
    return { QStringLiteral("POST ") + kPreview, QStringLiteral("POST ") + kPdf };
}

bool DevServerLabels::answer(const FakeRequest &request, FakeResponse *response) const
{
    if (request.method != "POST" || (request.path != kPreview && request.path != kPdf))
        return false;
    const QJsonObject body = request.json().toObject();
    const FakeResponse refusal = refusalOf(body);
    *response = refusal.status != 0 ? refusal
        : request.path == kPreview  ? preview(body)
                                    : pdf(body);
    return true;
}

FakeResponse DevServerLabels::refusalOf(const QJsonObject &body) const
{
    for (const Measure &measure : kMeasures) {
        Value value = 0;
        if (!DevDecimal::read(text(body, QLatin1String(measure.key)), &value, { 3, 3 })
            || value < DevDecimal::units(measure.smallest)
            || value > DevDecimal::units(measure.largest))
            return FakeResponse::error(422,
                QStringLiteral("Etiket ölçüsü %1 ile %2 mm arasında olmalı.")
                    .arg(measure.smallest)
                    .arg(measure.largest),
                { QLatin1String(measure.key) });
    }
    const QJsonArray items = body.value(QStringLiteral("items")).toArray();
    int total = 0;
    for (const QJsonValue &item : items) {
        const int copies = item.toObject().value(QStringLiteral("copies")).toInt();
        if (m_fixtures
                .row(QStringLiteral("/api/v1/products"),
                    text(item.toObject(), QStringLiteral("product_id")))
                .isEmpty()
            || copies < 1 || copies > 100)
            return FakeResponse::error(422, QStringLiteral("Etiketteki ürün veya adet geçersiz."),
                { QStringLiteral("items") });
        total += copies;
    }
    if (text(body, QStringLiteral("code_type")) == QLatin1String("EAN13")) {
        for (const QJsonValue &item : items) {
            const QJsonObject product = m_fixtures.row(QStringLiteral("/api/v1/products"),
                text(item.toObject(), QStringLiteral("product_id")));
            if (symbol(QStringLiteral("EAN13"), codeText(product, QStringLiteral("EAN13")), 200,
                    80)
                    .isNull())
                return FakeResponse::error(422,
                    QStringLiteral("%1 ürününün geçerli bir EAN-13 barkodu yok; Code 128 veya QR "
                                   "seçin.")
                        .arg(text(product, QStringLiteral("sku"))),
                    { QStringLiteral("items") });
        }
    }
    if (items.isEmpty() || items.size() > 50 || total > 200)
        return FakeResponse::error(422,
            QStringLiteral("Bir seferde 1 ile 50 ürün ve en fazla 200 etiket basılır."),
            { QStringLiteral("items") });
    FakeResponse none;
    none.status = 0;
    return none;
}

FakeResponse DevServerLabels::preview(const QJsonObject &body) const
{
    int labels = 0;
    for (const QJsonValue &item : body.value(QStringLiteral("items")).toArray())
        labels += item.toObject().value(QStringLiteral("copies")).toInt();
    const QString paper = text(body, QStringLiteral("paper"));
    const auto measure
        = [&body](const char *key) { return DevDecimal::parse(text(body, QLatin1String(key))); };
    int columns = 1;
    int rows = 1;
    if (paper != QLatin1String("THERMAL")) {
        // An A4 sheet, 210 by 297 mm, less its margins.
        const Value margins = 2 * measure("margin_mm");
        columns = fitting(DevDecimal::units(210) - margins, measure("width_mm"), measure("gap_mm"));
        rows = fitting(DevDecimal::units(297) - margins, measure("height_mm"), measure("gap_mm"));
    }
    const int perPage = columns * rows;
    return FakeResponse::json(
        QJsonObject { { QStringLiteral("preview_png"), QString::fromLatin1(picture(body).toBase64()) },
            { QStringLiteral("label_count"), labels },
            { QStringLiteral("page_count"), (labels + perPage - 1) / perPage },
            { QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body) },
            { QStringLiteral("paper"), paper.isEmpty() ? QStringLiteral("A4") : paper },
            { QStringLiteral("columns"), columns }, { QStringLiteral("rows"), rows } });
}

FakeResponse DevServerLabels::pdf(const QJsonObject &body) const
{
    if (!DevServerKeys::previewed(body))
        return FakeResponse::error(
            409, QStringLiteral("Etiketler önizlemeden sonra değişti; yeniden önizleyin."));
    const QString codeType = text(body, QStringLiteral("code_type"));
    const bool priced = body.value(QStringLiteral("include_price")).toBool();
    QStringList lines { QStringLiteral("Ürün etiketleri · %1 · %2 x %3 mm")
                            .arg(codeType, text(body, QStringLiteral("width_mm")),
                                text(body, QStringLiteral("height_mm"))),
        QString() };
    for (const QJsonValue &item : body.value(QStringLiteral("items")).toArray()) {
        const QJsonObject product = m_fixtures.row(QStringLiteral("/api/v1/products"),
            text(item.toObject(), QStringLiteral("product_id")));
        lines << QStringLiteral("%1 x %2  %3")
                     .arg(item.toObject().value(QStringLiteral("copies")).toInt())
                     .arg(text(product, QStringLiteral("sku")),
                         text(product, QStringLiteral("name")));
        lines << QStringLiteral("    Kod: %1").arg(codeText(product, codeType))
                + (priced ? QStringLiteral(" · Fiyat: ") + priceText(product) : QString());
    }
    return FakeResponse::text(DevPdf::textPage(lines), "application/pdf");
}
