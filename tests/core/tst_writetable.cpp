#include "QueryRoutes.h"
#include "SentEdit.h"
#include "WriteTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

Q_DECLARE_METATYPE(WriteTable::Row)

namespace {

using SentEdit::Verdict;

// The functions of the controllers that name a write's method: each sends
// a write, named by a row of the table, or a request with a body that
// records nothing, which is a row of the client's queries and below.
QSet<QString> sendingFunctions()
{
    static const QRegularExpression function(
        QStringLiteral("^[A-Za-z_][\\w:<>,\\s\\*&]*?\\b(\\w+)::(~?\\w+)\\s*\\("));
    static const QRegularExpression method(QStringLiteral("\"(POST|PUT|PATCH|DELETE)\""));
    QSet<QString> found;
    QDirIterator it(QStringLiteral(YARNELIT_SOURCE_DIR "/controllers"), { QStringLiteral("*.cpp") },
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // An area's answer declarations and its rows name the routes they
        // describe; they send nothing.
        if (file.fileName().endsWith(QLatin1String("Answers.cpp"))
            || file.fileName().endsWith(QLatin1String("Requests.cpp"))
            || !file.open(QIODevice::ReadOnly))
            continue;
        QString current;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch named = function.match(line);
            if (named.hasMatch())
                current = named.captured(1) + QStringLiteral("::") + named.captured(2);
            if (method.match(line).hasMatch())
                found.insert(current);
        }
    }
    // They look at the method of a write their callers chose: the callers
    // are the rows. One that no longer does is named among the missing.
    for (const char *passedOn : { "FieldController::writtenRecord", "HrController::startWrite" }) {
        if (!found.remove(QLatin1String(passedOn)))
            found.insert(QStringLiteral("(no method read) ") + QLatin1String(passedOn));
    }
    return found;
}

// The controllers' requests that record nothing although they send a body,
// as they are sent: each must be a row of the client's queries, never of
// the writes.
struct SentQuery
{
    const char *origin;
    const char *method;
    const char *path;
};

const QList<SentQuery> &sentQueries()
{
    static const QList<SentQuery> queries {
        { "BusinessController::testConnection", "POST", "/api/v1/company/integration/test" },
        { "BusinessController::queryEDocument", "POST", "/api/v1/e-documents/e-1/query" },
        { "BusinessController::calculate", "POST", "/api/v1/sales/calculate" },
        { "DocumentsController::calculate", "POST", "/api/v1/sales/calculate" },
        { "DocumentsController::calculate", "POST", "/api/v1/documents/forms/calculate" },
        { "PackagingController::preview", "POST", "/api/v1/stock/conversion" },
        { "PhotoController::previewZip", "POST", "/api/v1/photo-import/preview?idempotency_key=k" },
        { "ImportController::sendWorkbook", "POST", "/api/v1/imports/preview?file_name=stok.xlsx" },
        { "LabelController::exportPdf", "POST", "/api/v1/product-labels/pdf" },
        { "CatalogController::previewPrices", "POST", "/api/v1/catalogs/prices/preview" },
        { "CatalogController::previewManual", "POST", "/api/v1/catalogs/manual-prices/preview" },
        { "CatalogController::previewShelf", "POST", "/api/v1/catalogs/stock/preview" },
        { "CatalogController::previewImport", "POST", "/api/v1/catalogs/imports/preview" },
        { "CatalogController::sendUpload", "POST", "/api/v1/catalogs/imports/xlsx?k=1" },
        { "CatalogController::sendUpload", "POST", "/api/v1/catalogs/imports/pdf?k=1" },
        { "CatalogController::sendUpload", "POST", "/api/v1/catalogs/packages/preview" },
        { "FxController::previewPrices", "POST", "/api/v1/fx/prices/preview" },
        { "FieldController::prepareDispatch", "POST", "/api/v1/field/dispatches/preview" },
        { "FieldController::prepareWork", "POST", "/api/v1/field/vehicle-entries/preview" },
        { "FieldController::prepareWork", "POST",
            "/api/v1/field/work-orders/w-1/entries/preview" },
        { "FieldController::prepareWork", "POST",
            "/api/v1/field/work-orders/w-1/billing/preview" },
    };
    return queries;
}

// A path a row takes: each brace an id, or the first of its words.
QString examplePath(const WriteTable::Row &row)
{
    QString path = row.path;
    path.replace(QRegularExpression(QStringLiteral("\\{(\\w+),[^}]*\\}")), QStringLiteral("\\1"));
    path.replace(QRegularExpression(QStringLiteral("\\{[^}]*\\}")), QStringLiteral("x1"));
    return path;
}

QSet<QString> namedOrigins()
{
    QSet<QString> named;
    for (const WriteTable::Row &row : WriteTable::rows()) {
        for (const QString &origin : row.origins.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            named.insert(origin);
    }
    for (const SentQuery &query : sentQueries())
        named.insert(QLatin1String(query.origin));
    return named;
}

bool isFlag(const QString &key)
{
    return key.startsWith(QLatin1String("is_")) || key == QLatin1String("enabled")
        || key == QLatin1String("hr_access") || key == QLatin1String("credentials_configured");
}

// A value of `key` as a person sends it, the `n`th of its kind, and as the
// server keeps it: decimals with their scale, caseless texts in one case.
QJsonValue sentValue(const WriteTable::Row &row, const QString &key, int n)
{
    if (isFlag(key))
        return n % 2 == 0;
    if (row.decimals.contains(key))
        return QString::number(12 + n) + QStringLiteral(".5");
    if (key == QLatin1String("lines"))
        return QJsonArray { QJsonObject { { "quantity", QString::number(n + 1) },
            { "description", QStringLiteral("Satır %1").arg(n) } } };
    if (key == QLatin1String("profile") || key == QLatin1String("integration"))
        return QJsonObject { { "phone", QStringLiteral("0212 555 00 %1").arg(n, 2, 10, QLatin1Char('0')) },
            { "email", QStringLiteral("bilgi%1@ornek.com.tr").arg(n) } };
    if (key == QLatin1String("revision"))
        return 4;
    return QStringLiteral("%1-deger-%2").arg(key).arg(n);
}

QJsonValue keptValue(const WriteTable::Row &row, const QString &key, const QJsonValue &sent)
{
    if (row.decimals.contains(key) && sent.isString())
        return sent.toString() + QStringLiteral("000");
    if (row.caseless.contains(key) && sent.isString())
        return sent.toString().toUpper();
    return sent;
}

QJsonObject kept(const WriteTable::Row &row, const QJsonObject &sent)
{
    QJsonObject record { { "id", "r-1" } };
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        if (!row.values().ignored.contains(it.key()))
            record.insert(it.key(), keptValue(row, it.key(), it.value()));
    }
    return record;
}

// The fields of a row's body that its record carries back: what a case
// changes. A row's first and second, or its first and a key outside the
// form.
QStringList fieldsOf(const WriteTable::Row &row)
{
    QStringList fields;
    // A key within another is looked at with it.
    for (const QString &key : row.carried) {
        if (!key.contains(QLatin1Char('.')))
            fields.append(key);
    }
    fields.removeAll(QStringLiteral("id"));
    fields.removeAll(QStringLiteral("revision"));
    fields.removeAll(QStringLiteral("expected_hash"));
    for (const char *outside : { "aciklama", "not" }) {
        if (fields.size() < 2)
            fields.append(QLatin1String(outside));
    }
    return fields;
}

const QDateTime kSentAt = QDateTime(QDate(2026, 4, 10), QTime(10, 0), Qt::UTC);

// Whether `keys` are `key` or keys within it, and some.
bool under(const QStringList &keys, const QString &key)
{
    return !keys.isEmpty() && std::all_of(keys.cbegin(), keys.cend(), [&key](const QString &each) {
        return each == key || each.startsWith(key + QLatin1Char('.'));
    });
}

QString stamp(int minutes)
{
    return kSentAt.addSecs(minutes * 60).toString(Qt::ISODate);
}

// Another value of `key` than the person's: a text or a decimal of its
// own, a flag set back to what it was read as (the person's own field) or
// turned over (another field).
QJsonValue another(const WriteTable::Row &row, const QString &key, int n, bool mine = false)
{
    if (isFlag(key))
        return mine;
    return sentValue(row, key, n);
}

} // namespace

// Every write of the client, in one table, and the one judge over it: a
// write added without a row fails here, and every row is judged in the five
// ways its record can stand after a lost answer.
class TestWriteTable : public QObject
{
    Q_OBJECT

private slots:
    void everyWriteHasARow()
    {
        const QSet<QString> sending = sendingFunctions();
        QVERIFY2(sending.size() > 30, "the controllers' sources were not read");
        const QSet<QString> named = namedOrigins();
        QStringList missing = QStringList(sending.cbegin(), sending.cend());
        missing.erase(std::remove_if(missing.begin(), missing.end(),
                          [&named](const QString &origin) { return named.contains(origin); }),
            missing.end());
        missing.sort();
        QVERIFY2(missing.isEmpty(),
            qPrintable(QStringLiteral("writes without a row: ") + missing.join(QStringLiteral(", "))));
        QStringList stale = QStringList(named.cbegin(), named.cend());
        stale.erase(std::remove_if(stale.begin(), stale.end(),
                        [&sending](const QString &origin) { return sending.contains(origin); }),
            stale.end());
        stale.sort();
        QVERIFY2(stale.isEmpty(),
            qPrintable(QStringLiteral("rows naming no write: ") + stale.join(QStringLiteral(", "))));
    }

    // A request that records nothing is a row of the client's queries and
    // of no row of the writes, and no route is on both tables.
    void queriesAreNoWrites()
    {
        for (const SentQuery &query : sentQueries()) {
            const QString path = QLatin1String(query.path);
            QVERIFY2(QueryRoutes::isQuery(query.method, path), query.path);
            QVERIFY2(!WriteTable::rowFor(query.method, path), query.path);
        }
        for (const QueryRoutes::Route &route : QueryRoutes::routes()) {
            QString path = route.path;
            path.replace(QLatin1Char('*'), QStringLiteral("x1"));
            const WriteTable::Row *row = WriteTable::rowFor(route.method.toByteArray(), path);
            QVERIFY2(!row, qPrintable(path + QStringLiteral(" is the write ") + (row ? row->name : QString())));
        }
        for (const WriteTable::Row &row : WriteTable::rows()) {
            const QString path = examplePath(row);
            for (const QByteArray &method : row.method.split(' '))
                QVERIFY2(!QueryRoutes::isQuery(method, path), qPrintable(row.name));
        }
    }

    void rowsNameWhatProvesThem()
    {
        QSet<QString> names;
        for (const WriteTable::Row &row : WriteTable::rows()) {
            QVERIFY2(!names.contains(row.name), qPrintable(row.name));
            names.insert(row.name);
            QVERIFY2(row.path.startsWith(QLatin1String("/api/v1/")), qPrintable(row.name));
            // The row its own request takes: no other row of the method and
            // path places what it sends.
            const QString path = examplePath(row);
            QJsonObject body;
            for (const QString &key : row.carried) {
                if (!key.contains(QLatin1Char('.')))
                    body.insert(key, QStringLiteral("x"));
            }
            QCOMPARE(WriteTable::rowFor(row.method.split(' ').first(), path, body), &row);
            QVERIFY2(!row.carried.isEmpty() || !row.unreadable.isEmpty(), qPrintable(row.name));
            if (row.kind == WriteTable::Kind::Create)
                QVERIFY2(!row.identity.isEmpty(), qPrintable(row.name));
            if (row.kind == WriteTable::Kind::Change)
                QVERIFY2(!row.version.isEmpty() || row.name.startsWith(QLatin1String("account"))
                        || row.name == QLatin1String("packaging-active"),
                    qPrintable(row.name));
        }
        // The requests the pages send find their rows.
        const WriteTable::Row *settings
            = WriteTable::rowFor("PUT", QStringLiteral("/api/v1/company/settings"));
        QVERIFY(settings);
        QCOMPARE(settings->name, QStringLiteral("company-settings"));
        const WriteTable::Row *cancel
            = WriteTable::rowFor("POST", QStringLiteral("/api/v1/stock-counts/c-1/cancel"));
        QVERIFY(cancel);
        QCOMPARE(cancel->name, QStringLiteral("count-cancel"));
        QVERIFY(!WriteTable::rowFor("DELETE", QStringLiteral("/api/v1/products/p-1")));
    }

    // A request takes the row of its path; where two rows share a path,
    // the one that places what it sends.
    void requestsFindTheirRow_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("row");

        QTest::newRow("a payment of the personnel")
            << QByteArray("POST") << "/api/v1/hr/payments" << QJsonObject() << "hr-entry";
        QTest::newRow("an employee's new card")
            << QByteArray("POST") << "/api/v1/hr/employees" << QJsonObject() << "hr-card-create";
        QTest::newRow("rights of an account")
            << QByteArray("PATCH") << "/api/v1/users/u-7"
            << QJsonObject { { "role", "SALES" }, { "is_active", true } } << "account-rights";
        QTest::newRow("HR access of an account")
            << QByteArray("PATCH") << "/api/v1/users/u-7" << QJsonObject { { "hr_access", true } }
            << "account-hr-access";
        QTest::newRow("a password set")
            << QByteArray("POST") << "/api/v1/users/u-7/password"
            << QJsonObject { { "password", "x" } } << "account-password";
        QTest::newRow("a photo uploaded")
            << QByteArray("POST") << "/api/v1/products/p-1/photos?expected_version=3"
            << QJsonObject() << "photo-write";
        QTest::newRow("a photo made the cover")
            << QByteArray("POST") << "/api/v1/products/p-1/photos/ph-2/action"
            << QJsonObject { { "action", "SET_COVER" } } << "photo-action";
        QTest::newRow("a picture of a search taken")
            << QByteArray("POST") << "/api/v1/products/p-1/photos/from-search"
            << QJsonObject { { "search_id", "s-1" } } << "photo-from-search";
        QTest::newRow("an invoice of the document centre")
            << QByteArray("POST") << "/api/v1/sales/invoice" << QJsonObject() << "document-invoice";
        QTest::newRow("an invoice of a sale")
            << QByteArray("POST") << "/api/v1/sales/s-1/invoice" << QJsonObject() << "sale-invoice";
        QTest::newRow("a receipt reversed")
            << QByteArray("POST") << "/api/v1/documents/forms/mkb-7/reverse"
            << QJsonObject { { "reason", "yanlış" } } << "document-reverse";
        QTest::newRow("a team's card")
            << QByteArray("POST") << "/api/v1/field/teams" << QJsonObject() << "field-card-create";
        QTest::newRow("a work order") << QByteArray("POST") << "/api/v1/field/work-orders"
                                      << QJsonObject() << "work-order-create";
        QTest::newRow("a work order's billing")
            << QByteArray("POST") << "/api/v1/field/work-orders/w-1/billing" << QJsonObject()
            << "work-entry";
        QTest::newRow("a work order's status")
            << QByteArray("POST") << "/api/v1/field/work-orders/w-1/status" << QJsonObject()
            << "work-order-status";
    }

    void requestsFindTheirRow()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, row);
        const WriteTable::Row *found = WriteTable::rowFor(method, path, body);
        QVERIFY(found);
        QCOMPARE(found->name, row);
        QCOMPARE(found->unplaced(body), QStringList());
    }

    // Every key of a body has its place in the row, a key within another
    // and a line's key too; a key of the write protocol has one wherever it
    // stands, and a body another program made is placed whole.
    void keysHaveTheirPlaces_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("unplaced");

        const QJsonObject line { { "product_id", "p-1" }, { "quantity", "2" },
            { "price_mode", "CARD" }, { "expected_price_version", 5 } };
        QTest::newRow("a quote's header and lines")
            << "quote-revision"
            << QJsonObject { { "title", "Boya" }, { "expected_revision", 3 },
                   { "fx", QJsonObject { { "currency", "USD" }, { "rate", "32.5" } } },
                   { "lines", QJsonArray { line } } }
            << QStringList();
        QTest::newRow("a line's key nobody placed")
            << "quote-revision"
            << QJsonObject { { "lines",
                   QJsonArray { line, QJsonObject { { "colour", "mavi" } } } } }
            << QStringList { "lines.colour" };
        QTest::newRow("a key within a record nobody placed")
            << "company-settings"
            << QJsonObject { { "profile", QJsonObject { { "phone", "1" }, { "fax", "2" } } } }
            << QStringList { "profile.fax" };
        QTest::newRow("a purchase line carries no line type")
            << "purchase-receipt"
            << QJsonObject { { "lines",
                   QJsonArray { QJsonObject { { "line_type", "PRODUCT" } } } } }
            << QStringList { "lines.line_type" };
        QTest::newRow("a count's start with its title and scope")
            << "count-start"
            << QJsonObject { { "warehouse_id", "w-1" }, { "title", "Yıl sonu" },
                   { "scope", "WAREHOUSE" }, { "idempotency_key", "k" } }
            << QStringList();
        QTest::newRow("an HR card's insurance and note")
            << "hr-card-update"
            << QJsonObject { { "is_insured", true }, { "sgk_number", "1" }, { "note", "n" },
                   { "quote_id", "q-1" } }
            << QStringList();
        QTest::newRow("the device's answer as it came")
            << "pos-receipt-report"
            << QJsonObject { { "basket_id", "r-1" }, { "attempt_id", "a-1" }, { "z_no", 4 },
                   { "anything", QJsonObject { { "more", 1 } } } }
            << QStringList();
        QTest::newRow("the calculator's inputs as its answer gave them")
            << "product-update"
            << QJsonObject { { "name", "Boya" },
                   { "price_calculation",
                       QJsonObject { { "catalog_price", "10" },
                           { "fx", QJsonObject { { "currency", "EUR" } } } } } }
            << QStringList();
        QTest::newRow("a key beside the calculator's inputs")
            << "product-update" << QJsonObject { { "colour", "mavi" } } << QStringList { "colour" };
    }

    void keysHaveTheirPlaces()
    {
        QFETCH(QString, row);
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, unplaced);
        QCOMPARE(WriteTable::row(row).unplaced(body), unplaced);
    }

    void fiveCases_data()
    {
        QTest::addColumn<WriteTable::Row>("row");
        for (const WriteTable::Row &row : WriteTable::rows())
            QTest::newRow(qPrintable(row.name)) << row;
    }

    // A change: the record as read before the edit, the person's change of
    // one field, and the record after.
    void fiveCases()
    {
        QFETCH(WriteTable::Row, row);
        switch (row.kind) {
        case WriteTable::Kind::Change:
            changeCases(row);
            break;
        case WriteTable::Kind::Create:
        case WriteTable::Kind::Action:
            createCases(row);
            break;
        case WriteTable::Kind::Keyed:
            keyedCases(row);
            break;
        }
    }

private:
    void changeCases(const WriteTable::Row &row)
    {
        const QStringList fields = fieldsOf(row);
        const QString mine = fields.at(0);
        const QString theirs = fields.at(1);
        QJsonObject base { { "id", "r-1" }, { "revision", 3 } };
        for (const QString &key : fields)
            base.insert(key, sentValue(row, key, 0));
        // The whole form goes, with the person's one change.
        QJsonObject sent = base;
        sent.remove(QStringLiteral("id"));
        sent.remove(QStringLiteral("revision"));
        sent.insert(row.version.isEmpty() ? QStringLiteral("expected_revision") : row.version, 3);
        sent.insert(mine, sentValue(row, mine, 1));
        const auto record = [&](const QJsonObject &changes) {
            QJsonObject now = kept(row, base);
            for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
                now.insert(it.key(), keptValue(row, it.key(), it.value()));
            return now;
        };
        const QJsonObject stored = record({ { mine, sent.value(mine) } });
        const QJsonObject storedThenOther
            = record({ { mine, sent.value(mine) }, { theirs, another(row, theirs, 2) } });
        const QJsonObject refusedOverOther = record({ { mine, another(row, mine, 2, true) } });
        const QJsonObject refusedThenOther = record({ { theirs, another(row, theirs, 2) } });
        const QJsonObject storedThenSame = record({ { mine, another(row, mine, 2, true) } });

        if (row.revisions) {
            // The revision after the base decides.
            SentEdit::Judgement judged = SentEdit::judgeRevision(base, sent, stored, stored, row.values());
            QCOMPARE(judged.verdict, Verdict::Saved);
            QVERIFY(!judged.followed);
            judged = SentEdit::judgeRevision(base, sent, refusedOverOther, refusedOverOther, row.values());
            QCOMPARE(judged.verdict, Verdict::NotSaved);
            judged = SentEdit::judgeRevision(base, sent, stored, storedThenOther, row.values());
            QCOMPARE(judged.verdict, Verdict::Saved);
            QVERIFY(judged.followed);
            QVERIFY(under(judged.since, theirs));
            judged = SentEdit::judgeRevision(
                base, sent, refusedThenOther, refusedThenOther, row.values());
            QCOMPARE(judged.verdict, Verdict::NotSaved);
            judged = SentEdit::judgeRevision(base, sent, stored, storedThenSame, row.values());
            QCOMPARE(judged.verdict, Verdict::Saved);
            QVERIFY(judged.followed);
            QVERIFY(under(judged.since, mine));
            return;
        }
        // Stored as sent: saved, nothing followed.
        SentEdit::Judgement judged = SentEdit::judgeChange(base, sent, stored, 1, row.values());
        QCOMPARE(judged.verdict, Verdict::Saved);
        QVERIFY(under(judged.changed, mine));
        QVERIFY(!judged.followed);
        // Refused: another change of the same field came first.
        judged = SentEdit::judgeChange(base, sent, refusedOverOther, 1, row.values());
        QCOMPARE(judged.verdict, Verdict::NotSaved);
        QVERIFY(under(judged.lacking, mine));
        // Stored, then another change of another field: saved, and the
        // change that followed is named.
        judged = SentEdit::judgeChange(base, sent, storedThenOther, 2, row.values());
        QCOMPARE(judged.verdict, Verdict::Saved);
        QVERIFY(judged.followed);
        QVERIFY(under(judged.since, theirs));
        // Refused, then another change: two changes, neither the person's
        // value: not known.
        judged = SentEdit::judgeChange(base, sent, refusedThenOther, 2, row.values());
        QCOMPARE(judged.verdict, Verdict::Unknown);
        // Stored, then the same field changed again: not known.
        judged = SentEdit::judgeChange(base, sent, storedThenSame, 2, row.values());
        QCOMPARE(judged.verdict, Verdict::Unknown);
        // A record that counts no revisions never proves a refusal.
        judged = SentEdit::judgeChange(base, sent, refusedOverOther, -1, row.values());
        QCOMPARE(judged.verdict, Verdict::Unknown);
    }

    void createCases(const WriteTable::Row &row)
    {
        const QStringList fields = fieldsOf(row);
        const QString mine = fields.at(0);
        const QString theirs = fields.at(1);
        QJsonObject sent;
        for (const QString &key : fields)
            sent.insert(key, sentValue(row, key, 1));
        for (const QString &key : row.unreadable)
            sent.insert(key, QStringLiteral("gizli-%1").arg(key));
        // A new record is made active.
        if (sent.contains(QLatin1String("is_active")))
            sent.insert(QStringLiteral("is_active"), true);
        SentEdit::Proof proof = row.proof();
        proof.sentAt = kSentAt;
        const auto record = [&](int madeMinutes, const QJsonObject &changes) {
            QJsonObject held = kept(row, sent);
            for (const QString &key : row.unreadable)
                held.remove(key);
            for (auto it = row.filled.constBegin(); it != row.filled.constEnd(); ++it) {
                if (!sent.contains(it.key()))
                    held.insert(it.key(), it.value());
            }
            if (!row.made.isEmpty())
                held.insert(row.made, stamp(madeMinutes));
            for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
                held.insert(it.key(), keptValue(row, it.key(), it.value()));
            return held;
        };
        const bool provable = row.unreadable.isEmpty() && !proof.anyone;
        const bool dated = !row.made.isEmpty();

        // Stored as sent: the person's, unless a field sent never comes back
        // or the record cannot tell whose it is.
        SentEdit::Judgement judged = SentEdit::judgeCreate(sent, record(1, {}), proof);
        QCOMPARE(judged.verdict, provable ? Verdict::Saved : Verdict::Unknown);
        if (!row.unreadable.isEmpty())
            QVERIFY(judged.unread.contains(row.unreadable.first()));

        // Refused while another record of the same name stands, older and
        // differing in one field: another's.
        judged = SentEdit::judgeCreate(sent, record(-60 * 24 * 400, { { theirs, another(row, theirs, 2) } }), proof);
        QCOMPARE(judged.verdict, dated ? Verdict::Other : Verdict::Unknown);
        // The same values, but inactive where a new record is made active
        // without being asked.
        if (row.filled.value(QLatin1String("is_active")) == QJsonValue(true)
            && !sent.contains(QLatin1String("is_active"))) {
            judged = SentEdit::judgeCreate(sent, record(-1, { { "is_active", false } }), proof);
            QCOMPARE(judged.verdict, Verdict::Other);
            QVERIFY(judged.existed.contains(QStringLiteral("is_active")));
            // Made after the send by the server's clock, inactive since: the
            // person's changed since, or another's made after; not known.
            if (dated) {
                judged = SentEdit::judgeCreate(sent, record(1, { { "is_active", false } }), proof);
                QCOMPARE(judged.verdict, Verdict::Unknown);
                QVERIFY(judged.lacking.contains(QStringLiteral("is_active")));
            }
        }
        // Stored, then another change of another field: never the person's
        // for sure, never another's.
        judged = SentEdit::judgeCreate(sent, record(1, { { theirs, another(row, theirs, 2) } }), proof);
        QCOMPARE(judged.verdict, Verdict::Unknown);
        QVERIFY(judged.lacking.contains(theirs) || !row.carried.contains(theirs));
        // Refused, then another change of the record that stood: another's.
        judged = SentEdit::judgeCreate(sent,
            record(-90, { { theirs, another(row, theirs, 2) }, { mine, another(row, mine, 3, true) } }),
            proof);
        QCOMPARE(judged.verdict, dated ? Verdict::Other : Verdict::Unknown);
        // Stored, then the same field changed: not known.
        judged = SentEdit::judgeCreate(sent, record(1, { { mine, another(row, mine, 2, true) } }), proof);
        QCOMPARE(judged.verdict, Verdict::Unknown);
    }

    void keyedCases(const WriteTable::Row &row)
    {
        // The record keeps each field under its own name.
        QStringList fields;
        for (const QString &key : fieldsOf(row))
            fields.append(row.renamed.value(key, key));
        QJsonObject answer { { "id", "r-1" } };
        for (const QString &key : fields)
            answer.insert(key, keptValue(row, key, sentValue(row, key, 1)));
        SentEdit::Rules rules = row.values();
        // Stored as sent: the answer replayed is the record.
        SentEdit::Judgement judged = SentEdit::judgeReplay(answer, answer, rules);
        QCOMPARE(judged.verdict, Verdict::Saved);
        QVERIFY(!judged.followed);
        // Refused: the server answers the refusal itself, nothing to judge;
        // a replay of the record over a list that never read it says saved.
        judged = SentEdit::judgeReplay(answer, {}, rules);
        QCOMPARE(judged.verdict, Verdict::Saved);
        // Stored, then another field or the same one changed: saved, and
        // the record changed since, with what moved.
        for (const QString &key : { fields.at(1), fields.at(0) }) {
            QJsonObject now = answer;
            now.insert(key, keptValue(row, key, another(row, key, 2, true)));
            judged = SentEdit::judgeReplay(answer, now, rules);
            QCOMPARE(judged.verdict, Verdict::Saved);
            QVERIFY(judged.followed);
            QVERIFY(under(judged.since, key));
        }
    }
};

QTEST_GUILESS_MAIN(TestWriteTable)
#include "tst_writetable.moc"
