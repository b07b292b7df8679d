#include "AccountsController.h"
#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "CountController.h"
#include "DevServer.h"
#include "InventoryController.h"
#include "ProductsModel.h"
#include "SessionManager.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Writes whose answer was lost or failed, in the main window against the
// development server, where what the person reads says what may already be
// true: the own password that may be in force, the account that may exist
// (and shows in the list read again), the quote revision saved by the send
// whose answer was lost, the count entry held with the buttons that resend
// it, and the saves whose server error may still have been carried out. The
// pictures are written to test-artifacts/outcomes/ in the build folder.
class TestOutcomeScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestOutcomeScreens()
        : WalkSupport::WindowFixture("outcomes")
    {
    }

private:
    // The next requests to these paths ("METHOD /path") fail with a server
    // error, each once.
    QStringList m_failing;

    static constexpr char kServerError[] = "Sunucu hatası (deneme)";

    void failOnce(const QByteArray &method, const QString &path)
    {
        m_failing.append(QString::fromLatin1(method) + QLatin1Char(' ') + path);
    }

    int sent(const QByteArray &method, const QString &path)
    {
        return int(std::count_if(m_server.server().requests().cbegin(),
            m_server.server().requests().cend(), [&](const FakeRequest &request) {
                return request.method == method && request.path == path;
            }));
    }

    // The error banner of the line entry dialog `dialog` as shown: its
    // message, or another of its texts ("heading").
    QString dialogBanner(const char *dialog, const char *text = "text") const
    {
        QQuickItem *banner = inPopup(dialog, "entryErrorBanner");
        return banner && banner->isVisible() ? banner->property(text).toString() : QString();
    }

    // Signs out and in again as `username`.
    bool signInAs(const QString &username)
    {
        SessionManager *session = backend()->session();
        session->logout();
        if (!TestSupport::waitUntil([session] { return !session->authenticated(); }))
            return false;
        QString error;
        const bool in = m_client->signIn(
            m_server.url(), username, QStringLiteral("yarnelit-gelistirme"), 15000, &error);
        if (!in)
            qWarning("%s", qPrintable(error));
        return in;
    }

    void typePasswords(const char *current, const char *next)
    {
        QVERIFY(fill(QStringLiteral("currentPassword"), QString::fromLatin1(current)));
        QVERIFY(fill(QStringLiteral("newPassword"), QString::fromLatin1(next)));
        QVERIFY(fill(QStringLiteral("repeatPassword"), QString::fromLatin1(next)));
    }

    // Opens "Yeni hesap", fills it for `username` and confirms its review.
    void createAccount(const QString &username)
    {
        QVERIFY(press(QStringLiteral("newAccountButton")));
        QVERIFY(fill(QStringLiteral("accountUsername"), username));
        QVERIFY(fill(QStringLiteral("accountPassword"), QStringLiteral("deneme-hesap-parolasi")));
        QVERIFY(press(QStringLiteral("saveAccountButton")));
        QVERIFY(opened("accountReviewDialog"));
        QVERIFY(m_client->press(inPopup("accountReviewDialog", "confirmReviewButton")));
    }

    static void verifyUnknown(const QString &text)
    {
        QVERIFY2(text.contains(QStringLiteral("kaydedilmiş olabilir")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("bağlanılamadı")), qPrintable(text));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                const QString key
                    = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
                if (!m_failing.removeOne(key))
                    return answer;
                return FakeResponse::error(500, QString::fromUtf8(kServerError));
            });
    }

    void cleanup()
    {
        m_failing.clear();
        closePopups();
    }

    void cleanupTestCase() { m_client.reset(); }

    // "Parolamı değiştir" whose answer is lost: the dialog, which has no
    // list, says the new password may be in force, as no failure; the same change sent
    // again is refused for its current password, and the dialog says that
    // which password is in force is not known: the first change, or another
    // session's, may have changed it.
    void ownPasswordAnswerLost()
    {
        QVERIFY(signInAs(QStringLiteral("satis")));
        show(4);
        QVERIFY(press(QStringLiteral("openPasswordDialog")));
        QVERIFY(opened("passwordEditorDialog"));
        typePasswords("yarnelit-gelistirme", "satis-yeni-parola-2026");
        const QString path = QStringLiteral("/api/v1/auth/change-password");
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(press(QStringLiteral("changePasswordButton")));
        AccountsController *accounts = backend()->accounts();
        QTRY_VERIFY(sent("POST", path) == 1 && !accounts->busy());
        QTRY_VERIFY(!dialogBanner("passwordEditorDialog").isEmpty());
        const QString lost = dialogBanner("passwordEditorDialog");
        verifyUnknown(lost);
        QVERIFY2(
            lost.contains(QStringLiteral("Yeni parolanız geçerli olabilir")), qPrintable(lost));
        QVERIFY2(!lost.contains(QStringLiteral("Listeyi")), qPrintable(lost));
        // Under a heading and in a tone that say it is not known, not failed.
        QCOMPARE(dialogBanner("passwordEditorDialog", "heading"),
            QStringLiteral("Sonuç henüz doğrulanmadı"));
        QCOMPARE(dialogBanner("passwordEditorDialog", "severity"), QStringLiteral("pending"));
        QVERIFY(backend()->session()->authenticated());
        shot(QStringLiteral("own-password-lost.png"));

        typePasswords("yarnelit-gelistirme", "satis-yeni-parola-2026");
        QVERIFY(press(QStringLiteral("changePasswordButton")));
        QTRY_VERIFY(sent("POST", path) == 2 && !accounts->busy());
        QTRY_VERIFY(
            dialogBanner("passwordEditorDialog").contains(QStringLiteral("Mevcut parola hatalı.")));
        const QString refused = dialogBanner("passwordEditorDialog");
        QVERIFY2(refused.contains(QStringLiteral("sonucu bilinmiyor")), qPrintable(refused));
        QVERIFY2(!refused.contains(QStringLiteral("kaydedildi")), qPrintable(refused));
        QVERIFY2(refused.contains(QStringLiteral("önce yeni parolanızla giriş yapmayı deneyin")),
            qPrintable(refused));
        shot(QStringLiteral("own-password-retried.png"));
        closePopups();

        // The new password is the one in force.
        QVERIFY(backend()->session()->authenticated());
        backend()->session()->logout();
        QTRY_VERIFY(!backend()->session()->authenticated());
        QString error;
        QVERIFY2(m_client->signIn(m_server.url(), QStringLiteral("satis"),
                     QStringLiteral("satis-yeni-parola-2026"), 15000, &error),
            qPrintable(error));
        QVERIFY(signInAs(QStringLiteral("yonetici")));
    }

    // "Yeni hesap" whose answer is lost: the account is looked for and
    // found in the list read again with the role sent, and shown there. Its
    // password is never shown again, so the editor stays with what was sent
    // and says that the outcome is not known and how to settle it.
    void newAccountAnswerLost()
    {
        show(7);
        AccountsController *accounts = backend()->accounts();
        QTRY_VERIFY(!accounts->busy());
        const QString path = QStringLiteral("/api/v1/users");
        const int before = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        createAccount(QStringLiteral("deneme1"));
        QTRY_VERIFY(sent("POST", path) == before + 1);
        QTRY_VERIFY(!accounts->busy());
        QTRY_VERIFY(!banner("accountEditorError").isEmpty());
        const QString said = banner("accountEditorError");
        QVERIFY2(said.startsWith(QStringLiteral(
                     "deneme1 hesabı kullanıcı listesinde gönderdiğiniz bilgilerle görünüyor")),
            qPrintable(said));
        // When it was made is told; its password is set only by one who
        // knows the account is theirs, never as advice for a colleague's.
        QVERIFY2(said.contains(QStringLiteral(" tarihinde oluşturulmuş")), qPrintable(said));
        QVERIFY2(
            said.contains(QStringLiteral("Hesap sizinse “Hesabı aç” ile açıp “Parolayı yenile”")),
            qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("hesabın sahibine sorun")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("hesabı oluşturulmuş;")), qPrintable(said));
        QVERIFY(!accounts->createUnresolved());
        QTRY_VERIFY(WalkSupport::shownTexts(*m_client)
                        .join(QLatin1Char('\n'))
                        .contains(QStringLiteral("deneme1")));
        m_client->settle();
        shot(QStringLiteral("new-account-lost.png"));
    }

    // "Yeni hesap" whose answer is lost and whose list cannot be read right
    // after: the outcome stays unknown, and the editor offers to look again;
    // looked for again, the account is found and not made a second time.
    void newAccountRetriedIsNotMadeTwice()
    {
        show(7);
        AccountsController *accounts = backend()->accounts();
        QTRY_VERIFY(!accounts->busy());
        const QString path = QStringLiteral("/api/v1/users");
        const int before = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        failOnce("GET", path);
        createAccount(QStringLiteral("deneme2"));
        QTRY_VERIFY(sent("POST", path) == before + 1);
        QTRY_VERIFY(!accounts->busy());
        QTRY_VERIFY(!banner("accountEditorError").isEmpty());
        const QString unknown = banner("accountEditorError");
        verifyUnknown(unknown);
        QVERIFY2(unknown.contains(QStringLiteral("deneme2 hesabı kullanıcı listesinde aranamadı")),
            qPrintable(unknown));
        shot(QStringLiteral("new-account-unknown.png"));

        // The person looks again: the account is there, with the role sent
        // and a password the list cannot show.
        QVERIFY(press(QStringLiteral("saveAccountButton")));
        QTRY_VERIFY(!accounts->busy());
        QTRY_VERIFY(banner("accountEditorError")
                        .startsWith(QStringLiteral("deneme2 hesabı kullanıcı listesinde "
                                                   "gönderdiğiniz bilgilerle görünüyor")));
        QVERIFY(!accounts->createUnresolved());
        QCOMPARE(sent("POST", path), before + 1);
        int listed = 0;
        for (const QVariant &user : accounts->users())
            listed += user.toMap().value(QStringLiteral("username")) == QStringLiteral("deneme2");
        QCOMPARE(listed, 1);
        shot(QStringLiteral("new-account-not-made-twice.png"));
    }

    // "Yeni hesap" that the server makes only after the client gave up on
    // its answer: not listed yet, the editor shows what was sent, locked,
    // and its button only looks again, so Return and Space on it send
    // nothing; "Yeniden gönder…" asks first, on "Vazgeç". Once the server
    // has finished, the look finds the account: one account.
    void newAccountMadeLateIsMadeOnce()
    {
        show(7);
        AccountsController *accounts = backend()->accounts();
        QTRY_VERIFY(!accounts->busy());
        const QString path = QStringLiteral("/api/v1/users");
        const QString name = QStringLiteral("h9late");
        const int before = sent("POST", path);
        // The client gives up on the create after 1 s; the server makes the
        // account only when the test says so.
        backend()->api()->setDeadlineLimit(1000);
        m_server.server().carryOutLateOnce("POST", path);
        createAccount(name);
        QTRY_VERIFY(sent("POST", path) == before + 1);
        backend()->api()->setDeadlineLimit(0);
        QTRY_VERIFY_WITH_TIMEOUT(!accounts->busy() && accounts->createUnresolved(), 15000);
        QQuickItem *save = inPopup("accountEditor", "saveAccountButton");
        QVERIFY(save);
        QCOMPARE(save->property("text").toString(), QStringLiteral("Hesabı yeniden ara"));
        QVERIFY(inPopup("accountEditor", "accountResendButton")->isVisible());
        QTRY_VERIFY(!banner("accountEditorError").isEmpty());
        const QString said = banner("accountEditorError");
        verifyUnknown(said);
        QVERIFY2(
            said.contains(QStringLiteral("h9late hesabı kullanıcı listesinde henüz görünmüyor")),
            qPrintable(said));
        m_client->settle();
        shot(QStringLiteral("new-account-late-unresolved.png"));

        // Return and Space on the button only look again.
        const int looks = sent("GET", path);
        save->forceActiveFocus();
        for (const Qt::Key pressed : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter }) {
            QTest::keyClick(m_client->window(), pressed);
            m_client->settle();
            QTRY_VERIFY(!accounts->busy());
        }
        QVERIFY(sent("GET", path) > looks);
        QCOMPARE(sent("POST", path), before + 1);
        QVERIFY(accounts->createUnresolved());
        QVERIFY(!popup("accountReviewDialog")->property("visible").toBool());

        // The choice to send again asks first, on its safe answer.
        QVERIFY(m_client->press(inPopup("accountEditor", "accountResendButton")));
        QVERIFY(opened("accountResend"));
        QTRY_VERIFY(inPopup("accountResend", "accountResendCancel")->hasActiveFocus());
        m_client->settle();
        shot(QStringLiteral("new-account-late-resend-question.png"));
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        QVERIFY(closed("accountResend"));
        QCOMPARE(sent("POST", path), before + 1);

        // The server has finished: looked for again, the account is there;
        // whether its password is the one sent is not known.
        m_server.server().carryOutLate();
        QVERIFY(m_client->press(save));
        QTRY_VERIFY(!accounts->busy() && !accounts->createUnresolved());
        QTRY_VERIFY2(banner("accountEditorError")
                         .startsWith(QStringLiteral("h9late hesabı kullanıcı listesinde "
                                                    "gönderdiğiniz bilgilerle görünüyor")),
            qPrintable(banner("accountEditorError")));
        QCOMPARE(sent("POST", path), before + 1);
        int listed = 0;
        for (const QVariant &user : accounts->users())
            listed += user.toMap().value(QStringLiteral("username")) == name;
        QCOMPARE(listed, 1);
        m_client->settle();
        shot(QStringLiteral("new-account-late-found.png"));
    }

    // A new revision whose answer was lost, sent again and refused as a
    // conflict: the earlier send was saved, and the quote shows the saved
    // revision.
    void quoteRevisionSavedBeforeTheConflict()
    {
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 1);
        CommerceController *commerce = backend()->commerce();
        QTRY_VERIFY(!commerce->busy() && !commerce->quotes().isEmpty());
        if (shown(QStringLiteral("showQuoteListButton")))
            QVERIFY(press(QStringLiteral("showQuoteListButton")));
        const QVariantList rows = commerce->quotes();
        int row = 0;
        while (row < rows.size()
            && rows.at(row).toMap().value(QStringLiteral("id")) != QStringLiteral("tkl-0039"))
            ++row;
        QVERIFY(row < rows.size());
        QVERIFY(press(QStringLiteral("quoteTableOpen%1").arg(row)));
        QTRY_VERIFY(!commerce->busy()
            && commerce->quote().value(QStringLiteral("id")) == QStringLiteral("tkl-0039"));
        QCOMPARE(commerce->quote().value(QStringLiteral("revision")).toInt(), 1);
        QTRY_COMPARE(shown(QStringLiteral("saveQuoteButton"))->property("text").toString(),
            QStringLiteral("Yeni sürüm kaydet"));

        const QString path = QStringLiteral("/api/v1/quotes/tkl-0039");
        m_server.server().hangUpOnce("PATCH", path);
        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QTRY_VERIFY(commerce->pending() && !commerce->busy());
        QTRY_COMPARE(shown(QStringLiteral("saveQuoteButton"))->property("text").toString(),
            QStringLiteral("Aynı teklifi yeniden dene"));
        verifyUnknown(commerce->message());
        shot(QStringLiteral("quote-revision-held.png"));

        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QTRY_VERIFY(sent("PATCH", path) == 2);
        QTRY_VERIFY(!commerce->pending() && !commerce->busy());
        QTRY_COMPARE(commerce->quote().value(QStringLiteral("revision")).toInt(), 2);
        QCOMPARE(commerce->quote().value(QStringLiteral("current_revision")).toInt(), 2);
        QVERIFY2(commerce->message().startsWith(QStringLiteral("Önceki gönderim kaydedilmiş")),
            qPrintable(commerce->message()));
        QVERIFY(!commerce->failed());
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(QStringLiteral("sürüm 2")), qPrintable(texts));
        shot(QStringLiteral("quote-revision-saved-before.png"));
    }

    // A count entry held by a lost answer: its sentence names the buttons
    // that resend it, each once, and says nothing twice.
    void countEntryHeld()
    {
        const QString path = QStringLiteral("/api/v1/stock-counts/cnt-0007/entries");
        show(10);
        CountController *counts = backend()->counts();
        QTRY_VERIFY(!counts->busy());
        counts->open(QStringLiteral("cnt-0007"));
        QTRY_VERIFY(!counts->busy());
        QQuickItem *lines = shown(QStringLiteral("countLines"));
        QVERIFY(lines);
        QQuickItem *line = nullptr;
        for (int frame = 0; frame < 50 && !line; ++frame) {
            m_client->settle();
            QMetaObject::invokeMethod(
                lines, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, line), Q_ARG(int, 2));
        }
        QVERIFY(line);
        QMetaObject::invokeMethod(line, "clicked");
        QVERIFY(opened("countLineEditorDialog"));
        inPopup("countLineEditorDialog", "countQuantity")
            ->setProperty("text", QStringLiteral("21"));
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(m_client->press(inPopup("countLineEditorDialog", "saveCountLineButton")));
        QTRY_VERIFY(counts->pending() && !counts->busy());
        QTRY_VERIFY(!dialogBanner("countLineEditorDialog").isEmpty());
        const QString said = dialogBanner("countLineEditorDialog");
        verifyUnknown(said);
        for (const QString &button : { QStringLiteral("Aynı kaydı kontrol et / tekrar dene"),
                 QStringLiteral("Aynı isteği tekrar dene") })
            QVERIFY2(said.count(button) == 1, qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Tekrar dene ")), qPrintable(said));
        QVERIFY2(said.count(QStringLiteral("tekrar dene")) == 2, qPrintable(said));
        // Both buttons stand where the person is.
        QVERIFY(inPopup("countLineEditorDialog", "countLineEditorRetry")->isVisible());
        QCOMPARE(
            inPopup("countLineEditorDialog", "countLineEditorRetry")->property("text").toString(),
            QStringLiteral("Aynı kaydı kontrol et / tekrar dene"));
        QCOMPARE(m_client->item(QStringLiteral("countsRetryButton"))->property("text").toString(),
            QStringLiteral("Aynı isteği tekrar dene"));
        shot(QStringLiteral("count-entry-held.png"));

        QVERIFY(m_client->press(inPopup("countLineEditorDialog", "countLineEditorRetry")));
        QTRY_VERIFY(!counts->pending() && !counts->busy());
    }

    // A server error on saves that keep nothing and on a held one: each
    // says the save may still have been carried out, with what to look at.
    void serverErrorMayHaveSaved()
    {
        // The company settings.
        show(13);
        BusinessController *business = backend()->business();
        QTRY_VERIFY(!business->busy() && !business->company().isEmpty());
        failOnce("PUT", QStringLiteral("/api/v1/company/settings"));
        QVERIFY(m_client->press(QStringLiteral("companyNextButton")));
        QVERIFY(opened("companyReviewDialog"));
        QVERIFY(m_client->press(QStringLiteral("companyReviewConfirm")));
        QTRY_VERIFY(business->pending() && !business->busy());
        QTRY_VERIFY(!banner("companyBanner").isEmpty());
        const QString said = banner("companyBanner");
        QVERIFY2(said.startsWith(QString::fromUtf8(kServerError)), qPrintable(said));
        verifyUnknown(said);
        shot(QStringLiteral("company-server-error.png"));
        QVERIFY(m_client->press(QStringLiteral("companyRetry")));
        QTRY_VERIFY(!business->pending() && !business->busy());

        // A product's change, which keeps nothing: the product list is read
        // again to show it.
        show(1);
        InventoryController *inventory = backend()->inventory();
        QVERIFY(TestSupport::waitUntil([inventory] { return inventory->products()->count() > 0; }));
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "productAction",
            Q_ARG(QVariant, QStringLiteral("edit")),
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QTRY_VERIFY(m_client->page(5)->isVisible());
        QVERIFY(idle(backend()->packaging()));
        QVERIFY(fill(QStringLiteral("editName"), QStringLiteral("NYM kablo 3x2,5 mm2 (rulo)")));
        const QString products = QStringLiteral("/api/v1/products");
        const int reads = sent("GET", products);
        failOnce("PATCH", QStringLiteral("/api/v1/products/prd-nym-3x25"));
        QVERIFY(press(QStringLiteral("saveProductButton")));
        QTRY_VERIFY(inventory->notificationContext() == QStringLiteral("product-edit")
            && !inventory->saving());
        const QString product = inventory->notification();
        QVERIFY2(product.startsWith(QString::fromUtf8(kServerError)), qPrintable(product));
        verifyUnknown(product);
        QVERIFY2(
            product.contains(QStringLiteral("Ürün listesi yeniden okundu")), qPrintable(product));
        QTRY_VERIFY(sent("GET", products) > reads);
        QTRY_VERIFY(shownTexts()
                        .join(QLatin1Char('\n'))
                        .contains(QStringLiteral("İşlem yine de kaydedilmiş olabilir")));
        shot(QStringLiteral("product-server-error.png"));
    }
};

QTEST_MAIN(TestOutcomeScreens)
#include "tst_outcomescreens.moc"
