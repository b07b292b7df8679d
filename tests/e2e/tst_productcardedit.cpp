#include "AppController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "InventoryController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The product editor opened from the product card's "İşlemler" menu, in a
// real window against the development server, as a person opens it: the card
// holds only what it shows of the product, so the editor reads the whole
// record before it offers a save, and a save of one changed field sends that
// field alone. The pictures go to test-artifacts/product-edit/.
class TestProductCardEdit : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestProductCardEdit()
        : WalkSupport::WindowFixture("product-edit")
    {
    }

private:
    QQuickItem *item(const QString &name) const { return m_client->item(name); }

    QString pickerText(const QString &name) const
    {
        QQuickItem *picker = item(name);
        return picker ? picker->property("currentText").toString() : QString();
    }

    // Types `text` (plain letters) at the end of what the field named `name`
    // holds, key by key.
    void typeAtEnd(const QString &name, const QByteArray &text)
    {
        QQuickItem *field = item(name);
        QVERIFY(field);
        const QString before = field->property("text").toString();
        field->forceActiveFocus();
        QTest::keyClick(m_client->window(), Qt::Key_End);
        for (const char letter : text)
            QTest::keyClick(m_client->window(), letter);
        m_client->settle();
        QCOMPARE(field->property("text").toString(), before + QString::fromLatin1(text));
    }

    void openEditorFromCard()
    {
        const QVariant cable = QVariantMap { { "id", "prd-nym-3x25" } };
        QVERIFY(QMetaObject::invokeMethod(
            m_client->window(), "openProductCard", Q_ARG(QVariant, cable)));
        QVERIFY(WalkSupport::productCardShown(backend()));
        QVERIFY(m_client->press(QStringLiteral("productDetailsActions")));
        QVERIFY(m_client->press(QStringLiteral("productDetailsEdit")));
        QTRY_VERIFY(m_client->page(5)->isVisible());
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(TestSupport::waitUntil(
            [this] { return backend()->inventory()->ready() && !backend()->inventory()->busy(); }));
        QVERIFY(m_client->resize(1280, 900));
    }

    void cleanupTestCase() { m_client.reset(); }

    void onlyTheChangedNameIsSent()
    {
        openEditorFromCard();
        QQuickItem *page = m_client->page(5);
        QTRY_VERIFY(!page->property("recordLoading").toBool());
        QCOMPARE(page->property("recordError").toString(), QString());
        QVERIFY(TestSupport::waitUntil([this] { return !backend()->packaging()->property("busy").toBool(); }));
        QCOMPARE(pickerText(QStringLiteral("editUnit")), QStringLiteral("Metre"));
        QCOMPARE(pickerText(QStringLiteral("editCategory")), QStringLiteral("Kablo"));
        QCOMPARE(pickerText(QStringLiteral("editPurchaseTax")), QStringLiteral("KDV %20"));
        QCOMPARE(pickerText(QStringLiteral("editSaleTax")), QStringLiteral("KDV %20"));
        QCOMPARE(item(QStringLiteral("editCashSale"))->property("text").toString(),
            QStringLiteral("26.5000"));
        shot(QStringLiteral("editor-from-card.png"));

        typeAtEnd(QStringLiteral("editName"), " TSE");
        m_server.server().clearRequests();
        QVERIFY(m_client->press(QStringLiteral("saveProductButton")));
        QTRY_COMPARE(page->property("step").toInt(), 4);
        const QList<FakeRequest> patches
            = m_server.server().requestsTo(QStringLiteral("/api/v1/products/prd-nym-3x25"));
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches.at(0).method, QByteArray("PATCH"));
        QCOMPARE(QJsonDocument(patches.at(0).json().toObject()).toJson(QJsonDocument::Compact),
            QJsonDocument::fromJson(
                R"({"expected_price_version":4,"name":"NYM kablo 3x2,5 mm² TSE"})")
                .toJson(QJsonDocument::Compact));
        shot(QStringLiteral("saved-from-card.png"));
    }
};

QTEST_MAIN(TestProductCardEdit)
#include "tst_productcardedit.moc"
