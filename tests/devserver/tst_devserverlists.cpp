/*
 * Sends requests to a development server held in the test object and compares the rows, totals,
 * page numbers, summaries and refusals it answers with values known from its default fixtures.
 * initTestCase loads the fixtures, starts listening and signs in once; the tests then share that
 * server and session. Most tests are table driven: Qt Test runs the _data slot first and calls the
 * test of the same name once per row. The small static helpers take an answer's JSON apart so that
 * the tests compare plain texts and numbers. Slots run in the order they are declared, which
 * matters because writtenCardsAreListedByWhatTheyHold archives and creates cards that the exact
 * lists and counts of the earlier tests do not reckon with.
 */
#include "DevListQuery.h"
#include "DevServer.h"
#include "DevServerCalls.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QUrlQuery>

// The lists of the development server answer the query a client sends, as
// a server would: the search over the fields its page names, the filters,
// the period, and the page with the total of the rows that match.
class TestDevServerLists : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;

    // Must stay declared before m_calls: members are built in declaration order and m_calls is
    // initialised with the server. They are destroyed the other way round, so the server outlives
    // the calls object.
    DevServer m_server;
    // Shared by all the tests, so the sign-in done in initTestCase serves every later request.
    DevServerCalls m_calls { m_server };

    // `path` with `items` added to its query, every value encoded.
    static QString withQuery(const QString &path, const QList<QPair<QString, QString>> &items)
    {
        // Values are encoded before they are added because QUrlQuery expects text that is already
        // percent encoded: a raw "%" would be read as the start of an escape, and a raw "&" or "+"
        // could change what the server reads. A space becomes %20 and "ş" becomes %C5%9F. Keys are
        // added as they are, so they must be plain names such as "search".
        QUrlQuery query;
        for (const auto &[key, value] : items)
            query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        // The joining character depends on the path: "/api/v1/products?page=1" with search
        // "anh-sa" becomes "/api/v1/products?page=1&search=anh-sa", while a path with no query yet
        // gets "?" first.
        const QString encoded = query.toString(QUrl::FullyEncoded);
        return path + (path.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
            + encoded;
    }

    // The rows of a list answer. A missing "items", or one that is no array, gives an empty array,
    // so a check for no rows is paired with one of the status or the total.
    static QJsonArray items(const Answer &answer)
    {
        return answer.object.value(QLatin1String("items")).toArray();
    }

    // The count the server states, which may exceed the rows on the page. A missing or non-numeric
    // total becomes -1, so it can't be mistaken for the 0 of a search that finds nothing.
    static int total(const Answer &answer)
    {
        return answer.object.value(QLatin1String("total")).toInt(-1);
    }

    // Whether a row of `rows` has `value` at `key` ("id=prd-anahtar").
    static bool listed(const QJsonArray &rows, const QString &keyValue)
    {
        // Only the first "=" divides key from value; a later one stays in the value. Here
        // "id=prd-anahtar" gives the key "id" and the value "prd-anahtar".
        const QString key = keyValue.section(QLatin1Char('='), 0, 0);
        const QString value = keyValue.section(QLatin1Char('='), 1);
        // The comparison is exact, case included, and goes through QVariant so that booleans and
        // numbers can be written as text too: a JSON true matches "is_archived=true". A row
        // without the key yields an empty text and so can't match a value that has one.
        for (const QJsonValue &row : rows) {
            if (row.toObject().value(key).toVariant().toString() == value)
                return true;
        }
        return false;
    }

    // The message inside the answer's "error" object. Each step turns a missing value into an
    // empty one, so an answer without an error gives an empty string rather than a failure here.
    static QString error(const Answer &answer)
    {
        return answer.object.value(QLatin1String("error"))
            .toObject()
            .value(QLatin1String("message"))
            .toString();
    }

    // A report's summary cards: "label value".
    static QStringList cards(const Answer &answer)
    {
        // Label and value are joined into one text so that a single list comparison checks the
        // wording, the formatted amount, the number of cards and their order: a count card reads
        // "Belge sayısı 2".
        QStringList shown;
        for (const QJsonValue &card : answer.object.value(QLatin1String("summary")).toArray())
            shown << card.toObject().value(QLatin1String("label")).toString() + QLatin1Char(' ')
                    + card.toObject().value(QLatin1String("value")).toString();
        return shown;
    }

    // The names of the query fields a refusal blames, in the order answered; empty when the answer
    // names none.
    static QStringList fields(const Answer &answer)
    {
        QStringList named;
        for (const QJsonValue &field : answer.object.value(QLatin1String("error"))
                                           .toObject()
                                           .value(QLatin1String("fields"))
                                           .toArray())
            named << field.toString();
        return named;
    }

private slots:
    // Qt Test runs this once before the other tests and skips them all if a check here fails. The
    // steps depend on each other: the fixtures hold the data the server answers from, and signing
    // in needs a server that is already listening.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_server.listen());
        QVERIFY(m_calls.signIn());
    }

    // Letters are compared without their case by the Turkish rules, and
    // every word of a search must occur.
    void searchComparesLettersTheTurkishWay_data()
    {
        // The rows name a text, what is typed, and whether the text should be found. They call the
        // matching function directly, with no request, so a failure here points at the comparison
        // itself and not at a list's choice of fields.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("holds");
        // In Turkish the small form of "I" is "ı" and that of "İ" is "i". "SIVA ALTI" therefore
        // lowers to "sıva altı" and is found; the usual lowering would give "siva alti" and miss
        // it.
        QTest::newRow("dotless i in capitals") << "Sıva altı anahtar"
                                               << "SIVA ALTI" << true;
        QTest::newRow("dotted capital I") << "İzole bant"
                                          << "izole" << true;
        // "IŞIK" lowers to "ışık", which has no dotted i, so "işik" must not be found in it. This
        // row and the next keep the comparison from folding the two letters together.
        QTest::newRow("capital I is no dotted i") << "IŞIK"
                                                  << "işik" << false;
        QTest::newRow("dotless i is no dotted i") << "Sıva"
                                                  << "siva" << false;
        // The words are looked for one by one, so their order and the comma between them in the
        // text don't matter.
        QTest::newRow("words in another order") << "Sıva altı anahtar, beyaz"
                                                << "beyaz sıva" << true;
        // "sıva" occurs but "priz" does not; one missing word is enough to reject the text.
        QTest::newRow("a word the text lacks") << "Sıva altı anahtar"
                                               << "sıva priz" << false;
        // Leading, trailing and repeated spaces must not count as words of their own. What is left
        // is "nym" and "kablo", both present.
        QTest::newRow("spaces around and between") << "NYM kablo"
                                                   << "  nym   kablo " << true;
    }
    void searchComparesLettersTheTurkishWay()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(bool, holds);
        QCOMPARE(DevListQuery::holds(text, search), holds);
    }

    // Every list the client searches: a text no row holds finds nothing and
    // a total of 0; a row's own name (or number) finds that row among fewer
    // than all.
    void searchFindsTheRowsThatHoldIt_data()
    {
        // `path` is the request without its search, which the test adds; `name` is what is typed;
        // `row` is the "key=value" of a row that must be among those found.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("row");
        // The literals hold Turkish letters and are read as UTF-8. The paths stay plain ASCII and
        // only `name` is encoded later.
        const auto row = [](const char *tag, const char *path, const char *name, const char *id) {
            QTest::newRow(tag) << QString::fromUtf8(path) << QString::fromUtf8(name)
                               << QString::fromUtf8(id);
        };
        // The first five rows look for the same product through different fields and spellings:
        // its name as stored, without the comma, in capitals, then part of its stock code in small
        // letters, and its barcode. Each depends on the product list searching that field.
        row("products: a whole name", "/api/v1/products?page=1&page_size=20&is_active=true",
            "Sıva altı anahtar, beyaz", "id=prd-anahtar");
        row("products: a whole name typed without its comma",
            "/api/v1/products?page=1&is_active=true", "sıva altı anahtar beyaz", "id=prd-anahtar");
        row("products: capitals", "/api/v1/products?page=1&is_active=true", "SIVA ALTI ANAHTAR",
            "id=prd-anahtar");
        row("products: a stock code", "/api/v1/products?page=1", "anh-sa", "id=prd-anahtar");
        row("products: a barcode", "/api/v1/products?page=1", "8691234500255", "id=prd-anahtar");
        row("customers", "/api/v1/customers?page=1&is_active=true", "Anadolu Yapı Market Ltd. Şti.",
            "id=cus-anadolu");
        row("suppliers", "/api/v1/suppliers?page=1&is_active=true", "Mehmet Yıldız",
            "id=sup-yildiz");
        row("quotes", "/api/v1/quotes?page=1&is_archived=false", "Cephe camı değişimi",
            "id=tkl-0041");
        row("purchase receipts", "/api/v1/purchase-receipts?page=1", "ALS-2026-0141", "id=pr-0141");
        row("sales", "/api/v1/sales?page=1&page_size=20", "PRF/2026/0012", "id=prf-0012");
        // "kind" is sent empty here and must then not filter: the test needs more than one row
        // from the list before it searches.
        row("document centre", "/api/v1/documents?kind=&page=1&page_size=20",
            "Karadeniz Otel İşletmeleri", "id=sip-0003");
        row("users", "/api/v1/users?page=1", "satis", "id=usr-0002");
        row("stock counts", "/api/v1/stock-counts?page=1", "Kablo rafı ara sayım", "id=cnt-0006");
        row("stock history", "/api/v1/stock/movements?warehouse_id=wh-merkez&page_size=20&page=1",
            "Spiral boru", "id=mov-0390");
        // The HR and field lists take "page_number" where the others take "page". The rows below
        // keep the parameter each list expects.
        row("HR employees", "/api/v1/hr/employees?page_number=1", "Zeynep Arslan", "id=emp-0003");
        row("HR employee number", "/api/v1/hr/employees?page_number=1", "P-0030", "id=emp-0004");
        row("HR jobs", "/api/v1/hr/jobs?page_number=1", "Çeşme otel havuz bakımı", "id=job-0003");
        row("HR customers", "/api/v1/hr/customers?page_number=1", "Kuzey Market", "id=cus-0018");
        // Rows of the field lists are mostly recognised by the number, code or plate they show,
        // not by an id.
        row("field plan", "/api/v1/field/dispatches?page_number=1&page_size=20",
            "Mağaza aydınlatma", "dispatch_no=SG-2025-0132");
        row("field work orders", "/api/v1/field/work-orders?page_number=1&page_size=20",
            "Kombi bakımı", "work_no=IS-2025-0042");
        row("field teams", "/api/v1/field/teams?page_number=1&page_size=20", "Servis Ekibi",
            "code=EK-02");
        row("field vehicles", "/api/v1/field/vehicles?page_number=1&page_size=20", "34DFR482",
            "plate=34DFR482");
        row("field employees", "/api/v1/field/employees?page_number=1&is_active=true",
            "Hüseyin Kaya", "name=Hüseyin Kaya");
        row("field jobs", "/api/v1/field/jobs?page_number=1", "Depo çatısı", "code=HR-İŞ-021");
        row("vehicle ledger", "/api/v1/field/vehicle-entries?page_number=1&page_size=20",
            "Yıldız Oto Servis", "id=ve-0305");
        row("finance accounts", "/api/v1/finance/accounts?page=1", "Bora Tekstil", "id=fa-0002");
        row("finance dues", "/api/v1/finance/dues?page=1", "SF-2026-0188", "id=fe-1003");
        row("finance instruments", "/api/v1/finance/instruments?page=1", "SENET 2026/07",
            "id=ins-0003");
        row("finance sources", "/api/v1/finance/sources?page=1", "TM-2024-0087", "id=src-0013");
        row("treasury accounts", "/api/v1/treasury/accounts?page=1", "Merkez kasa", "id=ta-0001");
        row("treasury account code", "/api/v1/treasury/accounts?page=1", "bnk-gar", "id=ta-0002");
        row("cash book", "/api/v1/treasury/accounts/ta-0001/entries?page=1&account_id=ta-0001",
            "Kırtasiye", "operation_id=top-0107");
        row("catalogs", "/api/v1/catalogs?page=1&page_size=20", "NOAS", "id=cat-noas-2026");
        row("catalog entries", "/api/v1/catalogs/cat-noas-2026/entries?page=1&page_size=20",
            "Projektör 100W", "id=ent-noas-0310");
        row("manufacturers", "/api/v1/catalogs/manufacturers?page=1&page_size=20", "Öztaş",
            "id=man-oztas-kablo");
        row("catalog categories", "/api/v1/catalogs/categories?page=1", "Data", "id=kat-data");
        row("price worksheet", "/api/v1/catalogs/cat-oztas-2026/worksheet?page=1&page_size=20",
            "TTR kordon 2x1", "product_id=prd-ttr-2x1");
        row("definitions: categories", "/api/v1/reference-data/categories?page=1&page_size=20",
            "İplik", "id=cat-iplik");
        row("definitions: units", "/api/v1/reference-data/units?page=1&page_size=20", "Kilogram",
            "id=unit-kg");
        row("definitions: tax rates", "/api/v1/reference-data/tax-rates?page=1&page_size=20",
            "KDV10", "id=tax-10");
        row("definitions: warehouses", "/api/v1/reference-data/warehouses?page=1&page_size=20",
            "Kadıköy şube", "id=wh-sube");
        row("warehouse picker", "/api/v1/lookups/warehouses?page=1&page_size=20&is_active=true",
            "34DFR482", "id=wh-0005");
        row("dispatch sources", "/api/v1/documents/dispatch-sources?page=1&page_size=20",
            "Ege Cam", "id=tsl-0012");
        row("stock report", "/api/v1/reports/stock?stock_filter=ALL&page=1&page_size=20",
            "Spiral boru", "product_code=BGL-SPR-16");
        // The report needs its row to fall inside the period as well as to match the search; the
        // document looked for, SAT/2026/0044, is of 2 March 2026.
        row("movement report",
            "/api/v1/reports/movements?end_date=2026-03-31&start_date=2026-03-01&page=1",
            "SAT/2026/0044", "document_no=SAT/2026/0044");
    }
    void searchFindsTheRowsThatHoldIt()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, row);

        // The unfiltered size of the list, asked with an empty search, which must not narrow
        // anything. More than one row is required: a single row that is found could never make the
        // total smaller than this one.
        const Answer all = m_calls.get(withQuery(path, { { "search", QString() } }));
        QCOMPARE(all.status, 200);
        QVERIFY2(total(all) > 1, qPrintable(QString::fromUtf8(all.body)));

        // The total is checked beside the rows because a server that filtered only the page, and
        // counted before the search, would answer no items with a total above 0.
        const Answer none = m_calls.get(withQuery(path, { { "search", "zzzyok" } }));
        QCOMPARE(none.status, 200);
        QCOMPARE(items(none).size(), 0);
        QCOMPARE(total(none), 0);

        const Answer found = m_calls.get(withQuery(path, { { "search", name } }));
        QCOMPARE(found.status, 200);
        // The answer's body is printed on failure, since the row that was expected says little
        // without the rows that came.
        QVERIFY2(listed(items(found), row), qPrintable(QString::fromUtf8(found.body)));
        QVERIFY2(total(found) < total(all), qPrintable(QString::fromUtf8(found.body)));
        // The whole result must fit on the first page. A `name` that matches more rows than a page
        // holds would fail here even if the search were right, so choose one that matches few.
        QCOMPARE(total(found), int(items(found).size()));
    }

    // The filters each list's page sends narrow it to the rows that have
    // what was asked.
    void filtersNarrowTheList_data()
    {
        // A row fills either `rows` or `every`, through one of the two helpers below. The test
        // takes an `every` with text in it as the sign to check a shared value instead of an exact
        // list.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("every");
        // The rows the list holds, exactly.
        const auto row = [](const char *tag, const char *path, QStringList rows) {
            QTest::newRow(tag) << QString::fromUtf8(path) << rows << QString();
        };
        // Rows that all have `every`.
        const auto rowsWith = [](const char *tag, const char *path, const char *every) {
            QTest::newRow(tag) << QString::fromUtf8(path) << QStringList()
                               << QString::fromUtf8(every);
        };
        row("active customers", "/api/v1/customers?search=&page=1&is_active=true",
            { "id=cus-anadolu", "id=cus-ege-cam", "id=cus-ayse-demir", "id=cus-karadeniz" });
        // An empty list means exactly no rows and a total of 0, still answered with status 200. It
        // holds only until a later test archives a customer.
        row("archived customers", "/api/v1/customers?search=&page=1&is_active=false", {});
        row("quote status", "/api/v1/quotes?search=&page=1&status=ACCEPTED&is_archived=false",
            { "id=tkl-0041", "id=tkl-0040" });
        rowsWith("archived quotes", "/api/v1/quotes?search=&page=1&is_archived=true",
            "is_archived=true");
        row("sales of a kind", "/api/v1/sales?search=&page=1&page_size=20&kind=PROFORMA",
            { "id=prf-0012" });
        row("documents of a kind", "/api/v1/documents?search=&kind=PAYMENT&page=1&page_size=20",
            { "id=odm-0002" });
        row("history of a product",
            "/api/v1/stock/movements?warehouse_id=wh-merkez&page=1&product_id=prd-priz-ak",
            { "id=mov-0410", "id=mov-0405", "id=mov-0402", "id=mov-0003" });
        row("history of a kind",
            "/api/v1/stock/movements?warehouse_id=wh-merkez&page=1&movement_type=REVERSAL",
            { "id=mov-0410" });
        row("work orders of a status", "/api/v1/field/work-orders?status=OPEN&page_number=1",
            { "work_no=IS-2025-0045" });
        // Start and end are the same day and two dispatches are still found, so both ends of a
        // period belong to it.
        row("plan of a day",
            "/api/v1/field/dispatches?end_date=2026-03-01&start_date=2026-03-01&page_number=1",
            { "dispatch_no=SG-2025-0127", "dispatch_no=SG-2025-0129" });
        // The status is applied together with the period: of the plans between 17 February and 2
        // March only the one in progress remains.
        row("plan of a status",
            "/api/v1/field/dispatches?end_date=2026-03-02&start_date=2026-02-17&status="
            "IN_PROGRESS&page_number=1",
            { "dispatch_no=SG-2025-0132" });
        row("passive teams", "/api/v1/field/teams?is_active=false&page_number=1", { "code=EK-03" });
        row("active vehicles", "/api/v1/field/vehicles?is_active=true&page_number=1",
            { "plate=34ABC123", "plate=34DFR482" });
        row("jobs of a customer", "/api/v1/field/jobs?page_number=1&customer_id=cus-karadeniz",
            { "code=HR-İŞ-027" });
        row("vehicle ledger of a period",
            "/api/v1/field/vehicle-entries?end_date=2026-02-28&start_date=2026-02-26&page_number=1",
            { "id=ve-0303", "id=ve-0304", "id=ve-0305" });
        row("vehicle ledger of a work order",
            "/api/v1/field/vehicle-entries?work_order_id=9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a502"
            "&page_number=1",
            { "id=ve-0306" });
        // Both filters must hold at once: the kind alone or the vehicle alone isn't enough for a
        // row to stay.
        row("vehicle ledger of a kind and vehicle",
            "/api/v1/field/vehicle-entries?kind=FUEL&vehicle_id=7a2e9c04-1b3d-4f5a-8e6c-"
            "0d9b8a7f6e01&page_number=1",
            { "id=ve-0301" });
        rowsWith("supplier accounts", "/api/v1/finance/accounts?page=1&kind=SUPPLIER",
            "party_kind=SUPPLIER");
        row("dues of an account", "/api/v1/finance/dues?page=1&account_id=fa-0002",
            { "id=fe-2001", "id=fe-2002" });
        row("instruments of an account", "/api/v1/finance/instruments?account_id=fa-0007&page=1",
            { "id=ins-0008", "id=ins-0011" });
        row("bank accounts", "/api/v1/treasury/accounts?page=1&kind=BANK",
            { "id=ta-0002", "id=ta-0003" });
        // No period is asked, so the outgoing entries of the whole book are listed, four in all.
        // An entry is named by its source or by its operation, whichever key the row carries.
        row("cash book out",
            "/api/v1/treasury/accounts/ta-0001/entries?page=1&account_id=ta-0001&direction=OUT",
            { "source_id=pr-0015", "source_id=odm-0002", "operation_id=top-0107",
                "operation_id=op-0471" });
        // The cash book calls its period "start" and "end", where the field lists and the reports
        // use "start_date" and "end_date".
        row("cash book of a period",
            "/api/v1/treasury/accounts/ta-0001/entries?page=1&end=2026-02-24&start=2026-02-21",
            { "operation_id=op-0463" });
        row("matched catalog entries",
            "/api/v1/catalogs/cat-noas-2026/entries?search=&page=1&status=MATCHED",
            { "id=ent-noas-0101" });
        row("catalog entries to review",
            "/api/v1/catalogs/cat-noas-2026/entries?search=&page=1&status=REVIEW",
            { "id=ent-noas-0215", "id=ent-noas-0310", "id=ent-noas-0512" });
        row("unmatched catalog entries",
            "/api/v1/catalogs/cat-noas-2026/entries?search=&page=1&status=UNMATCHED",
            { "id=ent-noas-0102", "id=ent-noas-0411" });
        row("worksheet category",
            "/api/v1/catalogs/cat-oztas-2026/worksheet?search=&page=1&category=Aksesuar",
            { "product_id=prd-priz-ak" });
        // Below the minimum, or below zero (the kitchen module, which asks
        // for no minimum); the cable and the terminals on the montage van too.
        row("low stock report", "/api/v1/reports/stock?stock_filter=LOW&page=1",
            { "product_code=KBL-NYM-315", "product_code=KBL-NYM-325", "product_code=KBL-CAT6-305",
                "product_code=BGL-KLM-4", "product_code=AKS-PRZ-01", "product_code=AKS-BNT-19",
                "product_code=BGL-KNL-4016", "product_code=MD-080",
                "warehouse_name=Araç deposu · 34ABC123", "warehouse_name=Araç deposu · 34ABC123" });
        row("stock report of a warehouse",
            "/api/v1/reports/stock?stock_filter=ALL&page=1&warehouse_id=wh-sube",
            // Every active product, as the start page counts them: those that
            // never moved there at zero.
            { "product_code=KBL-NYM-325", "product_code=KBL-NYM-315", "product_code=KBL-TTR-21",
                "product_code=KBL-CAT6-305", "product_code=BGL-REK-M20", "product_code=BGL-KLM-4",
                "product_code=BGL-DBL-8", "product_code=BGL-SPR-16", "product_code=AKS-PRZ-01",
                "product_code=AKS-BNT-19", "product_code=AKS-LED-10W", "product_code=BGL-KNL-4016",
                "product_code=IPL-PMK-30", "product_code=MD-080", "product_code=BD-060",
                "product_code=VC-100", "product_code=CC-200", "product_code=OM-120",
                "product_code=ANH-SA-01" });
        // The stock report has a row for each pairing of product and warehouse, so one product
        // gives two rows here, told apart by the warehouse.
        row("stock report of a product",
            "/api/v1/reports/stock?stock_filter=ALL&page=1&product_id=prd-nym-3x15",
            { "warehouse_id=wh-merkez", "warehouse_id=wh-sube" });
        row("movements of a category",
            "/api/v1/reports/movements?end_date=2026-03-31&start_date=2026-03-01&page=1"
            "&category_id=cat-kablo",
            { "document_no=SAT/2026/0044", "document_no=ALS-2026-0143", "document_no=FTS/2026/0007",
                "document_no=SAT/2026/0043" });
        // The product and the warehouse narrow the period together. The transfer FTS/2026/0007 is
        // the one movement of that cable in the branch in March.
        row("movements of a product in another warehouse",
            "/api/v1/reports/movements?end_date=2026-03-31&start_date=2026-03-01&page=1"
            "&product_id=prd-nym-3x25&warehouse_id=wh-sube",
            { "document_no=FTS/2026/0007" });
        // Three days are asked and one row comes back: days without a sale get no row of zeros.
        row("sales report of days",
            "/api/v1/reports/sales?end_date=2026-03-04&start_date=2026-03-02&page=1",
            { "period=2026-03-02" });
        // With group_by=MONTH a period is written "2026-03" instead of as a day, and the sales of
        // February and March each fold into one row. The order of the rows isn't checked here.
        row("sales report by month",
            "/api/v1/reports/sales?end_date=2026-03-31&group_by=MONTH&start_date=2026-02-01"
            "&page=1",
            { "period=2026-03", "period=2026-02" });
        // A period without sales is a valid question: it is answered with an empty list and status
        // 200, not refused.
        row("sales report of another month",
            "/api/v1/reports/sales?end_date=2026-12-15&start_date=2026-12-01&page=1", {});
        row("attendance of an employee", "/api/v1/hr/attendance?employee_id=emp-0001&page_number=1",
            {});
    }
    void filtersNarrowTheList()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, rows);
        QFETCH(QString, every);
        // The path is sent as it stands in the table, so a new row there must encode any special
        // characters of its query itself.
        const Answer answer = m_calls.get(path);
        QCOMPARE(answer.status, 200);
        const QJsonArray shown = items(answer);
        const QByteArray body = answer.body;
        if (!every.isEmpty()) {
            // Without this an empty answer would pass, as the loop below would have nothing to
            // check.
            QVERIFY(!shown.isEmpty());
            // Each row is wrapped in an array of its own, so that listed() must find the value in
            // that very row and not somewhere in the list.
            for (const QJsonValue &one : shown)
                QVERIFY2(listed(QJsonArray { one }, every), body.constData());
        } else {
            // Each expected text must be met by some row, in any order, and the sizes must then
            // agree, which rules out extra rows. A text written twice, as for the two stocks on
            // the montage van, is met by either of them; the size is what counts both.
            for (const QString &one : rows)
                QVERIFY2(listed(shown, one), qPrintable(one + QLatin1String(" in ") + body));
            QCOMPARE(int(shown.size()), int(rows.size()));
        }
        // The filter must reach the count as well as the page. It also means a case's rows have to
        // fit on one page; the longest list written out, the nineteen products of the branch,
        // stays under the default of twenty.
        QCOMPARE(total(answer), int(shown.size()));
    }

    // The total counts every row that matches; the page asked holds its
    // share of them, by "page" or, in the HR and field lists, "page_number".
    void pagesFollowTheMatchingRows_data()
    {
        // `total` counts all matches, `page` is the page number answered back and `shown` the rows
        // on it. `pages` is the page count for answers that give one, and -1 where it is not
        // checked.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("pages");
        QTest::newRow("a middle page")
            << "/api/v1/products?search=&page=2&page_size=5" << 20 << 2 << 5 << -1;
        // Five products match "kablo". At two a page the first two pages take four of them and the
        // third holds the one left.
        QTest::newRow("the last page of a search")
            << "/api/v1/products?search=kablo&page=3&page_size=2" << 5 << 3 << 1 << -1;
        // A page beyond the end is neither refused nor moved back to the last one: it is empty,
        // its number is still 9 and the total still 5.
        QTest::newRow("past the last page")
            << "/api/v1/products?search=kablo&page=9&page_size=2" << 5 << 9 << 0 << -1;
        QTest::newRow("twenty a page unless asked")
            << "/api/v1/products?search=&page=1" << 20 << 1 << 20 << -1;
        // The second pair of six employees. The request says "page_number", but the answer gives
        // the number back as "page", which is where the test reads it.
        QTest::newRow("HR page number")
            << "/api/v1/hr/employees?search=&page_number=2&page_size=2" << 6 << 2 << 2 << -1;
        QTest::newRow("field page number")
            << "/api/v1/field/dispatches?page_number=3&page_size=2" << 6 << 3 << 2 << -1;
        // Page 2 holds rows 7 to 12 of 23. The number of pages is rounded up: three pages of six
        // hold 18 rows and a fourth takes the remaining five.
        QTest::newRow("a report's pages")
            << "/api/v1/reports/stock?stock_filter=ALL&page=2&page_size=6" << 23 << 2 << 6 << 4;
        // No size is asked, so the default applies; the four counts all fit on page 1 and leave
        // page 2 empty.
        QTest::newRow("a count list's second page")
            << "/api/v1/stock-counts?page=2" << 4 << 2 << 0 << -1;
    }
    void pagesFollowTheMatchingRows()
    {
        QFETCH(QString, path);
        QFETCH(int, total);
        QFETCH(int, page);
        QFETCH(int, shown);
        QFETCH(int, pages);
        const Answer answer = m_calls.get(path);
        QCOMPARE(answer.status, 200);
        // `this->` is needed because the `total` fetched from the table hides the helper of the
        // same name inside this function.
        QCOMPARE(this->total(answer), total);
        // A missing "page" would read as 0, which no row of the table expects, so its absence
        // fails too.
        QCOMPARE(answer.object.value(QLatin1String("page")).toInt(), page);
        QCOMPARE(int(items(answer).size()), shown);
        if (pages >= 0)
            QCOMPARE(answer.object.value(QLatin1String("pages")).toInt(), pages);
    }

    // A period the server cannot answer is refused with the date field
    // named, as the client's pages show such a refusal.
    void periodsOutsideTheRulesAreRefused_data()
    {
        // `field` is the one query parameter the refusal must name, spelled as the request sent
        // it, and `message` the text that goes with it.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // The query takes days as 2026-03-01. The form with dots is refused, although the message
        // names it, because the message is worded for the person who fills in the date. The field
        // is "start" here, as the cash book calls it.
        QTest::newRow("a day as typed")
            << "/api/v1/treasury/accounts/ta-0001/entries?page=1&start=01.03.2026&end=2026-03-31"
            << "start"
            << "Tarihi GG.AA.YYYY biçiminde girin.";
        // The text has the right form, but February 2026 has 28 days, so the day must be checked
        // against the calendar and not only by its pattern.
        QTest::newRow("a day that does not exist")
            << "/api/v1/field/vehicle-entries?end_date=2026-02-30&start_date=2026-02-01"
               "&page_number=1"
            << "end_date"
            << "Tarihi GG.AA.YYYY biçiminde girin.";
        // Both days are valid by themselves; when their order is wrong it is the end that is
        // named.
        QTest::newRow("an end before the start")
            << "/api/v1/field/vehicle-entries?end_date=2026-03-01&start_date=2026-03-10"
               "&page_number=1"
            << "end_date"
            << "Bitiş tarihi başlangıçtan önce olamaz.";
        // From 1 January to 30 April is 31 + 28 + 31 + 30 = 120 days, above the 92 a plan may
        // cover.
        QTest::newRow("a plan longer than its limit")
            << "/api/v1/field/dispatches?end_date=2026-04-30&start_date=2026-01-01&page_number=1"
            << "end_date"
            << "Dönem en fazla 92 gün olabilir.";
        // The two days are 366 apart, which makes 367 days with both ends counted. The case sits
        // one day over the limit and so fixes that the first and the last day both count.
        QTest::newRow("a report longer than a year")
            << "/api/v1/reports/movements?end_date=2026-03-02&start_date=2025-03-01&page=1"
            << "end_date"
            << "Dönem en fazla 366 gün olabilir.";
    }
    void periodsOutsideTheRulesAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, message);
        const Answer answer = m_calls.get(path);
        // The status comes first: an accepted period would answer 200 and leave the message and
        // the fields below empty.
        QCOMPARE(answer.status, 422);
        QCOMPARE(error(answer), message);
        QCOMPARE(fields(answer), QStringList { field });
    }

    // A ledger's and a report's totals follow the period and filters asked:
    // the cash book's balance before the period and what came and went in it
    // (whatever the direction or search shown), a vehicle ledger's figures
    // and a report's cards of the rows shown; the period answered is the one
    // asked.
    void ledgersTotalThePeriodAsked()
    {
        // The period starts on 21 February, after the carry-over and two payments, so that the
        // opening balance has something to add up.
        const QString book = QStringLiteral("/api/v1/treasury/accounts/ta-0001/entries?page=1"
                                            "&account_id=ta-0001&end=2026-03-31&start=2026-02-21");
        // Before the period the carry-over of 15000 less ODM/2026/0002's
        // 4000 and ALS-2026-0015's 9840; in it 4000 and 1500 in, the 1500
        // taken back and 579,50 out.
        const QJsonObject summary {
            { QStringLiteral("opening"), QStringLiteral("1160.0000") },
            { QStringLiteral("incoming"), QStringLiteral("5500.0000") },
            { QStringLiteral("outgoing"), QStringLiteral("2079.5000") },
            { QStringLiteral("closing"), QStringLiteral("4580.5000") },
        };
        // Amounts in the summary are texts with four decimals, compared as they are. Opening plus
        // incoming less outgoing must give the closing: 1160 + 5500 - 2079.50 = 4580.50. Comparing
        // whole objects also fails on a key too many.
        const Answer period = m_calls.get(book);
        QCOMPARE(period.status, 200);
        QCOMPARE(items(period).size(), 4);
        QCOMPARE(period.object.value(QLatin1String("summary")).toObject(), summary);
        // Two of the four entries are left, yet the summary is the same object as before: a
        // balance worked out from the rows shown would lose the 5500 that came in.
        const Answer out = m_calls.get(book + QStringLiteral("&direction=OUT"));
        QCOMPARE(items(out).size(), 2);
        QCOMPARE(out.object.value(QLatin1String("summary")).toObject(), summary);

        // The answer repeats the period it used, which shows that the dates of the request were
        // taken and not replaced by a default.
        const Answer ledger = m_calls.get(QStringLiteral(
            "/api/v1/field/"
            "vehicle-entries?end_date=2026-03-01&start_date=2026-02-26&page_number=1"));
        QCOMPARE(ledger.status, 200);
        QCOMPARE(total(ledger), 5);
        QCOMPARE(ledger.object.value(QLatin1String("start_date")).toString(),
            QStringLiteral("2026-02-26"));
        QCOMPARE(ledger.object.value(QLatin1String("end_date")).toString(),
            QStringLiteral("2026-03-01"));
        // Five rows are listed while "active_records" is 3, so the summary does not simply count
        // the rows. The extra parentheses keep the preprocessor from splitting the macro's
        // argument at the commas inside the braces.
        QCOMPARE(ledger.object.value(QLatin1String("summary")).toObject(),
            (QJsonObject { { QStringLiteral("amount_total"), QStringLiteral("6000.00") },
                { QStringLiteral("liters"), QStringLiteral("45.300") },
                { QStringLiteral("distance_km"), QStringLiteral("64") },
                { QStringLiteral("active_records"), 3 } }));

        // The label writes the period as day.month.year, unlike the days of the request, and the
        // cards use Turkish number format with the currency, so these texts are compared as a
        // reader sees them.
        const Answer report = m_calls.get(QStringLiteral(
            "/api/v1/reports/sales?end_date=2026-03-04&start_date=2026-03-02&page=1"));
        QCOMPARE(report.object.value(QLatin1String("period_label")).toString(),
            QStringLiteral("02.03.2026 - 04.03.2026"));
        // SAT/2026/0043 (13 522,50 net, 16 227,00) and SAT/2026/0044
        // (4 185,00 net, 5 022,00) of 2 March: 17 707,50 and 21 249,00, a
        // basket of 8 853,75.
        QCOMPARE(cards(report),
            QStringList({ "Net satış 17.707,50 TRY", "KDV dahil satış 21.249,00 TRY",
                "Belge sayısı 2", "Ortalama sepet 8.853,75 TRY" }));
        // By month the days of a month add up to one row, and the cards stay.
        const Answer months = m_calls.get(QStringLiteral(
            "/api/v1/reports/"
            "sales?end_date=2026-03-04&group_by=MONTH&start_date=2026-03-02&page=1"));
        // Both sales fall on one day, so one row is due by month as well. The row carries plain
        // amounts such as "17707.50", where the cards write "17.707,50 TRY".
        QCOMPARE(items(months).size(), 1);
        const QJsonObject march = items(months).first().toObject();
        QCOMPARE(march.value(QLatin1String("period")).toString(), QStringLiteral("2026-03"));
        QCOMPARE(march.value(QLatin1String("document_count")).toInt(), 2);
        QCOMPARE(march.value(QLatin1String("net_total")).toString(), QStringLiteral("17707.50"));
        QCOMPARE(march.value(QLatin1String("grand_total")).toString(), QStringLiteral("21249.00"));
        // With a single row in the report, its bar is the full 100 percent.
        QCOMPARE(march.value(QLatin1String("bar_percent")).toDouble(), 100.0);
        QCOMPARE(months.object.value(QLatin1String("title")).toString(),
            QStringLiteral("Aylık satış satırı"));
        // Grouping changes the rows and the title, not the sums: the same days must give the same
        // cards.
        QCOMPARE(cards(months), cards(report));
        // The critical stocks at their costs: the cable in the branch
        // 180 × 18,40 = 3 312,00 and NYM 3x1,5 there 300 × 39,50 = 11 850,00;
        // in Merkez depo Cat6 3 × 3 150 = 9 450,00, the terminals
        // 18 × 62,50 = 1 125,00, the socket −2 × 48 = −96,00, the tape
        // 96 × 9,80 = 940,80, the duct 65,25 × 21 + 11 033,33 (its receipt's
        // net) = 12 403,58 and the kitchen module −1 × 3 150 = −3 150,00;
        // on the montage van the cable 50 × 18,40 = 920,00 and the terminals
        // 3 × 62,50 = 187,50: 36 942,88, eight products in ten stocks.
        QCOMPARE(
            cards(m_calls.get(QStringLiteral("/api/v1/reports/stock?stock_filter=LOW&page=1"))),
            QStringList({ "Stok değeri 36.942,88 TRY", "Ürün sayısı 8", "Kritik stok 10",
                "Dönemde hareketsiz 0" }));
        // In: the fittings 24 × 145 = 3 480,00, the socket's reversal
        // 6 × 48 = 288,00, ALS-2026-0143 10 × 1 240 = 12 400,00 and the conduit
        // 1 200 × 4,25 = 5 100,00: 21 268,00. Out, at the average costs:
        // SAT/2026/0044 150 × 35,0959 = 5 264,39, the terminals 125,00, the
        // socket twice 288,00, SAT/2026/0043 25 × 35,0959 = 877,40 and
        // 3 × 3 150 = 9 450,00, FTS/2026/0007 20 × 26 = 520,00 and
        // 250 × 18,40 = 4 600,00: 21 412,79. The cable's average in Merkez
        // depo: (925,5 × 18,40 + 500 × 66,00) / 1 425,5 = 35,0959.
        QCOMPARE(cards(m_calls.get(QStringLiteral("/api/v1/reports/movements?end_date=2026-03-05"
                                                  "&start_date=2026-03-01&page=1"))),
            QStringList({ "Giriş maliyeti 21.268,00 TRY", "Çıkış maliyeti 21.412,79 TRY",
                "Hareket sayısı 12", "Net maliyet değişimi -144,79 TRY" }));
    }

    // Cards written in the run are listed where their state puts them and
    // found by their names: an archived card leaves the active list for the
    // archived one, a new card is found by a part of its name.
    void writtenCardsAreListedByWhatTheyHold_data()
    {
        // Each row uses a list of its own, which the test relies on: it creates a card of the same
        // name every time and expects to find just one.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("id");
        QTest::newRow("customers") << "/api/v1/customers"
                                   << "cus-ege-cam";
        QTest::newRow("suppliers") << "/api/v1/suppliers"
                                   << "sup-yildiz";
    }
    void writtenCardsAreListedByWhatTheyHold()
    {
        QFETCH(QString, list);
        QFETCH(QString, id);
        const QString active = list + QStringLiteral("?page=1&is_active=true");
        const QString archived = list + QStringLiteral("?search=&page=1&is_active=false");
        // The counts are read before the change and later compared as differences, so the test
        // doesn't depend on how many cards the fixtures hold. The paths carry no page size; the
        // totals are right on any page.
        const int activeBefore = total(m_calls.get(active));
        const int archivedBefore = total(m_calls.get(archived));

        // Archiving is a PATCH of one field of the card. The change stays in the server for the
        // rest of the run and is not undone here.
        QCOMPARE(m_calls
                     .change("PATCH", list + QLatin1Char('/') + id,
                         { { QStringLiteral("is_active"), false } })
                     .status,
            200);
        // Both sides are checked, by count and by id: the card must leave one list and enter the
        // other, and no other card may move with it.
        const Answer stillActive = m_calls.get(active);
        QCOMPARE(total(stillActive), activeBefore - 1);
        QVERIFY(!listed(items(stillActive), QStringLiteral("id=") + id));
        const Answer nowArchived = m_calls.get(archived);
        QCOMPARE(total(nowArchived), archivedBefore + 1);
        QVERIFY(listed(items(nowArchived), QStringLiteral("id=") + id));

        // is_active isn't sent, yet the card is looked for in the active list below, so a new card
        // must start out active.
        const Answer created = m_calls.send("POST", list,
            { { QStringLiteral("name"), QStringLiteral("Işıklar Aydınlatma Ltd. Şti.") },
                { QStringLiteral("type"), QStringLiteral("COMPANY") },
                { QStringLiteral("tax_number"), QStringLiteral("4810099123") } });
        QCOMPARE(created.status, 201);
        const QString made
            = QStringLiteral("id=") + created.object.value(QLatin1String("id")).toString();
        for (const QString &search : { QStringLiteral("IŞIKLAR"), QStringLiteral("4810099") }) {
            // The search is added to the active list's path, which already has a query, so both
            // conditions apply together.
            const Answer found = m_calls.get(withQuery(active, { { "search", search } }));
            QCOMPARE(total(found), 1);
            QVERIFY(listed(items(found), made));
        }
    }

    // A server told to ignore the page asked for answers a list with the
    // rows it was told: the list's own rows, then copies of them, each copy
    // under an id, a code and a stock code of its own and otherwise the row
    // it copies.
    void oversizedListsCopyTheirRows()
    {
        const QString path = QStringLiteral("/api/v1/products");
        // A page size of 100 fetches all the list's own rows at once; they are the pattern the
        // copies are compared with. It has to be asked before the oversize is set.
        const QJsonArray own = items(m_calls.get(path + QStringLiteral("?page_size=100")));
        // Stops the test before the remainder and the division below when no rows came, as either
        // by zero would be undefined.
        QVERIFY(own.size() > 1);
        // Twice the list and three more, so that the copying must go round fully and then stop
        // partway: with 20 own rows this is 43, the rows themselves, a whole first copy and three
        // rows of a second.
        const int rows = int(own.size()) * 2 + 3;
        m_server.setOversized(rows, path);
        const Answer answer = m_calls.get(path + QStringLiteral("?page=1&page_size=20"));
        // Switched off right after the one request and before any check: a failed QCOMPARE leaves
        // the function at once and would otherwise leave the shared server oversized.
        m_server.setOversized(0);
        QCOMPARE(answer.status, 200);
        QCOMPARE(total(answer), rows);
        const QJsonArray served = items(answer);
        // All the rows arrive although the request asked for twenty a page.
        QCOMPARE(served.size(), rows);
        QSet<QString> ids;
        for (qsizetype i = 0; i < served.size(); ++i) {
            // The remainder picks the row that is copied and the quotient the number of the copy.
            // With 20 own rows, index 41 is the second row (41 % 20 = 1) in its second copy (41 /
            // 20 = 2), and indexes below 20 are the originals, copy 0.
            QJsonObject expected = own.at(i % own.size()).toObject();
            const qsizetype copy = i / own.size();
            for (const char *key : { "id", "code", "sku" }) {
                const QJsonValue value = expected.value(QLatin1String(key));
                // Originals keep their keys. In a copy only keys that hold a text get the ending,
                // for example "prd-anahtar-copy-1"; one that is absent or null must stay as it is
                // in the row copied.
                if (copy > 0 && value.isString())
                    expected.insert(QLatin1String(key),
                        value.toString() + QStringLiteral("-copy-") + QString::number(copy));
            }
            QCOMPARE(served.at(i).toObject(), expected);
            ids.insert(expected.value(QLatin1String("id")).toString());
        }
        // The rows matched what was expected, so the ids gathered are those served. A set drops
        // duplicates, and its full size proves that no two rows share an id.
        QCOMPARE(ids.size(), rows);
    }
};

// Runs the tests with a QCoreApplication, which gives them an event loop without needing a
// display. The moc include that follows is required because a class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestDevServerLists)

#include "tst_devserverlists.moc"
