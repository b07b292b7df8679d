#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "SessionManager.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Every failure told where it is pressed and as what it is, in the main
// window against the development server: a product of the sale page's own
// code row whose prices cannot be read, a calculation that gives no usable
// price, and the sign-in page after a session that ended with a write left
// unresolved, as asked or refused by the server. The pictures are written to
// test-artifacts/failure-sentences/ in the build folder.
class TestFailureSentenceScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestFailureSentenceScreens()
        : WalkSupport::WindowFixture("failure-sentences")
    {
    }

private:
    static constexpr const char *kLinkPath = "/api/v1/catalogs/entries/ent-noas-0101/product";
    static constexpr const char *kExamplePath = "/api/v1/catalogs/prices/example";
    const QString kUnresolved = QStringLiteral(
        "Sonucu belirsiz işlemi yeniden girmeden önce belge ve hesap/hareket geçmişini kontrol "
        "edin.");

    // Requests to this path, of this method, get `m_answer` in place of the
    // server's answer.
    QString m_path;
    QByteArray m_method;
    FakeResponse m_answer;

    void answerWith(const QByteArray &method, const QString &path, const FakeResponse &answer)
    {
        m_method = method;
        m_path = path;
        m_answer = answer;
    }
    void answerAsServer() { m_path.clear(); }

    // A quick sale for Anadolu Yapı Market from Merkez depo, at its lines.
    QQuickItem *quickSaleStarted() const
    {
        m_client->showSlot(12);
        QQuickItem *page = m_client->page(12);
        if (!idle(backend()->business()))
            return nullptr;
        // A draft begun by an earlier step goes on.
        if (page->property("step").toInt() == 1)
            return page;
        if (!press(QStringLiteral("newSaleButton"))
            || !TestSupport::waitUntil([page] { return page->property("step").toInt() == 1; }))
            return nullptr;
        choose(QStringLiteral("saleCustomerPicker"),
            { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } });
        choose(QStringLiteral("saleWarehousePicker"),
            { { "id", "wh-merkez" }, { "name", "Merkez depo" } });
        return page;
    }

    // A code link of NOAS's first entry carried out and its answer lost:
    // held, with its retry on the catalogs page.
    void holdLink()
    {
        QVERIFY(holdNoasCodeLink());
        closePopups();
        QVERIFY(closed("catalogEntryDialog"));
    }

    QQuickItem *loginBanner(const char *name) const
    {
        QQuickItem *found = m_client->item(QLatin1String(name));
        return found && found->isVisible() ? found : nullptr;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                return !m_path.isEmpty() && request.path == m_path && request.method == m_method
                    ? m_answer
                    : answer;
            });
    }

    void cleanup()
    {
        answerAsServer();
        shotIfFailed();
    }

    void cleanupTestCase() { m_client.reset(); }

    // The code typed in the sale page's own row finds its product, whose
    // prices cannot be read: the line editor that opens says so.
    void codeRowProductWhosePricesFail()
    {
        QVERIFY(quickSaleStarted());
        // The cable of the fixtures, by its code.
        answerWith("GET", QStringLiteral("/api/v1/products/prd-nym-3x25/sale-prices"),
            FakeResponse::error(503, QStringLiteral("Fiyatlar şu anda okunamıyor.")));
        QVERIFY(fill(QStringLiteral("quickSaleBarcode"), QStringLiteral("KBL-NYM-325")));
        key(Qt::Key_Return);
        QVERIFY(opened("saleLineEditorDialog"));
        QVERIFY(idle(backend()->catalogs()));
        QQuickItem *sentence = inPopup("saleLineEditorDialog", "saleCatalogBanner");
        QVERIFY(sentence);
        QTRY_COMPARE(
            sentence->property("text").toString(), QStringLiteral("Fiyatlar şu anda okunamıyor."));
        QVERIFY(sentence->isVisible());
        QCOMPARE(
            sentence->property("title").toString(), QStringLiteral("Ürünün fiyatları okunamadı"));
        QCOMPARE(sentence->property("severity").toString(), QStringLiteral("error"));
        QVERIFY(!inPopup("saleLineEditorDialog", "addSaleLineButton")->isEnabled());
        shot(QStringLiteral("code-row-prices-failed.png"));
        closePopups();
    }

    // The calculator of a sale line answered with a price below zero: no
    // price is shown nor offered, and the buttons that are off say why.
    void calculatorOffersNoNegativePrice()
    {
        QQuickItem *page = quickSaleStarted();
        QVERIFY(page);
        QVERIFY(press(QStringLiteral("openSaleLineEditor")));
        QVERIFY(WalkSupport::startDataLoaded(backend()));
        QTRY_VERIFY(!WalkSupport::fixtureProduct(backend()).isEmpty());
        const QVariantMap product = WalkSupport::fixtureProduct(backend());
        QVERIFY(choose(QStringLiteral("saleProductPicker"), product));
        CatalogController *catalogs = backend()->catalogs();
        const QString id = product.value(QStringLiteral("id")).toString();
        QTRY_COMPARE(catalogs->prices().value(QStringLiteral("product_id")).toString(), id);
        clickMiddle(inPopup("saleLineEditorDialog", "saleLineCalculator"));
        QVERIFY(opened("pricingCalculator"));
        QQuickItem *calculate = inPopup("pricingCalculator", "ladderCalculate");
        QQuickItem *markup = inPopup("pricingCalculator", "ladderMarkup");
        QVERIFY(calculate && markup);
        if (markup->property("text").toString().isEmpty()) {
            QVERIFY(!calculate->isEnabled());
            QCOMPARE(
                inPopup("pricingCalculator", "ladderCalculateReason")->property("text").toString(),
                QStringLiteral("Hesaplamak için kâr oranını yazın."));
            markup->setProperty("text", QStringLiteral("50"));
        }
        // The catalog price is in US dollars: off until its rate is typed.
        QQuickItem *rate = inPopup("pricingCalculator", "catalogCalcFxRate");
        if (rate && rate->isVisible() && !calculate->isEnabled()) {
            QCOMPARE(
                inPopup("pricingCalculator", "ladderCalculateReason")->property("text").toString(),
                QStringLiteral("Hesaplamak için döviz kurunu yazın veya TCMB kurunu alın."));
            shot(QStringLiteral("calculator-waits-for-rate.png"));
            rate->forceActiveFocus();
            typeKeys(QStringLiteral("36.5"));
        }
        answerWith("POST", QLatin1String(kExamplePath),
            FakeResponse::json(QJsonObject { { "purchase_price_net", "-1.25" },
                { "purchase_price_gross", "-1.50" }, { "card_price_net", "-1.8750" },
                { "card_price_gross", "-2.25" }, { "cash_price_net", "-1.6875" },
                { "cash_price_gross", "-2.03" }, { "gross_margin_percent", "33.33" } }));
        clickMiddle(calculate);
        QTRY_COMPARE(inPopup("pricingCalculator", "ladderBanner")->property("text").toString(),
            QStringLiteral("Hesaplanan satış fiyatı sıfır veya eksi çıktı; kullanılamaz. "
                           "Tedarikçi indirimini, kâr oranını ve peşin indirimini kontrol edin."));
        QVERIFY(!inPopup("pricingCalculator", "ladderResult")->isVisible());
        QVERIFY(!inPopup("pricingCalculator", "ladderUsePrices")->isEnabled());
        QQuickItem *why = inPopup("pricingCalculator", "ladderUseReason");
        QVERIFY(why && why->isVisible());
        QCOMPARE(why->property("text").toString(),
            QStringLiteral("“Bu fiyatları kullan”, fiyatlar hesaplanınca açılır."));
        shot(QStringLiteral("calculator-negative-price.png"));
        closePopups();
    }

    // A sign-out with a write left unresolved is no failure to sign in: the
    // sign-in page tells it apart, as a warning.
    void signOutWithHeldWrite()
    {
        holdLink();
        QVERIFY(press(QStringLiteral("navigationAccount")));
        QVERIFY(opened("navigationAccountMenu"));
        QVERIFY(press(QStringLiteral("navigationAccountLogout")));
        QVERIFY(opened("logoutConfirm"));
        QVERIFY(press(QStringLiteral("logoutConfirmOk")));
        QTRY_VERIFY(!backend()->session()->authenticated());
        QTRY_VERIFY(loginBanner("loginNotice"));
        QCOMPARE(loginBanner("loginNotice")->property("text").toString(), kUnresolved);
        QCOMPARE(loginBanner("loginNotice")->property("title").toString(),
            QStringLiteral("Oturum kapatıldı"));
        QCOMPARE(
            loginBanner("loginNotice")->property("severity").toString(), QStringLiteral("warning"));
        QVERIFY(!loginBanner("loginError"));
        shot(QStringLiteral("sign-out-held-write.png"));
    }

    // The retry of a held write answered 401: the server refused the
    // session, and the write's first send is still unresolved.
    void heldWriteRetryRefused()
    {
        QString error;
        QVERIFY2(m_client->signIn(m_server.url(), QStringLiteral("yonetici"),
                     QStringLiteral("yarnelit-gelistirme"), 15000, &error),
            qPrintable(error));
        QVERIFY(!loginBanner("loginNotice"));
        holdLink();
        answerWith("PUT", QLatin1String(kLinkPath),
            FakeResponse::error(401, QStringLiteral("Oturum geçersiz.")));
        QVERIFY(press(QStringLiteral("catalogRetry")));
        QTRY_VERIFY(!backend()->session()->authenticated());
        QTRY_VERIFY(loginBanner("loginError"));
        QCOMPARE(loginBanner("loginError")->property("text").toString(),
            QStringLiteral("Oturumunuz geçersiz. Yeniden giriş yapın. ") + kUnresolved);
        QVERIFY(!loginBanner("loginNotice"));
        shot(QStringLiteral("retry-refused-401.png"));
    }
};

QTEST_MAIN(TestFailureSentenceScreens)
#include "tst_failuresentencescreens.moc"
