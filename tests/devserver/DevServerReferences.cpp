/*
 * Keeps one reference record the same in the several lists that offer it, counts its users, and
 * decides which writes are turned down. It holds no state: each method works on the DevFixtures
 * handed to it. put() spreads a record over the lists that the offers() table names, and kindOf()
 * turns a path into a key of that table, which answer(), usage() and refuses() then go by.
 * refuses() has to be asked before a new record is put, because afterwards the record would clash
 * with its own code.
 */
#include "DevServerReferences.h"

#include "DevDecimal.h"
#include "DevListQuery.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kApi = QStringLiteral("/api/v1");
// Built from kApi, so it has to stay below it: the constants of one source file are initialised in
// the order they are written.
const QString kDefinitions = kApi + QStringLiteral("/reference-data/");

// One list that offers the records of a kind.
struct Offer
{
    QString path;
    // Left false by the entries that give a path alone, whose lists keep archived records too.
    bool activeOnly = false;
};

// The lists of each kind besides its definitions.
const QHash<QString, QList<Offer>> &offers()
{
    // The keys also settle which kinds exist at all: kindOf() answers with an empty string, and
    // put() does nothing, for a kind without an entry here.
    static const QHash<QString, QList<Offer>> table {
        { QStringLiteral("categories"), { { kApi + QStringLiteral("/lookups/categories") } } },
        { QStringLiteral("warehouses"),
            { { kApi + QStringLiteral("/lookups/warehouses"), true } } },
        { QStringLiteral("units"),
            { { kApi + QStringLiteral("/lookups/units") }, { kApi + QStringLiteral("/units") } } },
        { QStringLiteral("tax-rates"),
            { { kApi + QStringLiteral("/lookups/tax-rates"), true },
                { kApi + QStringLiteral("/tax-rates"), true } } },
    };
    return table;
}

// `record` with the keys that the rows of `rows` have (all of its keys
// when there are none to go by).
QJsonObject shaped(const QJsonObject &record, const QJsonArray &rows)
{
    // An empty list has no row to copy the shape from, so its first record goes in whole and sets
    // the keys for those after it.
    if (rows.isEmpty())
        return record;
    QJsonObject row;
    // The first row speaks for the whole list. With rows of "id" and "name", a record of "id",
    // "name" and "is_active" is cut to the first two; a key the record lacks is left out, not
    // filled in.
    for (const QString &key : rows.first().toObject().keys()) {
        if (record.contains(key))
            row.insert(key, record.value(key));
    }
    return row;
}

} // namespace

QString DevServerReferences::kindOf(const QString &list)
{
    if (!list.startsWith(kDefinitions))
        return {};
    // What follows the prefix must be a kind and nothing more: "/api/v1/reference-data/units/5"
    // leaves "units/5", which is no key of offers(), so the path of a single record gives an empty
    // string.
    const QString kind = list.mid(kDefinitions.size());
    return offers().contains(kind) ? kind : QString();
}

void DevServerReferences::put(DevFixtures &fixtures, const QString &kind, const QJsonObject &record)
{
    if (!offers().contains(kind))
        return;
    fixtures.putRow(kDefinitions + kind, record, false);
    const QString id = record.value(QStringLiteral("id")).toString();
    // A record that does not say whether it is active counts as active, and so stays in the lists
    // of active records.
    const bool active = record.value(QStringLiteral("is_active")).toBool(true);
    for (const Offer &list : offers().value(kind)) {
        QJsonArray rows = fixtures.rows(list.path);
        if (active || !list.activeOnly) {
            fixtures.putRow(list.path, shaped(record, rows), false);
            continue;
        }
        // Walked from the end, so that taking a row out does not shift the rows still to be looked
        // at. `rows` is a local array, hence the putRows() after the loop.
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            if (rows.at(i).toObject().value(QStringLiteral("id")).toString() == id)
                rows.removeAt(i);
        }
        fixtures.putRows(list.path, rows);
    }
}

namespace {

const auto text = &DevFixtures::text;

// A code as the server compares it: without the blanks around it, and
// without the case of its letters (by the Turkish rules).
QString codeKey(const QString &code)
{
    QString plain = code.trimmed();
    // Both capital letters are replaced before toLower(), which knows no Turkish rules and would
    // turn "I" into "i". So " KILO " becomes "kılo" and "KİLO" becomes "kilo", two different
    // codes.
    plain.replace(QChar(0x0130), QLatin1Char('i'));
    plain.replace(QLatin1Char('I'), QChar(0x0131));
    return plain.toLower();
}

// The record of `rows` other than `id` whose `key` is `value`, by code.
bool takenBy(const QJsonArray &rows, const QString &key, const QString &value, const QString &id)
{
    // A blank value clashes with nothing, so many products may go without a barcode, and a change
    // that leaves the key out passes.
    if (value.trimmed().isEmpty())
        return false;
    for (const QJsonValue &row : rows) {
        const QJsonObject record = row.toObject();
        // `id` is empty for a new record, which is then held against every row; a change skips its
        // own row and may keep its code.
        if (text(record, QStringLiteral("id")) != id
            && codeKey(text(record, key)) == codeKey(value))
            return true;
    }
    return false;
}

// A percentage of 0 to 100 sent as decimal text.
bool percentage(const QJsonValue &value)
{
    DevDecimal::Value rate = 0;
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("\\s*[0-9]+([.,][0-9]+)?\\s*")));
    // The order matters: the pattern turns away signs, exponents and stray text before the number
    // is read, and `rate` is compared only once it has been read. "-5" fails at the pattern,
    // "100.01" at the upper limit at the latest, and a JSON number at isString().
    return value.isString() && plain.match(value.toString()).hasMatch()
        && DevDecimal::read(value.toString().trimmed(), &rate, DevDecimal::kAmount) && rate >= 0
        && rate <= DevDecimal::units(100);
}

// `code` and `name` are the sentences for a missing code or name, not the values themselves. The
// texts are plain UTF-8 literals, so refuses() passes them through QString::fromUtf8() to keep the
// Turkish letters.
struct Named
{
    const char *singular;
    const char *code;
    const char *name;
};

// The sentences of each kind of coded reference record.
const QHash<QString, Named> &coded()
{
    // Categories have no entry, as they carry no code: refuses() compares them by name and lets
    // them past the checks of coded records.
    static const QHash<QString, Named> kinds {
        { QStringLiteral("units"), { "Birim", "Birim kodu gerekli.", "Birim adı gerekli." } },
        { QStringLiteral("warehouses"), { "Depo", "Depo kodu gerekli.", "Depo adı gerekli." } },
        { QStringLiteral("tax-rates"),
            { "Vergi oranı", "Vergi oranı kodu gerekli.", "Vergi oranı adı gerekli." } },
    };
    return kinds;
}

const QRegularExpression &packagingList()
{
    // Matches the list of one product's packagings, not the path of a single packaging, which goes
    // on after "/packagings".
    static const QRegularExpression pattern(
        QStringLiteral("^/api/v1/products/([^/]+)/packagings$"));
    return pattern;
}

} // namespace

// Collects the products of each record in a set before counting, so a product counts once however
// often it moved in a warehouse, and once when its purchase and sale tax rates are the same.
QHash<QString, int> DevServerReferences::usage(const DevFixtures &fixtures, const QString &kind)
{
    // The products (or stocked products) that use each record.
    QHash<QString, QSet<QString>> users;
    if (kind == QLatin1String("warehouses")) {
        for (const QJsonValue &movement : fixtures.rows(QStringLiteral("/api/v1/stock/movements")))
            users[text(movement.toObject(), QStringLiteral("warehouse_id"))].insert(
                text(movement.toObject(), QStringLiteral("product_id")));
    } else {
        // The product keys that point to a record of each kind. A kind without an entry yields no
        // keys, and so an empty result.
        static const QHash<QString, QStringList> keys {
            { QStringLiteral("units"), { QStringLiteral("unit_id") } },
            { QStringLiteral("categories"), { QStringLiteral("category_id") } },
            { QStringLiteral("tax-rates"),
                { QStringLiteral("purchase_tax_rate_id"), QStringLiteral("sale_tax_rate_id") } },
        };
        for (const QJsonValue &value : fixtures.rows(QStringLiteral("/api/v1/products"))) {
            const QJsonObject product = value.toObject();
            for (const QString &key : keys.value(kind))
                users[text(product, key)].insert(text(product, QStringLiteral("id")));
        }
    }
    // A record that nothing uses gets no entry; answer() reads it as 0 through the default of
    // value().
    QHash<QString, int> counts;
    for (auto it = users.cbegin(); it != users.cend(); ++it)
        counts.insert(it.key(), int(it.value().size()));
    return counts;
}

bool DevServerReferences::answer(
    const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response)
{
    const QString kind = kindOf(request.path);
    if (request.method != "GET" || kind.isEmpty())
        return false;
    const QHash<QString, int> used = usage(fixtures, kind);
    QJsonArray rows = fixtures.rows(request.path);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        row.insert(QStringLiteral("usage_count"), used.value(text(row, QStringLiteral("id"))));
        // `row` is a copy, so it has to be put back. The count goes into the answer alone and is
        // never stored in the fixtures.
        rows.replace(i, row);
    }
    const DevListQuery *query = DevListQuery::of(request.path);
    QJsonObject shape = fixtures.object(request.path);
    if (!query || (rows.isEmpty() && shape.isEmpty()))
        return false;
    *response = query->respond(rows, request, shape);
    return true;
}

// Trims a code only when it is text; any other value is left for refuses() to judge. The codes of
// other records keep their blanks here, and codeKey() overlooks them when they are compared.
QJsonObject DevServerReferences::normalised(const QString &list, QJsonObject body)
{
    if (packagingList().match(list).hasMatch() && body.value(QStringLiteral("code")).isString())
        body.insert(QStringLiteral("code"), text(body, QStringLiteral("code")).trimmed());
    return body;
}

// Runs the checks of the list's kind in turn and stops at the first that fails, so one refusal
// names one field. `response` is written only when the result is true.
bool DevServerReferences::refuses(const DevFixtures &fixtures, const QString &list,
    const QString &id, const QJsonObject &body, FakeResponse *response)
{
    const bool created = id.isEmpty();
    // A key a new record needs, and a change may leave out but never blank.
    const auto blank = [&](const QString &key) {
        // A missing key and a JSON null both become empty text here. A change of {"name": "Ana"}
        // therefore passes for "code", while {"code": " "} is refused.
        return (created || body.contains(key))
            && body.value(key).toVariant().toString().trimmed().isEmpty();
    };
    const QString kind = kindOf(list);
    // A category is picked by its name alone: two of one name would be
    // told apart by nobody.
    if (kind == QLatin1String("categories")
        && takenBy(
            fixtures.rows(list), QStringLiteral("name"), text(body, QStringLiteral("name")), id)) {
        *response = DevFixtures::refused(QStringLiteral("%1 adında bir kategori zaten var.")
                                             .arg(text(body, QStringLiteral("name")).trimmed()),
            QStringLiteral("name"));
        return true;
    }
    if (coded().contains(kind)) {
        const Named &named = coded().value(kind);
        // Blankness is checked before the clash, because takenBy() lets a blank code through.
        if (blank(QStringLiteral("code"))) {
            *response = DevFixtures::refused(QString::fromUtf8(named.code), QStringLiteral("code"));
            return true;
        }
        if (blank(QStringLiteral("name"))) {
            *response = DevFixtures::refused(QString::fromUtf8(named.name), QStringLiteral("name"));
            return true;
        }
        if (takenBy(fixtures.rows(list), QStringLiteral("code"), text(body, QStringLiteral("code")),
                id)) {
            *response = DevFixtures::refused(QStringLiteral("%1 kodu %2 zaten kullanılıyor.")
                                                 .arg(QString::fromUtf8(named.singular),
                                                     text(body, QStringLiteral("code")).trimmed()),
                QStringLiteral("code"));
            return true;
        }
        // A quantity carries at most three decimals: so does a unit.
        const QJsonValue places = body.value(QStringLiteral("decimal_places"));
        // toInt(-1) gives -1 for a number with a fraction, so 2.5 is compared with -1 and fails;
        // -1 itself passes that comparison and is stopped by the lower limit. A unit sent without
        // the key is accepted, one with null is not.
        if (kind == QLatin1String("units") && !places.isUndefined()
            && !(places.isDouble() && places.toDouble() == places.toInt(-1) && places.toInt() >= 0
                && places.toInt() <= 3)) {
            *response = DevFixtures::refused(
                QStringLiteral("Miktar hassasiyeti 0 ile 3 ondalık basamak arasında olmalı."),
                QStringLiteral("decimal_places"));
            return true;
        }
        // A new tax rate must bring its percentage; a change is checked only when it sends one.
        if (kind == QLatin1String("tax-rates")
            && (created || body.contains(QStringLiteral("rate_percent")))
            && !percentage(body.value(QStringLiteral("rate_percent")))) {
            *response = DevFixtures::refused(
                QStringLiteral("Vergi oranı %0 ile %100 arasında olmalı."),
                QStringLiteral("rate_percent"));
            return true;
        }
        return false;
    }
    if (list == QLatin1String("/api/v1/products")) {
        const QJsonArray products = fixtures.rows(list);
        if (takenBy(products, QStringLiteral("sku"), text(body, QStringLiteral("sku")), id)) {
            *response = DevFixtures::refused(
                QStringLiteral("Stok kodu %1 başka bir üründe kayıtlı.")
                    .arg(text(body, QStringLiteral("sku")).trimmed()),
                QStringLiteral("sku"));
            return true;
        }
        if (takenBy(products, QStringLiteral("barcode"), text(body, QStringLiteral("barcode")), id)) {
            *response = DevFixtures::refused(
                QStringLiteral("Barkod %1 başka bir üründe kayıtlı.")
                    .arg(text(body, QStringLiteral("barcode")).trimmed()),
                QStringLiteral("barcode"));
            return true;
        }
        for (const char *key :
            { "purchase_price_net", "sale_price_net", "cash_sale_price_net", "min_stock" }) {
            // A key that is missing or null is no text and is passed over, so a change may send
            // just some of the prices.
            const QJsonValue value = body.value(QLatin1String(key));
            if (value.isString() && DevDecimal::parse(value.toString()) < 0) {
                *response = DevFixtures::refused(
                    QStringLiteral("Fiyat ve miktarlar sıfırdan küçük olamaz."), QLatin1String(key));
                return true;
            }
        }
        return false;
    }
    if (packagingList().match(list).hasMatch()) {
        if (blank(QStringLiteral("code"))) {
            *response = DevFixtures::refused(
                QStringLiteral("Ambalaj kodu gerekli."), QStringLiteral("code"));
            return true;
        }
        // The path names the product, so codes are compared within that product alone; another
        // product may use the same packaging code.
        if (takenBy(fixtures.rows(list), QStringLiteral("code"), text(body, QStringLiteral("code")),
                id)) {
            *response = DevFixtures::refused(
                QStringLiteral("Bu üründe %1 kodlu bir ambalaj zaten var.")
                    .arg(text(body, QStringLiteral("code")).trimmed()),
                QStringLiteral("code"));
            return true;
        }
        return false;
    }
    // The settings are a single record, so they are recognised by list and id joined:
    // "/api/v1/pos" with "settings".
    if (list + QLatin1Char('/') + id == QLatin1String("/api/v1/pos/settings")) {
        const QJsonArray departments = body.value(QStringLiteral("departments")).toArray();
        for (qsizetype i = 0; i < departments.size(); ++i) {
            // A department without a rate is refused too. The field carries the index from zero: a
            // bad rate in the second department is reported at "departments.1.tax_rate".
            if (!percentage(departments.at(i).toObject().value(QStringLiteral("tax_rate")))) {
                *response = DevFixtures::refused(
                    QStringLiteral("KDV oranı 0 ile 100 arasında bir sayı olmalı."),
                    QStringLiteral("departments.%1.tax_rate").arg(i));
                return true;
            }
        }
    }
    return false;
}
