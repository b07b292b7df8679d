#include "ApiClient.h"
#include "ApiResult.h"
#include "AppController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "InventoryController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Product saves in the editor opened from the product card, in a real window
// against the development server, when the answer does not tell how the save
// went: the server carried the change out and answered with a server error,
// or the connection closed before its answer. The editor says that the
// outcome is unknown, keeps the form as sent and locked, and sends the same
// save again, so the person's own first save never comes back as somebody
// else's change. A save refused because somebody else changed the record
// leads, through the product card, to the server's record with the person's
// changes offered over it. The pictures go to test-artifacts/product-save/.
class TestProductSaveScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestProductSaveScreens()
        : WalkSupport::WindowFixture("product-save")
    {
    }

private:
    static constexpr char kCable[] = "prd-nym-3x25";
    static constexpr int Editor = 5;
    static constexpr int ProductCard = 17;

    // The next request to this path is carried out and answered with a server error.
    QString m_failNext;

    QString path() const { return QStringLiteral("/api/v1/products/") + QLatin1String(kCable); }
    QQuickItem *editor() const { return m_client->page(Editor); }
    QString fieldText(const char *name) const
    {
        QQuickItem *field = m_client->item(QLatin1String(name));
        return field ? field->property("text").toString() : QString();
    }

    // Types plain letters at the end of the field named `name`, key by key.
    void typeAtEnd(const char *name, const QByteArray &text)
    {
        QQuickItem *field = m_client->item(QLatin1String(name));
        QVERIFY(field);
        const QString before = field->property("text").toString();
        field->forceActiveFocus();
        QTest::keyClick(m_client->window(), Qt::Key_End);
        for (const char letter : text)
            QTest::keyClick(m_client->window(), letter);
        m_client->settle();
        QCOMPARE(field->property("text").toString(), before + QString::fromLatin1(text));
    }

    // The cable's card, then "İşlemler" → "Kartı düzenle", as a person opens
    // the editor; waits until the whole record is in the form.
    void openEditorFromCard()
    {
        const QVariant cable = QVariantMap { { "id", QLatin1String(kCable) } };
        QVERIFY(QMetaObject::invokeMethod(
            m_client->window(), "openProductCard", Q_ARG(QVariant, cable)));
        QTRY_VERIFY(m_client->page(ProductCard)->isVisible());
        QVERIFY(idle(backend()->productDetails()));
        editFromCard();
    }
    void editFromCard()
    {
        QVERIFY(m_client->press(QStringLiteral("productDetailsActions")));
        QVERIFY(m_client->press(QStringLiteral("productDetailsEdit")));
        QTRY_VERIFY(editor()->isVisible());
        QTRY_VERIFY(!editor()->property("recordLoading").toBool());
        QCOMPARE(editor()->property("recordError").toString(), QString());
    }

    QList<FakeRequest> patches()
    {
        QList<FakeRequest> sent;
        for (const FakeRequest &request : m_server.server().requestsTo(path())) {
            if (request.method == "PATCH")
                sent.append(request);
        }
        return sent;
    }

    QString lastBody()
    {
        const QList<FakeRequest> sent = patches();
        return sent.isEmpty() ? QString() : QString::fromUtf8(sent.constLast().body);
    }

    QString products() const { return QStringLiteral("/api/v1/products"); }
    // The creates of products the server read.
    int posts() const { return m_server.server().requestCount("POST", products()); }
    // The reads of the products listed under `code`.
    int looks(const QString &code) const
    {
        int count = 0;
        for (const FakeRequest &request : m_server.server().requestsTo(products()))
            count += request.method == "GET" && request.queryValue("search") == code ? 1 : 0;
        return count;
    }
    // The products the server holds with the stock code `code`.
    int productsCoded(const QString &code)
    {
        int count = -1;
        bool answered = false;
        backend()->api()->request("GET",
            InventoryController::queryPath(products(),
                { { QStringLiteral("search"), code },
                    { QStringLiteral("page_size"), QStringLiteral("100") } }),
            QJsonObject(), backend(), [&](const ApiResult &result) {
                answered = true;
                if (!result.ok)
                    return;
                count = 0;
                for (const QJsonValue &row :
                    result.data.toObject().value(QLatin1String("items")).toArray())
                    count += row.toObject().value(QLatin1String("sku")).toString() == code ? 1 : 0;
            });
        if (!TestSupport::waitUntil([&answered] { return answered; }))
            return -1;
        return count;
    }
    // "Yeni ürün" from the product list, with the stock code `code`, a name,
    // a unit and a card price.
    void fillNewProduct(const QString &code)
    {
        show(1);
        QVERIFY(m_client->press(QStringLiteral("newProductButton")));
        QTRY_VERIFY(editor()->isVisible());
        QVERIFY(fill(QStringLiteral("editSku"), code));
        QVERIFY(fill(QStringLiteral("editName"), QStringLiteral("Yeni kablo ") + code));
        QVERIFY(choose(QStringLiteral("editUnit"),
            { { "id", "unit-mt" }, { "code", "MT" }, { "name", "Metre" } }));
        QVERIFY(fill(QStringLiteral("editSale"), QStringLiteral("12,5")));
    }

    // The window's notice about the product card, and its severity.
    QString notice() const { return banner("notification"); }
    QString noticeSeverity() const
    {
        QQuickItem *shownNotice = shown(QStringLiteral("notification"));
        return shownNotice ? shownNotice->property("severity").toString() : QString();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                if (m_failNext.isEmpty() || request.path != m_failNext)
                    return answer;
                m_failNext.clear();
                return FakeResponse::error(500, QStringLiteral("Sunucu hatası (deneme)."));
            });
        QVERIFY(idle(backend()->inventory()));
    }

    void cleanupTestCase() { m_client.reset(); }

    // Every case starts from an editor that holds no draft.
    void cleanup()
    {
        m_failNext.clear();
        QVERIFY(QMetaObject::invokeMethod(editor(), "loadProduct", Q_ARG(QVariant, QVariantMap())));
    }

    void heldSaveIsSentAgainAsItWas_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("server error after the change") << false;
        QTest::newRow("connection closed before the answer") << true;
    }

    // The name changed and saved, the change carried out but its answer
    // lost: the outcome is told as unknown, the form stays locked as sent,
    // and the retry sends the same body with the same version. Edited again
    // afterwards, the next save is no conflict with the first.
    void heldSaveIsSentAgainAsItWas()
    {
        QFETCH(bool, dropped);
        openEditorFromCard();
        typeAtEnd("editName", "C");
        const QString named = fieldText("editName");
        m_server.server().clearRequests();
        if (dropped)
            m_server.server().hangUpOnce("PATCH", path());
        else
            m_failNext = path();
        QVERIFY(m_client->press(QStringLiteral("saveProductButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!backend()->inventory()->saving(), 15000);
        QCOMPARE(patches().size(), 1);

        // Told as a save that may have been made, never as refused.
        QTRY_VERIFY(!notice().isEmpty());
        QVERIFY2(notice().contains(QLatin1String("olabilir")), qPrintable(notice()));
        QCOMPARE(noticeSeverity(), QStringLiteral("pending"));
        QCOMPARE(editor()->property("step").toInt(), 0);
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("saveProductButton")),
            QStringLiteral("Aynı kaydı yeniden dene"));
        verifyLocked();
        QCOMPARE(fieldText("editName"), named);
        shot(QStringLiteral("held save - %1.png").arg(QLatin1String(QTest::currentDataTag())));

        // The same save again, as it was sent: the server knows it for its own.
        QVERIFY(m_client->press(QStringLiteral("saveProductButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->shownItem(QStringLiteral("productResultCard")), 15000);
        QCOMPARE(patches().size(), 2);
        QCOMPARE(patches().at(1).body, patches().at(0).body);
        QTRY_COMPARE(notice(), QStringLiteral("Ürün kaydedildi."));

        // Edited again from the saved card: the next change saves.
        QVERIFY(m_client->press(QStringLiteral("productEditorActions")));
        QVERIFY(m_client->press(QStringLiteral("productEditorEdit")));
        QTRY_VERIFY(!editor()->property("recordLoading").toBool());
        QTRY_COMPARE(fieldText("editName"), named);
        typeAtEnd("editName", "D");
        QVERIFY(m_client->press(QStringLiteral("saveProductButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->shownItem(QStringLiteral("productResultCard")), 15000);
        QCOMPARE(patches().size(), 3);
        QVERIFY2(lastBody().contains(named + QLatin1Char('D')), qPrintable(lastBody()));
        QTRY_COMPARE(notice(), QStringLiteral("Ürün kaydedildi."));
        shot(QStringLiteral("saved after the held save - %1.png")
                 .arg(QLatin1String(QTest::currentDataTag())));
    }

    // A new product saved from the product list, carried out but its answer
    // lost: it is looked for at once under its stock code, found as it was
    // sent, and shown as saved with a sentence that the first send was
    // saved; no second product is sent.
    void heldNewProductIsFoundAsSaved_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("server error after the create") << false;
        QTest::newRow("connection closed before the answer") << true;
    }

    void heldNewProductIsFoundAsSaved()
    {
        QFETCH(bool, dropped);
        const QString code = dropped ? QStringLiteral("KBL-YENI-02") : QStringLiteral("KBL-YENI-01");
        fillNewProduct(code);
        m_server.server().clearRequests();
        if (dropped)
            m_server.server().hangUpOnce("POST", products());
        else
            m_failNext = products();
        QVERIFY(m_client->press(QStringLiteral("saveProductButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->shownItem(QStringLiteral("productResultCard")), 15000);
        QCOMPARE(posts(), 1);
        QVERIFY(!backend()->inventory()->productPending());
        QTRY_VERIFY2(notice().contains(QStringLiteral("önceki gönderimde kaydedilmiş")),
            qPrintable(notice()));
        QCOMPARE(noticeSeverity() == QStringLiteral("error"), false);
        QCOMPARE(editor()->property("savedProduct").toMap().value(QStringLiteral("sku")).toString(),
            code);
        QVERIFY(!editor()->property("savedProduct").toMap().value(QStringLiteral("id")).toString()
                     .isEmpty());
        QCOMPARE(productsCoded(code), 1);
        shot(QStringLiteral("held new product found saved - %1.png")
                 .arg(QLatin1String(QTest::currentDataTag())));
    }

    // A new product whose create the server carries out only after the
    // client gave up on its answer: looked for at once, it is not listed
    // yet. The editor keeps it as sent, locked, under a sentence of unknown
    // outcome, and its button only looks again: Return and Space on it
    // send nothing. "Yeniden gönder…" asks first, on "Vazgeç". Once the
    // server has finished, the look finds it: one product.
    void newProductSavedLateIsMadeOnce()
    {
        InventoryController *inventory = backend()->inventory();
        const QString code = QStringLiteral("H9-LATE-2");
        fillNewProduct(code);
        m_server.server().clearRequests();
        // The client gives up on the create after 1 s; the server saves it
        // only when the test says so.
        backend()->api()->setDeadlineLimit(1000);
        m_server.server().carryOutLateOnce("POST", products());
        QVERIFY(m_client->press(QStringLiteral("saveProductButton")));
        QTRY_COMPARE(posts(), 1);
        backend()->api()->setDeadlineLimit(0);
        QTRY_VERIFY_WITH_TIMEOUT(
            inventory->property("productUnresolved").toBool() && !inventory->saving(), 15000);
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("saveProductButton")),
            QStringLiteral("Ürünü yeniden ara"));
        QVERIFY(m_client->shownItem(QStringLiteral("productResendButton")));
        QTRY_COMPARE(noticeSeverity(), QStringLiteral("pending"));
        QVERIFY2(notice().contains(QStringLiteral("“H9-LATE-2” stok kodlu ürün listede henüz "
                                                  "görünmüyor")),
            qPrintable(notice()));
        verifyLocked();
        QCOMPARE(posts(), 1);
        shot(QStringLiteral("late new product - unresolved.png"));

        // Return and Space on the button only look again.
        QQuickItem *save = m_client->shownItem(QStringLiteral("saveProductButton"));
        QVERIFY(save);
        const int looked = looks(code);
        save->forceActiveFocus();
        for (const Qt::Key pressed : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter }) {
            QTest::keyClick(m_client->window(), pressed);
            m_client->settle();
            QTRY_VERIFY(!inventory->saving());
        }
        QVERIFY(looks(code) > looked);
        QCOMPARE(posts(), 1);
        QVERIFY(inventory->property("productUnresolved").toBool());

        // The choice to send again asks first, on its safe answer.
        QVERIFY(m_client->press(QStringLiteral("productResendButton")));
        QVERIFY(opened("productResend"));
        QTRY_VERIFY(inPopup("productResend", "productResendCancel")->hasActiveFocus());
        m_client->settle();
        shot(QStringLiteral("late new product - resend question.png"));
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        QVERIFY(closed("productResend"));
        QCOMPARE(posts(), 1);

        // The server has finished: looked for again, the product is there.
        m_server.server().carryOutLate();
        QCOMPARE(productsCoded(code), 1);
        QVERIFY(m_client->press(save));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->shownItem(QStringLiteral("productResultCard")), 15000);
        QTRY_VERIFY2(notice().contains(QStringLiteral("önceki gönderimde kaydedilmiş")),
            qPrintable(notice()));
        QCOMPARE(posts(), 1);
        QCOMPARE(productsCoded(code), 1);
        m_client->settle();
        shot(QStringLiteral("late new product - found.png"));
    }

    // Somebody else changes the cable while the person edits its name: the
    // save is refused as a conflict. Opened again from the product card,
    // the editor shows the server's record and offers the person's change
    // over it; taken, it saves against the server's version.
    void conflictReopensTheServersRecord()
    {
        openEditorFromCard();
        const QVariantMap loaded = editor()->property("original").toMap();
        const QString serverName = fieldText("editName");
        typeAtEnd("editName", "X");
        const QString typed = fieldText("editName");

        // The other change, as another window of the same server sends it.
        bool answered = false;
        bool changed = false;
        backend()->api()->request("PATCH", path(),
            QJsonObject { { "model", "Başka pencere" },
                { "expected_price_version", loaded.value(QStringLiteral("price_version")).toInt() } },
            this, [&answered, &changed](const ApiResult &result) {
                answered = true;
                changed = result.ok;
            });
        QTRY_VERIFY(answered);
        QVERIFY(changed);

        m_server.server().clearRequests();
        QVERIFY(m_client->press(QStringLiteral("saveProductButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!backend()->inventory()->saving(), 15000);
        QTRY_VERIFY(!notice().isEmpty());
        QCOMPARE(noticeSeverity(), QStringLiteral("error"));
        QCOMPARE(fieldText("editName"), typed);
        shot(QStringLiteral("conflict.png"));

        // Back to the card, and "Kartı düzenle" there.
        QVERIFY(m_client->press(QStringLiteral("productEditorBackToCard")));
        QTRY_VERIFY(m_client->page(ProductCard)->isVisible());
        QVERIFY(idle(backend()->productDetails()));
        editFromCard();
        QTRY_COMPARE(fieldText("editModel"), QStringLiteral("Başka pencere"));
        QCOMPARE(fieldText("editName"), serverName);
        const QString offered = banner("productOfferBanner");
        QVERIFY2(offered.contains(QStringLiteral("Ürün adı")) && offered.contains(typed),
            qPrintable(offered));
        shot(QStringLiteral("reopened with the change offered.png"));

        QVERIFY(m_client->press(QStringLiteral("productOfferApply")));
        QTRY_COMPARE(fieldText("editName"), typed);
        QCOMPARE(fieldText("editModel"), QStringLiteral("Başka pencere"));
        QVERIFY(m_client->press(QStringLiteral("saveProductButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->shownItem(QStringLiteral("productResultCard")), 15000);
        const QJsonObject sent = QJsonDocument::fromJson(lastBody().toUtf8()).object();
        QCOMPARE(sent.value(QStringLiteral("name")).toString(), typed);
        QVERIFY(!sent.contains(QStringLiteral("model")));
        QCOMPARE(sent.value(QStringLiteral("expected_price_version")).toInt(),
            loaded.value(QStringLiteral("price_version")).toInt() + 1);
        QTRY_COMPARE(notice(), QStringLiteral("Ürün kaydedildi."));
        shot(QStringLiteral("saved over the server's record.png"));
    }
};

QTEST_MAIN(TestProductSaveScreens)
#include "tst_productsavescreens.moc"
