/*
 * Tests the write validation of the development server in two ways: by comparing the tables that
 * describe its writes, and by sending it wrong bodies. The comparisons walk the rules of one
 * table, look each up in another and gather the mismatches into one report. The rows for single
 * rules are generated from the table of values and handed straight to its refusal function with
 * the shared fixtures, while the hand-written rows go through a server run of their own, started
 * for the row. Fixtures are loaded once before the first test, so tests that read them rely on
 * that step having passed.
 */
#include "DevFixtures.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevVersions.h"
#include "DevWriteKeys.h"
#include "DevWriteKinds.h"
#include "DevWriteValues.h"
#include "WriteTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <memory>

// A write of the development server stores only a value its record can
// mean: codes from their lists, figures in their ranges, real days, an end
// not before its start, references to records that exist, what a record
// cannot do without. The table of values, the table of keys and the
// client's table of writes name the same keys.
class TestDevServerValues : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;
    using Is = DevWriteValues::Is;
    using Rule = DevWriteValues::Rule;

    // Owned here for as long as the test object lives. Tests that send writes start a run of their
    // own instead, so nothing they store can reach this one.
    std::unique_ptr<DevServerRun> m_run;
    // Filled in initTestCase and only read afterwards, by the test of references and by the test
    // that calls the refusal function directly.
    DevFixtures m_fixtures;

    // A fresh key for each write, so that no two bodies share one and a write cannot pass for a
    // repeat of an earlier one.
    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // Whether the rule lists its keys by name, so that they can be compared. Rules it turns down
    // are skipped by theServersTablesAgree, and count as taking whatever is sent in
    // theClientsWritesAgree.
    static bool checked(const DevWriteKeys::Rule &rule)
    {
        // The star must be the whole list: a rule with a star among other keys is still checked.
        return !rule.file && rule.keys != QStringList { QStringLiteral("*") };
    }

    // A path of `route` with each star one segment.
    static QString sample(const QString &route)
    {
        return QString(route).replace(QLatin1Char('*'), QStringLiteral("x-1"));
    }

    // Whether `key` stands above keys of `keys` ("payment_terms" of
    // "payment_terms.mode").
    static bool opens(const QStringList &keys, const QString &key)
    {
        for (const QString &one : keys) {
            // The dot keeps "payment" from standing above "payment_terms.mode": only a full
            // segment counts as a parent. A key does not open itself.
            if (one.startsWith(key + QLatin1Char('.')))
                return true;
        }
        return false;
    }

    // Whether `keys` take `key` as the client names it: itself, or inside a
    // record or list the route takes whole ("device.sections.sectionNo" in
    // "device.sections", "price_calculation.*" in "price_calculation").
    static bool takesWithin(const QStringList &keys, QString key)
    {
        // What remains is the record's own key, so "price_calculation.*" is looked up as
        // "price_calculation".
        if (key.endsWith(QLatin1String(".*")))
            key.chop(2);
        // Asked once, for the full key, and not inside the loop below. With "payment_terms.mode"
        // in the list, "payment_terms" is taken here; were the shortened keys asked too, an
        // unknown "payment_terms.other" would shorten to "payment_terms" and be taken as well.
        if (opens(keys, key))
            return true;
        // Drops one segment from the end at each turn: "device.sections.sectionNo" is not listed,
        // "device.sections" is, so the key is taken. When no dot is left, the last parent has been
        // tried and the key is refused.
        for (;;) {
            if (keys.contains(key))
                return true;
            const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
            if (dot < 0)
                return false;
            key.truncate(dot);
        }
    }

    // The values that `rule` never takes, each with what it shows.
    static QList<QPair<QString, QJsonValue>> wrongFor(const Rule &rule)
    {
        // Each value breaks one rule and no more than it must, so that a refusal can be put down
        // to that rule. The text beside it goes into the name of the test row.
        QList<QPair<QString, QJsonValue>> wrong;
        const auto beyond = [&rule](bool above) {
            // One step past a bound, in the decimals of the bound.
            const QString bound = above ? rule.most : rule.least;
            // A least of "0" gives "-1" and a most of "100" gives "101", while a most of "99.5"
            // gives "100". The result is a string, as decimals are sent in these bodies.
            const bool fraction = bound.contains(QLatin1Char('.'));
            return QString::number(bound.toDouble() + (above ? 1 : -1) * (fraction ? 0.5 : 1));
        };
        switch (rule.is) {
        // Nothing is wrong by its kind here, so such a rule yields values only if it is also
        // required or filled.
        case Is::Free:
            break;
        case Is::Code:
            wrong << qMakePair(QStringLiteral("a code of no list"), QJsonValue("ROBOT"));
            break;
        case Is::Decimal:
            wrong << qMakePair(QStringLiteral("a decimal comma"), QJsonValue("5,5"));
            // When the least is itself shut out, the bound is the closest wrong value: with
            // aboveLeast and a least of "0", "0" is tried instead of "-1".
            if (!rule.least.isEmpty())
                wrong << qMakePair(QStringLiteral("below its least"),
                    QJsonValue(rule.aboveLeast ? rule.least : beyond(false)));
            if (!rule.most.isEmpty())
                wrong << qMakePair(QStringLiteral("above its most"), QJsonValue(beyond(true)));
            break;
        case Is::Whole:
            // The fraction is sent as a string and the values past the bounds as JSON numbers, so
            // both forms reach the check. A least of 1 gives 0, and a most of 10 gives 11.
            wrong << qMakePair(QStringLiteral("a fraction"), QJsonValue("1.5"));
            if (!rule.least.isEmpty())
                wrong << qMakePair(
                    QStringLiteral("below its least"), QJsonValue(rule.least.toInt() - 1));
            if (!rule.most.isEmpty())
                wrong << qMakePair(
                    QStringLiteral("above its most"), QJsonValue(rule.most.toInt() + 1));
            break;
        case Is::Date:
            // The first has the right form but names no day of the calendar, so a check of the
            // form alone would let it through; the second fails on its form.
            wrong << qMakePair(QStringLiteral("30 February"), QJsonValue("2026-02-30"))
                  << qMakePair(QStringLiteral("a word"), QJsonValue("yarın"));
            break;
        case Is::Month:
            // A real day, and still wrong: a month has to be given without a day in its middle.
            wrong << qMakePair(QStringLiteral("a day inside a month"), QJsonValue("2026-02-15"));
            break;
        case Is::Moment:
            wrong << qMakePair(QStringLiteral("a word"), QJsonValue("yarın"));
            break;
        case Is::Clock:
            wrong << qMakePair(QStringLiteral("25 o'clock"), QJsonValue("25:00"));
            break;
        case Is::Record:
            // Works only while no list of the fixtures holds a record with this id.
            wrong << qMakePair(QStringLiteral("an id of nothing"), QJsonValue("yok-0000"));
            break;
        case Is::Currency:
            wrong << qMakePair(QStringLiteral("a currency of no document"), QJsonValue("XXX"));
            break;
        case Is::Reason:
            // Three characters, under the five a reason needs.
            wrong << qMakePair(QStringLiteral("too short"), QJsonValue("abc"));
            break;
        case Is::Text:
            // One character past the limit: with a longest of 200, the text has 201.
            wrong << qMakePair(
                QStringLiteral("too long"), QJsonValue(QString(rule.longest + 1, 'a')));
            break;
        }
        // Added on top of the values of the kind, so a required rule gets a null row even when its
        // kind is Free.
        if (rule.required)
            wrong << qMakePair(QStringLiteral("null"), QJsonValue(QJsonValue::Null));
        // An empty list has the right type, so only the demand for at least one item can refuse
        // it.
        if (rule.filled)
            wrong << qMakePair(QStringLiteral("no item"), QJsonValue(QJsonArray()));
        return wrong;
    }

    // A body with `value` at the table key `key`, and the place it stands
    // at: an item of a list holds it at its first index.
    static QJsonObject holding(const DevWriteValues::Route &route, const QString &key,
        const QJsonValue &value, const Rule &rule, QString *place)
    {
        // Only the first and the last part are used below, which fits keys of one or two parts.
        const QStringList parts = key.split(QLatin1Char('.'));
        // The value goes in under its last part; what wraps it is decided further down. For
        // "lines.quantity" this is an object with "quantity" alone.
        QJsonObject inner { { parts.last(), value } };
        // A value asked only where another key has a value stands beside it.
        if (!rule.ifKey.isEmpty())
            inner.insert(rule.ifKey, rule.ifValue);
        // A key without a dot stands at the top of the body, so its place is the key itself and
        // nothing wraps it.
        if (parts.size() == 1) {
            *place = key;
            return inner;
        }
        // The kinds are looked up from the rule of keys, so the route is first found again by
        // method and sample path. Without such a rule the kind stays null and the parent is taken
        // as a single record.
        const DevWriteKeys::Rule *keys = DevWriteKeys::ruleOf(route.method, sample(route.path));
        const DevWriteKinds::KindOf *kind
            = keys ? DevWriteKinds::kindOf(*keys, parts.first()) : nullptr;
        // Decides the form of the body and of the place together. "lines.quantity" gives a list of
        // one item and the place "lines.0.quantity"; "integration.provider", if its parent is one
        // record, gives a nested object and keeps its key as the place.
        const bool list = parts.first() == QLatin1String("lines")
            || (kind && kind->kind == DevWriteKinds::Kind::Records);
        *place = list ? parts.first() + QStringLiteral(".0.") + parts.last() : key;
        return QJsonObject { { parts.first(),
            list ? QJsonValue(QJsonArray { inner }) : QJsonValue(inner) } };
    }

    static QJsonArray fieldsOf(const FakeResponse &response)
    {
        // A body that is no JSON, or lacks one of these keys, ends in an empty array, so the
        // caller's contains() fails plainly instead of crashing.
        return QJsonDocument::fromJson(response.body)
            .object()
            .value("error")
            .toObject()
            .value("fields")
            .toArray();
    }

private slots:
    void initTestCase()
    {
        // Set before the first run starts, so that local times taken from then on follow this zone
        // and not that of the machine.
        qputenv("TZ", "Europe/Istanbul");
        // The store as the server holds it once it has read its fixtures.
        m_run = DevServerRun::start();
        // Stops here if the run did not start, since the next line reads through the pointer. A
        // failing initTestCase also keeps the other tests from running without fixtures.
        QVERIFY(m_run);
        m_fixtures = m_run->server.fixtures();
    }

    // The table of values names every key of the table of keys, route by
    // route, and no key that its route does not take; every line key of
    // the kinds has its rule; every version is one its route takes.
    void theServersTablesAgree()
    {
        // Mismatches are collected and shown together at the end, so that one run names them all
        // instead of stopping at the first.
        QStringList faults;
        for (const DevWriteKeys::Rule &rule : DevWriteKeys::rules()) {
            if (!checked(rule))
                continue;
            const QString named = rule.method + ' ' + rule.path;
            const DevWriteValues::Route *route
                = DevWriteValues::routeOf(rule.method, sample(rule.path));
            // The sample path can match more than one pattern, so finding a route is not enough:
            // its pattern must be the same as the rule's. The loop then moves on, because the
            // checks below need the right route.
            if (!route || route->path != rule.path) {
                faults << named + QStringLiteral(": no route of values");
                continue;
            }
            for (const QString &key : rule.keys) {
                if (!route->ruleOf(key))
                    faults << named + QStringLiteral(": no value of ") + key;
            }
            // The other direction: a rule of values may stand for a listed key, for a parent of
            // listed keys (as "payment_terms" is of "payment_terms.mode"), or for a key inside the
            // lines.
            for (const Rule &value : route->rules) {
                const QString key = value.key;
                // Lines are listed whole in the table of keys, so their inner keys are looked up
                // among the kinds. mid(6) cuts off "lines.", which leaves "quantity" of
                // "lines.quantity".
                const bool line = key.startsWith(QLatin1String("lines."))
                    && rule.keys.contains(QLatin1String("lines"))
                    && DevWriteKinds::lineKindOf(key.mid(6));
                if (!rule.keys.contains(key) && !opens(rule.keys, key) && !line)
                    faults << named + QStringLiteral(": a value of a key it does not take: ") + key;
            }
            // The list of keys says only "lines", so the loop over listed keys above cannot notice
            // a line key that has no rule of its own.
            if (rule.keys.contains(QLatin1String("lines"))) {
                for (const QString &key : DevWriteKinds::lineKeys()) {
                    if (!route->ruleOf(QStringLiteral("lines.") + key))
                        faults << named + QStringLiteral(": no value of the line key ") + key;
                }
            }
        }
        // Finds routes of values that the first loop never meets, because it starts from the table
        // of keys.
        for (const DevWriteValues::Route &route : DevWriteValues::routes()) {
            const DevWriteKeys::Rule *keys = DevWriteKeys::ruleOf(route.method, sample(route.path));
            if (!keys || keys->path != route.path)
                faults << route.method + ' ' + route.path + QStringLiteral(": no route of keys");
        }
        for (const DevVersions::Token &token : DevVersions::tokens()) {
            const DevWriteKeys::Rule *keys = DevWriteKeys::ruleOf(token.method, sample(token.path));
            const QString key = token.key;
            // A version may also sit on each line, under "lines.", and is then taken when the
            // route takes lines and the kinds know the key.
            const bool taken = keys
                && (keys->keys.contains(key)
                    || (key.startsWith(QLatin1String("lines."))
                        && keys->keys.contains(QLatin1String("lines"))
                        && DevWriteKinds::lineKindOf(key.mid(6))));
            if (!taken)
                faults << token.method + ' ' + token.path
                        + QStringLiteral(": a version it does not take: ") + key;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every write of the client's table goes by a route of the server's,
    // which takes the keys it sends beside the record's (its version, what
    // no record carries back, what is no part of the record) and asks the
    // version it is sent with.
    void theClientsWritesAgree()
    {
        QStringList faults;
        for (const WriteTable::Row &row : WriteTable::rows()) {
            // The row's path as a pattern: a brace is one segment, or one of
            // the words it lists.
            QString pattern = QRegularExpression::escape(row.path);
            // escape() has already put a backslash before each brace, so the expression looks for
            // the escaped pair. The string has two layers of escaping, one for C++ and one for the
            // expression.
            static const QRegularExpression brace(QStringLiteral("\\\\\\{([^}]*)\\\\\\}"));
            QRegularExpressionMatch match;
            // Matches afresh after each replacement, because the pattern has changed length and
            // old offsets no longer hold. It ends because what is put in holds no escaped brace.
            while ((match = brace.match(pattern)).hasMatch()) {
                QString inside = match.captured(1);
                // escape() marks commas and hyphens too. Without this, a backslash would stay in
                // front of each comma and end up at the end of a word when the list is split.
                inside.remove(QLatin1Char('\\'));
                // "{id}" becomes "[^/]+", which matches the sample segment "x-1". "{a,b}" becomes
                // "(?:a|b)", which matches only routes that spell out one of these words; the
                // group keeps the bar from splitting the whole pattern.
                pattern.replace(match.capturedStart(), match.capturedLength(),
                    inside.contains(QLatin1Char(',')) ? QStringLiteral("(?:")
                            + inside.split(QLatin1Char(',')).join('|') + QLatin1Char(')')
                                                      : QStringLiteral("[^/]+"));
            }
            // Anchored at both ends, so that a row for "/quotes" does not also pick up the longer
            // routes beneath it.
            const QRegularExpression whole(QLatin1Char('^') + pattern + QLatin1Char('$'));
            // Holds pointers into the list that rules() gives, so that list has to outlive this
            // use.
            QList<const DevWriteKeys::Rule *> routes;
            // A row may name several methods, parted by spaces; the routes of all of them are
            // gathered.
            for (const QByteArray &method : row.method.split(' ')) {
                for (const DevWriteKeys::Rule &rule : DevWriteKeys::rules()) {
                    if (rule.method == method && whole.match(sample(rule.path)).hasMatch())
                        routes << &rule;
                }
            }
            // Without a route, each key would be reported as well; one fault says enough.
            if (routes.isEmpty()) {
                faults << row.name + QStringLiteral(": no route of the server");
                continue;
            }
            // Of the renamed fields, the keys of the map are checked and not the values they lead
            // to.
            QStringList sent = row.unreadable + row.ignored + row.renamed.keys();
            // Only a version whose name starts with "expected_" is treated as a key of the body;
            // rows with another kind of version skip both checks of it.
            const bool versioned = row.version.startsWith(QLatin1String("expected_"));
            if (versioned)
                sent << row.version;
            // A row's path may stand for several routes (a kind in a brace):
            // each key it sends is taken by one of them at least, and each
            // that takes its version asks for it.
            for (const QString &key : std::as_const(sent)) {
                bool taken = false;
                for (const DevWriteKeys::Rule *rule : std::as_const(routes))
                    taken = taken || !checked(*rule) || takesWithin(rule->keys, key);
                if (!taken)
                    faults << row.name + QStringLiteral(": a key no route of it takes: ") + key;
            }
            for (const DevWriteKeys::Rule *rule : std::as_const(routes)) {
                // A route that does not list the version is passed over here; that at least one
                // route takes it was checked above.
                if (!versioned || !rule->keys.contains(row.version))
                    continue;
                bool asked = false;
                for (const DevVersions::Token *token :
                    DevVersions::tokensOf(rule->method, sample(rule->path)))
                    asked = asked || token->key == row.version;
                if (!asked)
                    faults << row.name + QStringLiteral(" at ") + rule->path
                            + QStringLiteral(": its version is not asked: ") + row.version;
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every list a reference of the table names holds records of the
    // fixtures, so that an id of one of them is taken.
    void everyReferenceNamesAList()
    {
        QStringList faults;
        for (const DevWriteValues::Route &route : DevWriteValues::routes()) {
            for (const Rule &rule : route.rules) {
                if (rule.is != Is::Record)
                    continue;
                // A reference may be to any of several lists, and each must have rows: an unknown
                // or misspelled name would otherwise leave the rule refusing good ids unnoticed.
                for (const QString &list : rule.lists) {
                    if (m_fixtures.rows(list).isEmpty())
                        faults << route.path + ' ' + rule.key + QStringLiteral(": ") + list;
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // What the demo's server stored that its record cannot mean is refused
    // naming the field, and nothing changes: sent as the client sends a
    // write, with its versions.
    void valuesARecordCannotMeanAreRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        // The path that is read before and after the write, chosen so that its answer would show
        // the change had it been stored.
        QTest::addColumn<QString>("read");
        const auto row = [](const QString &name, const char *method, const QString &path,
                             const QJsonObject &body, const QString &field, const QString &read) {
            QTest::newRow(qPrintable(name)) << QByteArray(method) << path << body << field << read;
        };
        // Takes the body by value, so the shared base objects below stay as they are. insert()
        // replaces a key already there, which lets a row override a good value.
        const auto with = [](QJsonObject body, const QString &key, const QJsonValue &value) {
            body.insert(key, value);
            return body;
        };
        const QString pos = QStringLiteral("/api/v1/pos/settings");
        const QJsonObject settings { { "enabled", true }, { "terminal_id", "AV00012345" } };
        // The default QJsonValue() is a JSON null, so the last case sends the key with null and
        // does not leave it out.
        for (const auto &departments :
            QList<QPair<QString, QJsonValue>> { { "text", QJsonValue("x") }, { "number", 5 },
                { "record", QJsonObject { { "tax_rate", "20" } } }, { "null", QJsonValue() } })
            row(QStringLiteral("point-of-sale departments as a ") + departments.first, "PUT", pos,
                with(settings, "departments", departments.second), "departments", pos);
        const QString cable = QStringLiteral("/api/v1/products/prd-cat6");
        row("product price with a decimal comma", "PATCH", cable, { { "sale_price_net", "5,5" } },
            "sale_price_net", cable);
        // The search holds the start of the new product's code "YZR-02", so a product stored by
        // mistake would appear in it.
        const QString products = QStringLiteral("/api/v1/products?search=YZR&page=1");
        row("product without a unit", "POST", "/api/v1/products",
            { { "sku", "YZR-02" }, { "name", "Birimsiz ürün" } }, "unit_id", products);
        const QString packagings = QStringLiteral("/api/v1/products/prd-nym-3x15/packagings");
        const QJsonObject packaging { { "code", "TOP-250" }, { "unit_id", "unit-rulo" } };
        // Zero is refused along with the negative: a packaging must hold more than nothing.
        for (const char *quantity : { "0", "-1" })
            row(QStringLiteral("packaging of %1 base units").arg(QLatin1String(quantity)), "POST",
                packagings, with(packaging, "base_quantity", QLatin1String(quantity)),
                "base_quantity", packagings);
        const QString company = QStringLiteral("/api/v1/company/settings");
        row("company profile null", "PUT", company, { { "profile", QJsonValue() } }, "profile",
            company);
        const QJsonObject line { { "line_type", "PRODUCT" }, { "product_id", "prd-bant-19" },
            { "quantity", "1" }, { "unit_price_net", "16.50" }, { "discount_rate", "0" },
            { "tax_rate_id", "tax-20" } };
        const QString quotes = QStringLiteral("/api/v1/quotes?search=&page=1&is_archived=false");
        const QJsonObject quote { { "customer_id", "cus-karadeniz" }, { "title", "Teklif" },
            { "issuer_name", "Yarnelit" }, { "currency", "TRY" },
            { "lines", QJsonArray { line } } };
        // The key is taken out altogether, so this row tests a missing value and not a null or
        // empty one.
        QJsonObject untitled = quote;
        untitled.remove("title");
        row("quote without a title", "POST", "/api/v1/quotes", untitled, "title", quotes);
        row("quote in a currency of no document", "POST", "/api/v1/quotes",
            with(quote, "currency", "XXX"), "currency", quotes);
        // The other fields are filled in, so the empty list is what the refusal has to name.
        row("sale with no lines", "POST", "/api/v1/sales",
            { { "kind", "SALE" }, { "customer_id", "cus-karadeniz" },
                { "warehouse_id", "wh-merkez" }, { "expected_hash", "hesap" },
                { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
                { "lines", QJsonArray() } },
            "lines", QStringLiteral("/api/v1/sales?search=&page=1&page_size=100"));

        // Codes from their lists.
        const QString employee = QStringLiteral("/api/v1/hr/employees/emp-0002");
        // A base for several rows: the start of 2025-09-04 is also what the row on leaving before
        // joining is measured against.
        const QJsonObject card { { "employee_no", "P-0021" }, { "full_name", "Mehmet Kaya" },
            { "start_date", "2025-09-04" } };
        row("employment type ROBOT", "PUT", employee, with(card, "employment_type", "ROBOT"),
            "employment_type", employee);
        const QString job = QStringLiteral("/api/v1/hr/jobs/job-0002");
        const QJsonObject work { { "code", "IS-2025-0051" }, { "name", "Depo rafları" },
            { "start_date", "2026-01-05" } };
        row("job status ROBOT", "PUT", job, with(work, "status", "ROBOT"), "status", job);
        row("rate basis ROBOT", "POST", employee + QStringLiteral("/rates"),
            { { "effective_from", "2026-03-01" }, { "basis", "ROBOT" }, { "net_rate", "1500" } },
            "basis", employee + QStringLiteral("/statement?page=1"));
        const QString team
            = QStringLiteral("/api/v1/field/teams/3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01");
        const QString members = team + QStringLiteral("/memberships");
        // The null end date is overridden in the row on a membership that ends before it starts.
        const QJsonObject member { { "employee_id", "5c7e9a1b-3d5f-4a6c-8e0a-2b4d6f8a0c04" },
            { "start_date", "2026-03-02" }, { "end_date", QJsonValue() },
            { "expected_revision", 0 } };
        row("membership duty ROBOT", "POST", members, with(member, "duty", "ROBOT"), "duty",
            members);
        const QString vehicle
            = QStringLiteral("/api/v1/field/vehicles/7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01");
        row("vehicle type ROBOT", "PUT", vehicle,
            { { "plate", "34ABC123" }, { "name", "Servis aracı" }, { "vehicle_type", "ROBOT" },
                { "is_active", true } },
            "vehicle_type", vehicle);
        const QString workOrders = QStringLiteral("/api/v1/field/work-orders?page_number=1");
        const QJsonObject order { { "title", "Pano bakımı" }, { "customer_id", "cus-karadeniz" },
            { "start_date", "2026-03-02" } };
        for (const char *key : { "kind", "source", "duration_model" })
            row(QStringLiteral("work-order %1 ROBOT").arg(QLatin1String(key)), "POST",
                "/api/v1/field/work-orders", with(order, QLatin1String(key), "ROBOT"),
                QLatin1String(key), workOrders);
        row("e-document kind ROBOT", "POST", "/api/v1/sales/fat-0007/e-document",
            { { "kind", "ROBOT" }, { "receiver_alias", QJsonValue() } }, "kind",
            "/api/v1/sales/fat-0007");
        const QJsonObject profile { { "legal_name", "Yarnelit Örnek Ticaret Ltd. Şti." } };
        // The wrong code sits one level down, so the field is expected with its path, as in
        // "integration.provider".
        for (const char *key : { "provider", "environment" })
            row(QStringLiteral("integration %1 ROBOT").arg(QLatin1String(key)), "PUT", company,
                { { "profile", profile },
                    { "integration", QJsonObject { { QLatin1String(key), "ROBOT" } } } },
                QStringLiteral("integration.") + QLatin1String(key), company);
        const QString rule = QStringLiteral("/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas");
        const QJsonObject ruled { { "discount_rate", "35" }, { "markup_rate", "45" },
            { "expected_revision", 3 } };
        row("profit basis ROBOT", "PUT", rule, with(ruled, "profit_basis", "ROBOT"), "profit_basis",
            rule);
        row("label paper ROBOT", "POST", "/api/v1/product-labels/preview",
            { { "code_type", "QR" }, { "paper", "ROBOT" }, { "width_mm", "64" },
                { "height_mm", "40" }, { "margin_mm", "5" }, { "gap_mm", "2" },
                { "include_price", false },
                { "items",
                    QJsonArray {
                        QJsonObject { { "product_id", "prd-cat6" }, { "copies", 1 } } } } },
            "paper", QStringLiteral("/api/v1/products/prd-cat6"));

        // The ranges of discounts and costs, and real days.
        for (const char *discount : { "150", "-5" })
            row(QStringLiteral("price rule discount %1").arg(QLatin1String(discount)), "PUT", rule,
                with(ruled, "discount_rate", QLatin1String(discount)), "discount_rate", rule);
        // A day with the right form that does not exist, and a word that is no date at all.
        for (const char *day : { "2026-02-30", "yarın" })
            row(QStringLiteral("price rule valid from %1").arg(QString::fromUtf8(day)), "PUT", rule,
                with(ruled, "valid_from", QString::fromUtf8(day)), "valid_from", rule);
        row("receipt at a cost of -3", "POST", "/api/v1/stock/receipts",
            { { "product_id", "prd-priz-ak" }, { "warehouse_id", "wh-merkez" }, { "quantity", "4" },
                { "note", "" }, { "unit_cost_net", "-3" } },
            "unit_cost_net",
            QStringLiteral("/api/v1/stock/movements?warehouse_id=wh-merkez&page_size=20&page=1"));

        // An end before its start.
        row("employee leaving before joining", "PUT", employee,
            with(card, "end_date", "2025-09-01"), "end_date", employee);
        // The job starts on 2026-01-05, so both dates are real and only their order is wrong. The
        // rows around it work the same way.
        row("job ending before it starts", "PUT", job, with(work, "end_date", "2025-12-31"),
            "end_date", job);
        row("work order due before it starts", "POST", "/api/v1/field/work-orders",
            with(order, "end_date", "2026-03-01"), "end_date", workOrders);
        row("membership ending before it starts", "POST", members,
            with(member, "end_date", "2026-03-01"), "end_date", members);
        // Both dates are added, since the base rule has neither and an order needs two ends.
        row("price rule valid until before from", "PUT", rule,
            with(with(ruled, "valid_from", "2026-03-10"), "valid_until", "2026-03-01"),
            "valid_until", rule);
        row("assignment ending before it starts", "POST", "/api/v1/hr/jobs/job-0002/assignments",
            { { "duty", "Usta" }, { "start_date", "2026-03-10" }, { "end_date", "2026-03-01" },
                { "employee_id", "emp-0002" }, { "expected_revision", 0 } },
            "end_date", "/api/v1/hr/jobs/job-0002");

        // References to records that exist.
        row("job of no customer", "PUT", job, with(work, "customer_id", "cus-yok"), "customer_id",
            job);
        row("job of no quote", "PUT", job, with(work, "quote_id", "tkl-yok"), "quote_id", job);

        // The reversal's reason as its page asks: five characters at least.
        const QString receipt = QStringLiteral("/api/v1/documents/forms/mkb-0007");
        for (const auto &reason :
            QList<QPair<QString, QJsonValue>> { { "empty", QJsonValue(QString()) },
                { "null", QJsonValue() }, { "abc", QJsonValue("abc") } })
            row(QStringLiteral("receipt reversal, reason ") + reason.first, "POST",
                receipt + QStringLiteral("/reverse"), { { "reason", reason.second } }, "reason",
                receipt);
    }

    void valuesARecordCannotMeanAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        QFETCH(QString, read);
        // A run for each row, so that a write taken by mistake in one row cannot change what the
        // next one reads.
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // Read before the write; the whole answer is kept as bytes, so a change to any field it
        // shows is noticed.
        const QByteArray before = calls.get(read).body;
        body.insert("idempotency_key", newKey());
        const Answer answer = calls.change(method, path, body);
        // The body is printed on failure, because the status alone would not say which rule
        // answered.
        QVERIFY2(answer.status == 422, answer.body.constData());
        const QJsonArray fields = answer.object.value("error").toObject().value("fields").toArray();
        // The field must be among those named; others may stand beside it.
        QVERIFY2(fields.contains(field), answer.body.constData());
        QVERIFY(!answer.object.value("error").toObject().value("message").toString().isEmpty());
        QCOMPARE(calls.get(read).body, before);
        QCOMPARE(run->server.missing(), QStringList());
    }

    // The nulls the client sends for the fields left empty stay taken: an
    // HR card without an end, a phone or social security, its insurance
    // not told ("Belirtilmedi"); a work order without a job or an end.
    void emptyFieldsAreTaken()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // Shared by the new card and the changed one, so both writes are tried with the same
        // nulls.
        const QJsonObject empties { { "phone", QJsonValue() }, { "end_date", QJsonValue() },
            { "is_insured", QJsonValue() }, { "sgk_number", QJsonValue() },
            { "sgk_start_date", QJsonValue() }, { "sgk_end_date", QJsonValue() },
            { "note", QJsonValue() }, { "employment_type", "PERMANENT" }, { "is_active", true } };
        QJsonObject card = empties;
        card.insert("employee_no", "P-0099");
        card.insert("full_name", "Deniz Aksoy");
        card.insert("start_date", "2026-03-02");
        card.insert("idempotency_key", newKey());
        Answer answer = calls.send("POST", QStringLiteral("/api/v1/hr/employees"), card);
        QVERIFY2(answer.status == 201, answer.body.constData());
        // The null must come back as null: turned into false, "not told" would read as "not
        // insured".
        QVERIFY(answer.object.value("is_insured").isNull());
        QJsonObject changed = empties;
        changed.insert("employee_no", "P-0021");
        changed.insert("full_name", "Mehmet Kaya");
        changed.insert("start_date", "2025-09-04");
        changed.insert("idempotency_key", newKey());
        // The same nulls sent over an existing card, which must be taken as a change (200) and not
        // only on creation (201).
        answer = calls.change("PUT", QStringLiteral("/api/v1/hr/employees/emp-0002"), changed);
        QVERIFY2(answer.status == 200, answer.body.constData());
        answer = calls.send("POST", QStringLiteral("/api/v1/field/work-orders"),
            { { "title", "Pano bakımı" }, { "customer_id", "cus-karadeniz" },
                { "job_id", QJsonValue() }, { "start_date", "2026-03-02" },
                { "end_date", QJsonValue() }, { "request_reference", QJsonValue() },
                { "idempotency_key", newKey() } });
        QVERIFY2(answer.status == 201, answer.body.constData());
    }

    // Every rule of the table refuses a value of its key that its record
    // cannot mean, naming the key where it stands in the body.
    void aWrongValueOfEachIsRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("place");
        for (const DevWriteValues::Route &route : DevWriteValues::routes()) {
            for (const Rule &rule : route.rules) {
                // Rows come from the table itself, so a new rule is covered without a change here;
                // a rule with no wrong values adds none.
                for (const auto &wrong : wrongFor(rule)) {
                    QString place;
                    const QJsonObject body = holding(route, rule.key, wrong.second, rule, &place);
                    QTest::newRow(qPrintable(route.method + ' ' + route.path + ' ' + rule.key
                        + QStringLiteral(": ") + wrong.first))
                        << route.method << sample(route.path) << body << place;
                }
            }
            // Orders join two keys and so are not reached by the loop over single rules. Both
            // values are good on their own and only their order is wrong; the later key is the one
            // to be named.
            for (const DevWriteValues::Order &order : route.orders) {
                const Rule *first = route.ruleOf(order.first);
                // The kind of the first key chooses the pair: 20 then 10 for decimals, 10:00 then
                // 09:00 for clocks, and otherwise 2026-03-10 then 2026-03-01, also when the first
                // key has no rule.
                const bool figure = first && first->is == Is::Decimal;
                const bool clock = first && first->is == Is::Clock;
                const QJsonObject body { { order.first,
                                             figure ? "20" : (clock ? "10:00" : "2026-03-10") },
                    { order.then, figure ? "10" : (clock ? "09:00" : "2026-03-01") } };
                QTest::newRow(qPrintable(route.method + ' ' + route.path + ' ' + order.then
                    + QStringLiteral(" before ") + order.first))
                    << route.method << sample(route.path) << body << order.then;
            }
        }
    }

    void aWrongValueOfEachIsRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, place);
        FakeResponse refusal;
        QVERIFY(
            DevWriteValues::refused(m_fixtures, FakeRequest::json(method, path, body), &refusal));
        QCOMPARE(refusal.status, 422);
        // The body holds little more than the wrong value, so the refusal may name missing fields
        // too; the test asks only that the place is among them, for example "lines.0.quantity".
        QVERIFY2(fieldsOf(refusal).contains(place), refusal.body.constData());
        QVERIFY(!QJsonDocument::fromJson(refusal.body)
                     .object()
                     .value("error")
                     .toObject()
                     .value("message")
                     .toString()
                     .isEmpty());
    }
};

// Runs on a core application without a GUI, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestDevServerValues)
#include "tst_devservervalues.moc"
