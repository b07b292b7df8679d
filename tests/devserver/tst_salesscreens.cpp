#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "TestSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The sales area of the main window against the development server, as a
// person sees it, in a wide and a narrow window: the company page while
// editing, after a save and with the point-of-sale settings open; a sale
// draft with its lines, its review and its line editor; the sales list, a
// sale with its fiscal receipt and an invoice draft with its electronic
// document. The pictures are written to test-artifacts/sales/ in the build
// folder.
class TestSalesScreens : public QObject
{
    Q_OBJECT

private:
    DevServer m_server;
    std::unique_ptr<ClientWindow> m_client;

    QQuickItem *item(const char *name) const
    {
        return m_client->window()->findChild<QQuickItem *>(QLatin1String(name));
    }

    bool businessIdle() const
    {
        BusinessController *business = m_client->backend()->business();
        PosController *pos = m_client->backend()->pos();
        return TestSupport::waitUntil(
            [business, pos] { return !business->busy() && !pos->busy(); });
    }

    void save(const QString &name) const
    {
        QVERIFY(m_client->saveShot(
            QStringLiteral(YARNELIT_TEST_BINARY_DIR "/test-artifacts/sales"), name));
    }

    void resize(int width, int height) const { QVERIFY(m_client->resize(width, height)); }

    // Scrolls the sales page so that `target` is at the top.
    void scrollTo(QQuickItem *target) const
    {
        QQuickItem *scroll = item("saleScroll");
        QVERIFY(scroll && target);
        auto *flickable = scroll->property("contentItem").value<QQuickItem *>();
        QVERIFY(flickable);
        m_client->settle();
        const qreal top = target
                              ->mapToItem(flickable->property("contentItem").value<QQuickItem *>(),
                                  QPointF(0, 0))
                              .y();
        const qreal most = flickable->property("contentHeight").toReal() - flickable->height();
        flickable->setProperty("contentY", qMax<qreal>(0, qMin(top, most)));
    }

    void call(const char *objectName, const char *function) const
    {
        QQuickItem *target = item(objectName);
        QVERIFY2(target, objectName);
        QVERIFY2(QMetaObject::invokeMethod(target, function), function);
    }

private slots:
    void initTestCase()
    {
        ClientWindow::prepareApplication();
        QString error;
        QVERIFY2(m_server.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_server.listen());
        m_client = std::make_unique<ClientWindow>();
        QVERIFY2(m_client->load(&error), qPrintable(error));
        QVERIFY2(m_client->signIn(m_server.url(), QStringLiteral("yonetici"),
                     QStringLiteral("yarnelit-gelistirme"), 5000, &error),
            qPrintable(error));
        QVERIFY(businessIdle());
    }

    void cleanupTestCase() { m_client.reset(); }

    void companyPage()
    {
        resize(1280, 900);
        m_client->showSlot(13);
        QQuickItem *page = item("companyPage");
        QVERIFY(page && page->isVisible());
        QTRY_VERIFY(item("companyView"));
        QCOMPARE(
            m_client->backend()->business()->company().value("profile").toMap().value("legal_name"),
            QVariant(QStringLiteral("Yarnelit Örnek Ticaret Ltd. Şti.")));
        save(QStringLiteral("company-edit-wide.png"));
        resize(420, 820);
        save(QStringLiteral("company-edit-narrow.png"));

        // The review's confirmation, as the page runs it.
        resize(1280, 900);
        call("companyView", "reviewSave");
        call("companyView", "confirmSave");
        QVERIFY(businessIdle());
        QTRY_COMPARE(page->property("step").toInt(), 4);
        QVERIFY(item("companyResultCard")->isVisible());
        save(QStringLiteral("company-saved-wide.png"));
        resize(420, 820);
        save(QStringLiteral("company-saved-narrow.png"));

        call("companyView", "openPosSettings");
        QVERIFY(businessIdle());
        QTRY_VERIFY(item("posSettingsPanel") && item("posSettingsPanel")->isVisible());
        save(QStringLiteral("company-pos-narrow.png"));
        resize(1280, 900);
        save(QStringLiteral("company-pos-wide.png"));
        call("companyView", "closePosSettings");
    }

    // A sale draft with two lines, its review at step 3 and the line editor.
    void saleDraft()
    {
        resize(1280, 900);
        m_client->showSlot(12);
        QQuickItem *page = item("salesPage");
        QVERIFY(page && page->isVisible());
        // Shown at the list, the page reloads it.
        QVERIFY(businessIdle());
        QVERIFY(QMetaObject::invokeMethod(
            page, "startUnchecked", Q_ARG(QVariant, QStringLiteral("SALE"))));
        QCOMPARE(page->property("step").toInt(), 1);
        page->setProperty("customer",
            QVariantMap { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } });
        page->setProperty(
            "warehouse", QVariantMap { { "id", "wh-merkez" }, { "name", "Merkez depo" } });
        const QVariantList lines {
            QVariantMap { { "name", "Topraklı priz beyaz" }, { "sku", "AKS-PRZ-01" },
                { "unit", "Adet" }, { "card_price", "79.9000" }, { "cash_price", "76.0000" },
                { "price_version", 1 },
                { "input",
                    QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "prd-priz-ak" },
                        { "quantity", "30" }, { "discount_rate", "5" }, { "tax_rate_id", "tax-20" },
                        { "price_mode", "CARD" }, { "expected_price_version", 1 } } } },
            QVariantMap { { "name", "NYM kablo 3x2,5 mm²" }, { "sku", "KBL-NYM-325" },
                { "unit", "Metre" }, { "card_price", "27.9000" }, { "cash_price", "26.5000" },
                { "price_version", 4 },
                { "input",
                    QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "prd-nym-3x25" },
                        { "quantity", "25" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" },
                        { "price_mode", "CASH" }, { "expected_price_version", 4 } } } },
        };
        page->setProperty("lines", lines);
        save(QStringLiteral("sale-draft-wide.png"));
        resize(420, 820);
        save(QStringLiteral("sale-draft-narrow.png"));

        resize(1280, 900);
        QVERIFY(QMetaObject::invokeMethod(page, "next"));
        QVERIFY(businessIdle());
        QTRY_COMPARE(page->property("step").toInt(), 3);
        save(QStringLiteral("sale-review-wide.png"));
        resize(420, 820);
        save(QStringLiteral("sale-review-narrow.png"));

        resize(1280, 900);
        QVERIFY(QMetaObject::invokeMethod(page, "editLine", Q_ARG(QVariant, 1)));
        QVERIFY(businessIdle());
        CatalogController *catalogs = m_client->backend()->catalogs();
        QVERIFY(TestSupport::waitUntil([catalogs] { return !catalogs->busy(); }));
        QTRY_VERIFY(item("saleQuantity") && item("saleQuantity")->isVisible());
        save(QStringLiteral("sale-line-wide.png"));
        resize(420, 820);
        save(QStringLiteral("sale-line-narrow.png"));
        QVERIFY(QMetaObject::invokeMethod(page, "resetLine"));
    }

    // The list, a sale with its fiscal receipt and an invoice draft with its
    // prepared electronic document, opened as a row of the list opens them.
    void savedDocuments()
    {
        // Resizing after the line editor was reset also covers the line
        // cells, which once sat in a layout that lost track of its items.
        resize(1280, 900);
        QQuickItem *page = item("salesPage");
        QVERIFY(page);
        page->setProperty("lines", QVariantList());
        page->setProperty("step", 0);
        QVERIFY(QMetaObject::invokeMethod(page, "refreshPage"));
        QVERIFY(businessIdle());
        BusinessController *business = m_client->backend()->business();
        QCOMPARE(business->documents().size(), 4);
        save(QStringLiteral("sales-list-wide.png"));
        resize(420, 820);
        save(QStringLiteral("sales-list-narrow.png"));

        const QList<QPair<QString, QString>> documents {
            { QStringLiteral("sat-0043"), QStringLiteral("sale") },
            { QStringLiteral("fat-0007"), QStringLiteral("invoice") },
        };
        for (const auto &[id, name] : documents) {
            resize(1280, 900);
            page->setProperty("step", 5);
            business->openDocument(id);
            QVERIFY(businessIdle());
            QCOMPARE(business->document().value("id").toString(), id);
            QQuickItem *panel
                = item(name == QLatin1String("sale") ? "salePosReceipt" : "saleEDocumentPanel");
            QTRY_VERIFY(panel && panel->isVisible());
            scrollTo(panel);
            save(name + QStringLiteral("-document-wide.png"));
            resize(420, 820);
            scrollTo(item("saleResultCard"));
            save(name + QStringLiteral("-document-narrow.png"));
            scrollTo(panel);
            save(name + QStringLiteral("-panel-narrow.png"));
        }
    }
};

QTEST_MAIN(TestSalesScreens)

#include "tst_salesscreens.moc"
