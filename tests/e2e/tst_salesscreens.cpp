#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "WalkSupport.h"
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
class TestSalesScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestSalesScreens()
        : WalkSupport::WindowFixture("sales")
    {
    }

private:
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

    // An item of the window by name, delegates of views and repeaters
    // included (they have no QObject parent).
    static QQuickItem *itemIn(QQuickItem *root, const QString &name)
    {
        if (!root || root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = itemIn(child, name))
                return found;
        }
        return nullptr;
    }
    // The first item under `root` that shows `text`.
    static QQuickItem *textIn(QQuickItem *root, const QString &text)
    {
        if (!root || root->property("text").toString() == text)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = textIn(child, text))
                return found;
        }
        return nullptr;
    }
    QQuickItem *itemNamed(const char *name) const
    {
        QQuickItem *found = itemIn(m_client->window()->contentItem(), QLatin1String(name));
        if (!found)
            qWarning("no item %s", name);
        return found;
    }

    static QRectF sceneRect(QQuickItem *target)
    {
        return target ? target->mapRectToScene(QRectF(0, 0, target->width(), target->height()))
                      : QRectF();
    }

    // A click in the middle of `target`, as a person clicks.
    void clickOn(QQuickItem *target) const
    {
        QVERIFY(target && target->isVisible() && target->isEnabled());
        m_client->settle();
        QTest::mouseClick(m_client->window(), Qt::LeftButton, Qt::NoModifier,
            sceneRect(target).center().toPoint());
    }

    void call(const char *objectName, const char *function) const
    {
        QQuickItem *target = item(objectName);
        QVERIFY2(target, objectName);
        QVERIFY2(QMetaObject::invokeMethod(target, function), function);
    }

    // The row of the sales list with `id` opened with its button, from the
    // list or from a document shown.
    bool openListed(const QString &id) const
    {
        QQuickItem *page = item("salesPage");
        if (page->property("step").toInt() != 0 && !press(QStringLiteral("saleBackButton")))
            return false;
        BusinessController *business = m_client->backend()->business();
        if (!TestSupport::waitUntil([page] { return page->property("step").toInt() == 0; })
            || !businessIdle())
            return false;
        const QVariantList rows = business->documents();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value(QStringLiteral("id")).toString() == id)
                return press(QStringLiteral("salesTableOpen%1").arg(i)) && businessIdle()
                    && business->document().value(QStringLiteral("id")).toString() == id;
        }
        qWarning("%s is not listed", qPrintable(id));
        return false;
    }

    // The e-document controls as the panel shows them: kind, alias, and the
    // card's kind.
    void verifyEDocumentShown(const QString &kind, const QString &alias) const
    {
        QQuickItem *panel = item("saleEDocumentPanel");
        QTRY_VERIFY(panel && panel->isVisible());
        QCOMPARE(itemIn(panel, QStringLiteral("eDocumentKind"))->property("displayText").toString(),
            kind);
        QVERIFY(!itemIn(panel, QStringLiteral("eDocumentKind"))->isEnabled());
        QCOMPARE(
            itemIn(panel, QStringLiteral("eDocumentAlias"))->property("text").toString(), alias);
        QVERIFY(!itemIn(panel, QStringLiteral("eDocumentAlias"))->isEnabled());
        const QVariantList facts
            = itemIn(panel, QStringLiteral("eDocumentCard"))->property("facts").toList();
        QVERIFY(!facts.isEmpty());
        QCOMPARE(facts.constFirst().toMap().value(QStringLiteral("value")).toString(), kind);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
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
        shot(QStringLiteral("company-edit-wide.png"));
        resize(420, 820);
        shot(QStringLiteral("company-edit-narrow.png"));

        // The review's confirmation, as the page runs it.
        resize(1280, 900);
        call("companyView", "reviewSave");
        call("companyView", "confirmSave");
        QVERIFY(businessIdle());
        QTRY_COMPARE(page->property("step").toInt(), 4);
        QVERIFY(item("companyResultCard")->isVisible());
        shot(QStringLiteral("company-saved-wide.png"));
        resize(420, 820);
        shot(QStringLiteral("company-saved-narrow.png"));

        call("companyView", "openPosSettings");
        QVERIFY(businessIdle());
        QTRY_VERIFY(item("posSettingsPanel") && item("posSettingsPanel")->isVisible());
        shot(QStringLiteral("company-pos-narrow.png"));
        resize(1280, 900);
        shot(QStringLiteral("company-pos-wide.png"));
        call("companyView", "closePosSettings");
    }

    // The company form as a person sees it, wide and narrow: the forms take
    // the room they show (no empty band, no label over the address box),
    // and with only the integrator's user name typed "Kaydet" opens no review
    // but shows why under the two fields, which stand side by side when there
    // is room.
    void companyAccountHalfTyped_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("wide") << 1280 << true;
        QTest::newRow("narrow") << 420 << false;
    }

    void companyAccountHalfTyped()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        resize(width, 820);
        m_client->showSlot(13);
        QQuickItem *page = itemNamed("companyPage");
        QVERIFY(page && page->isVisible());
        // No dialog of the page stands in front of it (the test before left
        // the review open behind its result).
        for (const char *name : { "posSettingsDialog", "companyReviewDialog" }) {
            QObject *dialog = m_client->window()->findChild<QObject *>(QLatin1String(name));
            if (dialog)
                QMetaObject::invokeMethod(dialog, "close");
            QTRY_VERIFY2(!dialog || !dialog->property("visible").toBool(), name);
        }
        if (page->property("step").toInt() != 0)
            clickOn(itemNamed("companyEditButton"));
        QTRY_COMPARE(page->property("step").toInt(), 0);
        m_client->settle();

        // The forms follow one another with the column's spacing only.
        const QRectF identity = sceneRect(itemNamed("companyForm"));
        const QRectF address = sceneRect(itemNamed("company_address"));
        const QRectF cityLabel = sceneRect(itemNamed("company_cityLabel"));
        const QRectF website = sceneRect(itemNamed("company_website"));
        const QRectF integration = sceneRect(itemNamed("integrationForm"));
        QVERIFY2(identity.height() > 0 && website.bottom() < integration.top(), "forms in order");
        QVERIFY2(
            address.bottom() <= cityLabel.top(), "the address box ends above the city's label");
        QVERIFY2(integration.top() - website.bottom() < 80, "no empty band after the contact form");
        QQuickItem *contactTitle = textIn(page, QStringLiteral("Adres ve iletişim"));
        QVERIFY(contactTitle);
        QVERIFY2(sceneRect(contactTitle).top() - identity.bottom() <= 12,
            "no empty band after the identity form");

        QQuickItem *username = itemNamed("integrationUsername");
        QQuickItem *password = itemNamed("integrationPassword");
        QVERIFY(username && password);
        username->forceActiveFocus();
        username->setProperty("text", QString());
        password->setProperty("text", QString());
        for (const char key : QByteArrayLiteral("entegrator"))
            QTest::keyClick(m_client->window(), key);
        QCOMPARE(username->property("text").toString(), QStringLiteral("entegrator"));
        clickOn(itemNamed("companyNextButton"));

        QQuickItem *sentence = itemNamed("integrationCredentialError");
        QVERIFY(sentence);
        QTRY_VERIFY(sentence->isVisible());
        QCOMPARE(sentence->property("text").toString(),
            QStringLiteral("Değiştirmek için iki alanı da girin; boş bırakınca korunur."));
        QTRY_VERIFY(sentence->width() > 0 && sentence->height() > 0);
        m_client->settle();
        const QRectF said = sceneRect(sentence);
        const QRectF window(0, 0, m_client->window()->width(), m_client->window()->height());
        const QRectF viewport = sceneRect(itemNamed("companyScroll"));
        QVERIFY2(window.contains(said), "the sentence lies inside the window");
        QVERIFY2(viewport.contains(said), "the sentence is scrolled into view");
        const QRectF user = sceneRect(username);
        const QRectF pass = sceneRect(password);
        QVERIFY2(viewport.contains(user) && viewport.contains(pass), "the two fields are in view");
        QVERIFY2(!said.intersects(user) && !said.intersects(pass)
                && !said.intersects(sceneRect(itemNamed("integrationClearCredentials"))),
            "the sentence overlaps nothing");
        QVERIFY2(
            said.top() >= qMax(user.bottom(), pass.bottom()), "the sentence is under the fields");
        if (sideBySide) {
            QCOMPARE(user.top(), pass.top());
            QVERIFY2(pass.left() >= user.right(), "the password beside the user name");
        } else {
            QCOMPARE(user.left(), pass.left());
            QVERIFY2(pass.top() >= user.bottom(), "the password under the user name");
        }
        QVERIFY(username->property("errorText").toString() != QString());
        QVERIFY(password->property("errorText").toString() != QString());
        QObject *review
            = m_client->window()->findChild<QObject *>(QStringLiteral("companyReviewDialog"));
        QVERIFY2(!review || !review->property("visible").toBool(), "no review opens");
        shot(QStringLiteral("company-account-%1.png").arg(QLatin1String(QTest::currentDataTag())));

        username->setProperty("text", QString());
        QTRY_COMPARE(page->property("step").toInt(), 0);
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
        shot(QStringLiteral("sale-draft-wide.png"));
        resize(420, 820);
        shot(QStringLiteral("sale-draft-narrow.png"));

        resize(1280, 900);
        QVERIFY(QMetaObject::invokeMethod(page, "next"));
        QVERIFY(businessIdle());
        QTRY_COMPARE(page->property("step").toInt(), 3);
        shot(QStringLiteral("sale-review-wide.png"));
        resize(420, 820);
        shot(QStringLiteral("sale-review-narrow.png"));

        resize(1280, 900);
        QVERIFY(QMetaObject::invokeMethod(page, "editLine", Q_ARG(QVariant, 1)));
        QVERIFY(businessIdle());
        CatalogController *catalogs = m_client->backend()->catalogs();
        QVERIFY(TestSupport::waitUntil([catalogs] { return !catalogs->busy(); }));
        QTRY_VERIFY(item("saleQuantity") && item("saleQuantity")->isVisible());
        shot(QStringLiteral("sale-line-wide.png"));
        resize(420, 820);
        shot(QStringLiteral("sale-line-narrow.png"));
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
        // The five of the fixtures and SAT/2026/0044 of 2 March.
        QCOMPARE(business->documents().size(), 6);
        shot(QStringLiteral("sales-list-wide.png"));
        resize(420, 820);
        shot(QStringLiteral("sales-list-narrow.png"));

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
            shot(name + QStringLiteral("-document-wide.png"));
            resize(420, 820);
            scrollTo(item("saleResultCard"));
            shot(name + QStringLiteral("-document-narrow.png"));
            scrollTo(panel);
            shot(name + QStringLiteral("-panel-narrow.png"));
        }
    }

    // An invoice draft's e-document prepared as "E-Arşiv" without an alias,
    // and another's prepared as "E-Fatura" with one: each invoice opened
    // again shows its own record in the locked kind and alias, whatever was
    // chosen for the other.
    void reopenedEDocument()
    {
        resize(1280, 900);
        m_client->showSlot(12);
        QVERIFY(businessIdle());
        BusinessController *business = m_client->backend()->business();
        QVERIFY(openListed(QStringLiteral("sat-0042")));
        QVERIFY(business->eDocument().isEmpty());
        scrollTo(item("saleEDocumentPanel"));
        QVERIFY(pick(QStringLiteral("eDocumentKind"), QStringLiteral("E-Arşiv")));
        QVERIFY(press(QStringLiteral("prepareEDocumentButton")));
        QVERIFY(businessIdle());
        QCOMPARE(business->eDocument().value(QStringLiteral("kind")).toString(),
            QStringLiteral("EARSIV"));

        QVERIFY(openListed(QStringLiteral("fat-0007")));
        scrollTo(item("saleEDocumentPanel"));
        verifyEDocumentShown(
            QStringLiteral("E-Fatura"), QStringLiteral("urn:mail:defaultpk@egeelektrik.example"));
        shot(QStringLiteral("e-document-efatura-reopened.png"));

        QVERIFY(openListed(QStringLiteral("sat-0042")));
        scrollTo(item("saleEDocumentPanel"));
        verifyEDocumentShown(QStringLiteral("E-Arşiv"), QString());
        shot(QStringLiteral("e-document-earsiv-reopened.png"));
    }
};

QTEST_MAIN(TestSalesScreens)

#include "tst_salesscreens.moc"
