/*
 * Answers the preview and the PDF of product labels from the request body and the loaded fixtures,
 * without changing either. Each request is first checked in full, and the preview and PDF steps
 * rely on that check for known products, sizes in range and at least one item. Both work out the
 * layout and the labels anew from the body. They are tied together by the token that the preview
 * returns and the PDF request must bring back. The fixtures have to be loaded first, as products
 * and units are looked up there.
 */
#include "DevServerLabels.h"

#include "DevDecimal.h"
#include "DevPricing.h"
#include "DevServerKeys.h"

#include <QJsonArray>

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
// Both bounds are allowed values. Margin and gap are checked for thermal paper too, although the
// layout does not use them there. On A4 the largest margin leaves 170 by 257 mm, so even a label
// of 150 by 100 mm fits once.
const Measure kMeasures[] = {
    { "width_mm", 40, 150 },
    { "height_mm", 30, 100 },
    { "margin_mm", 0, 20 },
    { "gap_mm", 0, 10 },
};

// How many labels of `size` (with `gap` between them) fit in `length`.
int fitting(Value length, Value size, Value gap)
{
    // One more label fits while (count + 1) sizes and count gaps stay within the length. For 277
    // mm, a size of 30 and a gap of 2, eight labels take 240 + 14 = 254 and nine would take 286,
    // so the result is 8. A size of zero skips the loop, which with no gap would not end, and the
    // minimum of 1 keeps the division by labels per page valid.
    int count = 0;
    while (size > 0
        && DevDecimal::multiply(DevDecimal::units(count + 1), size)
                + DevDecimal::multiply(DevDecimal::units(count), gap)
            <= length)
        ++count;
    return qMax(1, count);
}

} // namespace

void DevServerLabels::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
}

QString DevServerLabels::codeText(const QJsonObject &product, const QString &codeType) const
{
    // Any type other than these two gets the QR text. labelOf chooses the symbol by the same rule,
    // so a new type has to be added in both places.
    if (codeType == QLatin1String("EAN13"))
        return text(product, QStringLiteral("barcode"));
    if (codeType == QLatin1String("CODE128"))
        return text(product, QStringLiteral("sku"));
    return QStringLiteral("yarnelit:product:") + text(product, QStringLiteral("id"));
}

QString DevServerLabels::priceText(const QJsonObject &product) const
{
    // The closing words say that VAT is excluded, which holds because the amount comes from the
    // net sale price.
    return DevPricing::turkishAmount(
               DevDecimal::parse(text(product, QStringLiteral("sale_price_net"))))
        + QStringLiteral(" TRY / ")
        + text(m_fixtures.row(QStringLiteral("/api/v1/lookups/units"),
                   text(product, QStringLiteral("unit_id"))),
            QStringLiteral("code"))
        + QStringLiteral(" (KDV hariç)");
}

DevLabelSheet::Label DevServerLabels::labelOf(
    const QJsonObject &product, const QJsonObject &body) const
{
    const QString codeType = text(body, QStringLiteral("code_type"));
    DevLabelSheet::Label label;
    label.name = text(product, QStringLiteral("name"));
    label.stockCode = text(product, QStringLiteral("sku"));
    // toBool gives false for anything but a JSON boolean, so a missing field or the string "true"
    // leaves the label without a price.
    if (body.value(QStringLiteral("include_price")).toBool())
        label.price = priceText(product);
    label.type = codeType == QLatin1String("EAN13") ? DevLabelSheet::Code::Ean13
        : codeType == QLatin1String("CODE128")      ? DevLabelSheet::Code::Code128
                                                    : DevLabelSheet::Code::QR;
    label.data = codeText(product, codeType);
    return label;
}

DevLabelSheet::Sheet DevServerLabels::sheetOf(const QJsonObject &body)
{
    const auto measure
        = [&body](const char *key) { return DevDecimal::parse(text(body, QLatin1String(key))); };
    // Dividing by the scaled value of 1 turns the fixed-point number into plain millimetres for
    // drawing. The counts below use the scaled values instead, so no floating-point rounding
    // decides whether a label fits.
    const auto millimetres
        = [&measure](const char *key) { return double(measure(key)) / double(DevDecimal::units(1)); };
    DevLabelSheet::Sheet sheet;
    sheet.width = millimetres("width_mm");
    sheet.height = millimetres("height_mm");
    sheet.thermal = text(body, QStringLiteral("paper")) == QLatin1String("THERMAL");
    // A thermal sheet keeps the default margin, gap, columns and rows of DevLabelSheet::Sheet. The
    // preview divides by columns times rows, so those defaults matter here.
    if (sheet.thermal)
        return sheet;
    sheet.margin = millimetres("margin_mm");
    sheet.gap = millimetres("gap_mm");
    // An A4 sheet, 210 by 297 mm, less its margins.
    const Value margins = 2 * measure("margin_mm");
    // The margin is taken off on both sides: with a margin of 10, a width of 60 and a gap of 3,
    // 190 mm remain, three labels take 186 and a fourth does not fit, which gives 3 columns.
    sheet.columns = fitting(DevDecimal::units(210) - margins, measure("width_mm"), measure("gap_mm"));
    sheet.rows = fitting(DevDecimal::units(297) - margins, measure("height_mm"), measure("gap_mm"));
    return sheet;
}

QStringList DevServerLabels::fixedRoutes()
{
    return { QStringLiteral("POST ") + kPreview, QStringLiteral("POST ") + kPdf };
}

bool DevServerLabels::answer(const FakeRequest &request, FakeResponse *response) const
{
    // Returning false leaves the response untouched.
    if (request.method != "POST" || (request.path != kPreview && request.path != kPdf))
        return false;
    const QJsonObject body = request.json().toObject();
    // A status of 0 means that nothing was refused; any other status is sent as it is, before a
    // preview or PDF is attempted.
    const FakeResponse refusal = refusalOf(body);
    *response = refusal.status != 0 ? refusal
        : request.path == kPreview  ? preview(body)
                                    : pdf(body);
    return true;
}

FakeResponse DevServerLabels::refusalOf(const QJsonObject &body) const
{
    // The first measure out of range ends the check, and its key is returned as the field at
    // fault.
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
        // toInt gives 0 for a missing, non-numeric or fractional value, so the lower limit of 1
        // refuses those as well.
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
    // Every code must be written, and read, on a label of the width asked.
    const double width = sheetOf(body).width;
    // This pass comes after the other checks so that each product is known to exist and the width
    // is within its bounds before a label is tested against it.
    for (const QJsonValue &item : items) {
        const QJsonObject product = m_fixtures.row(QStringLiteral("/api/v1/products"),
            text(item.toObject(), QStringLiteral("product_id")));
        const DevLabelSheet::Label label = labelOf(product, body);
        QString field;
        const QString refusal = DevLabelSheet::refusal(label, width, &field);
        if (!refusal.isEmpty())
            return FakeResponse::error(422, refusal, { field });
    }
    // The loops pass over an empty list without complaint, so it is caught here; the preview needs
    // a first item to draw. The total is limited apart from the copies of each item: three items
    // of 80 copies pass one by one, but their 240 labels are refused.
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
    const DevLabelSheet::Sheet sheet = sheetOf(body);
    // The page count below rounds up: 17 labels at 8 a page give (17 + 7) / 8 = 3 pages.
    const int perPage = sheet.columns * sheet.rows;
    // The picture shows the first item's label alone, while the counts cover all the items.
    const QJsonObject first = body.value(QStringLiteral("items")).toArray().first().toObject();
    const QJsonObject product = m_fixtures.row(
        QStringLiteral("/api/v1/products"), text(first, QStringLiteral("product_id")));
    // An empty paper is reported as A4, in line with the layout, which treats everything but
    // THERMAL as an A4 sheet.
    const QString paper = text(body, QStringLiteral("paper"));
    return FakeResponse::json(QJsonObject {
        { QStringLiteral("preview_png"),
            QString::fromLatin1(
                DevLabelSheet::picture(labelOf(product, body), sheet.width, sheet.height)
                    .toBase64()) },
        { QStringLiteral("label_count"), labels },
        { QStringLiteral("page_count"), (labels + perPage - 1) / perPage },
        { QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body) },
        { QStringLiteral("paper"), paper.isEmpty() ? QStringLiteral("A4") : paper },
        { QStringLiteral("columns"), sheet.columns }, { QStringLiteral("rows"), sheet.rows } });
}

FakeResponse DevServerLabels::pdf(const QJsonObject &body) const
{
    // The token is recomputed from the body, so changing a copy count or a gap after the preview
    // leads to this 409. The general checks have already run, so a body that is also invalid gets
    // its 422 instead.
    if (!DevServerKeys::previewed(body))
        return FakeResponse::error(
            409, QStringLiteral("Etiketler önizlemeden sonra değişti; yeniden önizleyin."));
    // A label for each copy, in the order of the items.
    QList<DevLabelSheet::Label> labels;
    for (const QJsonValue &item : body.value(QStringLiteral("items")).toArray()) {
        const QJsonObject product = m_fixtures.row(QStringLiteral("/api/v1/products"),
            text(item.toObject(), QStringLiteral("product_id")));
        // The label is built once for each item and appended once for each copy: items A with 2
        // copies and B with 1 give A, A, B.
        const DevLabelSheet::Label label = labelOf(product, body);
        for (int copy = item.toObject().value(QStringLiteral("copies")).toInt(); copy > 0; --copy)
            labels << label;
    }
    return FakeResponse::text(DevLabelSheet::pdf(sheetOf(body), labels), "application/pdf");
}
