#include "ApiResult.h"
#include "DevWriteKeys.h"
#include "QueryRoutes.h"
#include "WriteOutcome.h"
#include "WriteTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The client's checks, calculations, previews and look-ups: every route of
// the development server that takes a body is either on the client's table
// of requests that record nothing, or one of the writes listed here. A route
// on neither fails, so a new check cannot go out as a write unnoticed. Every
// row of the table, failed in each way a request fails, says that it could
// not be done, never that something may have been saved.
namespace {

// Every route of the development server that records something: a write,
// whose lost answer may mean it was carried out.
const QStringList kWrites {
    QStringLiteral("POST /api/v1/auth/change-password"),
    QStringLiteral("POST /api/v1/users"),
    QStringLiteral("PATCH /api/v1/users/*"),
    QStringLiteral("POST /api/v1/users/*/password"),
    QStringLiteral("PUT /api/v1/company/settings"),
    QStringLiteral("PUT /api/v1/pos/settings"),
    QStringLiteral("POST /api/v1/sales/*/pos-receipt"),
    QStringLiteral("POST /api/v1/pos/receipts/*/claim"),
    QStringLiteral("POST /api/v1/pos/receipts/*/report"),
    QStringLiteral("POST /api/v1/pos/receipts/*/unknown"),
    QStringLiteral("POST /api/v1/pos/receipts/*/cancel"),
    QStringLiteral("POST /api/v1/sales/*/e-document"),
    QStringLiteral("POST /api/v1/e-documents/*/send"),
    QStringLiteral("POST /api/v1/sales"),
    QStringLiteral("POST /api/v1/sales/invoice"),
    QStringLiteral("POST /api/v1/sales/*/invoice"),
    QStringLiteral("POST /api/v1/documents/forms"),
    QStringLiteral("POST /api/v1/documents/forms/*/reverse"),
    QStringLiteral("POST /api/v1/customers"),
    QStringLiteral("PATCH /api/v1/customers/*"),
    QStringLiteral("POST /api/v1/suppliers"),
    QStringLiteral("PATCH /api/v1/suppliers/*"),
    QStringLiteral("POST /api/v1/quotes"),
    QStringLiteral("PATCH /api/v1/quotes/*"),
    QStringLiteral("PATCH /api/v1/quotes/*/status"),
    QStringLiteral("PATCH /api/v1/quotes/*/visibility"),
    QStringLiteral("POST /api/v1/quotes/*/delivery"),
    QStringLiteral("POST /api/v1/purchase-receipts"),
    QStringLiteral("POST /api/v1/products"),
    QStringLiteral("PATCH /api/v1/products/*"),
    QStringLiteral("POST /api/v1/products/*/packagings"),
    QStringLiteral("PATCH /api/v1/products/*/packagings/*"),
    QStringLiteral("POST /api/v1/products/*/photos"),
    QStringLiteral("POST /api/v1/products/*/photos/*/action"),
    QStringLiteral("POST /api/v1/products/*/photos/from-search"),
    QStringLiteral("POST /api/v1/photo-import/*/apply"),
    QStringLiteral("PUT /api/v1/photo-search/settings"),
    QStringLiteral("POST /api/v1/stock/receipts"),
    QStringLiteral("POST /api/v1/stock/issues"),
    QStringLiteral("POST /api/v1/stock-counts"),
    QStringLiteral("POST /api/v1/stock-counts/*/entries"),
    QStringLiteral("POST /api/v1/stock-counts/*/apply"),
    QStringLiteral("POST /api/v1/stock-counts/*/cancel"),
    QStringLiteral("POST /api/v1/imports/*/apply"),
    QStringLiteral("POST /api/v1/reference-data/categories"),
    QStringLiteral("PATCH /api/v1/reference-data/categories/*"),
    QStringLiteral("POST /api/v1/reference-data/units"),
    QStringLiteral("PATCH /api/v1/reference-data/units/*"),
    QStringLiteral("POST /api/v1/reference-data/warehouses"),
    QStringLiteral("PATCH /api/v1/reference-data/warehouses/*"),
    QStringLiteral("POST /api/v1/reference-data/tax-rates"),
    QStringLiteral("PATCH /api/v1/reference-data/tax-rates/*"),
    QStringLiteral("POST /api/v1/catalogs/prices/*/apply"),
    QStringLiteral("POST /api/v1/catalogs/manual-prices/*/apply"),
    QStringLiteral("POST /api/v1/catalogs/stock/*/apply"),
    QStringLiteral("POST /api/v1/catalogs/imports/*/apply"),
    QStringLiteral("POST /api/v1/catalogs/imports/xlsx/*/apply"),
    QStringLiteral("POST /api/v1/catalogs/packages/*/apply"),
    QStringLiteral("PUT /api/v1/catalogs/rules/*/*"),
    QStringLiteral("POST /api/v1/catalogs/suppliers/*/discount"),
    QStringLiteral("PUT /api/v1/catalogs/entries/*/product"),
    QStringLiteral("POST /api/v1/fx/rates/refresh"),
    QStringLiteral("PUT /api/v1/fx/products/*/basis"),
    QStringLiteral("POST /api/v1/fx/prices/*/apply"),
    QStringLiteral("POST /api/v1/finance/operations"),
    QStringLiteral("POST /api/v1/treasury/operations"),
    QStringLiteral("POST /api/v1/hr/employees"),
    QStringLiteral("PUT /api/v1/hr/employees/*"),
    QStringLiteral("POST /api/v1/hr/jobs"),
    QStringLiteral("PUT /api/v1/hr/jobs/*"),
    QStringLiteral("POST /api/v1/hr/jobs/*/assignments"),
    QStringLiteral("POST /api/v1/hr/employees/*/rates"),
    QStringLiteral("POST /api/v1/hr/attendance"),
    QStringLiteral("POST /api/v1/hr/payroll"),
    QStringLiteral("POST /api/v1/hr/payments"),
    QStringLiteral("POST /api/v1/hr/entries/*/reverse"),
    QStringLiteral("POST /api/v1/hr/attendance/*/void"),
    QStringLiteral("POST /api/v1/field/teams"),
    QStringLiteral("PUT /api/v1/field/teams/*"),
    QStringLiteral("POST /api/v1/field/vehicles"),
    QStringLiteral("PUT /api/v1/field/vehicles/*"),
    QStringLiteral("POST /api/v1/field/teams/*/memberships"),
    QStringLiteral("PUT /api/v1/field/teams/*/memberships/*"),
    QStringLiteral("POST /api/v1/field/vehicles/*/warehouse"),
    QStringLiteral("POST /api/v1/field/dispatches"),
    QStringLiteral("POST /api/v1/field/dispatches/*/status"),
    QStringLiteral("POST /api/v1/field/work-orders"),
    QStringLiteral("POST /api/v1/field/work-orders/*/status"),
    QStringLiteral("POST /api/v1/field/work-orders/*/entries"),
    QStringLiteral("POST /api/v1/field/work-orders/*/billing"),
    QStringLiteral("POST /api/v1/field/vehicle-entries"),
};

QString nameOf(QByteArrayView method, const QString &path)
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

// A path the client would send on `route`: each star an id, and a query.
QString sentPath(const QString &route)
{
    QString path = route;
    path.replace(QLatin1Char('*'), QStringLiteral("kayit-0042"));
    return path + QStringLiteral("?idempotency_key=0b6f0c1e-5d1f-4f21-9a35-2d0c4f4f1a10");
}

// `object` with the key at `path` (a dotted key, cut into its parts) set.
QJsonObject withKey(QJsonObject object, const QStringList &path)
{
    const QString &key = path.constFirst();
    object.insert(key,
        path.size() == 1 ? QJsonValue(QStringLiteral("x"))
                         : QJsonValue(withKey(object.value(key).toObject(), path.mid(1))));
    return object;
}

ApiResult failed(const QueryRoutes::Route &route, int status, const QByteArray &body,
    bool timedOut = false)
{
    ApiResult::Reply reply;
    reply.status = status;
    reply.networkError = status == 0;
    reply.body = body;
    reply.contentTypeHeader = "application/json";
    reply.requestWritten = true;
    reply.timedOut = timedOut;
    return ApiResult::fromReply(reply, "application/json",
        ApiResult::effectOf(route.method, sentPath(route.path)));
}

} // namespace

class TestQueryRoutes : public QObject
{
    Q_OBJECT

private slots:
    // Every route that takes a body is a row of the table or a write, not
    // both; every row is a route of the server.
    void everyRouteHasARow()
    {
        QSet<QString> served;
        QStringList unclassified;
        for (const DevWriteKeys::Rule &rule : DevWriteKeys::rules()) {
            const QString name = nameOf(rule.method, rule.path);
            served.insert(name);
            const bool query = QueryRoutes::isQuery(rule.method, sentPath(rule.path));
            const bool write = kWrites.contains(name);
            if (query == write)
                unclassified << name + (query ? QStringLiteral(": both a query and a write")
                                              : QStringLiteral(": no row"));
        }
        QVERIFY2(unclassified.isEmpty(), qPrintable(unclassified.join(QLatin1String("; "))));
        for (const QueryRoutes::Route &route : QueryRoutes::routes()) {
            // The sign-in writes nothing: the server's keys of its writes
            // do not name it.
            if (route.kind == QueryRoutes::Kind::SignIn)
                continue;
            QVERIFY2(served.contains(nameOf(route.method, route.path)),
                qPrintable(nameOf(route.method, route.path) + QStringLiteral(" is no route")));
        }
        for (const QString &write : kWrites)
            QVERIFY2(served.contains(write), qPrintable(write + QStringLiteral(" is no route")));
    }

    // Every write of the development server is a row of the client's write
    // table, the row a request of its route takes, and the row places every
    // key the server takes on it: the keys the client's own requests send.
    void everyWriteRouteHasItsRow()
    {
        QStringList missing;
        for (const QString &write : kWrites) {
            const QByteArray method = write.section(QLatin1Char(' '), 0, 0).toLatin1();
            const QString path = write.section(QLatin1Char(' '), 1);
            const WriteTable::Row *row = WriteTable::rowFor(method, sentPath(path));
            if (!row) {
                missing << write + QStringLiteral(": no row");
                continue;
            }
            const DevWriteKeys::Rule *rule = DevWriteKeys::ruleOf(method, sentPath(path));
            if (!rule || rule->file || rule->keys.contains(QStringLiteral("*")))
                continue;
            // Each key by itself: where two rows share the route, each sends
            // its own keys (an account's rights, its HR access).
            QStringList unplaced;
            for (const QString &key : rule->keys) {
                const QJsonObject body = withKey({}, key.split(QLatin1Char('.')));
                unplaced += WriteTable::rowFor(method, sentPath(path), body)->unplaced(body);
            }
            if (!unplaced.isEmpty())
                missing << write + QStringLiteral(": ") + unplaced.join(QStringLiteral(", "));
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
    }

    // A row's path is matched whole, segment by segment, whatever its query.
    void pathsMatchTheirRowOnly_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("query");
        QTest::newRow("conversion check") << QByteArray("POST") << "/api/v1/stock/conversion" << true;
        QTest::newRow("workbook preview with its query")
            << QByteArray("POST") << "/api/v1/catalogs/imports/xlsx?idempotency_key=k&mode=PRICES"
            << true;
        QTest::newRow("workbook plan applied")
            << QByteArray("POST") << "/api/v1/catalogs/imports/xlsx/pln-1/apply" << false;
        QTest::newRow("entries of a work order")
            << QByteArray("POST") << "/api/v1/field/work-orders/wo-7/entries/preview" << true;
        QTest::newRow("a star is one segment")
            << QByteArray("POST") << "/api/v1/field/work-orders/a/b/entries/preview" << false;
        QTest::newRow("a star is no empty segment")
            << QByteArray("POST") << "/api/v1/field/work-orders//entries/preview" << false;
        QTest::newRow("a longer path") << QByteArray("POST") << "/api/v1/sales/calculate/x" << false;
        QTest::newRow("another method") << QByteArray("PUT") << "/api/v1/sales/calculate" << false;
        QTest::newRow("a read") << QByteArray("GET") << "/api/v1/quotes/calculate" << false;
        QTest::newRow("photo batch applied")
            << QByteArray("POST") << "/api/v1/photo-import/preview/apply" << false;
    }
    void pathsMatchTheirRowOnly()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(bool, query);
        QCOMPARE(QueryRoutes::isQuery(method, path), query);
        // A read is one whatever the table says; anything else is a write
        // unless the table names it.
        if (method != "GET")
            QCOMPARE(ApiResult::effectOf(method, path) == ApiResult::Effect::Reads, query);
    }

    // Each row failed as a request fails after it reached the server: its
    // sentence says what went wrong, never that something may be saved, and
    // nothing is held for a retry as a write of unknown outcome.
    void failuresSayItCouldNotBeDone()
    {
        const QString serverSaid = QStringLiteral("Önizleme hesaplanamadı.");
        const QByteArray errorBody = QJsonDocument(QJsonObject { { QStringLiteral("error"),
                                                       QJsonObject { { QStringLiteral("message"),
                                                           serverSaid } } } })
                                         .toJson(QJsonDocument::Compact);
        struct Fault
        {
            const char *name;
            int status;
            QByteArray body;
            bool timedOut;
            QString sentence;
        };
        const QList<Fault> faults {
            { "answer lost", 0, {}, false,
                QStringLiteral(
                    "Sunucudan yanıt alınamadı. Bağlantıyı kontrol edip yeniden deneyin.") },
            { "past its deadline", 0, {}, true,
                QStringLiteral("Sunucu zamanında yanıt vermedi. Biraz sonra yeniden deneyin.") },
            { "server error", 500, {}, false,
                QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.") },
            { "server error with its sentence", 503, errorBody, false, serverSaid },
            { "payment asked", 402, {}, false,
                QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.") },
            { "success unreadable", 200, QByteArray("<html>"), false,
                QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.") },
        };
        for (const QueryRoutes::Route &route : QueryRoutes::routes()) {
            for (const Fault &fault : faults) {
                const QString where = nameOf(route.method, route.path) + QStringLiteral(", ")
                    + QLatin1String(fault.name);
                const ApiResult result = failed(route, fault.status, fault.body, fault.timedOut);
                QVERIFY2(!result.ok, qPrintable(where));
                QVERIFY2(!result.records, qPrintable(where));
                QVERIFY2(WriteOutcome::of(result) != WriteOutcome::Kind::Unknown, qPrintable(where));
                QVERIFY2(result.message == fault.sentence,
                    qPrintable(where + QStringLiteral(": ") + result.message));
            }
        }
    }

    // A write past its deadline still says that it may have been carried out.
    void writePastItsDeadlineMayBeSaved()
    {
        ApiResult::Reply reply;
        reply.networkError = true;
        reply.requestWritten = true;
        reply.timedOut = true;
        const ApiResult result = ApiResult::fromReply(reply, "application/json",
            ApiResult::effectOf("POST", QStringLiteral("/api/v1/stock/issues")));
        QVERIFY(WriteOutcome::unknown(result));
        QCOMPARE(result.message,
            QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir."));
    }
};

QTEST_GUILESS_MAIN(TestQueryRoutes)
#include "tst_queryroutes.moc"
