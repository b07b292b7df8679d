#include "AccountsController.h"
#include "AppController.h"
#include "ClientWindow.h"
#include "CountController.h"
#include "DevHostile.h"
#include "DevServer.h"
#include "DocumentsController.h"
#include "FieldController.h"
#include "HrController.h"
#include "InventoryController.h"
#include "ListPageCases.h"
#include "WalkSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The stock count, HR, field and settings screens in the main window against
// the development server: a dialog that a person opens after a failure on
// its page shows nothing of that failure, and a page opened again shows
// nothing of its earlier visit. Every list of the pages, behind a proxy that
// fails its reads, shows only rows of the query they answer. The pictures
// are written to test-artifacts/own-outcomes/ in the build folder.
// A work order that the server does not have.
constexpr char kMissingWork[] = "00000000-0000-4000-8000-0000000000ff";
// Why the categories of the reference data could not be read.
constexpr char kCategoriesFailed[] = "Kategoriler şu anda okunamıyor (deneme).";

class TestOwnOutcomeScreens2 : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestOwnOutcomeScreens2()
        : WalkSupport::WindowFixture("own-outcomes")
    {
    }

private:
    // How the proxy before the server answers the list reads it fails.
    enum class Failure { None, ServerError, WrongTypes, NotAnObject, NotFound };
    Failure m_failure = Failure::None;
    QStringList m_failing;
    int m_failed = 0;
    // The requests to the paths watched, answered or failed.
    QStringList m_watched;
    int m_asked = 0;
    // The next request to this path fails once with a server error.
    QString m_failOnce;
    // The paths of the list reads that answered with no rows.
    QStringList m_emptyAnswers;

    // The answer is a list, or a list envelope, without rows.
    static bool noRows(const FakeResponse &answer)
    {
        if (answer.status != 200)
            return false;
        const QJsonDocument body = QJsonDocument::fromJson(answer.body);
        return (body.isArray() && body.array().isEmpty())
            || (body.isObject() && body.object().value(QLatin1String("items")).isArray()
                && body.object().value(QLatin1String("items")).toArray().isEmpty());
    }

    static QString failureSentence(Failure failure)
    {
        switch (failure) {
        case Failure::ServerError:
            return QStringLiteral("Liste şu anda okunamıyor (deneme).");
        case Failure::NotFound:
            return QStringLiteral("Bu kodla kayıt yok (deneme).");
        case Failure::NotAnObject:
            // A body that is no record or list: a retry may mend it.
            return QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
        default:
            // An answer whose values break their kinds says what was wrong
            // with it.
            return QString();
        }
    }

    // The proxy fails the requests to `paths` as `failure` says, whatever
    // their method: the lists' reads, and the count's preview, a POST.
    void failRequests(const QStringList &paths, Failure failure)
    {
        m_failing = paths;
        m_failure = failure;
        m_failed = 0;
    }

    // Presses `button` while the proxy fails the requests to `path`; waits
    // until `controller` is idle and the banner `name` tells the failure.
    void pressFailing(
        const QString &path, const QString &button, QObject *controller, const char *name)
    {
        failRequests({ path }, Failure::ServerError);
        QVERIFY(m_client->press(button));
        QTRY_VERIFY(m_failed > 0 && !controller->property("busy").toBool());
        QTRY_COMPARE(banner(name), failureSentence(Failure::ServerError));
        failRequests({}, Failure::None);
    }

    // Whether `sentence` is shown; an empty one is any sentence of an answer
    // that could not be used.
    bool sentenceShown(const QString &sentence) const
    {
        for (const QString &text : shownTexts()) {
            if (sentence.isEmpty() ? WrongShapes::unusable(text) : text.contains(sentence))
                return true;
        }
        return false;
    }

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
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                if (m_watched.contains(request.path))
                    ++m_asked;
                if (!m_failOnce.isEmpty() && request.path == m_failOnce) {
                    m_failOnce.clear();
                    return FakeResponse::error(500, QString::fromUtf8(kCategoriesFailed));
                }
                if (request.method == "GET" && noRows(answer))
                    m_emptyAnswers << request.path;
                if (m_failure == Failure::None || !m_failing.contains(request.path))
                    return answer;
                ++m_failed;
                switch (m_failure) {
                case Failure::ServerError:
                    return FakeResponse::error(500, failureSentence(m_failure));
                case Failure::NotFound:
                    return FakeResponse::error(404, failureSentence(m_failure));
                case Failure::WrongTypes:
                    return DevHostile::retype(answer);
                default:
                    return FakeResponse::text("\"liste\"", "application/json");
                }
            });
    }

    void cleanupTestCase() { m_client.reset(); }

    void cleanup() { failRequests({}, Failure::None); }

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

    // The differences of a count could not be previewed; "Yeni sayım"
    // opens its form without that failure. The count made there opens on
    // its card, and the picker of saved counts names it too.
    void newCountOpensWithoutTheCountsFailure()
    {
        CountController *counts = m_client->backend()->counts();
        m_client->showSlot(10);
        QTRY_VERIFY(!counts->busy());
        counts->open(QStringLiteral("cnt-0007"));
        QTRY_VERIFY(!counts->busy());
        pressFailing(QStringLiteral("/api/v1/stock-counts/cnt-0007/preview"),
            QStringLiteral("previewCountButton"), counts, "countsBanner");
        if (QTest::currentTestFailed())
            return;

        QVERIFY(m_client->press(QStringLiteral("newCountButton")));
        QVERIFY(waitShown(QStringLiteral("countTitle")));
        m_client->settle();
        QCOMPARE(banner("countsBanner"), QString());
        shot(QStringLiteral("counts-new-form-opened.png"));

        QVERIFY(fill(QStringLiteral("countTitle"), QStringLiteral("Kasım rafları")));
        QVERIFY(m_client->press(QStringLiteral("createCountButton")));
        QTRY_VERIFY(!counts->busy() && !counts->pending());
        const QString made = counts->document().value(QStringLiteral("count_no")).toString();
        QVERIFY(!made.isEmpty() && made != QStringLiteral("SAY-2026-0007"));
        QTRY_COMPARE(
            waitShown(QStringLiteral("savedCount"))->property("currentText").toString(), made);
        QCOMPARE(
            waitShown(QStringLiteral("countDocumentCard"))->property("title").toString(), made);
        shot(QStringLiteral("counts-new-count-opened.png"));
    }

    // The document list could not be read; "Yeni belge" opens the choice of
    // a kind without that failure.
    void documentWizardOpensWithoutTheListsFailure()
    {
        DocumentsController *documents = m_client->backend()->documents();
        show(18);
        QTRY_VERIFY(!documents->busy());
        pressFailing(QStringLiteral("/api/v1/documents"), QStringLiteral("workspaceRefreshButton"),
            documents, "accountingDocumentBanner");
        if (QTest::currentTestFailed())
            return;

        QVERIFY(m_client->press(QStringLiteral("newAccountingDocument")));
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("Hangi belgeyi hazırlayacaksınız?")));
        m_client->settle();
        QCOMPARE(banner("accountingDocumentBanner"), QString());
        shot(QStringLiteral("documents-wizard-opened.png"));
        QVERIFY(m_client->press(QStringLiteral("documentListButton")));
        QTRY_VERIFY(!documents->busy());
    }

    // "Ödeme / avans" chosen before any person: its context names nobody.
    void paymentContextNamesNobodyBeforeAChoice()
    {
        HrController *hr = m_client->backend()->hr();
        m_client->showSlot(11);
        QTRY_VERIFY(!hr->busy());
        hr->clearEmployee();
        QTRY_VERIFY(!hr->busy());
        QVERIFY(m_client->press(QStringLiteral("hrActionsButton")));
        QVERIFY(opened("hrTaskMenu"));
        QVERIFY(m_client->press(QStringLiteral("hrTask6")));
        QQuickItem *operation = openedContent("hrOperationDialog");
        QVERIFY(operation);
        QQuickItem *context = m_client->shownItem(QStringLiteral("hrTaskContext"), operation);
        QVERIFY(context);
        QCOMPARE(context->property("title").toString(), QStringLiteral("Personel seçilmedi"));
        QVERIFY(!shownTexts().contains(QStringLiteral("Yeni personel kartı")));
        shot(QStringLiteral("hr-payment-before-a-person.png"));
        QVERIFY(m_client->press(QStringLiteral("hrOperationCancel")));
        QTRY_VERIFY(!popup("hrOperationDialog")->property("visible").toBool());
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

    // Every list of every page behind a proxy that fails its reads: the
    // same query read again keeps its rows with the failure, another query
    // shows none of the old rows under it nor a count of them, and neither
    // claims an empty list beside the failure. Shown again once the reads work, the page shows
    // its list (its rows or a fresh read), never an empty list without a
    // word.
    void listsShowOnlyTheRowsOfTheirQuery_data()
    {
        QTest::addColumn<int>("index");
        const QList<ListPageCases::Case> cases = ListPageCases::all();
        for (qsizetype i = 0; i < cases.size(); ++i)
            QTest::newRow(qPrintable(cases.at(i).tag)) << int(i);
    }
    void listsShowOnlyTheRowsOfTheirQuery()
    {
        QFETCH(int, index);
        const ListPageCases::Case c = ListPageCases::all().at(index);
        const QString name = c.tag;
        const auto rows = [this, &c] { return ListPageCases::rows(shown(c.list)); };
        const auto emptyShown = [this, &c] { return !c.empty.isEmpty() && shown(c.empty); };
        const auto open = [this, &c] {
            if (c.prepareFirst && !c.prepare(*m_client))
                return false;
            show(c.slot);
            return c.prepareFirst || !c.prepare || c.prepare(*m_client);
        };

        QVERIFY(open());
        QVERIFY(waitShown(c.list));
        if (!QTest::qWaitFor([&rows] { return rows() > 0; }, 15000))
            shot(name + QStringLiteral(" - not listed.png"));
        QVERIFY(rows() > 0);
        const int before = rows();

        // The same query, read again, fails: its rows stay with the failure.
        failRequests(c.paths, Failure::ServerError);
        QVERIFY(c.sameQuery ? c.sameQuery(*m_client)
                            : m_client->press(QStringLiteral("workspaceRefreshButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_failed > 0, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(
            rows() == before && sentenceShown(failureSentence(m_failure)) && !emptyShown(),
            qPrintable(QStringLiteral("%1 rows of %2, shown: %3")
                           .arg(rows())
                           .arg(before)
                           .arg(shownTexts().join(QLatin1String(" | ")))),
            10000);
        shot(name + QStringLiteral(" - same query failed.png"));

        // Another query fails: none of the old rows stays under it, nor a
        // count of them.
        failRequests(c.paths,
            c.notFound           ? Failure::NotFound
                : index % 2 == 0 ? Failure::WrongTypes
                                 : Failure::NotAnObject);
        QVERIFY(c.newQuery(*m_client));
        QTRY_VERIFY_WITH_TIMEOUT(m_failed > 0, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(rows() == 0 && sentenceShown(failureSentence(m_failure))
                && !emptyShown() && ListPageCases::counts(*m_client).isEmpty(),
            qPrintable(QStringLiteral("%1 rows, shown: %2")
                           .arg(rows())
                           .arg(shownTexts().join(QLatin1String(" | ")))),
            10000);
        shot(name + QStringLiteral(" - new query failed.png"));

        // Left and shown again, the reads working: its rows, or a fresh read
        // that found none; never an empty list the failure left.
        failRequests({}, Failure::None);
        m_watched = c.paths;
        const int asked = m_asked;
        show(0);
        QVERIFY(open());
        QTRY_VERIFY2_WITH_TIMEOUT(rows() > 0 || (emptyShown() && m_asked > asked),
            qPrintable(shownTexts().join(QLatin1String(" | "))), 15000);
        m_watched.clear();
        shot(name + QStringLiteral(" - shown again.png"));
    }

    // Signed in while the categories of the reference data fail once: the
    // product list and the stock history wait on them and were never read.
    // No page claims an empty list that no read answered, the pages that
    // wait say what failed, and the refresh a person presses reads the
    // reference data and then the lists. Runs last: it signs in anew.
    void listsWaitingOnAFailedReadClaimNothing()
    {
        InventoryController *inventory = backend()->inventory();
        backend()->session()->logout();
        QTRY_VERIFY(!backend()->session()->authenticated());
        m_failOnce = QStringLiteral("/api/v1/lookups/categories");
        QString error;
        QVERIFY2(m_client->signIn(m_server.url(), QStringLiteral("yonetici"),
                     QStringLiteral("yarnelit-gelistirme"), 30000, &error),
            qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(m_failOnce.isEmpty() && !inventory->busy(), 15000);
        QVERIFY(!inventory->ready());
        const QString sentence = QString::fromUtf8(kCategoriesFailed);

        const QList<int> waiting { 1, 3 };
        const QList<int> told { 0, 1, 2, 3, 5 };
        for (int slot = 0; slot < 27; ++slot) {
            m_emptyAnswers.clear();
            show(slot);
            QVERIFY2(ListPageCases::settled(*m_client), qPrintable(QString::number(slot)));
            const QStringList claims = ListPageCases::emptyClaims(*m_client);
            const QString shownNow = QStringLiteral("slot %1: %2 | read empty: %3")
                                         .arg(slot)
                                         .arg(claims.join(QLatin1String(" | ")),
                                             m_emptyAnswers.join(QLatin1String(", ")));
            if (told.contains(slot))
                QVERIFY2(banner("notification") == sentence, qPrintable(shownNow));
            if (waiting.contains(slot)) {
                shot(QStringLiteral("waiting on the reference data - slot %1.png").arg(slot));
                QVERIFY2(claims.isEmpty(), qPrintable(shownNow));
            } else {
                // An empty list may say so only after a read that found nothing.
                QVERIFY2(claims.isEmpty() || !m_emptyAnswers.isEmpty(), qPrintable(shownNow));
            }
        }

        // The refresh reads the reference data, then the lists.
        show(1);
        QVERIFY(m_client->press(QStringLiteral("workspaceRefreshButton")));
        QTRY_VERIFY_WITH_TIMEOUT(inventory->ready() && !inventory->busy(), 15000);
        QTRY_VERIFY(ListPageCases::rows(shown(QStringLiteral("productList"))) > 0);
        QTRY_COMPARE(banner("notification"), QString());
        shot(QStringLiteral("reference data read - slot 1.png"));
        show(3);
        QTRY_VERIFY(ListPageCases::rows(shown(QStringLiteral("historyList"))) > 0);
        QCOMPARE(banner("notification"), QString());
        shot(QStringLiteral("reference data read - slot 3.png"));
    }
};

QTEST_MAIN(TestOwnOutcomeScreens2)
#include "tst_ownoutcomescreens2.moc"
