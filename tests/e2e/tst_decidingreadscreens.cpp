#include "AppController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "TestSupport.h"
#include "WalkSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

#include <functional>
#include <utility>

// Reads whose deciding fields have their types but not values the client
// can trust, in the main window against the development server, changed as
// a proxy changes them before they answer:
// - the USD quote TKL-2026-0043 with its rate null or "0", its currency null
//   or one the client does not know ("CHF"), a line's quantity "-2" or its
//   discount "150". The quote does not open as if it could be edited: the
//   quotes list stays, the commerce banner says the read failed, and no
//   "Düzenle" or "Yeni sürüm kaydet" offers what would go back as typed (in
//   TRY at the dollar prices). Answered properly, the same row opens with
//   its rate and its lines' prices;
// - a customer search whose rows carry no id, and a product search whose
//   "items" is no list: the picker says that the search failed, never "2
//   kayıt" over "Kayıt bulunamadı", and offers no row to pick;
// - the central bank's rates without a selling rate for USD: "TCMB döviz
//   satışını al" leaves the sale's rate as typed and says why.
// The pictures are written to test-artifacts/deciding-reads/.
class TestDecidingReadScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestDecidingReadScreens()
        : WalkSupport::WindowFixture("deciding-reads")
    {
    }

private:
    static inline const QString kQuote = QStringLiteral("/api/v1/quotes/tkl-0043");

    using Change = WalkSupport::AnswerChange::Change;
    WalkSupport::AnswerChange m_answers;

    void changeAnswers(const QByteArray &method, const QString &path, Change change)
    {
        m_answers.set(method, path, std::move(change));
    }

    // The quote's answer with `value` under `key` of its currency record.
    void quoteFx(const QString &key, const QJsonValue &value, bool dropOriginals = false)
    {
        changeAnswers("GET", kQuote, [key, value, dropOriginals](QJsonObject &quote) {
            QJsonObject fx = quote.value(QStringLiteral("fx_snapshot")).toObject();
            fx.insert(key, value);
            if (dropOriginals)
                fx.remove(QStringLiteral("original_lines"));
            quote.insert(QStringLiteral("fx_snapshot"), fx);
        });
    }

    // The quote's answer with `value` under `key` of its first line.
    void quoteLine(const QString &key, const QJsonValue &value)
    {
        changeAnswers("GET", kQuote, [key, value](QJsonObject &quote) {
            QJsonArray lines = quote.value(QStringLiteral("lines")).toArray();
            QJsonObject line = lines.first().toObject();
            line.insert(key, value);
            lines.replace(0, line);
            quote.insert(QStringLiteral("lines"), lines);
        });
    }

    // The quote does not open: the list stays, the banner says that the
    // read failed, and nothing offers a line or a save.
    void verifyQuoteNotOpened(const QString &picture)
    {
        m_client->settle();
        shot(picture);
        QQuickItem *quotes = m_client->item(QStringLiteral("quotesPage"));
        QVERIFY(!quotes->property("editing").toBool());
        QVERIFY(backend()->commerce()->quote().isEmpty());
        QVERIFY(backend()->commerce()->lines().isEmpty());
        QVERIFY2(WrongShapes::unusable(banner("commerceMessage")),
            qPrintable(banner("commerceMessage")));
        QVERIFY(shown(QStringLiteral("quoteTableList")));
        QVERIFY2(!shown(QStringLiteral("quoteLinesEdit0")), "no line is offered for editing");
        QVERIFY(!shown(QStringLiteral("quoteLines")));
        QVERIFY2(!shown(QStringLiteral("saveQuoteButton")), "no save is offered");
    }

    // The search of the picker `picker` for `text`, as a person types it
    // and presses "Ara", answered.
    bool searched(const QString &picker, const QString &text)
    {
        QObject *lookup = backend()->lookup();
        const int reads = int(m_server.server().requests().size());
        return press(picker + QStringLiteral("Open"))
            && waitShown(picker + QStringLiteral("Search"))
            && fill(picker + QStringLiteral("Search"), text)
            && press(picker + QStringLiteral("Find")) && TestSupport::waitUntil([this, reads] {
                   return m_server.server().requests().size() > reads;
               })
            && idle(lookup);
    }

    // The picker says that its search failed, in the lookup's sentence, and
    // offers no row: no count of records, no "nothing found".
    void verifySearchFailed(const QString &picker, const QString &picture)
    {
        m_client->settle();
        shot(picture);
        const QString status
            = shown(picker + QStringLiteral("Status"))->property("text").toString();
        QVERIFY2(WrongShapes::unusable(status), qPrintable(status));
        QVERIFY2(!status.contains(QStringLiteral("kayıt")), qPrintable(status));
        QVERIFY2(!shown(picker + QStringLiteral("Row0")), "no row is offered to pick");
        QQuickItem *empty = shown(picker + QStringLiteral("Empty"));
        QVERIFY(empty);
        QCOMPARE(empty->property("text").toString(), QStringLiteral("Arama tamamlanamadı."));
        QVERIFY(backend()->lookup()->rows().isEmpty());
    }

    // A new quick sale with nothing in it yet: the sale page at its first step.
    QQuickItem *newSale()
    {
        show(12);
        QQuickItem *page = m_client->page(12);
        QObject *business = backend()->business();
        if (!idle(business))
            return nullptr;
        if (page->property("step").toInt() != 0)
            press(QStringLiteral("saleBackButton"));
        if (!TestSupport::waitUntil([page] { return page->property("step").toInt() == 0; })
            || !press(QStringLiteral("newSaleButton"))
            || !TestSupport::waitUntil([page] { return page->property("step").toInt() == 1; }))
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

    void rateThatCannotPrice_data()
    {
        QTest::addColumn<QJsonValue>("rate");
        QTest::addColumn<bool>("dropOriginals");
        QTest::addColumn<QString>("picture");
        QTest::newRow("rate null") << QJsonValue() << false << "rate-null.png";
        QTest::newRow("rate 0, its lines only in TRY")
            << QJsonValue(QStringLiteral("0")) << true << "rate-zero.png";
    }

    void rateThatCannotPrice()
    {
        QFETCH(QJsonValue, rate);
        QFETCH(bool, dropOriginals);
        QFETCH(QString, picture);
        quoteFx(QStringLiteral("rate"), rate, dropOriginals);
        QVERIFY(openFromTheList());
        verifyQuoteNotOpened(picture);
    }

    // A currency the client cannot name: the quote would open as a TRY
    // quote at its dollar prices, and a save would store it so.
    void currencyTheClientCannotName_data()
    {
        QTest::addColumn<QJsonValue>("currency");
        QTest::addColumn<QString>("picture");
        QTest::newRow("currency null") << QJsonValue() << "currency-null.png";
        QTest::newRow("currency CHF") << QJsonValue(QStringLiteral("CHF")) << "currency-chf.png";
    }

    void currencyTheClientCannotName()
    {
        QFETCH(QJsonValue, currency);
        QFETCH(QString, picture);
        quoteFx(QStringLiteral("currency"), currency);
        QVERIFY(openFromTheList());
        verifyQuoteNotOpened(picture);
    }

    // A line out of what a line may hold would go back with the next save
    // as if typed.
    void lineOutOfItsRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("picture");
        QTest::newRow("quantity -2") << "quantity"
                                     << "-2"
                                     << "quantity-negative.png";
        QTest::newRow("discount 150") << "discount_rate"
                                      << "150"
                                      << "discount-150.png";
    }

    void lineOutOfItsRange()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, picture);
        quoteLine(key, value);
        QVERIFY(openFromTheList());
        verifyQuoteNotOpened(picture);
    }

    // The customer search of a new quote, its rows without their ids: no
    // row to pick, so no quote is calculated for a customer "".
    void customerRowsWithoutIds()
    {
        show(8);
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, m_client->page(8), 1));
        QVERIFY(press(QStringLiteral("newQuoteButton")));
        QVERIFY(waitShown(QStringLiteral("quoteCustomerOpen")));
        changeAnswers("GET", QStringLiteral("/api/v1/customers"), [](QJsonObject &page) {
            QJsonArray rows = page.value(QStringLiteral("items")).toArray();
            for (QJsonValueRef row : rows) {
                QJsonObject record = row.toObject();
                record.insert(QStringLiteral("id"), QJsonValue());
                row = record;
            }
            page.insert(QStringLiteral("items"), rows);
        });
        QVERIFY(searched(QStringLiteral("quoteCustomer"), QStringLiteral("Anadolu")));
        verifySearchFailed(
            QStringLiteral("quoteCustomer"), QStringLiteral("customer-without-id.png"));

        // Answered as the server answers, the same search offers its row.
        changeAnswers({}, {}, {});
        QVERIFY(press(QStringLiteral("quoteCustomerFind")));
        QVERIFY(waitShown(QStringLiteral("quoteCustomerRow0")));
        m_client->settle();
        shot(QStringLiteral("customer-with-id.png"));
        closePopups();
    }

    // The product search of a sale's line editor, its "items" no list
    // beside a total of 2.
    void productItemsNotAList()
    {
        QVERIFY(newSale());
        QVERIFY(press(QStringLiteral("openSaleLineEditor")));
        QVERIFY(opened("saleLineEditorDialog"));
        changeAnswers("GET", QStringLiteral("/api/v1/products"), [](QJsonObject &page) {
            const QJsonArray rows = page.value(QStringLiteral("items")).toArray();
            QJsonObject keyed;
            for (qsizetype i = 0; i < rows.size(); ++i)
                keyed.insert(QString::number(i), rows.at(i));
            page.insert(QStringLiteral("items"), keyed);
            page.insert(QStringLiteral("total"), 2);
        });
        QVERIFY(searched(QStringLiteral("saleProductPicker"), QStringLiteral("Dübel")));
        verifySearchFailed(
            QStringLiteral("saleProductPicker"), QStringLiteral("items-not-a-list.png"));
        closePopups();
    }

    // The central bank's rates with no selling rate for USD: taking it
    // leaves the sale's rate as typed and says why; the buying rate is
    // still taken.
    void sellRateNull()
    {
        QVERIFY(newSale());
        QVERIFY(tick(QStringLiteral("saleMoreDetails")));
        changeAnswers("POST", QStringLiteral("/api/v1/fx/rates/refresh"), [](QJsonObject &rates) {
            QJsonArray rows = rates.value(QStringLiteral("rates")).toArray();
            for (QJsonValueRef row : rows) {
                QJsonObject rate = row.toObject();
                if (rate.value(QStringLiteral("currency")).toString() == QLatin1String("USD"))
                    rate.insert(QStringLiteral("sell"), QJsonValue());
                row = rate;
            }
            rates.insert(QStringLiteral("rates"), rows);
        });
        QObject *fx = backend()->fx();
        QVERIFY(pick(QStringLiteral("saleFxCurrency"), QStringLiteral("USD · Dolar")));
        const int refreshes = m_server.server().requestCount("POST", "/api/v1/fx/rates/refresh");
        QVERIFY(press(QStringLiteral("saleFxReloadRates")));
        QVERIFY(TestSupport::waitUntil([this, refreshes] {
            return m_server.server().requestCount("POST", "/api/v1/fx/rates/refresh") > refreshes;
        }));
        QTRY_VERIFY(!fx->property("ratesBusy").toBool());
        QVERIFY(fill(QStringLiteral("saleFxRate"), QStringLiteral("36,5")));
        QVERIFY(press(QStringLiteral("saleFxTakeSell")));
        m_client->settle();
        shot(QStringLiteral("sell-rate-null.png"));
        verifyText(QStringLiteral("saleFxRate"), QStringLiteral("36,5"));
        QQuickItem *said = waitShown(QStringLiteral("saleFxTakeMessage"));
        QVERIFY(said);
        QCOMPARE(said->property("text").toString(),
            QStringLiteral("TCMB USD döviz satış kuru okunamadı; kur alanı değiştirilmedi. Kuru "
                           "elle girin veya kurları yenileyin."));

        QVERIFY(press(QStringLiteral("saleFxTakeBuy")));
        QTRY_VERIFY(!shown(QStringLiteral("saleFxTakeMessage")));
        QVERIFY(shown(QStringLiteral("saleFxRate"))->property("text").toString() != "36,5");
    }

    // Answered as the server answers, the same row opens with its rate, and
    // its line goes to the editor with its price in dollars.
    void rateThatPrices()
    {
        QVERIFY(openFromTheList());
        QQuickItem *quotes = m_client->item(QStringLiteral("quotesPage"));
        QTRY_VERIFY(quotes->property("editing").toBool());
        QCOMPARE(backend()->commerce()->quote().value(QStringLiteral("quote_no")).toString(),
            QStringLiteral("TKL-2026-0043"));
        QCOMPARE(backend()->commerce()->lines().constFirst().toMap().value("unit_price_net"),
            QVariant(QStringLiteral("425.0000")));
        QVERIFY(waitShown(QStringLiteral("quoteLinesEdit0")));
        m_client->settle();
        shot(QStringLiteral("rate-read.png"));
    }
};

QTEST_MAIN(TestDecidingReadScreens)
#include "tst_decidingreadscreens.moc"
