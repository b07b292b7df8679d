#include "AppController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "InventoryController.h"
#include "ProductsModel.h"
#include "TestSupport.h"
#include "WalkSupport.h"
#include "WrongShapes.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

// Writes of the stock, product, count, catalog and commerce screens answered
// as by a proxy that gives every value of the answer's object another type,
// in the main window against the development server. The server carries
// the write out; the client cannot tell what was recorded. Nothing in the
// window may say the write was saved or show a result built from the wrong
// values: the write is held with the sentence that its outcome is unknown,
// the retry stands where the person is, what was shown before stays, and the
// retry (answered properly) completes it. The pictures are written to
// test-artifacts/wrong-types/ in the build folder.
class TestWrongTypeScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestWrongTypeScreens()
        : WalkSupport::WindowFixture("wrong-types")
    {
    }

    // One write as a person makes it: `prepare` brings the screen to the
    // last press (`submit`, then `confirm` when it asks) and names the path
    // of the write, whose answer to `method` is retyped; `retry` is the
    // button of the held write.
    struct Case
    {
        const char *name;
        void (TestWrongTypeScreens::*prepare)();
        QByteArray method;
        QString submit;
        QString confirm;
        QObject *(*controller)(AppController *);
        // The controller's flag of the held write; null where nothing is
        // held and the same save is pressed again (the product editor).
        const char *pendingProperty;
        QString retry;
        // Texts that only a result built from the wrong values shows.
        QStringList forbidden;
        // What the screen showed before the press and keeps while held.
        void (TestWrongTypeScreens::*kept)();
        // What the completed retry shows.
        void (TestWrongTypeScreens::*completed)();
        // The fields where the person is that the write does not carry (a
        // list's search and filters): they stay open while it is held.
        QStringList notCarried = {};
    };

private:
    QString m_path;

    QQuickItem *item(const QString &name) const { return m_client->item(name); }
    // Presses the shown button `name` as a person does, once it is enabled,
    // scrolled into view first when a page or a list holds it below the fold.
    bool pressWhenEnabled(const QString &name) const
    {
        QQuickItem *button = nullptr;
        TestSupport::waitUntil(
            [this, &button, &name] {
                button = shown(name);
                return button && button->isEnabled();
            },
            10000);
        if (button && m_client->press(button))
            return true;
        return WalkSupport::press(*m_client, name);
    }
    static QVariantMap map(QObject *object, const char *property)
    {
        return object->property(property).toMap();
    }

    // `item` and every item above it are drawn.
    static bool drawn(const QQuickItem *item)
    {
        for (const QQuickItem *node = item; node; node = node->parentItem()) {
            if (!node->isVisible() || node->opacity() <= 0)
                return false;
        }
        return true;
    }

    // The texts the window draws, its open dialogs and menus included.
    QStringList visibleTexts() const
    {
        QStringList texts;
        for (QQuickItem *candidate : ClientWindow::itemsBelow(m_client->rootItem())) {
            if (!candidate->inherits("QQuickText") && !candidate->inherits("QQuickTextInput")
                && !candidate->inherits("QQuickTextEdit"))
                continue;
            const QString text = candidate->property("text").toString();
            if (!text.isEmpty() && drawn(candidate))
                texts.append(text);
        }
        return texts;
    }

    // The drawn banners and cards that tell of a success.
    QStringList successShown() const
    {
        QStringList found;
        for (QQuickItem *candidate : ClientWindow::itemsBelow(m_client->rootItem())) {
            if (candidate->property("severity").toString() != QLatin1String("success")
                || !drawn(candidate) || candidate->width() <= 0)
                continue;
            const QString text = candidate->property("text").toString();
            // A banner hides itself while it has no text; a card has a title.
            if (candidate->objectName().isEmpty() && text.isEmpty()
                && candidate->property("title").toString().isEmpty())
                continue;
            found.append(candidate->objectName() + QLatin1Char(' ')
                + candidate->property("title").toString() + QLatin1Char(' ') + text);
        }
        return found;
    }

    bool call(const QString &name, const char *function, const QVariant &argument) const
    {
        QQuickItem *target = item(name);
        return target && QMetaObject::invokeMethod(target, function, Q_ARG(QVariant, argument));
    }

    bool setText(const QString &name, const QString &text) const
    {
        QQuickItem *field = shown(name);
        if (!field)
            field = item(name);
        return field && field->setProperty("text", text);
    }

    // Types plain ASCII `text` key by key into the shown field `name`, as a
    // person types it.
    bool type(const QString &name, const QString &text) const
    {
        QQuickItem *field = shown(name);
        if (!field)
            return false;
        m_client->click(field);
        field->forceActiveFocus();
        QTest::keyClick(m_client->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_client->window(), Qt::Key_Backspace);
        for (const QChar c : text)
            QTest::keyClick(m_client->window(), c.toLatin1());
        m_client->settle();
        return field->property("text").toString() == text;
    }

public:
    // ---- The steps of each case up to the last press

    // The receipt of 25 m of cable at 18,40 filled in, not yet checked.
    void stockDraft()
    {
        show(1);
        QVERIFY(TestSupport::waitUntil(
            [this] { return backend()->inventory()->products()->count() > 0; }));
        const QVariantMap cable = product(QStringLiteral("prd-nym-3x25"));
        QVERIFY(!cable.isEmpty());
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "productAction",
            Q_ARG(QVariant, QStringLiteral("receipt")), Q_ARG(QVariant, cable)));
        QQuickItem *page = m_client->page(2);
        QTRY_VERIFY(page->isVisible());
        QVERIFY(idle(backend()->packaging()));
        QVERIFY(pressWhenEnabled(QStringLiteral("stockManualReceiptButton")));
        QTRY_COMPARE(page->property("step").toInt(), 1);
        QVERIFY(type(QStringLiteral("stockQuantity"), QStringLiteral("25")));
        QVERIFY(type(QStringLiteral("stockCost"), QStringLiteral("18,40")));
    }
    void stockReceipt()
    {
        stockDraft();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(pressWhenEnabled(QStringLiteral("submitStockButton")));
        QVERIFY(idle(backend()->packaging()));
        QTRY_COMPARE(m_client->page(2)->property("step").toInt(), 2);
        m_path = QStringLiteral("/api/v1/stock/receipts");
    }
    void stockKept()
    {
        QQuickItem *page = m_client->page(2);
        QVERIFY(page->property("step").toInt() < 3);
        QCOMPARE(page->property("quantityText").toString(), QStringLiteral("25"));
        QVERIFY(!shown(QStringLiteral("stockResultCard")));
        QVERIFY(shown(QStringLiteral("stockPendingBanner")));
    }
    void stockCompleted()
    {
        QQuickItem *page = m_client->page(2);
        QTRY_COMPARE(page->property("step").toInt(), 3);
        const QVariantMap saved = page->property("savedMovement").toMap();
        QCOMPARE(
            saved.value(QStringLiteral("movement_type")).toString(), QStringLiteral("RECEIPT"));
        QCOMPARE(
            saved.value(QStringLiteral("quantity_delta")).toString(), QStringLiteral("25.000"));
    }

    void productSave()
    {
        show(1);
        QVERIFY(TestSupport::waitUntil(
            [this] { return backend()->inventory()->products()->count() > 0; }));
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "productAction",
            Q_ARG(QVariant, QStringLiteral("edit")),
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QQuickItem *page = m_client->page(5);
        QTRY_VERIFY(page->isVisible());
        QVERIFY(idle(backend()->packaging()));
        QTRY_VERIFY(shown(QStringLiteral("editName")));
        QVERIFY(type(QStringLiteral("editName"), QStringLiteral("NYM kablo 3x2,5 mm2 (rulo)")));
        m_path = QStringLiteral("/api/v1/products/prd-nym-3x25");
    }
    // The product editor's pricing calculator on the cable with a catalog
    // price typed, not yet calculated.
    void priceDraft()
    {
        productSave();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(pressWhenEnabled(QStringLiteral("productPricingButton")));
        QTRY_VERIFY(shown(QStringLiteral("ladderCatalogPrice")));
        QVERIFY(type(QStringLiteral("ladderCatalogPrice"), QStringLiteral("24,80")));
        QVERIFY(type(QStringLiteral("ladderMarkup"), QStringLiteral("35")));
    }
    void productKept()
    {
        QQuickItem *page = m_client->page(5);
        QVERIFY(page->property("step").toInt() < 4);
        QVERIFY(page->property("activeChecked").toBool());
        QVERIFY(!visibleTexts().contains(QStringLiteral("Pasif")));
        QVERIFY(shown(QStringLiteral("editName")));
    }
    void productCompleted() { QTRY_COMPARE(m_client->page(5)->property("step").toInt(), 4); }

    void countEntry()
    {
        show(10);
        QObject *counts = backend()->counts();
        QVERIFY(idle(counts));
        QVERIFY(
            QMetaObject::invokeMethod(counts, "open", Q_ARG(QString, QStringLiteral("cnt-0007"))));
        QVERIFY(idle(counts));
        QTRY_VERIFY(shown(QStringLiteral("countLines")));
        m_countLines = map(counts, "document").value(QStringLiteral("lines")).toList().size();
        QVERIFY(m_countLines > 2);
        QQuickItem *lines = shown(QStringLiteral("countLines"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY(QMetaObject::invokeMethod(
                        lines, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 2))
            && row);
        // Pressed as a person presses it: brought into view and clicked once
        // the page has laid the list out. The line is chosen, then its editor
        // opens, built the first time it is.
        QVERIFY(m_client->press(row));
        QVERIFY(TestSupport::waitUntil([counts] {
            return !counts->property("product")
                        .toMap()
                        .value(QStringLiteral("product_id"))
                        .toString()
                        .isEmpty();
        }));
        QVERIFY(TestSupport::waitUntil(
            [this] { return shown(QStringLiteral("countQuantity")); }, 10000));
        QVERIFY(type(QStringLiteral("countQuantity"), QStringLiteral("20,5")));
        m_path = QStringLiteral("/api/v1/stock-counts/cnt-0007/entries");
    }
    void countEntryKept()
    {
        QObject *counts = backend()->counts();
        QCOMPARE(
            map(counts, "document").value(QStringLiteral("lines")).toList().size(), m_countLines);
        QVERIFY(shown(QStringLiteral("countLineEditorRetry")));
    }
    void countEntryCompleted()
    {
        QTRY_VERIFY(!shown(QStringLiteral("countQuantity")));
        QCOMPARE(
            map(backend()->counts(), "document").value(QStringLiteral("lines")).toList().size(),
            m_countLines);
    }

    // A new partial count of the branch's warehouse with the cable's code
    // typed, not yet looked up.
    void countDraft()
    {
        show(10);
        QObject *counts = backend()->counts();
        QVERIFY(idle(counts));
        QVERIFY(pressWhenEnabled(QStringLiteral("newCountButton")));
        QVERIFY(setText(QStringLiteral("countTitle"), QStringLiteral("Vitrin rafi sayimi")));
        QVERIFY(call(QStringLiteral("countWarehouse"), "choose",
            QVariantMap {
                { "id", "wh-sube" }, { "code", "SUBE1" }, { "name", "Kadıköy şube deposu" } }));
        item(QStringLiteral("countScope"))->setProperty("currentIndex", 1);
        QVERIFY(pressWhenEnabled(QStringLiteral("createCountButton")));
        QVERIFY(idle(counts));
        const QString id = map(counts, "document").value(QStringLiteral("id")).toString();
        QVERIFY(!id.isEmpty());
        m_countId = id;
        QVERIFY(type(QStringLiteral("countCode"), QStringLiteral("KBL-NYM-325")));
        m_path = QStringLiteral("/api/v1/products/resolve");
    }
    // The same count with the cable counted, its differences not yet reviewed.
    void countCounted()
    {
        countDraft();
        if (QTest::currentTestFailed())
            return;
        QObject *counts = backend()->counts();
        QVERIFY(pressWhenEnabled(QStringLiteral("resolveCountButton")));
        QVERIFY(idle(counts));
        QTRY_VERIFY(shown(QStringLiteral("countQuantity")));
        QVERIFY(type(QStringLiteral("countQuantity"), QStringLiteral("172,5")));
        QVERIFY(pressWhenEnabled(QStringLiteral("saveCountLineButton")));
        QVERIFY(idle(counts));
        QTRY_VERIFY(!shown(QStringLiteral("countQuantity")));
        m_countLines = map(counts, "document").value(QStringLiteral("lines")).toList().size();
        QCOMPARE(m_countLines, 1);
        m_path = QStringLiteral("/api/v1/stock-counts/") + m_countId + QStringLiteral("/preview");
    }
    void countApply()
    {
        countCounted();
        if (QTest::currentTestFailed())
            return;
        QObject *counts = backend()->counts();
        QVERIFY(pressWhenEnabled(QStringLiteral("previewCountButton")));
        QVERIFY(idle(counts));
        QVERIFY(map(counts, "review").value(QStringLiteral("can_apply")).toBool());
        m_path = QStringLiteral("/api/v1/stock-counts/") + m_countId + QStringLiteral("/apply");
    }
    void countApplyKept()
    {
        QObject *counts = backend()->counts();
        const QVariantMap document = map(counts, "document");
        QCOMPARE(document.value(QStringLiteral("id")).toString(), m_countId);
        QCOMPARE(document.value(QStringLiteral("lines")).toList().size(), m_countLines);
        QVERIFY(document.value(QStringLiteral("state")).toString() != QStringLiteral("APPLIED"));
    }
    void countApplyCompleted()
    {
        QCOMPARE(map(backend()->counts(), "document").value(QStringLiteral("state")).toString(),
            QStringLiteral("APPLIED"));
    }

    void supplierDiscount()
    {
        show(24);
        QObject *catalogs = backend()->catalogs();
        QQuickItem *sheet = m_client->page(24);
        QTRY_VERIFY(
            sheet->property("supplierDataReady").toBool() && !catalogs->property("busy").toBool());
        m_storedDiscount = shown(QStringLiteral("storedDiscount"))->property("text").toString();
        QVERIFY(type(QStringLiteral("supplierDiscount"), QStringLiteral("45")));
        m_path = QStringLiteral("/api/v1/catalogs/suppliers/sup-anadolu-elektrik/discount");
    }
    void supplierDiscountKept()
    {
        QCOMPARE(
            shown(QStringLiteral("storedDiscount"))->property("text").toString(), m_storedDiscount);
        QCOMPARE(shown(QStringLiteral("supplierDiscount"))->property("text").toString(),
            QStringLiteral("45"));
    }
    // The development server answers the fixture's record of the discount.
    void supplierDiscountCompleted()
    {
        QCOMPARE(backend()->catalogs()->property("message").toString(),
            QStringLiteral("Tedarikçinin güncel iskontosu kaydedildi."));
        QVERIFY(!backend()->catalogs()->property("failed").toBool());
    }

    // A new quote of two lines, not yet calculated.
    void quoteDraft()
    {
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 1);
        QObject *commerce = backend()->commerce();
        QTRY_VERIFY(!commerce->property("busy").toBool()
            && !commerce->property("quotes").toList().isEmpty());
        QVERIFY(pressWhenEnabled(QStringLiteral("newQuoteButton")));
        QVERIFY(call(QStringLiteral("quoteCustomer"), "choose",
            QVariantMap { { "id", "cus-ege-cam" }, { "name", "Ege Cam ve Alüminyum San. A.Ş." } }));
        QVERIFY(type(QStringLiteral("quoteTitle"), QStringLiteral("Depo aydinlatma yenileme")));
        QVERIFY(setText(
            QStringLiteral("quoteIssuer"), QStringLiteral("Yarnelit Örnek Ticaret Ltd. Şti.")));
        QVERIFY(QMetaObject::invokeMethod(commerce, "addLine",
            Q_ARG(QVariantMap,
                (QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "prd-cat6" },
                    { "quantity", "4" }, { "unit_price_net", "4390.0000" },
                    { "discount_rate", "8" }, { "tax_rate_id", "tax-20" } }))));
        QVERIFY(QMetaObject::invokeMethod(commerce, "addLine",
            Q_ARG(QVariantMap,
                (QVariantMap { { "line_type", "LABOR" },
                    { "description", "Kablo çekimi ve sonlandırma" }, { "quantity", "16" },
                    { "unit_price_net", "650.0000" }, { "discount_rate", "0" },
                    { "tax_rate_id", "tax-20" } }))));
    }
    void quoteSave()
    {
        quoteDraft();
        if (QTest::currentTestFailed())
            return;
        QObject *commerce = backend()->commerce();
        QVERIFY(pressWhenEnabled(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(commerce));
        QCOMPARE(map(commerce, "calculation").value(QStringLiteral("lines")).toList().size(), 2);
        m_path = QStringLiteral("/api/v1/quotes");
    }
    void quoteKept()
    {
        QObject *commerce = backend()->commerce();
        QCOMPARE(commerce->property("lines").toList().size(), 2);
        QVERIFY(map(commerce, "quote").value(QStringLiteral("id")).toString().isEmpty());
        QCOMPARE(shown(QStringLiteral("quoteTitle"))->property("text").toString(),
            QStringLiteral("Depo aydinlatma yenileme"));
    }
    void quoteCompleted()
    {
        const QVariantMap saved = map(backend()->commerce(), "quote");
        QVERIFY(!saved.value(QStringLiteral("id")).toString().isEmpty());
        QCOMPARE(saved.value(QStringLiteral("title")).toString(),
            QStringLiteral("Depo aydinlatma yenileme"));
    }

    // The accepted quote tkl-0040 delivered from the main warehouse.
    void quoteDelivery()
    {
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 1);
        QObject *commerce = backend()->commerce();
        QTRY_VERIFY(!commerce->property("busy").toBool()
            && !commerce->property("quotes").toList().isEmpty());
        if (shown(QStringLiteral("showQuoteListButton")))
            QVERIFY(pressWhenEnabled(QStringLiteral("showQuoteListButton")));
        // "Ayrıntı" on the quote's row.
        const QVariantList rows = commerce->property("quotes").toList();
        int row = 0;
        while (row < rows.size()
            && rows.at(row).toMap().value(QStringLiteral("id")) != QStringLiteral("tkl-0040"))
            ++row;
        QVERIFY(row < rows.size());
        QVERIFY(pressWhenEnabled(QStringLiteral("quoteTableOpen%1").arg(row)));
        const bool opened = TestSupport::waitUntil([commerce] {
            return !commerce->property("busy").toBool()
                && map(commerce, "quote").value(QStringLiteral("id")) == QStringLiteral("tkl-0040");
        });
        if (!opened)
            shot(QStringLiteral("quote-delivery-not-opened.png"));
        QVERIFY2(opened, qPrintable(commerce->property("message").toString()));
        m_quoteLines = map(commerce, "quote").value(QStringLiteral("lines")).toList().size();
        QVERIFY(m_quoteLines > 0);
        QTRY_VERIFY(shown(QStringLiteral("deliveryWarehouse")));
        QVERIFY(call(QStringLiteral("deliveryWarehouse"), "choose",
            QVariantMap {
                { "id", "wh-merkez" }, { "code", "MERKEZ" }, { "name", "Merkez depo" } }));
        QVERIFY(type(QStringLiteral("deliveryReference"), QStringLiteral("IRS-77")));
        m_path = QStringLiteral("/api/v1/quotes/tkl-0040/delivery");
    }
    void quoteDeliveryKept()
    {
        const QVariantMap quote = map(backend()->commerce(), "quote");
        QCOMPARE(quote.value(QStringLiteral("id")).toString(), QStringLiteral("tkl-0040"));
        QCOMPARE(quote.value(QStringLiteral("status")).toString(), QStringLiteral("ACCEPTED"));
        QVERIFY(quote.value(QStringLiteral("delivery")).toMap().isEmpty());
        QCOMPARE(quote.value(QStringLiteral("lines")).toList().size(), m_quoteLines);
    }
    void quoteDeliveryCompleted()
    {
        const QVariantMap delivery
            = map(backend()->commerce(), "quote").value(QStringLiteral("delivery")).toMap();
        QVERIFY2(delivery.value(QStringLiteral("delivery_no"))
                     .toString()
                     .contains(QRegularExpression(QStringLiteral("^TSL-2026-\\d{4}$"))),
            qPrintable(delivery.value(QStringLiteral("delivery_no")).toString()));
    }

    // A delivery of cable from a supplier, not yet calculated.
    void purchaseDraft()
    {
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 3);
        QObject *purchases = backend()->purchases();
        QTRY_VERIFY(!purchases->property("busy").toBool()
            && !purchases->property("receipts").toList().isEmpty());
        QVERIFY(pressWhenEnabled(QStringLiteral("newPurchaseButton")));
        QVERIFY(call(QStringLiteral("purchaseSupplier"), "choose",
            QVariantMap {
                { "id", "sup-anadolu-elektrik" }, { "name", "Anadolu Elektrik Toptan A.Ş." } }));
        QVERIFY(call(QStringLiteral("purchaseWarehouse"), "choose",
            QVariantMap {
                { "id", "wh-merkez" }, { "code", "MERKEZ" }, { "name", "Merkez depo" } }));
        // Each delivery has the supplier's document number of its own.
        QVERIFY(type(QStringLiteral("purchaseReference"),
            QStringLiteral("AE2026-%1").arg(412 + m_purchaseDrafts++)));
        QVERIFY(setText(QStringLiteral("purchaseDocumentDate"), QStringLiteral("2026-03-02")));
        QVERIFY(QMetaObject::invokeMethod(purchases, "addLine",
            Q_ARG(QVariantMap,
                (QVariantMap { { "product_id", "prd-nym-3x25" }, { "quantity", "500" },
                    { "unit_price_net", "18.4000" }, { "discount_rate", "0" },
                    { "tax_rate_id", "tax-20" } }))));
    }
    void purchaseReceipt()
    {
        purchaseDraft();
        if (QTest::currentTestFailed())
            return;
        QObject *purchases = backend()->purchases();
        QVERIFY(pressWhenEnabled(QStringLiteral("calculatePurchaseButton")));
        QVERIFY(idle(purchases));
        QCOMPARE(map(purchases, "calculation").value(QStringLiteral("grand_total")).toString(),
            QStringLiteral("11040.00"));
        m_path = QStringLiteral("/api/v1/purchase-receipts");
    }
    void purchaseKept()
    {
        QObject *purchases = backend()->purchases();
        QCOMPARE(purchases->property("lines").toList().size(), 1);
        QVERIFY(map(purchases, "receipt").value(QStringLiteral("id")).toString().isEmpty());
        QCOMPARE(map(purchases, "calculation").value(QStringLiteral("grand_total")).toString(),
            QStringLiteral("11040.00"));
    }
    void purchaseCompleted()
    {
        const QVariantMap received = map(backend()->purchases(), "receipt");
        QVERIFY(!received.value(QStringLiteral("id")).toString().isEmpty());
        QCOMPARE(
            received.value(QStringLiteral("grand_total")).toString(), QStringLiteral("11040.00"));
    }

private:
    int m_countLines = 0;
    int m_quoteLines = 0;
    int m_purchaseDrafts = 0;
    QString m_countId;
    QString m_storedDiscount;

    bool startDataLoaded() const { return WalkSupport::startDataLoaded(backend()); }

    // ---- The checks every case makes

    // The controller of `c` has its answer, with the write held or not.
    bool settled(const Case &c, bool held) const
    {
        QObject *controller = c.controller(backend());
        return TestSupport::waitUntil(
            [controller, &c, held] {
                // The inventory says "saving" while its write is on its way.
                if (controller->property("saving").toBool())
                    return false;
                if (!c.pendingProperty)
                    return true;
                return controller->property(c.pendingProperty).toBool() == held
                    && !controller->property("busy").toBool();
            },
            15000);
    }

    void verifyHeld(const Case &c)
    {
        QObject *controller = c.controller(backend());
        QVERIFY(settled(c, true));
        m_client->settle();
        const QString message = controller->property("message").toString();
        const QStringList texts = visibleTexts();
        const QString all = texts.join(QStringLiteral(" | "));
        QVERIFY2(all.contains(QStringLiteral("işlem kaydedilmiş olabilir")),
            qPrintable(QStringLiteral("no unknown-outcome sentence shown; controller says \"")
                + message + QStringLiteral("\"; window shows: ") + all));
        QVERIFY2(!all.contains(QStringLiteral("bağlanılamadı")), qPrintable(all));
        // The sentences of a success, on any page.
        static const QStringList successWords { QStringLiteral("kaydedildi"),
            QStringLiteral("tamamlandı"), QStringLiteral("güncellendi") };
        for (const QString &text : c.forbidden + successWords) {
            // A figure counts alone, not as a part of a longer number.
            const QRegularExpression alone(QStringLiteral("(?<![0-9])")
                + QRegularExpression::escape(text) + QStringLiteral("(?![0-9])"));
            const QStringList found = texts.filter(alone);
            QVERIFY2(found.isEmpty(),
                qPrintable(text + QStringLiteral(" shown: ") + found.join(QStringLiteral(" | "))));
        }
        const QStringList successes = successShown();
        QVERIFY2(successes.isEmpty(), qPrintable(successes.join(QStringLiteral(" | "))));
        // A write that may have been done is not told as a failure either.
        for (QQuickItem *candidate : ClientWindow::itemsBelow(m_client->rootItem())) {
            if (candidate->property("severity").toString() == QLatin1String("error")
                && drawn(candidate)
                && candidate->property("text").toString().contains(
                    QStringLiteral("işlem kaydedilmiş olabilir")))
                QFAIL(qPrintable(candidate->objectName()
                    + QStringLiteral(" tells the unknown outcome as a failure")));
        }
        QVERIFY2(shown(c.retry), qPrintable(c.retry + QStringLiteral(" not shown")));
        // What the sentence tells the person to press is there to press.
        const QStringList unnamed = namedButtonsMissing();
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(startDataLoaded());
        WalkSupport::prepareFixturePages(*m_client);
    }

    void cleanup()
    {
        shotIfFailed();
        closePopups();
        QVERIFY(TestSupport::waitUntil([this] { return m_server.server().heldCount() == 0; }));
    }

    void cleanupTestCase() { m_client.reset(); }

    void wrongTypedWrite_data();
    void wrongTypedWrite();
    void heldRetryOutOfSight();
    void exchangeRatesKeepTheLastGood();
    void wrongTypedCheck_data();
    void wrongTypedCheck();
};

namespace {

QObject *inventoryOf(AppController *backend)
{
    return backend->inventory();
}
QObject *countsOf(AppController *backend)
{
    return backend->counts();
}
QObject *catalogsOf(AppController *backend)
{
    return backend->catalogs();
}
QObject *commerceOf(AppController *backend)
{
    return backend->commerce();
}
QObject *purchasesOf(AppController *backend)
{
    return backend->purchases();
}

const QList<TestWrongTypeScreens::Case> &cases()
{
    using T = TestWrongTypeScreens;
    static const QList<T::Case> table {
        { "stock receipt", &T::stockReceipt, "POST", QStringLiteral("stockConfirmButton"),
            QString(), inventoryOf, "movementPending", QStringLiteral("retryStockButton"),
            { QStringLiteral("Yeni bakiye: 12345"), QStringLiteral("Depodan çıkış"),
                QStringLiteral("STOK DEFTERİNE İŞLENDİ"), QStringLiteral("kaydedildi") },
            &T::stockKept, &T::stockCompleted },
        { "product save", &T::productSave, "PATCH", QStringLiteral("saveProductButton"), QString(),
            inventoryOf, nullptr, QStringLiteral("saveProductButton"),
            { QStringLiteral("Ürün kaydedildi.") }, &T::productKept, &T::productCompleted },
        { "count entry", &T::countEntry, "POST", QStringLiteral("saveCountLineButton"), QString(),
            countsOf, "pending", QStringLiteral("countLineEditorRetry"),
            { QStringLiteral("12345") }, &T::countEntryKept, &T::countEntryCompleted },
        { "count completion", &T::countApply, "POST", QStringLiteral("applyCountButton"),
            QStringLiteral("countApplyConfirmYes"), countsOf, "pending",
            QStringLiteral("countsRetryButton"),
            { QStringLiteral("Sayım tamamlandı"), QStringLiteral("12345") }, &T::countApplyKept,
            &T::countApplyCompleted },
        { "supplier discount", &T::supplierDiscount, "POST",
            QStringLiteral("saveSupplierDiscountButton"), QString(), catalogsOf, "pending",
            QStringLiteral("sheetRetry"),
            { QStringLiteral("iskontosu kaydedildi"), QStringLiteral("12345") },
            &T::supplierDiscountKept, &T::supplierDiscountCompleted,
            // The sheet's search reads; it sends nothing.
            { QStringLiteral("supplierPricingPageSearch") } },
        { "quote save", &T::quoteSave, "POST", QStringLiteral("saveQuoteButton"), QString(),
            commerceOf, "pending", QStringLiteral("saveQuoteButton"),
            { QStringLiteral("kaydedildi"), QStringLiteral("12345") }, &T::quoteKept,
            &T::quoteCompleted },
        { "quote delivery", &T::quoteDelivery, "POST", QStringLiteral("deliverQuoteButton"),
            QStringLiteral("confirmDeliveryButton"), commerceOf, "deliveryPending",
            QStringLiteral("deliverQuoteButton"),
            { QStringLiteral("Teslim kaydedildi"), QStringLiteral("12345") }, &T::quoteDeliveryKept,
            &T::quoteDeliveryCompleted },
        { "purchase receipt", &T::purchaseReceipt, "POST", QStringLiteral("receivePurchaseButton"),
            QStringLiteral("purchaseConfirmButton"), purchasesOf, "pending",
            QStringLiteral("receivePurchaseButton"),
            { QStringLiteral("Alış teslimi kaydedildi"), QStringLiteral("12345") },
            &T::purchaseKept, &T::purchaseCompleted },
    };
    return table;
}

} // namespace

void TestWrongTypeScreens::wrongTypedWrite_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).name) << i;
}

void TestWrongTypeScreens::wrongTypedWrite()
{
    QFETCH(int, index);
    const Case &c = cases().at(index);
    m_path.clear();
    (this->*c.prepare)();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_path.isEmpty());
    const QString slug = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'));
    auto sent = [this, &c] {
        int count = 0;
        for (const FakeRequest &request : m_server.server().requestsTo(m_path))
            count += request.method == c.method ? 1 : 0;
        return count;
    };
    const int before = sent();

    m_server.retypeOnce(c.method, m_path);
    QVERIFY(pressWhenEnabled(c.submit));
    if (!c.confirm.isEmpty())
        QVERIFY(pressWhenEnabled(c.confirm));
    QTRY_COMPARE(sent(), before + 1);
    verifyHeld(c);
    shot(slug + QStringLiteral("-held.png"));
    if (QTest::currentTestFailed())
        return;
    (this->*c.kept)();
    if (QTest::currentTestFailed())
        return;
    // Every field the held write carries is locked: typing changes none. A
    // save that holds nothing is pressed again as the form then stands.
    if (c.pendingProperty)
        verifyLocked(c.notCarried);
    if (QTest::currentTestFailed()) {
        shot(slug + QStringLiteral("-unlocked.png"));
        return;
    }

    // The same request again, answered as the server wrote it.
    QVERIFY(pressWhenEnabled(c.retry));
    QTRY_COMPARE(sent(), before + 2);
    QVERIFY(settled(c, false));
    (this->*c.completed)();
    shot(slug + QStringLiteral("-retried.png"));
}

// A purchase receipt held, the keyboard focus on its retry. Scrolled up with
// the wheel to the delivery note, a click into the locked note takes the
// focus off the retry, and what is typed there sends nothing. Scrolled away
// from the retry with its focus kept, a Space never sends it out of sight: it
// brings the retry into view, and only a Space on the retry in view sends it.
void TestWrongTypeScreens::heldRetryOutOfSight()
{
    purchaseReceipt();
    if (QTest::currentTestFailed())
        return;
    QObject *purchases = backend()->purchases();
    auto sent = [this] {
        int count = 0;
        for (const FakeRequest &request : m_server.server().requestsTo(m_path))
            count += request.method == "POST" ? 1 : 0;
        return count;
    };
    m_server.retypeOnce("POST", m_path);
    QVERIFY(pressWhenEnabled(QStringLiteral("receivePurchaseButton")));
    QVERIFY(pressWhenEnabled(QStringLiteral("purchaseConfirmButton")));
    QTRY_VERIFY_WITH_TIMEOUT(
        purchases->property("pending").toBool() && !purchases->property("busy").toBool(), 10000);
    const int held = sent();

    // Tab brings the focus to the retry, which shows.
    QQuickItem *retry = shown(QStringLiteral("receivePurchaseButton"));
    QVERIFY(retry);
    retry->forceActiveFocus(Qt::TabFocusReason);
    m_client->settle();
    QVERIFY(retry->hasActiveFocus() && WalkSupport::inView(retry));

    QQuickItem *note = item(QStringLiteral("purchaseNote"));
    QQuickItem *scroll = shown(QStringLiteral("purchaseEditorScroll"));
    QVERIFY(note && scroll);
    const QPointF middle = scroll->mapToScene(QPointF(scroll->width() / 2, scroll->height() / 2));
    const auto scrollToNote = [&] {
        for (int turn = 0; turn < 40 && !WalkSupport::inView(note); ++turn)
            WalkSupport::wheel(*m_client, middle, 1);
    };
    scrollToNote();
    QVERIFY(WalkSupport::inView(note));
    QVERIFY(!WalkSupport::inView(retry));
    shot(QStringLiteral("purchase-held-note.png"));

    m_client->click(note);
    QVERIFY(!retry->hasActiveFocus());
    for (const Qt::Key key : { Qt::Key_N, Qt::Key_Space, Qt::Key_Return, Qt::Key_Space })
        QTest::keyClick(m_client->window(), key);
    m_client->settle();
    shot(QStringLiteral("purchase-held-typed.png"));
    QCOMPARE(sent(), held);
    QCOMPARE(note->property("text").toString(), QString());

    // The focus given back to the retry by the keyboard, then the page
    // scrolled away from it with the wheel.
    retry->forceActiveFocus(Qt::TabFocusReason);
    m_client->settle();
    scrollToNote();
    QVERIFY(retry->hasActiveFocus() && !WalkSupport::inView(retry));
    QTest::keyClick(m_client->window(), Qt::Key_Space);
    m_client->settle();
    shot(QStringLiteral("purchase-held-space.png"));
    QCOMPARE(sent(), held);
    QVERIFY(retry->hasActiveFocus());
    QVERIFY(WalkSupport::inView(retry));

    // In view, the same key sends the same request.
    QTest::keyClick(m_client->window(), Qt::Key_Space);
    QTRY_COMPARE(sent(), held + 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        !purchases->property("pending").toBool() && !purchases->property("busy").toBool(), 10000);
    purchaseCompleted();
}

// The start page's rates card asked to refresh the rates, answered with
// every value of another type: the card keeps the rates it showed, says why
// they may be old, and a refresh answered properly shows the rates again
// without the message.
void TestWrongTypeScreens::exchangeRatesKeepTheLastGood()
{
    const QString path = QStringLiteral("/api/v1/fx/rates/refresh");
    show(0);
    QObject *fx = backend()->fx();
    QTRY_VERIFY(!fx->property("ratesBusy").toBool());
    QTRY_VERIFY(shown(QStringLiteral("currencyRate0")));
    const QVariantMap before = map(fx, "rates");
    QVERIFY(!before.value(QStringLiteral("rates")).toList().isEmpty());
    const QString title = shown(QStringLiteral("currencyRatesTitle"))->property("text").toString();
    QStringList rows;
    for (QQuickItem *rate : m_client->items(QStringLiteral("currencyRateBuy")))
        rows.append(rate->property("text").toString());
    const int refreshes = m_server.server().requestsTo(path).size();

    m_server.retypeOnce("POST", path);
    QVERIFY(pressWhenEnabled(QStringLiteral("refreshExchangeRatesButton")));
    QTRY_COMPARE(m_server.server().requestsTo(path).size(), refreshes + 1);
    QTRY_VERIFY(!fx->property("ratesBusy").toBool());
    m_client->settle();
    shot(QStringLiteral("exchange-rates-held.png"));
    QCOMPARE(map(fx, "rates"), before);
    QVERIFY(shown(QStringLiteral("currencyRate0")));
    QCOMPARE(shown(QStringLiteral("currencyRatesTitle"))->property("text").toString(), title);
    QStringList kept;
    for (QQuickItem *rate : m_client->items(QStringLiteral("currencyRateBuy")))
        kept.append(rate->property("text").toString());
    QCOMPARE(kept, rows);
    const QString footer
        = shown(QStringLiteral("currencyRatesFooter"))->property("text").toString();
    QVERIFY2(!fx->property("rateMessage").toString().isEmpty(), qPrintable(footer));
    QCOMPARE(footer, fx->property("rateMessage").toString());
    const QString all = visibleTexts().join(QStringLiteral(" | "));
    QVERIFY2(!all.contains(QStringLiteral("12345")), qPrintable(all));
    const QStringList successes = successShown();
    QVERIFY2(successes.isEmpty(), qPrintable(successes.join(QStringLiteral(" | "))));

    QVERIFY(pressWhenEnabled(QStringLiteral("refreshExchangeRatesButton")));
    QTRY_COMPARE(m_server.server().requestsTo(path).size(), refreshes + 2);
    QTRY_VERIFY(!fx->property("ratesBusy").toBool());
    QVERIFY(fx->property("rateMessage").toString().isEmpty());
    QVERIFY(shown(QStringLiteral("currencyRate0")));
    shot(QStringLiteral("exchange-rates-retried.png"));
}

// The checks before a write (the stock movement's conversion, the quote's
// and the purchase's calculation) answered with every value of another type:
// nothing is shown as checked or calculated, the screen says the answer could
// not be used, and the write that would follow stays closed.
void TestWrongTypeScreens::wrongTypedCheck_data()
{
    QTest::addColumn<QString>("slug");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("write");
    QTest::newRow("stock conversion")
        << QStringLiteral("stock-check") << QStringLiteral("/api/v1/stock/conversion")
        << QStringLiteral("submitStockButton") << QStringLiteral("stockConfirmButton");
    QTest::newRow("quote calculation")
        << QStringLiteral("quote-calculation") << QStringLiteral("/api/v1/quotes/calculate")
        << QStringLiteral("calculateQuoteButton") << QStringLiteral("saveQuoteButton");
    QTest::newRow("purchase calculation")
        << QStringLiteral("purchase-calculation")
        << QStringLiteral("/api/v1/purchase-receipts/calculate")
        << QStringLiteral("calculatePurchaseButton") << QStringLiteral("receivePurchaseButton");
    QTest::newRow("price example")
        << QStringLiteral("price-example") << QStringLiteral("/api/v1/catalogs/prices/example")
        << QStringLiteral("ladderCalculate") << QStringLiteral("ladderUsePrices");
    QTest::newRow("count code") << QStringLiteral("count-code") << QString()
                                << QStringLiteral("resolveCountButton")
                                << QStringLiteral("saveCountLineButton");
    QTest::newRow("count review") << QStringLiteral("count-review") << QString()
                                  << QStringLiteral("previewCountButton")
                                  << QStringLiteral("applyCountButton");
}

void TestWrongTypeScreens::wrongTypedCheck()
{
    QFETCH(QString, slug);
    QFETCH(QString, path);
    QFETCH(QString, check);
    QFETCH(QString, write);
    QObject *controller = nullptr;
    if (slug == QLatin1String("stock-check")) {
        stockDraft();
        controller = backend()->packaging();
    } else if (slug == QLatin1String("quote-calculation")) {
        quoteDraft();
        controller = backend()->commerce();
    } else if (slug == QLatin1String("purchase-calculation")) {
        purchaseDraft();
        controller = backend()->purchases();
    } else if (slug == QLatin1String("price-example")) {
        priceDraft();
        controller = backend()->catalogs();
    } else if (slug == QLatin1String("count-code")) {
        countDraft();
        controller = backend()->counts();
    } else {
        countCounted();
        controller = backend()->counts();
    }
    if (QTest::currentTestFailed())
        return;
    if (path.isEmpty())
        path = m_path;
    const int before = m_server.server().requestsTo(path).size();
    m_server.retypeOnce("POST", path);
    QVERIFY(pressWhenEnabled(check));
    QTRY_COMPARE(m_server.server().requestsTo(path).size(), before + 1);
    QVERIFY(idle(controller));
    m_client->settle();
    shot(slug + QStringLiteral("-wrong-types.png"));

    const QStringList texts = visibleTexts();
    QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                 [](const QString &text) { return WrongShapes::unusable(text); }),
        qPrintable(texts.join(QStringLiteral(" | "))));
    const QRegularExpression wrongFigure(QStringLiteral("(?<![0-9])12345(?![0-9])"));
    QVERIFY2(texts.filter(wrongFigure).isEmpty(),
        qPrintable(texts.filter(wrongFigure).join(QStringLiteral(" | "))));
    QVERIFY(texts.filter(QStringLiteral("İşlem tamamlandı")).isEmpty());
    const QStringList successes = successShown();
    QVERIFY2(successes.isEmpty(), qPrintable(successes.join(QStringLiteral(" | "))));
    QVERIFY(controller->property("failed").toBool());
    QVERIFY(!controller->property("pending").toBool());
    QQuickItem *next = shown(write);
    QVERIFY(!next || !next->isEnabled());
}

QTEST_MAIN(TestWrongTypeScreens)

#include "tst_wrongtypescreens.moc"
