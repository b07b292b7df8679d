#include "AnswerRoutes.h"
#include "AppController.h"
#include "ClientWindow.h"
#include "DevDecimal.h"
#include "DevServer.h"
#include "InventoryController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

// The commercial documents walked as a person walks them in the client's
// main window against the development server, and checked where a person
// looks: a purchase in US dollars shows its dollar total beside the TRY one
// its rate makes, and an invoice of the document centre with a material
// and a labour line says, and does, that one line leaves the warehouse.
// Pictures go to test-artifacts/flows-documents/.
class TestFlowWalkDocuments : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestFlowWalkDocuments()
        : WalkSupport::WindowFixture("flows-documents")
    {
    }

private:
    QQuickItem *item(const QString &name) const { return m_client->item(name); }

    // Picks entry `index` of the shown choice list `name`, as a person
    // picks it.
    bool pick(const QString &name, int index) const
    {
        QQuickItem *select = waitShown(name);
        if (!select || !select->isEnabled())
            return false;
        select->setProperty("currentIndex", index);
        QMetaObject::invokeMethod(select, "activated", Q_ARG(int, index));
        m_client->settle();
        return true;
    }

    // The index of the tax rate `id` in the shown choice list `name`.
    int taxIndex(const QString &name, const QString &id) const
    {
        QQuickItem *select = waitShown(name);
        const int count = select ? select->property("count").toInt() : 0;
        for (int i = 0; i < count; ++i) {
            QVariant value;
            QMetaObject::invokeMethod(
                select, "valueAt", Q_RETURN_ARG(QVariant, value), Q_ARG(int, i));
            if (value.toString() == id)
                return i;
        }
        return -1;
    }

    // Calls `function` of the item named `name` with `argument`.
    bool call(const QString &name, const char *function, const QVariant &argument) const
    {
        QQuickItem *target = waitShown(name);
        return target && QMetaObject::invokeMethod(target, function, Q_ARG(QVariant, argument));
    }

    // Scrolls every view around `target` that scrolls up and down so that
    // it stands near their top, as a person scrolls to it.
    void reveal(QQuickItem *target) const
    {
        for (QQuickItem *view = target->parentItem(); view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable")
                || view->property("contentHeight").toReal() <= view->height() + 0.5)
                continue;
            auto *content = view->property("contentItem").value<QQuickItem *>();
            const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = view->property("contentHeight").toReal() - view->height();
            view->setProperty("contentY", qMax<qreal>(0, qMin(top - 8, most)));
        }
        m_client->settle();
    }

    // The text item that shows `text`, or null.
    QQuickItem *shownWithText(const QString &text) const
    {
        for (QQuickItem *found : ClientWindow::itemsBelow(m_client->rootItem())) {
            if (found->inherits("QQuickText") && found->property("text").toString() == text
                && found->isVisible())
                return found;
        }
        return nullptr;
    }

    // Every shown text named `name`.
    QStringList textsNamed(const QString &name) const
    {
        QStringList texts;
        for (QQuickItem *found : ClientWindow::itemsBelow(m_client->rootItem())) {
            if (found->objectName() == name && WalkSupport::onScreen(found))
                texts << found->property("text").toString();
        }
        return texts;
    }

    // How much a stored line's stock row ("STOK / 1250.500 → 1248.000
    // Metre") says left the warehouse: its balance before less the one
    // after; 0 with a warning when it reads otherwise.
    static DevDecimal::Value stockMoved(const QString &text)
    {
        static const QRegularExpression balances(
            QStringLiteral("^STOK / (-?[\\d.]+) → (-?[\\d.]+) "));
        const QRegularExpressionMatch match = balances.match(text);
        if (!match.hasMatch()) {
            qWarning("no stock row: %s", qPrintable(text));
            return 0;
        }
        return DevDecimal::parse(match.captured(1)) - DevDecimal::parse(match.captured(2));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(TestSupport::waitUntil(
            [this] { return backend()->inventory()->ready() && !backend()->inventory()->busy(); }));
    }

    void init() { m_server.clearMissing(); }

    // Every request of the flow found its resource.
    void cleanup()
    {
        closePopups();
        m_client->settle();
        const QStringList missing = m_server.missing();
        QVERIFY2(missing.isEmpty(),
            qPrintable(QStringLiteral("the development server had no answer for: ")
                + missing.join(QStringLiteral(", "))));
    }

    void cleanupTestCase()
    {
        m_client.reset();
        // Every route the walk called read its answer through a declaration.
        QCOMPARE(AnswerRoutes::undeclaredCalls(), QStringList());
    }

    // A purchase of 10 m of cable at 1,25 USD, the rate typed as 35,6421:
    // its calculation and the recorded receipt show 12.50 USD against
    // 445.53 TRY (1.25 × 35.6421 = 44.5526 TRY a metre, 10 of them
    // 445.526), and the line's TRY price.
    void foreignCurrencyPurchase()
    {
        show(8);
        QQuickItem *commerce = m_client->page(8);
        QObject *purchases = backend()->purchases();
        commerce->setProperty("sectionIndex", 3);
        QVERIFY(idle(purchases));
        QVERIFY(press(QStringLiteral("newPurchaseButton")));
        QVERIFY(waitShown(QStringLiteral("purchaseFxCurrency")));
        QVERIFY(choose(QStringLiteral("purchaseSupplier"),
            { { "id", "sup-marmara-kablo" },
                { "name", "Marmara Kablo ve Elektrik Malz. Ltd. Şti." } }));
        QVERIFY(choose(QStringLiteral("purchaseWarehouse"),
            { { "id", "wh-merkez" }, { "name", "Merkez depo" } }));
        QVERIFY(fill(QStringLiteral("purchaseReference"), QStringLiteral("MKE-USD-0302")));
        // The currency first: it is fixed once the draft has lines.
        QVERIFY(pick(QStringLiteral("purchaseFxCurrency"), 1));
        QVERIFY(fill(QStringLiteral("purchaseFxRate"), QStringLiteral("35,6421")));
        QVERIFY(fill(QStringLiteral("purchaseFxRateDate"), QStringLiteral("2026-03-02")));

        QVERIFY(press(QStringLiteral("openPurchaseLineEditor")));
        QVERIFY(choose(QStringLiteral("purchaseProduct"), product(QStringLiteral("prd-nym-3x25"))));
        QVERIFY(fill(QStringLiteral("purchaseQuantity"), QStringLiteral("10")));
        QVERIFY(fill(QStringLiteral("purchasePrice"), QStringLiteral("1,25")));
        QVERIFY(pick(QStringLiteral("purchaseTax"), 0));
        QVERIFY(press(QStringLiteral("addPurchaseLineButton")));
        QTRY_COMPARE(purchases->property("lines").toList().size(), 1);

        QVERIFY(press(QStringLiteral("calculatePurchaseButton")));
        QVERIFY(idle(purchases));
        QVERIFY2(!purchases->property("failed").toBool(),
            qPrintable(purchases->property("message").toString()));
        QTRY_COMPARE(WalkSupport::shownText(*m_client, QStringLiteral("fxSummaryTotals")),
            QStringLiteral("12.50 USD  →  445.53 TRY"));
        QVERIFY(WalkSupport::shownText(*m_client, QStringLiteral("fxSummaryRate"))
                    .startsWith(QStringLiteral("1 USD = 35.6421 TRY · Elle girilen kur")));
        shot(QStringLiteral("purchase-usd-calculated.png"));

        QVERIFY(press(QStringLiteral("receivePurchaseButton")));
        QVERIFY(opened("purchaseConfirmDialog"));
        QVERIFY(press(QStringLiteral("purchaseConfirmButton")));
        QVERIFY(idle(purchases));
        QVERIFY2(!purchases->property("failed").toBool(),
            qPrintable(purchases->property("message").toString()));
        QTRY_VERIFY(!purchases->property("receipt").toMap().isEmpty());
        // The recorded receipt, as it shows: its dollar and TRY totals, and
        // its line at the TRY price the rate makes.
        QTRY_COMPARE(WalkSupport::shownText(*m_client, QStringLiteral("fxSummaryTotals")),
            QStringLiteral("12.50 USD  →  445.53 TRY"));
        // The receipt's line, at 44.5526 TRY a metre, its total and the
        // document's, 445.53 TRY, and the metres it brought in.
        const QStringList shown = shownTexts();
        QVERIFY2(shown.contains(QStringLiteral("44.5526")), qPrintable(shown.join('\n')));
        QVERIFY2(shown.count(QStringLiteral("445.53")) >= 2, qPrintable(shown.join('\n')));
        QVERIFY2(!shown.contains(QStringLiteral("12.50")), qPrintable(shown.join('\n')));
        const QStringList stock = textsNamed(QStringLiteral("documentLineStock"));
        QCOMPARE(stock.size(), 1);
        QVERIFY2(stockMoved(stock.first()) == DevDecimal::parse(QStringLiteral("-10")),
            qPrintable(stock.first()));
        shot(QStringLiteral("purchase-usd-recorded.png"));
    }

    // An invoice of the document centre from Merkez depo with 2,5 m of
    // cable and a labour line: its review says one line leaves the
    // warehouse, and the saved invoice shows the cable's balance 2,5 lower
    // and no stock on the labour line.
    void documentCentreInvoice()
    {
        show(18);
        QQuickItem *page = m_client->page(18);
        QObject *documents = backend()->documents();
        QVERIFY(idle(documents));
        QVERIFY(press(QStringLiteral("newAccountingDocument")));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("choose"));
        QVERIFY(press(QStringLiteral("createDocumentINVOICE")));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("create"));
        QVERIFY(call(QStringLiteral("documentPartyPicker"), "choose",
            QVariantMap { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } }));
        QVERIFY(call(QStringLiteral("documentWarehousePicker"), "choose",
            QVariantMap { { "id", "wh-merkez" }, { "name", "Merkez depo" } }));

        QVERIFY(press(QStringLiteral("openAccountingLineEditor")));
        QVERIFY(call(QStringLiteral("documentProductPicker"), "choose",
            product(QStringLiteral("prd-nym-3x25"))));
        QVERIFY(fill(QStringLiteral("documentQuantity"), QStringLiteral("2,5")));
        QVERIFY(pick(QStringLiteral("documentTax"),
            taxIndex(QStringLiteral("documentTax"), QStringLiteral("tax-20"))));
        QVERIFY(press(QStringLiteral("addAccountingLine")));
        QTRY_COMPARE(page->property("lines").toList().size(), 1);

        QVERIFY(press(QStringLiteral("openAccountingLineEditor")));
        QVERIFY(pick(QStringLiteral("documentLineType"), 1));
        QVERIFY(fill(QStringLiteral("documentLineDescription"), QStringLiteral("Montaj işçiliği")));
        QVERIFY(fill(QStringLiteral("documentLineUnit"), QStringLiteral("Saat")));
        QVERIFY(fill(QStringLiteral("documentQuantity"), QStringLiteral("1")));
        QVERIFY(fill(QStringLiteral("documentLinePrice"), QStringLiteral("450")));
        QVERIFY(pick(QStringLiteral("documentTax"),
            taxIndex(QStringLiteral("documentTax"), QStringLiteral("tax-20"))));
        QVERIFY(press(QStringLiteral("addAccountingLine")));
        QTRY_COMPARE(page->property("lines").toList().size(), 2);

        QVERIFY(press(QStringLiteral("accountingNextButton")));
        QVERIFY(idle(documents));
        QTRY_COMPARE(page->property("step").toInt(), 2);
        // The review's stock fact, as a person reads it on a screen tall
        // enough to show the whole review.
        QVERIFY(m_client->resize(1280, 1500));
        QQuickItem *effect = nullptr;
        QTRY_VERIFY(
            (effect = shownWithText(QStringLiteral("Kayıtta 1 kalem Merkez depo stoktan düşülür.")))
            && WalkSupport::inView(effect));
        shot(QStringLiteral("invoice-reviewed.png"));
        QVERIFY(m_client->resize(1280, 900));

        QVERIFY(press(QStringLiteral("accountingNextButton")));
        QVERIFY(idle(documents));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("detail"));
        QQuickItem *stored = waitShown(QStringLiteral("accountingStoredLines"));
        QVERIFY(stored);
        reveal(stored);
        // One stock row, on the cable's line: "STOK / 1250.500 → 1248.000 Metre".
        QStringList stock;
        QTRY_VERIFY((stock = textsNamed(QStringLiteral("documentLineStock"))).size() == 1);
        shot(QStringLiteral("invoice-saved.png"));
        QVERIFY2(stockMoved(stock.first()) == DevDecimal::parse(QStringLiteral("2.5")),
            qPrintable(stock.first()));
    }

    // A seller's sales order picks its customer from the server's list; a
    // purchase order, which the company's buyers make, is not offered to the
    // seller. (Last: it signs the window in as the seller.)
    void sellersOrderPicksItsCustomer()
    {
        backend()->session()->logout();
        QString error;
        QVERIFY2(m_client->signIn(m_server.url(), QStringLiteral("satis"),
                     QStringLiteral("yarnelit-gelistirme"), 10000, &error),
            qPrintable(error));
        show(18);
        QQuickItem *page = m_client->page(18);
        QVERIFY(idle(backend()->documents()));
        QVERIFY(press(QStringLiteral("newAccountingDocument")));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("choose"));
        QVERIFY(waitShown(QStringLiteral("createDocumentSALES_ORDER")));
        QVERIFY(!shown(QStringLiteral("createDocumentPURCHASE_ORDER")));
        QVERIFY(press(QStringLiteral("createDocumentSALES_ORDER")));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("create"));
        QVERIFY(press(QStringLiteral("documentPartyPickerOpen")));
        QVERIFY(fill(QStringLiteral("documentPartyPickerSearch"), QStringLiteral("Karadeniz")));
        QVERIFY(press(QStringLiteral("documentPartyPickerFind")));
        QTRY_COMPARE(WalkSupport::shownText(*m_client, QStringLiteral("documentPartyPickerStatus")),
            QStringLiteral("1 kayıt · sayfada en fazla 20 sonuç"));
        QTRY_VERIFY(
            shownTexts().contains(QStringLiteral("Karadeniz Otel İşletmeleri Tic. Ltd. Şti.")));
        shot(QStringLiteral("seller-order-customer.png"));
        QVERIFY(press(QStringLiteral("documentPartyPickerRow0")));
        QTRY_COMPARE(WalkSupport::shownText(*m_client, QStringLiteral("documentPartyPickerOpen")),
            QStringLiteral("Karadeniz Otel İşletmeleri Tic. Ltd. Şti."));
    }
};

QTEST_MAIN(TestFlowWalkDocuments)
#include "tst_flowwalkdocuments.moc"
