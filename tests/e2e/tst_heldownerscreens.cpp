#include "AppController.h"
#include "BusinessController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "FinanceController.h"
#include "FxController.h"
#include "InventoryController.h"
#include "PurchaseController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// A held write shown only with its own record, in the main window against
// the development server, on a real display: a write whose answer was lost
// is held for one record, and the person goes on to another record's page or
// button. The page of the other record names the held write with its record,
// or the other record's action is refused with a sentence; nothing of the
// held record shows under the other's name, and no button does nothing
// without a word. The pictures are written to test-artifacts/held-owners/ in
// the build folder.
class TestHeldOwnerScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestHeldOwnerScreens()
        : WalkSupport::WindowFixture("held-owners")
    {
    }

private:
    static inline const QString kDubel = QStringLiteral("prd-dubel-8");
    static inline const QString kDubelName = QStringLiteral("Dübel 8 mm (kutu 250 adet)");
    static inline const QString kCable = QStringLiteral("prd-nym-3x25");

    QString notice() const
    {
        return WalkSupport::shownText(*m_client, QStringLiteral("heldRequestNotice"));
    }

    QString bannerText(const char *name) const
    {
        QQuickItem *banner = shown(QLatin1String(name));
        return banner ? banner->property("text").toString() : QString();
    }

    void openCard(const QString &id) const
    {
        const QVariant product = QVariantMap { { QStringLiteral("id"), id } };
        QVERIFY(QMetaObject::invokeMethod(
            m_client->window(), "openProductCard", Q_ARG(QVariant, product)));
        QObject *details = backend()->productDetails();
        QTRY_VERIFY(details->property("productId").toString() == id
            && !details->property("busy").toBool()
            && !details->property("overview").toMap().isEmpty());
        QVERIFY(idle(backend()->fx()));
        m_client->settle();
    }

    // ---- Writes held for one record, each with its release.

    int m_edits = 0;

    // Dübel's card edit, sent from its editor and its answer lost.
    bool holdProductEdit()
    {
        InventoryController *inventory = backend()->inventory();
        QMetaObject::invokeMethod(m_client->window(), "productAction",
            Q_ARG(QVariant, QStringLiteral("edit")), Q_ARG(QVariant, product(kDubel)));
        QQuickItem *editor = m_client->page(5);
        if (!TestSupport::waitUntil([editor] {
                return editor->isVisible() && editor->property("recordReady").toBool();
            })
            || !idle(backend()->packaging()))
            return false;
        if (!fill(QStringLiteral("editDescription"),
                QStringLiteral("Plastik dübel, kutu %1").arg(++m_edits)))
            return false;
        m_server.server().hangUpOnce("PATCH", QStringLiteral("/api/v1/products/") + kDubel);
        return press(QStringLiteral("saveProductButton")) && TestSupport::waitUntil([inventory] {
            return !inventory->saving() && inventory->productPending();
        });
    }

    // A receipt of one box of Dübel on the stock movement page, its answer lost.
    bool holdMovement()
    {
        InventoryController *inventory = backend()->inventory();
        if (!openManualReceipt(kDubel) || !fill(QStringLiteral("stockQuantity"), QStringLiteral("1"))
            || !press(QStringLiteral("submitStockButton")))
            return false;
        m_server.server().hangUpOnce("POST", QStringLiteral("/api/v1/stock/receipts"));
        return press(QStringLiteral("stockConfirmButton"))
            && TestSupport::waitUntil(
                [inventory] { return !inventory->saving() && inventory->movementPending(); });
    }

    // Anadolu's payment, from its account's page, its answer lost.
    bool holdPayment()
    {
        FinanceController *finance = backend()->finance();
        show(20);
        QQuickItem *page = m_client->page(20);
        if (!WalkSupport::listShown(finance)
            || !QMetaObject::invokeMethod(
                page, "beginAccount", Q_ARG(QVariant, QStringLiteral("fa-0011")))
            || !TestSupport::waitUntil([finance] {
                   return !finance->busy()
                       && finance->account().value(QStringLiteral("id")).toString() == "fa-0011";
               }))
            return false;
        if (!press(QStringLiteral("financePaymentAction"))
            || !fill(QStringLiteral("financeForm_amount"), QStringLiteral("750"))
            || !press(QStringLiteral("previewFinanceAction")) || !idle(finance)
            || !waitShown(QStringLiteral("financeReviewConfirm")))
            return false;
        m_server.server().hangUpOnce("POST", QStringLiteral("/api/v1/finance/operations"));
        const bool held = press(QStringLiteral("financeReviewConfirm"))
            && TestSupport::waitUntil([finance] { return !finance->busy() && finance->pending(); });
        closePopups();
        return held;
    }

    // A quick sale of a tape for Anadolu, its answer lost.
    bool holdSale()
    {
        BusinessController *business = backend()->business();
        const QVariantMap fields { { "kind", "SALE" }, { "customer_id", "cus-anadolu" },
            { "warehouse_id", "wh-merkez" }, { "title", "Satış" }, { "fx", QVariant() },
            { "payment_terms", QVariantMap { { "mode", "CASH" }, { "method", "CASH" } } },
            { "lines",
                QVariantList { QVariantMap { { "line_type", "PRODUCT" },
                    { "product_id", "prd-bant-19" }, { "quantity", "1" },
                    { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } } } } };
        business->preview(fields);
        if (!idle(business) || business->calculation().isEmpty())
            return false;
        m_server.server().hangUpOnce("POST", QStringLiteral("/api/v1/sales"));
        business->save();
        return TestSupport::waitUntil([business] { return !business->busy() && business->pending(); });
    }

    // A new quote for Anadolu, its answer lost.
    bool holdQuote()
    {
        CommerceController *commerce = backend()->commerce();
        const QVariantMap fields { { "fx", QVariant() }, { "customer_id", "cus-anadolu" },
            { "issuer_name", "Yarnelit" }, { "issuer_details", QVariant() },
            { "title", "Bant teklifi" }, { "valid_until", "2026-03-31" }, { "notes", QVariant() } };
        commerce->newQuote();
        commerce->addLine({ { "line_type", "PRODUCT" }, { "product_id", "prd-bant-19" },
            { "quantity", "2" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } });
        commerce->calculate(fields);
        if (!idle(commerce) || commerce->calculation().isEmpty())
            return false;
        m_server.server().hangUpOnce("POST", QStringLiteral("/api/v1/quotes"));
        commerce->saveQuote(fields);
        return TestSupport::waitUntil([commerce] { return !commerce->busy() && commerce->pending(); });
    }

    // A purchase receipt of data cable, its answer lost.
    bool holdPurchase()
    {
        PurchaseController *purchases = backend()->purchases();
        const QVariantMap fields { { "supplier_id", "sup-anadolu-elektrik" },
            { "warehouse_id", "wh-merkez" }, { "reference_number", "AE-HELD-1" },
            { "document_date", "2026-03-02" }, { "fx", QVariant() }, { "note", QVariant() },
            { "payment_terms", QVariantMap { { "mode", "CASH" }, { "method", "BANK" } } } };
        purchases->newReceipt();
        purchases->addLine({ { "product_id", "prd-cat6" }, { "quantity", "1" },
            { "unit_price_net", "2950" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } });
        purchases->calculate(fields);
        if (!idle(purchases) || purchases->calculation().isEmpty())
            return false;
        m_server.server().hangUpOnce("POST", QStringLiteral("/api/v1/purchase-receipts"));
        purchases->receive(fields);
        return TestSupport::waitUntil(
            [purchases] { return !purchases->busy() && purchases->pending(); });
    }

    // The link of a NOAS catalog entry, its answer lost.
    bool holdCatalogLink()
    {
        CatalogController *catalogs = backend()->catalogs();
        catalogs->load(QStringLiteral("cat-noas-2026"));
        if (!idle(catalogs))
            return false;
        QVariantMap entry;
        for (const QVariant &row : catalogs->data().value(QStringLiteral("items")).toList()) {
            if (row.toMap().value(QStringLiteral("id")) == QStringLiteral("ent-noas-0101"))
                entry = row.toMap();
        }
        const QVariantMap linked = product(entry.value(QStringLiteral("product_id")).toString());
        if (entry.isEmpty() || linked.isEmpty())
            return false;
        m_server.server().hangUpOnce(
            "PUT", QStringLiteral("/api/v1/catalogs/entries/ent-noas-0101/product"));
        catalogs->link(entry, linked);
        return TestSupport::waitUntil([catalogs] { return !catalogs->busy() && catalogs->pending(); });
    }

    // Holds a write of the kind `holder` names; true when it is held.
    bool hold(const QString &holder)
    {
        if (holder == QLatin1String("product"))
            return holdProductEdit();
        if (holder == QLatin1String("movement"))
            return holdMovement();
        if (holder == QLatin1String("payment"))
            return holdPayment();
        if (holder == QLatin1String("sale"))
            return holdSale();
        if (holder == QLatin1String("quote"))
            return holdQuote();
        if (holder == QLatin1String("purchase"))
            return holdPurchase();
        if (holder == QLatin1String("catalog"))
            return holdCatalogLink();
        return holder.isEmpty();
    }

    // The held write's retry, until it is held no more.
    bool release(const QString &holder)
    {
        AppController *app = backend();
        QObject *controller = holder == QLatin1String("payment") ? static_cast<QObject *>(app->finance())
            : holder == QLatin1String("sale")     ? static_cast<QObject *>(app->business())
            : holder == QLatin1String("quote")    ? static_cast<QObject *>(app->commerce())
            : holder == QLatin1String("purchase") ? static_cast<QObject *>(app->purchases())
            : holder == QLatin1String("catalog")  ? static_cast<QObject *>(app->catalogs())
                                                  : static_cast<QObject *>(app->inventory());
        const char *retry = holder == QLatin1String("product") ? "retryProduct"
            : holder == QLatin1String("movement")             ? "retryMovement"
            : holder == QLatin1String("quote")                ? "retryQuote"
                                                              : "retry";
        const char *held = holder == QLatin1String("product") ? "productPending"
            : holder == QLatin1String("movement")            ? "movementPending"
                                                             : "pending";
        if (holder.isEmpty())
            return true;
        QMetaObject::invokeMethod(controller, retry);
        return TestSupport::waitUntil([controller, held] {
            return !controller->property(held).toBool() && !controller->property("busy").toBool()
                && !controller->property("saving").toBool();
        });
    }

    struct Request
    {
        QString tag;
        QString function;
        QString holder;
        QVariantList arguments;
        QString refused;
    };

    // The rows of `everyRequestForAnotherRecord`, one or more a request.
    QList<Request> requestRows() const
    {
        const QVariant cable = product(kCable);
        const QVariant card = QVariantMap { { QStringLiteral("id"), kCable } };
        const QString edit = QStringLiteral("Kart düzenleme açılmadı: ") + kDubelName;
        const QString stock = QStringLiteral("Stok işlemi açılmadı: ") + kDubelName;
        const QString receipt = QStringLiteral("Alış teslimi · AE-HELD-1");
        const QString sale = QStringLiteral("Satış · Anadolu Yapı Market Ltd. Şti.");
        const QString anadolu = QStringLiteral("Anadolu Yapı Market Ltd. Şti.");
        return {
            // The product card holds no write: its dialogs name a held one.
            { "openProductCard", "openProductCard", "payment", { card }, {} },
            { "returnToProductCard", "returnToProductCard", "payment", { card }, {} },
            { "ensureProductParent", "ensureProductParent", "payment", { card }, {} },
            // A helper that reads a record's id and opens nothing.
            { "productId", "productId", {}, { card }, {} },
            { "openProductEditor", "openProductEditor", "product", { cable }, edit },
            { "productAction edit", "productAction", "product", { "edit", cable }, edit },
            { "productAction receipt", "productAction", "movement", { "receipt", cable }, stock },
            { "productAction issue", "productAction", "movement", { "issue", cable }, stock },
            // The labels page holds no write.
            { "productAction labels", "productAction", "payment", { "labels", cable }, {} },
            { "purchaseFromStock", "purchaseFromStock", "purchase", { cable },
                "Satın alma açılmadı: " + receipt },
            { "saleFromStock", "saleFromStock", "sale", { cable, QVariantMap() },
                "Satış açılmadı: " + sale },
            { "openSalesDocument", "openSalesDocument", "sale", { "fat-0007" },
                "Satış belgesi açılmadı: " + sale },
            { "beginDocumentTask QUOTE", "beginDocumentTask", "quote", { "QUOTE" },
                "Yeni teklif açılmadı: Bant teklifi" },
            { "beginDocumentTask PURCHASE_RECEIPT", "beginDocumentTask", "purchase",
                { "PURCHASE_RECEIPT" }, "Yeni satın alma açılmadı: " + receipt },
            { "openPurchase", "openPurchase", "purchase", { "pr-0015" },
                "Satın alma belgesi açılmadı: " + receipt },
            { "openFinanceAccount", "openFinanceAccount", "payment", { "fa-0013" },
                "Cari hesap açılmadı: " + anadolu },
            { "beginPurchasePayment", "beginPurchasePayment", "payment",
                { QVariantMap { { "charge_id", "fe-0001" }, { "remaining", "10" },
                    { "direction", "OUT" }, { "document_no", "ALS-1" } } },
                "Ödeme açılmadı: " + anadolu },
            // A catalog entry's link is named by the entry.
            { "openPriceSheet", "openPriceSheet", "catalog",
                { QVariantMap { { "id", "cat-viko-2026" }, { "supplier_id", "sup-marmara-kablo" },
                    { "manufacturer_name", "Viko" } } },
                "Fiyat çalışma sayfası açılmadı: NS-LP6060-40 · LED Panel 60x60 40W Beyaz Işık" },
        };
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        QVERIFY(WalkSupport::startDataLoaded(backend()));
    }

    void cleanup() { shotIfFailed(); }

    void cleanupTestCase() { m_client.reset(); }

    // Dübel 8 mm's price-by-rate apply held after a lost answer; "Kapat",
    // then the cable's card and its "Kur ile fiyat güncelle…": the dialog
    // names Dübel's held apply, and its plan, with Dübel; its retry tells
    // Dübel's outcome under Dübel's name over the cable's card.
    void priceByRateHeldForAnotherProduct()
    {
        FxController *fx = backend()->fx();
        openCard(kDubel);
        QVERIFY(press(QStringLiteral("productPriceButton")));
        QVERIFY(opened("productPriceDialog"));
        QVERIFY(pick(QStringLiteral("fxPriceMethod"),
            QStringLiteral("Mevcut TRY fiyat / eski kur × yeni kur")));
        QVERIFY(fill(QStringLiteral("fxPriceOldRate"), QStringLiteral("30")));
        QQuickItem *previewButton = waitShown(QStringLiteral("fxPricePreviewButton"));
        QVERIFY(previewButton);
        QTRY_VERIFY(previewButton->isEnabled());
        QVERIFY(press(QStringLiteral("fxPricePreviewButton")));
        QVERIFY(idle(fx));
        QVERIFY2(!fx->plan().value(QStringLiteral("id")).toString().isEmpty(),
            qPrintable(fx->message()));
        QCOMPARE(fx->plan().value(QStringLiteral("total")).toInt(), 1);
        const QString apply = QStringLiteral("/api/v1/fx/prices/")
            + fx->plan().value(QStringLiteral("id")).toString() + QStringLiteral("/apply");
        QVERIFY(press(QStringLiteral("fxPriceApplyButton")));
        QVERIFY(opened("fxPriceConfirm"));
        m_server.server().hangUpOnce("POST", apply);
        QVERIFY(press(QStringLiteral("fxPriceConfirmAccept")));
        QTRY_VERIFY(!fx->busy() && fx->pending());
        QVERIFY(press(QStringLiteral("fxPriceClose")));
        QVERIFY(closed("productPriceDialog"));

        openCard(kCable);
        QVERIFY(press(QStringLiteral("productPriceButton")));
        QVERIFY(opened("productPriceDialog"));
        m_client->settle();
        const QString held = bannerText("fxPriceBanner");
        QVERIFY2(held.startsWith(kDubelName + QStringLiteral(" için bekleyen işlem: ")),
            qPrintable(held));
        const QString note = WalkSupport::shownText(*m_client, QStringLiteral("fxPriceNote"));
        QVERIFY2(!note.contains(QStringLiteral("Yalnız açık ürün kartı")), qPrintable(note));
        QVERIFY2(note.startsWith(kDubelName), qPrintable(note));
        shot(QStringLiteral("price-by-rate-held-elsewhere.png"));

        QVERIFY(press(QStringLiteral("fxPriceRetry")));
        QTRY_VERIFY(!fx->busy() && !fx->pending());
        QTRY_COMPARE(bannerText("fxPriceBanner"),
            kDubelName + QStringLiteral(" için işlem: 1 ürünün fiyatı güncellendi."));
        QVERIFY(WalkSupport::shownTexts(*m_client).contains(kDubelName));
        m_client->settle();
        shot(QStringLiteral("price-by-rate-retried-elsewhere.png"));
        QVERIFY(press(QStringLiteral("fxPriceClose")));
        QVERIFY(closed("productPriceDialog"));
    }

    // While Dübel's card edit is held, "Kartı düzenle" on the cable's card
    // says why it does not open, naming Dübel, and the card stays.
    void cardEditHeldForAnotherProduct()
    {
        InventoryController *inventory = backend()->inventory();
        QVERIFY(holdProductEdit());
        QQuickItem *editor = m_client->page(5);

        openCard(kCable);
        QCOMPARE(notice(), QString());
        QVERIFY(press(QStringLiteral("productDetailsActions")));
        QVERIFY(press(QStringLiteral("productDetailsEdit")));
        QTRY_VERIFY(!notice().isEmpty());
        QVERIFY2(notice().startsWith(QStringLiteral("Kart düzenleme açılmadı: ") + kDubelName
                     + QStringLiteral(" için bekleyen işlemin sonucu")),
            qPrintable(notice()));
        QVERIFY(m_client->page(17)->isVisible());
        QCOMPARE(backend()->productDetails()->property("productId").toString(), kCable);
        shot(QStringLiteral("card-edit-refused.png"));

        // Dübel's own "Kartı düzenle" goes to its held edit, whose retry
        // ends it.
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "productAction",
            Q_ARG(QVariant, QStringLiteral("edit")), Q_ARG(QVariant, product(kDubel))));
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(notice(), QString());
        QVERIFY(press(QStringLiteral("saveProductButton")));
        QTRY_VERIFY(!inventory->saving() && !inventory->productPending());
    }

    // While Anadolu's payment is held, Karadeniz's "Cari hesap" says why it
    // does not open, naming Anadolu, and Karadeniz's card page stays.
    void paymentHeldForAnotherAccount()
    {
        FinanceController *finance = backend()->finance();
        QVERIFY(holdPayment());

        show(8);
        QQuickItem *commerce = m_client->page(8);
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, commerce, 0));
        QVariantMap karadeniz;
        QTRY_VERIFY([&] {
            for (const QVariant &row : backend()->commerce()->customers()) {
                if (row.toMap().value(QStringLiteral("id")) == QStringLiteral("cus-karadeniz"))
                    karadeniz = row.toMap();
            }
            return !karadeniz.isEmpty();
        }());
        QQuickItem *customers = shown(QStringLiteral("customersPage"));
        QVERIFY(customers);
        QVERIFY(QMetaObject::invokeMethod(customers, "edit", Q_ARG(QVariant, karadeniz)));
        m_client->settle();
        QVERIFY(press(QStringLiteral("customerAccountButton")));
        QTRY_VERIFY(!notice().isEmpty());
        QVERIFY2(notice().startsWith(QStringLiteral("Cari hesap açılmadı: Anadolu Yapı Market Ltd. "
                                                    "Şti. için bekleyen işlemin sonucu")),
            qPrintable(notice()));
        QVERIFY(commerce->isVisible());
        shot(QStringLiteral("account-refused.png"));

        // The held payment's own page still holds it, and its retry ends it.
        show(20);
        QCOMPARE(notice(), QString());
        QVERIFY(QMetaObject::invokeMethod(finance, "retry"));
        QTRY_VERIFY(!finance->busy() && !finance->pending());
        closePopups();
    }

    // Every request that one page makes of another (the main window's page
    // requests), with the write whose holding keeps the page it needs from
    // another record: held for one record, the request for another is
    // refused where it was made with a sentence that names the held record,
    // and no page changes; a request whose page holds no write is carried
    // out. A request without a row fails.
    void everyRequestForAnotherRecord_data()
    {
        QTest::addColumn<QString>("function");
        // The write held first; "" for none.
        QTest::addColumn<QString>("holder");
        // The request's arguments.
        QTest::addColumn<QVariantList>("arguments");
        // The refusal's opening; "" when the request is carried out.
        QTest::addColumn<QString>("refused");
        for (const Request &row : requestRows())
            QTest::newRow(qPrintable(row.tag))
                << row.function << row.holder << row.arguments << row.refused;
    }

    void everyRequestForAnotherRecord()
    {
        QFETCH(QString, function);
        QFETCH(QString, holder);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, refused);

        QObject *requests = m_client->window()->findChild<QObject *>(QStringLiteral("pageRequests"));
        QVERIFY(requests);
        QVERIFY2(hold(holder), qPrintable(holder));
        show(0);
        requests->setProperty("refusal", QString());
        const int shownBefore = m_client->window()->property("pageIndex").toInt();
        QVariant returned;
        QVERIFY(arguments.size() <= 2);
        const bool called = arguments.size() == 2
            ? QMetaObject::invokeMethod(requests, qPrintable(function),
                  Q_RETURN_ARG(QVariant, returned), Q_ARG(QVariant, arguments.at(0)),
                  Q_ARG(QVariant, arguments.at(1)))
            : QMetaObject::invokeMethod(requests, qPrintable(function),
                  Q_RETURN_ARG(QVariant, returned), Q_ARG(QVariant, arguments.value(0)));
        QVERIFY2(called, qPrintable(function));
        m_client->settle();
        if (refused.isEmpty()) {
            QCOMPARE(notice(), QString());
        } else {
            QTRY_VERIFY(!notice().isEmpty());
            QVERIFY2(notice().startsWith(refused), qPrintable(notice()));
            QCOMPARE(m_client->window()->property("pageIndex").toInt(), shownBefore);
            shot(QStringLiteral("refused-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())
                                                          .replace(QLatin1Char(' '), QLatin1Char('-'))));
        }
        closePopups();
        QVERIFY2(release(holder), qPrintable(holder));
    }

    // The requests of the window's page requests are the rows above.
    void everyRequestHasARow()
    {
        QObject *requests = m_client->window()->findChild<QObject *>(QStringLiteral("pageRequests"));
        QVERIFY(requests);
        QStringList named;
        for (const Request &row : requestRows())
            named << row.function;
        const QMetaObject *meta = requests->metaObject();
        QStringList missing;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            const QString name = QString::fromLatin1(method.name());
            if (method.methodType() != QMetaMethod::Method || name.startsWith(QLatin1Char('_')))
                continue;
            if (!named.contains(name))
                missing << name;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    }
};

QTEST_MAIN(TestHeldOwnerScreens)
#include "tst_heldownerscreens.moc"
