/*
 * Answers reads of single records and their parts from the fixtures, and keeps the creations and
 * changes a run sends. A GET goes to read(); any other method goes to write(), which normalises
 * the body, lets refused() and then cardRefused() object, and only then calls create() or
 * change(). Both of these complete the record with described() and put it back into m_fixtures,
 * where later reads find it. m_changes remembers the last change of each path, so that change()
 * and repeats() can recognise one sent again. load() comes before any request, and a false from
 * answer() means that no response was written.
 */
#include "DevServerLists.h"

#include "DevDecimal.h"
#include "DevLedgers.h"
#include "DevListQuery.h"
#include "DevProductSections.h"
#include "DevServerReferences.h"

#include <QDate>
#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QString kApi = QStringLiteral("/api/v1");

// What a write sends that the record itself does not hold: the key, the
// expected versions, and secrets, which are never kept.
QJsonObject recordOf(QJsonObject body)
{
    // keys() returns a list of its own, so removing from `body` inside the loop does not disturb
    // the iteration.
    for (const QString &key : body.keys()) {
        if (key == QLatin1String("password") || key == QLatin1String("idempotency_key")
            || key == QLatin1String("api_key") || key == QLatin1String("clear_key")
            || key == QLatin1String("clear_credentials")
            || key.startsWith(QLatin1String("expected_")))
            body.remove(key);
    }
    return body;
}

// The version keys of a record and the keys a write names them by.
struct Version
{
    const char *key;
    // Looked for in the body of a write, while `key` is looked for in the record; recordOf() drops
    // these names, so they are not stored.
    const char *expected;
};
// A record need not have all of these: change() skips a pair when either side is absent or null.
const Version kVersions[] = {
    { "revision", "expected_revision" },
    { "version", "expected_version" },
    { "price_version", "expected_price_version" },
    { "updated_at", "expected_updated_at" },
};

const auto text = &DevFixtures::text;

const QString kCategories = QStringLiteral("/api/v1/reference-data/categories");

} // namespace

// The remembered changes go with the fixtures they were made on. Kept over a reload, one could
// match a record of the new fixtures and be answered as a retry of a write that this run never
// had.
void DevServerLists::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
    m_changes.clear();
}

bool DevServerLists::answer(const FakeRequest &request, FakeResponse *response)
{
    // Segments of the path become folder names below the fixtures' folder in read() and create(),
    // and ".." would climb out of it. The test is on the whole text, so a name such as "a..b" is
    // left unanswered too.
    if (request.path.contains(QLatin1String("..")))
        return false;
    if (request.method == "GET")
        return read(request, response);
    return write(request, response);
}

// Compares the request with the remembered change of its path in two ways: the body as bytes, and
// the record as the fixtures hold it now. It has to find the record in the same order as change()
// does, the stored object first and the row of the list second, or the two would disagree on what
// a retry is.
bool DevServerLists::repeats(const FakeRequest &request) const
{
    // A POST is never a repeat: each one makes a record of its own.
    if ((request.method != "PATCH" && request.method != "PUT") || !request.json().isObject())
        return false;
    const auto last = m_changes.constFind(request.path);
    if (last == m_changes.constEnd())
        return false;
    const qsizetype slash = request.path.lastIndexOf(QLatin1Char('/'));
    // write() normalises a body before change() remembers its bytes, so the same has to happen
    // here. QJsonObject keeps its keys sorted, so the order in which the client wrote them makes
    // no difference.
    const QJsonObject body
        = DevServerReferences::normalised(request.path.left(slash), request.json().toObject());
    const QJsonObject stored = m_fixtures.object(request.path);
    const QJsonObject record = stored.isEmpty()
        ? m_fixtures.row(request.path.left(slash), request.path.mid(slash + 1))
        : stored;
    // The body alone is not enough: the same body sent after the record has moved on is a new
    // change, to be checked against the versions.
    return last->body == QJsonDocument(body).toJson(QJsonDocument::Compact)
        && last->state == record;
}

// Works on its own copy of `record` and looks everything up in m_fixtures as it stands at the
// call, so callers store related rows first and call this after merging what was sent. An id that
// finds no unit or category leaves the name or code that the record already had.
QJsonObject DevServerLists::described(const QString &list, QJsonObject record) const
{
    const QString unitId = text(record, QStringLiteral("unit_id"));
    if (!unitId.isEmpty()) {
        const QJsonObject unit = m_fixtures.row(kApi + QStringLiteral("/lookups/units"), unitId);
        if (!unit.isEmpty())
            record.insert(QStringLiteral("unit_code"), unit.value(QStringLiteral("code")));
    }
    const QString categoryId = text(record, QStringLiteral("category_id"));
    if (!categoryId.isEmpty()) {
        const QJsonObject category
            = m_fixtures.row(kApi + QStringLiteral("/lookups/categories"), categoryId);
        if (!category.isEmpty())
            record.insert(QStringLiteral("category_name"), category.value(QStringLiteral("name")));
    }
    if (list == kCategories) {
        // The name of its parent as the parent stands now; none at the top.
        const QString parentId = text(record, QStringLiteral("parent_id"));
        // QJsonValue() is a JSON null. A parent id without a row gives an undefined value instead,
        // and inserting that takes the key out of the record.
        record.insert(QStringLiteral("parent_name"),
            parentId.isEmpty()
                ? QJsonValue()
                : m_fixtures.row(kCategories, parentId).value(QStringLiteral("name")));
    }
    const QString kind = DevServerReferences::kindOf(list);
    if (!kind.isEmpty())
        record.insert(QStringLiteral("usage_count"),
            DevServerReferences::usage(m_fixtures, kind).value(text(record, QStringLiteral("id"))));
    if (list == kApi + QStringLiteral("/reference-data/tax-rates")) {
        // A rate is kept with four decimals, as every rate is listed.
        DevDecimal::Value rate = 0;
        // Text that does not read as a decimal stays as it was sent.
        if (DevDecimal::read(text(record, QStringLiteral("rate_percent")), &rate))
            record.insert(QStringLiteral("rate_percent"), DevDecimal::format(rate, 4));
    }
    static const QRegularExpression packagings(
        QStringLiteral("^/api/v1/products/([^/]+)/packagings$"));
    const QRegularExpressionMatch packaging = packagings.match(list);
    // For "/api/v1/products/p-1/packagings" the capture is "p-1", the product whose unit is the
    // base unit of the packaging.
    if (packaging.hasMatch()) {
        const QJsonObject product
            = m_fixtures.row(kApi + QStringLiteral("/products"), packaging.captured(1));
        record.insert(QStringLiteral("base_unit_code"),
            m_fixtures
                .row(kApi + QStringLiteral("/lookups/units"),
                    text(product, QStringLiteral("unit_id")))
                .value(QStringLiteral("code")));
        DevDecimal::Value base = 0;
        // Listed with three decimals, where a tax rate has four.
        if (DevDecimal::read(text(record, QStringLiteral("base_quantity")), &base))
            record.insert(QStringLiteral("base_quantity"), DevDecimal::format(base, 3));
    }
    return record;
}

// Builds the record in steps that rely on each other: the id, the defaults, the derived keys, then
// blanks for the remaining keys of the list, and for a customer or supplier the account, which
// needs the id and name. Storing comes last, so the row holds all of it. write() has already run
// the refusals; nothing is checked here.
FakeResponse DevServerLists::create(const QString &list, const QJsonObject &body)
{
    // Read before the new record is stored, so the first row is an older one: it gives the manner
    // of the id and the keys a record should have.
    const QJsonArray rows = m_fixtures.rows(list);
    // An id in the manner of the list's own: "cus-…", "usr-0005"; a list
    // without rows yet takes the manner of the same list of another record
    // ("…/teams/<id>/memberships"), or names its records after itself.
    QString first = rows.isEmpty() ? QString()
                                   : rows.first().toObject().value(QStringLiteral("id")).toString();
    const QStringList parts = list.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // "/api/v1/field/teams/t-1/memberships" has six parts. Dropping the last two leaves
    // "api/v1/field/teams", whose folders are the other teams; the first of them with memberships
    // lends the id of its first one. Five parts are the least that can hold "api", "v1", a list,
    // an id and a sub-list.
    if (first.isEmpty() && parts.size() >= 5) {
        const QDir records(m_fixtures.folder() + QStringLiteral("/GET/")
            + parts.mid(0, parts.size() - 2).join(QLatin1Char('/')));
        for (const QString &other : records.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QJsonArray siblings = m_fixtures.rows(QLatin1Char('/')
                + parts.mid(0, parts.size() - 2).join(QLatin1Char('/')) + QLatin1Char('/') + other
                + QLatin1Char('/') + parts.constLast());
            if (!siblings.isEmpty()) {
                first = siblings.first().toObject().value(QStringLiteral("id")).toString();
                break;
            }
        }
    }
    // "usr-0005" gives "usr". Without a hyphen to cut at, the last segment of the path serves:
    // "memberships" gives "mem".
    const QString prefix = first.contains(QLatin1Char('-'))
        ? first.left(first.indexOf(QLatin1Char('-')))
        : list.section(QLatin1Char('/'), -1).left(3);
    // An id sent in the body is overwritten just below. The UUID is a name-based one, so the same
    // list and number give the same id in every run.
    QJsonObject created = recordOf(body);
    // The next number of the kind, never one that a fixture record holds; a
    // list of UUIDs gets a UUID, made from the list and its number.
    created.insert(QStringLiteral("id"),
        QUuid::fromString(first).isNull()
            ? m_fixtures.claim(prefix + QLatin1Char('-'))
            : QUuid::createUuidV5(QUuid(), m_fixtures.claim(list + QLatin1Char('#')))
                  .toString(QUuid::WithoutBraces));
    // A value that was sent stands, even false.
    if (!created.contains(QStringLiteral("is_active")))
        created.insert(QStringLiteral("is_active"), true);
    // The count starts at 1; change() adds one each time and compares it with "expected_revision".
    created.insert(QStringLiteral("revision"), 1);
    created.insert(QStringLiteral("created_at"), DevFixtures::now());
    created.insert(QStringLiteral("updated_at"), DevFixtures::stamp());
    // recordOf() has dropped the key itself; the record only tells that there is one.
    if (body.value(QStringLiteral("api_key")).isString()
        && !body.value(QStringLiteral("api_key")).toString().isEmpty())
        created.insert(QStringLiteral("key_configured"), true);
    // Has to come before the blanks are filled in, which skip the keys already there.
    created = described(list, created);
    // Every key the list's records have, empty where nothing was sent.
    const QJsonObject shape = rows.isEmpty() ? QJsonObject() : rows.first().toObject();
    // The blank follows the type of the first row's value: a row with 5, true, a filled array and
    // "x" gives 0, false, an empty array and null. Objects become null as well. With no rows there
    // is no shape, and nothing is added.
    for (auto it = shape.begin(); it != shape.end(); ++it) {
        if (created.contains(it.key()))
            continue;
        created.insert(it.key(),
            it->isDouble()      ? QJsonValue(0)
                : it->isBool()  ? QJsonValue(false)
                : it->isArray() ? QJsonValue(QJsonArray())
                                : QJsonValue(QJsonValue::Null));
    }
    // A customer or a supplier has a current account from the start.
    static const QHash<QString, QString> parties {
        { kApi + QStringLiteral("/customers"), QStringLiteral("CUSTOMER") },
        { kApi + QStringLiteral("/suppliers"), QStringLiteral("SUPPLIER") },
    };
    QJsonObject answer;
    if (parties.contains(list)) {
        // Opened before the record is stored, since the stored record carries the id of the
        // account.
        created.insert(QStringLiteral("finance_account_id"),
            DevLedgers::openAccount(m_fixtures, text(created, QStringLiteral("name")),
                parties.value(list), text(created, QStringLiteral("id"))));
        // Its balance is its account's, which has no entry yet.
        answer.insert(QStringLiteral("balance"), DevLedgers::directoryAmount(0));
        answer.insert(QStringLiteral("finance_unreviewed"), 0);
    }
    const QString kind = DevServerReferences::kindOf(list);
    // A new product has no earlier state, so an empty object stands in for it; change() passes the
    // old row here.
    if (list == kApi + QStringLiteral("/products"))
        DevProductSections::notePriceChange(
            m_fixtures, QJsonObject(), created, QStringLiteral("CREATE"));
    // An empty kind means that the list is no reference data and its row is kept in this list
    // alone.
    if (kind.isEmpty())
        m_fixtures.putRow(list, created, false);
    else
        DevServerReferences::put(m_fixtures, kind, created);
    for (auto it = created.begin(); it != created.end(); ++it)
        answer.insert(it.key(), it.value());
    return FakeResponse::json(answer, 201);
}

// Applies a PATCH or PUT to a record that write() has found as a row of its list, as an object of
// its own, or both. "/api/v1/customers/cus-0005" splits into the list and "cus-0005";
// "/api/v1/company/settings" splits the same way, and a record without a row simply skips the part
// for rows. Whichever of the two forms existed is updated, and none is added.
FakeResponse DevServerLists::change(const QString &path, const QJsonObject &body)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString list = path.left(slash);
    const QJsonObject listed = m_fixtures.row(list, path.mid(slash + 1));
    const QJsonObject stored = m_fixtures.object(path);
    // The record's own object wins over its row in the list; repeats() chooses in the same order.
    QJsonObject record = stored.isEmpty() ? listed : stored;
    const QByteArray sent = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const auto last = m_changes.constFind(path);
    // Has to stand before the version check. A retry still names the old version: with revision 3
    // expected and the record moved to 4 by the first attempt, it would get a 409 for its own
    // change.
    if (last != m_changes.constEnd() && last->body == sent && last->state == record)
        return FakeResponse::json(last->answer);
    for (const Version &version : kVersions) {
        const QJsonValue expected = body.value(QLatin1String(version.expected));
        const QJsonValue current = record.value(QLatin1String(version.key));
        // A version is compared only when the body names it and the record has it. The comparison
        // is by JSON type as well as value, so the text "3" does not match the number 3.
        if (!expected.isUndefined() && !expected.isNull() && !current.isUndefined()
            && !current.isNull() && expected != current)
            return FakeResponse::error(
                409, QStringLiteral("Kayıt başka bir işlemle değişti; yeniden açıp kontrol edin."));
    }
    // A change never moves the record to another id.
    QJsonObject changes = recordOf(body);
    changes.remove(QStringLiteral("id"));
    // The merge is shallow: a nested object or array replaces the old one whole, and a null that
    // was sent is stored as null.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        record.insert(it.key(), it.value());
    // Moves on with every change that gets here, even one that alters no value, so 3 becomes 4. A
    // counter the record does not have as a number is not added.
    for (const char *counter : { "revision", "version" }) {
        if (record.value(QLatin1String(counter)).isDouble())
            record.insert(QLatin1String(counter), record.value(QLatin1String(counter)).toInt() + 1);
    }
    // Moves only when the body names the price version it expects. Other changes leave it, so a
    // price edit begun before them is not refused on their account.
    if (record.value(QStringLiteral("price_version")).isDouble()
        && body.contains(QStringLiteral("expected_price_version")))
        record.insert(QStringLiteral("price_version"),
            record.value(QStringLiteral("price_version")).toInt() + 1);
    if (record.contains(QStringLiteral("updated_at")))
        record.insert(QStringLiteral("updated_at"), DevFixtures::stamp());
    // A removal wins over a key sent in the same body. An absent or empty "api_key" leaves the
    // mark as it was.
    if (body.value(QStringLiteral("clear_key")).toBool())
        record.insert(QStringLiteral("key_configured"), false);
    else if (!body.value(QStringLiteral("api_key")).toString().isEmpty())
        record.insert(QStringLiteral("key_configured"), true);
    if (path == kApi + QStringLiteral("/company/settings")) {
        // The integrator's account: its user name is kept, its password
        // never answered; a removal takes both away, a new account
        // replaces them.
        if (body.value(QStringLiteral("clear_credentials")).toBool()) {
            record.insert(QStringLiteral("credentials_configured"), false);
            record.remove(QStringLiteral("username"));
        }
        // A user name that was not sent changes nothing here. One sent empty or null has just been
        // merged into the record and is taken out again.
        const QJsonValue username = body.value(QStringLiteral("username"));
        if (!username.toString().isEmpty())
            record.insert(QStringLiteral("credentials_configured"), true);
        else if (!username.isUndefined())
            record.remove(QStringLiteral("username"));
    }
    // After the merge, so that the unit code and the category name follow an id that this change
    // has set.
    record = described(list, record);
    // A record known only as a row gets no object of its own; read() goes on finding it through
    // the list.
    if (!stored.isEmpty())
        m_fixtures.putObject(path, record);

    if (!listed.isEmpty()) {
        QJsonObject row = listed;
        // The row takes the keys it already has and those that were sent. A key that only the
        // record's own object holds, and that was not sent, stays out of the list.
        for (auto it = record.begin(); it != record.end(); ++it) {
            if (row.contains(it.key()) || changes.contains(it.key()))
                row.insert(it.key(), it.value());
        }
        const QString kind = DevServerReferences::kindOf(list);
        if (list == kApi + QStringLiteral("/products")) {
            // Gets the row by pointer and may alter it, so it comes before the price note and the
            // store, which both take the finished row.
            DevProductSections::settleCatalogWait(listed, &row);
            DevProductSections::notePriceChange(m_fixtures, listed, row, QStringLiteral("CARD"));
        }
        if (kind.isEmpty())
            m_fixtures.putRow(list, row);
        else
            DevServerReferences::put(m_fixtures, kind, row);
    }
    // Runs after the renamed row is stored, because described() reads the parent's name from
    // m_fixtures. One level is enough: a category shows the name of its direct parent only.
    if (list == kCategories) {
        // The categories below it show its name as it stands now.
        for (const QJsonValue &value : m_fixtures.rows(list)) {
            const QJsonObject child = value.toObject();
            if (text(child, QStringLiteral("parent_id")) == text(record, QStringLiteral("id")))
                m_fixtures.putRow(list, described(list, child));
        }
    }
    // The state is read back from the fixtures instead of taken from `record`: a row holds only
    // part of the record's keys, and the next request is compared with what the fixtures return.
    m_changes.insert(path,
        Change { sent,
            stored.isEmpty() ? m_fixtures.row(list, path.mid(slash + 1)) : m_fixtures.object(path),
            record });
    return FakeResponse::json(record);
}

// Checks in order the rules of reference data, the required keys and the parent of a category; the
// first that objects writes the response. Nothing is changed here, so a refused write leaves the
// fixtures as they were.
bool DevServerLists::refused(
    const QString &list, const QString &id, const QJsonObject &body, FakeResponse *response) const
{
    if (DevServerReferences::refuses(m_fixtures, list, id, body, response))
        return true;
    // The keys a record of a list cannot be without, with the sentence
    // that says so.
    static const QHash<QString, QPair<QStringList, QString>> required {
        { kApi + QStringLiteral("/products"),
            { { QStringLiteral("name"), QStringLiteral("sku") },
                QStringLiteral("Ürün adı ve stok kodu gerekli.") } },
        { kCategories, { { QStringLiteral("name") }, QStringLiteral("Kategori adı gerekli.") } },
    };
    const auto rule = required.constFind(list);
    // Values are tested as text, so the number 123 counts as filled, while null and a text of
    // blanks count as missing. All missing keys are collected and reported in one answer.
    if (rule != required.constEnd()) {
        QStringList missing;
        for (const QString &key : rule->first) {
            // A new record needs each; a change may leave one out, never
            // blank it.
            if ((id.isEmpty() || body.contains(key))
                && body.value(key).toVariant().toString().trimmed().isEmpty())
                missing << key;
        }
        if (!missing.isEmpty()) {
            *response = FakeResponse::error(422, rule->second, missing);
            return true;
        }
    }
    if (list == kCategories && body.contains(QStringLiteral("parent_id"))) {
        const QJsonValue parent = body.value(QStringLiteral("parent_id"));
        // Null puts the category at the top, with no parent to look up. An empty text ends the
        // same way, since the walk below does not start.
        if (parent.isNull())
            return false;
        // The parent is another category, and not one below this one.
        QString at = parent.toString();
        // Walks up from the wanted parent. With B under A and C under B, moving A under C visits
        // C, B and then A, which is the category itself, and is refused. A new category has no id
        // to meet, so only the existence of its ancestors counts. The limit of 64 steps ends the
        // walk if the stored parents form a ring.
        for (int depth = 0; !at.isEmpty() && depth < 64; ++depth) {
            const QJsonObject category = m_fixtures.row(kCategories, at);
            if (category.isEmpty() || (!id.isEmpty() && at == id)) {
                *response = DevFixtures::refused(category.isEmpty()
                        ? QStringLiteral("Üst kategori bulunamadı.")
                        : QStringLiteral("Kategori kendisinin veya alt kategorisinin altına "
                                         "taşınamaz."),
                    QStringLiteral("parent_id"));
                return true;
            }
            at = text(category, QStringLiteral("parent_id"));
        }
    }
    return false;
}

// True means that `response` is filled, whether with the result or a refusal; false means that
// this class does not handle the write.
bool DevServerLists::write(const FakeRequest &request, FakeResponse *response)
{
    if (!request.json().isObject())
        return false;
    // Normalising goes by the list: a POST names it directly, while a PATCH or PUT has the id as
    // its last segment, which is cut off.
    const QJsonValue body = DevServerReferences::normalised(request.method == "POST"
            ? request.path
            : request.path.left(request.path.lastIndexOf(QLatin1Char('/'))),
        request.json().toObject());
    if (request.method == "POST") {
        FakeRequest asRead = request;
        asRead.method = "GET";
        FakeResponse shape;
        // A list without rows still takes a POST when a GET of it would be answered. The
        // packagings of a product that has none are such a list, known by those of another
        // product. The answer in `shape` is thrown away; only its existence counts.
        if (m_fixtures.rows(request.path).isEmpty() && m_fixtures.object(request.path).isEmpty()
            && !read(asRead, &shape))
            return false;
        // cardRefused() runs only when refused() had no objection, so a response already written
        // is not replaced.
        if (!refused(request.path, QString(), body.toObject(), response)
            && !cardRefused(request.path, QString(), body.toObject(), response))
            *response = create(request.path, body.toObject());
        return true;
    }
    if (request.method == "PATCH" || request.method == "PUT") {
        const qsizetype slash = request.path.lastIndexOf(QLatin1Char('/'));
        // change() relies on this: it does not check again that there is a record to merge into.
        if (m_fixtures.row(request.path.left(slash), request.path.mid(slash + 1)).isEmpty()
            && m_fixtures.object(request.path).isEmpty())
            return false;
        if (!refused(
                request.path.left(slash), request.path.mid(slash + 1), body.toObject(), response)
            && !cardRefused(
                request.path.left(slash), request.path.mid(slash + 1), body.toObject(), response))
            *response = change(request.path, body.toObject());
        return true;
    }
    return false;
}

// Tries the record's own object, then a row of a list, then a part below such a row. Rows come
// from m_fixtures each time and so include what the run wrote; the files of other records lend
// only their shape.
bool DevServerLists::read(const FakeRequest &request, FakeResponse *response) const
{
    // A record that a write of the run made or kept.
    const QJsonObject kept = m_fixtures.object(request.path);
    if (!kept.isEmpty()) {
        *response = FakeResponse::json(kept);
        return true;
    }
    const QStringList parts = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // "api", "v1", the list's own segments, the id and at most one part.
    for (int idAt = parts.size() - 1; idAt >= 3 && idAt >= parts.size() - 2; --idAt) {
        const QString list = QLatin1Char('/') + parts.mid(0, idAt).join(QLatin1Char('/'));
        const QString id = parts.at(idAt);
        const QJsonObject row = m_fixtures.row(list, id);
        if (row.isEmpty())
            continue;
        if (idAt == parts.size() - 1) {
            *response = FakeResponse::json(row);
            return true;
        }
        // The same part of another row of the list gives the shape.
        const QString part = parts.constLast();
        const QDir rows(m_fixtures.folder() + QStringLiteral("/GET") + list);
        for (const QString &other : rows.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QJsonDocument shape
                = m_fixtures.file(list + QLatin1Char('/') + other + QLatin1Char('/') + part);
            // A bare array in the other record's file means that the part is answered without an
            // envelope.
            if (shape.isArray()) {
                *response = FakeResponse::json(m_fixtures.rows(request.path));
                return true;
            }
            if (shape.object().contains(QStringLiteral("items"))) {
                // The other keys of the envelope keep the values of the record it was borrowed
                // from; the items are replaced with this record's own.
                QJsonObject empty = shape.object();
                const QJsonArray items = m_fixtures.rows(request.path);
                // A path that has a query takes its answer from there; otherwise all items go out
                // as a single page.
                if (const DevListQuery *query = DevListQuery::of(request.path)) {
                    *response = query->respond(items, request, empty);
                    return true;
                }
                empty.insert(QStringLiteral("items"), items);
                empty.insert(QStringLiteral("total"), items.size());
                if (empty.contains(QStringLiteral("page")))
                    empty.insert(QStringLiteral("page"), 1);
                *response = FakeResponse::json(empty);
                return true;
            }
        }
        // The record exists, but no other row has this part to borrow a shape from, so the request
        // is left unanswered.
        return false;
    }
    return false;
}

namespace {

// A card of the directory, HR or field lists: the keys it cannot be
// without, with the sentence that says so, and the key that no two of its
// records may share.
struct CardRule
{
    QStringList required;
    QString missing;
    // Empty for customers and suppliers, where two cards may share a name; cardRefused() then
    // stops before comparing.
    QString unique;
    QString taken;
};

// The table is built at the first call and the same object is returned each time, so an iterator
// from one call can be compared with the end from another.
const QHash<QString, CardRule> &cardRules()
{
    static const QHash<QString, CardRule> rules {
        { kApi + QStringLiteral("/customers"),
            { { QStringLiteral("name") }, QStringLiteral("Müşteri adı gerekli."), {}, {} } },
        { kApi + QStringLiteral("/suppliers"),
            { { QStringLiteral("name") }, QStringLiteral("Tedarikçi adı gerekli."), {}, {} } },
        { kApi + QStringLiteral("/users"),
            { { QStringLiteral("username"), QStringLiteral("role") },
                QStringLiteral("Kullanıcı adı ve rol gerekli."), QStringLiteral("username"),
                QStringLiteral("Bu kullanıcı adı zaten kullanılıyor.") } },
        { kApi + QStringLiteral("/hr/employees"),
            { { QStringLiteral("employee_no"), QStringLiteral("full_name") },
                QStringLiteral("Personel numarası ve adı gerekli."), QStringLiteral("employee_no"),
                QStringLiteral("Bu personel numarası başka bir personelde kayıtlı.") } },
        { kApi + QStringLiteral("/hr/jobs"),
            { { QStringLiteral("code"), QStringLiteral("name") },
                QStringLiteral("İş kodu ve adı gerekli."), QStringLiteral("code"),
                QStringLiteral("Bu iş kodu başka bir işte kayıtlı.") } },
        { kApi + QStringLiteral("/field/teams"),
            { { QStringLiteral("code"), QStringLiteral("name") },
                QStringLiteral("Ekip kodu ve adı gerekli."), QStringLiteral("code"),
                QStringLiteral("Bu ekip kodu başka bir ekipte kayıtlı.") } },
        { kApi + QStringLiteral("/field/vehicles"),
            { { QStringLiteral("plate"), QStringLiteral("name") },
                QStringLiteral("Plaka ve araç adı gerekli."), QStringLiteral("plate"),
                QStringLiteral("Bu plaka başka bir araçta kayıtlı.") } },
    };
    return rules;
}

// A code as it is compared: without blanks, whatever the case of its
// letters.
QString comparable(const QJsonValue &value)
{
    // "34 abc 12" and "34ABC12" both become "34abc12". Going through a variant lets a code sent as
    // a number compare with the same code kept as text.
    QString code = value.toVariant().toString();
    code.remove(QRegularExpression(QStringLiteral("\\s")));
    return code.toCaseFolded();
}

} // namespace

// The days are checked for any list, even one without a card rule. After that come the required
// keys, the rules for users, and last the search for a card with the same code, which can rely on
// the code not being blank.
bool DevServerLists::cardRefused(
    const QString &list, const QString &id, const QJsonObject &body, FakeResponse *response) const
{
    // A day of a card ("start_date", "sgk_end_date") is a real day.
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    for (auto it = body.begin(); it != body.end(); ++it) {
        // An empty text or a null passes, so a change can clear a day.
        if (!it.key().endsWith(QLatin1String("_date")) || !it.value().isString()
            || it.value().toString().isEmpty())
            continue;
        const QString value = it.value().toString();
        // Both tests are needed: "2024-02-30" has the right form but is no day of the calendar.
        if (!day.match(value).hasMatch() || !QDate::fromString(value, Qt::ISODate).isValid()) {
            *response = DevFixtures::refused(
                QStringLiteral("Tarih geçersiz; gerçek bir takvim günü girin."), it.key());
            return true;
        }
    }
    const auto rule = cardRules().constFind(list);
    if (rule == cardRules().constEnd())
        return false;
    QStringList missing;
    for (const QString &key : rule->required) {
        // A new card needs each; a change may leave one out, never blank it.
        if ((id.isEmpty() || body.contains(key))
            && body.value(key).toVariant().toString().trimmed().isEmpty())
            missing << key;
    }
    if (!missing.isEmpty()) {
        *response = FakeResponse::error(422, rule->missing, missing);
        return true;
    }
    if (list == kApi + QStringLiteral("/users")) {
        static const QStringList roles { QStringLiteral("MASTER"), QStringLiteral("ADMIN"),
            QStringLiteral("SELLER"), QStringLiteral("USER"), QStringLiteral("MANAGER"),
            QStringLiteral("SALES"), QStringLiteral("TECHNICIAN") };
        // A new user without a role was already refused above as incomplete; a change that leaves
        // the role out passes. The names are compared with their case.
        if (body.contains(QStringLiteral("role")) && !roles.contains(text(body, "role"))) {
            *response
                = DevFixtures::refused(QStringLiteral("Rol geçersiz."), QStringLiteral("role"));
            return true;
        }
        // Asked of new users only, and asked here because recordOf() drops the password before the
        // record is stored.
        if (id.isEmpty() && text(body, QStringLiteral("password")).size() < 8) {
            *response = DevFixtures::refused(
                QStringLiteral("Parola en az 8 karakter olmalı."), QStringLiteral("password"));
            return true;
        }
    }
    // A change that does not send the code cannot bring about a clash.
    if (rule->unique.isEmpty() || !body.contains(rule->unique))
        return false;
    const QString sent = comparable(body.value(rule->unique));
    for (const QJsonValue &row : m_fixtures.rows(list)) {
        const QJsonObject other = row.toObject();
        // The card's own row is passed over, so sending its present code again is not refused. A
        // new card has an empty id and is compared with every row that has one.
        if (text(other, QStringLiteral("id")) != id
            && comparable(other.value(rule->unique)) == sent) {
            *response = DevFixtures::refused(rule->taken, rule->unique);
            return true;
        }
    }
    return false;
}
