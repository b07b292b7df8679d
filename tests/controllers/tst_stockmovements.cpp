/*
 * Drives an inventory controller against a fake HTTP server and checks what it sends, stores,
 * signals and shows for stock movements and their history. A test usually registers answers, signs
 * in, starts an action, lets the traffic finish, then compares recorded requests with the
 * controller's state. A movement whose outcome is unclear stays pending with its body and key
 * until a retry settles it, and most of the write tests turn on that rule. The history tests
 * follow the filter and page from the call into the query string and back into the model. Answers
 * can be replaced between steps, so the order of registering and acting matters, and exact request
 * counts rely on a rig that starts with nothing recorded.
 */
#include "InventoryRig.h"
#include "WrongShapes.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace InventoryFixture;

namespace {

// Starts with a space because it is joined straight onto the sentence that gives the reason; tests
// compare with message + kUnsure, so dropping the space breaks them.
const QString kUnsure = QStringLiteral(" Sonuç doğrulanamadı; aynı işlemi yeniden deneyin.");

// The server's record of a saved movement.
QJsonObject savedMovement(const QString &balanceAfter)
{
    // Fits the movement submitIssue() sends: 2 of p1 going out, so the delta is negative, and
    // 14.500 - 2.000 gives 12.500. Other tests pass balances that do not add up, such as 1.500,
    // and still expect the movement to count as saved.
    return QJsonObject { { "id", "m-new" }, { "movement_type", "ISSUE" }, { "product_id", "p1" },
        { "quantity_delta", "-2.000" }, { "balance_before", "14.500" },
        { "balance_after", balanceAfter } };
}

// The record of a receipt of 2 that left `balanceAfter`.
QJsonObject receivedMovement(const QString &balanceAfter)
{
    // The delta is positive here. Given as the answer to an issue, this record has the wrong
    // direction, which is how anAnswerOfAnotherMovementIsKept() uses it.
    return QJsonObject { { "id", "m-new" }, { "movement_type", "RECEIPT" }, { "product_id", "p1" },
        { "quantity_delta", "2.000" }, { "balance_before", "5.000" },
        { "balance_after", balanceAfter } };
}

// History movement n of the fixture.
QJsonObject movement(int n)
{
    // The number goes into both id and SKU, so a row found in the model tells which page it came
    // from. There are no packaging fields, so the packaging label of such a row is empty.
    return QJsonObject { { "id", QStringLiteral("m%1").arg(n) }, { "movement_type", "RECEIPT" },
        { "product_sku", QStringLiteral("SKU-%1").arg(n) }, { "product_name", "Vida" },
        { "quantity_delta", "5.000" }, { "balance_after", "5.000" }, { "unit_code", "ADET" },
        { "created_at", "2026-03-01T09:05:00Z" } };
}

} // namespace

// Stock receipts and issues with their retry, and the movement history of
// the working warehouse with its labels.
class TestStockMovements : public InventoryTest
{
    Q_OBJECT

private:
    // Signs in with the reference data served unless a test served them already.
    bool signInAs(const QString &role, bool serve = true)
    {
        // Pass false after registering answers of your own for the reference data: a later
        // registration for the same path takes over, so serving the defaults again would undo
        // them.
        if (serve)
            rig->serveReference();
        // The account has to be registered before the sign-in asks for it. Only the role differs
        // from the default account, since the role decides whether a movement may be sent.
        FakeAccount account;
        account.role = role;
        rig->serveSignIn(account);
        return rig->signInAndSettle();
    }

    // Movements "m1" … "m<total>", paged by twenty as the request asks.
    void serveHistory(int total)
    {
        // The handler runs for later requests, after this function has returned, so total is
        // captured by value.
        rig->server.on("GET", kMovements, [total](const FakeRequest &request) {
            const int page = request.queryValue("page").toInt();
            QJsonArray items;
            // Page p covers rows (p - 1) * 20 + 1 to p * 20, cut at total. With 65 rows page 3
            // gives m41 to m60 and page 4 gives m61 to m65. Past the end the loop does not run:
            // page 4 of 10 rows would start at 61, so the list is empty while the total still says
            // 10.
            for (int n = (page - 1) * 20 + 1; n <= qMin(total, page * 20); ++n)
                items.append(movement(n));
            return FakeResponse::json(envelope(items, total));
        });
    }

    void submitIssue()
    {
        // Only starts the request; callers must let the event loop run before they look at the
        // outcome. Packaging and expected unit are left to their default arguments.
        inventory->submitMovement(
            false, QStringLiteral("p1"), QStringLiteral("2"), QString(), QStringLiteral("Sevk"));
    }

private slots:
    // Each row gives the form's texts in argument order and the exact body expected, without the
    // idempotency key, which is new for every movement and is checked separately.
    void movementBodies_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        // Quantity and cost are trimmed and their decimal comma becomes a point, so " 3,5 " is
        // sent as "3.5". The note keeps its outer spaces, and the space inside the packaging id is
        // kept too.
        QTest::newRow("receipt with cost and packaging")
            << true << QStringList({ "p1", " 3,5 ", " 12,75 ", " Sayım farkı ", "pk 1", "u1" })
            << kReceipts
            << QJsonObject { { "product_id", "p1" }, { "warehouse_id", "w1" },
                   { "quantity", "3.5" }, { "note", " Sayım farkı " }, { "unit_cost_net", "12.75" },
                   { "packaging_id", "pk 1" }, { "expected_unit_id", "u1" } };
        // A cost of blanks, an empty packaging and an empty unit leave their fields out of the
        // body altogether. The note is different: it is sent even when empty.
        QTest::newRow("issue with a blank cost and no packaging")
            << false << QStringList({ "p1", "2", "  ", "", "", "" }) << kIssues
            << QJsonObject { { "product_id", "p1" }, { "warehouse_id", "w1" }, { "quantity", "2" },
                   { "note", "" } };
        // The comma is a decimal separator, not a thousands mark: "1,000" goes out as "1.000",
        // which is one, with its trailing zeros kept. Five arguments leave out the expected unit.
        QTest::newRow("form without the expected unit")
            << false << QStringList({ "p1", "1,000", "", "Not", "pk2" }) << kIssues
            << QJsonObject { { "product_id", "p1" }, { "warehouse_id", "w1" },
                   { "quantity", "1.000" }, { "note", "Not" }, { "packaging_id", "pk2" } };
        // A cost of "0" is a value and is sent, unlike a blank one. Four arguments are the
        // shortest form used here.
        QTest::newRow("form without packaging")
            << true << QStringList({ "p1", "4", "0", "" }) << kReceipts
            << QJsonObject { { "product_id", "p1" }, { "warehouse_id", "w1" }, { "quantity", "4" },
                   { "note", "" }, { "unit_cost_net", "0" } };
    }

    void movementBodies()
    {
        QFETCH(bool, receipt);
        QFETCH(QStringList, arguments);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QVERIFY(signInAs(QStringLiteral("MASTER")));
        // The same issue record answers receipts too. That does no harm here, because this test
        // looks at the request and not at how the answer is taken.
        rig->server.on("POST", path, FakeResponse::json(savedMovement("3.500")));
        // Q_ARG holds the address of the string and not a copy, so it must refer to an element of
        // the arguments list, which outlives the call. Returning one built on a temporary would
        // leave a dangling pointer.
        const auto arg = [&arguments](int i) { return Q_ARG(QString, arguments.at(i)); };
        // Called as QML calls it, with as many arguments as the form takes.
        bool called = false;
        // invokeMethod looks the method up by name and argument types at run time. A default
        // argument counts as its own shorter signature, so each length needs its own call.
        if (arguments.size() == 6)
            called = QMetaObject::invokeMethod(inventory, "submitMovement", Q_ARG(bool, receipt),
                arg(0), arg(1), arg(2), arg(3), arg(4), arg(5));
        else if (arguments.size() == 5)
            called = QMetaObject::invokeMethod(inventory, "submitMovement", Q_ARG(bool, receipt),
                arg(0), arg(1), arg(2), arg(3), arg(4));
        else
            called = QMetaObject::invokeMethod(
                inventory, "submitMovement", Q_ARG(bool, receipt), arg(0), arg(1), arg(2), arg(3));
        // False means no invokable signature took these arguments, for example after a default
        // argument was removed; the compiler would not notice that.
        QVERIFY(called);
        QVERIFY(rig->drained());
        QCOMPARE(rig->server.requestCount("POST", path), 1);
        // take() removes the key as it reads it, so the remaining object can be compared whole. A
        // field too many then fails just as a missing one does.
        QJsonObject sent = rig->last(path).json().toObject();
        const QString key = sent.take("idempotency_key").toString();
        QCOMPARE(sent, body);
        // 36 characters are 32 hexadecimal digits and 4 hyphens. QUuid::fromString() also accepts
        // the form in braces, which has 38, so the length and the brace are checked besides the
        // parsing.
        QCOMPARE(key.size(), 36);
        QVERIFY(!QUuid::fromString(key).isNull());
        QVERIFY(!key.contains('{'));
    }

    // Two movements with equal fields are still two movements, and the key is what tells the
    // second one from a resend of the first. Only a retry may reuse a key.
    void everyMovementHasItsOwnKey()
    {
        QVERIFY(signInAs(QStringLiteral("MASTER")));
        rig->server.on("POST", kIssues, FakeResponse::json(savedMovement("1.000")));
        QVERIFY(rig->settle([&] { submitIssue(); }));
        QVERIFY(rig->settle([&] { submitIssue(); }));
        const QList<FakeRequest> sent = rig->server.requestsTo(kIssues);
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.at(0).json()["idempotency_key"] != sent.at(1).json()["idempotency_key"]);
    }

    // The first three rows fail on the role, the others on the controller's state while the role
    // is allowed. The lower-case row pins that the role is compared with its case.
    void nothingIsSent_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("state");
        QTest::newRow("user") << "USER"
                              << "";
        QTest::newRow("seller") << "SELLER"
                                << "";
        QTest::newRow("role in lower case") << "master"
                                            << "";
        QTest::newRow("while saving") << "MASTER"
                                      << "saving";
        QTest::newRow("while a movement is kept") << "MASTER"
                                                  << "kept";
        QTest::newRow("before the data are ready") << "MASTER"
                                                   << "not ready";
    }

    void nothingIsSent()
    {
        QFETCH(QString, role);
        QFETCH(QString, state);
        rig->serveReference();
        // An empty warehouse list, registered over the reference data, leaves the controller
        // without a warehouse to work in, so ready() stays false after the sign-in. This has to
        // happen before the sign-in reads the list.
        if (state == QLatin1String("not ready"))
            rig->server.on("GET", kWarehouses, FakeResponse::json(envelope({})));
        QVERIFY(signInAs(role, false));
        QCOMPARE(inventory->ready(), state != QLatin1String("not ready"));
        // The flags are set directly, so each state is tested on its own without a request under
        // way that would disturb the counts below.
        if (state == QLatin1String("saving"))
            ControllerTestAccess::setSaving(*inventory, true);
        if (state == QLatin1String("kept"))
            ControllerTestAccess::setMovementPending(*inventory, true);
        // The notification, the request count and the spy are taken after the setup, so that what
        // the sign-in itself did is not counted.
        const QString notification = inventory->notification();
        const int sent = rig->server.requestCount();
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        submitIssue();
        // An allowed user would get the warning to choose a product for this call. Here even that
        // must not appear, so role and state have to be checked before the product.
        inventory->submitMovement(true, QString(), QStringLiteral("1"), QString(), QString());
        inventory->retryMovement();
        QVERIFY(rig->drained());
        QCOMPARE(rig->server.requestCount(), sent);
        // A refused call is silent: it emits no state change and leaves the earlier notification
        // as it was.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(inventory->notification(), notification);
    }

    void aMovementNeedsAProduct()
    {
        QVERIFY(signInAs(QStringLiteral("ADMIN")));
        const int sent = rig->server.requestCount();
        // The missing product is found before anything is sent. The warning must therefore be
        // there as soon as the call returns, and neither the pending nor the saving flag may have
        // been set.
        inventory->submitMovement(true, QString(), QStringLiteral("1"), QString(), QString());
        QCOMPARE(inventory->notification(), QStringLiteral("Bir ürün seçin."));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("movement"));
        QVERIFY(inventory->notificationError());
        QVERIFY(!inventory->movementPending());
        QVERIFY(!inventory->saving());
        QCOMPARE(rig->server.requestCount(), sent);
    }

    void aSavedMovementIsReportedAndReread()
    {
        QVERIFY(signInAs(QStringLiteral("MANAGER")));
        // The answer is held back on the server, which gives the test time to look at the
        // controller while the movement is under way.
        rig->server.on("POST", kIssues, FakeResponse::json(savedMovement("12.500")).held());
        // The sign-in has already read these lists, so later checks count from here instead of
        // from zero.
        const int products = rig->reads(kProducts);
        const int history = rig->reads(kMovements);
        const int summary = rig->reads(kSummary);
        QSignalSpy saved(inventory, &InventoryController::movementSaved);
        // A warning shown before the send goes when it starts.
        inventory->submitMovement(false, QString(), QString(), QString(), QString());
        QCOMPARE(inventory->notification(), QStringLiteral("Bir ürün seçin."));
        submitIssue();
        // Checked before the event loop runs again: both flags are set within submitMovement()
        // itself, which is what keeps a quick second click from sending another movement.
        QVERIFY(inventory->saving());
        QVERIFY(inventory->movementPending());
        QVERIFY(inventory->notification().isEmpty());
        QCOMPARE(inventory->notificationContext(), QStringLiteral("inventory"));
        // The request must have reached the server before the release, because releaseAll() can
        // only let go of answers that are being held by then.
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        rig->server.releaseAll();
        // The spy's wait() waits for a new signal and does not count one already emitted. Draining
        // the traffic first would let the signal pass and make this time out.
        QVERIFY(saved.wait());
        QVERIFY(rig->drained());
        QVERIFY(!inventory->saving());
        QVERIFY(!inventory->movementPending());
        // The balance is the text of the answer, with its trailing zeros and a point.
        QCOMPARE(inventory->notification(),
            QStringLiteral("Stok hareketi kaydedildi. Yeni bakiye: 12.500"));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("movement"));
        QVERIFY(!inventory->notificationError());
        QCOMPARE(saved.count(), 1);
        // The signal carries the whole record of the server, not just the id or the balance.
        QCOMPARE(saved.constFirst().constFirst().toMap(), savedMovement("12.500").toVariantMap());
        // A saved movement changes the product quantities, the history and the summary, so each is
        // read once more, and exactly once.
        QCOMPARE(rig->reads(kProducts), products + 1);
        QCOMPARE(rig->reads(kMovements), history + 1);
        QCOMPARE(rig->reads(kSummary), summary + 1);
    }

    // In all three cases the server may have recorded the movement before the failure. The message
    // is left empty where the wording of the reason is not pinned.
    void anUncertainOutcomeKeepsTheMovement_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error")
            << FakeResponse::error(500, QStringLiteral("Sunucu yanıt veremedi."))
            << QStringLiteral("Sunucu yanıt veremedi. İşlem yine de kaydedilmiş olabilir.");
        FakeResponse closed;
        // The request gets no status and no body at all, so nothing tells whether the server acted
        // on it.
        closed.delivery = FakeResponse::Delivery::CloseWithoutReply;
        QTest::newRow("connection closed without a reply") << closed << QString();
        QTest::newRow("an answer that cannot be read")
            << FakeResponse::text("<html>", "text/html") << QString();
    }

    void anUncertainOutcomeKeepsTheMovement()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QVERIFY(signInAs(QStringLiteral("MASTER")));
        rig->server.on("POST", kReceipts, answer);
        QSignalSpy saved(inventory, &InventoryController::movementSaved);
        // Cost, packaging and unit are filled in so that the comparison of the two bodies further
        // down covers the optional fields as well.
        QVERIFY(rig->settle([&] {
            inventory->submitMovement(true, QStringLiteral("p1"), QStringLiteral("2,5"),
                QStringLiteral("12,75"), QStringLiteral("Tedarik"), QStringLiteral("pk1"),
                QStringLiteral("u1"));
        }));
        QVERIFY(inventory->movementPending());
        QVERIFY(!inventory->saving());
        QVERIFY(inventory->notification().endsWith(kUnsure));
        // Some reason has to stand before the advice to try again, even in the rows that do not
        // pin its text.
        QVERIFY(inventory->notification().size() > kUnsure.size());
        if (!message.isEmpty())
            QCOMPARE(inventory->notification(), message + kUnsure);
        QCOMPARE(inventory->notificationContext(), QStringLiteral("movement"));
        QVERIFY(inventory->notificationError());

        // While it is kept, nothing else is recorded and the warehouse stays.
        const int sent = rig->server.requestCount();
        // Sending an issue now would lose the kept receipt or mix the two up, so the call must do
        // nothing until the first movement is settled.
        submitIssue();
        // The kept body names warehouse w1. Moving to w2 meanwhile would show one warehouse while
        // the retry books into another.
        inventory->chooseWarehouse(QVariantMap { { "id", "w2" }, { "is_active", true } });
        QCOMPARE(rig->server.requestCount(), sent);
        QCOMPARE(inventory->warehouseId(), QStringLiteral("w1"));

        // The retry sends the very same request. (The network stack itself may
        // have sent the first one twice when its connection closed unanswered.)
        const int sendsBefore = rig->server.requestCount("POST", kReceipts);
        rig->server.on("POST", kReceipts, FakeResponse::json(receivedMovement("7.000")));
        QVERIFY(rig->settle([&] { inventory->retryMovement(); }));
        const QList<FakeRequest> sends = rig->server.requestsTo(kReceipts);
        QCOMPARE(sends.size(), sendsBefore + 1);
        QCOMPARE(sends.constLast().method, QByteArray("POST"));
        QCOMPARE(sends.constLast().target, sends.constFirst().target);
        // The bodies are compared byte for byte, so the retry must not be built again from the
        // form. The equal key lets the server recognise a movement it has already recorded instead
        // of booking it twice.
        QCOMPARE(sends.constLast().body, sends.constFirst().body);
        QCOMPARE(sends.constLast().json()["idempotency_key"],
            sends.constFirst().json()["idempotency_key"]);
        // The issue tried in between was dropped, not queued: it does not go out once the receipt
        // is settled either.
        QCOMPARE(rig->server.requestCount("POST", kIssues), 0);
        QVERIFY(!inventory->movementPending());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(inventory->notification(),
            QStringLiteral("Stok hareketi kaydedildi. Yeni bakiye: 7.000"));

        // Nothing is kept any more.
        inventory->retryMovement();
        QVERIFY(rig->drained());
        QCOMPARE(rig->server.requestCount("POST", kReceipts), sendsBefore + 1);
    }

    void aRefusedMovementIsDropped()
    {
        QVERIFY(signInAs(QStringLiteral("MASTER")));
        // A 422 says plainly that the movement was not recorded, unlike a 500 or a closed
        // connection. There is nothing uncertain to keep, so the user may correct the form and
        // submit a new one.
        rig->server.on("POST", kIssues,
            FakeResponse::error(422, QStringLiteral("Stok yetersiz."), { "quantity" }));
        QVERIFY(rig->settle([&] { submitIssue(); }));
        QVERIFY(!inventory->movementPending());
        QVERIFY(inventory->notification().startsWith(QStringLiteral("Stok yetersiz.")));
        // The advice to repeat the same operation would be wrong after a clear refusal.
        QVERIFY(!inventory->notification().endsWith(kUnsure));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("movement"));
        QVERIFY(inventory->notificationError());
        // The count stays at 1 because the refused body is gone and the retry has nothing to send.
        inventory->retryMovement();
        QVERIFY(rig->drained());
        QCOMPARE(rig->server.requestCount("POST", kIssues), 1);
    }

    // A kept movement sent again under its key and refused: the key made
    // nothing. The refusal is told as the movement not saved, and the
    // balances are read as they now stand.
    void aRefusedResendIsReadAgain()
    {
        QVERIFY(signInAs(QStringLiteral("MASTER")));
        // A 503 leaves the outcome open, which puts the movement into the kept state this test
        // starts from.
        rig->server.on("POST", kIssues, FakeResponse::error(503, QStringLiteral("Meşgul.")));
        QVERIFY(rig->settle([&] { submitIssue(); }));
        QVERIFY(inventory->movementPending());
        // Counts the GET requests to every path, so the test asks for a new read without fixing
        // which lists are read.
        const auto reads = [this] {
            int count = 0;
            for (const FakeRequest &request : rig->server.requests())
                count += request.method == "GET" ? 1 : 0;
            return count;
        };
        const int readsBefore = reads();
        // The new answer must be registered before the retry, or the retry would meet the 503
        // again.
        rig->server.on("POST", kIssues,
            FakeResponse::error(409, QStringLiteral("Stok başka bir hareketle değişti.")));
        QVERIFY(rig->settle([&] { inventory->retryMovement(); }));
        QVERIFY(!inventory->movementPending());
        QVERIFY(inventory->notificationError());
        // Two parts are required: the statement that the movement was not saved, and the server's
        // own reason. The whole text is printed on failure, as contains() alone would not show it.
        QVERIFY2(inventory->notification().contains(QStringLiteral("kaydedilmedi"))
                && inventory->notification().contains(
                    QStringLiteral("Stok başka bir hareketle değişti.")),
            qPrintable(inventory->notification()));
        QVERIFY(reads() > readsBefore);
        // One request is the first attempt and one the retry; a refused retry is not sent a third
        // time.
        QCOMPARE(rig->server.requestCount("POST", kIssues), 2);
    }

    void aRetryWhileSendingSendsNothing()
    {
        QVERIFY(signInAs(QStringLiteral("MASTER")));
        rig->server.on("POST", kIssues, FakeResponse::error(503, QStringLiteral("Meşgul.")));
        QVERIFY(rig->settle([&] { submitIssue(); }));
        // Holding the answer keeps the first retry unfinished while the second call is made.
        rig->server.on("POST", kIssues, FakeResponse::json(savedMovement("1.000")).held());
        inventory->retryMovement();
        // The movement is still pending at this point, so being pending is not enough to allow a
        // retry; a send already under way has to block it. The total of 2 below is the first
        // attempt plus one retry.
        inventory->retryMovement();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        rig->server.releaseAll();
        QVERIFY(rig->drained());
        QCOMPARE(rig->server.requestCount("POST", kIssues), 2);
    }

    void signOutDropsTheMovement_data()
    {
        QTest::addColumn<bool>("sending");
        QTest::newRow("while it is sent") << true;
        QTest::newRow("while it is kept") << false;
    }

    // Covers a sign-out at both moments at which a movement can be pending: with its request open,
    // and after an unclear answer.
    void signOutDropsTheMovement()
    {
        QFETCH(bool, sending);
        QVERIFY(signInAs(QStringLiteral("MASTER")));
        FakeResponse answer = sending ? FakeResponse::json(savedMovement("1.000")).held()
                                      : FakeResponse::error(500, QStringLiteral("Hata."));
        rig->server.on("POST", kIssues, answer);
        submitIssue();
        // The first branch waits until the request is really held at the server, the other until
        // the error has been handled. Both then arrive at a pending movement.
        if (sending)
            QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        else
            QVERIFY(rig->drained());
        QVERIFY(inventory->movementPending());
        QSignalSpy saved(inventory, &InventoryController::movementSaved);
        rig->session->logout();
        // Both flags are cleared within logout() itself, without waiting for the open request.
        QVERIFY(!inventory->movementPending());
        QVERIFY(!inventory->saving());
        // Lets the answer of the ended session go. It must neither report a saved movement nor
        // write a notification, because it belongs to a user who has left.
        rig->server.releaseAll();
        QVERIFY(rig->drained());
        QCOMPARE(saved.count(), 0);
        QVERIFY(inventory->notification().isEmpty());

        // The next session starts without it.
        QVERIFY(rig->signInAndSettle());
        inventory->retryMovement();
        QVERIFY(rig->drained());
        // Still the one request from before the sign-out: the kept body is not carried into the
        // new session, where it would be sent under another sign-in.
        QCOMPARE(rig->server.requestCount("POST", kIssues), 1);
    }

    void aReloadAskedForDuringAMovementRunsAfterIt_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("while it is sent") << false;
        QTest::newRow("while it is kept") << true;
    }

    // Reference data are not read again while a movement is open. The wish is remembered and
    // carried out once the movement is settled, by its late answer or by a successful retry.
    void aReloadAskedForDuringAMovementRunsAfterIt()
    {
        QFETCH(bool, kept);
        QVERIFY(signInAs(QStringLiteral("MASTER")));
        rig->server.on("POST", kIssues,
            kept ? FakeResponse::error(500, QStringLiteral("Hata."))
                 : FakeResponse::json(savedMovement("1.000")).held());
        submitIssue();
        if (kept)
            QVERIFY(rig->drained());
        else
            QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        // Another area saves a new unit meanwhile.
        rig->server.on("GET", kUnits,
            FakeResponse::json(QJsonArray { QJsonObject { { "id", "u1" }, { "code", "ADET" } },
                QJsonObject { { "id", "u2" }, { "code", "KOLI" } } }));
        inventory->reloadReferenceData();
        // The one read is that of the sign-in; asking for the reload has not added another.
        QCOMPARE(rig->reads(kUnits), 1);
        if (kept) {
            rig->server.on("POST", kIssues, FakeResponse::json(savedMovement("1.000")));
            inventory->retryMovement();
        } else {
            rig->server.releaseAll();
        }
        // The second unit can only come from the answer registered after the sign-in, so two units
        // prove that the postponed read took place.
        QVERIFY(TestSupport::waitUntil([this] { return inventory->units().size() == 2; }));
        QVERIFY(rig->drained());
        // One read at sign-in and one afterwards: the postponed reload runs once.
        QCOMPARE(rig->reads(kUnits), 2);
        QCOMPARE(ids(inventory->units()), QStringList({ "u1", "u2" }));
    }

    void historyQuery()
    {
        QVERIFY(signInAs(QStringLiteral("USER")));
        // Registered after the sign-in, so the first history read had the rig's own answer. The
        // total of 65 is learned from the next read.
        serveHistory(65);
        QCOMPARE(rig->last(kMovements).target,
            QByteArray("/api/v1/stock/movements?warehouse_id=w1&page_size=20&page=1"));
        // The id contains a space and an ampersand on purpose. They must go out as %20 and %26, or
        // the ampersand would end the value and start another parameter.
        QVERIFY(rig->settle([&] { inventory->showHistory(QStringLiteral("p 1&x")); }));
        QCOMPARE(rig->last(kMovements).target,
            QByteArray("/api/v1/stock/movements?warehouse_id=w1&page_size=20&page=1"
                       "&product_id=p%201%26x"));
        QCOMPARE(inventory->historyTotal(), 65);
        // 65 rows at 20 a page fill three pages and leave 5 for a fourth, so the division is
        // rounded up.
        QCOMPARE(inventory->historyPages(), 4);
        QVERIFY(rig->settle([&] { inventory->setHistoryPage(3); }));
        QCOMPARE(rig->last(kMovements).queryValue("page"), QStringLiteral("3"));
        // Changing the page keeps the product filter.
        QCOMPARE(rig->last(kMovements).queryValue("product_id"), QStringLiteral("p 1&x"));
        // Page 3 starts after 2 * 20 rows, so its first row is m41.
        QCOMPARE(rowIds(*inventory->history()).constFirst(), QStringLiteral("m41"));

        // All products again, from page 1.
        QVERIFY(rig->settle([&] { QMetaObject::invokeMethod(inventory, "showHistory"); }));
        // Without a product the parameter is left out, not sent empty, and the page goes back from
        // 3 to 1.
        QCOMPARE(rig->last(kMovements).target,
            QByteArray("/api/v1/stock/movements?warehouse_id=w1&page_size=20&page=1"));
        QCOMPARE(inventory->historyPage(), 1);
    }

    // The test serves 61 rows, which make 4 pages: three full ones and a last one with a single
    // row. Pages asked for outside 1 to 4 move to the nearer end.
    void historyPagesAreClamped_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("read");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -3 << 1;
        QTest::newRow("the last") << 4 << 4;
        QTest::newRow("past the last") << 7 << 4;
    }

    void historyPagesAreClamped()
    {
        QFETCH(int, asked);
        QFETCH(int, read);
        rig->serveReference();
        // Served before the sign-in, so that the total of 61 is already known when the page is
        // asked for. Without a known total the upper limit would be 1, as
        // historyStoredBeforeReady() shows.
        serveHistory(61);
        QVERIFY(rig->signInAndSettle());
        QVERIFY(rig->settle([&] { inventory->setHistoryPage(asked); }));
        QCOMPARE(inventory->historyPage(), read);
        // The corrected page goes to the server too, and is not just the number shown.
        QCOMPARE(rig->last(kMovements).queryValue("page"), QString::number(read));
    }

    // Page 3 of one warehouse means nothing in another, so the page starts over, while the product
    // filter is about the product and stays.
    void aNewWarehouseReadsItsFirstPageWithTheSameFilter()
    {
        rig->serveReference();
        serveHistory(61);
        QVERIFY(rig->signInAndSettle());
        QVERIFY(rig->settle([&] { inventory->showHistory(QStringLiteral("p7")); }));
        QVERIFY(rig->settle([&] { inventory->setHistoryPage(3); }));
        QVERIFY(rig->settle([&] {
            inventory->chooseWarehouse(QVariantMap { { "id", "w2" }, { "is_active", true } });
        }));
        QCOMPARE(inventory->historyPage(), 1);
        QCOMPARE(rig->last(kMovements).target,
            QByteArray("/api/v1/stock/movements?warehouse_id=w2&page_size=20&page=1"
                       "&product_id=p7"));
    }

    void historyStoredBeforeReady()
    {
        rig->serveReference();
        serveHistory(61);
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        inventory->showHistory(QStringLiteral("p7"));
        inventory->setHistoryPage(3);
        // Before the sign-in both calls only store what was asked. They send nothing and announce
        // no change.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(rig->server.requestCount(), 0);
        QVERIFY(rig->signInAndSettle());
        // The stored filter is part of the first read itself; there is no unfiltered read followed
        // by a filtered one.
        QCOMPARE(rig->reads(kMovements), 1);
        // No total is known yet, so the page was clamped to 1.
        QCOMPARE(rig->last(kMovements).target,
            QByteArray("/api/v1/stock/movements?warehouse_id=w1&page_size=20&page=1"
                       "&product_id=p7"));
    }

    void aFailedHistoryReadEmptiesTheRows()
    {
        rig->serveReference();
        serveHistory(45);
        QVERIFY(rig->signInAndSettle());
        QCOMPARE(inventory->history()->count(), 20);
        rig->server.on(
            "GET", kMovements, FakeResponse::error(500, QStringLiteral("Hareketler okunamadı.")));
        // With 45 rows there are 3 pages, so page 2 is valid and is really asked for.
        QVERIFY(rig->settle([&] { inventory->setHistoryPage(2); }));
        // The old rows belong to page 1 and would be wrong beside the page number 2, so they go.
        // Total and page stay, which leaves the user able to turn the page again.
        QCOMPARE(inventory->history()->count(), 0);
        QCOMPARE(inventory->historyTotal(), 45);
        QCOMPARE(inventory->historyPage(), 2);
        QCOMPARE(inventory->notification(), QStringLiteral("Hareketler okunamadı."));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("history"));
        QVERIFY(inventory->notificationError());
    }

    void theHistoryPageIsNotCorrected()
    {
        rig->serveReference();
        serveHistory(61);
        QVERIFY(rig->signInAndSettle());
        QVERIFY(rig->settle([&] { inventory->setHistoryPage(4); }));
        // The list shrinks while page 4 is shown: from 61 rows to 10, which fit on one page.
        serveHistory(10);
        QVERIFY(rig->settle([&] { inventory->refresh(); }));
        QCOMPARE(inventory->historyPage(), 4);
        QCOMPARE(inventory->historyTotal(), 10);
        // Page 4 is asked for again and has no rows. The clamping belongs to setHistoryPage(); a
        // refresh keeps the page even when the new total no longer reaches it.
        QCOMPARE(inventory->history()->count(), 0);
        // The reads are the sign-in, the move to page 4 and the refresh. A fourth would mean the
        // controller had gone to a valid page by itself.
        QCOMPARE(rig->reads(kMovements), 3);
    }

    void anOlderHistoryReplyIsDropped()
    {
        rig->serveReference();
        serveHistory(61);
        QVERIFY(rig->signInAndSettle());
        // One handler serves both requests and tells them apart by the filter: the first is held
        // and would show m1, the second is answered at once with m2.
        rig->server.on("GET", kMovements, [](const FakeRequest &request) {
            const bool older = request.queryValue("product_id") == QLatin1String("eski");
            FakeResponse response = FakeResponse::json(envelope({ movement(older ? 1 : 2) }, 1));
            if (older)
                response.held();
            return response;
        });
        inventory->showHistory(QStringLiteral("eski"));
        // Waiting here fixes the order: the older request has reached the server before the newer
        // one is made.
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        inventory->showHistory(QStringLiteral("yeni"));
        // The controller counts as idle although the older answer is still held, so a request that
        // has been replaced must not keep it busy.
        QVERIFY(TestSupport::waitUntil([this] { return !inventory->busy(); }));
        QCOMPARE(rowIds(*inventory->history()), QStringList { "m2" });
        // The spy starts only after the newer rows are shown, so any signal it records would come
        // from the late answer.
        QSignalSpy spy(inventory, &InventoryController::stateChanged);
        rig->server.releaseAll();
        QVERIFY(rig->drained());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(rowIds(*inventory->history()), QStringList { "m2" });
    }

    void historyRowsCarryTheirLabels()
    {
        rig->serveReference();
        // Made into an issue with complete packaging, while the second row stays a plain receipt.
        // The two rows together show a label that is filled and one that is empty.
        QJsonObject packed = movement(1);
        packed.insert("movement_type", "ISSUE");
        packed.insert("entered_quantity", "2");
        packed.insert("packaging_unit_code", "BOX");
        packed.insert("packaging_code", "B12");
        packed.insert("packaging_base_quantity", "12");
        packed.insert("unit_code", "PCS");
        rig->server.on("GET", kMovements, FakeResponse::json(envelope({ packed, movement(2) })));
        QVERIFY(rig->signInAndSettle());
        const StockMovementsModel &model = *inventory->history();
        QCOMPARE(model.count(), 2);
        const QHash<int, QByteArray> roles = model.roleNames();
        QCOMPARE(roles.size(), 11);
        // Finds the role's number by its name, as a QML delegate refers to it, so renaming a role
        // breaks this test as it would break the view.
        const auto shown = [&model, &roles](int row, const char *role) {
            return model.data(model.index(row), roles.key(role)).toString();
        };
        QCOMPARE(shown(0, "typeLabel"), QStringLiteral("Çıkış"));
        // Joined in this order: entered quantity, packaging unit, packaging code, quantity in one
        // package, and the product's own unit.
        QCOMPARE(shown(0, "packagingLabel"), QStringLiteral("2 BOX / B12 × 12 PCS"));
        // 09:05 UTC is 12:05 at UTC+3. This holds in both zones the tests run in, because the time
        // carries its own offset.
        QCOMPARE(shown(0, "timeLabel"), QStringLiteral("01.03.2026 12:05"));
        QCOMPARE(shown(0, "movementId"), QStringLiteral("m1"));
        QCOMPARE(shown(1, "typeLabel"), QStringLiteral("Giriş"));
        QCOMPARE(shown(1, "packagingLabel"), QString());
        QCOMPARE(model.at(1).value("product_sku").toString(), QStringLiteral("SKU-2"));
    }

    // Runs once with TZ pinned to UTC and once in another zone.
    void timeLabels_data()
    {
        // Only the row without an offset depends on the zone; the others expect the same label in
        // both runs.
        const bool utc = qgetenv("TZ") == "UTC";
        QTest::addColumn<QVariant>("createdAt");
        QTest::addColumn<QString>("label");
        QTest::newRow("UTC") << QVariant("2026-03-01T09:05:00Z") << "01.03.2026 12:05";
        // Seconds are cut off, not rounded: 09:05:59.999 still shows as 12:05 and not 12:06.
        QTest::newRow("milliseconds") << QVariant("2026-03-01T09:05:59.999Z") << "01.03.2026 12:05";
        QTest::newRow("Turkish offset")
            << QVariant("2026-03-01T12:05:00+03:00") << "01.03.2026 12:05";
        // 23:30 at -04:00 is 03:30 UTC on the next day, which is 06:30 at UTC+3. The date has to
        // move along with the hour.
        QTest::newRow("another day") << QVariant("2026-08-01T23:30:00-04:00") << "02.08.2026 06:30";
        // Without an offset the text is read as local time. Under UTC, 09:05 becomes 12:05. In
        // Tokyo, nine hours ahead, it is 00:05 UTC and becomes 03:05.
        QTest::newRow("no offset: the machine's time")
            << QVariant("2026-03-01T09:05:00") << (utc ? "01.03.2026 12:05" : "01.03.2026 03:05");
        // Text that is no time gives an empty label and not the raw text, and so do the empty and
        // the missing value below.
        QTest::newRow("unreadable") << QVariant("dün öğleden sonra") << "";
        QTest::newRow("empty") << QVariant("") << "";
        QTest::newRow("missing") << QVariant() << "";
    }

    void timeLabels()
    {
        QFETCH(QVariant, createdAt);
        QFETCH(QString, label);
        const QString zone = QString::fromLatin1(qgetenv("TZ"));
        // The row without an offset has an expected label for these two zones only, so any other
        // setting stops here with a clear message instead of a puzzling difference in hours.
        QVERIFY2(zone == QLatin1String("UTC") || zone == QLatin1String("Asia/Tokyo"),
            "the test command pins the zone");
        QVariantMap record;
        // An invalid value stands for a record without the field, so the key is left out instead
        // of being inserted with nothing in it.
        if (createdAt.isValid())
            record.insert("created_at", createdAt);
        QCOMPARE(StockMovementsModel::labelled(record).value("time_label").toString(), label);
    }

    void typeAndPackagingLabels_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("packaging");
        // Has no movement type, so it can serve as the base of the receipt row and also as the row
        // without a type.
        const QVariantMap packed { { "entered_quantity", "2" }, { "packaging_unit_code", "BOX" },
            { "packaging_code", "B12" }, { "packaging_base_quantity", "12" },
            { "unit_code", "PCS" } };
        QVariantMap receipt = packed;
        receipt.insert("movement_type", "RECEIPT");
        QTest::newRow("receipt with packaging") << receipt << "Giriş"
                                                << "2 BOX / B12 × 12 PCS";
        QTest::newRow("issue") << QVariantMap { { "movement_type", "ISSUE" } } << "Çıkış"
                               << "";
        // The label for a reversal is also the fallback. Any type other than exactly RECEIPT or
        // ISSUE gets it, including the lower-case and the missing one below.
        QTest::newRow("reversal") << QVariantMap { { "movement_type", "REVERSAL" } } << "Ters kayıt"
                                  << "";
        QTest::newRow("lower case code")
            << QVariantMap { { "movement_type", "receipt" } } << "Ters kayıt"
            << "";
        QTest::newRow("no type") << packed << "Ters kayıt"
                                 << "2 BOX / B12 × 12 PCS";
        // An empty packaging code removes the whole packaging label, even though the other four
        // parts are present, so no half-finished text is shown.
        QVariantMap noCode = packed;
        noCode.insert("packaging_code", "");
        QTest::newRow("packaging without code") << noCode << "Ters kayıt"
                                                << "";
        QVariantMap nullCode = packed;
        // A JSON null becomes a QVariant holding nullptr, which is neither a missing key nor an
        // empty string. It must still count as no code.
        nullCode.insert("packaging_code", QVariant::fromValue(nullptr));
        QTest::newRow("packaging code null") << nullCode << "Ters kayıt"
                                             << "";
    }

    void typeAndPackagingLabels()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QString, type);
        QFETCH(QString, packaging);
        const QVariantMap labelled = StockMovementsModel::labelled(record);
        QCOMPARE(labelled.value("type_label").toString(), type);
        QCOMPARE(labelled.value("packaging_label").toString(), packaging);
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFail_data()
    {
        // The first argument of addRows() is the name the test branches on, so a new name here
        // needs its own branch there. The shape is the one the controller expects from that
        // request.
        WrongShapes::addColumns();
        WrongShapes::addRows("units", AnswerReader::Shape::List);
        WrongShapes::addRows("warehouses", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("products", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("balances", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("history", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("summary", AnswerReader::Shape::Object);
        WrongShapes::addRows("movement", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFail()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        // Served as JSON with a normal delivery, so it is the body and not the transport or the
        // content type that makes the answer unusable.
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        rig->serveReference();
        rig->serveProducts(3);
        rig->serveBalances();
        serveHistory(2);
        QVERIFY(signInAs("MASTER", false));
        const QVariantList units = inventory->units();
        const QVariantList warehouses = inventory->warehouses();
        // The summary branch moves to the second warehouse, so the fixture must hold two.
        QCOMPARE(warehouses.size(), 2);
        QCOMPARE(inventory->products()->count(), 3);

        if (op == "units" || op == "warehouses") {
            rig->server.on("GET", op == "units" ? kUnits : kWarehouses, wrong);
            QVERIFY(rig->settle([this] { inventory->reloadReferenceData(); }));
            // What the reference data held stays.
            QCOMPARE(inventory->units(), units);
            QCOMPARE(inventory->warehouses(), warehouses);
        } else if (op == "products" || op == "balances") {
            // Product rows are put together from the product list and the balances, so either
            // answer being unusable must have the same effect on the list.
            rig->server.on("GET", op == "products" ? kProducts : kBalances, wrong);
            QVERIFY(rig->settle([this] { inventory->setProductsPage(1); }));
            // The rows of the same list stay, with the failure beside them.
            QCOMPARE(inventory->products()->count(), 3);
            QVERIFY(inventory->notificationError());
        } else if (op == "history") {
            rig->server.on("GET", kMovements, wrong);
            QVERIFY(rig->settle([this] { inventory->showHistory(QStringLiteral("p1")); }));
            // Unlike the product rows, the history rows do not stay: the filter has changed, and
            // the old rows would not belong to it.
            QCOMPARE(inventory->history()->count(), 0);
        } else if (op == "summary") {
            // Another warehouse is chosen so that the summary is read for it. The figures of the
            // previous warehouse must not remain under the new name.
            const QVariantMap warehouse = warehouses.at(1).toMap();
            rig->server.on("GET", kSummary, wrong);
            QVERIFY(rig->settle([this, warehouse] { inventory->chooseWarehouse(warehouse); }));
            QVERIFY(inventory->summary().isEmpty());
        } else if (op == "movement") {
            rig->server.on("POST", kIssues, wrong);
            QVERIFY(rig->settle([this] { submitIssue(); }));
            // A write gets its own sentence followed by the advice to retry, whereas a failed read
            // changes nothing on the server and gets no such advice.
            QCOMPARE(inventory->notification(), WrongShapes::writeSentence() + kUnsure);
            QVERIFY(inventory->notificationError());
            // The movement may have been recorded: it is kept for the same retry.
            QVERIFY(inventory->movementPending());
            const QByteArray sent = rig->last(kIssues).body;
            rig->server.on("POST", kIssues, FakeResponse::json(savedMovement("1.500")));
            QVERIFY(rig->settle([this] { inventory->retryMovement(); }));
            QCOMPARE(rig->server.requestsTo(kIssues).size(), 2);
            QCOMPARE(rig->last(kIssues).body, sent);
            QVERIFY(!inventory->movementPending());
            // This branch ends with a saved movement, so the checks below, which expect a failure
            // to be showing, do not apply to it.
            return;
        }
        QVERIFY2(WrongShapes::unusable(inventory->notification()),
            qPrintable(inventory->notification()));
        QVERIFY(inventory->notificationError());
        QVERIFY(!inventory->movementPending());
    }

    // An answer that is no record of the movement sent (another direction,
    // another warehouse or product, no quantity moved) is never told as it
    // saved: an issue is never shown as a receipt. The movement may have been
    // recorded, so it is kept with its key for the same retry.
    void anAnswerOfAnotherMovementIsKept_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("a receipt") << receivedMovement("16.500");
        // The type says issue but the delta adds 2, and the balance follows the delta: 14.500 +
        // 2.000 = 16.500. The type alone is therefore not enough to accept an answer.
        QJsonObject adds = savedMovement("16.500");
        adds.insert("quantity_delta", "2.000");
        QTest::newRow("an issue that adds") << adds;
        // The usual record names no warehouse and is accepted elsewhere in these tests, so a
        // missing warehouse is no mismatch; one that differs is.
        QJsonObject elsewhere = savedMovement("12.500");
        elsewhere.insert("warehouse_id", "w2");
        QTest::newRow("another warehouse") << elsewhere;
        QJsonObject another = savedMovement("12.500");
        another.insert("product_id", "p2");
        QTest::newRow("another product") << another;
        // The balance stays at 14.500 to fit a delta of zero. Only the missing effect shows that
        // this is not the issue of 2 that was sent.
        QJsonObject none = savedMovement("14.500");
        none.insert("quantity_delta", "0.000");
        QTest::newRow("nothing moved") << none;
    }

    void anAnswerOfAnotherMovementIsKept()
    {
        QFETCH(QJsonObject, answer);
        QVERIFY(signInAs(QStringLiteral("MASTER")));
        rig->server.on("POST", kIssues, FakeResponse::json(answer));
        QSignalSpy saved(inventory, &InventoryController::movementSaved);
        QVERIFY(rig->settle([this] { submitIssue(); }));
        QCOMPARE(saved.count(), 0);
        QVERIFY(inventory->movementPending());
        QVERIFY(inventory->notificationError());
        // Marked as uncertain and not merely as an error, because the answer came with a success
        // status and the movement may well be recorded.
        QVERIFY(inventory->notificationUncertain());
        QVERIFY(!inventory->notification().contains(QStringLiteral("kaydedildi")));
        // No receipt may be sent to make up for the odd answer; the check is repeated after the
        // retry.
        QCOMPARE(rig->server.requestCount("POST", kReceipts), 0);

        const QByteArray sent = rig->last(kIssues).body;
        rig->server.on("POST", kIssues, FakeResponse::json(savedMovement("12.500")));
        QVERIFY(rig->settle([this] { inventory->retryMovement(); }));
        // The same bytes again, key included. Now that the answer fits the issue, the movement is
        // reported once and let go.
        QCOMPARE(rig->last(kIssues).body, sent);
        QCOMPARE(saved.count(), 1);
        QVERIFY(!inventory->movementPending());
        QCOMPARE(rig->server.requestCount("POST", kReceipts), 0);
    }

    // A movement answered with values of other types than a movement has is
    // never shown as saved: it may have been recorded, so it is kept with its
    // key for the same retry, and nothing is read again.
    void wrongTypedMovementIsKept_data()
    {
        WrongShapes::addColumns();
        // Starts from a record that would be accepted and names the fields whose types are varied,
        // so a failing row points at one field.
        WrongShapes::addTypedRows("issue", savedMovement("12.500"),
            { "id", "movement_type", "quantity_delta", "balance_before", "balance_after" });
    }

    void wrongTypedMovementIsKept()
    {
        QFETCH(QByteArray, body);
        QVERIFY(signInAs(QStringLiteral("MASTER")));
        rig->server.on("POST", kIssues, FakeResponse::text(body, "application/json"));
        QSignalSpy saved(inventory, &InventoryController::movementSaved);
        const int history = rig->reads(kMovements);
        QVERIFY(rig->settle([this] { submitIssue(); }));
        QCOMPARE(saved.count(), 0);
        QVERIFY(inventory->movementPending());
        QVERIFY(inventory->notificationError());
        QCOMPARE(inventory->notification(), WrongShapes::writeSentence() + kUnsure);
        QCOMPARE(inventory->notificationContext(), QStringLiteral("movement"));
        // Lists are read again after a saved or refused movement, but not while the outcome is
        // open.
        QCOMPARE(rig->reads(kMovements), history);

        const QByteArray sent = rig->last(kIssues).body;
        rig->server.on("POST", kIssues, FakeResponse::json(savedMovement("12.500")));
        QVERIFY(rig->settle([this] { inventory->retryMovement(); }));
        QCOMPARE(rig->last(kIssues).body, sent);
        QCOMPARE(saved.count(), 1);
        QVERIFY(!inventory->movementPending());
        QCOMPARE(inventory->notification(),
            QStringLiteral("Stok hareketi kaydedildi. Yeni bakiye: 12.500"));
    }

    // A balance that is no decimal string shows as missing, never as a
    // number read some other way.
    void balancesThatAreNoDecimalStringsAreMissing()
    {
        rig->serveReference();
        rig->serveProducts(2);
        rig->server.on("GET", kBalances, [](const FakeRequest &) {
            // Holds a bare number, a decimal string and a null in place of a record. The null must
            // not spoil the records beside it.
            return FakeResponse::text(
                R"({"items":[{"product_id":"p1","quantity":12.5},{"product_id":"p2","quantity":"7.250"},null]})",
                "application/json");
        });
        QVERIFY(signInAs("MASTER", false));
        QCOMPARE(inventory->products()->count(), 2);
        // The number 12.5 is not turned into text, so the quantity of p1 is empty while the
        // product itself stays in the list.
        QCOMPARE(inventory->products()->at(0).value("quantity").toString(), QString());
        // The string is passed on as it came, with the trailing zero that a conversion to a number
        // would lose.
        QCOMPARE(
            inventory->products()->at(1).value("quantity").toString(), QStringLiteral("7.250"));
    }
};

// The test class with Q_OBJECT is declared in this source file, so the generated moc code has to
// be included after it; without that include the class would not link.
QTEST_MAIN(TestStockMovements)

#include "tst_stockmovements.moc"
