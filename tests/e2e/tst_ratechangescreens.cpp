#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QTest>

// A price taken from the pricing calculator into a foreign-currency document
// whose rate then changes, in a real window against the development server,
// driven with the controls a person uses: a quick sale and a new quote for
// Anadolu in EUR with the rate mistyped as 3,7589, the calculator's 75.0000
// TRY taken as 19.9526 EUR, then "TCMB döviz satışını al" (37.5890). The line
// says that its price was converted again, with both figures, and the saved
// document holds the socket at 75 TRY's worth, not at 749.9983 TRY. The
// pictures are written to test-artifacts/ratechange/.
class TestRateChangeScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestRateChangeScreens()
        : WalkSupport::WindowFixture("ratechange")
    {
    }

private:
    QQuickItem *item(const QString &name) const { return m_client->item(name); }

    // The note under the first line of the lines view `lines`: "" when none
    // shows.
    QString lineNote(const QString &lines) const
    {
        QQuickItem *row = m_client->shownItem(QStringLiteral("documentLine0"), waitShown(lines));
        return row ? WalkSupport::shownText(*m_client, QStringLiteral("documentLineNote"), row)
                   : QString();
    }

    // The value texts of the first line's cells in the lines view `lines`.
    QStringList lineCells(const QString &lines) const
    {
        QStringList texts;
        QQuickItem *row = m_client->shownItem(QStringLiteral("documentLine0"), waitShown(lines));
        for (int cell = 0; row && cell < 4; ++cell) {
            if (QQuickItem *column
                = m_client->shownItem(QStringLiteral("documentLineCell%1").arg(cell), row))
                texts.append(
                    WalkSupport::shownText(*m_client, QStringLiteral("documentLineValue"), column));
        }
        return texts;
    }

    void reveal(const QString &name) const
    {
        if (QQuickItem *target = item(name)) {
            WalkSupport::scrollToTop(target);
            m_client->settle();
        }
    }

    // The shown question about unsaved input answered with "Taslağı bırak".
    bool discardDraft() const
    {
        return waitShown(QStringLiteral("discardQuestion"))
            && press(QStringLiteral("discardConfirmButton"))
            && QTest::qWaitFor([this] { return !shown(QStringLiteral("discardQuestion")); });
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        QVERIFY(WalkSupport::startDataLoaded(backend()));
    }

    void cleanupTestCase() { m_client.reset(); }

    void cleanup() { shotIfFailed(); }

    void takenPriceFollowsTheRate_data()
    {
        QTest::addColumn<bool>("sale");
        QTest::newRow("quick sale") << true;
        QTest::newRow("new quote") << false;
    }
    void takenPriceFollowsTheRate()
    {
        QFETCH(bool, sale);
        const QString prefix = sale ? QStringLiteral("sale") : QStringLiteral("quote");
        const QString lines
            = sale ? QStringLiteral("saleDraftLines") : QStringLiteral("quoteLines");
        const QVariantMap anadolu { { "id", "cus-anadolu" },
            { "name", "Anadolu Yapı Market Ltd. Şti." } };
        QQuickItem *sales = m_client->page(12);
        BusinessController *business = backend()->business();
        CommerceController *commerce = backend()->commerce();

        // The document in EUR at the mistyped rate, and its line editor on
        // the socket.
        if (sale) {
            show(12);
            QVERIFY(idle(business));
            QVERIFY(press(QStringLiteral("newSaleButton")));
            QTRY_COMPARE(sales->property("step").toInt(), 1);
            QVERIFY(choose(QStringLiteral("saleCustomerPicker"), anadolu));
            QVERIFY(choose(QStringLiteral("saleWarehousePicker"),
                { { "id", "wh-merkez" }, { "name", "Merkez depo" } }));
            QVERIFY(saleLineInEuro(QStringLiteral("3,7589")));
        } else {
            show(8);
            QVERIFY(WalkSupport::commerceSectionShown(*m_client, m_client->page(8), 1));
            QVERIFY(idle(commerce));
            QQuickItem *quotes = item(QStringLiteral("quotesPage"));
            QVERIFY(press(QStringLiteral("newQuoteButton")));
            QTRY_VERIFY(quotes->property("editing").toBool());
            QVERIFY(choose(QStringLiteral("quoteCustomer"), anadolu));
            QVERIFY(fill(QStringLiteral("quoteTitle"), QStringLiteral("Priz teklifi")));
            QVERIFY(fill(
                QStringLiteral("quoteIssuer"), QStringLiteral("Yarnelit Örnek Ticaret Ltd. Şti.")));
            QVERIFY(pick(QStringLiteral("quoteFxCurrency"), QStringLiteral("EUR · Euro")));
            QVERIFY(fill(QStringLiteral("quoteFxRate"), QStringLiteral("3,7589")));
            QVERIFY(press(QStringLiteral("openQuoteLineEditor")));
            QVERIFY(opened("quoteLineEditorDialog"));
            QVERIFY(choose(QStringLiteral("quoteProduct"), product(QStringLiteral("prd-priz-ak"))));
        }
        QTRY_COMPARE(
            backend()->catalogs()->property("prices").toMap().value("product_id").toString(),
            QStringLiteral("prd-priz-ak"));
        QVERIFY(fill(sale ? QStringLiteral("saleQuantity") : QStringLiteral("quoteLineQuantity"),
            QStringLiteral("1")));

        // The calculator's card price, as a person takes it.
        const char *calculatorName = sale ? "pricingCalculator" : "quoteLinePricingDialog";
        QVERIFY(press(sale ? QStringLiteral("saleLineCalculator")
                           : QStringLiteral("quoteLinePricingCalculator")));
        QVERIFY(opened(calculatorName));
        QVERIFY(fill(QStringLiteral("ladderCatalogPrice"), QStringLiteral("50")));
        QVERIFY(fill(QStringLiteral("ladderDiscount"), QStringLiteral("0")));
        QVERIFY(fill(QStringLiteral("ladderMarkup"), QStringLiteral("50")));
        QVERIFY(press(QStringLiteral("ladderCalculate")));
        QVERIFY(waitShown(QStringLiteral("ladderOffer")));
        QCOMPARE(backend()->catalogs()->property("example").toMap().value("card_price_net"),
            QVariant(QStringLiteral("75.0000")));
        QVERIFY(WalkSupport::scrollToTop(shown(QStringLiteral("ladderOffer"))));
        m_client->settle();
        shot(prefix + QStringLiteral("-calculated.png"));
        QVERIFY(press(QStringLiteral("ladderUsePrices")));
        QVERIFY(closed(calculatorName));
        verifyText(prefix + (sale ? QStringLiteral("Price") : QStringLiteral("LinePrice")),
            QStringLiteral("19.9526"));
        QVERIFY(press(
            sale ? QStringLiteral("addSaleLineButton") : QStringLiteral("addQuoteLineButton")));
        QVERIFY(closed(sale ? "saleLineEditorDialog" : "quoteLineEditorDialog"));
        reveal(lines);
        QCOMPARE(lineNote(lines),
            QStringLiteral(
                "Hesaplanan fiyattan çevrildi: 75.0000 TRY → 19.9526 EUR · 1 EUR = 3.7589 TRY"));
        QCOMPARE(lineCells(lines).value(1), QStringLiteral("19.9526"));

        // The central bank's rate taken: the line is converted again.
        QVERIFY(press(prefix + QStringLiteral("FxTakeSell")));
        verifyText(prefix + QStringLiteral("FxRate"), QStringLiteral("37.5890"));
        reveal(lines);
        QTRY_COMPARE(lineCells(lines).value(1), QStringLiteral("1.9953"));
        QCOMPARE(lineNote(lines),
            QStringLiteral("Belgenin kuru değişti; fiyat yeniden çevrildi: 75.0000 TRY → 1.9953 "
                           "EUR · 1 EUR = 37.5890 TRY (önceki kurla 19.9526 EUR)."));
        shot(prefix + QStringLiteral("-rate-changed.png"));

        // The rate emptied: the line has no price and says why, and the
        // document is not calculated until a rate is there again.
        QVERIFY(fill(prefix + QStringLiteral("FxRate"), QString()));
        reveal(lines);
        QTRY_COMPARE(lineCells(lines).value(1), QStringLiteral("—"));
        QCOMPARE(lineNote(lines),
            QStringLiteral("Belgenin EUR kuru girilmedi; 75.0000 TRY fiyat EUR olarak alınamaz. "
                           "Önce belgenin kurunu girin ya da TCMB kurunu alın. Fiyat, geçerli bir "
                           "kur girildiğinde yeniden çevrilir."));
        const QString calculate
            = sale ? QStringLiteral("saleNextButton") : QStringLiteral("calculateQuoteButton");
        QVERIFY(!waitShown(calculate)->isEnabled());
        shot(prefix + QStringLiteral("-rate-emptied.png"));
        QVERIFY(press(prefix + QStringLiteral("FxTakeSell")));
        QTRY_COMPARE(lineCells(lines).value(1), QStringLiteral("1.9953"));

        // Calculated and saved: the socket at 75 TRY's worth.
        QVariantList saved;
        if (sale) {
            QVERIFY(press(calculate));
            QVERIFY(idle(business));
            QTRY_COMPARE(sales->property("step").toInt(), 3);
            QVERIFY(press(QStringLiteral("saleNextButton")));
            QVERIFY(idle(business));
            QTRY_COMPARE(sales->property("step").toInt(), 4);
            const QVariantMap document = business->document();
            saved = document.value(QStringLiteral("lines")).toList();
            if (saved.isEmpty())
                saved = document.value(QStringLiteral("snapshot"))
                            .toMap()
                            .value(QStringLiteral("lines"))
                            .toList();
        } else {
            QVERIFY(press(calculate));
            QVERIFY(idle(commerce));
            QVERIFY(press(QStringLiteral("saveQuoteButton")));
            QVERIFY(idle(commerce));
            QVERIFY2(!commerce->failed(), qPrintable(commerce->message()));
            QTRY_VERIFY(!commerce->quote().value(QStringLiteral("quote_no")).toString().isEmpty());
            saved = commerce->quote().value(QStringLiteral("lines")).toList();
            reveal(lines);
        }
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.constFirst().toMap().value(QStringLiteral("unit_price_net")).toString(),
            QStringLiteral("75.0013"));
        shot(prefix + QStringLiteral("-saved.png"));

        // Back to the lists.
        if (sale) {
            QVERIFY(press(QStringLiteral("saleBackButton")));
            QTRY_COMPARE(sales->property("step").toInt(), 0);
        } else {
            QVERIFY(press(QStringLiteral("showQuoteListButton")));
            if (shown(QStringLiteral("discardQuestion")))
                QVERIFY(discardDraft());
            QTRY_VERIFY(!item(QStringLiteral("quotesPage"))->property("editing").toBool());
        }
    }
};

QTEST_MAIN(TestRateChangeScreens)
#include "tst_ratechangescreens.moc"
