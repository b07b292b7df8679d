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

// The inventory's reference data (units, categories, tax rates, warehouses)
// as a person meets them in the main window against the development server,
// when a proxy before it breaks their reads: a wrong-typed answer is a failed
// read, told on the pages that wait on it; the lists that wait say why in
// their own place, also after the notice is closed; every page that waits
// offers to read them again, and the warehouse chooser says why it takes no
// choice. The pictures go to test-artifacts/reference-data/.
class TestReferenceScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestReferenceScreens()
        : WalkSupport::WindowFixture("reference-data")
    {
    }

private:
    // How the proxy answers the reference reads named in `m_broken`.
    enum class Break { None, WrongTypes, ServerError };
    Break m_break = Break::None;
    QStringList m_broken;

    static constexpr char kUnits[] = "/api/v1/units";
    static constexpr char kTaxes[] = "/api/v1/tax-rates";
    static constexpr char kCategories[] = "/api/v1/lookups/categories";
    static constexpr char kCategoriesFailed[] = "Kategoriler şu anda okunamıyor (deneme).";

    // Every entry of a bare list with its id an array, and its code, name
    // and rate numbers: the records keep their keys, none its type.
    static FakeResponse wrongTyped(const FakeResponse &answer)
    {
        const QJsonDocument document = QJsonDocument::fromJson(answer.body);
        if (answer.status != 200 || !document.isArray())
            return answer;
        QJsonArray entries;
        for (const QJsonValue &value : document.array()) {
            QJsonObject entry = value.toObject();
            entry.insert(QStringLiteral("id"), QJsonArray { entry.value(QStringLiteral("id")) });
            for (const char *key : { "code", "name", "rate_percent" }) {
                if (entry.contains(QLatin1String(key)))
                    entry.insert(QLatin1String(key), 14);
            }
            entries.append(entry);
        }
        return FakeResponse::json(entries);
    }

    void breakReads(const QStringList &paths, Break how)
    {
        m_broken = paths;
        m_break = how;
    }

    // Signs out and in again as "yonetici", as a person does, the reads
    // broken as set; waits until the reference chain has ended.
    void signInAgain()
    {
        backend()->session()->logout();
        QTRY_VERIFY(!backend()->session()->authenticated());
        QString error;
        QVERIFY2(m_client->signIn(m_server.url(), QStringLiteral("yonetici"),
                     QStringLiteral("yarnelit-gelistirme"), 30000, &error),
            qPrintable(error));
        QVERIFY(idle(backend()->inventory()));
    }

    QQuickItem *item(const QString &name) const { return m_client->item(name); }

    // The balance line of the product list's first row, as a person reads it.
    QString firstBalance() const
    {
        QQuickItem *row = m_client->shownItem(QStringLiteral("productRow0"));
        if (!row)
            return QString();
        return WalkSupport::shownText(*m_client, QStringLiteral("productRowBalance"), row);
    }

    int reads(const char *path)
    {
        return m_server.server().requestCount("GET", QLatin1String(path));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                if (m_break == Break::None || !m_broken.contains(request.path))
                    return answer;
                if (m_break == Break::WrongTypes)
                    return wrongTyped(answer);
                return FakeResponse::error(500, QString::fromUtf8(kCategoriesFailed));
            });
        QVERIFY(idle(backend()->inventory()));
    }

    void cleanupTestCase() { m_client.reset(); }

    void cleanup() { breakReads({}, Break::None); }

    // Units and tax rates whose every id is an array and every code, name
    // and rate a number: no list is read with them, the pages that wait say
    // the read failed, and "Yenile" reads them again; answered well, the
    // quantities carry their unit.
    void wrongTypedReferenceDataFailAtSignIn()
    {
        InventoryController *inventory = backend()->inventory();
        breakReads({ QLatin1String(kUnits), QLatin1String(kTaxes) }, Break::WrongTypes);
        signInAgain();
        QVERIFY(!inventory->ready());
        const QString sentence = inventory->notification();
        QVERIFY2(!sentence.isEmpty(), "the failed read is told");
        QVERIFY(inventory->notificationError());

        show(1);
        QTRY_COMPARE(banner("notification"), sentence);
        QVERIFY(m_client->shownItem(QStringLiteral("productRow0")) == nullptr);
        QTRY_VERIFY(m_client->shownItem(QStringLiteral("productReferenceWait")) != nullptr);
        shot(QStringLiteral("wrong-typed units and tax rates - product list.png"));
        for (int slot : { 0, 2, 3, 5 }) {
            show(slot);
            QTRY_COMPARE(banner("notification"), sentence);
        }

        // Answered well, "Yenile" reads them again, then the list: every
        // quantity with its unit.
        breakReads({}, Break::None);
        show(1);
        const int unitReads = reads(kUnits);
        const int taxReads = reads(kTaxes);
        QVERIFY(m_client->press(QStringLiteral("workspaceRefreshButton")));
        QTRY_VERIFY_WITH_TIMEOUT(inventory->ready() && !inventory->busy(), 15000);
        QCOMPARE(reads(kUnits), unitReads + 1);
        QCOMPARE(reads(kTaxes), taxReads + 1);
        QTRY_VERIFY(!firstBalance().isEmpty());
        QVERIFY2(firstBalance().endsWith(QLatin1String(" MT"))
                || firstBalance().endsWith(QLatin1String(" RULO"))
                || firstBalance().endsWith(QLatin1String(" ADET")),
            qPrintable(firstBalance()));
        QTRY_COMPARE(banner("notification"), QString());
        shot(QStringLiteral("reference data read again - product list.png"));
    }

    // Signed in well, "Yenile" on the product list reads the units and tax
    // rates again; wrong-typed now, the failure is told and the units read
    // before stay with every quantity.
    void refreshReadsTheUnitsAndTaxRatesAgain()
    {
        InventoryController *inventory = backend()->inventory();
        signInAgain();
        QVERIFY(inventory->ready());
        show(1);
        QTRY_VERIFY(!firstBalance().isEmpty());
        const QString balance = firstBalance();

        breakReads({ QLatin1String(kUnits), QLatin1String(kTaxes) }, Break::WrongTypes);
        const int unitReads = reads(kUnits);
        QVERIFY(m_client->press(QStringLiteral("workspaceRefreshButton")));
        QTRY_COMPARE_WITH_TIMEOUT(reads(kUnits), unitReads + 1, 15000);
        QVERIFY(idle(inventory));
        QTRY_VERIFY(!banner("notification").isEmpty());
        QCOMPARE(inventory->units().size(), 6);
        QCOMPARE(firstBalance(), balance);
        shot(QStringLiteral("wrong-typed units on refresh - product list.png"));
    }

    // The categories fail at sign-in and the notice is closed with ×: the
    // product list and the stock history still say why they are empty, with
    // a way to read again; every other page that waits offers "Yenile", and
    // the warehouse chooser says why it is disabled.
    void waitingListsSayWhyAfterTheNoticeIsClosed()
    {
        InventoryController *inventory = backend()->inventory();
        breakReads({ QLatin1String(kCategories) }, Break::ServerError);
        signInAgain();
        QVERIFY(!inventory->ready());
        const QString sentence = QString::fromUtf8(kCategoriesFailed);

        show(1);
        QTRY_COMPARE(banner("notification"), sentence);
        QQuickItem *notice = shown(QStringLiteral("notification"));
        QVERIFY(notice);
        QVERIFY(m_client->press(WalkSupport::childNamed(notice, "feedbackClose")));
        QTRY_COMPARE(banner("notification"), QString());

        struct Wait
        {
            int slot;
            const char *sentence; // the list's own place; null for none
        };
        const Wait waits[] = { { 1, "productReferenceWaitReason" },
            { 3, "historyReferenceWaitReason" }, { 2, "stockReferenceWaitReason" },
            { 5, "productEditReferenceWaitReason" }, { 0, "dashboardReferenceWaitReason" },
            { 9, nullptr }, { 10, nullptr } };
        for (const Wait &wait : waits) {
            show(wait.slot);
            const QString where = QStringLiteral("slot %1").arg(wait.slot);
            if (wait.sentence)
                QTRY_COMPARE(banner(wait.sentence), sentence);
            QQuickItem *refresh = shown(QStringLiteral("workspaceRefreshButton"));
            QVERIFY2(refresh && refresh->isEnabled(), qPrintable(where + ": no way to read again"));
            // The working warehouse's chooser, where the page has it.
            QQuickItem *chooser = shown(QStringLiteral("warehouseChooser"));
            QCOMPARE(chooser != nullptr, wait.slot != 5);
            if (chooser) {
                QVERIFY(!chooser->isEnabled());
                QCOMPARE(WalkSupport::shownText(
                             *m_client, QStringLiteral("workspaceWarehouseCaption")),
                    QStringLiteral("TANIMLAR OKUNAMADI"));
            }
            shot(QStringLiteral("notice closed - slot %1.png").arg(wait.slot));
        }

        // In the narrowest window the product list's own place still says
        // why, with its way to read again in view.
        QVERIFY(m_client->resize(360, 640));
        m_client->showSlot(1);
        QTRY_VERIFY(m_client->shownItem(QStringLiteral("productReferenceWaitRetry")));
        QTRY_VERIFY(WalkSupport::inView(
            m_client->shownItem(QStringLiteral("productReferenceWaitRetry"))));
        shot(QStringLiteral("notice closed - slot 1 - narrow.png"));
        QVERIFY(m_client->resize(1280, 900));

        // The list's own way to read again: the reference data, then the list.
        breakReads({}, Break::None);
        show(1);
        QVERIFY(m_client->press(QStringLiteral("productReferenceWaitRetry")));
        QTRY_VERIFY_WITH_TIMEOUT(inventory->ready() && !inventory->busy(), 15000);
        QTRY_VERIFY(m_client->shownItem(QStringLiteral("productRow0")) != nullptr);
        QVERIFY(m_client->shownItem(QStringLiteral("productReferenceWait")) == nullptr);
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("workspaceWarehouseCaption")),
            QStringLiteral("ÇALIŞMA DEPOSU"));
        shot(QStringLiteral("read again from the list - slot 1.png"));
    }
};

QTEST_MAIN(TestReferenceScreens)
#include "tst_referencescreens.moc"
