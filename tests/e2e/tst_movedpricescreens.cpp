#include "ApiClient.h"
#include "ApiResult.h"
#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "DocumentsController.h"
#include "OtherComputer.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

// A card price that moves between a document's line and its calculation, in
// the main window against the development server, on a real display: a quick
// sale, a sales order of the document centre and a quote each take a product
// at its card price as the line shows it; then another account changes the
// product's card price, and the calculation prices the line at the new one.
// The line shows one unit price, the one its total is worked out at, and
// says that the price moved, with both prices; the save waits, and says so,
// until the person confirms the new price at the line. The document is then
// saved at the price confirmed. The pictures are written to
// test-artifacts/moved-prices/ in the build folder.
class TestMovedPriceScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestMovedPriceScreens()
        : WalkSupport::WindowFixture("moved-prices")
    {
    }

private:
    static inline const QString kProduct = QStringLiteral("/api/v1/products/prd-dubel-8");

    // The card price of `product` moves to `price`, by another account that
    // reads the version it changes first.
    static void moveCard(OtherComputer &other, const QString &product, const QString &price)
    {
        // Read as the product list shows it, found by its code.
        const QString id = product.section(QLatin1Char('/'), -1);
        const QString code = id == QLatin1String("prd-kanal-40") ? QStringLiteral("BGL-KNL-4016")
                                                                 : QStringLiteral("BGL-DBL-8");
        const ApiResult read
            = other.call("GET", QStringLiteral("/api/v1/products?search=%1").arg(code));
        QVERIFY2(read.ok, qPrintable(read.message));
        QJsonValue version;
        for (const QJsonValue &row :
            read.data.toObject().value(QStringLiteral("items")).toArray()) {
            if (row.toObject().value(QStringLiteral("id")).toString() == id)
                version = row.toObject().value(QStringLiteral("price_version"));
        }
        QVERIFY2(!version.isUndefined(), qPrintable(id));
        const ApiResult moved = other.call("PATCH", product,
            { { "sale_price_net", price }, { "expected_price_version", version } });
        QVERIFY2(moved.ok, qPrintable(moved.message));
    }

    // The price version of the Dübel's card now, as another account reads it.
    static int dubelVersion(OtherComputer &other)
    {
        const ApiResult read = other.call("GET", kProduct + QStringLiteral("/sale-prices"));
        return read.ok ? read.data.toObject().value(QStringLiteral("price_version")).toInt() : -1;
    }

    QString lineNote(int index, const QString &view = QStringLiteral("saleDraftLines")) const
    {
        QQuickItem *lines = shown(view);
        QQuickItem *row = lines
            ? m_client->shownItem(QStringLiteral("documentLine%1").arg(index), lines)
            : nullptr;
        QQuickItem *note
            = row ? m_client->shownItem(QStringLiteral("documentLineNote"), row) : nullptr;
        return note ? note->property("text").toString() : QString();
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

    // A sales order of the document centre: Dübel 8 mm at its card price of
    // 129, the card moved to 150 before "Toplamı hesapla". The row shows the
    // price its total is worked out at, says that the card moved from 129 to
    // 150, and "Kaydet" waits for the confirmation at the line; the order is
    // then saved at 150.
    void documentCentreOrderWaitsForTheMovedPrice()
    {
        DocumentsController *documents = backend()->documents();
        show(18);
        QQuickItem *page = m_client->page(18);
        QVERIFY(idle(documents));
        QVERIFY(press(QStringLiteral("newAccountingDocument")));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("choose"));
        QVERIFY(press(QStringLiteral("createDocumentSALES_ORDER")));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("create"));
        QVERIFY(choose(QStringLiteral("documentPartyPicker"),
            { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } }));

        // The line, at the card price the picker shows.
        QVERIFY(press(QStringLiteral("openAccountingLineEditor")));
        QVERIFY(press(QStringLiteral("documentProductPickerOpen")));
        QVERIFY(fill(QStringLiteral("documentProductPickerSearch"), QStringLiteral("BGL-DBL-8")));
        QVERIFY(press(QStringLiteral("documentProductPickerFind")));
        QVERIFY(idle(backend()->lookup()));
        QVERIFY(press(QStringLiteral("documentProductPickerRow0")));
        QVERIFY(fill(QStringLiteral("documentQuantity"), QStringLiteral("2")));
        QVERIFY(press(QStringLiteral("addAccountingLine")));
        QTRY_COMPARE(page->property("lines").toList().size(), 1);
        m_client->settle();
        const QString draftLines = QStringLiteral("accountingDraftLines");
        QCOMPARE(lineValues(draftLines).value(1), QStringLiteral("129.0000"));

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        moveCard(other, kProduct, QStringLiteral("150.0000"));
        if (QTest::currentTestFailed())
            return;

        QVERIFY(press(QStringLiteral("accountingNextButton")));
        QVERIFY(idle(documents));
        QTRY_COMPARE(page->property("step").toInt(), 2);
        m_client->settle();
        const QVariantMap calculated
            = documents->calculation().value(QStringLiteral("lines")).toList().value(0).toMap();
        QCOMPARE(calculated.value(QStringLiteral("unit_price_net")).toString(),
            QStringLiteral("150.0000"));
        QVERIFY(WalkSupport::scrollToTop(shown(draftLines)));
        m_client->settle();
        const QStringList values = lineValues(draftLines);
        QCOMPARE(values.value(1), QStringLiteral("150.0000"));
        QCOMPARE(values.value(3), calculated.value(QStringLiteral("grand_total")).toString());
        const QString note = lineNote(0, draftLines);
        QVERIFY2(
            note.contains(QStringLiteral("129.0000")) && note.contains(QStringLiteral("150.0000")),
            qPrintable(note));
        QQuickItem *confirm = waitShown(QStringLiteral("confirmDocumentPrice0"));
        QVERIFY(confirm);
        QVERIFY(confirm->isEnabled());
        QQuickItem *save = shown(QStringLiteral("accountingNextButton"));
        QCOMPARE(save->property("text").toString(), QStringLiteral("Kaydet"));
        QVERIFY2(!save->isEnabled(), "the order waits for the new price to be confirmed");
        QVERIFY(waitShown(QStringLiteral("documentPriceConfirmHint")));
        shot(QStringLiteral("order-moved.png"));

        QVERIFY(press(QStringLiteral("confirmDocumentPrice0")));
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(!shown(QStringLiteral("confirmDocumentPrice0")));
        QVERIFY(!shown(QStringLiteral("documentPriceConfirmHint")));
        QVERIFY2(lineNote(0, draftLines).contains(QStringLiteral("onaylandı")),
            qPrintable(lineNote(0, draftLines)));
        m_client->settle();
        shot(QStringLiteral("order-confirmed.png"));

        QVERIFY(press(QStringLiteral("accountingNextButton")));
        QVERIFY(idle(documents));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("detail"));
        const QVariantMap saved = documents->document();
        QVERIFY2(!documents->failed(), qPrintable(documents->message()));
        const QVariantList lines = saved.value(QStringLiteral("lines")).toList().isEmpty()
            ? saved.value(QStringLiteral("snapshot"))
                  .toMap()
                  .value(QStringLiteral("lines"))
                  .toList()
            : saved.value(QStringLiteral("lines")).toList();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.constFirst().toMap().value(QStringLiteral("unit_price_net")).toString(),
            QStringLiteral("150.0000"));
        m_client->settle();
        shot(QStringLiteral("order-saved.png"));

        // The card goes back for the quick sale that follows.
        moveCard(other, kProduct, QStringLiteral("129.0000"));
    }

    // A quote: the cable duct at its card price of 34.90, the card moved to
    // 36.50 before "Hesapla". The calculated line says so with both prices,
    // and the quote is saved only once the new price is confirmed.
    void quoteWaitsForTheMovedPrice()
    {
        const QString duct = QStringLiteral("/api/v1/products/prd-kanal-40");
        CommerceController *commerce = backend()->commerce();
        show(8);
        QQuickItem *page = m_client->page(8);
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, page, 1));
        QVERIFY(press(QStringLiteral("newQuoteButton")));
        QVERIFY(choose(QStringLiteral("quoteCustomer"),
            { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } }));
        QVERIFY(fill(QStringLiteral("quoteTitle"), QStringLiteral("Kablo kanalı teklifi")));
        QVERIFY(fill(QStringLiteral("quoteIssuer"), QStringLiteral("Yarnelit Ticaret")));
        QVERIFY(press(QStringLiteral("openQuoteLineEditor")));
        QVERIFY(opened("quoteLineEditorDialog"));
        QVERIFY(choose(QStringLiteral("quoteProduct"), product(QStringLiteral("prd-kanal-40"))));
        QTRY_COMPARE(
            backend()->catalogs()->property("prices").toMap().value("product_id").toString(),
            QStringLiteral("prd-kanal-40"));
        QVERIFY(fill(QStringLiteral("quoteLineQuantity"), QStringLiteral("10")));
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        QTRY_COMPARE(commerce->lines().size(), 1);

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        moveCard(other, duct, QStringLiteral("36.5000"));
        if (QTest::currentTestFailed())
            return;

        QVERIFY(press(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(commerce));
        QTRY_VERIFY(!commerce->calculation().value(QStringLiteral("grand_total")).isNull());
        m_client->settle();
        const QString lines = QStringLiteral("quoteLines");
        QVERIFY(WalkSupport::scrollToTop(shown(lines)));
        m_client->settle();
        QCOMPARE(lineValues(lines).value(1), QStringLiteral("36.5000"));
        const QString note = lineNote(0, lines);
        QVERIFY2(
            note.contains(QStringLiteral("34.9000")) && note.contains(QStringLiteral("36.5000")),
            qPrintable(note));
        QQuickItem *save = shown(QStringLiteral("saveQuoteButton"));
        QVERIFY(save);
        QVERIFY2(!save->isEnabled(), "the quote waits for the new price to be confirmed");
        QVERIFY(waitShown(QStringLiteral("quotePriceConfirmHint")));
        shot(QStringLiteral("quote-moved.png"));

        QVERIFY(press(QStringLiteral("confirmQuotePrice0")));
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(!shown(QStringLiteral("quotePriceConfirmHint")));
        m_client->settle();
        shot(QStringLiteral("quote-confirmed.png"));

        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QVERIFY(idle(commerce));
        QVERIFY2(!commerce->failed(), qPrintable(commerce->message()));
        QTRY_VERIFY(!commerce->quote().value(QStringLiteral("id")).toString().isEmpty());
        QCOMPARE(commerce->quote()
                     .value(QStringLiteral("lines"))
                     .toList()
                     .value(0)
                     .toMap()
                     .value(QStringLiteral("unit_price_net"))
                     .toString(),
            QStringLiteral("36.5000"));
        m_client->settle();
        shot(QStringLiteral("quote-saved.png"));
    }

    // TKL-2026-0039 with a Dübel line at its card price; the card moves,
    // the calculation tells it at the line and "Yeni fiyatı onayla" takes
    // it. The save goes with the version of the price confirmed, not the one
    // the line was added at; a move landing between the save's calculation
    // and its write is refused, told at the line with both prices, and the
    // quote is stored only once the person confirms the newer price.
    void quoteSavedWithTheVersionConfirmed()
    {
        CommerceController *commerce = backend()->commerce();
        const QString path = QStringLiteral("/api/v1/quotes/tkl-0039");
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        moveCard(other, kProduct, QStringLiteral("129.0000"));
        show(8);
        leaveQuote();
        QVERIFY(openQuoteFromList(QStringLiteral("tkl-0039"), path));
        const int base = commerce->quote().value(QStringLiteral("revision")).toInt();
        const int added = dubelVersion(other);
        QVERIFY(added > 0);

        QVERIFY(press(QStringLiteral("openQuoteLineEditor")));
        QVERIFY(opened("quoteLineEditorDialog"));
        QVERIFY(choose(QStringLiteral("quoteProduct"), product(QStringLiteral("prd-dubel-8"))));
        QTRY_COMPARE(
            backend()->catalogs()->property("prices").toMap().value("product_id").toString(),
            QStringLiteral("prd-dubel-8"));
        QVERIFY(fill(QStringLiteral("quoteLineQuantity"), QStringLiteral("4")));
        const int before = commerce->lines().size();
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        QTRY_COMPARE(commerce->lines().size(), before + 1);
        const int index = before;
        QCOMPARE(
            commerce->lines().constLast().toMap().value("expected_price_version").toInt(), added);

        moveCard(other, kProduct, QStringLiteral("150.0000"));
        if (QTest::currentTestFailed())
            return;
        const int confirmedVersion = dubelVersion(other);
        QVERIFY(confirmedVersion > added);
        QVERIFY(press(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(commerce));
        const QString confirm = QStringLiteral("confirmQuotePrice%1").arg(index);
        QVERIFY(waitShown(confirm, 10000) || WalkSupport::scrollToTop(shown("quoteLines")));
        QTRY_COMPARE(commerce->pricesToConfirm(), 1);
        QVERIFY(press(confirm));
        QVERIFY(idle(commerce));
        QTRY_COMPARE(commerce->pricesToConfirm(), 0);
        QCOMPARE(commerce->lines().value(index).toMap().value("expected_price_version").toInt(),
            confirmedVersion);
        m_client->settle();
        shot(QStringLiteral("quote-0039-confirmed.png"));

        // The save's calculation passes; its write is held back while the
        // card moves once more.
        m_server.server().carryOutLateOnce("PATCH", path);
        const int patches = m_server.server().requestCount("PATCH", path);
        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QTRY_COMPARE(m_server.server().requestCount("PATCH", path), patches + 1);
        moveCard(other, kProduct, QStringLiteral("160.0000"));
        if (QTest::currentTestFailed())
            return;
        m_server.server().carryOutLate();
        QTRY_VERIFY(!commerce->busy() && commerce->failed());
        QVERIFY(idle(commerce));
        const QJsonObject sent = m_server.server().requestsTo(path).constLast().json().toObject();
        QCOMPARE(sent.value("lines")
                     .toArray()
                     .at(index)
                     .toObject()
                     .value("expected_price_version")
                     .toInt(),
            confirmedVersion);
        // Nothing was stored; the page says so and tells the newer price at
        // the line, waiting for its confirmation.
        const ApiResult stored = other.call("GET", path);
        QCOMPARE(stored.data.toObject().value("revision").toInt(), base);
        QVERIFY2(commerce->message().contains(QStringLiteral("kaydedilmedi")),
            qPrintable(commerce->message()));
        QVERIFY2(!commerce->message().contains(QStringLiteral("İşlem tamamlandı")),
            qPrintable(commerce->message()));
        QTRY_COMPARE(commerce->pricesToConfirm(), 1);
        QVERIFY(waitShown(confirm));
        m_client->settle();
        const QString note = lineNote(index, QStringLiteral("quoteLines"));
        QVERIFY2(
            note.contains(QStringLiteral("150.0000")) && note.contains(QStringLiteral("160.0000")),
            qPrintable(note));
        QVERIFY(!shown(QStringLiteral("saveQuoteButton"))->isEnabled());
        shot(QStringLiteral("quote-0039-refused.png"));

        QVERIFY(press(confirm));
        QTRY_VERIFY(shown(QStringLiteral("saveQuoteButton"))->isEnabled());
        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QVERIFY(idle(commerce));
        QTRY_COMPARE(commerce->quote().value(QStringLiteral("revision")).toInt(), base + 1);
        QVERIFY2(!commerce->failed(), qPrintable(commerce->message()));
        QCOMPARE(commerce->quote()
                     .value(QStringLiteral("lines"))
                     .toList()
                     .value(index)
                     .toMap()
                     .value(QStringLiteral("unit_price_net"))
                     .toString(),
            QStringLiteral("160.0000"));
        m_client->settle();
        shot(QStringLiteral("quote-0039-saved.png"));
        moveCard(other, kProduct, QStringLiteral("129.0000"));
    }

    void cardMovedBeforeTheReview()
    {
        BusinessController *business = backend()->business();
        show(12);
        QQuickItem *page = m_client->page(12);
        QVERIFY(idle(business));
        QVERIFY(press(QStringLiteral("newSaleButton")));
        QTRY_COMPARE(page->property("step").toInt(), 1);
        QVERIFY(choose(QStringLiteral("saleCustomerPicker"),
            { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } }));
        QVERIFY(choose(QStringLiteral("saleWarehousePicker"),
            { { "id", "wh-merkez" }, { "name", "Merkez depo" } }));

        // The line, at the card price the editor shows.
        QVERIFY(press(QStringLiteral("openSaleLineEditor")));
        QVERIFY(opened("saleLineEditorDialog"));
        QVERIFY(press(QStringLiteral("saleProductPickerOpen")));
        QVERIFY(fill(QStringLiteral("saleProductPickerSearch"), QStringLiteral("BGL-DBL-8")));
        QVERIFY(press(QStringLiteral("saleProductPickerFind")));
        QVERIFY(idle(backend()->lookup()));
        QVERIFY(press(QStringLiteral("saleProductPickerRow0")));
        QObject *catalogs = backend()->catalogs();
        QTRY_COMPARE(
            catalogs->property("prices").toMap().value(QStringLiteral("product_id")).toString(),
            QStringLiteral("prd-dubel-8"));
        const QString before = catalogs->property("prices")
                                   .toMap()
                                   .value(QStringLiteral("card_price_net"))
                                   .toString();
        QCOMPARE(before, QStringLiteral("129.0000"));
        QVERIFY(fill(QStringLiteral("saleQuantity"), QStringLiteral("2")));
        QVERIFY(press(QStringLiteral("addSaleLineButton")));
        QTRY_COMPARE(page->property("lines").toList().size(), 1);
        m_client->settle();
        QCOMPARE(lineValues(QStringLiteral("saleDraftLines")).value(1), before);
        shot(QStringLiteral("line.png"));

        // Another account moves the card price.
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        moveCard(other, kProduct, QStringLiteral("137.6744"));
        if (QTest::currentTestFailed())
            return;

        // The review: one unit price, the one the total is worked out at,
        // and the move said at the line.
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QTRY_COMPARE(page->property("step").toInt(), 3);
        QVERIFY(idle(business));
        m_client->settle();
        const QVariantMap calculated
            = business->calculation().value(QStringLiteral("lines")).toList().value(0).toMap();
        QCOMPARE(calculated.value(QStringLiteral("unit_price_net")).toString(),
            QStringLiteral("137.6744"));
        const QStringList values = lineValues(QStringLiteral("saleDraftLines"));
        QCOMPARE(values.value(1), QStringLiteral("137.6744"));
        QCOMPARE(values.value(3), calculated.value(QStringLiteral("grand_total")).toString());
        const QString note = lineNote(0);
        QVERIFY2(
            note.contains(QStringLiteral("129.0000")) && note.contains(QStringLiteral("137.6744")),
            qPrintable(note));
        QQuickItem *confirm = waitShown(QStringLiteral("confirmSalePrice0"));
        QVERIFY(confirm);
        QVERIFY(confirm->isEnabled());
        QQuickItem *save = shown(QStringLiteral("saleNextButton"));
        QCOMPARE(save->property("text").toString(), QStringLiteral("Satışı kaydet"));
        QVERIFY2(!save->isEnabled(), "the sale waits for the new price to be confirmed");
        QVERIFY(waitShown(QStringLiteral("salePriceConfirmHint")));
        QVERIFY(namedButtonsMissing().isEmpty());
        shot(QStringLiteral("review-moved.png"));
        verifyInReach(QStringLiteral("review-moved"));

        // Confirmed at the line, the sale is saved at the new price.
        QVERIFY(press(QStringLiteral("confirmSalePrice0")));
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(!shown(QStringLiteral("confirmSalePrice0")));
        QVERIFY(!shown(QStringLiteral("salePriceConfirmHint")));
        QVERIFY2(lineNote(0).contains(QStringLiteral("onaylandı")), qPrintable(lineNote(0)));
        QCOMPARE(lineValues(QStringLiteral("saleDraftLines")).value(1), QStringLiteral("137.6744"));
        m_client->settle();
        shot(QStringLiteral("review-confirmed.png"));

        QVERIFY(press(QStringLiteral("saleNextButton")));
        QTRY_COMPARE(page->property("step").toInt(), 4);
        QVERIFY(idle(business));
        const QVariantMap saved = business->document();
        const QVariantList lines = saved.value(QStringLiteral("lines")).toList();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.constFirst().toMap().value(QStringLiteral("unit_price_net")).toString(),
            QStringLiteral("137.6744"));
        m_client->settle();
        shot(QStringLiteral("saved.png"));
    }
};

QTEST_MAIN(TestMovedPriceScreens)
#include "tst_movedpricescreens.moc"
