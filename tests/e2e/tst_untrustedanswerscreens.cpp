#include "AnswerRoutes.h"
#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

#include <functional>
#include <utility>

// Answers the client cannot trust, in the main window against the
// development server, changed as a proxy changes them before they answer:
// - a quick sale of two lines whose calculation leaves a line's price null,
//   or lists one line of the two: the sale does not reach its review with
//   prices the total was not worked out at, the banner says what was wrong
//   with the calculation, and "Satışı kaydet" is not offered;
// - the quote TKL-2026-0043 with a line's price "-5800.0000", a line without
//   its price, or its currency USD beside no currency record: the quote does
//   not open as done ("İşlem tamamlandı."), nothing offers "Yeni sürüm
//   kaydet", and the banner says what was wrong with it, not that a retry
//   would help.
// The pictures are written to test-artifacts/untrusted-answers/.
class TestUntrustedAnswerScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestUntrustedAnswerScreens()
        : WalkSupport::WindowFixture("untrusted-answers")
    {
    }

private:
    static inline const QString kQuote = QStringLiteral("/api/v1/quotes/tkl-0043");
    static inline const QString kCalculate = QStringLiteral("/api/v1/sales/calculate");

    using Change = WalkSupport::AnswerChange::Change;
    WalkSupport::AnswerChange m_answers;

    void changeAnswers(const QByteArray &method, const QString &path, Change change)
    {
        m_answers.set(method, path, std::move(change));
    }

    // A product found by its code in the sale's line editor, taken at the
    // card price it shows, `quantity` of it.
    bool addLine(const QString &code, const QString &quantity)
    {
        QQuickItem *page = m_client->page(12);
        const int before = page->property("lines").toList().size();
        return press(QStringLiteral("openSaleLineEditor")) && opened("saleLineEditorDialog")
            && press(QStringLiteral("saleProductPickerOpen"))
            && fill(QStringLiteral("saleProductPickerSearch"), code)
            && press(QStringLiteral("saleProductPickerFind")) && idle(backend()->lookup())
            && press(QStringLiteral("saleProductPickerRow0")) && idle(backend()->catalogs())
            && fill(QStringLiteral("saleQuantity"), quantity)
            && press(QStringLiteral("addSaleLineButton")) && TestSupport::waitUntil([page, before] {
                   return page->property("lines").toList().size() == before + 1;
               });
    }

    // A new quick sale for Anadolu from the main warehouse, with two lines.
    QQuickItem *saleOfTwoLines()
    {
        BusinessController *business = backend()->business();
        show(12);
        QQuickItem *page = m_client->page(12);
        if (!idle(business))
            return nullptr;
        // The sale written by an earlier case, still before its review.
        if (page->property("step").toInt() == 1 && page->property("lines").toList().size() == 2)
            return page;
        if (page->property("step").toInt() != 0)
            press(QStringLiteral("saleBackButton"));
        if (!TestSupport::waitUntil([page] { return page->property("step").toInt() == 0; })
            || !press(QStringLiteral("newSaleButton"))
            || !TestSupport::waitUntil([page] { return page->property("step").toInt() == 1; }))
            return nullptr;
        if (!choose(QStringLiteral("saleCustomerPicker"),
                { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } })
            || !choose(QStringLiteral("saleWarehousePicker"),
                { { "id", "wh-merkez" }, { "name", "Merkez depo" } })
            || !addLine(QStringLiteral("BGL-DBL-8"), QStringLiteral("2"))
            || !addLine(QStringLiteral("KBL-NYM-325"), QStringLiteral("3")))
            return nullptr;
        return page;
    }

    bool openFromTheList() { return openQuoteFromList(QStringLiteral("tkl-0043"), kQuote); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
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
        changeAnswers({}, {}, {});
        closePopups();
        if (m_client->page(8) && m_client->page(8)->isVisible())
            leaveQuote();
    }

    void saleCalculationThatDoesNotPriceEveryLine_data()
    {
        QTest::addColumn<bool>("dropLine");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("wrong");
        QTest::newRow("a line's price null")
            << false << "sale-price-null.png"
            << "Sunucunun yanıtında Satır 1 · Net birim fiyat yok.";
        QTest::newRow("one line of two")
            << true << "sale-one-line-of-two.png"
            << "Sunucunun hesaplaması gönderilen her satırı fiyatlandırmadı.";
    }

    void saleCalculationThatDoesNotPriceEveryLine()
    {
        QFETCH(bool, dropLine);
        QFETCH(QString, picture);
        QFETCH(QString, wrong);
        QQuickItem *page = saleOfTwoLines();
        QVERIFY(page);
        changeAnswers("POST", kCalculate, [dropLine](QJsonObject &calculation) {
            QJsonArray lines = calculation.value(QStringLiteral("lines")).toArray();
            if (dropLine) {
                lines.removeLast();
            } else {
                QJsonObject line = lines.first().toObject();
                line.insert(QStringLiteral("unit_price_net"), QJsonValue());
                lines.replace(0, line);
            }
            calculation.insert(QStringLiteral("lines"), lines);
        });
        const int calculations = m_server.server().requestCount("POST", kCalculate);
        const int sales = m_server.server().requestCount("POST", "/api/v1/sales");
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(TestSupport::waitUntil([this, calculations] {
            return m_server.server().requestCount("POST", kCalculate) > calculations;
        }));
        BusinessController *business = backend()->business();
        QVERIFY(idle(business));
        m_client->settle();
        shot(picture);
        QVERIFY2(page->property("step").toInt() < 3, "no review of prices nobody calculated");
        QVERIFY(business->calculation().isEmpty());
        QCOMPARE(banner("salesBanner"), AnswerRoutes::unusableSentence(wrong));
        QQuickItem *next = shown(QStringLiteral("saleNextButton"));
        QVERIFY(next);
        QVERIFY(next->property("text").toString() != QStringLiteral("Satışı kaydet"));
        QCOMPARE(m_server.server().requestCount("POST", "/api/v1/sales"), sales);
    }

    // Answered as the server answers, the same lines reach the review.
    void saleCalculationThatPricesEveryLine()
    {
        QQuickItem *page = saleOfTwoLines();
        QVERIFY(page);
        BusinessController *business = backend()->business();
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QTRY_COMPARE(page->property("step").toInt(), 3);
        QVERIFY(idle(business));
        QCOMPARE(business->calculation().value(QStringLiteral("lines")).toList().size(), 2);
        m_client->settle();
        shot(QStringLiteral("sale-review.png"));
    }

    void quoteThatCannotBeTrusted_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("wrong");
        QTest::newRow("a line's price below zero")
            << "price"
            << "quote-price-negative.png"
            << "Sunucunun gönderdiği teklifteki Satır 1 · Net birim fiyat geçerli bir değer değil.";
        QTest::newRow("a line without its price")
            << "no price"
            << "quote-price-missing.png"
            << "Sunucunun gönderdiği teklifte Satır 1 · Net birim fiyat yok.";
        QTest::newRow("USD without its currency record")
            << "fx"
            << "quote-usd-without-fx.png"
            << "Sunucunun yanıtında belgenin para birimi ile döviz bilgisi birbirini tutmuyor.";
    }

    void quoteThatCannotBeTrusted()
    {
        QFETCH(QString, change);
        QFETCH(QString, picture);
        QFETCH(QString, wrong);
        changeAnswers("GET", kQuote, [change](QJsonObject &quote) {
            if (change == QLatin1String("fx")) {
                quote.insert(QStringLiteral("currency"), QStringLiteral("USD"));
                quote.insert(QStringLiteral("fx_snapshot"), QJsonValue());
                return;
            }
            QJsonArray lines = quote.value(QStringLiteral("lines")).toArray();
            QJsonObject line = lines.first().toObject();
            if (change == QLatin1String("no price"))
                line.remove(QStringLiteral("unit_price_net"));
            else
                line.insert(QStringLiteral("unit_price_net"), QStringLiteral("-5800.0000"));
            lines.replace(0, line);
            quote.insert(QStringLiteral("lines"), lines);
        });
        QVERIFY(openFromTheList());
        m_client->settle();
        shot(picture);
        QQuickItem *quotes = m_client->item(QStringLiteral("quotesPage"));
        QVERIFY(!quotes->property("editing").toBool());
        QVERIFY(backend()->commerce()->quote().isEmpty());
        QCOMPARE(banner("commerceMessage"), AnswerRoutes::unusableSentence(wrong));
        QVERIFY(shown(QStringLiteral("quoteTableList")));
        QVERIFY2(!shown(QStringLiteral("saveQuoteButton")), "no save is offered");
    }
};

QTEST_MAIN(TestUntrustedAnswerScreens)
#include "tst_untrustedanswerscreens.moc"
