#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "FieldController.h"
#include "FinanceController.h"
#include "PurchaseController.h"
#include "ReportsController.h"
#include "SessionManager.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>

// What a page shows, offers and sends is read as it decides by it, in the
// main window against the development server, its answers changed as a
// proxy changes them before they answer:
// - the dues list: SF-2026-0142 is paid the way its amount goes, and a due
//   whose figures go another way (what is left unreserved below zero on a
//   receivable) is no due to pay from: the list says it could not be read,
//   offers no "Tahsil / öde" and sends nothing; one whose rest is wholly
//   reserved on cheques or notes opens the information dialog instead;
// - NOAS's catalog entry 1 with a price below zero, or in a currency the
//   client does not know: no price shows in the list or in "Ürünü incele",
//   and "Katalog fiyatından tekli hesapla" is not offered;
// - ALS-2026-0143 without what remains to be paid: the supplier account
//   card shows it as missing, never as nothing left;
// - a work order of a status the client does not know: its header shows
//   the status as missing, a sentence says why its steps are off, and none
//   is offered;
// - the report book's first visit, and again after signing out and in, and
//   the product card of the store keeper "depo": the tab marked is the tab
//   shown;
// - a quick sale's code of a product out of use: the server's sentence.
// The pictures are written to test-artifacts/deciding-fields/.
class TestDecidingFieldScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestDecidingFieldScreens()
        : WalkSupport::WindowFixture("deciding-fields")
    {
    }

private:
    using Change = WalkSupport::AnswerChange::Change;
    WalkSupport::AnswerChange m_answers;
    // A refusal a server would give, by the request it answers; empty for
    // every other request.
    std::function<FakeResponse(const FakeRequest &)> m_refusal;

    static inline const QString kWork = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a505");
    static inline const QString kDues = QStringLiteral("/api/v1/finance/dues");

    // The answer's row of `items` whose "id" is `id`, changed by `change`.
    static Change row(const QString &id, std::function<void(QJsonObject &)> change)
    {
        return [id, change](QJsonObject &answer) {
            QJsonArray items = answer.value(QStringLiteral("items")).toArray();
            for (QJsonValueRef item : items) {
                QJsonObject entry = item.toObject();
                if (entry.value(QStringLiteral("id")).toString() != id)
                    continue;
                change(entry);
                item = entry;
            }
            answer.insert(QStringLiteral("items"), items);
        };
    }
    static std::function<void(QJsonObject &)> values(const QJsonObject &values)
    {
        return [values](QJsonObject &record) {
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (it.value().isUndefined())
                    record.remove(it.key());
                else
                    record.insert(it.key(), it.value());
            }
        };
    }

    // Whether a text the window shows holds `text`.
    bool showsText(const QString &text) const
    {
        const QStringList texts = shownTexts();
        return std::any_of(texts.cbegin(), texts.cend(),
            [&text](const QString &shownText) { return shownText.contains(text); });
    }

    // The dues list of the finance page, read again under the answer as it
    // is changed now.
    bool duesShown()
    {
        FinanceController *finance = backend()->finance();
        show(20);
        QQuickItem *page = m_client->page(20);
        if (!WalkSupport::listShown(finance))
            return false;
        if (page->property("section").toString() != QLatin1String("dues")) {
            if (!press(QStringLiteral("financeTab_dues")))
                return false;
        } else {
            QMetaObject::invokeMethod(page, "refreshPage", Q_ARG(QVariant, 1));
        }
        return TestSupport::waitUntil([finance, page] {
            return !finance->busy()
                && page->property("section").toString() == QLatin1String("dues");
        }) && idle(finance);
    }
    // The row of the due `id` on the dues list, or -1.
    int dueRow(const QString &id) const
    {
        const QVariantList items
            = backend()->finance()->listing().value(QStringLiteral("items")).toList();
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).toMap().value(QStringLiteral("id")).toString() == id)
                return i;
        }
        return -1;
    }

    // NOAS's catalog open on the catalogs page, its entries read under the
    // answer as it is changed now.
    bool noasEntriesShown()
    {
        CatalogController *catalogs = backend()->catalogs();
        const auto items
            = [catalogs] { return catalogs->data().value(QStringLiteral("items")).toList(); };
        show(23);
        QQuickItem *page = m_client->page(23);
        if (!idle(catalogs))
            return false;
        if (shown(QStringLiteral("catalogBack")) && !press(QStringLiteral("catalogBack")))
            return false;
        if (!idle(catalogs) || !TestSupport::waitUntil([&items] { return !items().isEmpty(); }))
            return false;
        for (const QVariant &row : items()) {
            if (row.toMap().value(QStringLiteral("id")) == QStringLiteral("cat-noas-2026")) {
                QMetaObject::invokeMethod(page, "openCatalog", Q_ARG(QVariant, row));
                return idle(catalogs)
                    && TestSupport::waitUntil([&items] { return !items().isEmpty(); });
            }
        }
        qWarning("The catalogs page does not list NOAS's catalog");
        return false;
    }

    // The recorded receipt `id` opened from the purchases list.
    bool receiptOpened(const QString &id)
    {
        PurchaseController *purchases = backend()->purchases();
        show(8);
        if (!WalkSupport::commerceSectionShown(*m_client, m_client->page(8), 3) || !idle(purchases)
            || !TestSupport::waitUntil([purchases] { return !purchases->receipts().isEmpty(); }))
            return false;
        const QVariantList rows = purchases->receipts();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value(QStringLiteral("id")).toString() == id)
                return press(QStringLiteral("purchaseTableOpen%1").arg(i)) && idle(purchases)
                    && TestSupport::waitUntil([purchases, id] {
                           return purchases->receipt().value(QStringLiteral("id")) == id;
                       });
        }
        qWarning("The purchases list does not list %s", qPrintable(id));
        return false;
    }

    // The work order IS-2025-0040 opened from the field page's list.
    bool workOrderOpened()
    {
        FieldController *field = backend()->field();
        show(16);
        if (!press(QStringLiteral("fieldOrdersTab")) || !idle(field))
            return false;
        QQuickItem *orders = waitShown(QStringLiteral("workOrdersPage"));
        if (!orders || orders->property("detailMode").toBool()) {
            if (orders && !press(QStringLiteral("workBackToList")))
                return false;
        }
        return orders && idle(field)
            && QMetaObject::invokeMethod(
                orders, "openWork", Q_ARG(QVariant, QVariant(QVariantMap { { "id", kWork } })))
            && idle(field)
            && TestSupport::waitUntil([orders] { return orders->property("detailMode").toBool(); });
    }

    // The tabs of the bar `prefix` that show as marked: checked, by index.
    QList<int> markedTabs(const QString &prefix, int count) const
    {
        QList<int> marked;
        for (int i = 0; i < count; ++i) {
            QQuickItem *tab = shown(prefix + QString::number(i));
            if (tab && tab->property("checked").toBool())
                marked.append(i);
        }
        return marked;
    }

    // The report book shown as a person reaches it, its first report read.
    void verifyReportBookMarksItsReport(const QString &picture)
    {
        ReportsController *reports = backend()->reports();
        show(15);
        QQuickItem *page = m_client->page(15);
        QVERIFY(waitShown(QStringLiteral("reportTab2")));
        QVERIFY(idle(reports));
        m_client->settle();
        shot(picture);
        QCOMPARE(page->property("reportType").toInt(), 0);
        QCOMPARE(markedTabs(QStringLiteral("reportTab"), 3), QList<int> { 0 });
        QCOMPARE(shown(QStringLiteral("reportTabs"))->property("currentIndex").toInt(), 0);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                if (m_refusal) {
                    const FakeResponse refused = m_refusal(request);
                    if (refused.status != 0)
                        return refused;
                }
                return m_answers.answered(request, answer);
            });
        QVERIFY(WalkSupport::startDataLoaded(backend()));
    }

    void cleanupTestCase()
    {
        m_server.server().setAnswerFilter({});
        m_client.reset();
    }

    void cleanup()
    {
        shotIfFailed();
        m_answers.set({}, {}, {});
        m_refusal = nullptr;
        closePopups();
    }

    // The report book's first visit marks the sales report it shows.
    void reportBookMarksTheReportShown()
    {
        verifyReportBookMarksItsReport(QStringLiteral("report-book-first-visit.png"));
        // A tab the person presses is the one marked, and shown.
        QVERIFY(press(QStringLiteral("reportTab1")));
        QVERIFY(idle(backend()->reports()));
        QTRY_COMPARE(m_client->page(15)->property("reportType").toInt(), 1);
        QCOMPARE(markedTabs(QStringLiteral("reportTab"), 3), QList<int> { 1 });
    }

    // Each due is paid the way its amount goes; a due whose figures go
    // another way is no due to pay from.
    void duesArePaidTheWayTheirAmountGoes_data()
    {
        QTest::addColumn<QJsonObject>("due");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("picture");
        // SF-2026-0142, a sale to Anadolu Yapı: 21 500 of it left to collect.
        QTest::newRow("a receivable, as the server lists it") << QJsonObject() << "IN"
                                                              << "21500.0000"
                                                              << "due-receivable.png";
        QTest::newRow("a payable, every figure below zero")
            << QJsonObject { { "amount", "-36500.0000" }, { "remaining", "-21500.0000" },
                   { "reserved", "0.0000" }, { "available", "-21500.0000" } }
            << "OUT"
            << "21500.0000"
            << "due-payable.png";
        QTest::newRow("a receivable wholly reserved on cheques")
            << QJsonObject { { "reserved", "21500.0000" }, { "available", "0.0000" } } << ""
            << ""
            << "due-reserved.png";
    }

    void duesArePaidTheWayTheirAmountGoes()
    {
        QFETCH(QJsonObject, due);
        QFETCH(QString, direction);
        QFETCH(QString, amount);
        QFETCH(QString, picture);
        m_answers.set("GET", kDues, row(QStringLiteral("fe-1001"), values(due)));
        QVERIFY(duesShown());
        const int at = dueRow(QStringLiteral("fe-1001"));
        QVERIFY2(at >= 0, "SF-2026-0142 is listed");
        const int previews = m_server.server().requestCount("POST", "/api/v1/finance/preview");
        QVERIFY(press(QStringLiteral("financeTableOpen%1").arg(at)));
        m_client->settle();
        shot(picture);
        if (direction.isEmpty()) {
            QVERIFY(opened("financeInformation"));
            QVERIFY(
                showsText(QStringLiteral("Bu belgenin kalan tutarı çek veya senede ayrılmıştır.")));
            QVERIFY(!popup("financeEntryDialog")
                || !popup("financeEntryDialog")->property("opened").toBool());
            return;
        }
        QVERIFY(opened("financeEntryDialog"));
        QQuickItem *figure = waitShown(QStringLiteral("financeForm_amount"));
        QVERIFY(figure);
        QCOMPARE(figure->property("text").toString(), amount);
        QVERIFY(
            showsText(direction == QLatin1String("IN") ? QStringLiteral("Tahsilat · para alındı")
                                                       : QStringLiteral("Ödeme · para verildi")));
        QVERIFY(fill(QStringLiteral("financeForm_description"), QStringLiteral("Vade ödemesi")));
        QVERIFY(choose(QStringLiteral("financePaymentAccount"),
            { { "id", "ta-0002" }, { "name", "Ziraat Bankası TL" } }));
        QVERIFY(press(QStringLiteral("previewFinanceAction")));
        QVERIFY(idle(backend()->finance()));
        QTRY_COMPARE(
            m_server.server().requestCount("POST", "/api/v1/finance/preview"), previews + 1);
        const QJsonObject sent = m_server.server().lastRequest().json().toObject();
        QCOMPARE(sent.value(QStringLiteral("direction")).toString(), direction);
        QCOMPARE(sent.value(QStringLiteral("amount")).toString(), amount);
        closePopups();
        QMetaObject::invokeMethod(m_client->page(20), "cancelOperation");
    }

    // SF-2026-0142 with what is left unreserved going a payable's way: the
    // list could not be read, shows no row to pay and sends nothing.
    void aDueWhoseFiguresGoAnotherWayIsNotPaid()
    {
        FinanceController *finance = backend()->finance();
        m_answers.set("GET", kDues,
            row(QStringLiteral("fe-1001"), values({ { "available", "-21500.0000" } })));
        const int before = writes();
        const int previews = m_server.server().requestCount("POST", "/api/v1/finance/preview");
        // Read anew, from another list: no rows of an earlier read stand.
        show(20);
        QVERIFY(WalkSupport::listShown(finance));
        QVERIFY(press(QStringLiteral("financeTab_accounts")));
        QVERIFY(idle(finance));
        QVERIFY(duesShown());
        m_client->settle();
        shot(QStringLiteral("due-another-way.png"));
        QVERIFY(finance->failed());
        QVERIFY(!finance->message().isEmpty());
        QVERIFY(!shownTexts().contains(QStringLiteral("İşlem tamamlandı.")));
        QCOMPARE(banner("financeBanner"), finance->message());
        QVERIFY(!shown(QStringLiteral("financeTableOpen0")));
        QVERIFY(!showsText(QStringLiteral("21500")));
        QVERIFY(!showsText(QStringLiteral("Bu görünümde kayıt yok")));
        QCOMPARE(m_server.server().requestCount("POST", "/api/v1/finance/preview"), previews);
        QCOMPARE(writes(), before);
    }

    // NOAS's entry 1 with a price the client cannot take: no price shows,
    // none is offered to the calculator.
    void aCatalogPriceStandsOnlyInItsCurrency_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("picture");
        QTest::newRow("below zero, in XYZ") << QJsonObject { { "unit_price", "-14.20" },
            { "currency", "XYZ" } } << "catalog-price-below-zero.png";
        QTest::newRow("in XYZ") << QJsonObject { { "currency", "XYZ" } } << "catalog-price-xyz.png";
    }

    void aCatalogPriceStandsOnlyInItsCurrency()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, picture);
        CatalogController *catalogs = backend()->catalogs();
        m_answers.set("GET", QStringLiteral("/api/v1/catalogs/cat-noas-2026/entries"),
            [entry](QJsonObject &answer) {
                QJsonArray items = answer.value(QStringLiteral("items")).toArray();
                QJsonObject first = items.first().toObject();
                for (auto it = entry.begin(); it != entry.end(); ++it)
                    first.insert(it.key(), it.value());
                items.replace(0, first);
                answer.insert(QStringLiteral("items"), items);
            });
        QVERIFY(noasEntriesShown());
        QVERIFY(!catalogs->failed());
        const QVariantMap first
            = catalogs->data().value(QStringLiteral("items")).toList().first().toMap();
        QVERIFY(!first.contains(QStringLiteral("unit_price")));
        m_client->settle();
        shot(QStringLiteral("list-") + picture);
        for (const char *figure : { "14.20", "14,20", "XYZ" })
            QVERIFY2(!showsText(QLatin1String(figure)), figure);
        // The other entries keep their prices.
        QVERIFY(showsText(QStringLiteral("7.85")));

        QVERIFY(press(QStringLiteral("catalogRecordsOpen0")));
        QVERIFY(opened("catalogEntryDialog"));
        m_client->settle();
        shot(QStringLiteral("entry-") + picture);
        // The source text the entry was read from stays as the catalog
        // writes it ("14,20 $"); no price or currency is shown of its own.
        QQuickItem *card = inPopup("catalogEntryDialog", "catalogEntryCard");
        QVERIFY(card);
        QCOMPARE(card->property("amount").toString(), QString());
        QCOMPARE(card->property("currency").toString(), QString());
        for (const char *figure : { "14.20", "-14", "XYZ" })
            QVERIFY2(!showsText(QLatin1String(figure)), figure);
        QQuickItem *calculator = inPopup("catalogEntryDialog", "catalogEntryCalculator");
        QVERIFY(calculator);
        QVERIFY2(!calculator->isEnabled(), "nothing is priced from the entry");
    }

    // ALS-2026-0143 without what remains to be paid of its 14 880,00.
    void aRemainderNotGivenIsMissing()
    {
        m_answers.set(
            "GET", QStringLiteral("/api/v1/purchase-receipts/pr-0143"), [](QJsonObject &receipt) {
                QJsonObject finance = receipt.value(QStringLiteral("finance")).toObject();
                finance.remove(QStringLiteral("remaining"));
                receipt.insert(QStringLiteral("finance"), finance);
            });
        QVERIFY(receiptOpened(QStringLiteral("pr-0143")));
        QQuickItem *card = waitShown(QStringLiteral("purchaseFinanceSummary"));
        QVERIFY(card);
        m_client->settle();
        shot(QStringLiteral("receipt-remaining-not-given.png"));
        QCOMPARE(card->property("amount").toString(), QStringLiteral("—"));
        QVERIFY(!shownTexts().contains(QStringLiteral("0.0000")));
    }

    // A work order of a status the client does not know offers none of its
    // steps, and says why.
    void anUnknownStatusOffersNothing()
    {
        m_answers.set(
            "GET", QStringLiteral("/api/v1/field/work-orders/") + kWork, [](QJsonObject &work) {
                work.insert(QStringLiteral("status"), QStringLiteral("ON_HOLD_X"));
            });
        QVERIFY(workOrderOpened());
        m_client->settle();
        shot(QStringLiteral("work-order-unknown-status.png"));
        QVERIFY(!showsText(QStringLiteral("ON_HOLD_X")));
        QQuickItem *line = waitShown(QStringLiteral("workStatusLine"));
        QVERIFY(line);
        QVERIFY(line->property("text").toString().startsWith(QStringLiteral("— · ")));
        QQuickItem *why = waitShown(QStringLiteral("workStatusUnknown"));
        QVERIFY(why);
        QVERIFY(why->property("text").toString().contains(QStringLiteral("işlemleri")));
        for (const char *move :
            { "workMove_IN_PROGRESS", "workMove_WAITING", "workMove_CANCELLED" })
            QVERIFY2(!shown(QLatin1String(move)), move);
        QVERIFY(press(QStringLiteral("workSection4")));
        m_client->settle();
        shot(QStringLiteral("work-order-unknown-status-result.png"));
        for (const char *step : { "workSubmitReview", "workComplete", "workBill" })
            QVERIFY2(!shown(QLatin1String(step)), step);
        QVERIFY(shown(QStringLiteral("workStatusUnknown")));
        QVERIFY(press(QStringLiteral("workSection0")));
    }

    // A code of a product out of use, refused with the server's sentence.
    void aRefusedCodeTellsTheServersSentence()
    {
        m_refusal = [](const FakeRequest &request) {
            if (request.path == QLatin1String("/api/v1/products/resolve")
                && request.json().toObject().value(QStringLiteral("code")).toString()
                    == QLatin1String("KBL-NYAF-15-ESKI"))
                return FakeResponse::error(
                    404, QStringLiteral("Pasif ürün yeni işlemlerde seçilemez: KBL-NYAF-15-ESKI."));
            FakeResponse none;
            none.status = 0;
            return none;
        };
        show(12);
        QQuickItem *page = m_client->page(12);
        QVERIFY(idle(backend()->business()));
        if (page->property("step").toInt() != 0)
            QVERIFY(press(QStringLiteral("saleBackButton")));
        QVERIFY(press(QStringLiteral("newSaleButton")));
        QTRY_COMPARE(page->property("step").toInt(), 1);
        QVERIFY(fill(QStringLiteral("quickSaleBarcode"), QStringLiteral("KBL-NYAF-15-ESKI")));
        key(Qt::Key_Return);
        QVERIFY(idle(backend()->catalogs()));
        QQuickItem *said = waitShown(QStringLiteral("quickSaleCodeMessage"));
        QVERIFY(said);
        m_client->settle();
        shot(QStringLiteral("quick-sale-code-out-of-use.png"));
        QCOMPARE(said->property("text").toString(),
            QStringLiteral("Pasif ürün yeni işlemlerde seçilemez: KBL-NYAF-15-ESKI."));

        // A code nothing has, answered without a sentence.
        m_refusal = [](const FakeRequest &request) {
            if (request.path == QLatin1String("/api/v1/products/resolve"))
                return FakeResponse::empty(404);
            FakeResponse none;
            none.status = 0;
            return none;
        };
        QVERIFY(fill(QStringLiteral("quickSaleBarcode"), QStringLiteral("YOK-123")));
        key(Qt::Key_Return);
        QVERIFY(idle(backend()->catalogs()));
        QTRY_COMPARE(
            said->property("text").toString(), QStringLiteral("Bu kodla eşleşen ürün bulunamadı."));
        QVERIFY(press(QStringLiteral("saleBackButton")));
    }

    // After signing out and in, and for the store keeper's product card:
    // the tab marked is the tab shown.
    void tabBarsMarkTheTabShownAfterSigningIn()
    {
        QVERIFY(signOut());
        QString error;
        QVERIFY2(m_client->signIn(m_server.url(), QStringLiteral("yonetici"),
                     QStringLiteral("yarnelit-gelistirme"), 15000, &error),
            qPrintable(error));
        QVERIFY(WalkSupport::startDataLoaded(backend()));
        verifyReportBookMarksItsReport(QStringLiteral("report-book-signed-in-again.png"));

        QVERIFY(signOut());
        QVERIFY2(m_client->signIn(m_server.url(), QStringLiteral("depo"),
                     QStringLiteral("yarnelit-gelistirme"), 15000, &error),
            qPrintable(error));
        QVERIFY(WalkSupport::startDataLoaded(backend()));
        const QVariantMap product = WalkSupport::fixtureProduct(backend());
        QVERIFY(!product.isEmpty());
        QVERIFY(QMetaObject::invokeMethod(
            m_client->window(), "openProductCard", Q_ARG(QVariant, product)));
        QVERIFY(waitShown(QStringLiteral("productDetailsTab7")));
        m_client->settle();
        shot(QStringLiteral("product-card-depo.png"));
        QCOMPARE(markedTabs(QStringLiteral("productDetailsTab"), 8), QList<int> { 0 });
    }
};

QTEST_MAIN(TestDecidingFieldScreens)
#include "tst_decidingfieldscreens.moc"
