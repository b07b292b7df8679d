#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// A page whose write is held keeps its header and its rows of one record, in
// the main window against the development server: the catalogs page with a
// code link whose answer never came, stepped back through its history and
// sent to its catalog list, and the pricing calculator opened from one of its
// entries. The pictures are written to test-artifacts/held-records/ in the
// build folder.
class TestHeldRecordScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestHeldRecordScreens()
        : WalkSupport::WindowFixture("held-records")
    {
    }

private:
    static constexpr const char *kLinkPath = "/api/v1/catalogs/entries/ent-noas-0101/product";

    CatalogController *catalogs() const { return m_client->backend()->catalogs(); }
    QQuickItem *page() const { return m_client->page(23); }

    // The catalog `id` of the controller's catalog list.
    QVariantMap catalogRow(const QString &id) const
    {
        const QVariantList rows = catalogs()->data().value(QStringLiteral("items")).toList();
        for (const QVariant &row : rows) {
            if (row.toMap().value(QStringLiteral("id")).toString() == id)
                return row.toMap();
        }
        return {};
    }

    // The rows the catalogs table shows, by the key `key` of each.
    QStringList shownRows(const char *key) const
    {
        QQuickItem *table = shown(QStringLiteral("catalogRecords"));
        if (!table)
            return { QStringLiteral("(no table)") };
        QStringList values;
        for (const QVariant &row : table->property("rows").toList())
            values << row.toMap().value(QLatin1String(key)).toString();
        return values;
    }

    QString header() const
    {
        QQuickItem *found = shown(QStringLiteral("pageHeader"));
        return found ? found->property("title").toString() : QString();
    }

    bool listIdle() const
    {
        return TestSupport::waitUntil([this] { return !catalogs()->busy(); }, 15000);
    }

    // Opens the catalog `id` from the catalog list, as its row's button does.
    void openCatalog(const QString &id)
    {
        QTRY_VERIFY(!catalogRow(id).isEmpty());
        QMetaObject::invokeMethod(page(), "openCatalog", Q_ARG(QVariant, catalogRow(id)));
        QVERIFY(listIdle());
        QTRY_VERIFY(!shownRows("manufacturer_code").join(QString()).isEmpty());
    }

    // Opens the entry dialog of the first row shown, as its "Ürünü incele" does.
    void openFirstEntry()
    {
        QQuickItem *body = shown(QStringLiteral("catalogsBody"));
        QVERIFY(body);
        auto *view = body->property("item").value<QQuickItem *>();
        QVERIFY(view);
        QQuickItem *table = shown(QStringLiteral("catalogRecords"));
        QVERIFY(table);
        const QVariantList rows = table->property("rows").toList();
        QVERIFY(!rows.isEmpty());
        QMetaObject::invokeMethod(view, "openEntry", Q_ARG(QVariant, rows.first()));
        QVERIFY(opened("catalogEntryDialog"));
    }

    // Back one step, by the top bar's back button.
    void goBack() const
    {
        QVERIFY(press(QStringLiteral("workspaceBackButton")));
        m_client->settle();
    }

    // A click in the middle of `target`, whether or not it takes it.
    void clickMiddle(QQuickItem *target) const
    {
        QVERIFY(target);
        const QPointF centre
            = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_client->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        m_client->settle();
    }

    void verifyNoasShown() const
    {
        QCOMPARE(header(), QStringLiteral("NOAS Aydınlatma · Katalog ürünleri"));
        const QStringList codes = shownRows("manufacturer_code");
        QCOMPARE(codes.size(), 6);
        for (const QString &code : codes)
            QVERIFY2(
                code.startsWith(QLatin1String("NS-")) || code.startsWith(QLatin1String("NOAS")),
                qPrintable(codes.join(u", ")));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
    }

    void cleanup() { shotIfFailed(); }

    void cleanupTestCase() { m_client.reset(); }

    // A code link of a NOAS entry is held; going back twice in the window's
    // history reaches an earlier visit of the page with Viko open, and
    // "Kataloglar" would show the catalog list: both are refused with a
    // sentence, the page keeps NOAS's header over NOAS's entries, the
    // calculator takes NOAS's discount, and the retry that saves ends with
    // its sentence over NOAS's entries read again.
    void heldLinkThroughHistoryAndList()
    {
        QMetaObject::invokeMethod(m_client->window(), "navigate", Q_ARG(QVariant, 23));
        QVERIFY(listIdle());
        openCatalog(QStringLiteral("cat-viko-2026"));
        QCOMPARE(header(), QStringLiteral("Viko · Katalog ürünleri"));
        // Away and back: the history holds the page with Viko open.
        QMetaObject::invokeMethod(m_client->window(), "navigate", Q_ARG(QVariant, 0));
        m_client->settle();
        QMetaObject::invokeMethod(m_client->window(), "navigate", Q_ARG(QVariant, 23));
        QVERIFY(listIdle());
        QVERIFY(press(QStringLiteral("catalogBack")));
        QVERIFY(listIdle());
        QCOMPARE(header(), QStringLiteral("Üretici katalogları ve fiyatlar"));
        openCatalog(QStringLiteral("cat-noas-2026"));
        verifyNoasShown();

        // The link of the first entry (already linked: its product stays)
        // is carried out and its answer lost.
        openFirstEntry();
        QQuickItem *acknowledged = inPopup("catalogEntryDialog", "catalogLinkAcknowledged");
        clickMiddle(acknowledged);
        QTRY_VERIFY(acknowledged->property("checked").toBool());
        m_server.server().hangUpOnce("PUT", QLatin1String(kLinkPath));
        QQuickItem *link = inPopup("catalogEntryDialog", "catalogLink");
        QTRY_VERIFY(link && link->isEnabled());
        clickMiddle(link);
        QTRY_VERIFY(catalogs()->pending() && !catalogs()->busy());
        QVERIFY2(catalogs()->message().contains(QStringLiteral("kaydedilmiş olabilir")),
            qPrintable(catalogs()->message()));
        closePopups();
        QVERIFY(closed("catalogEntryDialog"));

        // Back twice: the dashboard, then the page as it was with Viko.
        goBack();
        QTRY_COMPARE(m_client->window()->property("pageIndex").toInt(), 0);
        goBack();
        QTRY_COMPARE(m_client->window()->property("pageIndex").toInt(), 23);
        QVERIFY(listIdle());
        verifyNoasShown();
        QCOMPARE(m_client->screenTitle(), header());
        QVERIFY(!WalkSupport::shownText(*m_client, QStringLiteral("catalogHeldNote")).isEmpty());
        QVERIFY(WalkSupport::shownText(*m_client, QStringLiteral("catalogHeldNote"))
                    .contains(u"geri gitmek"));
        QVERIFY(namedButtonsMissing().isEmpty());
        shot(QStringLiteral("history-back-held.png"));

        // The calculator of a NOAS entry starts from NOAS's own discount.
        openFirstEntry();
        QQuickItem *calculator = inPopup("catalogEntryDialog", "catalogEntryCalculator");
        QTRY_VERIFY(calculator && calculator->isEnabled());
        clickMiddle(calculator);
        QVERIFY(opened("pricingCalculator"));
        QCOMPARE(inPopup("pricingCalculator", "ladderDiscount")->property("text").toString(),
            QStringLiteral("35"));
        shot(QStringLiteral("calculator-noas-discount.png"));
        closePopups();
        QVERIFY(closed("pricingCalculator"));

        // "Kataloglar" is off while the link is held, and a click on it
        // changes nothing: no blank catalogs made of entries.
        QQuickItem *back = shown(QStringLiteral("catalogBack"));
        QVERIFY(back);
        QVERIFY(!back->isEnabled());
        clickMiddle(back);
        verifyNoasShown();
        QCOMPARE(shownRows("manufacturer_name").join(QString()), QString());
        shot(QStringLiteral("catalog-list-held.png"));

        // The retry saves: its sentence stands over NOAS's entries, read
        // again from NOAS's own path.
        m_server.server().clearRequests();
        QVERIFY(press(QStringLiteral("catalogRetry")));
        QTRY_VERIFY(!catalogs()->pending() && !catalogs()->busy());
        QVERIFY(listIdle());
        QTRY_COMPARE(banner("catalogBanner"), QStringLiteral("Üretici kodu ürünle eşleştirildi."));
        verifyNoasShown();
        QVERIFY(m_server.server().requestCount(
                    "GET", QStringLiteral("/api/v1/catalogs/cat-noas-2026/entries"))
            >= 1);
        for (const FakeRequest &request : m_server.server().requests())
            QVERIFY2(!request.path.contains(u"/catalogs/ent-"), qPrintable(request.path));
        QVERIFY(WalkSupport::shownText(*m_client, QStringLiteral("catalogHeldNote")).isEmpty());
        shot(QStringLiteral("link-retried.png"));

        // With nothing held, "Kataloglar" shows the catalogs themselves.
        QVERIFY(press(QStringLiteral("catalogBack")));
        QVERIFY(listIdle());
        QCOMPARE(header(), QStringLiteral("Üretici katalogları ve fiyatlar"));
        QTRY_VERIFY(shownRows("manufacturer_name").contains(QStringLiteral("NOAS Aydınlatma")));
        shot(QStringLiteral("catalog-list.png"));
    }
};

QTEST_MAIN(TestHeldRecordScreens)
#include "tst_heldrecordscreens.moc"
