/*
 * Signs a user in against a fake HTTP server and checks which requests the inventory controller
 * sends, in what order, and what state it shows after each answer. Tests install the good
 * reference answers first, override single paths where needed, sign in, let the traffic settle,
 * then compare controller properties with the server's request log. Held answers make late replies
 * repeatable, and a spy on stateChanged shows that refused calls stay silent. Request totals
 * include the reads made by the sign-in itself unless the log is cleared in between. The last
 * tests call the static path and lookup helpers directly, without any traffic.
 */
#include "InventoryRig.h"
#include "WrongShapes.h"

#include <QSignalSpy>
#include <QTest>

using namespace InventoryFixture;

namespace {

// Expected when the whole reference chain was read but came back without units or without
// warehouses. The tests compare it exactly, so a change of wording in the controller must be made
// here too.
const QString kMissing = QStringLiteral("Etkin depo ve birim tanımları gerekli.");

// Builds a warehouse as a picker would hand it over: record("far") gives id "far", code "FAR" and
// name "Uzak far". Passing an invalid QVariant leaves is_active out altogether, which is a
// different case from passing false.
QVariantMap record(const QString &id, const QVariant &active = true)
{
    QVariantMap map { { "id", id }, { "code", id.toUpper() },
        { "name", QStringLiteral("Uzak ") + id } };
    if (active.isValid())
        map.insert(QStringLiteral("is_active"), active);
    return map;
}

} // namespace

// The reference data, the working warehouse, refresh, the summary and the
// shared helpers of the inventory controller.
class TestInventoryController : public InventoryTest
{
    Q_OBJECT

private:
    // Calling this again puts the good answers back over an override, which is how the recovery
    // tests repair a failing path. A test that wants one bad answer must therefore install it
    // after this call, not before.
    void serveReference(const QJsonArray &warehouses = warehouseList(2))
    {
        rig->serveReference(warehouses);
    }

    bool signInAndSettle() { return rig->signInAndSettle(); }

    int summaryReads() const { return rig->reads(kSummary); }

private slots:
    // The request count is checked before and after the two calls, so a read started without a
    // session would show up even if the controller's state stayed empty.
    void startsEmpty()
    {
        QVERIFY(!inventory->ready());
        QVERIFY(!inventory->busy());
        QVERIFY(inventory->warehouses().isEmpty());
        QVERIFY(inventory->warehouseId().isEmpty());
        QVERIFY(inventory->summary().isEmpty());
        QVERIFY(inventory->notification().isEmpty());
        // The context is an empty string only at this early point. After a notice is dismissed or
        // the session ends it reads "inventory", as later tests check.
        QVERIFY(inventory->notificationContext().isEmpty());
        QCOMPARE(rig->server.requestCount(), 0);
        // Nothing is sent without a session.
        inventory->refresh();
        inventory->reloadReferenceData();
        QCOMPARE(rig->server.requestCount(), 0);
        QVERIFY(!inventory->busy());
    }

    // Checks the full first load: exact requests, their order, and the data they leave behind. The
    // lambda is connected before the sign-in so that it records the busy flag at each stateChanged
    // from the very first one.
    void signInLoadsReferenceDataThenTheLists()
    {
        serveReference();
        QList<bool> busyStates;
        connect(inventory, &InventoryController::stateChanged, this,
            [&] { busyStates.append(inventory->busy()); });
        QVERIFY(signInAndSettle());
        // The chain one read after the other, then the lists together.
        QCOMPARE(rig->sent().mid(0, 4),
            QStringList({
                QStringLiteral("GET /api/v1/units"),
                QStringLiteral("GET /api/v1/lookups/categories?page_size=20"),
                QStringLiteral("GET /api/v1/tax-rates"),
                QStringLiteral("GET /api/v1/lookups/warehouses?is_active=true&page_size=20"),
            }));
        // The reference reads above have a fixed order, because each waits for the one before it.
        // The remaining three are sent together and may arrive in any order, so they are sorted
        // before the comparison.
        QStringList lists = rig->sent().mid(4);
        lists.sort();
        QCOMPARE(lists,
            QStringList({
                QStringLiteral("GET /api/v1/products?page=1&page_size=20&search=&is_active=true"
                               "&include_catalog_pending=true"),
                QStringLiteral("GET /api/v1/stock/movements?warehouse_id=w1&page_size=20&page=1"),
                QStringLiteral("GET /api/v1/stock/summary?warehouse_id=w1"),
            }));
        // Goes through the server's own log, where the sign-in traffic may appear as well. Those
        // paths are skipped, since a request that asks for a session cannot carry its token yet.
        for (const FakeRequest &request : rig->server.requests()) {
            if (!request.path.startsWith(QLatin1String("/api/v1/auth/")))
                QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-1"));
        }
        QVERIFY(inventory->ready());
        QCOMPARE(inventory->warehouseId(), QStringLiteral("w1"));
        QCOMPARE(ids(inventory->units()), QStringList { "u1" });
        QCOMPARE(ids(inventory->categories()), QStringList { "c1" });
        QCOMPARE(inventory->taxes().constFirst().toMap().value("rate_percent").toString(),
            QStringLiteral("20.0000"));
        QCOMPARE(ids(inventory->warehouses()), QStringList({ "w1", "w2" }));
        QCOMPARE(inventory->summary().value("movement_count").toInt(), 7);
        QCOMPARE(inventory->summary().value("active_products").toInt(), 12);
        QVERIFY(!busyStates.isEmpty());
        // The first recorded state must be busy and the last idle, so loading is announced at the
        // start and its end is announced too. The states between are left open, since their number
        // depends on how the answers arrive.
        QVERIFY(busyStates.constFirst());
        QVERIFY(!busyStates.constLast());
        QVERIFY(inventory->notification().isEmpty());
    }

    // Each row lists warehouse codes in server order, and the test numbers the ids from w1. In the
    // first row the code MERKEZ stands at places two and four, so w4 is expected. The match is
    // case-sensitive: "merkez" and "Merkez" are passed over and the first warehouse is taken
    // instead.
    void defaultWorkingWarehouse_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("second and fourth MERKEZ: the last wins")
            << QStringList({ "A", "MERKEZ", "C", "MERKEZ" }) << QStringLiteral("w4");
        QTest::newRow("no MERKEZ: the first")
            << QStringList({ "A", "B", "C", "D" }) << QStringLiteral("w1");
        QTest::newRow("lower case does not count")
            << QStringList({ "A", "merkez", "Merkez", "D" }) << QStringLiteral("w1");
        QTest::newRow("only one") << QStringList({ "MERKEZ" }) << QStringLiteral("w1");
    }

    void defaultWorkingWarehouse()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, chosen);
        QJsonArray list;
        for (int i = 0; i < codes.size(); ++i)
            list.append(warehouse(QStringLiteral("w%1").arg(i + 1), codes.at(i)));
        serveReference(list);
        QVERIFY(signInAndSettle());
        QCOMPARE(inventory->warehouseId(), chosen);
        // The choice must also reach the server. Checking the property alone would miss a summary
        // that was read for another warehouse.
        QCOMPARE(rig->last(kSummary).queryValue("warehouse_id"), chosen);
    }

    // "filled" names the lists that must already hold data when the chain breaks at the given
    // path. It grows by one step per row, following the order units, categories, tax rates,
    // warehouses.
    void failedReferenceStepStopsTheChain_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("filled");
        QTest::newRow("units") << kUnits << QStringList();
        QTest::newRow("categories") << kCategories << QStringList { "units" };
        QTest::newRow("tax rates") << kTaxes << QStringList({ "units", "categories" });
        QTest::newRow("warehouses")
            << kWarehouses << QStringList({ "units", "categories", "taxes" });
    }

    void failedReferenceStepStopsTheChain()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, filled);
        serveReference();
        rig->server.on(
            "GET", failing, FakeResponse::error(500, QStringLiteral("Tanımlar okunamadı.")));
        QVERIFY(signInAndSettle());
        QVERIFY(!inventory->ready());
        QCOMPARE(inventory->notification(), QStringLiteral("Tanımlar okunamadı."));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("inventory"));
        QVERIFY(inventory->notificationError());
        // Cuts the logged line down to its bare path: "GET
        // /api/v1/lookups/categories?page_size=20" loses the method at the space and the query at
        // the question mark. That the failing path is the last request shows that neither a later
        // step nor a list was asked for.
        QCOMPARE(rig->sent().constLast().section(' ', 1).section('?', 0, 0), failing);
        QCOMPARE(summaryReads(), 0);
        // Compares in both directions: a list named in "filled" must have content, and one not
        // named must be empty. Answers that arrived before the failure are kept, although the
        // controller as a whole is not ready.
        QCOMPARE(!inventory->units().isEmpty(), filled.contains("units"));
        QCOMPARE(!inventory->categories().isEmpty(), filled.contains("categories"));
        QCOMPARE(!inventory->taxes().isEmpty(), filled.contains("taxes"));
        QVERIFY(inventory->warehouses().isEmpty());
        QVERIFY(inventory->warehouseId().isEmpty());
        // The lists that wait on the reference data were not read; every
        // page that waits tells why.
        QVERIFY(!inventory->productsRead());
        QVERIFY(!inventory->historyRead());
        QVERIFY(inventory->notificationShared());

        // A later refresh starts the chain again from the units, and then
        // reads the lists.
        serveReference();
        // Empties the log so that the first entry afterwards belongs to the refresh. Without this
        // the first request of the sign-in, also the units, would satisfy the check below.
        rig->server.clearRequests();
        inventory->refresh();
        QVERIFY(rig->drained());
        QVERIFY(inventory->ready());
        QCOMPARE(rig->sent().constFirst(), QStringLiteral("GET /api/v1/units"));
        QVERIFY(inventory->productsRead());
        QVERIFY(inventory->historyRead());
        QVERIFY(!inventory->notificationShared());
        QCOMPARE(inventory->notification(), QString());
    }

    void missingUnitsOrWarehouses_data()
    {
        QTest::addColumn<bool>("noUnits");
        QTest::addColumn<bool>("noWarehouses");
        QTest::newRow("no unit") << true << false;
        QTest::newRow("no warehouse") << false << true;
        QTest::newRow("neither") << true << true;
    }

    // An empty list is a valid answer, so it does not break the chain the way an error does. The
    // verdict comes after the last step: four requests are made, and then the missing data are
    // reported and the lists stay unread.
    void missingUnitsOrWarehouses()
    {
        QFETCH(bool, noUnits);
        QFETCH(bool, noWarehouses);
        serveReference(noWarehouses ? QJsonArray() : warehouseList(2));
        if (noUnits)
            rig->server.on("GET", kUnits, FakeResponse::json(QJsonArray()));
        QVERIFY(signInAndSettle());
        // The whole chain is read, then nothing more.
        QCOMPARE(rig->sent().size(), 4);
        QCOMPARE(summaryReads(), 0);
        QVERIFY(!inventory->ready());
        QCOMPARE(inventory->notification(), kMissing);
        QCOMPARE(inventory->notificationContext(), QStringLiteral("inventory"));
        QVERIFY(inventory->notificationError());
        QVERIFY(inventory->notificationShared());
        QVERIFY(!inventory->productsRead());
    }

    // An envelope where a bare array is expected, and the other way round:
    // the chain stops at the first with the generic sentence.
    void answersOfAnotherShapeStopTheChain()
    {
        serveReference();
        // Units are expected as a bare array, so the envelope around them must be rejected even
        // though the record inside is there. The untouched warehouse path further down proves that
        // the chain ended at this first step.
        rig->server.on(
            "GET", kUnits, FakeResponse::json(envelope({ QJsonObject { { "id", "u1" } } })));
        QVERIFY(signInAndSettle());
        QVERIFY(inventory->units().isEmpty());
        QVERIFY(inventory->warehouses().isEmpty());
        QVERIFY2(WrongShapes::unusable(inventory->notification()),
            qPrintable(inventory->notification()));
        QVERIFY(inventory->notificationError());
        QCOMPARE(rig->reads(kWarehouses), 0);

        // Now the mistake is turned round: the units are right, and the warehouses come as a bare
        // array where an envelope is expected. The chain gets as far as its last step, so the one
        // unit is installed and the warehouses stay empty.
        rig->server.on("GET", kUnits,
            FakeResponse::json(QJsonArray { QJsonObject { { "id", "u1" }, { "code", "ADET" } } }));
        rig->server.on("GET", kWarehouses, FakeResponse::json(warehouseList(2)));
        QVERIFY(rig->settle([this] { inventory->reloadReferenceData(); }));
        QCOMPARE(inventory->units().size(), 1);
        QVERIFY(inventory->warehouses().isEmpty());
        QVERIFY2(WrongShapes::unusable(inventory->notification()),
            qPrintable(inventory->notification()));
    }

    // A reference record whose fields have other types than the pages and
    // the product list read (a unit's id an array, its code a number, a
    // rate a number): the whole read fails as one of the wrong shape, and
    // the chain stops there with nothing of it installed.
    void wrongTypedReferenceRecordsStopTheChain_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QStringList>("filled");
        const QJsonObject unit { { "id", "u1" }, { "code", "ADET" }, { "name", "Adet" } };
        const QJsonObject tax { { "id", "t1" }, { "name", "KDV 20" }, { "rate_percent", "20.0000" },
            { "is_active", true } };
        // Takes the record by value, so each row alters its own copy and the shared unit and tax
        // records stay good for the rows after it. insert() replaces the value already stored
        // under the key.
        const auto with = [](QJsonObject record, const char *key, const QJsonValue &value) {
            record.insert(QLatin1String(key), value);
            return record;
        };
        QTest::newRow("unit id an array")
            << kUnits << QJsonValue(QJsonArray { with(unit, "id", QJsonArray { "u1" }) })
            << QStringList();
        // A good unit comes before the bad one here, and yet "filled" is empty. One bad record
        // must sink the whole answer, so a controller that kept the good records and dropped the
        // rest would fail this row.
        QTest::newRow("unit id empty")
            << kUnits << QJsonValue(QJsonArray { unit, with(unit, "id", "") }) << QStringList();
        QTest::newRow("unit code a number")
            << kUnits << QJsonValue(QJsonArray { unit, with(unit, "code", 14) }) << QStringList();
        QTest::newRow("unit not a record")
            << kUnits << QJsonValue(QJsonArray { unit, "ADET" }) << QStringList();
        QTest::newRow("category name a number")
            << kCategories
            << QJsonValue(envelope({ QJsonObject { { "id", "c1" }, { "name", 7 } } }))
            << QStringList { "units" };
        QTest::newRow("tax id a number") << kTaxes << QJsonValue(QJsonArray { with(tax, "id", 1) })
                                         << QStringList({ "units", "categories" });
        QTest::newRow("tax rate a number")
            << kTaxes << QJsonValue(QJsonArray { with(tax, "rate_percent", 20) })
            << QStringList({ "units", "categories" });
        // The text "true" would convert to a true value if it were read loosely through QVariant.
        // The row demands a real JSON boolean.
        QTest::newRow("warehouse active as text")
            << kWarehouses
            << QJsonValue(envelope({ QJsonObject { { "id", "w1" }, { "code", "MERKEZ" },
                   { "name", "Merkez" }, { "is_active", "true" } } }))
            << QStringList({ "units", "categories", "taxes" });
    }

    // The server answers with success each time, so the failure has to come from the controller's
    // own check of the records. It must then look like any other failed step: same context, error
    // flag set, chain ended at the bad path, earlier lists kept.
    void wrongTypedReferenceRecordsStopTheChain()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, answer);
        QFETCH(QStringList, filled);
        serveReference();
        rig->server.on("GET", path, FakeResponse::json(answer));
        QVERIFY(signInAndSettle());
        QVERIFY(!inventory->ready());
        QVERIFY2(WrongShapes::unusable(inventory->notification()),
            qPrintable(inventory->notification()));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("inventory"));
        QVERIFY(inventory->notificationError());
        // The same complaint is kept in a second place besides the notice, and
        // referenceErrorOutlivesTheNotice() shows that it has a longer life there.
        QVERIFY2(WrongShapes::unusable(inventory->referenceError()),
            qPrintable(inventory->referenceError()));
        QCOMPARE(rig->sent().constLast().section(' ', 1).section('?', 0, 0), path);
        QCOMPARE(!inventory->units().isEmpty(), filled.contains("units"));
        QCOMPARE(!inventory->categories().isEmpty(), filled.contains("categories"));
        QCOMPARE(!inventory->taxes().isEmpty(), filled.contains("taxes"));
        QVERIFY(inventory->warehouses().isEmpty());
        QVERIFY(!inventory->productsRead());
        QCOMPARE(rig->reads(kProducts), 0);
    }

    // Why the reference data could not be read stays when the notice is
    // closed, and goes once they are read.
    void referenceErrorOutlivesTheNotice()
    {
        serveReference();
        rig->server.on("GET", kCategories, FakeResponse::error(500, QStringLiteral("Okunamadı.")));
        QVERIFY(signInAndSettle());
        QCOMPARE(inventory->referenceError(), QStringLiteral("Okunamadı."));
        // Dismissing clears the notice alone. The reference error describes a condition that still
        // holds, so it has to stay until a reload succeeds or the session ends.
        inventory->dismissNotification();
        QCOMPARE(inventory->notification(), QString());
        QCOMPARE(inventory->referenceError(), QStringLiteral("Okunamadı."));

        serveReference();
        QVERIFY(rig->settle([this] { inventory->reloadAll(); }));
        QVERIFY(inventory->ready());
        QCOMPARE(inventory->referenceError(), QString());

        // No units at all: said the same way, and gone with the sign-out.
        rig->server.on("GET", kUnits, FakeResponse::json(QJsonArray()));
        // The units were emptied after a good load, so a new session is needed to run the chain
        // from the start. This covers the second source of the error: answers that are valid but
        // leave nothing to work with.
        rig->session->logout();
        QVERIFY(signInAndSettle());
        QCOMPARE(inventory->referenceError(), kMissing);
        rig->session->logout();
        QTRY_COMPARE(inventory->referenceError(), QString());
    }

    // The page's refresh reads the reference data again before the lists;
    // while a write runs, the lists now and the reference data after it.
    void reloadAllReadsTheReferenceDataThenTheLists()
    {
        serveReference();
        QVERIFY(signInAndSettle());
        rig->server.clearRequests();
        // In contrast to refresh(), which skips the reference chain once the controller is ready,
        // this reads the chain again and then each list once. The log was cleared just before, so
        // the counts below leave out the sign-in.
        QVERIFY(rig->settle([this] { inventory->reloadAll(); }));
        const QStringList order = rig->sent();
        QCOMPARE(order.mid(0, 4),
            QStringList({ QStringLiteral("GET /api/v1/units"),
                QStringLiteral("GET /api/v1/lookups/categories?page_size=20"),
                QStringLiteral("GET /api/v1/tax-rates"),
                QStringLiteral("GET /api/v1/lookups/warehouses?is_active=true&page_size=20") }));
        QCOMPARE(rig->reads(kProducts), 1);
        QCOMPARE(rig->reads(kMovements), 1);
        QCOMPARE(summaryReads(), 1);

        rig->server.clearRequests();
        // Sets the flag directly instead of running a write, which keeps write requests out of the
        // log. The lists do not wait for the write, but the units stay unread for as long as the
        // flag is set.
        ControllerTestAccess::setSaving(*inventory, true);
        inventory->reloadAll();
        QVERIFY(rig->drained());
        QCOMPARE(rig->reads(kUnits), 0);
        QCOMPARE(rig->reads(kProducts), 1);
        // Lowering the flag is what starts the postponed chain; the test makes no further call to
        // the controller. The single units read shows that the request was remembered and carried
        // out once.
        ControllerTestAccess::setSaving(*inventory, false);
        QVERIFY(rig->drained());
        QCOMPARE(rig->reads(kUnits), 1);
    }

    // Two reference chains overlap here. The first is stuck at its units answer when refresh()
    // starts the second, and the late answer of the first must not replace what the second
    // installed.
    void answerOfAnAbandonedChainIsDropped()
    {
        serveReference();
        // The first units answer waits; the chain started after it answers at once.
        int unitReads = 0;
        rig->server.on("GET", kUnits, [&unitReads](const FakeRequest &) {
            ++unitReads;
            const QString id = unitReads == 1 ? QStringLiteral("old") : QStringLiteral("new");
            FakeResponse response = FakeResponse::json(QJsonArray { QJsonObject { { "id", id } } });
            // Only the first units read is held back. Its id "old" and the later id "new" tell
            // which chain filled the list.
            if (unitReads == 1)
                response.held();
            return response;
        });
        QVERIFY(rig->signIn());
        QVERIFY(rig->server.waitForRequests(3));
        QCOMPARE(rig->server.heldCount(), 1);
        inventory->refresh();
        // Waits on the controller's own state, because the first answer is still held on the
        // server at this point. Becoming idle here also shows that an abandoned read does not keep
        // the controller busy.
        QVERIFY(
            TestSupport::waitUntil([this] { return inventory->ready() && !inventory->busy(); }));
        QCOMPARE(ids(inventory->units()), QStringList { "new" });
        // The request count and the spy are taken just before the release, so anything recorded
        // after it was caused by the old answer. Neither a request nor a signal is allowed.
        const int sent = rig->server.requestCount();
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        rig->server.releaseAll();
        QVERIFY(rig->drained());
        QCOMPARE(ids(inventory->units()), QStringList { "new" });
        QCOMPARE(rig->server.requestCount(), sent);
        QCOMPARE(spy.count(), 0);
    }

    void reloadKeepsAWarehouseFromBeyondTheFirstPage()
    {
        // Twenty warehouses fill the page of 20 that the controller asks for. The picked one is
        // not among them and is appended, which makes 21.
        serveReference(warehouseList(20));
        QVERIFY(signInAndSettle());
        inventory->chooseWarehouse(record("far"));
        QVERIFY(rig->drained());
        QCOMPARE(inventory->warehouseId(), QStringLiteral("far"));
        QCOMPARE(inventory->warehouses().size(), 21);

        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        inventory->reloadReferenceData();
        // A reload leaves the controller ready while it is busy, so the old data stay usable until
        // the new ones arrive. The first load differs, as nothing is ready before it ends.
        QVERIFY(inventory->busy());
        QVERIFY(inventory->ready());
        QVERIFY(rig->drained());
        QVERIFY(!inventory->busy());
        QCOMPARE(inventory->warehouseId(), QStringLiteral("far"));
        QCOMPARE(inventory->warehouses().size(), 21);
        // The server's list does not contain this warehouse, so after the reload the entry can
        // only come from the record that was picked. It must return whole, with all its fields and
        // in last place, and still be the chosen one.
        QCOMPARE(inventory->warehouses().constLast().toMap(), record("far"));
        QCOMPARE(rig->last(kSummary).queryValue("warehouse_id"), QStringLiteral("far"));
        QVERIFY(spy.count() > 0);
    }

    void reloadIsRefused_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("saving");
        QTest::newRow("movement held") << true << false;
        QTest::newRow("saving") << false << true;
    }

    // A held movement and a running save each block a reload, and the refusal is silent: no
    // signal, no busy state, no request. The wish is remembered, though, and carried out when the
    // block is lifted.
    void reloadIsRefused()
    {
        QFETCH(bool, pending);
        QFETCH(bool, saving);
        serveReference();
        QVERIFY(signInAndSettle());
        ControllerTestAccess::setMovementPending(*inventory, pending);
        ControllerTestAccess::setSaving(*inventory, saving);
        const int sent = rig->server.requestCount();
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        inventory->reloadReferenceData();
        inventory->reloadReferenceData();
        QCOMPARE(spy.count(), 0);
        QVERIFY(!inventory->busy());
        QCOMPARE(rig->server.requestCount(), sent);

        // Once the write is over the reference data are read, once.
        ControllerTestAccess::setMovementPending(*inventory, false);
        ControllerTestAccess::setSaving(*inventory, false);
        QVERIFY(rig->drained());
        QVERIFY(!inventory->busy());
        // Two means one read from the sign-in and one from the postponed reload. Both refused
        // calls are merged into one, otherwise the count would be three.
        QCOMPARE(rig->reads(kUnits), 2);
        QCOMPARE(rig->reads(kWarehouses), 2);
        // Raises and lowers the flag once more to see whether the postponed reload is spent. If it
        // were still marked as owed, this would bring a third units read.
        ControllerTestAccess::setSaving(*inventory, true);
        ControllerTestAccess::setSaving(*inventory, false);
        QVERIFY(rig->drained());
        QCOMPARE(rig->reads(kUnits), 2);
    }

    // A reload owed to one session must not run in the next. Each sign-in accounts for one units
    // read, so two in total means that the flag change after the second sign-in found nothing left
    // to do.
    void aRefusedReloadEndsWithTheSession()
    {
        serveReference();
        QVERIFY(signInAndSettle());
        ControllerTestAccess::setMovementPending(*inventory, true);
        inventory->reloadReferenceData();
        rig->session->logout();
        QVERIFY(signInAndSettle());
        ControllerTestAccess::setSaving(*inventory, true);
        ControllerTestAccess::setSaving(*inventory, false);
        QVERIFY(rig->drained());
        QCOMPARE(rig->reads(kUnits), 2);
    }

    // A pick needs an id that is not empty and an is_active that is present and true; a missing
    // is_active counts as a refusal, not as a default. The last row uses a warehouse that is
    // already listed, so the held movement alone is the reason there.
    void chooseWarehouseIsRefused_data()
    {
        QTest::addColumn<QVariantMap>("picked");
        QTest::addColumn<bool>("pending");
        QTest::newRow("no is_active") << record("far", QVariant()) << false;
        QTest::newRow("inactive") << record("far", false) << false;
        QTest::newRow("empty id") << record(QString()) << false;
        QTest::newRow("no id") << QVariantMap { { "is_active", true } } << false;
        QTest::newRow("movement held") << record("far") << true;
        QTest::newRow("movement held, listed") << record("w2") << true;
    }

    void chooseWarehouseIsRefused()
    {
        QFETCH(QVariantMap, picked);
        QFETCH(bool, pending);
        serveReference();
        QVERIFY(signInAndSettle());
        ControllerTestAccess::setMovementPending(*inventory, pending);
        const int sent = rig->server.requestCount();
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        inventory->chooseWarehouse(picked);
        // A refused pick leaves no trace: no signal, the same warehouse, no extra entry in the
        // list and no request.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(inventory->warehouseId(), QStringLiteral("w1"));
        QCOMPARE(ids(inventory->warehouses()), QStringList({ "w1", "w2" }));
        QCOMPARE(rig->server.requestCount(), sent);
    }

    void chooseWarehouseSwitchesAndReloads()
    {
        serveReference();
        QVERIFY(signInAndSettle());
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        inventory->chooseWarehouse(record("w2"));
        // The new id shows at once, before any answer has come in, while the lists for it are
        // still being read.
        QCOMPARE(inventory->warehouseId(), QStringLiteral("w2"));
        QVERIFY(spy.count() > 0);
        QVERIFY(inventory->busy());
        QVERIFY(rig->drained());
        QCOMPARE(ids(inventory->warehouses()), QStringList({ "w1", "w2" }));
        QCOMPARE(rig->last(kSummary).target, QByteArray("/api/v1/stock/summary?warehouse_id=w2"));
        // One products read from the sign-in and one from the switch. The products request carries
        // no warehouse id, yet it is repeated along with the summary.
        QCOMPARE(rig->reads(kProducts), 2);
        QVERIFY(!inventory->summary().isEmpty());

        // The same warehouse again changes nothing.
        const int sent = rig->server.requestCount();
        // Clears the spy so that it counts the second pick alone. Choosing the current warehouse
        // must not cost a reload or a signal.
        spy.clear();
        inventory->chooseWarehouse(record("w2"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(rig->server.requestCount(), sent);
    }

    // Just one warehouse from beyond the first page is kept at a time. After far1 the list holds
    // 20 + 1 entries, and far2 takes that extra place, so the size stays 21 and far1 is gone.
    void aPickedWarehouseReplacesTheExtraEntry()
    {
        serveReference(warehouseList(20));
        QVERIFY(signInAndSettle());
        inventory->chooseWarehouse(record("far1"));
        QCOMPARE(inventory->warehouses().size(), 21);
        inventory->chooseWarehouse(record("far2"));
        QCOMPARE(inventory->warehouses().size(), 21);
        QCOMPARE(ids(inventory->warehouses()).constLast(), QStringLiteral("far2"));
        QVERIFY(!ids(inventory->warehouses()).contains(QStringLiteral("far1")));
        QCOMPARE(inventory->warehouseId(), QStringLiteral("far2"));
        QVERIFY(rig->drained());
    }

    void aPickedWarehouseBeforeTheDataIsReady()
    {
        serveReference();
        rig->server.on("GET", kUnits, FakeResponse::json(QJsonArray()));
        QVERIFY(signInAndSettle());
        QVERIFY(!inventory->ready());
        // The picked record is kept and the chain starts again; it stays chosen.
        serveReference();
        inventory->chooseWarehouse(record("far"));
        // The pick counts at once, although the reference data are not there yet. When the chain
        // then completes, the default choice must not overwrite it, and the record is added after
        // the two warehouses of the server.
        QCOMPARE(inventory->warehouseId(), QStringLiteral("far"));
        QVERIFY(inventory->busy());
        QVERIFY(rig->drained());
        QVERIFY(inventory->ready());
        QCOMPARE(inventory->warehouseId(), QStringLiteral("far"));
        QCOMPARE(ids(inventory->warehouses()), QStringList({ "w1", "w2", "far" }));
    }

    void writingTheWarehouseId()
    {
        serveReference();
        QVERIFY(signInAndSettle());
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        const int sent = rig->server.requestCount();
        // Not listed: nothing.
        QVERIFY(inventory->setProperty("warehouseId", QStringLiteral("elsewhere")));
        // setProperty() returned true above although nothing changed. It reports that the property
        // exists and could be written with this type, not that the controller accepted the value,
        // so the id has to be checked separately.
        QCOMPARE(inventory->warehouseId(), QStringLiteral("w1"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(rig->server.requestCount(), sent);
        // Listed but a movement is held: nothing.
        ControllerTestAccess::setMovementPending(*inventory, true);
        spy.clear();
        inventory->setWarehouseId(QStringLiteral("w2"));
        QCOMPARE(inventory->warehouseId(), QStringLiteral("w1"));
        QCOMPARE(spy.count(), 0);
        ControllerTestAccess::setMovementPending(*inventory, false);
        // Listed: switches and reloads.
        inventory->setWarehouseId(QStringLiteral("w2"));
        QCOMPARE(inventory->warehouseId(), QStringLiteral("w2"));
        QVERIFY(rig->drained());
        // One summary from the sign-in and one from the accepted switch; the two ignored writes
        // before it added none.
        QCOMPARE(summaryReads(), 2);
    }

    // With the reference data in place, a refresh sends three list reads and nothing of the chain.
    // The whole log is compared, so an additional request would fail the test.
    void refreshWhenReadyReadsTheLists()
    {
        serveReference();
        QVERIFY(signInAndSettle());
        rig->server.clearRequests();
        inventory->refresh();
        QVERIFY(inventory->busy());
        QVERIFY(rig->drained());
        QCOMPARE(rig->sentSorted(),
            QStringList({
                QStringLiteral("GET /api/v1/products?page=1&page_size=20&search=&is_active=true"
                               "&include_catalog_pending=true"),
                QStringLiteral("GET /api/v1/stock/movements?warehouse_id=w1&page_size=20&page=1"),
                QStringLiteral("GET /api/v1/stock/summary?warehouse_id=w1"),
            }));
    }

    void summaryFailure()
    {
        serveReference();
        QVERIFY(signInAndSettle());
        QCOMPARE(inventory->summary().value("active_products").toInt(), 12);
        rig->server.on(
            "GET", kSummary, FakeResponse::error(503, QStringLiteral("Özet hazırlanamadı.")));
        inventory->refresh();
        QVERIFY(rig->drained());
        // The earlier figures must go when the new read fails, so that old numbers do not stand
        // beside the error. The reference data are not affected, which is why the controller stays
        // ready.
        QVERIFY(inventory->summary().isEmpty());
        QCOMPARE(inventory->notification(), QStringLiteral("Özet hazırlanamadı."));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("summary"));
        QVERIFY(inventory->notificationError());
        QVERIFY(!inventory->busy());
        QVERIFY(inventory->ready());

        inventory->dismissNotification();
        QVERIFY(inventory->notification().isEmpty());
        // Dismissing puts the context back to "inventory" and does not leave it at "summary" or
        // empty.
        QCOMPARE(inventory->notificationContext(), QStringLiteral("inventory"));
        QVERIFY(!inventory->notificationError());
    }

    // A list's failure stays while the other lists read well, and goes with
    // the next good read of the same list.
    void aReadFailureGoesWithTheSameReadsSuccess_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("good");
        QTest::addColumn<QString>("context");
        QTest::newRow("products") << kProducts << envelope({}) << "products";
        QTest::newRow("movements") << kMovements << envelope({}) << "history";
        QTest::newRow("summary") << kSummary << QJsonObject { { "active_products", 12 } }
                                 << "summary";
    }

    void aReadFailureGoesWithTheSameReadsSuccess()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, good);
        QFETCH(QString, context);
        serveReference();
        QVERIFY(signInAndSettle());
        rig->server.on("GET", path, FakeResponse::error(500, QStringLiteral("Okunamadı.")));
        // The refresh reads the three lists together and one of them fails. The other two succeed
        // around it in no fixed order, and their success must not wipe out the notice.
        inventory->refresh();
        QVERIFY(rig->drained());
        QCOMPARE(inventory->notification(), QStringLiteral("Okunamadı."));
        QCOMPARE(inventory->notificationContext(), context);
        QVERIFY(inventory->notificationError());

        rig->server.on("GET", path, FakeResponse::json(good));
        inventory->refresh();
        QVERIFY(rig->drained());
        QVERIFY(inventory->notification().isEmpty());
        QVERIFY(!inventory->notificationError());
    }

    // The controller is ready before the failure, so this covers a reload that goes wrong, not a
    // first load. The next good chain has to take the notice away without anyone dismissing it.
    void referenceFailureGoesWithAGoodReload()
    {
        serveReference();
        QVERIFY(signInAndSettle());
        rig->server.on(
            "GET", kUnits, FakeResponse::error(500, QStringLiteral("Birimler okunamadı.")));
        inventory->reloadReferenceData();
        QVERIFY(rig->drained());
        QCOMPARE(inventory->notification(), QStringLiteral("Birimler okunamadı."));
        serveReference();
        inventory->reloadReferenceData();
        QVERIFY(rig->drained());
        QVERIFY(inventory->notification().isEmpty());
    }

    void summaryThatIsNoObjectFails()
    {
        serveReference();
        // The request itself succeeds and the JSON is valid, but an array cannot be used as a
        // summary. It is reported with the wording for unusable answers, and no figures are shown.
        rig->server.on("GET", kSummary, FakeResponse::json(QJsonArray { 1, 2 }));
        QVERIFY(signInAndSettle());
        QVERIFY(inventory->summary().isEmpty());
        QVERIFY2(WrongShapes::unusable(inventory->notification()),
            qPrintable(inventory->notification()));
        QVERIFY(inventory->notificationError());
    }

    void anOlderSummaryIsDropped()
    {
        serveReference();
        QVERIFY(signInAndSettle());
        // The handler is installed after the sign-in, so the summary read at sign-in is not
        // counted. The refresh gets number 1, which is held, and the change of warehouse gets
        // number 2, which is answered at once.
        int reads = 0;
        rig->server.on("GET", kSummary, [&reads](const FakeRequest &request) {
            ++reads;
            FakeResponse response = FakeResponse::json(QJsonObject {
                { "warehouse", request.queryValue("warehouse_id") }, { "movement_count", reads } });
            if (reads == 1)
                response.held();
            return response;
        });
        inventory->refresh();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        inventory->chooseWarehouse(record("w2"));
        QVERIFY(TestSupport::waitUntil(
            [this] { return inventory->summary().value("movement_count").toInt() == 2; }));
        // The other reads of the warehouse may still be on their way; the
        // older summary, still held, keeps nothing busy.
        QVERIFY(TestSupport::waitUntil([this] { return !inventory->busy(); }));
        QCOMPARE(rig->server.heldCount(), 1);
        rig->server.releaseAll();
        QVERIFY(rig->drained());
        QVERIFY(!inventory->summary().isEmpty());
        // The late answer would have set the count to 1. Staying at 2 shows that the newest
        // request wins, not the answer that arrives last.
        QCOMPARE(inventory->summary().value("movement_count").toInt(), 2);
    }

    // Signs out at the worst moment: a summary is on its way and both blocking flags are set. All
    // of it must be gone as soon as logout() returns, since the checks follow without waiting.
    void signOutResetsEverything()
    {
        serveReference();
        QVERIFY(signInAndSettle());
        rig->server.on(
            "GET", kSummary, FakeResponse::json(QJsonObject { { "movement_count", 99 } }).held());
        inventory->refresh();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        ControllerTestAccess::setMovementPending(*inventory, true);
        ControllerTestAccess::setSaving(*inventory, true);

        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        rig->session->logout();
        // One signal covers the whole reset, so a listener sees the finished state and not a
        // series of half-cleared ones.
        QCOMPARE(spy.count(), 1);
        QVERIFY(!inventory->ready());
        QVERIFY(!inventory->busy());
        QVERIFY(!inventory->saving());
        QVERIFY(!inventory->movementPending());
        QVERIFY(inventory->warehouseId().isEmpty());
        QVERIFY(inventory->units().isEmpty());
        QVERIFY(inventory->categories().isEmpty());
        QVERIFY(inventory->taxes().isEmpty());
        QVERIFY(inventory->warehouses().isEmpty());
        QVERIFY(inventory->summary().isEmpty());
        QVERIFY(inventory->notification().isEmpty());
        QCOMPARE(inventory->notificationContext(), QStringLiteral("inventory"));
        QVERIFY(!inventory->notificationError());

        // The answer of the ended session changes nothing.
        spy.clear();
        // Lets the held summary with its count of 99 go after the session has ended. It must
        // neither fill the summary nor raise a signal.
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 0; }));
        QVERIFY(rig->drained());
        QVERIFY(inventory->summary().isEmpty());
        QCOMPARE(spy.count(), 0);
    }

    // Values are percent-encoded as UTF-8, so "ş" becomes the two bytes C5 9F, written %C5%9F. A
    // plus must become %2B, because form decoding commonly reads a bare plus as a space. An empty
    // value keeps its key and equals sign, and keys are encoded in the same way as values.
    void queryPath_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "warehouse_id"
                               << "w1"
                               << "/p?warehouse_id=w1";
        QTest::newRow("plus") << "warehouse_id"
                              << "a+b"
                              << "/p?warehouse_id=a%2Bb";
        QTest::newRow("separators") << "warehouse_id"
                                    << "a&b=c?d#e"
                                    << "/p?warehouse_id=a%26b%3Dc%3Fd%23e";
        QTest::newRow("space and slash") << "warehouse_id"
                                         << "a b/c"
                                         << "/p?warehouse_id=a%20b%2Fc";
        QTest::newRow("turkish") << "warehouse_id"
                                 << "şube"
                                 << "/p?warehouse_id=%C5%9Fube";
        QTest::newRow("empty") << "warehouse_id"
                               << ""
                               << "/p?warehouse_id=";
        QTest::newRow("encoded key") << "a b"
                                     << "1"
                                     << "/p?a%20b=1";
    }

    void queryPath()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(
            InventoryController::queryPath(QStringLiteral("/p"), { { key, value } }), expected);
    }

    // The keys are given as z before a and must come out that way, so the pairs may not pass
    // through a container that sorts them by key.
    void queryPathKeepsTheOrder()
    {
        QCOMPARE(InventoryController::queryPath(QStringLiteral("/p"),
                     { { QStringLiteral("z"), QStringLiteral("1") },
                         { QStringLiteral("a"), QStringLiteral("2") } }),
            QStringLiteral("/p?z=1&a=2"));
    }

    // Follows an awkward id all the way to the server. Left unencoded, the "&" in "w 1&x=+" would
    // end the value and begin a second parameter named x. The raw target shows the encoding, and
    // the decoded value must equal the original id again.
    void aWarehouseIdIsSentAsOneEncodedValue()
    {
        const QString id = QStringLiteral("w 1&x=+");
        serveReference(QJsonArray { warehouse(id, QStringLiteral("MERKEZ")) });
        QVERIFY(signInAndSettle());
        QCOMPARE(rig->last(kSummary).target,
            QByteArray("/api/v1/stock/summary?warehouse_id=w%201%26x%3D%2B"));
        QCOMPARE(rig->last(kSummary).queryValue("warehouse_id"), id);
    }

    // Whatever cannot be found gives an empty string: an unknown id, an empty id, a field the
    // record lacks, or an id that differs in case. The row with "7" expects a match although the
    // record stores its id as a number, so ids are compared as text.
    void lookup_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first match") << "a"
                                     << "name"
                                     << "Birinci";
        QTest::newRow("numeric id as text") << "7"
                                            << "name"
                                            << "Yedi";
        QTest::newRow("case-sensitive") << "A"
                                        << "name"
                                        << "";
        QTest::newRow("missing field") << "a"
                                       << "code"
                                       << "";
        QTest::newRow("unknown id") << "z"
                                    << "name"
                                    << "";
        QTest::newRow("empty id") << ""
                                  << "name"
                                  << "";
    }

    void lookup()
    {
        QFETCH(QString, id);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // Starts with an invalid entry, so the search has to step over something that is no record
        // and still reach those behind it. Two records share the id "a", and the first, "Birinci",
        // must win over the second.
        const QVariantList list {
            QVariant(),
            QVariantMap { { "id", "a" }, { "name", "Birinci" } },
            QVariantMap { { "id", "a" }, { "name", "İkinci" } },
            QVariantMap { { "id", 7 }, { "name", "Yedi" } },
        };
        QCOMPARE(InventoryController::lookup(list, id, field), expected);
    }
};

// Supplies main() and runs the private slots as tests, feeding each one the rows of its _data
// partner where there is one. The include below is needed because the Q_OBJECT class is defined in
// a source file, so its generated code must be compiled in here.
QTEST_MAIN(TestInventoryController)

#include "tst_inventorycontroller.moc"
