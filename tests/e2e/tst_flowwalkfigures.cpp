#include "AnswerRoutes.h"
#include "AppController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "FieldController.h"
#include "FinanceController.h"
#include "InventoryController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QDateTime>
#include <QMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The figures a person reads follow the records, in a real window against
// the development server: a receipt of 7 m of cable entered on the stock
// page moves the start page's figures and the stock and movement reports,
// read where a person reads them; the stock report of a warehouse counts
// and calls its stocks as the start page does, and the cost report names
// its movements in Turkish, newest first. A quote delivered on term shows
// on its customer's current account, a card sale on the point-of-sale
// account, and a work order without a site at its customer's address.
class TestFlowWalkFigures : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestFlowWalkFigures()
        : WalkSupport::WindowFixture("flows-figures")
    {
    }

private:
    // The value a start-page figure shows.
    QString figure(const char *name) const
    {
        QQuickItem *item = shown(QLatin1String(name));
        return item ? item->property("value").toString() : QString();
    }

    // The reports page on tab `type` for March 2026 and the cable (or, with
    // a warehouse, every product of that warehouse), brought as a person
    // brings it; the page.
    QQuickItem *showReport(int type, const QVariantMap &warehouse = QVariantMap())
    {
        show(15);
        QQuickItem *page = m_client->page(15);
        if (!page)
            return nullptr;
        page->setProperty("reportType", type);
        page->setProperty("startDate", QStringLiteral("2026-03-01"));
        page->setProperty("endDate", QStringLiteral("2026-03-31"));
        page->setProperty("product",
            warehouse.isEmpty() ? WalkSupport::product(backend(), QStringLiteral("prd-nym-3x25"))
                                : QVariantMap());
        page->setProperty("warehouse", warehouse);
        page->setProperty("dirty", true);
        if (!press(QStringLiteral("reportRefreshButton")) || !idle(backend()->reports()))
            return nullptr;
        return page;
    }

    // The rows the report's table shows, cell by cell, first to last, each
    // brought into view as a person scrolls the table.
    QList<QStringList> shownRows() const
    {
        QQuickItem *list = shown(QStringLiteral("reportTableList"));
        if (!list)
            return {};
        auto *content = list->property("contentItem").value<QQuickItem *>();
        QMap<int, QStringList> rows; // by the row's place in the list
        const qreal end = list->property("contentHeight").toReal() - list->height();
        for (qreal y = 0;; y = qMin(end, y + list->height() / 2)) {
            list->setProperty("contentY", qMax<qreal>(0, y));
            m_client->settle();
            for (QQuickItem *row : content->childItems()) {
                if (!row->isVisible() || row->height() <= 0)
                    continue;
                QStringList cells;
                for (QQuickItem *cell : ClientWindow::itemsBelow(row)) {
                    if (cell->isVisible() && cell->parentItem()
                        && QByteArray(cell->parentItem()->metaObject()->className())
                               .startsWith("QQuickRow")
                        && cell->property("textFormat").isValid())
                        cells << cell->property("text").toString();
                }
                // The list's own items (its highlight, a section) hold no cells.
                if (!cells.isEmpty())
                    rows.insert(qRound(row->y()), cells);
            }
            if (y >= end)
                break;
        }
        list->setProperty("contentY", 0);
        return rows.values();
    }

    // The values of the report's metric cards, in order.
    QStringList metricValues() const
    {
        QStringList values;
        QQuickItem *metrics = shown(QStringLiteral("reportMetrics"));
        for (QQuickItem *item :
            metrics ? ClientWindow::itemsBelow(metrics) : QList<QQuickItem *>()) {
            if (item->objectName() == QLatin1String("reportMetricValue"))
                values << item->property("text").toString();
        }
        return values;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(TestSupport::waitUntil(
            [this] { return backend()->inventory()->ready() && !backend()->inventory()->busy(); }));
    }

    void cleanupTestCase()
    {
        m_client.reset();
        // Every route the walk called read its answer through a declaration.
        QCOMPARE(AnswerRoutes::undeclaredCalls(), QStringList());
    }

    // The stock report of Merkez depo lists the 19 active products the start
    // page counts, and calls 7 of them critical as it does: 6 below their
    // minimum, the dowels among them at 0 of 25 although they never moved
    // there, and the kitchen module at −1,000. Each state reads in Turkish.
    void stockReportCountsAsTheStartPage()
    {
        show(0);
        QTRY_VERIFY(!figure("summaryCriticalProducts").isEmpty()
            && figure("summaryCriticalProducts") != QStringLiteral("—"));
        const QString active = figure("summaryActiveProducts");
        const QString critical = figure("summaryCriticalProducts");

        QQuickItem *stock = showReport(1,
            { { QStringLiteral("id"), QStringLiteral("wh-merkez") },
                { QStringLiteral("name"), QStringLiteral("Merkez depo") } });
        QVERIFY(stock);
        QTRY_VERIFY(stock->property("ready").toBool());
        QTRY_VERIFY(!metricValues().isEmpty());
        shot(QStringLiteral("stock-report-merkez.png"));
        // What the report counts is what the start page counts.
        QCOMPARE(metricValues().value(1), active);
        QCOMPARE(metricValues().value(2), critical);
        // Kod, Ürün, Depo, Miktar, Birim, Durum, Son hareket.
        const QList<QStringList> rows = shownRows();
        QCOMPARE(QString::number(rows.size()), active);
        QCOMPARE(active, QStringLiteral("19"));
        QCOMPARE(critical, QStringLiteral("7"));
        QMap<QString, QString> states;
        for (const QStringList &cells : rows) {
            QCOMPARE(cells.size(), 7);
            QCOMPARE(cells.at(2), QStringLiteral("Merkez depo"));
            states.insert(cells.at(0), cells.at(5));
        }
        QStringList low;
        for (auto it = states.cbegin(); it != states.cend(); ++it) {
            QVERIFY2(QStringList({ "Yeterli", "Kritik", "Hareketsiz" }).contains(it.value()),
                qPrintable(it.key() + ": " + it.value()));
            if (it.value() == QLatin1String("Kritik"))
                low << it.key();
        }
        QCOMPARE(low,
            QStringList({ "AKS-BNT-19", "AKS-PRZ-01", "BGL-DBL-8", "BGL-KLM-4", "BGL-KNL-4016",
                "KBL-CAT6-305", "MD-080" }));
        QCOMPARE(states.value(QStringLiteral("KBL-NYM-325")), QStringLiteral("Yeterli"));
        QCOMPARE(states.value(QStringLiteral("VC-100")), QStringLiteral("Hareketsiz"));
    }

    // The cost report of March in Merkez depo lists its movements newest
    // first as times, each named in Turkish: the socket's reversal reads
    // "Ters kayıt", in its row and in its detail.
    void costReportNamesItsMovements()
    {
        QQuickItem *costs = showReport(2,
            { { QStringLiteral("id"), QStringLiteral("wh-merkez") },
                { QStringLiteral("name"), QStringLiteral("Merkez depo") } });
        QVERIFY(costs);
        QTRY_VERIFY(costs->property("ready").toBool());
        // Zaman, Hareket, Belge, Ürün, Miktar, Birim maliyet, Tutar TRY.
        const QList<QStringList> rows = shownRows();
        QVERIFY(rows.size() >= 10);
        QDateTime before;
        int reversal = -1;
        for (int i = 0; i < rows.size(); ++i) {
            const QDateTime at
                = QDateTime::fromString(rows.at(i).at(0), QStringLiteral("dd.MM.yyyy HH:mm"));
            QVERIFY2(at.isValid(), qPrintable(rows.at(i).at(0)));
            QVERIFY2(!before.isValid() || at <= before,
                qPrintable(rows.at(i).join(QLatin1String(" | "))));
            before = at;
            QVERIFY2(QStringList({ "Giriş", "Çıkış", "Satış", "Fatura", "Alış", "Sayım",
                                     "Teklif teslimi", "Ters kayıt" })
                         .contains(rows.at(i).at(1)),
                qPrintable(rows.at(i).join(QLatin1String(" | "))));
            if (rows.at(i).at(1) == QStringLiteral("Ters kayıt"))
                reversal = i;
        }
        QVERIFY(reversal >= 0);
        QCOMPARE(rows.at(reversal).at(0), QStringLiteral("02.03.2026 08:00"));
        QCOMPARE(rows.at(reversal).at(6), QStringLiteral("288.00"));
        shot(QStringLiteral("cost-report-merkez.png"));

        QQuickItem *list = shown(QStringLiteral("reportTableList"));
        QVERIFY(list);
        list->setProperty("contentY", qMax<qreal>(0, reversal * 58.0 - 58.0));
        m_client->settle();
        QVERIFY(press(QStringLiteral("reportTableOpen") + QString::number(reversal)));
        QVERIFY(opened("reportDetailDialog"));
        const QStringList texts = shownTexts();
        QVERIFY2(texts.contains(QStringLiteral("Ters kayıt")),
            qPrintable(texts.join(QLatin1String(" | "))));
        QVERIFY(texts.contains(QStringLiteral("02.03.2026 08:00")));
        QVERIFY(texts.contains(QStringLiteral("mov-0402 hareketinin ters kaydı")));
        QVERIFY(!texts.join(QLatin1Char('\n')).contains(QStringLiteral("REVERSAL")));
        shot(QStringLiteral("cost-report-reversal.png"));
        closePopups();
        QCOMPARE(m_server.missing(), QStringList());
    }

    // The start page counts the 19 active products of the list, the 7
    // critical in Merkez depo and its 29 movements; after a receipt, 30
    // movements; the stock report says 1257.500 m of cable, and the movement
    // report lists the receipt with its cost, 7 × 18,40 = 128,80 TRY.
    void startPageAndReportsFollowAReceipt()
    {
        show(0);
        QTRY_COMPARE(figure("summaryActiveProducts"), QStringLiteral("19"));
        QTRY_COMPARE(figure("summaryCriticalProducts"), QStringLiteral("7"));
        QTRY_COMPARE(figure("summaryMovementCount"), QStringLiteral("29"));
        shot(QStringLiteral("start-before-receipt.png"));

        QQuickItem *page = openManualReceipt(QStringLiteral("prd-nym-3x25"));
        QVERIFY(page);
        page->setProperty("quantityText", QStringLiteral("7"));
        page->setProperty("costText", QStringLiteral("18,40"));
        page->setProperty("noteText", QStringLiteral("Anadolu Elektrik teslimatı"));
        QVERIFY(press(QStringLiteral("submitStockButton")));
        QVERIFY(idle(backend()->packaging()));
        QVERIFY(press(QStringLiteral("stockConfirmButton")));
        QTRY_COMPARE(page->property("step").toInt(), 3);
        QCOMPARE(page->property("savedMovement").toMap().value("balance_after").toString(),
            QStringLiteral("1257.500"));

        show(0);
        QTRY_COMPARE(figure("summaryMovementCount"), QStringLiteral("30"));
        QCOMPARE(figure("summaryActiveProducts"), QStringLiteral("19"));
        shot(QStringLiteral("start-after-receipt.png"));

        QQuickItem *stock = showReport(1);
        QVERIFY(stock);
        QTRY_VERIFY(stock->property("ready").toBool());
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("1257.500")));
        QVERIFY(shownTexts().contains(QStringLiteral("KBL-NYM-325")));
        shot(QStringLiteral("stock-report-after-receipt.png"));

        QQuickItem *movements = showReport(2);
        QVERIFY(movements);
        QTRY_VERIFY(movements->property("ready").toBool());
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("7.000")));
        QVERIFY(shownTexts().contains(QStringLiteral("128.80")));
        QVERIFY(shownTexts().contains(QStringLiteral("128,80 TRY")));
        shot(QStringLiteral("movement-report-after-receipt.png"));
        QCOMPARE(m_server.missing(), QStringList());
    }

    // TKL-2026-0040 of Ege Cam (38160,00) delivered as a person delivers it,
    // on term to 15.04.2026: Ege Cam's current account shows the delivery
    // owed, its balance 255022,00 + 38160,00 = 293182,00.
    void deliveryOnTermIsOwedOnTheAccount()
    {
        show(8);
        QQuickItem *commercePage = m_client->page(8);
        commercePage->setProperty("sectionIndex", 1);
        CommerceController *commerce = backend()->commerce();
        QVariantMap row;
        QVERIFY(TestSupport::waitUntil([&] {
            for (const QVariant &entry : commerce->property("quotes").toList()) {
                if (entry.toMap().value(QStringLiteral("id")) == QStringLiteral("tkl-0040"))
                    row = entry.toMap();
            }
            return !commerce->busy() && !row.isEmpty();
        }));
        QQuickItem *quotes = waitShown(QStringLiteral("quotesPage"));
        QVERIFY(quotes);
        QVERIFY(QMetaObject::invokeMethod(quotes, "openRow", Q_ARG(QVariant, row)));
        QVERIFY(idle(commerce));
        QVERIFY(choose(QStringLiteral("deliveryWarehouse"),
            { { "id", "wh-merkez" }, { "code", "MERKEZ" }, { "name", "Merkez depo" } }));
        QVERIFY(
            pick(QStringLiteral("deliveryTermsMode"), QStringLiteral("Vadeli · sonra ödenecek")));
        QVERIFY(fill(QStringLiteral("deliveryTermsDueDate"), QStringLiteral("2026-04-15")));
        QVERIFY(press(QStringLiteral("deliverQuoteButton")));
        QVERIFY(opened("deliveryConfirmDialog"));
        QVERIFY(m_client->press(inPopup("deliveryConfirmDialog", "confirmDeliveryButton")));
        QVERIFY(idle(commerce));
        QCOMPARE(commerce->message(),
            QStringLiteral("Teslim kaydedildi. Malzeme stokları güncellendi."));
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("TESLİM KAYDI / TSL-2026-0013")));
        shot(QStringLiteral("delivery-on-term.png"));

        show(20);
        QQuickItem *finance = m_client->page(20);
        QVERIFY(QMetaObject::invokeMethod(
            finance, "beginAccount", Q_ARG(QVariant, QStringLiteral("fa-0012"))));
        QVERIFY(TestSupport::waitUntil([this] {
            return !backend()->finance()->busy()
                && backend()->finance()->account().value(QStringLiteral("id"))
                == QStringLiteral("fa-0012");
        }));
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("Satış teslimi TSL-2026-0013")));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(
            texts.contains(QStringLiteral("Firma alacaklı · 293182.0000 TRY")), qPrintable(texts));
        QVERIFY(shownTexts().contains(QStringLiteral("38160.0000")));
        shot(QStringLiteral("delivery-on-the-account.png"));
        QCOMPARE(m_server.missing(), QStringList());
    }

    // A "Hızlı satış" of 3 m of cable at the card's 27,90 (83,70 net, 100,44)
    // paid "Kredi kartı / POS" with no account chosen: the card terminal's
    // receivables show it, 32305,00 + 100,44 = 32405,44, and the company's
    // own card stays at −17951,30.
    void cardSaleGoesToThePointOfSaleAccount()
    {
        QQuickItem *page = quickSaleWithLine();
        QVERIFY(page);
        QVERIFY(pick(QStringLiteral("saleTermsMethod"), QStringLiteral("Kredi kartı / POS")));
        QObject *business = backend()->business();
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(idle(business));
        QTRY_COMPARE(page->property("step").toInt(), 3);
        QVERIFY(
            shownTexts().contains(QStringLiteral("Tamamı tahsil / ödendi · Kredi kartı / POS")));
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(idle(business));
        QTRY_COMPARE(page->property("step").toInt(), 4);
        QCOMPARE(business->property("document").toMap().value(QStringLiteral("grand_total")),
            QVariant(QStringLiteral("100.44")));
        shot(QStringLiteral("card-sale-saved.png"));

        show(22);
        QQuickItem *treasury = m_client->page(22);
        FinanceController *accounts = backend()->treasury();
        QVERIFY(WalkSupport::listShown(accounts));
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("32405.4400")));
        QVERIFY(shownTexts().contains(QStringLiteral("-17951.3000")));
        shot(QStringLiteral("card-sale-treasury.png"));
        const QVariant pos = QVariantMap { { QStringLiteral("id"), QStringLiteral("ta-0005") } };
        QVERIFY(QMetaObject::invokeMethod(treasury, "openRow", Q_ARG(QVariant, pos)));
        QVERIFY(TestSupport::waitUntil([treasury, accounts] {
            return treasury->property("profile").toBool() && !accounts->busy();
        }));
        // The ledger of the business day.
        QVERIFY(fill(QStringLiteral("treasuryStart"), QStringLiteral("2026-03-02")));
        QVERIFY(fill(QStringLiteral("treasuryEnd"), QStringLiteral("2026-03-02")));
        QVERIFY(QMetaObject::invokeMethod(treasury, "refreshPage", Q_ARG(QVariant, 1)));
        QVERIFY(idle(accounts));
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("100.4400")));
        QVERIFY(
            shownTexts().contains(QStringLiteral("Kart / POS · Güncel bakiye: 32405.4400 TRY")));
        shot(QStringLiteral("card-sale-pos-ledger.png"));
        QCOMPARE(m_server.missing(), QStringList());
    }

    // A delivery of 100 m of cable at 18,40 (1840,00 net, 2208,00) bought
    // "Peşin · ödendi" by "Kredi kartı / POS" with no account chosen: the
    // company's own card owes it, −17951,30 − 2208,00 = −20159,30, and the
    // card terminal's receivables stay at 32405,44 (the card sale above).
    void cardPurchaseGoesOnTheCompanysCard()
    {
        show(8);
        QObject *purchases = backend()->purchases();
        QVERIFY(idle(purchases));
        QVERIFY(QMetaObject::invokeMethod(purchases, "newReceipt"));
        QVERIFY(QMetaObject::invokeMethod(purchases, "addLine",
            Q_ARG(QVariantMap,
                (QVariantMap { { "product_id", "prd-nym-3x25" }, { "quantity", "100" },
                    { "unit_price_net", "18.4000" }, { "discount_rate", "0" },
                    { "tax_rate_id", "tax-20" } }))));
        const QVariantMap fields { { "supplier_id", "sup-marmara-kablo" },
            { "warehouse_id", "wh-merkez" }, { "reference_number", "MK2026-0302" },
            { "document_date", "2026-03-02" },
            { "payment_terms", QVariantMap { { "mode", "CASH" }, { "method", "CARD" } } } };
        QVERIFY(QMetaObject::invokeMethod(purchases, "calculate", Q_ARG(QVariantMap, fields)));
        QVERIFY(idle(purchases));
        QVERIFY(QMetaObject::invokeMethod(purchases, "receive", Q_ARG(QVariantMap, fields)));
        QVERIFY(idle(purchases));
        QCOMPARE(purchases->property("receipt").toMap().value(QStringLiteral("grand_total")),
            QVariant(QStringLiteral("2208.00")));

        show(22);
        QQuickItem *treasury = m_client->page(22);
        FinanceController *accounts = backend()->treasury();
        // Back from the ledger the card sale left open, to the accounts.
        if (treasury->property("profile").toBool())
            QVERIFY(press(QStringLiteral("treasuryBack")));
        QVERIFY(idle(accounts));
        QVERIFY(WalkSupport::listShown(accounts));
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("-20159.3000")));
        QVERIFY(shownTexts().contains(QStringLiteral("32405.4400")));
        shot(QStringLiteral("card-purchase-treasury.png"));
        const QVariant card = QVariantMap { { QStringLiteral("id"), QStringLiteral("ta-0004") } };
        QVERIFY(QMetaObject::invokeMethod(treasury, "openRow", Q_ARG(QVariant, card)));
        QVERIFY(TestSupport::waitUntil([treasury, accounts] {
            return treasury->property("profile").toBool() && !accounts->busy();
        }));
        QVERIFY(fill(QStringLiteral("treasuryStart"), QStringLiteral("2026-03-02")));
        QVERIFY(fill(QStringLiteral("treasuryEnd"), QStringLiteral("2026-03-02")));
        QVERIFY(QMetaObject::invokeMethod(treasury, "refreshPage", Q_ARG(QVariant, 1)));
        QVERIFY(idle(accounts));
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("-2208.0000")));
        QVERIFY(shownTexts().contains(
            QStringLiteral("Kart / POS · Güncel bakiye: -20159.3000 TRY")));
        shot(QStringLiteral("card-purchase-ledger.png"));
        QCOMPARE(m_server.missing(), QStringList());
    }

    // A work order opened for Ege Cam with the site address left empty, as
    // its field says ("boşsa müşteri adresi"): its card shows Ege Cam's
    // address, not "Adres girilmedi".
    void workOrderWithoutASiteShowsTheCustomersAddress()
    {
        show(16);
        FieldController *field = backend()->field();
        QTRY_VERIFY(!field->busy());
        QVERIFY(press(QStringLiteral("workNew")));
        QVERIFY(opened("workCreateDialog"));
        QVERIFY(choose(QStringLiteral("workCustomer"),
            { { "id", "cus-ege-cam" }, { "name", "Ege Cam ve Alüminyum San. A.Ş." } }));
        QVERIFY(fill(QStringLiteral("work_title"), QStringLiteral("Otomatik kapı bakımı")));
        QVERIFY(press(QStringLiteral("workCreateAdd")));
        QVERIFY(idle(field));
        QVERIFY(closed("workCreateDialog"));
        QTRY_VERIFY(shown(QStringLiteral("workScope")));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(QStringLiteral("Kazımdirik Mah. 372. Sok. No: 4, Bornova / İzmir")),
            qPrintable(texts));
        QVERIFY(!texts.contains(QStringLiteral("Adres girilmedi")));
        shot(QStringLiteral("work-order-at-the-customers-address.png"));
        QCOMPARE(m_server.missing(), QStringList());
    }
};

QTEST_MAIN(TestFlowWalkFigures)
#include "tst_flowwalkfigures.moc"
