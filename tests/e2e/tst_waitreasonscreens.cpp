#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "FinanceController.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

using namespace WalkSupport;

// Commands that can do nothing now, in the main window against the
// development server on a real display: they are disabled and a line in
// their place says why. The finance and treasury menus while an operation is
// held by a connection that closed before its answer; the quick shelf count's
// choosers before a supplier is chosen and while a read runs. The pictures are
// written to test-artifacts/waits/ in the build folder.
class TestWaitReasonScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestWaitReasonScreens()
        : WalkSupport::WindowFixture("waits")
    {
    }

private:
    // The index of the first listed row of `controller` that `wanted`
    // takes, or -1.
    static int rowWhere(
        FinanceController *controller, const std::function<bool(const QVariantMap &)> &wanted)
    {
        const QVariantList rows = controller->listing().value(QStringLiteral("items")).toList();
        for (int i = 0; i < rows.size(); ++i) {
            if (wanted(rows.at(i).toMap()))
                return i;
        }
        return -1;
    }

    static QString textOf(const QVariantMap &row, const char *key)
    {
        return row.value(QLatin1String(key)).toString();
    }

    // The finance page's `section`, listed: in the profile of the account
    // `account`, or of none.
    bool financeSection(const QString &account, const QString &section)
    {
        FinanceController *finance = backend()->finance();
        m_client->showSlot(20);
        QQuickItem *page = m_client->page(20);
        if (!WalkSupport::listShown(finance))
            return false;
        if (page->property("profile").toBool() && !press(QStringLiteral("financeBack")))
            return false;
        if (!TestSupport::waitUntil([&] {
                return !page->property("profile").toBool() && !finance->busy()
                    && page->property("section").toString() == QLatin1String("accounts");
            }))
            return false;
        if (!account.isEmpty()) {
            const int row = rowWhere(
                finance, [&](const QVariantMap &record) { return textOf(record, "id") == account; });
            if (row < 0 || !press(QStringLiteral("financeTableOpen%1").arg(row))
                || !TestSupport::waitUntil([&] {
                       return page->property("profile").toBool() && !finance->busy()
                           && finance->account().value(QStringLiteral("id")).toString() == account;
                   }))
                return false;
        }
        if (page->property("section").toString() != section
            && !press(QStringLiteral("financeTab_") + section))
            return false;
        return TestSupport::waitUntil([&] {
            return !finance->busy() && page->property("section").toString() == section;
        }) && WalkSupport::listShown(finance);
    }

    // The "İşlem" menu `menu` of the row `index`, opened by its button.
    bool popRowMenu(int index, const char *menu)
    {
        if (!idle(backend()->finance()) || !press(QStringLiteral("financeTableOpen%1").arg(index))
            || !opened(menu) || !idle(backend()->finance()))
            return false;
        m_client->settle();
        return true;
    }

    // The item `name` of the popup `popupName` shows.
    bool shownIn(const char *popupName, const char *name) const
    {
        QQuickItem *found = inPopup(popupName, name);
        return found && found->isVisible();
    }

    // The menu line `name` of `menu` shows, whole, with `start` at its head.
    void verifyNote(const char *menu, const char *name, const QString &start)
    {
        QQuickItem *note = inPopup(menu, name);
        QVERIFY2(note && note->isVisible() && note->height() > 0, name);
        QQuickItem *text = inPopup(menu, QByteArray(name).append("Text").constData());
        QVERIFY(text);
        QVERIFY2(text->property("text").toString().startsWith(start),
            qPrintable(text->property("text").toString()));
        QVERIFY(text->property("lineCount").toInt() >= 1);
        QVERIFY(!text->property("truncated").toBool());
        QVERIFY(wholeOnScreen(note));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(startDataLoaded(backend()));
    }

    void cleanup()
    {
        shotIfFailed();
        closePopups();
    }

    void cleanupTestCase() { m_client.reset(); }

    // An operation started from a row's "İşlem" menu and held: the menu of
    // another row offers none of the operations that would be refused, and
    // says why under them; "Detay" and the history stay. The retry settles
    // it and the operations come back, without the line.
    void financeRowMenusWhileHeld_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("waiting");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("note");

        QTest::newRow("entries: a reversal")
            << QStringLiteral("fa-0001") << QStringLiteral("entries") << QStringLiteral("financeEntryMenu")
            << QStringLiteral("financeEntryReverse")
            << QStringList { QStringLiteral("financeEntryReverse") }
            << QStringLiteral("financeEntryInspect") << QStringLiteral("financeEntryMenuWait");
        QTest::newRow("instruments: a status change")
            << QString() << QStringLiteral("instruments") << QStringLiteral("financeInstrumentMenu")
            << QStringLiteral("financeInstrumentEvent")
            << QStringList { QStringLiteral("financeInstrumentEvent") }
            << QStringLiteral("financeInstrumentHistory")
            << QStringLiteral("financeInstrumentMenuWait");
    }

    void financeRowMenusWhileHeld()
    {
        QFETCH(QString, account);
        QFETCH(QString, section);
        QFETCH(QString, menu);
        QFETCH(QString, operation);
        QFETCH(QStringList, waiting);
        QFETCH(QString, kept);
        QFETCH(QString, note);
        const QByteArray menuName = menu.toLatin1();
        const QByteArray noteName = note.toLatin1();
        const QString path = QStringLiteral("/api/v1/finance/operations");
        FinanceController *finance = backend()->finance();
        QQuickItem *page = m_client->page(20);
        QVERIFY(financeSection(account, section));

        // Two rows the operation applies to: one to hold it, one to look at.
        const auto operable = [section, page](const QVariantMap &row) {
            if (section == QLatin1String("entries")) {
                QVariant answer;
                QMetaObject::invokeMethod(
                    page, "reversible", Q_RETURN_ARG(QVariant, answer), Q_ARG(QVariant, row));
                return answer.toBool();
            }
            QVariant offered;
            QMetaObject::invokeMethod(
                page, "transitionsOf", Q_RETURN_ARG(QVariant, offered), Q_ARG(QVariant, row));
            return !offered.toList().isEmpty();
        };
        // One whose form needs nothing but its description.
        const auto holdable = [section, page, operable](const QVariantMap &row) {
            if (section == QLatin1String("entries"))
                return operable(row);
            QVariant offered;
            QMetaObject::invokeMethod(
                page, "transitionsOf", Q_RETURN_ARG(QVariant, offered), Q_ARG(QVariant, row));
            return operable(row)
                && offered.toList().first().toMap().value(QStringLiteral("value")).toString()
                == QLatin1String("DEPOSIT");
        };
        const int first = rowWhere(finance, holdable);
        QVERIFY(first >= 0);
        const QString firstId = textOf(finance->listing()
                                           .value(QStringLiteral("items"))
                                           .toList()
                                           .at(first)
                                           .toMap(),
            "id");
        const int second = rowWhere(finance, [&](const QVariantMap &row) {
            return textOf(row, "id") != firstId && operable(row);
        });
        QVERIFY(second >= 0);

        // Free: the operation is offered and nothing says it waits.
        QVERIFY(popRowMenu(first, menuName.constData()));
        QVERIFY(inPopup(menuName.constData(), operation.toLatin1().constData())->isEnabled());
        QVERIFY(!shownIn(menuName.constData(), noteName.constData()));
        QVERIFY(press(operation));
        QVERIFY(opened("financeEntryDialog"));
        QVERIFY(fill(QStringLiteral("financeForm_description"), QStringLiteral("Yanlış kayıt düzeltmesi")));
        QVERIFY(press(QStringLiteral("previewFinanceAction")));
        QVERIFY(idle(finance));
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(press(QStringLiteral("financeReviewConfirm")));
        QTRY_VERIFY(finance->pending() && !finance->busy());
        closePopups();
        QTRY_VERIFY(page->property("section").toString() == section);

        // Held: the other row's menu offers no operation, and says why.
        QVERIFY(popRowMenu(second, menuName.constData()));
        for (const QString &entry : waiting) {
            QQuickItem *command = inPopup(menuName.constData(), entry.toLatin1().constData());
            QVERIFY2(command && command->isVisible() && !command->isEnabled(), qPrintable(entry));
        }
        QVERIFY(inPopup(menuName.constData(), kept.toLatin1().constData())->isEnabled());
        verifyNote(menuName.constData(), noteName.constData(),
            QStringLiteral("Bekleyen işlemin sonucu netleşmeden yeni işlem açılamaz."));
        if (QTest::currentTestFailed())
            return;
        shot(QStringLiteral("%1-menu-held.png").arg(section));
        closePopups();

        QVERIFY(press(QStringLiteral("financeRetry")));
        QTRY_VERIFY(!finance->pending() && !finance->busy());
        closePopups();
        m_client->showSlot(20);
        QTRY_VERIFY(page->property("section").toString() == section);
        QVERIFY(WalkSupport::listShown(finance));
        const int again = rowWhere(finance, operable);
        QVERIFY(again >= 0);
        QVERIFY(popRowMenu(again, menuName.constData()));
        QVERIFY(inPopup(menuName.constData(), operation.toLatin1().constData())->isEnabled());
        QVERIFY(!shownIn(menuName.constData(), noteName.constData()));
        shot(QStringLiteral("%1-menu-free.png").arg(section));
    }

    // A treasury income held: a movement's detail offers no reversal and
    // says why above the movement, in view.
    void treasuryMovementWhileHeld()
    {
        const QString path = QStringLiteral("/api/v1/treasury/operations");
        FinanceController *treasury = backend()->treasury();
        m_client->showSlot(22);
        QQuickItem *page = m_client->page(22);
        QTRY_VERIFY(page->isVisible() && !treasury->busy());
        const QVariant account = QVariantMap { { QStringLiteral("id"), QStringLiteral("ta-0001") } };
        QMetaObject::invokeMethod(page, "openRow", Q_ARG(QVariant, account));
        QTRY_VERIFY(page->property("profile").toBool() && !treasury->busy());
        // The income of this test, which a reversal could undo.
        const auto reversible = [](const QVariantMap &row) {
            return !textOf(row, "operation_id").isEmpty() && textOf(row, "reversal_of_id").isEmpty()
                && textOf(row, "description").contains(QStringLiteral("Hurda"));
        };
        const auto listed = [&] {
            int row = -1;
            return TestSupport::waitUntil([&] {
                row = treasury->busy() ? -1 : rowWhere(treasury, reversible);
                return row >= 0;
            }, 15000) ? row : -1;
        };

        QVERIFY(press(QStringLiteral("treasuryIncome")));
        QVERIFY(opened("treasuryEntryDialog"));
        QVERIFY(fill(QStringLiteral("treasuryForm_amount"), QStringLiteral("750")));
        QVERIFY(fill(QStringLiteral("treasuryForm_description"), QStringLiteral("Hurda kablo satışı")));
        QVERIFY(press(QStringLiteral("treasuryEntrySubmit")));
        QVERIFY(opened("treasuryReview"));
        QVERIFY(idle(treasury));
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(press(QStringLiteral("treasuryReviewConfirm")));
        QTRY_VERIFY(treasury->pending() && !treasury->busy());
        closePopups();

        // The income may be saved: the ledger searched for it shows it.
        QVERIFY(fill(QStringLiteral("treasurySearch"), QStringLiteral("Hurda")));
        const int row = listed();
        QVERIFY(row >= 0);
        QVERIFY(press(QStringLiteral("treasuryTableOpen%1").arg(row)));
        QVERIFY(opened("treasuryDetail"));
        m_client->settle();
        QQuickItem *reverse = inPopup("treasuryDetail", "treasuryReverse");
        QVERIFY(reverse && reverse->isVisible() && !reverse->isEnabled());
        QQuickItem *why = inPopup("treasuryDetail", "treasuryReverseWait");
        QVERIFY(why && why->isVisible());
        QVERIFY(why->property("text").toString().startsWith(
            QStringLiteral("Bekleyen kasa işleminin sonucu netleşmeden")));
        QVERIFY(inView(why));
        shot(QStringLiteral("treasury-detail-held.png"));
        closePopups();

        QVERIFY(press(QStringLiteral("treasuryRetry")));
        QTRY_VERIFY(!treasury->pending() && !treasury->busy());
        closePopups();
        m_client->showSlot(22);
        const int again = listed();
        QVERIFY(again >= 0);
        QVERIFY(press(QStringLiteral("treasuryTableOpen%1").arg(again)));
        QVERIFY(opened("treasuryDetail"));
        QVERIFY(inPopup("treasuryDetail", "treasuryReverse")->isEnabled());
        QVERIFY(!shownIn("treasuryDetail", "treasuryReverseWait"));
    }

    // The quick shelf count: the category waits for a supplier and says so
    // under it. While the sheet is read, no chooser takes a choice, and a
    // line under them says why. A read that fails frees them again; the
    // empty sheet says why in its place and offers to read again.
    void quickShelfChoosersSayWhy()
    {
        const QString worksheet = QStringLiteral("/api/v1/catalogs/worksheet");
        CatalogController *catalogs = backend()->catalogs();
        m_client->showSlot(25);
        QQuickItem *page = m_client->page(25);
        QTRY_VERIFY(page->isVisible());
        QVERIFY(idle(catalogs));
        m_client->settle();

        QQuickItem *category = waitShown(QStringLiteral("quickShelfPageCategoryOpen"));
        QVERIFY(category && !category->isEnabled());
        QQuickItem *categoryWhy = waitShown(QStringLiteral("quickShelfPageCategoryWait"));
        QVERIFY(categoryWhy);
        QCOMPARE(categoryWhy->property("text").toString(),
            QStringLiteral("Kategori, tedarikçi seçilince seçilebilir."));
        QVERIFY(inView(categoryWhy));
        QVERIFY(!shown(QStringLiteral("sheetScopeWait")));
        shot(QStringLiteral("shelf-no-supplier.png"));

        QVERIFY(choose(QStringLiteral("quickShelfPageSupplier"),
            { { "id", "sup-anadolu-elektrik" }, { "name", "Anadolu Elektrik Toptan A.Ş." } }));
        QVERIFY(idle(catalogs));
        QTRY_VERIFY(category->isEnabled());
        QVERIFY(!shown(QStringLiteral("quickShelfPageCategoryWait")));

        // The sheet's read waits on the server, then fails.
        m_server.server().setAnswerFilter([worksheet](const FakeRequest &request,
                                              const FakeResponse &answer) {
            if (request.method != "GET" || request.path != worksheet)
                return answer;
            FakeResponse failed = answer;
            failed.status = 503;
            failed.body = R"({"error":{"code":"UNAVAILABLE","message":"Servis geçici olarak kullanılamıyor."}})";
            failed.hold = true;
            return failed;
        });
        QVERIFY(choose(QStringLiteral("quickShelfPageWarehouse"),
            { { "id", "wh-merkez" }, { "name", "Merkez depo" } }));
        QTRY_COMPARE(m_server.server().heldCount(), 1);
        QTRY_VERIFY(catalogs->busy());
        m_client->settle();
        for (const char *picker : { "quickShelfPageSupplierOpen", "quickShelfPageCatalogOpen",
                 "quickShelfPageWarehouseOpen", "quickShelfPageCategoryOpen" }) {
            QQuickItem *button = shown(QString::fromLatin1(picker));
            QVERIFY2(button && !button->isEnabled(), picker);
        }
        QQuickItem *why = waitShown(QStringLiteral("sheetScopeWait"));
        QVERIFY(why);
        QVERIFY(why->property("text").toString().startsWith(
            QStringLiteral("Seçimler, kayıtlar okunurken değişmez")));
        QVERIFY(inView(why));
        shot(QStringLiteral("shelf-reading.png"));

        m_server.server().setAnswerFilter({});
        m_server.server().release();
        QTRY_VERIFY(!catalogs->busy() && catalogs->failed());
        m_client->settle();
        QVERIFY(!shown(QStringLiteral("sheetScopeWait")));
        QVERIFY(shown(QStringLiteral("quickShelfPageWarehouseOpen"))->isEnabled());
        QVERIFY(!banner("sheetBanner").isEmpty());
        QVERIFY(shown(QStringLiteral("quickShelfPageRefresh"))->isEnabled());
        // In the sheet's place: why it is empty, and a way to read again.
        QQuickItem *failure = shown(QStringLiteral("shelfReadFailed"));
        QVERIFY(failure && inView(failure));
        QQuickItem *again = shown(QStringLiteral("shelfReadAgain"));
        QVERIFY(again && again->isEnabled());
        shot(QStringLiteral("shelf-read-failed.png"));
        QVERIFY(press(QStringLiteral("shelfReadAgain")));
        QVERIFY(worksheetShown(backend(), page));
        QVERIFY(!catalogs->failed());
        QVERIFY(!shown(QStringLiteral("shelfReadFailed")));
        shot(QStringLiteral("shelf-read-again.png"));
    }
};

QTEST_MAIN(TestWaitReasonScreens)
#include "tst_waitreasonscreens.moc"
