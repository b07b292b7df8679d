#include "AppController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "InventoryController.h"
#include "ProductsModel.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// What a control shows against the development server's figures, in a real
// window, reached with the buttons a person presses: the locked tax selector
// of a quote line priced at the card price, the draft rows of a calculated
// quick sale, the lines of a dispatch note just saved, the unit box of a
// stock entry started from the product card and the tax of the manual price
// dialog. The pictures are written to test-artifacts/figures/.
class TestFigureScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestFigureScreens()
        : WalkSupport::WindowFixture("figures")
    {
    }

private:
    QQuickItem *item(const QString &name) const { return m_client->item(name); }

    // The value texts of the cells of every row of the lines view `lines`.
    static QStringList cellTexts(QQuickItem *lines)
    {
        QStringList texts;
        for (QQuickItem *child : ClientWindow::itemsBelow(lines)) {
            if (child->objectName() == QLatin1String("documentLineValue") && child->isVisible())
                texts.append(child->property("text").toString());
        }
        return texts;
    }

    // Scrolls the page so that `target` is at the top of its view.
    void reveal(QQuickItem *target) const
    {
        WalkSupport::scrollToTop(target);
        m_client->settle();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(TestSupport::waitUntil(
            [this] { return backend()->inventory()->ready() && !backend()->inventory()->busy(); }));
        show(1);
        QVERIFY(TestSupport::waitUntil(
            [this] { return backend()->inventory()->products()->count() > 0; }));
    }

    void cleanupTestCase() { m_client.reset(); }

    // A purchase draft at 1400 × 900 whose calculation failed: the row with
    // "Hesapla" and "Teslimi kaydet" is scrolled into view, and the draft
    // scrolls with the wheel, with drags one after another and with the
    // keyboard down to that row.
    void purchaseActionsAfterAFailedCalculation()
    {
        QVERIFY(m_client->resize(1400, 900));
        m_client->showSlot(8);
        QQuickItem *page = m_client->page(8);
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, page, 3));
        QObject *purchases = backend()->purchases();
        QVERIFY(press(QStringLiteral("newPurchaseButton")));
        QVERIFY(choose(QStringLiteral("purchaseSupplier"),
            { { "id", "sup-anadolu-elektrik" }, { "name", "Anadolu Elektrik Toptan A.Ş." } }));
        QVERIFY(choose(QStringLiteral("purchaseWarehouse"),
            { { "id", "wh-merkez" }, { "code", "MERKEZ" }, { "name", "Merkez depo" } }));
        QVERIFY(fill(QStringLiteral("purchaseReference"), QStringLiteral("AE2026-0998")));
        for (const char *id : { "prd-nym-3x25", "prd-nym-3x15" }) {
            QVERIFY(QMetaObject::invokeMethod(purchases, "addLine",
                Q_ARG(QVariantMap,
                    (QVariantMap { { "product_id", id }, { "quantity", "100" },
                        { "unit_price_net", "18.4000" }, { "discount_rate", "0" },
                        { "tax_rate_id", "tax-20" } }))));
        }
        m_server.retypeOnce("POST", QStringLiteral("/api/v1/purchase-receipts/calculate"));
        QVERIFY(press(QStringLiteral("calculatePurchaseButton")));
        QVERIFY(idle(purchases));
        QTRY_VERIFY(!banner("commerceMessage").isEmpty());
        QVERIFY(purchases->property("calculation").toMap().isEmpty());
        const QStringList actions { QStringLiteral("purchasesPageCancelWizard"),
            QStringLiteral("calculatePurchaseButton"), QStringLiteral("receivePurchaseButton") };
        const auto actionsInView = [&] {
            for (const QString &name : actions) {
                if (!WalkSupport::inView(shown(name)))
                    return false;
            }
            return true;
        };
        QTRY_VERIFY2(actionsInView(), "the action row after the failed calculation");
        shot(QStringLiteral("purchase-failed-calculation.png"));

        QQuickItem *scroll = shown(QStringLiteral("purchaseEditorScroll"));
        QVERIFY(scroll);
        auto *view = scroll->property("contentItem").value<QQuickItem *>();
        QVERIFY(view && view->inherits("QQuickFlickable"));
        // Back at the top, where the action row is out of view.
        const auto top = [&] {
            view->setProperty("contentY", 0);
            m_client->settle();
            return !actionsInView();
        };
        const QPointF middle = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));

        QVERIFY2(top(), "the action row is out of view at the top");
        for (int notch = 0; notch < 40 && !actionsInView(); ++notch)
            WalkSupport::wheel(*m_client, middle, -1);
        QTRY_VERIFY2(actionsInView(), "the wheel reaches the action row");

        QVERIFY2(top(), "the action row is out of view at the top");
        for (int drag = 0; drag < 12 && !actionsInView(); ++drag) {
            const qreal before = view->property("contentY").toReal();
            WalkSupport::drag(*m_client, middle + QPointF(0, 150), middle - QPointF(0, 150));
            QTRY_VERIFY2(view->property("contentY").toReal() > before,
                qPrintable(QStringLiteral("drag %1 scrolls").arg(drag + 1)));
        }
        QTRY_VERIFY2(actionsInView(), "drags reach the action row");

        QVERIFY2(top(), "the action row is out of view at the top");
        QQuickItem *reference = shown(QStringLiteral("purchaseReference"));
        QVERIFY(reference);
        reference->forceActiveFocus();
        QQuickItem *calculate = shown(QStringLiteral("calculatePurchaseButton"));
        for (int key = 0; key < 80 && !calculate->hasActiveFocus(); ++key)
            QTest::keyClick(m_client->window(), Qt::Key_Tab);
        QVERIFY2(calculate->hasActiveFocus(), "Tab reaches \"Hesapla\"");
        QTRY_VERIFY2(WalkSupport::inView(calculate), "the focused button is scrolled into view");

        QVERIFY(press(QStringLiteral("purchasesPageCancelWizard")));
        if (QQuickItem *discard = m_client->shownItem(QStringLiteral("discardConfirmButton")))
            m_client->press(discard);
        QTRY_VERIFY(!page->property("editing").toBool() || !shown(QStringLiteral("purchaseEditorScroll")));
    }

    // A cable line at its card price goes with the cable's %20 sale tax.
    void quoteLineTax()
    {
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 1);
        QObject *commerce = backend()->commerce();
        QVERIFY(idle(commerce));
        QVERIFY(press(QStringLiteral("newQuoteButton")));
        QVERIFY(press(QStringLiteral("openQuoteLineEditor")));
        QTRY_VERIFY(m_client->shownItem(QStringLiteral("quoteProduct")));
        QVERIFY(QMetaObject::invokeMethod(item(QStringLiteral("quoteProduct")), "choose",
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QVERIFY(idle(backend()->catalogs()));
        QQuickItem *tax = item(QStringLiteral("quoteLineTax"));
        QVERIFY(tax);
        QTRY_VERIFY(!tax->isEnabled());
        QCOMPARE(tax->property("displayText").toString(), QStringLiteral("KDV %20"));
        shot(QStringLiteral("quote-line-tax.png"));
        QVERIFY(press(QStringLiteral("quoteLineEditorCancel")));
    }

    // The draft rows of a calculated quick sale show what was calculated.
    void quickSaleRows()
    {
        show(12);
        QQuickItem *page = m_client->page(12);
        QVERIFY(idle(backend()->business()));
        QVERIFY(press(QStringLiteral("newSaleButton")));
        QTRY_COMPARE(page->property("step").toInt(), 1);
        page->setProperty("customer",
            QVariantMap { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } });
        page->setProperty(
            "warehouse", QVariantMap { { "id", "wh-merkez" }, { "name", "Merkez depo" } });
        page->setProperty("lines",
            QVariantList { QVariantMap { { "name", "NYM kablo 3x2,5 mm²" },
                { "sku", "KBL-NYM-325" }, { "unit", "Metre" }, { "card_price", "27.9000" },
                { "cash_price", "26.5000" }, { "price_version", 4 },
                { "input",
                    QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "prd-nym-3x25" },
                        { "quantity", "25" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" },
                        { "price_mode", "CARD" }, { "expected_price_version", 4 } } } } });
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(idle(backend()->business()));
        QTRY_COMPARE(page->property("step").toInt(), 3);
        QQuickItem *draft = item(QStringLiteral("saleDraftLines"));
        QVERIFY(draft && draft->isVisible());
        QCOMPARE(cellTexts(draft), QStringList({ "25", "27.9000", "%0 / %20", "837.00" }));
        reveal(draft);
        shot(QStringLiteral("quick-sale-review.png"));
        QVERIFY(press(QStringLiteral("saleBackButton")));
        page->setProperty("lines", QVariantList());
    }

    // A dispatch note made from an invoice carries no prices: its lines say
    // nothing is missing a calculation. FTS/2026/0007 is an invoice of its
    // own that no note shipped yet.
    void dispatchNoteLines()
    {
        show(18);
        QQuickItem *page = m_client->page(18);
        QObject *documents = backend()->documents();
        QVERIFY(idle(documents));
        QVERIFY(QMetaObject::invokeMethod(page, "openRecord",
            Q_ARG(QVariant, QStringLiteral("sales")), Q_ARG(QVariant, QStringLiteral("fat-0007"))));
        QVERIFY(idle(documents));
        QVERIFY(press(QStringLiteral("accountingCreateDispatch")));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("create"));
        QQuickItem *address = item(QStringLiteral("documentShippingAddress"));
        QVERIFY(address);
        address->setProperty("text", QStringLiteral("Rasimpaşa Mah. Karakolhane Cad. No: 14"));
        QVERIFY(QMetaObject::invokeMethod(address, "textEdited"));
        QVERIFY(press(QStringLiteral("accountingNextButton")));
        QVERIFY(idle(documents));
        QTRY_COMPARE(page->property("step").toInt(), 2);
        QVERIFY(press(QStringLiteral("accountingNextButton")));
        QVERIFY(idle(documents));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("detail"));
        QQuickItem *lines = item(QStringLiteral("accountingStoredLines"));
        QVERIFY(lines && lines->isVisible());
        const QStringList cells = cellTexts(lines);
        QVERIFY(!cells.isEmpty());
        QVERIFY2(!cells.join(QLatin1Char('|')).contains(QStringLiteral("Hesaplanmadı")),
            qPrintable(cells.join(QLatin1Char('|'))));
        reveal(lines);
        shot(QStringLiteral("dispatch-note-lines.png"));
    }

    // A dispatch note of goods a note already shipped is refused with the
    // server's sentence, shown on the page: FTR/2026/0042 is the invoice of
    // SAT/2026/0041, which IRS/2026/0001 shipped; the wizard stays before
    // its review.
    void secondDispatchNoteIsRefused()
    {
        show(18);
        QQuickItem *page = m_client->page(18);
        QObject *documents = backend()->documents();
        QVERIFY(idle(documents));
        QVERIFY(QMetaObject::invokeMethod(page, "openRecord",
            Q_ARG(QVariant, QStringLiteral("sales")), Q_ARG(QVariant, QStringLiteral("sat-0042"))));
        QVERIFY(idle(documents));
        QVERIFY(press(QStringLiteral("accountingCreateDispatch")));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("create"));
        QVERIFY(fill(QStringLiteral("documentShippingAddress"),
            QStringLiteral("Rasimpaşa Mah. Karakolhane Cad. No: 14")));
        QVERIFY(press(QStringLiteral("accountingNextButton")));
        QVERIFY(idle(documents));
        QTRY_VERIFY(banner("accountingDocumentBanner")
                        .contains(QStringLiteral("IRS/2026/0001 irsaliyesiyle sevk edildi")));
        QVERIFY(banner("accountingDocumentBanner").contains(QStringLiteral("Kısmi sevk")));
        QCOMPARE(page->property("step").toInt(), 0);
        shot(QStringLiteral("second-dispatch-refused.png"));
    }

    // A receipt started from the card's command menu names the card's unit.
    void stockEntryFromTheCard()
    {
        show(1);
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "openProductCard",
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QTRY_VERIFY(m_client->page(17)->isVisible());
        QVERIFY(idle(backend()->productDetails()));
        QVERIFY(press(QStringLiteral("productDetailsActions")));
        QVERIFY(press(QStringLiteral("productDetailsReceipt")));
        QQuickItem *page = m_client->page(2);
        QTRY_VERIFY(page->isVisible());
        QVERIFY(idle(backend()->packaging()));
        QVERIFY(press(QStringLiteral("stockManualReceiptButton")));
        QTRY_COMPARE(page->property("step").toInt(), 1);
        QQuickItem *measure = item(QStringLiteral("stockMeasure"));
        QVERIFY(measure && measure->isVisible());
        QCOMPARE(measure->property("displayText").toString(), QStringLiteral("Temel birim · MT"));
        shot(QStringLiteral("stock-entry-unit.png"));
    }

    // The manual price dialog takes the picked product's sale tax.
    void manualPriceTax()
    {
        show(23);
        QObject *catalogs = backend()->catalogs();
        QVERIFY(idle(catalogs));
        // The catalog's own actions show once a catalog is open.
        const QVariantList rows
            = catalogs->property("data").toMap().value(QStringLiteral("items")).toList();
        QVERIFY(!rows.isEmpty());
        QVERIFY(QMetaObject::invokeMethod(
            m_client->page(23), "openCatalog", Q_ARG(QVariant, rows.constFirst())));
        QVERIFY(idle(catalogs));
        // The check box that shows the further price actions, ticked from
        // the keyboard.
        QQuickItem *more = item(QStringLiteral("catalogMorePrices"));
        QVERIFY(more && more->isVisible());
        more->forceActiveFocus();
        QTest::keyClick(m_client->window(), Qt::Key_Space);
        QTRY_VERIFY(item(QStringLiteral("catalogMorePrices"))->property("checked").toBool());
        QVERIFY(idle(catalogs));
        QVERIFY(press(QStringLiteral("catalogManualPrice")));
        QTRY_VERIFY(m_client->shownItem(QStringLiteral("catalogManualProduct")));
        QVERIFY(QMetaObject::invokeMethod(item(QStringLiteral("catalogManualProduct")), "choose",
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QVERIFY(idle(catalogs));
        QTRY_COMPARE(item(QStringLiteral("catalogManualTax"))->property("currentValue").toString(),
            QStringLiteral("tax-20"));
        QCOMPARE(item(QStringLiteral("catalogManualTaxOpen"))->property("text").toString(),
            QStringLiteral("KDV %20"));
        QTRY_VERIFY(item(QStringLiteral("catalogManualPreview"))->isEnabled());
        shot(QStringLiteral("manual-price-tax.png"));
        QVERIFY(press(QStringLiteral("catalogManualClose")));
    }
};

QTEST_MAIN(TestFigureScreens)
#include "tst_figurescreens.moc"
