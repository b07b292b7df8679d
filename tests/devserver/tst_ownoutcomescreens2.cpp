#include "AccountsController.h"
#include "AppController.h"
#include "ClientWindow.h"
#include "CountController.h"
#include "DevServer.h"
#include "FieldController.h"
#include "HrController.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The stock count, HR, field and settings screens in the main window against
// the development server: a dialog that a person opens after a failure on
// its page shows nothing of that failure, and a page opened again shows
// nothing of its earlier visit. The pictures are written to
// test-artifacts/own-outcomes/ in the build folder.
// A work order that the server does not have.
constexpr char kMissingWork[] = "00000000-0000-4000-8000-0000000000ff";

class TestOwnOutcomeScreens2 : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestOwnOutcomeScreens2()
        : WalkSupport::WindowFixture("own-outcomes")
    {
    }

private:
    // The open dialog `name`'s content, once it is open.
    QQuickItem *openedContent(const char *name) const
    {
        if (!opened(name))
            return nullptr;
        m_client->settle();
        return popup(name)->property("contentItem").value<QQuickItem *>();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
    }

    void cleanupTestCase() { m_client.reset(); }

    // An unknown code on the count page, then a click on a line: the line
    // editor opens without the code's failure; the page opened again after
    // another page shows nothing of it either.
    void countCodeFailureStaysOnTheCountPage()
    {
        CountController *counts = m_client->backend()->counts();
        m_client->showSlot(10);
        QTRY_VERIFY(!counts->busy());
        counts->open(QStringLiteral("cnt-0007"));
        QTRY_VERIFY(!counts->busy());
        QVERIFY2(!counts->failed(), qPrintable(counts->message()));

        shot(QStringLiteral("counts-opened.png"));
        QQuickItem *code = m_client->item(QStringLiteral("countCode"));
        QVERIFY(code);
        code->setProperty("text", QStringLiteral("YOK-404"));
        QVERIFY(m_client->press(QStringLiteral("resolveCountButton")));
        QTRY_VERIFY(!counts->busy());
        QVERIFY(counts->failed());
        QTRY_COMPARE(banner("countsBanner"), counts->message());
        shot(QStringLiteral("counts-code-refused.png"));

        QQuickItem *lines = m_client->item(QStringLiteral("countLines"));
        QVERIFY(lines);
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(
            lines, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0));
        QVERIFY(row);
        QVERIFY(m_client->press(row));
        QQuickItem *editor = openedContent("countLineEditorDialog");
        QVERIFY(editor);
        QCOMPARE(banner("entryErrorBanner", editor), QString());
        shot(QStringLiteral("counts-line-editor-opened.png"));
        QVERIFY(m_client->press(QStringLiteral("countLineEditorCancel")));
        QTRY_VERIFY(!popup("countLineEditorDialog")->property("visible").toBool());

        m_client->showSlot(1);
        m_client->showSlot(10);
        m_client->settle();
        QCOMPARE(banner("countsBanner"), QString());
        shot(QStringLiteral("counts-opened-again.png"));
    }

    // A record of the HR directory that could not be opened, then the task
    // button: the operation dialog opens without the failure.
    void hrReadFailureStaysOnTheDirectory()
    {
        HrController *hr = m_client->backend()->hr();
        m_client->showSlot(11);
        QTRY_VERIFY(!hr->busy());
        hr->openEmployee(QStringLiteral("emp-yok"));
        QTRY_VERIFY(!hr->busy());
        QVERIFY(hr->failed());
        QTRY_COMPARE(banner("hrBanner"), hr->message());
        shot(QStringLiteral("hr-open-refused.png"));

        QVERIFY(m_client->press(QStringLiteral("hrPrimaryAction")));
        QQuickItem *operation = openedContent("hrOperationDialog");
        QVERIFY(operation);
        QCOMPARE(banner("entryErrorBanner", operation), QString());
        shot(QStringLiteral("hr-operation-opened.png"));
        QVERIFY(m_client->press(QStringLiteral("hrOperationCancel")));
        QTRY_VERIFY(!popup("hrOperationDialog")->property("visible").toBool());
    }

    // A work order that could not be opened, then the other field tabs and
    // a new work order: none shows the failure.
    void fieldReadFailureStaysOnTheWorkOrders()
    {
        FieldController *field = m_client->backend()->field();
        m_client->showSlot(16);
        QTRY_VERIFY(!field->busy());
        m_server.server().on("GET",
            QStringLiteral("/api/v1/field/work-orders/") + QString::fromLatin1(kMissingWork),
            FakeResponse::error(404, QStringLiteral("İş emri bulunamadı.")));
        field->open(QStringLiteral("work-orders"), QString::fromLatin1(kMissingWork));
        QTRY_VERIFY(!field->busy());
        QVERIFY(field->failed());
        QTRY_COMPARE(banner("workBanner"), field->message());
        shot(QStringLiteral("field-work-refused.png"));

        QVERIFY(m_client->press(QStringLiteral("workNew")));
        QQuickItem *create = openedContent("workCreateDialog");
        QVERIFY(create);
        QCOMPARE(banner("entryErrorBanner", create), QString());
        shot(QStringLiteral("field-work-create-opened.png"));
        QVERIFY(m_client->press(QStringLiteral("workCreateCancel")));
        QTRY_VERIFY(!popup("workCreateDialog")->property("visible").toBool());

        QVERIFY(m_client->press(QStringLiteral("fieldPlanningTab")));
        QTRY_VERIFY(!field->busy());
        m_client->settle();
        QCOMPARE(banner("fieldBanner"), QString());
        QVERIFY(m_client->press(QStringLiteral("fieldVehicleLedgerTab")));
        QTRY_VERIFY(!field->busy());
        m_client->settle();
        QCOMPARE(banner("vehicleLedgerBanner"), QString());
        QVERIFY(m_client->press(QStringLiteral("fieldOrdersTab")));
        QTRY_VERIFY(!field->busy());
        m_client->settle();
        QCOMPARE(banner("workBanner"), QString());
    }

    // An account save refused on the users page, then the own password
    // change on the settings page: its dialog opens without the refusal.
    void accountFailureStaysOnTheUsersPage()
    {
        AccountsController *accounts = m_client->backend()->accounts();
        m_client->showSlot(7);
        QTRY_VERIFY(!accounts->busy());
        accounts->update(QStringLiteral("usr-yok"), QStringLiteral("VIEWER"), true);
        QTRY_VERIFY(!accounts->busy());
        QVERIFY(accounts->failed());
        QTRY_COMPARE(banner("accountsBanner"), accounts->message());
        shot(QStringLiteral("users-save-refused.png"));

        m_client->showSlot(4);
        QVERIFY(m_client->press(QStringLiteral("openPasswordDialog")));
        QQuickItem *password = openedContent("passwordEditorDialog");
        QVERIFY(password);
        QCOMPARE(banner("entryErrorBanner", password), QString());
        shot(QStringLiteral("settings-password-opened.png"));
        QVERIFY(m_client->press(QStringLiteral("passwordEditorCancel")));
        QTRY_VERIFY(!popup("passwordEditorDialog")->property("visible").toBool());

        m_client->showSlot(7);
        QTRY_VERIFY(!accounts->busy());
        m_client->settle();
        QCOMPARE(banner("accountsBanner"), QString());
    }
};

QTEST_MAIN(TestOwnOutcomeScreens2)
#include "tst_ownoutcomescreens2.moc"
