/*
 * Drives the inventory controller against a fake HTTP server and checks the requests it sends, the
 * rows and paging values it shows, and the notification it leaves. A typical test registers
 * answers on `rig->server`, signs in, changes something on `inventory`, waits for the traffic to
 * end and then compares. Answers registered later take the place of earlier ones for the same
 * method and path, so a test can start from a good list and then swap in a failing or different
 * answer. Answers marked `held()` stay on the server until released, which lets a test look at the
 * state between two requests. The tests count requests and signals, so they rely on a fresh rig
 * for each data row.
 */
#include "InventoryRig.h"
#include "WrongShapes.h"

#include <QSignalSpy>
#include <QTest>

using namespace InventoryFixture;

// Lets a `FakeResponse` travel in a QVariant, which the data tables need for their
// `addColumn<FakeResponse>` columns. The macro has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(FakeResponse)

namespace {

// Both ends are included: `productIds(21, 40)` gives the twenty ids p21 to p40. A `first` above
// `last` gives an empty list.
QStringList productIds(int first, int last)
{
    QStringList out;
    for (int n = first; n <= last; ++n)
        out.append(QStringLiteral("p%1").arg(n));
    return out;
}

} // namespace

// The product list of the inventory controller: the page read, the chain of
// balance reads that completes its rows, and code resolution.
class TestInventoryProducts : public InventoryTest
{
    Q_OBJECT

private:
    // Signed in with `total` products and a balance for each.
    bool signInWithProducts(int total)
    {
        // The answers are registered before signing in, because signing in itself starts the reads
        // of the reference data, the first product page and its balances.
        rig->serveReference();
        rig->serveProducts(total);
        rig->serveBalances();
        return rig->signInAndSettle();
    }

private slots:
    // The expected targets are raw bytes, so a row pins the order of the parameters and their
    // percent-encoding as well as their values.
    void listQuery_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("includeInactive");
        QTest::addColumn<QByteArray>("target");
        // An empty search is still sent, as `search=` with no value, rather than being left out of
        // the query.
        QTest::newRow("empty search, active products")
            << QString() << false
            << QByteArray("/api/v1/products?page=1&page_size=20&search="
                          "&is_active=true&include_catalog_pending=true");
        // Asking for inactive products drops `is_active` and `include_catalog_pending` altogether;
        // neither is sent as false.
        QTest::newRow("inactive products too") << QStringLiteral(
            "vida") << true << QByteArray("/api/v1/products?page=1&page_size=20&search=vida");
        // The blanks at both ends are kept, not trimmed. A bare `&` would end the value, a bare
        // `#` would end the query, and a plus sign is read as a blank by form decoding, so they
        // have to go out as %26, %23 and %2B. The Turkish letters go out as UTF-8 bytes, for
        // example Ç as %C3%87.
        QTest::newRow("separators and Turkish letters as typed")
            << QStringLiteral(" Çelik+vida & #8 ığüşö ") << false
            << QByteArray(
                   "/api/v1/products?page=1&page_size=20"
                   "&search=%20%C3%87elik%2Bvida%20%26%20%238%20%C4%B1%C4%9F%C3%BC%C5%9F%C3%B6%20"
                   "&is_active=true&include_catalog_pending=true");
    }

    void listQuery()
    {
        QFETCH(QString, search);
        QFETCH(bool, includeInactive);
        QFETCH(QByteArray, target);
        QVERIFY(signInWithProducts(3));
        QVERIFY(rig->settle([&] { inventory->searchProducts(search, includeInactive); }));
        QCOMPARE(rig->last(kProducts).target, target);
        // The raw target shows the encoding; decoding it again shows that the server gets back
        // exactly the text that was typed.
        QCOMPARE(rig->last(kProducts).queryValue("search"), search);
        QCOMPARE(inventory->productSearch(), search);
        QCOMPARE(inventory->includeInactive(), includeInactive);
        QCOMPARE(inventory->productsPage(), 1);
    }

    // Calls `searchProducts` by name with one argument, which works only if the meta-object offers
    // the one-argument form. The first search turns the inactive products on, so the test proves
    // that the short form switches them off again instead of keeping the last choice. Were the
    // call by name not found, the flag would still be true and the check would fail.
    void theShortSearchLeavesInactiveProductsOut()
    {
        QVERIFY(signInWithProducts(3));
        QVERIFY(rig->settle([&] { inventory->searchProducts(QStringLiteral("a"), true); }));
        QVERIFY(rig->settle([&] {
            QMetaObject::invokeMethod(
                inventory, "searchProducts", Q_ARG(QString, QStringLiteral("b")));
        }));
        QVERIFY(!inventory->includeInactive());
        QCOMPARE(rig->last(kProducts).queryValue("is_active"), QStringLiteral("true"));
    }

    // With 45 products on a page of 50, the balances need three reads of 20, 20 and 5 ids. The
    // test steps through them one by one and expects the model to be reset once, after the last.
    void balancesAreReadTwentyAtATimeOneAfterTheOther()
    {
        QVERIFY(signInWithProducts(45));
        // Each balance answer waits until the test lets it go.
        rig->server.on("GET", kBalances, [](const FakeRequest &request) {
            QJsonArray items;
            // The ids arrive as a repeated `product_ids` key, so all values of the key are
            // collected; reading a single value would answer for one product only.
            for (const QString &id :
                request.query.allQueryItemValues(QStringLiteral("product_ids"), QUrl::FullyDecoded))
                items.append(QJsonObject { { "product_id", id }, { "quantity", "1.000" } });
            return FakeResponse::json(envelope(items)).held();
        });
        // Signing in has already read balances for the first page of 20. Forgetting those requests
        // makes the count in the loop start at 1, and creating the spy afterwards keeps the
        // earlier model reset out of its count.
        rig->server.clearRequests();
        QSignalSpy resets(inventory->products(), &QAbstractItemModel::modelReset);
        // Called directly rather than through `settle`, since the balance answers are held and the
        // loop below has to release them.
        inventory->setProductsPageSize(50);
        for (int chunk = 1; chunk <= 3; ++chunk) {
            QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
            // Nothing more is asked while a chunk is out.
            QCOMPARE(rig->api.inFlightCount(), 1);
            // The count of balance reads equals the number of the current chunk, so chunk 2 was
            // not asked for before chunk 1 was answered. No reset yet means that rows without
            // their balances are not shown early.
            QCOMPARE(rig->reads(kBalances), chunk);
            QCOMPARE(resets.count(), 0);
            rig->server.release();
        }
        QVERIFY(rig->drained());
        QVERIFY(!inventory->busy());
        QCOMPARE(rig->balanceReads(),
            QList<QStringList>({ productIds(1, 20), productIds(21, 40), productIds(41, 45) }));
        const FakeRequest first = rig->server.requestsTo(kBalances).constFirst();
        // Each id is its own `product_ids` parameter. The `page_size` here is the chunk size of
        // 20, not the 50 of the product page. Only the start of the target is compared, as the
        // other ids follow it.
        QVERIFY(first.target.startsWith("/api/v1/stock/balances?warehouse_id=w1&page_size=20"
                                        "&page=1&product_ids=p1&product_ids=p2&"));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(rowIds(*inventory->products()), productIds(1, 45));
        QCOMPARE(inventory->productsTotal(), 45);
        QCOMPARE(inventory->productsPageSize(), 50);
        QCOMPARE(inventory->productsPages(), 1);
    }

    // Each row is a product as the server sends it, with the texts expected after completion.
    // Quantities follow the number in the id, so p3 expects "3.500". The category is a QVariant
    // because null and an empty string are different results here.
    void rowsAreCompleted_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unitCode");
        QTest::addColumn<QVariant>("categoryName");

        QJsonObject plain = product(1);
        QTest::newRow("balance, unit and category from the reference data")
            << plain << "1.500"
            << "ADET" << QVariant(QStringLiteral("Vida"));

        // The code is looked up by `unit_id`. When that lookup finds nothing the result is an
        // empty text, and the "KOLI" in the answer is not used as a fallback.
        QJsonObject unitGone = product(2);
        unitGone.insert("unit_id", "u-gone");
        unitGone.insert("unit_code", "KOLI");
        QTest::newRow("unit not among the units: empty code, whatever the server said")
            << unitGone << "2.500"
            << "" << QVariant(QStringLiteral("Vida"));

        QJsonObject unitSent = product(3);
        unitSent.insert("unit_code", "KOLI");
        QTest::newRow("unit code from the units, not from the server")
            << unitSent << "3.500"
            << "ADET" << QVariant(QStringLiteral("Vida"));

        // A `category_name` that is present but null counts as an answer of the server: it is not
        // filled from the reference data. Qt turns a JSON null into a QVariant holding `nullptr`,
        // hence the expected value.
        QJsonObject categoryNull = product(4);
        categoryNull.insert("category_name", QJsonValue::Null);
        QTest::newRow("category name null stays null") << categoryNull << "4.500"
                                                       << "ADET" << QVariant::fromValue(nullptr);

        QJsonObject categorySent = product(5);
        categorySent.insert("category_name", "Sunucunun adı");
        QTest::newRow("category name of the server stays")
            << categorySent << "5.500"
            << "ADET" << QVariant(QStringLiteral("Sunucunun adı"));

        QJsonObject categoryGone = product(6);
        categoryGone.insert("category_id", "c-gone");
        QTest::newRow("category not among the categories: empty name")
            << categoryGone << "6.500"
            << "ADET" << QVariant(QString());

        QJsonObject noCategory = product(7);
        noCategory.insert("category_id", QJsonValue::Null);
        QTest::newRow("no category") << noCategory << "7.500"
                                     << "ADET" << QVariant(QString());

        // The id "p-none" is also a signal to the test function, which answers this row with an
        // empty balance list. The quantity is then the text "0.000", not an empty one.
        QJsonObject noBalance = product(8);
        noBalance.insert("id", "p-none");
        QTest::newRow("no balance entry") << noBalance << "0.000"
                                          << "ADET" << QVariant(QStringLiteral("Vida"));
    }

    void rowsAreCompleted()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, quantity);
        QFETCH(QString, unitCode);
        QFETCH(QVariant, categoryName);
        rig->serveReference();
        // The one-row list has to be in place before signing in, because the first product read
        // comes with the sign-in.
        rig->server.on("GET", kProducts, FakeResponse::json(envelope({ row })));
        // Balances for every product but "p-none", and for one not on the page.
        rig->server.on("GET", kBalances,
            FakeResponse::json(envelope({
                QJsonObject { { "product_id", "p-other" }, { "quantity", "99.000" } },
                QJsonObject { { "product_id", row.value("id") }, { "quantity", "0.100" } },
                QJsonObject { { "product_id", row.value("id") },
                    { "quantity", row.value("id").toString().mid(1) + ".500" } },
            })));
        // Replaces the balance answer registered above, in which "p-none" would have had entries
        // of its own.
        if (row.value("id") == QStringLiteral("p-none"))
            rig->server.on("GET", kBalances, FakeResponse::json(envelope({})));
        QVERIFY(rig->signInAndSettle());
        QCOMPARE(inventory->products()->count(), 1);
        const QVariantMap shown = inventory->products()->at(0);
        QCOMPARE(shown.value("quantity").toString(), quantity);
        QCOMPARE(shown.value("unit_code").toString(), unitCode);
        // Compared as QVariants. Going through `toString()` would make null and an empty string
        // look alike and blur two of the rows.
        QCOMPARE(shown.value("category_name"), categoryName);
        QCOMPARE(shown.value("sku").toString(), row.value("sku").toString());
        // The roles read the completed row.
        const QModelIndex index = inventory->products()->index(0);
        // `roleNames` maps numbers to names, so `key` searches it backwards. An unknown name gives
        // 0, which is `Qt::DisplayRole`, so a renamed role shows up as a wrong value rather than
        // as a failed lookup.
        const QHash<int, QByteArray> roles = inventory->products()->roleNames();
        QCOMPARE(inventory->products()->data(index, roles.key("quantity")).toString(), quantity);
        QCOMPARE(inventory->products()->data(index, roles.key("unitCode")).toString(), unitCode);
        QCOMPARE(inventory->products()->data(index, roles.key("productName")).toString(),
            row.value("name").toString());
    }

    // A read that fails, or answers in another shape, leaves the rows shown
    // (and their page's total) under its message; a page half read is never
    // shown.
    void aFailedReadKeepsTheRowsShown_data()
    {
        // `path` names the read that fails and `answer` what it gets. A row whose `message` is
        // empty expects the general text for unusable answers, while the others expect the
        // server's own words.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("secondChunk"); // only the second balance read fails
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");

        // An answer that cannot be used: said by `WrongShapes::unusable`.
        const QString generic;
        QTest::newRow("list: server error")
            << kProducts << false << FakeResponse::error(503, "Liste yok.") << "Liste yok.";
        QTest::newRow("list: not an object")
            << kProducts << false << FakeResponse::json(QJsonArray { product(1) }) << generic;
        QTest::newRow("list: items not a list")
            << kProducts << false
            << FakeResponse::json(QJsonObject { { "items", "p1" }, { "total", 25 } }) << generic;
        // In the balance rows the product list itself is read well and only its completion fails.
        // The rows on screen must stay all the same.
        QTest::newRow("balances: server error")
            << kBalances << false << FakeResponse::error(500, "Bakiyeler okunamadı.")
            << "Bakiyeler okunamadı.";
        QTest::newRow("balances: not an object")
            << kBalances << false << FakeResponse::json(QJsonArray {}) << generic;
        QTest::newRow("balances: second chunk fails")
            << kBalances << true << FakeResponse::error(500, "Bakiyeler okunamadı.")
            << "Bakiyeler okunamadı.";
    }

    void aFailedReadKeepsTheRowsShown()
    {
        QFETCH(QString, path);
        QFETCH(bool, secondChunk);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QVERIFY(signInWithProducts(25));
        // Puts all 25 products on one page, so that the refresh needs two balance chunks, p1 to
        // p20 and p21 to p25, and the second one can fail alone.
        QVERIFY(rig->settle([&] { inventory->setProductsPageSize(50); }));
        const QStringList shown = rowIds(*inventory->products());
        QCOMPARE(shown.size(), 25);
        QCOMPARE(
            inventory->products()->at(0).value("quantity").toString(), QStringLiteral("1.500"));

        // Only the chunk that asks for p21 fails. The first chunk is answered with no balances at
        // all, so if its result were shown, p1 would fall from "1.500" to "0.000" and the quantity
        // check after the refresh would catch it.
        if (secondChunk) {
            rig->server.on("GET", kBalances, [answer](const FakeRequest &request) {
                if (request.query.allQueryItemValues(QStringLiteral("product_ids")).contains("p21"))
                    return answer;
                return FakeResponse::json(envelope({}));
            });
        } else {
            rig->server.on("GET", path, answer);
        }
        QVERIFY(rig->settle([&] { inventory->refresh(); }));
        QCOMPARE(rowIds(*inventory->products()), shown);
        // Not the balances of the first chunk read again: the rows as they were.
        QCOMPARE(
            inventory->products()->at(0).value("quantity").toString(), QStringLiteral("1.500"));
        QCOMPARE(inventory->productsTotal(), 25);
        QVERIFY(!inventory->busy());
        // The notification is passed as the failure text, so a failing row prints what was really
        // shown.
        QVERIFY2(message.isEmpty() ? WrongShapes::unusable(inventory->notification())
                                   : inventory->notification() == message,
            qPrintable(inventory->notification()));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("products"));
        QVERIFY(inventory->notificationError());
    }

    // Without rows there are no ids to ask for, so the balance read is skipped entirely. The page
    // count is still 1 for a total of 0, which keeps page 1 a valid page.
    void anEmptyPageAsksForNoBalance()
    {
        QVERIFY(signInWithProducts(0));
        QCOMPARE(rig->reads(kBalances), 0);
        QCOMPARE(inventory->products()->count(), 0);
        QCOMPARE(inventory->productsPages(), 1);
        QVERIFY(inventory->notification().isEmpty());
    }

    // `asked` is the page the test sets and `read` the page that must result, in the controller
    // and in the request alike.
    void pagesAreClamped_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("read");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -3 << 1;
        QTest::newRow("within") << 3 << 3;
        QTest::newRow("past the last") << 9 << 5;
    }

    void pagesAreClamped()
    {
        QFETCH(int, asked);
        QFETCH(int, read);
        // 81 products at 20 a page make 5 pages, the last with a single row. Asking for page 9
        // therefore reads page 5, whose first row is (5 - 1) * 20 + 1 = 81, that is p81.
        QVERIFY(signInWithProducts(81));
        QCOMPARE(inventory->productsPages(), 5);
        QVERIFY(rig->settle([&] { inventory->setProductsPage(asked); }));
        QCOMPARE(inventory->productsPage(), read);
        QCOMPARE(rig->last(kProducts).queryValue("page"), QString::number(read));
        QCOMPARE(rowIds(*inventory->products()).constFirst(),
            QStringLiteral("p%1").arg((read - 1) * 20 + 1));
    }

    // The list shrinks from 100 products to 30 while page 5 is open. The refresh asks for page 5,
    // learns the new total, and has to move to page 2, since 30 products at 20 a page make two
    // pages.
    void aShrunkListMovesToItsLastPage()
    {
        QVERIFY(signInWithProducts(100));
        QVERIFY(rig->settle([&] { inventory->setProductsPage(5); }));
        QCOMPARE(rowIds(*inventory->products()).constFirst(), QStringLiteral("p81"));
        // The read of the new last page waits; the old rows stay meanwhile.
        rig->server.on("GET", kProducts, [](const FakeRequest &request) {
            // Any page but the second is answered without rows, yet with the total of 30, which is
            // what tells the controller where the list now ends.
            FakeResponse response = FakeResponse::json(envelope({}, 30));
            if (request.queryValue("page") == QLatin1String("2")) {
                QJsonArray items;
                for (int n = 21; n <= 30; ++n)
                    items.append(product(n));
                response = FakeResponse::json(envelope(items, 30));
                // Holding page 2 freezes the moment between the two reads, so the state in between
                // can be checked.
                response.held();
            }
            return response;
        });
        rig->server.clearRequests();
        inventory->refresh();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        // Page and total already follow the first answer while the rows are still those of the old
        // page 5. `busy` stays true across both reads, which marks the rows as not yet current.
        QCOMPARE(inventory->productsPage(), 2);
        QCOMPARE(inventory->productsTotal(), 30);
        QVERIFY(inventory->busy());
        QCOMPARE(rowIds(*inventory->products()).constFirst(), QStringLiteral("p81"));
        rig->server.releaseAll();
        QVERIFY(rig->drained());
        QVERIFY(!inventory->busy());
        const QList<FakeRequest> reads = rig->server.requestsTo(kProducts);
        // Exactly two reads: the move to the last page happens once and does not start a further
        // round.
        QCOMPARE(reads.size(), 2);
        QCOMPARE(reads.at(0).queryValue("page"), QStringLiteral("5"));
        QCOMPARE(reads.at(1).queryValue("page"), QStringLiteral("2"));
        QCOMPARE(rowIds(*inventory->products()), productIds(21, 30));
    }

    // A size is ignored if it is not offered (30 and 0), if it is already set (20), or if a list
    // read is running. 50 is accepted in other tests, so in the last row only the running read can
    // be the reason.
    void pageSizesThatAreIgnored_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("whileLoading");
        QTest::newRow("30") << 30 << false;
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("the current size") << 20 << false;
        QTest::newRow("50 while the list loads") << 50 << true;
    }

    void pageSizesThatAreIgnored()
    {
        QFETCH(int, size);
        QFETCH(bool, whileLoading);
        QVERIFY(signInWithProducts(45));
        // Starting on page 2 makes an unwanted return to page 1 visible.
        QVERIFY(rig->settle([&] { inventory->setProductsPage(2); }));
        if (whileLoading) {
            rig->server.on("GET", kProducts, FakeResponse::json(envelope({}, 45)).held());
            inventory->refresh();
            QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        }
        // Counted after the held refresh has reached the server, so the comparison below sees only
        // requests caused by the page size.
        const int sent = rig->server.requestCount();
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        inventory->setProductsPageSize(size);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(inventory->productsPageSize(), 20);
        QCOMPARE(inventory->productsPage(), 2);
        QCOMPARE(rig->server.requestCount(), sent);
        rig->server.releaseAll();
    }

    // Two searches overlap: the first is stopped at its balance read, and the second runs to its
    // end. The late answer of the first must change no row, send no signal and start no request.
    void anOlderSearchChangesNothing()
    {
        QVERIFY(signInWithProducts(30));
        // The balances of the first search wait; the second search answers at once.
        rig->server.on("GET", kProducts, [](const FakeRequest &request) {
            // The two searches list different products, p1 for the older and p2 for the newer, so
            // the rows shown tell which search they came from.
            const bool older = request.queryValue("search") == QLatin1String("eski");
            return FakeResponse::json(envelope({ product(older ? 1 : 2) }));
        });
        rig->server.on("GET", kBalances, [](const FakeRequest &request) {
            const QString id = request.queryValue("product_ids");
            FakeResponse response = FakeResponse::json(
                envelope({ QJsonObject { { "product_id", id }, { "quantity", "5.000" } } }));
            // Only the balance of p1 is held, so the newer search can finish while the older one
            // is stuck.
            if (id == QLatin1String("p1"))
                response.held();
            return response;
        });
        inventory->searchProducts(QStringLiteral("eski"));
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        // The older balance read is still out.
        inventory->searchProducts(QStringLiteral("yeni"));
        // `busy` follows the newest search alone: it ends although the older balance answer is
        // still held, as the next check confirms.
        QVERIFY(TestSupport::waitUntil([this] { return !inventory->busy(); }));
        QCOMPARE(rig->server.heldCount(), 1);
        QCOMPARE(rowIds(*inventory->products()), QStringList { "p2" });

        // The spies and the request count start only now, after the newer search is done, so
        // whatever they record comes from the late answer.
        QSignalSpy resets(inventory->products(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(inventory, &InventoryController::stateChanged);
        const int sent = rig->server.requestCount();
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 0; }));
        QVERIFY(rig->drained());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(rig->server.requestCount(), sent);
        QCOMPARE(rowIds(*inventory->products()), QStringList { "p2" });
        QCOMPARE(inventory->productSearch(), QStringLiteral("yeni"));
    }

    // Calls made before signing in are kept without any request and used by the first product
    // read. The search and its flag are stored silently. The page is not stored: after
    // `setProductsPage(4)` it is still 1, and the first read asks for page 1.
    void valuesStoredBeforeReadyTakeEffectAfterTheChain()
    {
        rig->serveReference();
        rig->serveProducts(3);
        rig->serveBalances();
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        inventory->searchProducts(QStringLiteral("vida"), true);
        inventory->setProductsPage(4);
        QCOMPARE(spy.count(), 0);
        // The page size is stored and announced, but not read.
        inventory->setProductsPageSize(50);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(rig->server.requestCount(), 0);
        QCOMPARE(inventory->productSearch(), QStringLiteral("vida"));
        QVERIFY(inventory->includeInactive());
        QCOMPARE(inventory->productsPage(), 1);
        QCOMPARE(inventory->productsPageSize(), 50);

        QVERIFY(rig->signInAndSettle());
        // One read, already with the stored search, flag and size, instead of a default read
        // followed by a corrected one.
        QCOMPARE(rig->reads(kProducts), 1);
        QCOMPARE(rig->last(kProducts).target,
            QByteArray("/api/v1/products?page=1&page_size=50&search=vida"));
        QCOMPARE(inventory->products()->count(), 3);
    }

    void aSearchDuringTheChainIsReadAtItsEnd()
    {
        rig->serveReference();
        // Registered after `serveReference` so that it replaces the answer given there. Holding
        // this one reference read keeps the chain unfinished and the controller not ready.
        rig->server.on("GET", kTaxes, FakeResponse::json(QJsonArray()).held());
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        inventory->searchProducts(QStringLiteral("somun"));
        QCOMPARE(spy.count(), 0);
        // While the chain runs, the search neither signals nor sends anything; it only sets what
        // the product read at the end will ask for.
        QCOMPARE(rig->reads(kProducts), 0);
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return inventory->ready(); }));
        QVERIFY(rig->drained());
        // A single read carries the new search, so the chain did not read the list once without it
        // and then again.
        QCOMPARE(rig->reads(kProducts), 1);
        QCOMPARE(rig->last(kProducts).queryValue("search"), QStringLiteral("somun"));
    }

    // Two products read at once (the product editor's and a line editor's):
    // each answer comes, named by its product.
    void readsOfTwoProductsBothAnswer()
    {
        QVERIFY(signInWithProducts(3));
        QSignalSpy read(inventory, &InventoryController::productRead);
        inventory->readProduct(QStringLiteral("p1"));
        inventory->readProduct(QStringLiteral("p2"));
        QTRY_COMPARE(read.size(), 2);
        QStringList ids;
        // The signal carries the id asked for, the product as a map, and a message that is empty
        // on success. Comparing the map's own id with the first argument shows that the two
        // answers were not mixed up.
        for (const QList<QVariant> &answer : read) {
            QCOMPARE(answer.at(1).toMap().value(QStringLiteral("id")), answer.at(0));
            QCOMPARE(answer.at(2).toString(), QString());
            ids.append(answer.at(0).toString());
        }
        // Sorted because the test does not depend on which answer comes first.
        ids.sort();
        QCOMPARE(ids, QStringList({ "p1", "p2" }));
    }

    void resolveSendsNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ready");
        // A code is trimmed before it is looked at, so blanks and tabs alone count as no code.
        QTest::newRow("blank") << QStringLiteral(" \t ") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("before the data are ready") << QStringLiteral("ABC") << false;
    }

    void resolveSendsNothing()
    {
        QFETCH(QString, code);
        QFETCH(bool, ready);
        // The row that is not ready never signs in, so a usable code must be dropped there as
        // well. The search text stays empty in every row, which shows that the code is not kept
        // for later.
        if (ready)
            QVERIFY(signInWithProducts(3));
        const int sent = rig->server.requestCount();
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        inventory->resolveCode(code);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(rig->server.requestCount(), sent);
        QCOMPARE(inventory->productSearch(), QString());
    }

    void resolveListsTheMatch_data()
    {
        QTest::addColumn<bool>("includeInactive");
        QTest::newRow("active products") << false;
        QTest::newRow("inactive products too") << true;
    }

    // A match replaces the search by a term built from the id of the product found, and the list
    // is then read with that term from page 1. Starting on page 3 of 60 products makes the return
    // to page 1 visible.
    void resolveListsTheMatch()
    {
        QFETCH(bool, includeInactive);
        QVERIFY(signInWithProducts(60));
        QVERIFY(rig->settle([&] { inventory->searchProducts(QString(), includeInactive); }));
        QVERIFY(rig->settle([&] { inventory->setProductsPage(3); }));
        rig->server.on("POST", kResolve, FakeResponse::json(product(7)));
        rig->server.on("GET", kProducts, FakeResponse::json(envelope({ product(7) })));
        QVERIFY(rig->settle([&] { inventory->resolveCode(QStringLiteral("  8690000000077\n")); }));
        const FakeRequest resolve = rig->last(kResolve);
        // The code goes out without its blanks and line break, and `include_inactive` follows the
        // flag of the list, so a lookup covers the same products as the list does.
        QCOMPARE(resolve.json().toObject(),
            QJsonObject({ { "code", "8690000000077" }, { "include_inactive", includeInactive } }));
        QCOMPARE(inventory->productSearch(), QStringLiteral("yarnelit:product:p7"));
        QCOMPARE(inventory->productsPage(), 1);
        QCOMPARE(inventory->includeInactive(), includeInactive);
        // The message names the SKU of the match, not the code typed. It is checked after the list
        // has been read again, so that read must not clear it.
        QCOMPARE(inventory->notification(), QStringLiteral("Tam kod eşleşmesi: SKU-7"));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("products"));
        QVERIFY(!inventory->notificationError());
        QCOMPARE(rig->last(kProducts).queryValue("search"), QStringLiteral("yarnelit:product:p7"));
        QCOMPARE(rig->last(kProducts).queryValue("page"), QStringLiteral("1"));
        // The matched row goes through the same completion as any other page: one balance read for
        // p7 alone, which gives it "7.500".
        QCOMPARE(rig->balanceReads().constLast(), QStringList { "p7" });
        QCOMPARE(rowIds(*inventory->products()), QStringList { "p7" });
        QCOMPARE(
            inventory->products()->at(0).value("quantity").toString(), QStringLiteral("7.500"));
        QCOMPARE(inventory->productsTotal(), 1);
    }

    // A code that the server could not look up says nothing of the list.
    void resolveThatFailsKeepsTheList_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error")
            << FakeResponse::error(500, QStringLiteral("Arama yapılamadı.")) << "Arama yapılamadı.";
        QTest::newRow("not an object")
            << FakeResponse::json(QJsonArray { product(7) }) << QString();
    }

    void resolveThatFailsKeepsTheList()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QVERIFY(signInWithProducts(25));
        const QStringList shown = rowIds(*inventory->products());
        // 25 products but a page of 20, so the rows and the total are told apart when both are
        // checked after the failure.
        QCOMPARE(shown.size(), 20);
        rig->server.on("POST", kResolve, answer);
        QVERIFY(rig->settle([&] { inventory->resolveCode(QStringLiteral("8690000000017")); }));
        QCOMPARE(rowIds(*inventory->products()), shown);
        QCOMPARE(inventory->productsTotal(), 25);
        QVERIFY(inventory->productSearch().isEmpty());
        QVERIFY2(message.isEmpty() ? WrongShapes::unusable(inventory->notification())
                                   : inventory->notification() == message,
            qPrintable(inventory->notification()));
        QVERIFY(inventory->notificationError());
    }

    // A 404 is an answer, not a failed lookup: no product has this code, so rows and total go to
    // nothing without a new product read. The search text and page 2 stay as they were, unlike
    // after a match.
    void resolveWithoutAMatchEmptiesTheList()
    {
        QVERIFY(signInWithProducts(60));
        QVERIFY(rig->settle([&] { inventory->searchProducts(QStringLiteral("vida")); }));
        QVERIFY(rig->settle([&] { inventory->setProductsPage(2); }));
        rig->server.on(
            "POST", kResolve, FakeResponse::error(404, QStringLiteral("Kod bulunamadı.")));
        const int reads = rig->reads(kProducts);
        QVERIFY(rig->settle([&] { inventory->resolveCode(QStringLiteral("YOK")); }));
        QCOMPARE(rig->reads(kProducts), reads);
        QCOMPARE(inventory->products()->count(), 0);
        QCOMPARE(inventory->productsTotal(), 0);
        QCOMPARE(inventory->productSearch(), QStringLiteral("vida"));
        QCOMPARE(inventory->productsPage(), 2);
        QCOMPARE(inventory->notification(), QStringLiteral("Kod bulunamadı."));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("products"));
        QVERIFY(inventory->notificationError());
    }

    void signOutDuringARead_data()
    {
        QTest::addColumn<QString>("heldPath");
        QTest::newRow("the list") << kProducts;
        QTest::newRow("a balance chunk") << kBalances;
        QTest::newRow("a code resolution") << kResolve;
    }

    // Signs out while one answer is still held, then lets it arrive. Signing out must put every
    // list value back to its start at once, and the late answer must not bring anything back.
    void signOutDuringARead()
    {
        QFETCH(QString, heldPath);
        QVERIFY(signInWithProducts(45));
        // Page size, search and flag are all moved away from their defaults first; otherwise the
        // checks after signing out would pass without any reset.
        QVERIFY(rig->settle([&] { inventory->setProductsPageSize(50); }));
        QVERIFY(rig->settle([&] { inventory->searchProducts(QStringLiteral("vida"), true); }));
        if (heldPath == kBalances) {
            rig->server.on("GET", kBalances, FakeResponse::json(envelope({})).held());
        } else if (heldPath == kProducts) {
            rig->server.on("GET", kProducts, FakeResponse::json(envelope({ product(1) })).held());
        } else {
            rig->server.on("POST", kResolve, FakeResponse::json(product(3)).held());
        }
        // Page 1 is already the current page, yet setting it again starts a read, which the wait
        // below depends on. When the balances are held, the list is answered first and the wait
        // ends at the first chunk.
        if (heldPath == kResolve)
            inventory->resolveCode(QStringLiteral("SKU-3"));
        else
            inventory->setProductsPage(1);
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        QVERIFY(inventory->busy());

        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        rig->session->logout();
        // The state is checked straight after `logout()` with no waiting in between, so the reset
        // has to happen within that call, and with one signal for all values together.
        QCOMPARE(spy.count(), 1);
        QVERIFY(!inventory->busy());
        QCOMPARE(inventory->products()->count(), 0);
        QCOMPARE(inventory->productsTotal(), 0);
        QCOMPARE(inventory->productsPage(), 1);
        QCOMPARE(inventory->productsPages(), 1);
        QCOMPARE(inventory->productsPageSize(), 20);
        QCOMPARE(inventory->productSearch(), QString());
        QVERIFY(!inventory->includeInactive());
        QCOMPARE(inventory->historyPage(), 1);
        QCOMPARE(inventory->historyTotal(), 0);
        QCOMPARE(inventory->history()->count(), 0);
        QCOMPARE(inventory->notificationContext(), QStringLiteral("inventory"));

        // The signal of the reset is forgotten, so the spy now counts only what the released
        // answer causes. For the balance row, an unchanged request count also means that the next
        // chunk is not asked for.
        spy.clear();
        const int sent = rig->server.requestCount();
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 0; }));
        QVERIFY(rig->drained());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(rig->server.requestCount(), sent);
        QCOMPARE(inventory->products()->count(), 0);
    }

    // The text is trimmed and every comma becomes a point; nothing is parsed. So "1.234,5" turns
    // into "1.234.5", which is no number, and "\t-abc,\n" loses its outer blanks and becomes
    // "-abc.". Callers cannot take the result for a checked number.
    void decimalText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("comma and blanks") << " 12,50 "
                                          << "12.50";
        QTest::newRow("thousands are not read") << "1.234,5"
                                                << "1.234.5";
        QTest::newRow("every comma") << "1,2,3"
                                     << "1.2.3";
        QTest::newRow("point stays") << "7.125"
                                     << "7.125";
        QTest::newRow("nothing else checked") << "\t-abc,\n"
                                              << "-abc.";
        QTest::newRow("empty") << ""
                               << "";
    }

    void decimalText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(InventoryController::decimalText(typed), sent);
    }
};

// The class with `Q_OBJECT` is defined in this source file, so the generated moc code is included
// after it, where the full class is known.
QTEST_MAIN(TestInventoryProducts)

#include "tst_inventoryproducts.moc"
