/*
 * Turns an uploaded Excel sheet of stock quantities into product cards and stock movements, in two
 * steps. A preview reads the sheet, plans its rows against the store without changing cards or
 * stock, and keeps the outcome with the cells and a hash. An apply runs the same plan() again and
 * writes when the hash still matches, so a rule changed there changes both steps. Cards are
 * written before movements, because the movement of a new product needs the id its card was given.
 * An applied import answers a repeat with its stored result and keeps its document number from
 * being applied again.
 */
#include "DevStockImports.h"

#include "DevListQuery.h"
#include "DevPricing.h"
#include "DevProductSections.h"
#include "DevServerReferences.h"
#include "DevServerStock.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

using Value = DevDecimal::Value;

const QString kApi = QStringLiteral("/api/v1");
const QString kImports = QStringLiteral("/api/v1/imports");
const QString kProducts = QStringLiteral("/api/v1/products");
const QByteArray kXlsxType
    = QByteArrayLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

const auto text = &DevFixtures::text;

// The limits the import page announces.
const int kRowLimit = 500;
// 5,242,880 bytes, compared with the size of the request body before the workbook is opened.
const qint64 kFileLimit = 5 * 1024 * 1024;
// Previews kept for an apply that has not come yet; an older one is made again.
const int kWaitingLimit = 50;

// The columns of the sheet: the field each reads and its heading.
struct Column
{
    // Also accepted as a heading itself: a column headed "sku" is read like one headed "Stok
    // kodu".
    const char *key;
    const char *heading;
};
// The order here is the order of the template's columns. Reading does not depend on it, since
// preview() finds each column by its heading.
const Column kColumns[] = {
    { "sku", "Stok kodu" },
    { "warehouse", "Depo kodu" },
    { "quantity", "Miktar" },
    { "unit_code", "Birim" },
    { "name", "Ürün adı" },
    { "purchase_price_net", "Alış net" },
    { "sale_price_net", "Satış net" },
    { "min_stock", "Kritik stok" },
    { "barcode", "Barkod" },
    { "brand", "Marka" },
    { "model", "Model" },
};
// The fields of a product card that a row may set, in the preview's order.
const char *const kCardFields[]
    = { "name", "purchase_price_net", "sale_price_net", "min_stock", "barcode", "brand", "model" };

// The heading a field has in the sheet, for use in messages. A key outside the table comes back
// unchanged, so an error still names its field.
QString headingOf(const QString &key)
{
    for (const Column &column : kColumns) {
        if (key == QLatin1String(column.key))
            return QString::fromUtf8(column.heading);
    }
    return key;
}

// A heading as it is compared: the letters in Turkish lower case, the
// blanks single ("STOK  KODU" is "stok kodu").
QString folded(const QString &heading)
{
    return DevListQuery::lower(heading.simplified());
}

bool isPrice(const QString &key)
{
    return key == QLatin1String("purchase_price_net") || key == QLatin1String("sale_price_net");
}

// Prices are read as amounts and kept with four decimals; min_stock is read as a quantity and kept
// with three.
bool isDecimalField(const QString &key)
{
    return isPrice(key) || key == QLatin1String("min_stock");
}

// A quantity as a cell holds it ("12", "2.5", "2,5", "-3"): its value and
// its decimals (trailing zeros left out); false when it is no decimal.
bool quantityOf(const QString &cell, Value *value, int *decimals)
{
    // One separator at most, with digits on both sides of it: "1.234,5", ",5" and "5," do not
    // match.
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+(?:[.,]([0-9]+))?$"));
    const QString trimmed = cell.trimmed();
    const QRegularExpressionMatch match = number.match(trimmed);
    if (!match.hasMatch())
        return false;
    QString fraction = match.captured(1);
    // Only decimals that carry a value count: "12,500" has one and "12,00" has none, so a unit
    // without decimals still accepts "12,00".
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    *decimals = int(fraction.size());
    QString plain = trimmed;
    if (plain.startsWith(QLatin1Char('+')))
        plain.remove(0, 1);
    // `decimals` is already set when this fails, but the value is to be used only after true.
    return *decimals <= DevDecimal::kQuantity.decimals
        && DevDecimal::read(plain, value, DevDecimal::kQuantity);
}

QString quantityText(Value value)
{
    // A fixed three decimals give equal quantities equal text, which matters because these texts
    // go into the hash of the plan.
    return DevDecimal::format(value, 3);
}

// The heading goes before the message, so messages are worded to read on from it: "Stok kodu: boş;
// ...". `row` is the number the sheet reader gave the row, not its place in the list of lines.
QJsonObject errorOf(int row, const QString &field, const QString &sku, const QString &message)
{
    return QJsonObject { { QStringLiteral("row"), row }, { QStringLiteral("field"), field },
        { QStringLiteral("sku"), sku },
        { QStringLiteral("message"), headingOf(field) + QStringLiteral(": ") + message } };
}

} // namespace

void DevStockImports::load(
    const DevFixtures &fixtures, DevServerStock *stock, DevPreviewBudget *previews)
{
    m_fixtures = fixtures;
    // The previews go back to the budget that kept them, so this must run before m_previews points
    // to another budget and before m_order is emptied. On the first load m_order is empty and the
    // pointer is not used.
    for (const QString &id : std::as_const(m_order))
        m_previews->forget(id);
    m_ownPreviews.clear();
    // Without a shared budget the previews are counted in one of this object's own.
    m_previews = previews ? previews : &m_ownPreviews;
    // `stock` must work on the same store as `fixtures`: apply() moves stock through m_stock and
    // then reads the movements back through m_fixtures.
    m_stock = stock;
    m_imports.clear();
    m_order.clear();
}

QStringList DevStockImports::fixedRoutes()
{
    // The paths with an import's id in them cannot be listed ahead; answer() recognises those by
    // their shape.
    return { QStringLiteral("GET /api/v1/imports/template"),
        QStringLiteral("POST /api/v1/imports/preview") };
}

QStringList DevStockImports::headings()
{
    QStringList headings;
    for (const Column &column : kColumns)
        headings << QString::fromUtf8(column.heading);
    return headings;
}

QByteArray DevStockImports::templateWorkbook()
{
    // The sheet holds the heading row alone, so a template sent back unfilled is refused by
    // preview() for having no rows.
    return DevXlsx::workbook(QStringLiteral("Stok"), { headings() });
}

// False leaves `response` untouched. The two fixed paths are tested first, since "template" and
// "preview" would otherwise be taken for ids.
bool DevStockImports::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.method == "GET" && request.path == kImports + QStringLiteral("/template")) {
        *response = FakeResponse::text(templateWorkbook(), kXlsxType);
        return true;
    }
    if (request.method == "POST" && request.path == kImports + QStringLiteral("/preview")) {
        *response = preview(request);
        return true;
    }
    if (!request.path.startsWith(kImports + QLatin1Char('/')))
        return false;
    // "/api/v1/imports/imp-7/apply" gives "imp-7" and "apply"; a GET must have the id alone, a
    // POST exactly these two parts.
    const QStringList parts = request.path.mid(kImports.size() + 1).split(QLatin1Char('/'));
    const QString id = parts.first();
    const bool read = request.method == "GET" && parts.size() == 1;
    const bool applying
        = request.method == "POST" && parts.size() == 2 && parts.at(1) == QLatin1String("apply");
    if (id.isEmpty() || (!read && !applying))
        return false;
    // An id may be unknown because its preview was dropped for newer ones or because load()
    // started over, so the message asks for a new preview.
    if (!m_imports.contains(id)) {
        *response = FakeResponse::error(
            404, QStringLiteral("Excel aktarımı bulunamadı; dosyayı yeniden önizleyin."));
        return true;
    }
    *response = read ? FakeResponse::json(m_imports.value(id).record) : apply(id);
    return true;
}

// The checks go from cheap to costly: the query values, the document number, the body's size, then
// the workbook. Each of them refuses the whole file with one error. Faults of single rows are
// gathered in the record's "errors" instead, so that one preview shows them together.
FakeResponse DevStockImports::preview(const FakeRequest &request)
{
    const QString kind = request.queryValue(QStringLiteral("kind")).trimmed();
    const QString mode = request.queryValue(QStringLiteral("mode")).trimmed();
    const QString reference = request.queryValue(QStringLiteral("document_reference")).trimmed();
    if (kind != QLatin1String("STOCK"))
        return DevFixtures::refused(
            QStringLiteral("Aktarım türü geçersiz; stok miktarları (STOCK) aktarılabilir."),
            QStringLiteral("kind"));
    static const QStringList modes { QStringLiteral("BALANCE"), QStringLiteral("RECEIPT"),
        QStringLiteral("ISSUE") };
    if (!modes.contains(mode))
        return DevFixtures::refused(QStringLiteral("Miktarın anlamı geçersiz; son bakiye "
                                                   "(BALANCE), giriş (RECEIPT) veya çıkış "
                                                   "(ISSUE) olmalı."),
            QStringLiteral("mode"));
    if (reference.isEmpty() || reference.size() > 64)
        return DevFixtures::refused(
            QStringLiteral("Belge / sayım numarası gerekli ve en fazla 64 karakter olmalı."),
            QStringLiteral("document_reference"));
    // Asked here to spare a useless preview, and again in apply(), because two previews under one
    // number may wait side by side.
    const QString earlier = appliedUnder(reference);
    if (!earlier.isEmpty())
        return DevFixtures::refused(QStringLiteral("%1 belgesi daha önce aktarıldı; aynı belge "
                                                   "ikinci kez stok yazmaz. Başka bir belge "
                                                   "numarası girin.")
                                        .arg(reference),
            QStringLiteral("document_reference"));
    if (request.body.size() > kFileLimit)
        return DevFixtures::refused(
            QStringLiteral("Excel dosyası en fazla 5 MB olabilir."), QStringLiteral("file"));

    QList<DevXlsx::Row> sheet;
    QString error;
    // The heading and one row past the limit are read, and no more.
    if (!DevXlsx::sheet(request.body, &sheet, &error, DevXlsx::Limits { kRowLimit + 1 }))
        return DevFixtures::refused(error, QStringLiteral("file"));
    if (sheet.isEmpty())
        return DevFixtures::refused(QStringLiteral("Çalışma sayfası boş; Excel şablonunun "
                                                   "başlıklarının altına satırları yazın."),
            QStringLiteral("file"));
    // The first filled row names the columns.
    const DevXlsx::Row head = sheet.takeFirst();
    QHash<QString, int> columnOf;
    for (int c = 0; c < head.cells.size(); ++c) {
        // Columns may stand in any order, and a heading that matches nothing is passed over, so a
        // sheet may carry columns of its own.
        const QString heading = folded(head.cells.at(c));
        for (const Column &column : kColumns) {
            const QString key = QString::fromLatin1(column.key);
            if (heading != folded(QString::fromUtf8(column.heading)) && heading != key)
                continue;
            // Also caught when one column uses the heading and another the key, such as "Stok
            // kodu" beside "sku": a row would then have two values for one field.
            if (columnOf.contains(key))
                return DevFixtures::refused(
                    QStringLiteral("“%1” başlığı sayfada iki kez geçiyor.").arg(headingOf(key)),
                    QStringLiteral("file"));
            columnOf.insert(key, c);
        }
    }
    QStringList missing;
    // These columns must exist, though their cells may be empty; plan() decides row by row whether
    // an empty cell is a fault.
    for (const char *required : { "sku", "warehouse", "quantity" }) {
        if (!columnOf.contains(QLatin1String(required)))
            missing << QStringLiteral("“%1”").arg(headingOf(QLatin1String(required)));
    }
    if (!missing.isEmpty())
        return DevFixtures::refused(QStringLiteral("Sayfanın ilk satırında %1 başlığı yok; Excel "
                                                   "şablonunu indirip başlıklarını koruyun.")
                                        .arg(missing.join(QStringLiteral(", "))),
            QStringLiteral("file"));
    if (sheet.isEmpty())
        return DevFixtures::refused(QStringLiteral("Sayfada başlıklardan başka satır yok; "
                                                   "aktarılacak satırları başlıkların altına "
                                                   "yazın."),
            QStringLiteral("file"));
    if (sheet.size() > kRowLimit)
        return DevFixtures::refused(
            QStringLiteral("Bir dosyada en fazla %1 satır olabilir; bu dosyada daha fazlası var.")
                .arg(kRowLimit),
            QStringLiteral("file"));

    QList<Line> lines;
    for (const DevXlsx::Row &row : std::as_const(sheet)) {
        Line line;
        line.number = row.number;
        // A row shorter than the heading gives empty text for the cells it lacks, so each line has
        // an entry for every column found.
        for (auto it = columnOf.cbegin(); it != columnOf.cend(); ++it)
            line.cells.insert(it.key(), row.cells.value(it.value()).trimmed());
        lines.append(line);
    }
    const Plan planned = plan(lines, mode);
    const QString id = m_fixtures.claim(QStringLiteral("imp-"));
    // "file_rows" counts the sheet's rows and "rows" the planned changes: one sheet row that
    // creates a product and receives stock for it gives two. Applying needs no errors and at least
    // one planned change.
    QJsonObject record { { QStringLiteral("id"), id }, { QStringLiteral("kind"), kind },
        { QStringLiteral("mode"), mode }, { QStringLiteral("document_reference"), reference },
        { QStringLiteral("status"), QStringLiteral("PREVIEWED") },
        { QStringLiteral("file_rows"), int(lines.size()) },
        { QStringLiteral("can_apply"), planned.errors.isEmpty() && !planned.rows.isEmpty() },
        { QStringLiteral("rows"), planned.rows }, { QStringLiteral("errors"), planned.errors },
        { QStringLiteral("created_at"), DevFixtures::now() },
        { QStringLiteral("created_by_username"), m_fixtures.actor() } };
    // Added last, and taken over the parts that a later plan can reproduce; the id, the time and
    // the user are left out of it.
    record.insert(QStringLiteral("expected_hash"), hashOf(record, planned));
    // The cells are kept beside the record because apply() plans from them again and does not read
    // the workbook a second time.
    m_imports.insert(id, Import { record, lines, false, QJsonObject() });
    m_order.append(id);
    // The budget is charged for both things kept: the record and the cells of the lines.
    qint64 bytes = DevPreviewBudget::sizeOf(record);
    for (const Line &line : std::as_const(lines)) {
        bytes += 64;
        for (auto it = line.cells.cbegin(); it != line.cells.cend(); ++it)
            bytes += DevPreviewBudget::sizeOf(it.key()) + DevPreviewBudget::sizeOf(it.value());
    }
    // When the budget drops the preview, its id must leave both m_imports and m_order, which are
    // to name the same imports.
    m_previews->keep(id, bytes, [self = DevLink<DevStockImports>(this), id] {
        self->m_imports.remove(id);
        self->m_order.removeOne(id);
    });
    // A long run keeps its newest previews only; what was applied stays,
    // as the document of its movements.
    for (QStringList old = waiting(); old.size() > kWaitingLimit; old.removeFirst()) {
        // waiting() lists ids in the order they were previewed, so the first is the oldest; with
        // 51 waiting, one goes. It is taken out of the budget, the map and the order together.
        m_previews->forget(old.first());
        m_imports.remove(old.first());
        m_order.removeOne(old.first());
    }
    return FakeResponse::json(record);
}

// Works out what the lines would do to the store, without writing. Each line adds either its
// faults to `errors` or its changes to `rows` (what the preview shows) and `steps` (what apply()
// carries out). Lines are taken in the sheet's order, and a later one is checked against what
// earlier ones set.
DevStockImports::Plan DevStockImports::plan(const QList<Line> &lines, const QString &mode) const
{
    Plan plan;
    // The store's products and warehouses by their codes, as a person
    // writes them (in any case).
    const auto codeKey = [](const QString &code) { return code.trimmed().toUpper(); };
    QHash<QString, QJsonObject> products;
    QHash<QString, QString> barcodes; // barcode → the stock code that holds it
    for (const QJsonValue &value : m_fixtures.rows(kProducts)) {
        const QJsonObject product = value.toObject();
        products.insert(codeKey(text(product, QStringLiteral("sku"))), product);
        if (!text(product, QStringLiteral("barcode")).trimmed().isEmpty())
            barcodes.insert(text(product, QStringLiteral("barcode")).trimmed(),
                codeKey(text(product, QStringLiteral("sku"))));
    }
    QHash<QString, QJsonObject> warehouses;
    for (const QJsonValue &value : m_fixtures.rows(kApi + QStringLiteral("/lookups/warehouses")))
        warehouses.insert(
            codeKey(text(value.toObject(), QStringLiteral("code"))), value.toObject());
    QHash<QString, QJsonObject> units;
    for (const QJsonValue &value : m_fixtures.rows(kApi + QStringLiteral("/reference-data/units")))
        units.insert(codeKey(text(value.toObject(), QStringLiteral("code"))), value.toObject());
    // An unknown id gives an empty object, which the checks below treat as having no unit to
    // compare with.
    const auto unitById = [&units](const QString &id) {
        for (const QJsonObject &unit : units) {
            if (text(unit, QStringLiteral("id")) == id)
                return unit;
        }
        return QJsonObject();
    };

    // What earlier rows of the sheet set: each stock code's card (its row
    // and fields) and each stock code and warehouse moved.
    struct Card
    {
        // The row that first set the card, named in the message when a later row disagrees with
        // it.
        int row = 0;
        // The values in their kept form, so that they compare as text.
        QHash<QString, QString> fields;
        QJsonObject unit;
        QString name;
    };
    QHash<QString, Card> cards;
    QHash<QString, int> moved; // "SKU|WAREHOUSE" → row
    for (const Line &line : lines) {
        QJsonArray faults;
        const QString sku = line.cells.value(QStringLiteral("sku"));
        // Gathers a fault without ending the row, so a row with several mistakes reports them in
        // one pass.
        const auto fault = [&](const char *field, const QString &message) {
            faults.append(errorOf(line.number, QLatin1String(field), sku, message));
        };
        const QString skuKey = codeKey(sku);
        const QJsonObject product = products.value(skuKey);
        const bool known = !product.isEmpty();
        // New means neither in the store nor set by an earlier row. When rows 2 and 3 both name an
        // unknown "A1" and row 2 is accepted, row 2 creates it and row 3 is not new. When row 2
        // has a fault, no card is remembered and row 3 is judged as new.
        const bool isNew = !known && !cards.contains(skuKey);

        // The product card the row asks for, field by field.
        QHash<QString, QString> given;
        for (const char *field : kCardFields) {
            const QString cell = line.cells.value(QLatin1String(field));
            // An empty cell asks for nothing: it leaves a stored field as it is and cannot clear
            // it.
            if (!cell.isEmpty())
                given.insert(QLatin1String(field), cell);
        }
        if (sku.isEmpty()) {
            fault("sku", QStringLiteral("boş; her satırda ürünün stok kodu olmalı."));
            for (const QJsonValue &each : std::as_const(faults))
                plan.errors.append(each);
            // Without a stock code there is no product to check the other cells against, so this
            // row ends here with its one fault.
            continue;
        }
        // A product without the field counts as active.
        if (known && !product.value(QStringLiteral("is_active")).toBool(true))
            fault("sku",
                QStringLiteral("%1 kullanımda olmayan bir ürün; önce ürün kartını etkinleştirin.")
                    .arg(sku));
        if (!known && !cards.contains(skuKey) && !given.contains(QStringLiteral("name")))
            fault("sku",
                QStringLiteral("%1 stok kodlu ürün yok; yeni ürün için “Ürün adı” ve “Birim” "
                               "yazın.")
                    .arg(sku));
        // The unit: a new card's base unit, or the product's own.
        const QString unitCell = line.cells.value(QStringLiteral("unit_code"));
        // For a new stock code this is still empty; for one that an earlier row created it is the
        // unit that row gave.
        QJsonObject unit
            = known ? unitById(text(product, QStringLiteral("unit_id"))) : cards.value(skuKey).unit;
        // A new product without a name already has its fault, and its unit is then not examined as
        // well.
        if (isNew && given.contains(QStringLiteral("name"))) {
            unit = units.value(codeKey(unitCell));
            if (unitCell.isEmpty())
                fault("unit_code", QStringLiteral("yeni ürünün birimi gerekli (örneğin ADET)."));
            else if (unit.isEmpty())
                fault("unit_code", QStringLiteral("%1 birimi tanımlı değil.").arg(unitCell));
        } else if (!unitCell.isEmpty() && !unit.isEmpty()
            && codeKey(unitCell) != codeKey(text(unit, QStringLiteral("code")))) {
            // Quantities are taken in the base unit and not converted, so another unit in the cell
            // is refused rather than read as the base unit.
            fault("unit_code",
                QStringLiteral("miktar ürünün temel biriminde (%1) yazılmalı; birim aktarımla "
                               "değişmez.")
                    .arg(text(unit, QStringLiteral("code"))));
        }
        // Three places are assumed when the unit is unknown or does not state its own.
        const int places = unit.value(QStringLiteral("decimal_places")).toInt(3);

        // The card's fields as the store would keep them.
        QHash<QString, QString> kept;
        for (auto it = given.cbegin(); it != given.cend(); ++it) {
            QString value = it.value();
            if (isDecimalField(it.key())) {
                Value number = 0;
                const bool read = DevDecimal::read(value, &number,
                    isPrice(it.key()) ? DevDecimal::kAmount : DevDecimal::kQuantity);
                if (!read || number < 0) {
                    faults.append(errorOf(line.number, it.key(), sku,
                        QStringLiteral("%1 sıfır veya daha büyük bir sayı olmalı (örneğin "
                                       "12,50).")
                            .arg(value)));
                    continue;
                }
                // One form for equal numbers: "12,5" and "12,50" both become "12.5000" as a price,
                // so two rows that write them differently still agree.
                value = DevDecimal::format(number, isPrice(it.key()) ? 4 : 3);
            }
            kept.insert(it.key(), value);
        }
        const QString barcode = kept.value(QStringLiteral("barcode"));
        // A product may repeat its own barcode; only one held under another stock code is a fault.
        if (!barcode.isEmpty() && barcodes.contains(barcode) && barcodes.value(barcode) != skuKey)
            fault("barcode",
                QStringLiteral("%1 barkodu başka bir üründe (%2) kayıtlı.")
                    .arg(barcode, barcodes.value(barcode)));
        // A stock code on several rows: its card is one, so its fields agree.
        if (cards.contains(skuKey)) {
            const Card &first = cards.value(skuKey);
            for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
                // Only fields that both rows fill are compared, so the later row may leave the
                // card's cells empty.
                if (first.fields.contains(it.key()) && first.fields.value(it.key()) != it.value())
                    faults.append(errorOf(line.number, it.key(), sku,
                        QStringLiteral("%1. satırda aynı ürün için başka bir değer yazılmış.")
                            .arg(first.row)));
            }
        }

        // The stock the row moves.
        const QString warehouseCell = line.cells.value(QStringLiteral("warehouse"));
        const QString quantityCell = line.cells.value(QStringLiteral("quantity"));
        const QJsonObject warehouse = warehouses.value(codeKey(warehouseCell));
        Value quantity = 0;
        Value before = 0;
        Value delta = 0;
        // A row may set the card alone, with neither warehouse nor quantity. Once one of the two
        // is filled, the other is required.
        const bool moves = !quantityCell.isEmpty();
        if (moves || !warehouseCell.isEmpty()) {
            int decimals = 0;
            if (warehouseCell.isEmpty())
                fault("warehouse", QStringLiteral("miktar yazılan satırda depo kodu olmalı."));
            else if (warehouse.isEmpty())
                fault("warehouse", QStringLiteral("%1 kodlu depo yok.").arg(warehouseCell));
            if (!moves)
                fault("quantity", QStringLiteral("depo yazılan satırda miktar olmalı."));
            else if (!quantityOf(quantityCell, &quantity, &decimals))
                fault("quantity",
                    QStringLiteral("%1 bir sayı değil; miktarı rakamla yazın (örneğin 12 veya "
                                   "12,5).")
                        .arg(quantityCell));
            else if (!unit.isEmpty() && decimals > places)
                fault("quantity",
                    places == 0
                        ? QStringLiteral("%1 birimi küsuratlı olamaz; %2 tam sayı olmalı.")
                              .arg(text(unit, QStringLiteral("code")), quantityCell)
                        : QStringLiteral("%1 biriminde en fazla %2 ondalık basamak olabilir; %3 "
                                         "yazılmış.")
                              .arg(text(unit, QStringLiteral("code")))
                              .arg(places)
                              .arg(quantityCell));
            // A product may appear once per warehouse because `before` is read from the store and
            // does not count earlier rows: with 10 in stock, two issues of 6 would each see 10 and
            // both pass.
            const QString place = skuKey + QLatin1Char('|') + codeKey(warehouseCell);
            if (moved.contains(place))
                fault("sku",
                    QStringLiteral("aynı ürün ve depo %1. satırda da var; bir ürünü bir depoda "
                                   "bir kez yazın.")
                        .arg(moved.value(place)));
            // The balance is looked up only when the row has no fault so far, because the product,
            // warehouse and quantity are known to be usable only then.
            if (faults.isEmpty()) {
                before = known ? m_stock->balance(text(product, QStringLiteral("id")),
                             text(warehouse, QStringLiteral("id")))
                               : 0;
                // The cell is the stock that should remain, so the movement is the difference: 7
                // written where 10 are held gives -3. Zero is allowed here, while a receipt or an
                // issue must be above zero.
                if (mode == QLatin1String("BALANCE")) {
                    delta = quantity - before;
                    if (quantity < 0)
                        fault("quantity", QStringLiteral("son bakiye sıfırdan küçük olamaz."));
                } else if (quantity <= 0) {
                    fault("quantity", QStringLiteral("miktar sıfırdan büyük olmalı."));
                } else if (mode == QLatin1String("RECEIPT")) {
                    delta = quantity;
                } else {
                    delta = -quantity;
                    // An issue may take the whole balance but no more: from 10, an issue of 10
                    // passes and one of 11 is refused.
                    if (quantity > before)
                        fault("quantity",
                            QStringLiteral("yetersiz stok: %1 deposunda %2 %3 var.")
                                .arg(text(warehouse, QStringLiteral("code")),
                                    DevPricing::turkishQuantity(before),
                                    text(unit, QStringLiteral("code"))));
                }
            }
        }
        // A row with any fault plans nothing and is not remembered in `cards` or `moved`, so later
        // rows are not measured against it.
        if (!faults.isEmpty()) {
            for (const QJsonValue &each : std::as_const(faults))
                plan.errors.append(each);
            continue;
        }
        if (moves)
            moved.insert(skuKey + QLatin1Char('|') + codeKey(warehouseCell), line.number);

        // The row's card: a new one, or the fields it changes.
        const QString name
            = known ? text(product, QStringLiteral("name")) : kept.value(QStringLiteral("name"));
        // The card comes before the row's movement in both lists, so the preview shows the product
        // being created first.
        if (isNew) {
            QJsonObject after;
            for (const char *field : kCardFields) {
                if (kept.contains(QLatin1String(field)))
                    after.insert(QLatin1String(field), kept.value(QLatin1String(field)));
            }
            plan.rows.append(QJsonObject { { QStringLiteral("row"), line.number },
                { QStringLiteral("sku"), sku }, { QStringLiteral("name"), name },
                { QStringLiteral("operation"), QStringLiteral("CREATE") },
                { QStringLiteral("warehouse"), QString() },
                { QStringLiteral("unit_code"), text(unit, QStringLiteral("code")) },
                { QStringLiteral("before"), QJsonObject() }, { QStringLiteral("after"), after } });
            Step step;
            step.kind = Step::Kind::Create;
            step.row = line.number;
            step.sku = sku;
            step.fields = after;
            // The step needs the unit's id for the store, while the shown row names the unit by
            // its code.
            step.fields.insert(QStringLiteral("unit_id"), text(unit, QStringLiteral("id")));
            plan.steps.append(step);
            cards.insert(skuKey, Card { line.number, kept, unit, name });
            // Claimed for this stock code, so a later row that gives the barcode to another code
            // is refused.
            if (!barcode.isEmpty())
                barcodes.insert(barcode, skuKey);
        } else if (known && !cards.contains(skuKey)) {
            QJsonObject before;
            QJsonObject after;
            for (const char *field : kCardFields) {
                const QString key = QLatin1String(field);
                if (!kept.contains(key))
                    continue;
                const QJsonValue stored = product.value(key);
                // Decimals are compared by value, so a stored "12.5" equals a kept "12.5000" and
                // is no change. A stored decimal that is not text counts as different.
                const bool same = isDecimalField(key) ? stored.isString()
                        && DevDecimal::parse(stored.toString())
                            == DevDecimal::parse(kept.value(key))
                                                      : stored.toString() == kept.value(key);
                if (same)
                    continue;
                // An undefined value would remove the key from the object, so a field the product
                // lacks is shown as null.
                before.insert(key, stored.isUndefined() ? QJsonValue() : stored);
                after.insert(key, kept.value(key));
            }
            // A row that repeats what the card already holds plans no update.
            if (!after.isEmpty()) {
                plan.rows.append(QJsonObject { { QStringLiteral("row"), line.number },
                    { QStringLiteral("sku"), text(product, QStringLiteral("sku")) },
                    { QStringLiteral("name"),
                        after.contains(QStringLiteral("name")) ? after.value(QStringLiteral("name"))
                                                               : QJsonValue(name) },
                    { QStringLiteral("operation"), QStringLiteral("UPDATE") },
                    { QStringLiteral("warehouse"), QString() },
                    { QStringLiteral("before"), before }, { QStringLiteral("after"), after } });
                Step step;
                step.kind = Step::Kind::Update;
                step.row = line.number;
                step.sku = sku;
                step.productId = text(product, QStringLiteral("id"));
                step.fields = after;
                plan.steps.append(step);
            }
            // Remembered even when nothing changed: later rows of this stock code are still
            // compared with it and do not plan the card again.
            cards.insert(skuKey, Card { line.number, kept, unit, name });
        }
        if (!moves)
            continue;
        // Listed even when the difference is zero, so a count that matches the stock still shows
        // in the preview; apply() then makes no movement for it.
        plan.rows.append(QJsonObject { { QStringLiteral("row"), line.number },
            { QStringLiteral("sku"), known ? text(product, QStringLiteral("sku")) : sku },
            { QStringLiteral("name"), known ? name : cards.value(skuKey).name },
            { QStringLiteral("operation"), mode },
            { QStringLiteral("warehouse"), text(warehouse, QStringLiteral("code")) },
            { QStringLiteral("unit_code"), text(unit, QStringLiteral("code")) },
            { QStringLiteral("before"), quantityText(before) },
            { QStringLiteral("after"), quantityText(before + delta) },
            { QStringLiteral("delta"), quantityText(delta) } });
        Step step;
        step.kind = Step::Kind::Move;
        step.row = line.number;
        step.sku = sku;
        // Empty for a product this sheet creates, as it has no id yet; apply() finds it by the
        // stock code.
        step.productId = text(product, QStringLiteral("id"));
        step.warehouseId = text(warehouse, QStringLiteral("id"));
        step.delta = delta;
        plan.steps.append(step);
    }
    return plan;
}

// A short fingerprint of what a preview showed. `record` gives the kind, mode and document number,
// which stay fixed, and `plan` gives the rows and errors, so the same call serves the first plan
// and the repeated one.
QString DevStockImports::hashOf(const QJsonObject &record, const Plan &plan)
{
    const QJsonObject done { { QStringLiteral("kind"), record.value(QStringLiteral("kind")) },
        { QStringLiteral("mode"), record.value(QStringLiteral("mode")) },
        { QStringLiteral("document_reference"),
            record.value(QStringLiteral("document_reference")) },
        { QStringLiteral("rows"), plan.rows }, { QStringLiteral("errors"), plan.errors } };
    // The first 16 hex digits of the SHA-256, which is 64 bits. QJsonObject keeps its keys sorted,
    // so equal content gives equal text.
    return QString::fromLatin1(QCryptographicHash::hash(
        QJsonDocument(done).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(16));
}

// The id of the applied import with this document number, or empty when there is none. Case is
// ignored, so "say-1" and "SAY-1" are one document; previews still waiting do not count.
QString DevStockImports::appliedUnder(const QString &reference) const
{
    for (const QString &id : m_order) {
        const Import &kept = m_imports[id];
        if (kept.applied
            && text(kept.record, QStringLiteral("document_reference"))
                    .compare(reference, Qt::CaseInsensitive)
                == 0)
            return id;
    }
    return {};
}

// The previews not yet applied, oldest first, as m_order is filled in the order they are made.
QStringList DevStockImports::waiting() const
{
    QStringList ids;
    for (const QString &id : m_order) {
        if (!m_imports.value(id).applied)
            ids << id;
    }
    return ids;
}

FakeResponse DevStockImports::apply(const QString &id)
{
    // A reference into the map, so the changes below are kept. answer() has checked that the id
    // exists; otherwise this would insert an empty import. No import may be added or removed while
    // the reference is in use.
    Import &kept = m_imports[id];
    // This comes before the other checks, because an applied import has "can_apply" false and its
    // own document number taken, and would be refused by them. A repeated request writes nothing
    // and gets the first result, marked as replayed.
    if (kept.applied) {
        QJsonObject again = kept.result;
        again.insert(QStringLiteral("replayed"), true);
        return FakeResponse::json(again);
    }
    if (!kept.record.value(QStringLiteral("can_apply")).toBool())
        return FakeResponse::error(409,
            QStringLiteral("Hatalı satırlar düzeltilmeden aktarım uygulanmaz; dosyayı düzeltip "
                           "yeniden önizleyin."));
    const QString reference = text(kept.record, QStringLiteral("document_reference"));
    // This import is not applied yet, so any match is another one that was previewed under the
    // same number and applied first.
    if (!appliedUnder(reference).isEmpty())
        return FakeResponse::error(409,
            QStringLiteral("%1 belgesi başka bir aktarımla uygulandı; tekrar stok yazılmadı.")
                .arg(reference));
    // What the store would take now must be what the preview showed.
    const Plan planned = plan(kept.lines, text(kept.record, QStringLiteral("mode")));
    // With 10 in stock and a counted 7, the preview showed -3. If a sale takes 2 in between, the
    // new plan starts from 8 and gives -1, the hashes differ and nothing is written. Changes to
    // products the sheet does not touch leave the hash as it was.
    if (hashOf(kept.record, planned) != text(kept.record, QStringLiteral("expected_hash")))
        return FakeResponse::error(409,
            QStringLiteral("Stok veya ürün kartları önizlemeden sonra değişti; dosyayı yeniden "
                           "önizleyin."));

    // The cards first, so that the movements of a new product find it.
    QHash<QString, QString> created; // stock code → new product id
    int updated = 0;
    QString tax;
    for (const QJsonValue &rate : m_fixtures.rows(kApi + QStringLiteral("/tax-rates"))) {
        // The first rate is taken as a fallback and a rate of 20 percent replaces it: of 1, 10 and
        // 20 the last is chosen, of 1 and 10 the first. Without any rates the id stays empty.
        if (tax.isEmpty()
            || DevDecimal::parse(text(rate.toObject(), QStringLiteral("rate_percent")))
                == DevDecimal::units(20))
            tax = text(rate.toObject(), QStringLiteral("id"));
    }
    for (const Step &step : planned.steps) {
        if (step.kind == Step::Kind::Create) {
            // The values of a card the sheet says nothing about; the fields of the step are then
            // laid over them.
            QJsonObject product {
                { QStringLiteral("id"), m_fixtures.claim(QStringLiteral("prd-")) },
                { QStringLiteral("sku"), step.sku },
                { QStringLiteral("barcode"), QJsonValue() },
                { QStringLiteral("category_id"), QJsonValue() },
                { QStringLiteral("category_name"), QJsonValue() },
                { QStringLiteral("purchase_price_net"), QStringLiteral("0.0000") },
                { QStringLiteral("sale_price_net"), QStringLiteral("0.0000") },
                { QStringLiteral("cash_sale_price_net"), QJsonValue() },
                { QStringLiteral("purchase_tax_rate_id"), tax },
                { QStringLiteral("sale_tax_rate_id"), tax },
                { QStringLiteral("min_stock"), QStringLiteral("0.000") },
                { QStringLiteral("brand"), QJsonValue() },
                { QStringLiteral("model"), QJsonValue() },
                { QStringLiteral("description"), QJsonValue() },
                { QStringLiteral("is_active"), true },
                { QStringLiteral("catalog_pending"), false },
                { QStringLiteral("price_version"), 1 },
            };
            for (auto it = step.fields.begin(); it != step.fields.end(); ++it)
                product.insert(it.key(), it.value());
            // The empty object stands for the card before, as a new product has none.
            DevProductSections::notePriceChange(
                m_fixtures, QJsonObject(), product, QStringLiteral("IMPORT"));
            m_fixtures.putRow(kProducts, product, false);
            // The key has the same form as in plan(), trimmed and in upper case, so a movement
            // finds its product however the row wrote the code.
            created.insert(step.sku.trimmed().toUpper(), text(product, QStringLiteral("id")));
        } else if (step.kind == Step::Kind::Update) {
            const QJsonObject before = m_fixtures.row(kProducts, step.productId);
            QJsonObject product = before;
            for (auto it = step.fields.begin(); it != step.fields.end(); ++it)
                product.insert(it.key(), it.value());
            // The step holds only fields that differ, so a price in it is a changed price. The
            // version rises by one even when both prices change.
            if (step.fields.contains(QStringLiteral("purchase_price_net"))
                || step.fields.contains(QStringLiteral("sale_price_net")))
                product.insert(QStringLiteral("price_version"),
                    product.value(QStringLiteral("price_version")).toInt() + 1);
            DevProductSections::settleCatalogWait(before, &product);
            DevProductSections::notePriceChange(
                m_fixtures, before, product, QStringLiteral("IMPORT"));
            m_fixtures.putRow(kProducts, product);
            ++updated;
        }
    }
    // Then the stock, each movement naming the import as its document.
    const DevServerStock::Reference document { QStringLiteral("STOCK_IMPORT"), reference, id };
    QStringList movementIds;
    for (const Step &step : planned.steps) {
        // Matching stock needs no movement, so the result can hold fewer movements than the
        // preview had rows.
        if (step.kind != Step::Kind::Move || step.delta == 0)
            continue;
        // Only products created above lack an id in their step, which is why the cards had to be
        // written first.
        const QString productId = step.productId.isEmpty()
            ? created.value(step.sku.trimmed().toUpper())
            : step.productId;
        movementIds << text(m_stock->move(productId, step.warehouseId, step.delta, document,
                                QStringLiteral("Excel satırı %1").arg(step.row)),
            QStringLiteral("id"));
    }
    // Worked out once, after the last movement: a movement's cost depends on those around it,
    // since a receipt may still change the cost of an earlier issue that went below zero.
    const DevStockCosts costs = m_stock->costs();
    QJsonArray movements;
    for (const QString &movementId : std::as_const(movementIds))
        movements.append(costs.costed(
            m_fixtures.object(kApi + QStringLiteral("/stock/movements/") + movementId)));

    // Set after the writes above, so from here on the import is answered from its stored result
    // and its document number is taken.
    kept.applied = true;
    // The cells served only to plan again, which an applied import no longer does.
    kept.lines.clear();
    // Applied, it is the document of its movements, and stays.
    m_previews->forget(id);
    // Kept as the answer to a repeated apply, which returns it with "replayed" turned to true.
    kept.result = QJsonObject { { QStringLiteral("id"), id },
        { QStringLiteral("document_reference"), reference },
        { QStringLiteral("created"), int(created.size()) }, { QStringLiteral("updated"), updated },
        { QStringLiteral("movements"), movements }, { QStringLiteral("replayed"), false } };
    // The record is what a GET of the import returns, so it is brought up to date too. It lists
    // the movements by id, while the result holds them in full with their costs.
    kept.record.insert(QStringLiteral("status"), QStringLiteral("APPLIED"));
    kept.record.insert(QStringLiteral("can_apply"), false);
    kept.record.insert(QStringLiteral("applied_at"), DevFixtures::now());
    kept.record.insert(QStringLiteral("applied_by_username"), m_fixtures.actor());
    kept.record.insert(QStringLiteral("created"), int(created.size()));
    kept.record.insert(QStringLiteral("updated"), updated);
    kept.record.insert(QStringLiteral("movement_ids"), QJsonArray::fromStringList(movementIds));
    return FakeResponse::json(kept.result);
}
