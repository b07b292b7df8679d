#include "AccountsController.h"
#include "AppController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "OtherComputer.h"
#include "PackagingController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// New records whose create got no answer, in the main window against the
// development server, on a real display: the record of the name is looked
// for, and what the person reads follows what it holds. One of the name
// with another value is another record, said so with what differs, and
// what was entered stays; one whose password the server never shows again
// is not known to be this create's; one that holds what was sent as the
// server keeps it (an e-mail address in small letters) was made, and
// nothing is sent a second time. The pictures are written to
// test-artifacts/create-looks/ in the build folder.
class TestCreateLookScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestCreateLookScreens()
        : WalkSupport::WindowFixture("create-looks")
    {
    }

private:
    static constexpr char kPassword[] = "deneme-hesap-parolasi";

    int sent(const QByteArray &method, const QString &path) const
    {
        int count = 0;
        for (const FakeRequest &request : m_server.server().requestsTo(path))
            count += request.method == method ? 1 : 0;
        return count;
    }

    // Opens "Yeni hesap", fills it for `username` with the first role
    // offered ("Kullanıcı") and confirms its review.
    void createAccount(const QString &username)
    {
        QVERIFY(press(QStringLiteral("newAccountButton")));
        QVERIFY(opened("accountEditor"));
        QVERIFY(fill(QStringLiteral("accountUsername"), username));
        QVERIFY(fill(QStringLiteral("accountPassword"), QString::fromLatin1(kPassword)));
        QCOMPARE(inPopup("accountEditor", "accountRole")->property("currentText").toString(),
            QStringLiteral("Kullanıcı"));
        QVERIFY(press(QStringLiteral("saveAccountButton")));
        QVERIFY(opened("accountReviewDialog"));
        QVERIFY(m_client->press(inPopup("accountReviewDialog", "confirmReviewButton")));
    }

    // Opens the product editor of KBL-NYM-325 and its "Ambalaj tanımla".
    void openPackagingEntry()
    {
        PackagingController *packaging = backend()->packaging();
        const QString cable = QStringLiteral("prd-nym-3x25");
        m_client->showSlot(1);
        QTRY_VERIFY(!product(cable).isEmpty());
        QVERIFY(QMetaObject::invokeMethod(
            m_client->window(), "openProductEditor", Q_ARG(QVariant, product(cable))));
        QVERIFY(waitShown(QStringLiteral("productPackagingEditor")));
        QTRY_VERIFY(!packaging->busy() && packaging->catalogs().contains(cable));
        QVERIFY(press(QStringLiteral("openPackagingEditor")));
        QVERIFY(opened("packagingEntryDialog"));
    }

    // The accounts listed now with `username`.
    int listedAccounts(const QString &username) const
    {
        int listed = 0;
        for (const QVariant &user : backend()->accounts()->users())
            listed += user.toMap().value(QStringLiteral("username")) == username;
        return listed;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
    }

    void cleanup()
    {
        shotIfFailed();
        m_server.server().setAnswerFilter({});
        closePopups();
    }

    void cleanupTestCase() { m_client.reset(); }

    // "Yeni hesap" with role "Kullanıcı" whose answer is lost, looked for in
    // the list read again. "satis" is the seller's name: the server refused
    // it, and the look finds satis with another role and no stamp of when it
    // was made: it may be the person's own changed since, or another's. It
    // stays held, not known, said so with what differs, and goes again only
    // on the person's word ("Yeniden gönder…"). "h10acct" was made with the role sent, but the
    // list never shows its password: the outcome is not known, said so with
    // how to settle it. Neither is told as made; the editor keeps what was
    // entered, and nothing is sent again.
    void newAccountWhoseAnswerIsLost_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<QString>("severity");
        QTest::addColumn<bool>("unresolved");
        QTest::newRow("the name of another account")
            << "satis"
            << "Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir. Sunucuda “satis” "
               "kullanıcı adlı bir hesap var, ama bilgileri gönderilenden farklı (Rol). "
            << "başka bir hesapsa “Yeniden gönder…” ile kendi hesabınızı gönderin"
            << "pending" << true;
        QTest::newRow("its password not shown again")
            << "h10acct"
            << "h10acct hesabı kullanıcı listesinde gönderdiğiniz bilgilerle görünüyor, ama "
               "sunucu her bilgiyi geri göstermiyor (Parola)"
            << "hesabın sahibine sorun"
            << "pending" << false;
        // A colleague's account of the name and the role sent: it may be
        // theirs, and nothing the person is told touches it.
        QTest::newRow("a colleague's account with the role sent")
            << "depo"
            << "depo hesabı kullanıcı listesinde gönderdiğiniz bilgilerle görünüyor, ama "
               "sunucu her bilgiyi geri göstermiyor (Parola)"
            << "hesabın sahibine sorun"
            << "pending" << false;
    }

    void newAccountWhoseAnswerIsLost()
    {
        QFETCH(QString, username);
        QFETCH(QString, opening);
        QFETCH(QString, advice);
        QFETCH(QString, severity);
        QFETCH(bool, unresolved);
        show(7);
        AccountsController *accounts = backend()->accounts();
        QTRY_VERIFY(!accounts->busy());
        const QString path = QStringLiteral("/api/v1/users");
        const int before = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        createAccount(username);
        QTRY_VERIFY(sent("POST", path) == before + 1);
        QTRY_VERIFY(!accounts->busy());
        QTRY_VERIFY(!banner("accountEditorError").isEmpty());
        const QString said = banner("accountEditorError");
        QVERIFY2(said.startsWith(opening), qPrintable(said));
        QVERIFY2(said.contains(advice), qPrintable(said));
        // Never told as made; its password is set only by one who knows
        // the account is theirs.
        QVERIFY2(!said.contains(QStringLiteral("hesabı oluşturulmuş;")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Parolayı yenile"))
                || said.indexOf(QStringLiteral("Hesap sizinse"))
                    < said.indexOf(QStringLiteral("Parolayı yenile")),
            qPrintable(said));
        QCOMPARE(inPopup("accountEditor", "accountEditorError")->property("severity").toString(),
            severity);
        QVERIFY(popup("accountEditor")->property("opened").toBool());
        QCOMPARE(
            inPopup("accountEditor", "accountUsername")->property("text").toString(), username);
        QCOMPARE(accounts->createUnresolved(), unresolved);
        QTRY_COMPARE(listedAccounts(username), 1);
        QCOMPARE(sent("POST", path), before + 1);
        m_client->settle();
        shot(QStringLiteral("account-%1.png").arg(username));
    }

    // "Ambalaj tanımla" TOP-100, Adet, 50 on KBL-NYM-325, which has TOP-100
    // as 1 RULO = 100 MT: the server refuses it and the answer is lost. The
    // look finds TOP-100 made before the send: another packaging, said so
    // above the row that holds it; opened again,
    // the dialog still holds what was entered.
    void packagingOfTheCodeWithAnotherQuantity()
    {
        PackagingController *packaging = backend()->packaging();
        const QString path = QStringLiteral("/api/v1/products/prd-nym-3x25/packagings");
        openPackagingEntry();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(fill(QStringLiteral("packagingCode"), QStringLiteral("TOP-100")));
        QCOMPARE(
            inPopup("packagingEntryDialog", "packagingUnit")->property("currentText").toString(),
            QStringLiteral("Adet"));
        QVERIFY(fill(QStringLiteral("packagingFactor"), QStringLiteral("50")));
        const int before = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(m_client->press(inPopup("packagingEntryDialog", "savePackagingButton")));
        QTRY_VERIFY(sent("POST", path) == before + 1);
        QVERIFY(closed("packagingEntryDialog"));
        QTRY_VERIFY(!packaging->busy());
        // TOP-100 was made in 2025, before the send by the server's clock:
        // another packaging that stood before it.
        const QString other
            = QStringLiteral("Üründe “TOP-100” kodlu başka bir ambalaj zaten vardı "
                             "(gönderimden önce oluşturulmuş); tanımınız bu koda kaydedilmedi, "
                             "girdikleriniz duruyor.");
        QTRY_VERIFY2(
            banner("packagingBanner").startsWith(other), qPrintable(banner("packagingBanner")));
        QVERIFY(!banner("packagingBanner").contains(QStringLiteral("tanımlanmış")));
        QCOMPARE(
            m_client->shownItem(QStringLiteral("packagingBanner"))->property("severity").toString(),
            QStringLiteral("error"));
        QVERIFY(!packaging->definitionUnresolved());
        QCOMPARE(sent("POST", path), before + 1);
        // The section in view: the sentence above the row of TOP-100.
        QVERIFY(
            WalkSupport::scrollToTop(m_client->shownItem(QStringLiteral("packagingSectionLabel"))));
        m_client->settle();
        shot(QStringLiteral("packaging-of-the-code.png"));

        // What was entered stays for another code.
        QVERIFY(press(QStringLiteral("openPackagingEditor")));
        QVERIFY(opened("packagingEntryDialog"));
        QCOMPARE(inPopup("packagingEntryDialog", "packagingCode")->property("text").toString(),
            QStringLiteral("TOP-100"));
        QCOMPARE(inPopup("packagingEntryDialog", "packagingFactor")->property("text").toString(),
            QStringLiteral("50"));
        m_client->settle();
        shot(QStringLiteral("packaging-entry-kept.png"));
        QCOMPARE(sent("POST", path), before + 1);
    }

    // "Ambalaj tanımla" TOP-50 = 1 Rulo = 50 on KBL-NYM-325, whose list
    // holds an inactive TOP-50 of 2024 with the same unit and quantity: the
    // server refuses the definition and the answer is lost. A definition
    // makes an active packaging, now: the inactive one of 2024 stood
    // before the send and is another, never told as defined, and what was
    // entered stays.
    void packagingOfAnInactiveCodeOfAnotherYear()
    {
        PackagingController *packaging = backend()->packaging();
        const QString path = QStringLiteral("/api/v1/products/prd-nym-3x25/packagings");
        openPackagingEntry();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(fill(QStringLiteral("packagingCode"), QStringLiteral("TOP-50")));
        QVERIFY(pick(QStringLiteral("packagingUnit"), QStringLiteral("Rulo")));
        QVERIFY(fill(QStringLiteral("packagingFactor"), QStringLiteral("50")));
        const int before = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(m_client->press(inPopup("packagingEntryDialog", "savePackagingButton")));
        QTRY_VERIFY(sent("POST", path) == before + 1);
        QVERIFY(closed("packagingEntryDialog"));
        QTRY_VERIFY(!packaging->busy());
        QTRY_VERIFY(!banner("packagingBanner").isEmpty());
        const QString said = banner("packagingBanner");
        QVERIFY2(said.startsWith(QStringLiteral(
                     "Üründe “TOP-50” kodlu başka bir ambalaj zaten vardı")),
            qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("tanımlanmış")), qPrintable(said));
        QCOMPARE(
            m_client->shownItem(QStringLiteral("packagingBanner"))->property("severity").toString(),
            QStringLiteral("error"));
        QCOMPARE(sent("POST", path), before + 1);
        QVERIFY(
            WalkSupport::scrollToTop(m_client->shownItem(QStringLiteral("packagingSectionLabel"))));
        m_client->settle();
        shot(QStringLiteral("packaging-inactive-of-2024.png"));

        // What was entered stays.
        QVERIFY(press(QStringLiteral("openPackagingEditor")));
        QVERIFY(opened("packagingEntryDialog"));
        QCOMPARE(inPopup("packagingEntryDialog", "packagingCode")->property("text").toString(),
            QStringLiteral("TOP-50"));
        QCOMPARE(inPopup("packagingEntryDialog", "packagingFactor")->property("text").toString(),
            QStringLiteral("50"));
        QCOMPARE(sent("POST", path), before + 1);
    }

    // "Yeni müşteri" with its e-mail address in capitals, whose answer is
    // lost; the server keeps the address in small letters and lists it so.
    // The look finds the card as the server keeps it: saved, the editor
    // closes, and no second card is ever sent.
    void customerWithItsEmailKeptInSmallLetters()
    {
        CommerceController *commerce = backend()->commerce();
        const QString path = QStringLiteral("/api/v1/customers");
        // The server's list names every e-mail address in small letters.
        m_server.server().setAnswerFilter(
            [path](const FakeRequest &request, const FakeResponse &answer) {
                if (request.method != "GET" || request.path != path)
                    return answer;
                QJsonObject list = QJsonDocument::fromJson(answer.body).object();
                QJsonArray items = list.value(QLatin1String("items")).toArray();
                for (qsizetype i = 0; i < items.size(); ++i) {
                    QJsonObject card = items.at(i).toObject();
                    if (card.value(QLatin1String("email")).isString())
                        card.insert(QStringLiteral("email"),
                            card.value(QLatin1String("email")).toString().toLower());
                    items.replace(i, card);
                }
                list.insert(QStringLiteral("items"), items);
                FakeResponse lowered = answer;
                lowered.body = QJsonDocument(list).toJson(QJsonDocument::Compact);
                return lowered;
            });
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 0);
        QVERIFY(waitShown(QStringLiteral("customersPage")));
        QTRY_VERIFY(!commerce->busy());
        QVERIFY(press(QStringLiteral("newCustomerButton")));
        QVERIFY(opened("customerEditor"));
        QVERIFY(fill(QStringLiteral("customer_name"), QStringLiteral("H10 Cam Ltd.")));
        QVERIFY(fill(QStringLiteral("customer_email"), QStringLiteral("Bilgi@H10Cam.com.tr")));
        const int before = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(m_client->press(inPopup("customerEditor", "saveCustomerButton")));
        QTRY_VERIFY(sent("POST", path) == before + 1);
        QVERIFY(closed("customerEditor"));
        QTRY_VERIFY(!commerce->busy());
        QTRY_COMPARE(banner("commerceMessage"),
            QStringLiteral("“H10 Cam Ltd.” kartı kaydedilmiş; müşteri listesinde görünüyor."));
        QVERIFY(!commerce->customerUnresolved());
        QCOMPARE(sent("POST", path), before + 1);
        m_client->settle();
        shot(QStringLiteral("customer-email-kept-small.png"));
    }

    // "Yeni müşteri" Ayşe Demir, whose card another account archived; the
    // server makes nothing of the send and its answer is lost. A new card
    // is active: the archived one stood before the send, and is told as
    // another card that already existed, never as the person's own earlier
    // send changed since. Nothing is sent again.
    void customerOfAnArchivedCardOfTheName()
    {
        CommerceController *commerce = backend()->commerce();
        const QString path = QStringLiteral("/api/v1/customers");
        const QString card = QStringLiteral("/api/v1/customers/cus-ayse-demir");
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const ApiResult listed = other.call("GET", path + QStringLiteral("?search=Ay%C5%9Fe"));
        QVERIFY2(listed.ok, qPrintable(listed.message));
        QJsonObject found;
        for (const QJsonValue &row : listed.data.toObject().value(QLatin1String("items")).toArray()) {
            if (row.toObject().value(QLatin1String("id")).toString() == QLatin1String("cus-ayse-demir"))
                found = row.toObject();
        }
        QVERIFY(!found.isEmpty());
        const ApiResult archived = other.call("PATCH", card,
            QJsonObject { { "is_active", false },
                { "expected_updated_at", found.value(QLatin1String("updated_at")) } });
        QVERIFY2(archived.ok, qPrintable(archived.message));

        show(8);
        m_client->page(8)->setProperty("sectionIndex", 0);
        QVERIFY(waitShown(QStringLiteral("customersPage")));
        QTRY_VERIFY(!commerce->busy());
        QVERIFY(press(QStringLiteral("newCustomerButton")));
        QVERIFY(opened("customerEditor"));
        QVERIFY(fill(QStringLiteral("customer_name"), QStringLiteral("Ayşe Demir")));
        const int before = sent("POST", path);
        // The send reaches no record: its connection closes unanswered.
        m_server.server().on("POST", path, FakeResponse::hangUp());
        QVERIFY(m_client->press(inPopup("customerEditor", "saveCustomerButton")));
        QTRY_VERIFY(sent("POST", path) == before + 1);
        QTRY_VERIFY(!commerce->busy());
        QTRY_VERIFY(!banner("commerceMessage").isEmpty());
        const QString said = banner("commerceMessage");
        QVERIFY2(said.startsWith(QStringLiteral(
                     "“Ayşe Demir” adlı başka bir kart müşteri listesinde zaten vardı")),
            qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("önceki gönderim kaydedilip")), qPrintable(said));
        QCOMPARE(sent("POST", path), before + 1);
        m_client->settle();
        shot(QStringLiteral("customer-archived-of-the-name.png"));
    }
};

QTEST_MAIN(TestCreateLookScreens)
#include "tst_createlookscreens.moc"
