#include "ApiClient.h"
#include "ApiResult.h"
#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace WalkSupport;

// A held save sent again after another account saved the same record in
// between, in the main window against the development server, on a real
// display: the resend is refused as a conflict, and what the person reads
// follows what the server holds. An edit that is in no revision is never
// told as saved: it stays on the screen, said to be not saved, with the
// newest revision offered beside it. The pictures are written to
// test-artifacts/resent-conflicts/ in the build folder.
class TestResentConflictScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestResentConflictScreens()
        : WalkSupport::WindowFixture("resent-conflicts")
    {
    }

private:
    int sent(const QByteArray &method, const QString &path) const
    {
        int count = 0;
        for (const FakeRequest &request : m_server.server().requestsTo(path))
            count += request.method == method ? 1 : 0;
        return count;
    }

    // Opens the listed quote `id` in the quote editor.
    bool openQuote(const QString &id)
    {
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 1);
        CommerceController *commerce = backend()->commerce();
        QQuickItem *quotes = waitShown(QStringLiteral("quotesPage"));
        QVariantMap row;
        if (!quotes || !TestSupport::waitUntil([&] {
                for (const QVariant &entry : commerce->quotes()) {
                    if (entry.toMap().value(QStringLiteral("id")).toString() == id)
                        row = entry.toMap();
                }
                return !row.isEmpty() && !commerce->busy();
            }))
            return false;
        return QMetaObject::invokeMethod(quotes, "openRow", Q_ARG(QVariant, row)) && idle(commerce)
            && TestSupport::waitUntil([quotes] { return quotes->property("editing").toBool(); });
    }

    // A session of `username` on another computer: its own REST client,
    // signed in, and the answer of each request waited for.
    class OtherComputer
    {
    public:
        OtherComputer(const QUrl &server, const QString &username)
        {
            m_api.setServerUrl(server.toString());
            const ApiResult signedIn = call("POST", QStringLiteral("/api/v1/auth/login"),
                { { "username", username }, { "password", "yarnelit-gelistirme" } }, false);
            m_api.setToken(
                signedIn.data.toObject().value(QLatin1String("access_token")).toString().toUtf8());
        }

        ApiResult call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
            bool authorized = true)
        {
            ApiResult answer;
            bool done = false;
            m_api.request(
                method, path, body, &m_api,
                [&](const ApiResult &result) {
                    answer = result;
                    done = true;
                },
                authorized);
            TestSupport::waitUntil([&done] { return done; }, 15000);
            return answer;
        }

    private:
        ApiClient m_api;
    };

    // The account "satis" saves the quote at `path` as a new revision with
    // `title`: the quote read as it stands, its title changed, its lines as
    // they are. The revision it made, or 0.
    int saveAsAnotherAccount(const QString &path, const QString &title) const
    {
        OtherComputer other(m_server.url(), QStringLiteral("satis"));
        const QJsonObject quote = other.call("GET", path).data.toObject();
        QJsonArray lines;
        for (const QJsonValue &value : quote.value(QLatin1String("lines")).toArray()) {
            const QJsonObject line = value.toObject();
            QJsonObject sentLine;
            for (const char *key : { "line_type", "product_id", "quantity", "unit_price_net",
                     "discount_rate", "tax_rate_id" })
                sentLine.insert(QLatin1String(key), line.value(QLatin1String(key)));
            sentLine.insert("description", line.value(QLatin1String("description_snapshot")));
            sentLine.insert("unit", line.value(QLatin1String("unit_snapshot")));
            lines.append(sentLine);
        }
        QJsonObject body { { "title", title }, { "currency", "TRY" }, { "lines", lines },
            { "expected_revision", quote.value(QLatin1String("revision")) } };
        for (const char *key :
            { "customer_id", "issuer_name", "issuer_details", "valid_until", "notes" })
            body.insert(QLatin1String(key), quote.value(QLatin1String(key)));
        const ApiResult saved = other.call("PATCH", path, body);
        return saved.ok ? saved.data.toObject().value(QLatin1String("revision")).toInt() : 0;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        // The window takes the keys as a person's keyboard gives them.
        m_client->window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_client->window()));
    }

    void cleanup() { shotIfFailed(); }

    void cleanupTestCase() { m_client.reset(); }

    // TKL-2026-0039 with " B" added to its title, calculated, saved: the
    // server fails the save with nothing stored, and the page holds it with
    // its retry. Meanwhile the account "satis" saves the quote with another
    // title. Tab to the retry and Return: the resend is refused as a
    // conflict; the person's title stays on the screen, the page says that
    // the quote changed meanwhile and the edit was not saved, and offers the
    // newest revision, which opens only after the discard question.
    void resendAfterAnotherAccountsRevision()
    {
        CommerceController *commerce = backend()->commerce();
        const QString path = QStringLiteral("/api/v1/quotes/tkl-0039");
        QVERIFY(openQuote(QStringLiteral("tkl-0039")));
        const int base = commerce->quote().value(QStringLiteral("revision")).toInt();

        QQuickItem *title = waitShown(QStringLiteral("quoteTitle"));
        QVERIFY(title);
        const QString mine = title->property("text").toString() + QStringLiteral(" B");
        title->forceActiveFocus();
        key(Qt::Key_End);
        typeKeys(QStringLiteral(" B"));
        QCOMPARE(title->property("text").toString(), mine);
        QVERIFY(press(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(commerce));
        QTRY_VERIFY(!commerce->calculation().value(QStringLiteral("grand_total")).isNull());

        m_server.failOnce("PATCH", path);
        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QTRY_VERIFY(sent("PATCH", path) == 1 && commerce->pending() && !commerce->busy());
        QQuickItem *retry = waitShown(QStringLiteral("saveQuoteButton"));
        QVERIFY(retry);
        QTRY_COMPARE(
            retry->property("text").toString(), QStringLiteral("Aynı teklifi yeniden dene"));
        shot(QStringLiteral("quote-held.png"));

        // Another account's revision, with another title.
        const QString theirs = QStringLiteral("Banyo dolabı (satış ekibi)");
        const int newest = saveAsAnotherAccount(path, theirs);
        QCOMPARE(newest, base + 1);

        // Tab to the retry, then Return.
        const int writesBefore = writes();
        for (int step = 0; step < 60 && !retry->hasActiveFocus(); ++step)
            key(Qt::Key_Tab);
        QVERIFY(retry->hasActiveFocus());
        QCOMPARE(writes(), writesBefore);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("PATCH", path) == 3 && !commerce->pending() && !commerce->busy(), 15000);
        m_client->settle();

        // The person's title is still on the screen, said to be not saved.
        QCOMPARE(shown(QStringLiteral("quoteTitle"))->property("text").toString(), mine);
        QCOMPARE(commerce->quote().value(QStringLiteral("revision")).toInt(), base);
        QVERIFY(commerce->dirty());
        QVERIFY(commerce->failed());
        const QString said = commerce->message();
        QVERIFY2(said.contains(QStringLiteral("düzenlemeniz kaydedilmedi")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("kaydedilmiş")), qPrintable(said));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(QStringLiteral("düzenlemeniz kaydedilmedi")), qPrintable(texts));
        // The newest revision beside it, with the other account's title.
        const QString beside = banner("quoteNewerBanner");
        QVERIFY2(beside.contains(theirs), qPrintable(beside));
        QQuickItem *openNewest = shown(QStringLiteral("quoteOpenNewer"));
        QVERIFY(openNewest);
        QCOMPARE(openNewest->property("text").toString(),
            QStringLiteral("%1. sürümü aç (düzenlemeyi bırak)").arg(newest));
        QVERIFY(namedButtonsMissing().isEmpty());
        shot(QStringLiteral("quote-not-saved.png"));

        // Opening it asks first; only then does it replace the edit.
        QVERIFY(m_client->press(openNewest));
        QVERIFY(opened("quoteDiscardDialog"));
        QCOMPARE(commerce->quote().value(QStringLiteral("revision")).toInt(), base);
        QVERIFY(m_client->press(inPopup("quoteDiscardDialog", "discardConfirmButton")));
        QTRY_COMPARE(commerce->quote().value(QStringLiteral("revision")).toInt(), newest);
        QVERIFY(idle(commerce));
        QTRY_COMPARE(shown(QStringLiteral("quoteTitle"))->property("text").toString(), theirs);
        QVERIFY(!shown(QStringLiteral("quoteOpenNewer")));
        // Said as what it is: the revision opened, the edit left unsaved.
        QCOMPARE(commerce->message(),
            QStringLiteral("Teklif sunucudaki son hâliyle (sürüm %1) açıldı; bırakılan düzenleme "
                           "kaydedilmedi.")
                .arg(newest));
        QCOMPARE(sent("PATCH", path), 3);
        shot(QStringLiteral("quote-newest-opened.png"));
    }

    // The company settings with another phone, confirmed: the server fails
    // the save with nothing stored, and the page holds it with its retry.
    // Another master saves the settings with another legal name meanwhile.
    // The retry is refused as a conflict: the typed phone stays in the form,
    // said to be not saved, beside the settings the server holds now, which
    // replace the form only after the discard question.
    void companyResendAfterAnotherSave()
    {
        BusinessController *business = backend()->business();
        const QString path = QStringLiteral("/api/v1/company/settings");
        show(13);
        QTRY_VERIFY(!business->busy() && !business->company().isEmpty());
        const QString phone = QStringLiteral("0216 555 77 88");
        QVERIFY(fill(QStringLiteral("company_phone"), phone));
        m_server.failOnce("PUT", path);
        QVERIFY(press(QStringLiteral("companyNextButton")));
        QVERIFY(opened("companyReviewDialog"));
        QVERIFY(m_client->press(QStringLiteral("companyReviewConfirm")));
        QTRY_VERIFY(sent("PUT", path) == 1 && business->pending() && !business->busy());

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        QJsonObject settings = other.call("GET", path).data.toObject();
        QJsonObject profile = settings.value(QLatin1String("profile")).toObject();
        const QString theirs = QStringLiteral("Yarnelit Örnek Ticaret A.Ş.");
        profile.insert("legal_name", theirs);
        QVERIFY(other
                    .call("PUT", path,
                        { { "expected_revision", settings.value(QLatin1String("revision")) },
                            { "profile", profile },
                            { "integration", settings.value(QLatin1String("integration")) },
                            { "clear_credentials", false } })
                    .ok);

        QVERIFY(press(QStringLiteral("companyRetry")));
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("PUT", path) == 3 && !business->pending() && !business->busy(), 15000);
        m_client->settle();
        verifyText(QStringLiteral("company_phone"), phone);
        const QString said = banner("companyBanner");
        QVERIFY2(said.contains(QStringLiteral("düzenlemeniz kaydedilmedi")), qPrintable(said));
        const QString beside = banner("companyNewerBanner");
        QVERIFY2(beside.contains(theirs), qPrintable(beside));
        QVERIFY(shown(QStringLiteral("companyOpenNewer")));
        shot(QStringLiteral("company-not-saved.png"));

        QVERIFY(press(QStringLiteral("companyOpenNewer")));
        QVERIFY(opened("companyNewerDiscard"));
        QVERIFY(m_client->press(inPopup("companyNewerDiscard", "discardConfirmButton")));
        QTRY_VERIFY(!business->busy() && business->newerCompany().isEmpty());
        verifyText(QStringLiteral("company_legal_name"), theirs);
        QVERIFY(!shown(QStringLiteral("companyOpenNewer")));
        shot(QStringLiteral("company-newest-opened.png"));
    }

    // A customer card's phone changed, saved: the server fails the save with
    // nothing stored. The account "satis" changes the card's e-mail
    // meanwhile. Saved again, the change is refused as a conflict: the editor
    // keeps the typed phone, says it was not saved, and offers the card as
    // it is now.
    void customerChangeSentAgainAfterAnotherChange()
    {
        CommerceController *commerce = backend()->commerce();
        const QString path = QStringLiteral("/api/v1/customers/cus-anadolu");
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 0);
        QQuickItem *customers = waitShown(QStringLiteral("customersPage"));
        QVERIFY(customers);
        QVariantMap card;
        QVERIFY(TestSupport::waitUntil([&] {
            for (const QVariant &row : commerce->customers()) {
                if (row.toMap().value(QStringLiteral("id")) == QStringLiteral("cus-anadolu"))
                    card = row.toMap();
            }
            return !card.isEmpty() && !commerce->busy();
        }));
        QVERIFY(QMetaObject::invokeMethod(customers, "edit", Q_ARG(QVariant, card)));
        QVERIFY(opened("customerEditor"));
        const QString phone = QStringLiteral("0216 555 99 00");
        QVERIFY(fill(QStringLiteral("customer_phone"), phone));
        m_server.failOnce("PATCH", path);
        QVERIFY(m_client->press(inPopup("customerEditor", "saveCustomerButton")));
        QTRY_VERIFY(sent("PATCH", path) == 1 && !commerce->busy());
        QVERIFY(commerce->outcomeUnknown());

        OtherComputer other(m_server.url(), QStringLiteral("satis"));
        const QString theirs = QStringLiteral("muhasebe@anadoluyapi.com.tr");
        QVERIFY(other
                    .call("PATCH", path,
                        { { "name", card.value(QStringLiteral("name")).toString() },
                            { "email", theirs },
                            { "expected_updated_at",
                                card.value(QStringLiteral("updated_at")).toString() } })
                    .ok);

        QVERIFY(m_client->press(inPopup("customerEditor", "saveCustomerButton")));
        QTRY_VERIFY_WITH_TIMEOUT(sent("PATCH", path) == 3 && !commerce->busy(), 15000);
        m_client->settle();
        QVERIFY(popup("customerEditor")->property("opened").toBool());
        QCOMPARE(inPopup("customerEditor", "customer_phone")->property("text").toString(), phone);
        const QString said
            = inPopup("customerEditor", "customerEditorMessage")->property("text").toString();
        QVERIFY2(said.contains(QStringLiteral("düzenlemeniz kaydedilmedi")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("kaydedilmiş")), qPrintable(said));
        const QString beside
            = inPopup("customerEditor", "customerNewerBanner")->property("text").toString();
        QVERIFY2(beside.contains(QStringLiteral("0216 555 01 02")), qPrintable(beside));
        QVERIFY(inPopup("customerEditor", "customerOpenNewer")->isVisible());
        shot(QStringLiteral("customer-not-saved.png"));

        // The card as it is now replaces the edit after the discard question.
        QVERIFY(m_client->press(inPopup("customerEditor", "customerOpenNewer")));
        QVERIFY(opened("customerNewerDiscardDialog"));
        QVERIFY(m_client->press(inPopup("customerNewerDiscardDialog", "discardConfirmButton")));
        QTRY_COMPARE(
            inPopup("customerEditor", "customer_email")->property("text").toString(), theirs);
        QCOMPARE(inPopup("customerEditor", "customer_phone")->property("text").toString(),
            card.value(QStringLiteral("phone")).toString());
        QVERIFY(!inPopup("customerEditor", "customerOpenNewer")->isVisible());
        shot(QStringLiteral("customer-newest-opened.png"));
    }
};

QTEST_MAIN(TestResentConflictScreens)
#include "tst_resentconflictscreens.moc"
