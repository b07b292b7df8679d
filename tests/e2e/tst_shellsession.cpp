/*
 * Walks a single client window through a session against a single development server: refused
 * sign-ins, a good one, the pages and layouts, a session ended from elsewhere, sign-out, and
 * closing the window. The tests share the server and the client, and Qt Test runs them in
 * declaration order, so the session, page and window size left by one are what the next starts
 * from. The early refusals need a client that is still signed out, and the page, layout and
 * history tests use the session that signInOpensTheStartPage() opens. The closing tests call
 * signIn() themselves, and the one that really closes the window has to stay last. Accounts are
 * made and changed through separate DevServerCalls sessions, so the client learns of it only from
 * the server's answers.
 */
#include "AppController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "PendingWriteAccess.h"
#include "WalkSupport.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// The main window signed in through the development server: the workspace
// replaces the sign-in page, every slot shows its page and names the window,
// the narrow layout keeps the page, and a sign-out returns to the sign-in
// page on the start slot, and closing the window while a write's outcome is
// unknown asks first and then signs out and ends the client.
class TestShellSession : public QObject
{
    Q_OBJECT

private:
    // Title checks compare the whole string, version included, so the number here has to move with
    // the client's own version. With "Başlangıç" the result starts "Yarnelit 0.39.0 · Başlangıç".
    static QString windowTitle(const QString &screen)
    {
        return QStringLiteral("Yarnelit 0.39.0 · %1 | ZUV Software").arg(screen);
    }

    // `name` is an objectName that has to exist in the window's object tree: findChild() gives
    // null for an unknown one, and the tests use the result directly.
    QQuickItem *item(const char *name) const
    {
        return m_client->window()->findChild<QQuickItem *>(QLatin1String(name));
    }

    // Can be called in either state: a live session is kept as it is, so a test may ask for one
    // without knowing what the test before it left. The reason for a refusal goes to the log,
    // since QVERIFY(signIn()) itself reports no more than a false.
    bool signIn()
    {
        if (m_client->backend()->session()->authenticated())
            return true;
        QString error;
        const bool ok = m_client->signIn(m_server.url(), QStringLiteral("yonetici"),
            QStringLiteral("yarnelit-gelistirme"), 5000, &error);
        if (!ok)
            qWarning("sign-in failed: %s", qPrintable(error));
        return ok;
    }

    // Declared before the client so that it is destroyed after it: members go in reverse order of
    // declaration.
    DevServer m_server;
    std::unique_ptr<ClientWindow> m_client;

private slots:
    void initTestCase()
    {
        QString error;
        // m_client is empty until this call. If the check fails, Qt Test runs none of the tests,
        // so they may use m_client without testing it for null.
        QVERIFY2(WalkSupport::startClient(m_server, m_client, &error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        // Ends the client while the server it talks to still exists.
        m_client.reset();
    }

    void signInPageBeforeSignIn()
    {
        QCOMPARE(m_client->window()->title(), windowTitle(QStringLiteral("Güvenli giriş")));
        // The workspace is already in the object tree before a sign-in and is merely hidden, which
        // is why it can be looked up here.
        QVERIFY(!item("workspace")->isVisible());
        QVERIFY(item("loginButton")->isVisible());
    }

    void refusedSignInStaysOnTheSignInPage()
    {
        QString error;
        QVERIFY(!m_client->signIn(m_server.url(), QStringLiteral("yonetici"), QStringLiteral("yanlis"), 5000, &error));
        QCOMPARE(error, QStringLiteral("Kullanıcı adı veya parola hatalı. Bilgilerinizi kontrol edip yeniden deneyin."));
        // The title and the hidden workspace show that the refusal changed nothing in the window,
        // beyond the error text that signIn() handed back.
        QCOMPARE(m_client->window()->title(), windowTitle(QStringLiteral("Güvenli giriş")));
        QVERIFY(!item("workspace")->isVisible());
    }

    // An account made inactive is told so on the sign-in page, in the
    // server's words, and stays there.
    void inactiveAccountIsToldSo()
    {
        DevServerCalls master(m_server);
        QVERIFY(master.signIn());
        // The account is made active and then switched off by the id in this answer. Its password
        // is the right one, so the refusal below comes from the inactive state and not from a
        // wrong password.
        const DevServerCalls::Answer made = master.send("POST", QStringLiteral("/api/v1/users"),
            { { "username", "eski.satis" }, { "password", "eski-satis-parolasi" },
                { "role", "SELLER" } });
        QCOMPARE(made.status, 201);
        QCOMPARE(master
                     .send("PATCH",
                         QStringLiteral("/api/v1/users/") + made.object.value("id").toString(),
                         { { "role", "SELLER" }, { "is_active", false } })
                     .status,
            200);
        QString error;
        QVERIFY(!m_client->signIn(m_server.url(), QStringLiteral("eski.satis"),
            QStringLiteral("eski-satis-parolasi"), 5000, &error));
        const QString told = QStringLiteral("Bu hesap kullanıma kapalı; yöneticinize başvurun.");
        QCOMPARE(error, told);
        // The sentence is checked twice: as the error handed to the caller, and among the texts
        // the window really shows.
        QVERIFY(WalkSupport::shownTexts(*m_client).contains(told));
        QVERIFY(!item("workspace")->isVisible());
    }

    void signInOpensTheStartPage()
    {
        QString error;
        // The session opened here is left open on purpose; the tests after this one work in it.
        QVERIFY2(m_client->signIn(m_server.url(), QStringLiteral("yonetici"),
                     QStringLiteral("yarnelit-gelistirme"), 5000, &error), qPrintable(error));
        QCOMPARE(m_client->window()->property("pageIndex").toInt(), 0);
        QVERIFY(item("workspace")->isVisible());
        QVERIFY(m_client->page(0)->isVisible());
        QVERIFY(!item("loginButton")->isVisible());
        QCOMPARE(m_client->screenTitle(), QStringLiteral("Başlangıç"));
        QCOMPARE(m_client->window()->title(), windowTitle(QStringLiteral("Başlangıç")));
        QCOMPARE(item("currentScreenTitle")->property("text").toString(), QStringLiteral("Başlangıç"));
    }

    void startPageShowsTheServersFigures()
    {
        AppController *backend = m_client->backend();
        // The figures and rates arrive after the sign-in, so both loads are waited for before any
        // text is read; otherwise the comparisons could meet a page that is still filling.
        QTRY_VERIFY(backend->inventory()->ready() && !backend->inventory()->busy());
        QTRY_VERIFY(!backend->fx()->ratesBusy());
        m_client->showSlot(0);
        // Searches below the named card, because the value item has the same objectName in each
        // card read here. A card without that item gives an empty string, which fails the
        // comparison instead of crashing.
        const auto figure = [this](const char *name) {
            QQuickItem *value = item(name)->findChild<QQuickItem *>(QStringLiteral("summaryFigureValue"));
            return value ? value->property("text").toString() : QString();
        };
        // 19 active products, 7 of them critical in Merkez depo: 6 below
        // their minimum (NYM 3x1,5 filled up by a receipt) and the kitchen
        // module below zero; 29 movements there. The rates are the day's.
        QCOMPARE(figure("summaryActiveProducts"), QStringLiteral("19"));
        QCOMPARE(figure("summaryCriticalProducts"), QStringLiteral("7"));
        QCOMPARE(figure("summaryMovementCount"), QStringLiteral("29"));
        QCOMPARE(item("currencyRatesTitle")->property("text").toString(),
            QStringLiteral("TCMB · 02.03.2026"));
        QCOMPARE(backend->inventory()->warehouseId(), QStringLiteral("wh-merkez"));
        QVERIFY(backend->inventory()->notification().isEmpty());
    }

    void everySlotShowsItsPageAndNamesTheWindow()
    {
        for (int slot = 0; slot < 27; ++slot) {
            m_client->showSlot(slot);
            // Checks all 27 pages for each slot, so a page left visible behind the chosen one is
            // caught as well as a chosen page that stays hidden.
            for (int other = 0; other < 27; ++other)
                QCOMPARE(m_client->page(other)->isVisible(), other == slot);
            const QString title = m_client->screenTitle();
            QVERIFY2(!title.isEmpty(), qPrintable(QString::number(slot)));
            // Compares the window with the page's own title, so the loop proves that the two agree
            // but not what they say. The table below pins the wording for three slots.
            QCOMPARE(m_client->window()->title(), windowTitle(title));
        }
        const QList<QPair<int, QString>> known {
            { 0, QStringLiteral("Başlangıç") },
            { 4, QStringLiteral("Sunucu ve oturum") },
            { 14, QStringLiteral("Yarnelit hakkında") },
        };
        for (const auto &[slot, title] : known) {
            m_client->showSlot(slot);
            QCOMPARE(m_client->screenTitle(), title);
        }
    }

    void pageWithoutTitleGivesTheWorkspaceTitle()
    {
        m_client->showSlot(14);
        QObject *header = m_client->window()->property("activeHeader").value<QObject *>();
        QVERIFY(header);
        header->setProperty("title", QString());
        // Read without waiting: the window title has to follow the header within the setProperty()
        // call.
        QCOMPARE(m_client->window()->title(), windowTitle(QStringLiteral("Yarnelit çalışma alanı")));
        // Put back by hand, because the window is shared with the tests that follow.
        header->setProperty("title", QStringLiteral("Yarnelit hakkında"));
        QCOMPARE(m_client->window()->title(), windowTitle(QStringLiteral("Yarnelit hakkında")));
    }

    void narrowLayoutKeepsThePage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("sidebar");
        // 899 and 900 stand on the two sides of the switch between the layouts; 360 and 1280 lie
        // well inside each. A sidebar of 0 means that it is hidden.
        QTest::newRow("899") << 899 << true << 6 << 0;
        QTest::newRow("900") << 900 << false << 8 << 216;
        QTest::newRow("360") << 360 << true << 6 << 0;
        QTest::newRow("1280") << 1280 << false << 8 << 216;
    }

    void narrowLayoutKeepsThePage()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        QFETCH(int, margin);
        QFETCH(int, sidebar);
        m_client->showSlot(8);
        QObject *commerce = m_client->page(8);
        // Moved off section 0 before the resize, so that a page rebuilt or reset by the layout
        // change would show up as a lost section.
        commerce->setProperty("sectionIndex", 2);
        m_client->window()->resize(width, 820);
        // A resize takes effect through later events, so the new width is waited for before the
        // layout is read.
        QTRY_COMPARE(m_client->window()->contentItem()->width(), qreal(width));
        QCOMPARE(m_client->window()->property("narrow").toBool(), narrow);
        QQuickItem *pages = item("workspacePages");
        QTRY_COMPARE(pages->x(), qreal(margin));
        // A wide window gives the sidebar its share of the width.
        QCOMPARE(item("workspaceSidebar")->isVisible(), sidebar > 0);
        // The page gets what the sidebar and the two margins leave: 900 - 216 - 16 = 668, but 899
        // - 0 - 12 = 887. Crossing the switch upwards therefore makes the page narrower.
        QTRY_COMPARE(pages->width(), qreal(width - sidebar - 2 * margin));
        QCOMPARE(m_client->window()->property("pageIndex").toInt(), 8);
        QCOMPARE(commerce->property("sectionIndex").toInt(), 2);
        QVERIFY(m_client->page(8)->isVisible());
        QCOMPARE(m_client->page(8)->width(), pages->width());
        // Back to the first section for the next row and for later tests on this page.
        commerce->setProperty("sectionIndex", 0);
    }

    void altLeftGoesBack()
    {
        m_client->window()->resize(1280, 820);
        m_client->showSlot(0);
        // A function declared in QML takes its arguments as QVariant, hence the Q_ARG type. The
        // visits run 0, 1, 14, so two steps back have to give 1 and then 0.
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "navigate", Q_ARG(QVariant, 1)));
        QCOMPARE(m_client->window()->property("pageIndex").toInt(), 1);
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "navigate", Q_ARG(QVariant, 14)));
        QCOMPARE(m_client->window()->property("pageIndex").toInt(), 14);
        m_client->window()->requestActivate();
        // The shortcut is delivered to the active window only, so a key sent before activation
        // could be lost.
        QVERIFY(QTest::qWaitForWindowActive(m_client->window()));
        QTest::keyClick(m_client->window(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(m_client->window()->property("pageIndex").toInt(), 1);
        QTest::keyClick(m_client->window(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(m_client->window()->property("pageIndex").toInt(), 0);
    }

    // The client signed in, its session then ended from elsewhere (its
    // password changed in another session, or the account stopped):
    // "Kaydet" on a new customer, pressed as a person does, gets 401 and
    // signs the client out, instead of a missing resource on the card; the
    // card is not made.
    void aWriteOfAnEndedSessionSignsOut_data()
    {
        QTest::addColumn<QString>("ended");
        // The value picks the branch that ends the session, and also goes into the username and
        // the customer's name, so the two rows don't collide on the shared server.
        QTest::newRow("password changed in another session") << QStringLiteral("password");
        QTest::newRow("account stopped") << QStringLiteral("stopped");
    }

    void aWriteOfAnEndedSessionSignsOut()
    {
        QFETCH(QString, ended);
        // The session of an earlier test belongs to another account; this test needs the client
        // signed in as the one it is about to end.
        if (m_client->backend()->session()->authenticated())
            m_client->backend()->session()->logout();
        DevServerCalls master(m_server);
        QVERIFY(master.signIn());
        const QString username = QStringLiteral("kasa.") + ended;
        const QString password = QStringLiteral("kasa-sefi-parolasi");
        const DevServerCalls::Answer made = master.send("POST", QStringLiteral("/api/v1/users"),
            { { "username", username }, { "password", password }, { "role", "ADMIN" } });
        QCOMPARE(made.status, 201);
        QString error;
        QVERIFY2(
            m_client->signIn(m_server.url(), username, password, 5000, &error), qPrintable(error));
        m_client->window()->resize(1280, 820);
        m_client->showSlot(8);
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, m_client->page(8), 0));
        QVERIFY(m_client->press(QStringLiteral("newCustomerButton")));
        QVERIFY(WalkSupport::popupOpened(*m_client, QStringLiteral("customerEditor")));
        const QString name = QStringLiteral("Oturum Sonu Ticaret %1").arg(ended);
        QVERIFY(WalkSupport::fill(*m_client, QStringLiteral("customer_name"), name));

        // The card is sent with the session still alive; the server takes
        // it up once the session has ended elsewhere, so that nothing the
        // client reads in between ends it first.
        const QString customers = QStringLiteral("/api/v1/customers");
        // Taken before the press and compared as a difference, because the previous row has
        // already posted to the same path.
        const int sent = m_server.server().requestCount("POST", customers);
        m_server.server().carryOutLateOnce("POST", customers);
        QVERIFY(m_client->press(
            WalkSupport::inPopup(*m_client, "customerEditor", "saveCustomerButton")));
        // Waits until the request has reached the server. Ending the session earlier would not
        // prove that the write was sent while it was alive.
        QTRY_COMPARE(m_server.server().requestCount("POST", customers), sent + 1);
        // Either branch acts from outside the client: a second session of the same account changes
        // the password, or the master account switches the account off.
        if (ended == QLatin1String("password")) {
            DevServerCalls elsewhere(m_server);
            QVERIFY(elsewhere.signIn(username, password));
            QCOMPARE(elsewhere
                         .send("POST", QStringLiteral("/api/v1/auth/change-password"),
                             { { "current_password", password },
                                 { "new_password", "kasa-sefi-yeni-parola" } })
                         .status,
                200);
        } else {
            QCOMPARE(master
                         .send("PATCH",
                             QStringLiteral("/api/v1/users/") + made.object.value("id").toString(),
                             { { "role", "ADMIN" }, { "is_active", false } })
                         .status,
                200);
        }
        // Empties the list, so that the check of missing() below covers only what happens from the
        // held write onwards.
        m_server.clearMissing();
        // Lets the held write go on now that its session has ended; its answer is what signs the
        // client out.
        m_server.server().carryOutLate();
        QTRY_VERIFY(!m_client->backend()->session()->authenticated());
        QTRY_VERIFY(item("loginButton")->isVisible());
        QVERIFY(!item("workspace")->isVisible());
        QCOMPARE(m_client->window()->title(), windowTitle(QStringLiteral("Güvenli giriş")));
        QCOMPARE(m_server.missing(), QStringList());
        // Asked through the master's session, which outlives the ended account. The search word
        // "Oturum" begins the customer's name, so a card made in spite of the refusal would be in
        // this list.
        const QByteArray listed
            = master.get(QStringLiteral("/api/v1/customers?search=Oturum&page=1&page_size=100"))
                  .body;
        QVERIFY2(!listed.contains(name.toUtf8()), listed.constData());
    }

    void signOutReturnsToTheSignInPage()
    {
        m_client->window()->resize(1280, 820);
        // Leaves the start slot first; otherwise a page index of 0 afterwards would prove nothing.
        m_client->showSlot(20);
        m_client->backend()->session()->logout();
        // Read without polling: the window has to be back on the start slot by the time logout()
        // returns.
        QCOMPARE(m_client->window()->property("pageIndex").toInt(), 0);
        QVERIFY(!item("workspace")->isVisible());
        QVERIFY(item("loginButton")->isVisible());
        QCOMPARE(m_client->window()->title(), windowTitle(QStringLiteral("Güvenli giriş")));
    }

    // With a treasury posting unresolved, closing is refused and asks; Ok
    // signs out and then ends the client.
    void closeWithUnresolvedWriteAsksThenQuits()
    {
        QVERIFY(signIn());
        QQuickWindow *window = m_client->window();
        AppController *app = m_client->backend();
        m_client->showSlot(22);
        QVERIFY(ControllerTestAccess::setPending(*app, QStringLiteral("treasury"), true));
        // Set up before the close, so that a quit is counted whenever it comes. The engine's
        // signal is what stands for the end of the client here.
        QSignalSpy quit(qmlEngine(window), &QQmlEngine::quit);
        // close() returns false when the window refuses the close event.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QObject *question = window->findChild<QObject *>(QStringLiteral("logoutConfirm"));
        QVERIFY(question);
        // A dialog reports `opened` only once its opening has finished, so this is polled.
        QTRY_VERIFY(question->property("opened").toBool());
        // Until the question is answered nothing has ended: the window holds the wish to quit, and
        // the session is still live.
        QVERIFY(window->property("quitAfterConfirmation").toBool());
        QVERIFY(app->session()->authenticated());

        QVERIFY(QMetaObject::invokeMethod(question, "accept"));
        QTRY_VERIFY(!app->session()->authenticated());
        QTRY_COMPARE(quit.count(), 1);
        // Closing signs out as asked: no failure, the unresolved write told.
        QVERIFY(app->session()->notice().endsWith(
            QStringLiteral("Sonucu belirsiz işlemi yeniden girmeden önce belge ve hesap/hareket "
                           "geçmişini kontrol edin.")));
        QCOMPARE(app->session()->error(), QString());
        QCOMPARE(window->property("pageIndex").toInt(), 0);
    }

    // Cancel keeps the session, the page and the write.
    void closeWithUnresolvedWriteAndCancel()
    {
        QVERIFY(signIn());
        QQuickWindow *window = m_client->window();
        AppController *app = m_client->backend();
        m_client->showSlot(8);
        QVERIFY(ControllerTestAccess::setPending(*app, QStringLiteral("purchases"), true));
        QSignalSpy quit(qmlEngine(window), &QQmlEngine::quit);
        QVERIFY(!window->close());
        QObject *question = window->findChild<QObject *>(QStringLiteral("logoutConfirm"));
        QTRY_VERIFY(question->property("opened").toBool());
        QVERIFY(QMetaObject::invokeMethod(question, "reject"));
        // `visible` stays true until the dialog has finished closing, hence the wait.
        QTRY_VERIFY(!question->property("visible").toBool());
        QVERIFY(window->isVisible());
        QVERIFY(app->session()->authenticated());
        QCOMPARE(window->property("pageIndex").toInt(), 8);
        QVERIFY(window->property("unresolvedWrites").toBool());
        // Handles the events already queued, so that a quit on its way would be counted before the
        // check for none.
        QTest::qWait(0);
        QCOMPARE(quit.count(), 0);
        // Cancel keeps the write pending, so it is cleared here; the next test needs a window with
        // no unresolved write.
        QVERIFY(ControllerTestAccess::setPending(*app, QStringLiteral("purchases"), false));
    }

    // Without an unresolved write the window closes at once; the session is
    // not ended for it.
    void closeWithoutUnresolvedWrite()
    {
        QVERIFY(signIn());
        QQuickWindow *window = m_client->window();
        // Holds only if the treasury write went with the confirmed sign-out and the purchases
        // write was cleared by the test before.
        QVERIFY(!window->property("unresolvedWrites").toBool());
        // Really hides the shared window, so a test that needs it visible can't follow this one.
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        QVERIFY(m_client->backend()->session()->authenticated());
        // The dialog exists whether or not it was asked for, so its visibility is checked and not
        // its absence.
        QVERIFY(!window->findChild<QObject *>(QStringLiteral("logoutConfirm"))
                     ->property("visible")
                     .toBool());
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included below;
// without it the test's slots would have no meta-object code to run through.
QTEST_MAIN(TestShellSession)

#include "tst_shellsession.moc"
