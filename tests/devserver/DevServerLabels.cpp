#include "DevServerLabels.h"

#include "DevDecimal.h"
#include "DevPdf.h"
#include "DevServerKeys.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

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

void DevServerLabels::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
    // The fixture preview holds the picture; its figures are computed.
    QFile preview(fixtures.folder() + QStringLiteral("/POST") + kPreview + QStringLiteral(".json"));
    m_picture = preview.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(preview.readAll())
                                                        .object()
                                                        .value(QStringLiteral("preview_png"))
                                                        .toString()
                                                        .toLatin1()
                                                  : QByteArray();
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
        QJsonObject { { QStringLiteral("preview_png"), QString::fromLatin1(m_picture) },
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
    QStringList lines { QStringLiteral("Ürün etiketleri · %1 · %2 x %3 mm")
                            .arg(text(body, QStringLiteral("code_type")),
                                text(body, QStringLiteral("width_mm")),
                                text(body, QStringLiteral("height_mm"))),
        QString() };
    for (const QJsonValue &item : body.value(QStringLiteral("items")).toArray()) {
        const QJsonObject product = m_fixtures.row(QStringLiteral("/api/v1/products"),
            text(item.toObject(), QStringLiteral("product_id")));
        lines << QStringLiteral("%1 x %2  %3")
                     .arg(item.toObject().value(QStringLiteral("copies")).toInt())
                     .arg(text(product, QStringLiteral("sku")),
                         text(product, QStringLiteral("name")));
    }
    return FakeResponse::text(DevPdf::textPage(lines), "application/pdf");
}
