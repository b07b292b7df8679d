#include "ApiClient.h"
#include "ApiResult.h"
#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

// A card price that moves between a sale's line and its review, in the main
// window against the development server, on a real display. A TRY quick
// sale takes BGL-DBL-8 at its card price as the line editor shows it; then
// another account changes the product's card price; "Toplamı hesapla" has
// the server price the line at the new card price. The review shows one unit
// price on the line, the one its total is worked out at, and says at the
// line that the price moved, with both prices; "Satışı kaydet" waits, and
// says so, until the person confirms the new price at the line. The sale is
// then saved at the price confirmed. The pictures are written to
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

    // A session of `username` on another computer: its own REST client,
    // signed in, and the answer of each request waited for.
    class OtherComputer
    {
    public:
        OtherComputer(const QUrl &server, const QString &username)
        {
            m_api.setServerUrl(server.toString());
            const ApiResult signedIn = call("POST", QStringLiteral("/api/v1/auth/login"),
                { { "username", username }, { "password", "yarnelit-gelistirme" } }, false);
            m_api.setToken(
                signedIn.data.toObject().value(QLatin1String("access_token")).toString().toUtf8());
        }

        ApiResult call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
            bool authorized = true)
        {
            ApiResult answer;
            bool done = false;
            m_api.request(
                method, path, body, &m_api,
                [&](const ApiResult &result) {
                    answer = result;
                    done = true;
                },
                authorized);
            TestSupport::waitUntil([&done] { return done; }, 15000);
            return answer;
        }

    private:
        ApiClient m_api;
    };

    // The values the line `index` of the draft's lines view shows, cell by
    // cell: quantity, unit price, discount and tax, line total.
    QStringList lineValues(int index) const
    {
        QStringList values;
        QQuickItem *lines = shown(QStringLiteral("saleDraftLines"));
        QQuickItem *row = lines
            ? m_client->shownItem(QStringLiteral("documentLine%1").arg(index), lines)
            : nullptr;
        if (!row)
            return values;
        for (int cell = 0; cell < 4; ++cell) {
            QQuickItem *column
                = m_client->shownItem(QStringLiteral("documentLineCell%1").arg(cell), row);
            QQuickItem *value = column
                ? m_client->shownItem(QStringLiteral("documentLineValue"), column)
                : nullptr;
            values.append(value ? value->property("text").toString() : QString());
        }
        return values;
    }

    QString lineNote(int index) const
    {
        QQuickItem *lines = shown(QStringLiteral("saleDraftLines"));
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
        QCOMPARE(lineValues(0).value(1), before);
        shot(QStringLiteral("line.png"));

        // Another account moves the card price.
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const ApiResult moved = other.call("PATCH", kProduct,
            { { "sale_price_net", "137.6744" }, { "expected_price_version", 1 } });
        QVERIFY2(moved.ok, qPrintable(moved.message));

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
        const QStringList values = lineValues(0);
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
        QCOMPARE(lineValues(0).value(1), QStringLiteral("137.6744"));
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
