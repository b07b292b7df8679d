/*
 * Answers the stock count requests of the development server, from opening a count and entering
 * quantities to previewing, applying or cancelling it. A request comes in through answer(), which
 * picks the action; document() gives the count as it stands, and the store of changed counts takes
 * precedence over the fixtures. Entries, applying and cancelling each check the revision the
 * client sends and raise it by one, so work based on an older state is refused. Applying also
 * needs the token of a preview and passes the differences to the stock object. load() must run
 * first, as the other methods use the products and stock it is given, which have to outlive this
 * object.
 */
#include "DevServerCounts.h"

#include "DevDecimal.h"
#include "DevListQuery.h"
#include "DevRecordsInUse.h"
#include "DevServerProducts.h"
#include "DevServerStock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

namespace {

const QString kCounts = QStringLiteral("/api/v1/stock-counts");

const auto text = &DevFixtures::text;

// The number at the end of "cnt-0007".
int numberOf(const QString &id)
{
    // For "cnt-0007" the dash is at 3, so the text from 4 on, "0007", gives 7. Without a dash the
    // whole text is read, and text that is no number gives 0, which cannot raise the highest
    // number found in load().
    return id.mid(id.lastIndexOf(QLatin1Char('-')) + 1).toInt();
}

// The token of a reviewed state: the count and its revision.
QString reviewHash(const QJsonObject &count)
{
    // For example "cnt-0007/3". An entry, apply or cancel raises the revision, so a token from an
    // earlier preview stops matching.
    const QByteArray state = text(count, QStringLiteral("id")).toUtf8() + '/'
        + QByteArray::number(count.value(QStringLiteral("revision")).toInt());
    // The first 12 hex digits of the digest. review() hands the token out and apply() compares it,
    // both through this function, so its form can change here alone.
    return QString::fromLatin1(
        QCryptographicHash::hash(state, QCryptographicHash::Sha1).toHex().left(12));
}

FakeResponse revisionChanged()
{
    // Status 409 tells the client that its copy is outdated: the count must be read again before
    // the change is sent again.
    return FakeResponse::error(
        409, QStringLiteral("Sayım başka bir işlemle değişti; sayımı yeniden açın."));
}

// At most this many products are named one by one among a review's errors;
// more are told as their number, with the first of them.
constexpr qsizetype kNamedProblems = 10;

// The review's sentences of the products `skus` that share a problem: each
// by its code while they are few (`one` takes the code), else one sentence
// with their number and the first codes (`many` takes both).
QStringList problemSentences(const QStringList &skus, const QString &one, const QString &many)
{
    // Ten products still give ten sentences; the eleventh turns them into one.
    if (skus.size() <= kNamedProblems) {
        QStringList sentences;
        for (const QString &sku : skus)
            sentences.append(one.arg(sku));
        return sentences;
    }
    // Taking three is in range, since more than kNamedProblems codes are left here.
    const QStringList first = skus.first(3);
    const QLocale turkish(QLocale::Turkish);
    // With 12 products, `many` gets "12" and then the first three codes followed by " ve 9 ürün
    // daha". The inner arg fills its own literal before the codes are joined to it, so a percent
    // sign in a code is not taken for a place there.
    return { many.arg(turkish.toString(skus.size()))
                 .arg(first.join(QStringLiteral(", "))
                     + QStringLiteral(" ve %1 ürün daha")
                           .arg(turkish.toString(skus.size() - first.size()))) };
}

} // namespace

// Starts a run afresh: whatever was created or changed before is dropped and the numbering is
// worked out again from the fixtures.
void DevServerCounts::load(
    const DevFixtures &fixtures, const DevServerProducts *products, DevServerStock *stock)
{
    m_fixtures = fixtures;
    m_products = products;
    m_stock = stock;
    m_counts.clear();
    // The row positions describe the lines of the stored counts, so the two are cleared together.
    m_rows.clear();
    m_created.clear();
    // New counts are numbered after every count there is, a record that no
    // list shows included: an id or number is never given twice.
    m_lastNumber = 0;
    // The fixtures must be set by now, as both the list and the folder are read through them.
    for (const QJsonValue &row : m_fixtures.rows(kCounts))
        m_lastNumber = qMax(m_lastNumber, numberOf(text(row.toObject(), QStringLiteral("id"))));
    // A file "cnt-0007.json" is cut at its first dot and counts as 7. A folder that does not exist
    // has no entries and changes nothing.
    const QDir records(m_fixtures.folder() + QStringLiteral("/GET") + kCounts);
    for (const QString &file : records.entryList({ QStringLiteral("*.json") }, QDir::Files))
        m_lastNumber = qMax(m_lastNumber, numberOf(file.section(QLatin1Char('.'), 0, 0)));
}

QStringList DevServerCounts::fixedRoutes()
{
    // The paths that carry a count's id are not fixed, so they are missing here and are matched in
    // answer().
    return { QStringLiteral("POST /api/v1/stock-counts"),
        QStringLiteral("GET /api/v1/stock-counts") };
}

// The count as it stands: changed here, or as its fixture has it; a count
// that the list does not show is none.
QJsonObject DevServerCounts::document(const QString &id) const
{
    // The stored state comes first; reading the fixture for a changed count would undo its entries
    // and its revision.
    if (m_counts.contains(id))
        return m_counts.value(id);
    // The id becomes part of a fixture path below, so one with ".." is refused as unknown. The
    // empty object returned here is what answer() turns into a 404.
    if (id.isEmpty() || id.contains(QLatin1String("..")) || m_fixtures.row(kCounts, id).isEmpty())
        return {};
    return m_fixtures.object(kCounts + QLatin1Char('/') + id);
}

QString DevServerCounts::takeNumber()
{
    // Raises the counter before using it: after 7 comes "SAY-2026-0008". Four digits are the least
    // width, so 10000 is written in full.
    return QStringLiteral("SAY-2026-%1").arg(++m_lastNumber, 4, 10, QLatin1Char('0'));
}

// Books a count that is already applied, from totals counted elsewhere, and returns its id. It
// moves no stock itself. The differences are taken from the balances at the time of the call, so
// the caller must book before it moves the stock by them, or they would come out wrong.
QString DevServerCounts::recordApplied(const QString &number, const QString &warehouseId,
    const QString &title, const QJsonArray &counted)
{
    // Stays empty when no warehouse has this id; unlike create(), the count is booked all the
    // same.
    QJsonObject warehouse;
    for (const QJsonValue &row : m_products->warehouses()) {
        if (text(row.toObject(), QStringLiteral("id")) == warehouseId)
            warehouse = row.toObject();
    }
    QJsonArray lines;
    for (const QJsonValue &value : counted) {
        const QString productId = text(value.toObject(), QStringLiteral("product_id"));
        const DevDecimal::Value quantity
            = DevDecimal::parse(text(value.toObject(), QStringLiteral("counted_quantity")));
        // The line opens uncounted with its balance as expected quantity; the next two inserts
        // replace its nulls. A balance of 5 and a counted 3 give a difference of "-2.000".
        QJsonObject counting = line(productId, warehouseId);
        counting.insert(QStringLiteral("counted_quantity"), DevDecimal::format(quantity, 3));
        counting.insert(QStringLiteral("difference"),
            DevDecimal::format(quantity - m_stock->balance(productId, warehouseId), 3));
        lines.append(counting);
    }
    // The id shares the last part of the number: "SAY-2026-0008" becomes "cnt-0008", which
    // numberOf() can read back.
    const QString id = QStringLiteral("cnt-") + number.section(QLatin1Char('-'), -1);
    const QString now = DevFixtures::now();
    // Being APPLIED from the start, the count takes no entry and can be neither cancelled nor
    // applied again.
    m_counts.insert(id,
        QJsonObject {
            { QStringLiteral("id"), id },
            { QStringLiteral("count_no"), number },
            { QStringLiteral("title"), title },
            { QStringLiteral("state"), QStringLiteral("APPLIED") },
            { QStringLiteral("scope"), QStringLiteral("EMPTY") },
            { QStringLiteral("warehouse_id"), warehouseId },
            { QStringLiteral("warehouse_code"), warehouse.value(QStringLiteral("code")) },
            { QStringLiteral("revision"), 1 },
            { QStringLiteral("created_at"), now },
            { QStringLiteral("applied_at"), now },
            { QStringLiteral("lines"), lines },
        });
    m_created.append(id);
    return id;
}

// A product's line as a count opens it: uncounted, expecting its balance.
QJsonObject DevServerCounts::line(const QString &productId, const QString &warehouseId) const
{
    const QJsonObject product = m_products->product(productId);
    // The code and name are copied as they are now, so a later change of the product does not
    // reach the line until a recount builds it anew.
    return QJsonObject {
        { QStringLiteral("product_id"), productId },
        { QStringLiteral("sku_snapshot"), product.value(QStringLiteral("sku")) },
        { QStringLiteral("name_snapshot"), product.value(QStringLiteral("name")) },
        { QStringLiteral("expected_quantity"),
            DevDecimal::format(m_stock->balance(productId, warehouseId), 3) },
        { QStringLiteral("counted_quantity"), QJsonValue::Null },
        { QStringLiteral("difference"), QJsonValue::Null },
        { QStringLiteral("unit_code"), m_products->unitCode(product) },
        { QStringLiteral("stale"), false },
    };
}

// Opens a count after checking the warehouse, the title and the scope, in that order; the first
// failure is answered with the name of its field.
FakeResponse DevServerCounts::create(const QJsonObject &body)
{
    const QString warehouseId = text(body, QStringLiteral("warehouse_id"));
    QJsonObject warehouse;
    for (const QJsonValue &row : m_products->warehouses()) {
        if (text(row.toObject(), QStringLiteral("id")) == warehouseId)
            warehouse = row.toObject();
    }
    FakeResponse outOfUse;
    // Asked before the check for an unknown warehouse, so that a warehouse out of use gets its own
    // answer, which the call fills in.
    if (DevRecordsInUse::outOfUse(m_fixtures, DevRecordsInUse::Kind::Warehouse,
            body.value(QStringLiteral("warehouse_id")), QStringLiteral("warehouse_id"), &outOfUse))
        return outOfUse;
    if (warehouse.isEmpty())
        return FakeResponse::error(
            422, QStringLiteral("Depo bulunamadı."), { QStringLiteral("warehouse_id") });
    // Trimmed first, so a title of blanks is refused like an empty one.
    const QString title = text(body, QStringLiteral("title")).trimmed();
    if (title.isEmpty())
        return FakeResponse::error(
            422, QStringLiteral("Sayım adı gerekli."), { QStringLiteral("title") });
    const QString scope = text(body, QStringLiteral("scope"));
    if (scope != QLatin1String("WAREHOUSE") && scope != QLatin1String("EMPTY"))
        return FakeResponse::error(
            422, QStringLiteral("Sayım kapsamı geçersiz."), { QStringLiteral("scope") });
    // A count of scope EMPTY starts without lines and gets them one by one through entry().
    QJsonArray lines;
    if (scope == QLatin1String("WAREHOUSE")) {
        for (const QJsonValue &row : m_fixtures.rows(QStringLiteral("/api/v1/products"))) {
            const QString productId = text(row.toObject(), QStringLiteral("id"));
            // Products with a zero or negative balance get no line here; if they are found on the
            // shelf, an entry adds them.
            if (m_stock->balance(productId, warehouseId) > 0)
                lines.append(line(productId, warehouseId));
        }
    }
    // Taken after the last check, so a refused request uses up no number.
    const QString number = takeNumber();
    const QString id = QStringLiteral("cnt-") + number.section(QLatin1Char('-'), -1);
    const QJsonObject count {
        { QStringLiteral("id"), id },
        { QStringLiteral("count_no"), number },
        { QStringLiteral("title"), title },
        { QStringLiteral("state"), QStringLiteral("OPEN") },
        { QStringLiteral("scope"), scope },
        { QStringLiteral("warehouse_id"), warehouseId },
        { QStringLiteral("warehouse_code"), warehouse.value(QStringLiteral("code")) },
        { QStringLiteral("revision"), 1 },
        { QStringLiteral("created_at"), DevFixtures::now() },
        { QStringLiteral("lines"), lines },
    };
    m_counts.insert(id, count);
    m_created.append(id);
    return FakeResponse::json(count, 201);
}

// One product's counted total, or its recount, against its balance. The
// count is taken out of the store while it changes, so that its lines are
// changed in place, not copied.
FakeResponse DevServerCounts::entry(const QString &id, const QJsonObject &body)
{
    // From here until keep() runs, a stored count is missing from the store, so each return below
    // has to go through keep(); a plain return would lose the count. A count known from the
    // fixtures alone is stored by its first entry, even by a refused one.
    QJsonObject count = m_counts.contains(id) ? m_counts.take(id) : document(id);
    const auto keep = [this, &id, &count](const FakeResponse &answer) {
        m_counts.insert(id, count);
        return answer;
    };
    if (text(count, QStringLiteral("state")) != QLatin1String("OPEN"))
        return keep(FakeResponse::error(409, QStringLiteral("Sayım kapalı; giriş yapılamaz.")));
    // A revision that is missing or no number reads as -1, which cannot match a count opened here,
    // as those start at 1.
    if (body.value(QStringLiteral("expected_revision")).toInt(-1)
        != count.value(QStringLiteral("revision")).toInt())
        return keep(revisionChanged());
    const QString productId = text(body, QStringLiteral("product_id"));
    if (m_products->product(productId).isEmpty())
        return keep(FakeResponse::error(
            422, QStringLiteral("Ürün bulunamadı."), { QStringLiteral("product_id") }));
    const QString mode = text(body, QStringLiteral("mode"));
    const QString quantity = text(body, QStringLiteral("quantity"));
    // "12" and "12.5" pass; "-1", "12." and "1.2345" do not. Checking the text first means that
    // parse() below sees well-formed quantities.
    static const QRegularExpression decimal(QStringLiteral("^\\d{1,12}(\\.\\d{1,3})?$"));
    // The quantity matters for SET alone; a RECOUNT may leave it out.
    if (mode == QLatin1String("SET") && !decimal.match(quantity).hasMatch())
        return keep(FakeResponse::error(422,
            QStringLiteral("Miktar sıfır veya pozitif, en fazla 3 ondalık basamaklı olmalı."),
            { QStringLiteral("quantity") }));
    if (mode != QLatin1String("SET") && mode != QLatin1String("RECOUNT"))
        return keep(FakeResponse::error(
            422, QStringLiteral("Sayım girişi geçersiz."), { QStringLiteral("mode") }));

    const QString warehouseId = text(count, QStringLiteral("warehouse_id"));
    // Taken out rather than read, so that the count does not hold the array as well, which would
    // force a copy on the first change.
    QJsonArray lines = count.take(QStringLiteral("lines")).toArray();
    auto rows = m_rows.find(id);
    // The index from product to line position is built at the first entry of a count and kept,
    // which spares later entries the search. It stays right because lines are replaced where they
    // are or added at the end; removing or reordering lines would have to drop it.
    if (rows == m_rows.end()) {
        QHash<QString, qsizetype> found;
        found.reserve(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString product = text(lines.at(i).toObject(), QStringLiteral("product_id"));
            // When a product has several lines, the first one takes the entries.
            if (!found.contains(product))
                found.insert(product, i);
        }
        rows = m_rows.insert(id, found);
    }
    const qsizetype at = rows->value(productId, -1);
    // A product the count does not have yet gets a new line, expecting its balance of this moment.
    QJsonObject counted = at >= 0 ? lines.at(at).toObject() : line(productId, warehouseId);
    if (mode == QLatin1String("SET")) {
        const DevDecimal::Value value = DevDecimal::parse(quantity);
        counted.insert(QStringLiteral("counted_quantity"), DevDecimal::format(value, 3));
        // Measured against the quantity expected when the line was opened, not the balance now:
        // expected 5 and counted 3.5 give "-1.500".
        counted.insert(QStringLiteral("difference"),
            DevDecimal::format(
                value - DevDecimal::parse(text(counted, QStringLiteral("expected_quantity"))), 3));
    } else {
        // A recount throws the old line away: the counted quantity is empty again, the stale mark
        // is gone and the expected quantity is the present balance.
        counted = line(productId, warehouseId);
    }
    if (at >= 0) {
        lines.replace(at, counted);
    } else {
        // Must come before the append, while the size is still the position of the new line: with
        // four lines it is 4.
        rows->insert(productId, lines.size());
        lines.append(counted);
    }
    // A recount raises the revision too. The client needs the new value from the answer for its
    // next entry.
    const int revision = count.value(QStringLiteral("revision")).toInt() + 1;
    count.insert(QStringLiteral("lines"), lines);
    // Lets go of the array, so that the count alone holds it from here on.
    lines = QJsonArray();
    count.insert(QStringLiteral("revision"), revision);
    return keep(FakeResponse::json(QJsonObject {
        { QStringLiteral("revision"), revision }, { QStringLiteral("line"), counted } }));
}

// The differences of the count as they stand, with what keeps it from
// being applied: the lines with a difference or a problem, and the number of
// the others (counted, as the ledger expected).
QJsonObject DevServerCounts::review(const QJsonObject &count) const
{
    const QString warehouseId = text(count, QStringLiteral("warehouse_id"));
    const QJsonArray all = count.value(QStringLiteral("lines")).toArray();
    QJsonArray lines;
    QStringList uncounted;
    QStringList stale;
    int changed = 0;
    int unchanged = 0;
    for (const QJsonValue &value : all) {
        QJsonObject line = value.toObject();
        const QString sku = text(line, QStringLiteral("sku_snapshot"));
        QJsonValue problem = QJsonValue::Null;
        // The order decides which problem is told: a line without a quantity is reported as
        // uncounted even when it is stale as well. Lines with a problem are in neither of the two
        // totals.
        if (line.value(QStringLiteral("counted_quantity")).isNull()) {
            problem = QStringLiteral("Sayım girilmedi.");
            uncounted.append(sku);
        } else if (line.value(QStringLiteral("stale")).toBool()) {
            problem = QStringLiteral("Sayım açıldıktan sonra stok hareketi gördü.");
            stale.append(sku);
        } else if (DevDecimal::parse(text(line, QStringLiteral("difference"))) != 0) {
            ++changed;
        } else {
            ++unchanged;
            // Lines that match are counted but left out of the answer.
            continue;
        }
        // The balance of this moment, beside the expected one from when the line was opened.
        line.insert(QStringLiteral("current_quantity"),
            DevDecimal::format(
                m_stock->balance(text(line, QStringLiteral("product_id")), warehouseId), 3));
        line.insert(QStringLiteral("problem"), problem);
        lines.append(line);
    }
    QJsonArray errors = QJsonArray::fromStringList(
        problemSentences(uncounted, QStringLiteral("%1 henüz sayılmadı."),
            QStringLiteral("%1 ürün henüz sayılmadı: %2."))
        + problemSentences(stale,
            QStringLiteral("%1 sayımdan sonra stok hareketi gördü; yeniden sayın."),
            QStringLiteral("%1 ürün sayımdan sonra stok hareketi gördü; yeniden sayın: %2.")));
    // Without this, a count with no lines would have no errors and could be applied.
    if (all.isEmpty())
        errors.append(QStringLiteral("Sayımda ürün yok; önce sayılan ürünleri ekleyin."));
    // apply() has no state check of its own and relies on this error to refuse a count that is
    // already applied or cancelled.
    const bool open = text(count, QStringLiteral("state")) == QLatin1String("OPEN");
    if (!open)
        errors.append(QStringLiteral("Sayım kapalı."));
    // Whether the count can be applied depends on the errors alone; differences do not prevent it.
    return QJsonObject {
        { QStringLiteral("can_apply"), errors.isEmpty() },
        { QStringLiteral("revision"), count.value(QStringLiteral("revision")) },
        { QStringLiteral("expected_hash"), reviewHash(count) },
        { QStringLiteral("changed_lines"), changed },
        { QStringLiteral("unchanged_lines"), unchanged },
        { QStringLiteral("errors"), errors },
        { QStringLiteral("lines"), lines },
    };
}

FakeResponse DevServerCounts::apply(QJsonObject count, const QJsonObject &body)
{
    // Both must match the count as it stands, so the client has to send back what the preview gave
    // it.
    if (body.value(QStringLiteral("expected_revision")).toInt(-1)
            != count.value(QStringLiteral("revision")).toInt()
        || text(body, QStringLiteral("expected_hash")) != reviewHash(count))
        return FakeResponse::error(
            409, QStringLiteral("Sayım farkları değişti; farkları yeniden önizleyin."));
    // The review is made again here, since a matching token says nothing about uncounted or stale
    // lines. All refusals come before the first stock movement, so none leaves a count half
    // applied.
    if (!review(count).value(QStringLiteral("can_apply")).toBool())
        return FakeResponse::error(
            409, QStringLiteral("Sayılmayan veya değişen satırlar var; sayım uygulanamaz."));
    const QString warehouseId = text(count, QStringLiteral("warehouse_id"));
    // Names this count as the source of each movement.
    const DevServerStock::Reference reference { QStringLiteral("COUNT"),
        text(count, QStringLiteral("count_no")), text(count, QStringLiteral("id")) };
    for (const QJsonValue &value : count.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject line = value.toObject();
        const DevDecimal::Value difference
            = DevDecimal::parse(text(line, QStringLiteral("difference")));
        // What is passed on is the difference, not the counted total: expected 5 and counted 3
        // move -2. Lines without a difference cause no movement.
        if (difference != 0)
            m_stock->move(
                text(line, QStringLiteral("product_id")), warehouseId, difference, reference);
    }
    count.insert(QStringLiteral("state"), QStringLiteral("APPLIED"));
    count.insert(QStringLiteral("revision"), count.value(QStringLiteral("revision")).toInt() + 1);
    count.insert(QStringLiteral("applied_at"), DevFixtures::now());
    // `count` is a copy, so the new state takes effect with this insert.
    m_counts.insert(text(count, QStringLiteral("id")), count);
    return FakeResponse::json(count);
}

// Closes an open count without touching the stock. The lines stay in it, and the revision is
// enough; no preview token is asked for.
FakeResponse DevServerCounts::cancel(QJsonObject count, const QJsonObject &body)
{
    if (text(count, QStringLiteral("state")) != QLatin1String("OPEN"))
        return FakeResponse::error(409, QStringLiteral("Sayım kapalı; iptal edilemez."));
    if (body.value(QStringLiteral("expected_revision")).toInt(-1)
        != count.value(QStringLiteral("revision")).toInt())
        return revisionChanged();
    count.insert(QStringLiteral("state"), QStringLiteral("CANCELLED"));
    count.insert(QStringLiteral("revision"), count.value(QStringLiteral("revision")).toInt() + 1);
    m_counts.insert(text(count, QStringLiteral("id")), count);
    return FakeResponse::json(count);
}

// The fixtures' list with the counts of this run first and every count as
// it stands, as the query asks for it.
FakeResponse DevServerCounts::listing(const FakeRequest &request) const
{
    QJsonArray items;
    // Walked backwards, so the newest count comes first.
    for (auto id = m_created.crbegin(); id != m_created.crend(); ++id)
        items.append(m_counts.value(*id));
    for (const QJsonValue &value : m_fixtures.rows(kCounts)) {
        QJsonObject row = value.toObject();
        const QString id = text(row, QStringLiteral("id"));
        // A changed fixture count keeps its place and its other list fields; these three are taken
        // from the stored count.
        if (m_counts.contains(id)) {
            for (const char *key : { "state", "revision", "title" })
                row.insert(QLatin1String(key), m_counts.value(id).value(QLatin1String(key)));
        }
        items.append(row);
    }
    // The counts of this run are stored with their lines, which are taken off for the list; the
    // lines are read from the single count.
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject row = items.at(i).toObject();
        row.remove(QStringLiteral("lines"));
        items.replace(i, row);
    }
    return DevListQuery::of(kCounts)->respond(items, request);
}

// Returns false for what is not answered here, leaving `response` untouched; true means it is
// filled, be it with an error.
bool DevServerCounts::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.path == kCounts) {
        if (request.method == "POST")
            *response = create(request.json().toObject());
        else if (request.method == "GET")
            *response = listing(request);
        else
            return false;
        return true;
    }
    if (!request.path.startsWith(kCounts + QLatin1Char('/')))
        return false;
    // "cnt-0008/apply" gives the id and the action. A path ending in the slash gives an empty id,
    // which is answered as not found.
    const QStringList parts = request.path.mid(kCounts.size() + 1).split(QLatin1Char('/'));
    if (parts.size() > 2)
        return false;
    const QString id = parts.at(0);
    // Comes before the method and action are looked at, so the branches below can rely on a count
    // that exists.
    if (document(id).isEmpty()) {
        *response = FakeResponse::error(404, QStringLiteral("Sayım bulunamadı."));
        return true;
    }
    if (parts.size() == 1) {
        if (request.method != "GET")
            return false;
        *response = FakeResponse::json(document(id));
        return true;
    }
    if (request.method != "POST")
        return false;
    const QString action = parts.at(1);
    // A body that is no JSON object reads as an empty one, and the checks for the revision and
    // fields then refuse it.
    const QJsonObject body = request.json().toObject();
    // An entry changes the count where it is kept: no copy of it is held here.
    if (action == QLatin1String("entries"))
        *response = entry(id, body);
    else if (action == QLatin1String("preview"))
        *response = FakeResponse::json(review(document(id)));
    else if (action == QLatin1String("apply"))
        *response = apply(document(id), body);
    else if (action == QLatin1String("cancel"))
        *response = cancel(document(id), body);
    else
        return false;
    return true;
}
