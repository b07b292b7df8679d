#include "AppController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DocumentsController.h"
#include "SessionManager.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The document centre's tasks as each development account meets them in the
// main window against the development server ("yonetici" MASTER, "satis"
// SELLER, "depo" USER), pressed as a person presses them: each account is
// offered the kinds it makes, and every card offered opens its task. The pictures are written to
// test-artifacts/roles/ in the build folder.
class TestRoleScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestRoleScreens()
        : WalkSupport::WindowFixture("roles")
    {
    }

private:
    QString m_account = QStringLiteral("yonetici");

    // Signs in as `account` through the sign-in page.
    void signInAs(const QString &account)
    {
        if (m_account == account)
            return;
        QVERIFY(signOut());
        // The page keeps the last user name: the person selects it to type over it.
        QQuickItem *username = waitShown(QStringLiteral("loginUsername"));
        QVERIFY(username);
        m_client->click(username);
        QTest::keyClick(m_client->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_client->window(), Qt::Key_Delete);
        QString error;
        QVERIFY2(m_client->signInThroughPage(
                     m_server.url(), account, QStringLiteral("yarnelit-gelistirme"), 15000, &error),
            qPrintable(error));
        m_account = account;
        QVERIFY(WalkSupport::startDataLoaded(backend()));
    }

    // The document centre through the sidebar, as a person opens it; false
    // when the sidebar offers it not.
    bool openDocumentCentre()
    {
        closePopups();
        if (!shown(QStringLiteral("navigationTask_documents"))) {
            if (!shown(QStringLiteral("navigationArea_sales")))
                return false;
            press(QStringLiteral("navigationArea_sales"));
        }
        if (!waitShown(QStringLiteral("navigationTask_documents"), 3000)
            || !press(QStringLiteral("navigationTask_documents")))
            return false;
        return TestSupport::waitUntil(
            [this] { return m_client->window()->property("pageIndex").toInt() == 18; });
    }

    // The document centre's choice of a kind, from whatever it shows.
    bool showChoice()
    {
        if (!openDocumentCentre())
            return false;
        QQuickItem *page = m_client->page(18);
        if (!idle(backend()->documents()))
            return false;
        const QString mode = page->property("mode").toString();
        if (mode == QLatin1String("create") && !press(QStringLiteral("accountingCancelWizard")))
            return false;
        if (mode != QLatin1String("choose") && !press(QStringLiteral("newAccountingDocument")))
            return false;
        return TestSupport::waitUntil(
            [page] { return page->property("mode").toString() == QLatin1String("choose"); });
    }

    // The names the server offers for creation, by kind, in its order.
    QList<QPair<QString, QString>> offeredTypes() const
    {
        QList<QPair<QString, QString>> types;
        for (const QVariant &type : backend()->documents()->types()) {
            const QVariantMap entry = type.toMap();
            types.append({ entry.value(QStringLiteral("kind")).toString(),
                entry.value(QStringLiteral("name")).toString() });
        }
        return types;
    }

    // The card of `kind` pressed: its task must show.
    void verifyCardOpens(const QString &kind, const QString &name)
    {
        QVERIFY(showChoice());
        QVERIFY2(press(QStringLiteral("createDocument") + kind), qPrintable(kind));
        QQuickWindow *window = m_client->window();
        if (kind == QLatin1String("QUOTE")) {
            QTRY_COMPARE(window->property("pageIndex").toInt(), 8);
            QQuickItem *quotes = waitShown(QStringLiteral("quotesPage"));
            QVERIFY(quotes);
            QTRY_VERIFY(quotes->property("editing").toBool());
            QCOMPARE(quotes->property("taskTitle").toString(), QStringLiteral("Yeni teklif"));
        } else if (kind == QLatin1String("PURCHASE_RECEIPT")) {
            QTRY_COMPARE(window->property("pageIndex").toInt(), 8);
            QTRY_COMPARE(m_client->page(8)->property("sectionIndex").toInt(), 3);
            QVERIFY(waitShown(QStringLiteral("purchasesPage")));
        } else {
            QQuickItem *page = m_client->page(18);
            QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("create"));
            QCOMPARE(page->property("kind").toString(), kind);
            QTRY_COMPARE(m_client->screenTitle(), name);
            QVERIFY(waitShown(QStringLiteral("accountingNextButton")));
        }
        m_client->settle();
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

    // Every card of the document centre, for each account: the kinds it
    // makes, each opening its task; a seller is offered its sales documents
    // and collection receipts, not what the company buys and pays out.
    void documentTasksOfEachAccount_data()
    {
        QTest::addColumn<QString>("account");
        // Whether the account has a document centre at all.
        QTest::addColumn<bool>("centre");
        // The kinds the account is offered, in the server's order.
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("yonetici (MASTER)")
            << QStringLiteral("yonetici") << true
            << QStringList { "INVOICE", "PROFORMA", "DISPATCH", "QUOTE", "SALES_ORDER",
                   "PURCHASE_ORDER", "COLLECTION", "PAYMENT", "PURCHASE_RECEIPT" };
        QTest::newRow("satis (SELLER)") << QStringLiteral("satis") << true
                                        << QStringList { "INVOICE", "PROFORMA", "DISPATCH", "QUOTE",
                                               "SALES_ORDER", "COLLECTION" };
        QTest::newRow("depo (USER)") << QStringLiteral("depo") << false << QStringList();
    }

    void documentTasksOfEachAccount()
    {
        QFETCH(QString, account);
        QFETCH(bool, centre);
        QFETCH(QStringList, offered);
        signInAs(account);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(backend()->session()->canCommerce(), centre);
        if (!centre) {
            // No way leads to the document centre, and nothing of it is read.
            QVERIFY(!openDocumentCentre());
            const int before = m_client->window()->property("pageIndex").toInt();
            QMetaObject::invokeMethod(m_client->window(), "navigate", Q_ARG(QVariant, 18));
            m_client->settle();
            QCOMPARE(m_client->window()->property("pageIndex").toInt(), before);
            QVERIFY(backend()->documents()->types().isEmpty());
            shot(account + QStringLiteral("-sidebar.png"));
            return;
        }

        QVERIFY(showChoice());
        const QList<QPair<QString, QString>> types = offeredTypes();
        QStringList kinds;
        for (const auto &type : types)
            kinds << type.first;
        QCOMPARE(kinds, offered);
        // A kind the server does not offer has no card.
        for (const QString &kind : { QStringLiteral("PAYMENT"), QStringLiteral("PURCHASE_ORDER"),
                 QStringLiteral("PURCHASE_RECEIPT") }) {
            if (!offered.contains(kind))
                QVERIFY2(!shown(QStringLiteral("createDocument") + kind), qPrintable(kind));
        }
        for (const QString &kind : offered)
            QVERIFY2(shown(QStringLiteral("createDocument") + kind), qPrintable(kind));
        // Nothing is offered that the account cannot prepare, so nothing is
        // held back with a reason.
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("accountingWithheldTasks")),
            QString());
        shot(account + QStringLiteral("-choice.png"));

        for (const auto &[kind, name] : types) {
            verifyCardOpens(kind, name);
            if (QTest::currentTestFailed()) {
                shot(account + QLatin1Char('-') + kind + QStringLiteral(".png"));
                return;
            }
        }
        // Back to the list with nothing left open.
        QVERIFY(showChoice());
        QVERIFY(press(QStringLiteral("documentListButton")));
    }
};

QTEST_MAIN(TestRoleScreens)

#include "tst_rolescreens.moc"
