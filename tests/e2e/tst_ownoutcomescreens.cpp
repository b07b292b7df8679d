#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "FxController.h"
#include "InventoryController.h"
#include "ReferenceController.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Screens that share a controller, in the main window against the
// development server: what one screen was told does not follow the user to
// another screen of the same controller, nor to a later opening of the same
// screen. The pictures are written to test-artifacts/own-outcomes/ in the
// build folder.
class TestOwnOutcomeScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestOwnOutcomeScreens()
        : WalkSupport::WindowFixture("own-outcomes")
    {
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
    }

    void cleanupTestCase() { m_client.reset(); }

    // A refused code link on the catalogs page, then a quote line: the
    // dialog opens without the catalogs page's failure.
    void catalogFailureStaysOnTheCatalogsPage()
    {
        CatalogController *catalogs = m_client->backend()->catalogs();
        m_client->showSlot(23);
        QTRY_VERIFY(!catalogs->busy());
        catalogs->link(QVariantMap { { QStringLiteral("id"), QStringLiteral("entry-missing") } },
            QVariantMap { { QStringLiteral("id"), QStringLiteral("prd-nym-3x25") } });
        QTRY_VERIFY(!catalogs->busy());
        QVERIFY(catalogs->failed());
        QTRY_COMPARE(banner("catalogBanner"), catalogs->message());
        shot(QStringLiteral("catalogs-link-refused.png"));

        m_client->showSlot(8);
        QVERIFY(m_client->press(QStringLiteral("commerceTab1")));
        QVERIFY(m_client->press(QStringLiteral("newQuoteButton")));
        QVERIFY(m_client->press(QStringLiteral("openQuoteLineEditor")));
        QTRY_VERIFY(m_client->window()
                        ->findChild<QObject *>(QStringLiteral("quoteLineEditorDialog"))
                        ->property("opened")
                        .toBool());
        m_client->settle();
        QCOMPARE(banner("quoteLineCatalogMessage"), QString());
        shot(QStringLiteral("quote-line-opened.png"));
        QTest::keyClick(m_client->window(), Qt::Key_Escape);
        m_client->settle();

        // The catalogs page opened again shows nothing of its earlier visit.
        m_client->showSlot(23);
        QTRY_VERIFY(!catalogs->busy());
        m_client->settle();
        QCOMPARE(banner("catalogBanner"), QString());
        shot(QStringLiteral("catalogs-opened-again.png"));
    }

    // A refused code link on an open catalog, then the supplier's price
    // rule by its button: the dialog opens without the page's failure,
    // which stays on the page beneath.
    void catalogRuleDialogOpensWithoutThePageFailure()
    {
        CatalogController *catalogs = m_client->backend()->catalogs();
        m_client->showSlot(23);
        QTRY_VERIFY(!catalogs->busy());
        QVariantMap noas;
        for (const QVariant &row :
            catalogs->data().value(QStringLiteral("items")).toList()) {
            if (row.toMap().value(QStringLiteral("id")) == QStringLiteral("cat-noas-2026"))
                noas = row.toMap();
        }
        QVERIFY(!noas.isEmpty());
        QVERIFY(QMetaObject::invokeMethod(
            m_client->page(23), "openCatalog", Q_ARG(QVariant, QVariant(noas))));
        QTRY_VERIFY(!catalogs->busy());
        catalogs->link(QVariantMap { { QStringLiteral("id"), QStringLiteral("entry-missing") } },
            QVariantMap { { QStringLiteral("id"), QStringLiteral("prd-nym-3x25") } });
        QTRY_VERIFY(!catalogs->busy());
        QVERIFY(catalogs->failed());
        const QString refusal = catalogs->message();
        QTRY_COMPARE(banner("catalogBanner"), refusal);

        // The box of "Diğer fiyat işlemleri" is ticked where it is drawn.
        QQuickItem *more = m_client->shownItem(QStringLiteral("catalogMorePrices"));
        QVERIFY(more);
        m_client->settle();
        QTest::mouseClick(m_client->window(), Qt::LeftButton, Qt::NoModifier,
            more->mapToScene(QPointF(12, more->height() / 2)).toPoint());
        QTRY_VERIFY(more->property("checked").toBool());
        QVERIFY(m_client->press(QStringLiteral("catalogRuleSettings")));
        QVERIFY(opened("supplierRuleDialog"));
        m_client->settle();
        QCOMPARE(banner("supplierRuleBanner"), QString());
        shot(QStringLiteral("catalog-rule-opened.png"));
        QVERIFY(m_client->press(QStringLiteral("supplierRuleClose")));
        QVERIFY(closed("supplierRuleDialog"));
        QTRY_COMPARE(banner("catalogBanner"), refusal);
    }

    // A new category refused by the server in the editor; the user leaves
    // the definitions page with the draft kept and comes back: the page and
    // the editor reopened by "Tanım taslağına dön" say nothing of the
    // earlier refusal.
    void refusedDefinitionStaysWithItsVisit()
    {
        ReferenceController *references = m_client->backend()->references();
        // The server refuses the name, as it does for one already in use.
        m_server.server().on("POST", QStringLiteral("/api/v1/reference-data/categories"),
            FakeResponse::error(409, QStringLiteral("Bu adla bir kategori zaten var.")));
        m_client->showSlot(21);
        QTRY_VERIFY(!references->busy());
        QVERIFY(m_client->press(QStringLiteral("newReferenceButton")));
        QVERIFY(opened("referenceEntryDialog"));
        QQuickItem *form = m_client->shownItem(QStringLiteral("referenceForm"));
        QVERIFY(form);
        const QVariant draft = QVariantMap { { QStringLiteral("name"), QStringLiteral("Aydınlatma") } };
        QVERIFY(QMetaObject::invokeMethod(form, "load", Q_ARG(QVariant, draft)));
        QVERIFY(m_client->press(QStringLiteral("saveReferenceButton")));
        QTRY_VERIFY(!references->busy());
        QVERIFY2(references->failed() && !references->pending(), qPrintable(references->message()));
        QTRY_COMPARE(banner("entryErrorBanner"), references->message());
        shot(QStringLiteral("definition-refused.png"));

        m_client->showSlot(1);
        m_client->showSlot(21);
        m_client->settle();
        QVERIFY(m_client->shownItem(QStringLiteral("resumeReferenceButton")));
        QCOMPARE(banner("referenceBanner"), QString());
        shot(QStringLiteral("definitions-opened-again.png"));
        QVERIFY(m_client->press(QStringLiteral("resumeReferenceButton")));
        QVERIFY(opened("referenceEntryDialog"));
        m_client->settle();
        QCOMPARE(banner("entryErrorBanner"), QString());
        shot(QStringLiteral("definition-draft-resumed.png"));
        QTest::keyClick(m_client->window(), Qt::Key_Escape);
        m_client->settle();
    }

    // A product's currency references saved with an answer lost, then
    // "Kur ile fiyat güncelle…" and its "Aynı işlemi tekrar dene": the save
    // ends there with its sentence, and the dialog is left as its opening
    // leaves it, on USD at the day's rate, ready to preview. It runs before
    // any other opening of the price dialog.
    void currencyReferencesRetriedInThePriceDialog()
    {
        FxController *fx = m_client->backend()->fx();
        const QString cable = QStringLiteral("prd-nym-3x25");
        const QString path
            = QStringLiteral("/api/v1/fx/products/") + cable + QStringLiteral("/basis");
        const QVariant product = QVariantMap { { QStringLiteral("id"), cable } };
        QVERIFY(QMetaObject::invokeMethod(
            m_client->window(), "openProductCard", Q_ARG(QVariant, product)));
        QVERIFY(WalkSupport::productCardShown(m_client->backend()));
        m_client->settle();

        QVERIFY(m_client->press(QStringLiteral("productBasisButton")));
        QVERIFY(opened("productBasisDialog"));
        QTRY_VERIFY(
            !fx->busy() && fx->basis().value(QStringLiteral("product_id")).toString() == cable);
        for (const auto &[name, value] : { std::pair { "fxBasisPurchasePrice", "13,5" },
                 std::pair { "fxBasisSalePrice", "21" } }) {
            QQuickItem *field = m_client->shownItem(QLatin1String(name));
            QVERIFY2(field, name);
            field->setProperty("text", QString::fromLatin1(value));
        }
        m_server.server().hangUpOnce("PUT", path);
        QVERIFY(m_client->press(QStringLiteral("fxBasisSave")));
        QTRY_VERIFY(!fx->busy() && fx->pending());
        QVERIFY(m_client->press(QStringLiteral("fxBasisClose")));
        QVERIFY(closed("productBasisDialog"));

        // Opened for the first time while the save is held, the dialog
        // could not take its currency and rate.
        QVERIFY(m_client->press(QStringLiteral("productPriceButton")));
        QVERIFY(opened("productPriceDialog"));
        QTRY_VERIFY(!banner("fxPriceBanner").isEmpty());
        QQuickItem *currency = m_client->shownItem(QStringLiteral("bulkFxCurrency"));
        QVERIFY(currency);
        QCOMPARE(currency->property("currentText").toString(), QStringLiteral("TRY · Türk lirası"));
        m_client->settle();
        shot(QStringLiteral("price-by-rate-held-reference.png"));
        const int puts = m_server.server().requestCount("PUT", path);
        QVERIFY(m_client->press(QStringLiteral("fxPriceRetry")));
        QTRY_VERIFY(!fx->busy() && !fx->pending());
        QCOMPARE(m_server.server().requestCount("PUT", path), puts + 1);
        QTRY_COMPARE(banner("fxPriceBanner"),
            QStringLiteral("Döviz referansları kaydedildi. TRY kart fiyatları değişmedi."));
        QCOMPARE(currency->property("currentText").toString(), QStringLiteral("USD · Dolar"));
        QQuickItem *rate = m_client->shownItem(QStringLiteral("bulkFxRate"));
        QVERIFY(rate);
        QVERIFY(!rate->property("text").toString().isEmpty());
        QQuickItem *preview = m_client->shownItem(QStringLiteral("fxPricePreviewButton"));
        QVERIFY(preview && preview->isEnabled());
        QVERIFY(!m_client->shownItem(QStringLiteral("fxPriceRetry")));
        m_client->settle();
        shot(QStringLiteral("price-by-rate-reference-retried.png"));
        QVERIFY(m_client->press(QStringLiteral("fxPriceClose")));
        QVERIFY(closed("productPriceDialog"));
    }

    // A product's currency references saved in their dialog: the dialog
    // opened again by its button says nothing of that save, and neither does
    // the price-by-rate dialog.
    void currencyReferencesSaveStaysWithItsOpening()
    {
        FxController *fx = m_client->backend()->fx();
        const QString cable = QStringLiteral("prd-nym-3x25");
        const QVariant product = QVariantMap { { QStringLiteral("id"), cable } };
        QVERIFY(QMetaObject::invokeMethod(
            m_client->window(), "openProductCard", Q_ARG(QVariant, product)));
        QVERIFY(WalkSupport::productCardShown(m_client->backend()));
        m_client->settle();

        QVERIFY(m_client->press(QStringLiteral("productBasisButton")));
        QVERIFY(opened("productBasisDialog"));
        QTRY_VERIFY(!fx->busy()
            && fx->basis().value(QStringLiteral("product_id")).toString() == cable);
        for (const auto &[name, value] : { std::pair { "fxBasisPurchasePrice", "12,5" },
                 std::pair { "fxBasisSalePrice", "20" } }) {
            QQuickItem *field = m_client->shownItem(QLatin1String(name));
            QVERIFY2(field, name);
            field->setProperty("text", QString::fromLatin1(value));
        }
        QVERIFY(m_client->press(QStringLiteral("fxBasisSave")));
        QTRY_VERIFY(!fx->busy() && !fx->pending());
        QTRY_COMPARE(banner("fxBasisBanner"),
            QStringLiteral("Döviz referansları kaydedildi. TRY kart fiyatları değişmedi."));
        shot(QStringLiteral("currency-references-saved.png"));
        QVERIFY(m_client->press(QStringLiteral("fxBasisClose")));
        QVERIFY(closed("productBasisDialog"));

        QVERIFY(m_client->press(QStringLiteral("productBasisButton")));
        QVERIFY(opened("productBasisDialog"));
        QTRY_VERIFY(!fx->busy());
        m_client->settle();
        QCOMPARE(banner("fxBasisBanner"), QString());
        shot(QStringLiteral("currency-references-opened-again.png"));
        QVERIFY(m_client->press(QStringLiteral("fxBasisClose")));
        QVERIFY(closed("productBasisDialog"));

        QVERIFY(m_client->press(QStringLiteral("productPriceButton")));
        QVERIFY(opened("productPriceDialog"));
        m_client->settle();
        QCOMPARE(banner("fxPriceBanner"), QString());
        shot(QStringLiteral("price-by-rate-opened.png"));
        QVERIFY(m_client->press(QStringLiteral("fxPriceClose")));
        QVERIFY(closed("productPriceDialog"));
    }

    // An opened quote says "İşlem tamamlandı." on the quotes; the customers
    // say nothing of it.
    void quoteOutcomeStaysWithTheQuotes()
    {
        CommerceController *commerce = m_client->backend()->commerce();
        m_client->showSlot(8);
        QVERIFY(m_client->press(QStringLiteral("commerceTab1")));
        QTRY_VERIFY(!commerce->busy());
        commerce->openQuote(QStringLiteral("tkl-0042"));
        QTRY_VERIFY(!commerce->busy());
        QVERIFY(!commerce->message().isEmpty());
        QTRY_COMPARE(banner("commerceMessage"), commerce->message());
        QVERIFY(m_client->press(QStringLiteral("commerceTab0")));
        m_client->settle();
        QCOMPARE(banner("commerceMessage"), QString());
        shot(QStringLiteral("customers-opened.png"));
    }

    // A stock receipt's new balance is said on the stock movement page and
    // not again when the page opens later.
    void stockReceiptNoticeStaysWithItsVisit()
    {
        InventoryController *inventory = m_client->backend()->inventory();
        m_client->showSlot(2);
        QTRY_VERIFY(inventory->ready() && !inventory->busy());
        inventory->submitMovement(true, QStringLiteral("prd-nym-3x25"), QStringLiteral("12,5"),
            QString(), QStringLiteral("Deneme girişi"));
        QTRY_VERIFY(!inventory->saving() && !inventory->busy());
        QVERIFY2(inventory->notification().contains(QStringLiteral("Yeni bakiye")),
            qPrintable(inventory->notification()));
        QTRY_COMPARE(banner("notification"), inventory->notification());
        shot(QStringLiteral("stock-receipt-saved.png"));

        // The movement list says nothing of it above its rows.
        m_client->showSlot(3);
        QTRY_VERIFY(!inventory->busy());
        m_client->settle();
        QCOMPARE(banner("notification"), QString());
        shot(QStringLiteral("stock-history-opened.png"));

        m_client->showSlot(1);
        m_client->showSlot(2);
        m_client->settle();
        QCOMPARE(banner("notification"), QString());
        shot(QStringLiteral("stock-movement-opened-again.png"));
    }
};

QTEST_MAIN(TestOwnOutcomeScreens)
#include "tst_ownoutcomescreens.moc"
