#include "AppController.h"
#include "ClientWindow.h"
#include "WalkSupport.h"
#include "DevServer.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// Writes whose answer never came, in the main window against the development
// server: the server carries out the write and the connection closes before
// its answer. What the user reads says the outcome is not known, never that
// the server could not be reached, and the same request's retry stands where
// the user is. The pictures are written to test-artifacts/held-writes/ in the
// build folder.
class TestHeldWriteScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestHeldWriteScreens()
        : WalkSupport::WindowFixture("held-writes")
    {
    }

private:
    // The requests to this path fail with a server error.
    QString m_failing;

    QQuickItem *item(const char *name) const
    {
        if (auto *found = m_client->window()->findChild<QQuickItem *>(QLatin1String(name)))
            return found;
        return WalkSupport::childNamed(m_client->window()->contentItem(), name);
    }

    // A press in the middle of `target`, once it takes presses.
    void pressMiddle(QQuickItem *target) const
    {
        QVERIFY(target);
        QTRY_VERIFY(target->isVisible() && target->isEnabled());
        m_client->settle();
        const QPointF centre
            = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_client->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    // Types plain ASCII `text` key by key into `field`.
    void type(QQuickItem *field, const char *text) const
    {
        QVERIFY(field);
        field->forceActiveFocus();
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_client->window(), *c);
    }

    // The requests of `method` `path` the server read; the last two carry
    // the same body.
    void sameRequestTwice(const QByteArray &method, const QString &path)
    {
        QList<FakeRequest> sent;
        for (const FakeRequest &request : m_server.server().requestsTo(path)) {
            if (request.method == method)
                sent.append(request);
        }
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).body, sent.at(0).body);
    }

    // Opens the treasury account ta-0001, fills an income of `amount` with
    // `description` and sends it to its review.
    void reviewIncome(QQuickItem *page, FinanceController *treasury, const QString &amount,
        const QString &description) const
    {
        const QVariant account
            = QVariantMap { { QStringLiteral("id"), QStringLiteral("ta-0001") } };
        QMetaObject::invokeMethod(page, "openRow", Q_ARG(QVariant, account));
        QTRY_VERIFY(page->property("profile").toBool() && !treasury->busy());
        QMetaObject::invokeMethod(
            page, "begin", Q_ARG(QVariant, QStringLiteral("INCOME")), Q_ARG(QVariant, QVariant()));
        QVERIFY(opened("treasuryEntryDialog"));
        QQuickItem *amountField = inPopup("treasuryEntryDialog", "treasuryForm_amount");
        QQuickItem *descriptionField = inPopup("treasuryEntryDialog", "treasuryForm_description");
        QVERIFY(amountField && descriptionField);
        amountField->setProperty("text", amount);
        descriptionField->setProperty("text", description);
        pressMiddle(inPopup("treasuryEntryDialog", "treasuryEntrySubmit"));
        QVERIFY(opened("treasuryReview"));
    }

    static void verifyUnknownOutcome(const QString &text)
    {
        QVERIFY2(text.contains(QStringLiteral("işlem kaydedilmiş olabilir")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("bağlanılamadı")), qPrintable(text));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                return !m_failing.isEmpty() && request.path == m_failing
                    ? FakeResponse::error(500, QStringLiteral("Liste şu anda okunamıyor (deneme)."))
                    : answer;
            });
    }

    void cleanupTestCase() { m_client.reset(); }

    // A counted quantity: the line editor stays, held, with its own retry.
    void countEntry()
    {
        const QString path = QStringLiteral("/api/v1/stock-counts/cnt-0007/entries");
        m_client->showSlot(10);
        CountController *counts = m_client->backend()->counts();
        QTRY_VERIFY(!counts->busy());
        counts->open(QStringLiteral("cnt-0007"));
        QTRY_VERIFY(!counts->busy());
        QCOMPARE(
            counts->document().value(QStringLiteral("id")).toString(), QStringLiteral("cnt-0007"));
        QQuickItem *lines = item("countLines");
        QVERIFY(lines);
        QQuickItem *row = nullptr;
        for (int frame = 0; frame < 50 && !row; ++frame) {
            m_client->settle();
            QMetaObject::invokeMethod(
                lines, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 2));
        }
        QVERIFY(row);
        QMetaObject::invokeMethod(row, "clicked");
        QVERIFY(opened("countLineEditorDialog"));
        QQuickItem *quantity = inPopup("countLineEditorDialog", "countQuantity");
        QVERIFY(quantity);
        quantity->setProperty("text", QStringLiteral("20,5"));

        m_server.server().hangUpOnce("POST", path);
        pressMiddle(inPopup("countLineEditorDialog", "saveCountLineButton"));
        QTRY_VERIFY(counts->pending() && !counts->busy());
        verifyUnknownOutcome(counts->message());
        QQuickItem *retry = inPopup("countLineEditorDialog", "countLineEditorRetry");
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(inPopup("countLineEditorDialog", "entryErrorBanner")->property("severity"),
            QVariant(QStringLiteral("pending")));
        verifyLocked();
        shot(QStringLiteral("count-entry-held.png"));

        pressMiddle(retry);
        QTRY_VERIFY(!counts->pending() && !counts->busy());
        QTRY_VERIFY(!popup("countLineEditorDialog")->property("visible").toBool());
        sameRequestTwice("POST", path);
        shot(QStringLiteral("count-entry-retried.png"));
    }

    // A work order's status: the status dialog stays, held, with its retry.
    void workOrderStatus()
    {
        const QString id = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501");
        const QString path = QStringLiteral("/api/v1/field/work-orders/") + id + "/status";
        m_client->showSlot(16);
        FieldController *field = m_client->backend()->field();
        QQuickItem *orders = item("workOrdersPage");
        QVERIFY(orders);
        QTRY_VERIFY(orders->isVisible() && !field->busy());
        const QVariant work = QVariantMap { { QStringLiteral("id"), id } };
        QMetaObject::invokeMethod(orders, "openWork", Q_ARG(QVariant, work));
        QTRY_VERIFY(orders->property("detailMode").toBool() && !field->busy());
        QMetaObject::invokeMethod(orders, "askStatus", Q_ARG(QVariant, QStringLiteral("WAITING")));
        QVERIFY(opened("workStatusDialog"));
        type(inPopup("workStatusDialog", "workStatusReason"), "Parca bekleniyor");

        m_server.server().hangUpOnce("POST", path);
        pressMiddle(inPopup("workStatusDialog", "workStatusSave"));
        QTRY_VERIFY(field->pending() && !field->busy());
        verifyUnknownOutcome(field->message());
        QCOMPARE(inPopup("workStatusDialog", "workStatusBanner")->property("severity"),
            QVariant(QStringLiteral("pending")));
        verifyLocked();
        shot(QStringLiteral("work-status-held.png"));

        pressMiddle(inPopup("workStatusDialog", "workStatusRetry"));
        QTRY_VERIFY(!field->pending() && !field->busy());
        QTRY_VERIFY(!popup("workStatusDialog")->property("opened").toBool());
        sameRequestTwice("POST", path);
        shot(QStringLiteral("work-status-retried.png"));
    }

    // A treasury income: the page says the save is held, keeps saying it
    // while the ledger is searched, and reopens the entry with its retry.
    void treasuryIncome()
    {
        const QString path = QStringLiteral("/api/v1/treasury/operations");
        m_client->showSlot(22);
        FinanceController *treasury = m_client->backend()->treasury();
        QQuickItem *page = item("treasuryPage");
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible() && !treasury->busy());
        reviewIncome(page, treasury, QStringLiteral("750"), QStringLiteral("Hurda kablo satışı"));
        if (QTest::currentTestFailed())
            return;

        m_server.server().hangUpOnce("POST", path);
        pressMiddle(inPopup("treasuryReview", "treasuryReviewConfirm"));
        QTRY_VERIFY(treasury->pending() && !treasury->busy());
        const QString held = treasury->message();
        verifyUnknownOutcome(held);
        shot(QStringLiteral("treasury-held.png"));

        // A search answered meanwhile leaves the held sentence shown. The
        // ledger opens on this month, where only the held income stands.
        QQuickItem *search = item("treasurySearch");
        type(search, "Hurda");
        QTRY_VERIFY(m_server.server()
                        .requestsTo(QStringLiteral("/api/v1/treasury/accounts/ta-0001/entries"))
                        .size()
            >= 2);
        QTRY_VERIFY(!treasury->busy());
        QCOMPARE(treasury->message(), held);
        QVERIFY(item("treasuryBanner")->isVisible());
        shot(QStringLiteral("treasury-held-after-search.png"));

        // A new search whose account read fails, then one whose ledger read
        // fails: neither shows the rows of the search before nor a count or
        // totals of them, and the failure is the list's own, over the table, while the
        // banner keeps the held sentence alone.
        QQuickItem *table = item("treasuryTable");
        QVERIFY(table);
        const auto rows = [table] { return table->property("rowList").toList().size(); };
        const auto summary = [this] {
            return WalkSupport::shownText(
                *m_client, QStringLiteral("treasuryTablePaginationSummary"));
        };
        const auto listFailure = [this] {
            QQuickItem *failure = m_client->shownItem(QStringLiteral("treasuryTableFailure"));
            return failure ? WalkSupport::shownText(*m_client, QStringLiteral("feedbackText"), failure)
                           : QString();
        };
        const QString failed = QStringLiteral("Liste şu anda okunamıyor (deneme).");
        QVERIFY(rows() > 0);
        const QString ledger = QStringLiteral("/api/v1/treasury/accounts/ta-0001");
        for (const auto &[path, text] : { std::pair { ledger, "kargo" },
                 std::pair { ledger + QStringLiteral("/entries"), "nakliye" } }) {
            QVERIFY(WalkSupport::fill(*m_client, QStringLiteral("treasurySearch"), QStringLiteral("Hurda")));
            QTRY_VERIFY(rows() > 0 && listFailure().isEmpty() && !treasury->busy());
            m_failing = path;
            QVERIFY(WalkSupport::fill(*m_client, QStringLiteral("treasurySearch"), QString::fromUtf8(text)));
            QTRY_COMPARE(listFailure(), failed);
            QTRY_VERIFY(!treasury->busy());
            QCOMPARE(rows(), 0);
            QCOMPARE(summary(), QString());
            QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("treasuryTileValue_opening")),
                QStringLiteral("— TRY"));
            QVERIFY(!m_client->shownItem(QStringLiteral("treasuryTableEmpty")));
            QCOMPARE(treasury->message(), held);
            QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("feedbackText"),
                         item("treasuryBanner")),
                held);
            shot(QStringLiteral("treasury-held-search-failed-%1.png").arg(QString::fromUtf8(text)));
            m_failing.clear();
        }
        QVERIFY(WalkSupport::fill(*m_client, QStringLiteral("treasurySearch"), QStringLiteral("Hurda")));
        QTRY_VERIFY(rows() > 0 && listFailure().isEmpty() && !treasury->busy());
        QCOMPARE(treasury->message(), held);

        // Shown again, the page reopens the entry held, with its own retry.
        m_client->showSlot(20);
        m_client->showSlot(22);
        QVERIFY(opened("treasuryEntryDialog"));
        verifyLocked();
        shot(QStringLiteral("treasury-entry-held.png"));
        pressMiddle(inPopup("treasuryEntryDialog", "treasuryEntryRetry"));
        QTRY_VERIFY(!treasury->pending() && !treasury->busy());
        sameRequestTwice("POST", path);
        shot(QStringLiteral("treasury-retried.png"));
    }

    // A treasury income answered with values of other types than an
    // operation has: no result is shown, the page says the outcome is not
    // known, and the same request's retry completes it.
    void treasuryWrongTypes()
    {
        const QString path = QStringLiteral("/api/v1/treasury/operations");
        m_client->showSlot(22);
        FinanceController *treasury = m_client->backend()->treasury();
        QQuickItem *page = item("treasuryPage");
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible() && !treasury->busy());
        // Back to the account list from what the test before left open.
        QMetaObject::invokeMethod(page, "closeDialogs");
        QMetaObject::invokeMethod(page, "leaveLedger");
        QTRY_VERIFY(!page->property("profile").toBool() && !treasury->busy());
        reviewIncome(page, treasury, QStringLiteral("250"), QStringLiteral("Tahsilat"));
        if (QTest::currentTestFailed())
            return;

        // The first answer types every value wrongly; the retry's is whole.
        const auto answers = std::make_shared<int>(0);
        m_server.server().on("POST", path, [answers](const FakeRequest &) {
            if ((*answers)++ == 0) {
                return FakeResponse::json(
                    QJsonObject { { "id", 12345 }, { "kind", 1 }, { "created_at", 20260314 },
                        { "entries", QJsonObject {} }, { "allocation_count", "1" } });
            }
            return FakeResponse::json(QJsonObject { { "id", "op-250" }, { "kind", "INCOME" },
                { "created_at", "2026-03-14T10:12:00+03:00" },
                { "entries", QJsonArray { QJsonObject { { "id", "te-1" } } } } });
        });
        pressMiddle(inPopup("treasuryReview", "treasuryReviewConfirm"));
        QTRY_VERIFY(treasury->pending() && !treasury->busy());
        verifyUnknownOutcome(treasury->message());
        QVERIFY(treasury->result().isEmpty());
        QObject *result = popup("treasuryResult");
        QVERIFY(!result || !result->property("visible").toBool());
        shot(QStringLiteral("treasury-wrong-types-held.png"));

        m_client->showSlot(20);
        m_client->showSlot(22);
        QVERIFY(opened("treasuryEntryDialog"));
        pressMiddle(inPopup("treasuryEntryDialog", "treasuryEntryRetry"));
        QTRY_VERIFY(!treasury->pending() && !treasury->busy());
        QCOMPARE(*answers, 2);
        QCOMPARE(
            treasury->result().value(QStringLiteral("id")).toString(), QStringLiteral("op-250"));
        shot(QStringLiteral("treasury-wrong-types-retried.png"));
    }

    // A quote delivery against the development server: the success card
    // comes only from a delivery record that carries its number.
    void quoteDeliveryShowsItsNumber()
    {
        m_client->showSlot(8);
        CommerceController *commerce = m_client->backend()->commerce();
        QQuickItem *page = m_client->page(8);
        QVERIFY(page);
        page->setProperty("sectionIndex", 1);
        QTRY_VERIFY(!commerce->busy());
        commerce->openQuote(QStringLiteral("tkl-0040"));
        QTRY_VERIFY(!commerce->busy()
            && commerce->quote().value(QStringLiteral("id")) == QStringLiteral("tkl-0040"));
        // The terms the delivery form starts with: paid in cash.
        commerce->deliverQuote(QStringLiteral("wh-merkez"), QStringLiteral("IRS-1"), QString(),
            { { QStringLiteral("mode"), QStringLiteral("CASH") },
                { QStringLiteral("method"), QStringLiteral("CASH") } });
        QTRY_VERIFY(!commerce->busy());
        QVERIFY2(!commerce->pending(), qPrintable(commerce->message()));
        QCOMPARE(commerce->message(),
            QStringLiteral("Teslim kaydedildi. Malzeme stokları güncellendi."));
        const QVariantMap delivery = commerce->quote().value(QStringLiteral("delivery")).toMap();
        QVERIFY2(delivery.value(QStringLiteral("delivery_no"))
                     .toString()
                     .contains(QRegularExpression(QStringLiteral("^TSL-2026-\\d{4}$"))),
            qPrintable(delivery.value(QStringLiteral("delivery_no")).toString()));
        shot(QStringLiteral("quote-delivered.png"));
    }
};

QTEST_MAIN(TestHeldWriteScreens)

#include "tst_heldwritescreens.moc"
