#include "ApiClient.h"
#include "ApiResult.h"
#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "OtherComputer.h"
#include "PosController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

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

    // Adds `suffix` to the title of the quote open in the editor, as a
    // person types it, and calculates: the title shown then.
    QString editTitle(const QString &suffix)
    {
        CommerceController *commerce = backend()->commerce();
        QQuickItem *title = waitShown(QStringLiteral("quoteTitle"));
        if (!title)
            return {};
        const QString mine = title->property("text").toString() + suffix;
        title->forceActiveFocus();
        key(Qt::Key_End);
        typeKeys(suffix);
        if (title->property("text").toString() != mine
            || !press(QStringLiteral("calculateQuoteButton")) || !idle(commerce)
            || !TestSupport::waitUntil([commerce] {
                   return !commerce->calculation().value(QStringLiteral("grand_total")).isNull();
               }))
            return {};
        return mine;
    }

    // Saves the quote at `path` with "Yeni sürüm kaydet": the server stores
    // the revision, and its answer is lost on the way (it comes as nothing
    // a quote could be). The page holds the save with its retry.
    bool saveWithTheAnswerLost(const QString &path)
    {
        CommerceController *commerce = backend()->commerce();
        const int before = sent("PATCH", path);
        m_server.retypeOnce("PATCH", path);
        if (!press(QStringLiteral("saveQuoteButton")))
            return false;
        QQuickItem *retry = waitShown(QStringLiteral("saveQuoteButton"));
        return retry && TestSupport::waitUntil([&] {
            return sent("PATCH", path) == before + 1 && commerce->pending() && !commerce->busy()
                && retry->property("text").toString()
                == QStringLiteral("Aynı teklifi yeniden dene");
        });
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
        // The conflict's sentence no longer speaks of the page.
        const QString after = banner("companyBanner");
        QVERIFY2(!after.contains(QStringLiteral("kaydedilmedi")), qPrintable(after));
        shot(QStringLiteral("company-newest-opened.png"));
    }

    // The company settings with another phone, confirmed: the server saves
    // them and the answer is lost. Another master then changes only the
    // e-mail address. The retry is refused as a conflict: the settings hold
    // the person's phone, so the save is told as saved, followed by another
    // change of the e-mail; nothing is offered beside it and the page holds
    // no unsaved edit.
    void companySavedThenAnotherChangesTheEmail()
    {
        BusinessController *business = backend()->business();
        const QString path = QStringLiteral("/api/v1/company/settings");
        show(13);
        QTRY_VERIFY(!business->busy() && !business->company().isEmpty());
        const QString phone = QStringLiteral("0216 555 12 34");
        QVERIFY(fill(QStringLiteral("company_phone"), phone));
        const int before = sent("PUT", path);
        m_server.server().hangUpOnce("PUT", path);
        QVERIFY(press(QStringLiteral("companyNextButton")));
        QVERIFY(opened("companyReviewDialog"));
        QVERIFY(m_client->press(QStringLiteral("companyReviewConfirm")));
        QTRY_VERIFY(sent("PUT", path) == before + 1 && business->pending() && !business->busy());

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        QJsonObject settings = other.call("GET", path).data.toObject();
        QJsonObject profile = settings.value(QLatin1String("profile")).toObject();
        QCOMPARE(profile.value(QLatin1String("phone")).toString(), phone);
        profile.insert("email", "muhasebe@yarnelit.com.tr");
        QVERIFY(other
                    .call("PUT", path,
                        { { "expected_revision", settings.value(QLatin1String("revision")) },
                            { "profile", profile },
                            { "integration", settings.value(QLatin1String("integration")) },
                            { "clear_credentials", false } })
                    .ok);

        QVERIFY(press(QStringLiteral("companyRetry")));
        QTRY_VERIFY_WITH_TIMEOUT(!business->pending() && !business->busy(), 15000);
        m_client->settle();
        const QString said = banner("companyBanner");
        QVERIFY2(said.startsWith(QStringLiteral("Önceki gönderim kaydedilmiş")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("(değişen: E-posta)")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("kaydedilmedi")), qPrintable(said));
        QVERIFY(!business->failed());
        QVERIFY(!shown(QStringLiteral("companyOpenNewer")));
        QVERIFY(banner("companyNewerBanner").isEmpty());
        QVERIFY(shown(QStringLiteral("companyResultCard")));
        shot(QStringLiteral("company-saved-then-followed.png"));
        // Edited again, the form holds the settings as saved: nothing
        // unsaved stands in the page, and leaving it asks nothing.
        QVERIFY(press(QStringLiteral("companyEditButton")));
        verifyText(QStringLiteral("company_phone"), phone);
        QQuickItem *view = waitShown(QStringLiteral("companyView"));
        QVERIFY(view);
        QVERIFY(!view->property("dirty").toBool());
    }

    // The point-of-sale settings with another fiscal device number, saved:
    // the server stores them and the answer is lost. Another master then
    // turns the sending of receipts off. Saved again, the settings are
    // refused as a conflict: they hold the person's device number, so the
    // save is told as saved, followed by another change of the sending;
    // never "not saved".
    void posSettingsSavedThenAnotherTurnsSendingOff()
    {
        PosController *pos = backend()->pos();
        const QString path = QStringLiteral("/api/v1/pos/settings");
        show(13);
        QVERIFY(press(QStringLiteral("posSettingsButton")));
        QVERIFY(opened("posSettingsDialog"));
        QTRY_VERIFY(!pos->busy() && !pos->settings().isEmpty());
        m_client->settle();
        const QString terminal = QStringLiteral("AV00099999");
        QVERIFY(fill(QStringLiteral("posTerminalId"), terminal));
        const int before = sent("PUT", path);
        m_server.server().hangUpOnce("PUT", path);
        QVERIFY(m_client->press(inPopup("posSettingsDialog", "savePosSettingsButton")));
        QTRY_VERIFY(sent("PUT", path) == before + 1 && !pos->busy());
        QVERIFY(pos->failed());

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        QJsonObject settings = other.call("GET", path).data.toObject();
        QCOMPARE(settings.value(QLatin1String("terminal_id")).toString(), terminal);
        QVERIFY(other
                    .call("PUT", path,
                        { { "expected_revision", settings.value(QLatin1String("revision")) },
                            { "enabled", false }, { "terminal_id", terminal },
                            { "departments", settings.value(QLatin1String("departments")) } })
                    .ok);

        QVERIFY(m_client->press(inPopup("posSettingsDialog", "savePosSettingsButton")));
        QTRY_VERIFY_WITH_TIMEOUT(sent("PUT", path) == before + 3 && !pos->busy(), 15000);
        QTRY_VERIFY(!pos->busy());
        m_client->settle();
        const QString said = inPopup("posSettingsDialog", "posSettingsBanner")->property("text").toString();
        QVERIFY2(said.startsWith(QStringLiteral("Önceki gönderim kaydedilmiş")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("(değişen: Yazarkasaya gönderim)")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("kaydedilmedi")), qPrintable(said));
        QVERIFY(!pos->failed());
        QCOMPARE(pos->settings().value(QStringLiteral("terminal_id")).toString(), terminal);
        QCOMPARE(pos->settings().value(QStringLiteral("enabled")).toBool(), false);
        shot(QStringLiteral("pos-settings-saved-then-followed.png"));
        QVERIFY(m_client->press(QStringLiteral("posSettingsClose")));
        QVERIFY(closed("posSettingsDialog"));
    }

    // TKL-2026-0040 (accepted) delivered from the first warehouse offered:
    // the server breaks off before anything is stored, and the page holds
    // the delivery with its retry. Another account delivers the quote from
    // Kadıköy şube deposu on term. The retry goes under the delivery's own
    // key and is refused as a conflict: the key made nothing, so the
    // delivery the quote records is the other account's. The page says so
    // with its number, the person's delivery not made, and offers no
    // delivery form.
    void quoteDeliveredByAnotherAccount()
    {
        CommerceController *commerce = backend()->commerce();
        const QString quote = QStringLiteral("/api/v1/quotes/tkl-0040");
        const QString path = quote + QStringLiteral("/delivery");
        QVERIFY(openQuote(QStringLiteral("tkl-0040")));
        QVERIFY(waitShown(QStringLiteral("quoteDeliverySection")));
        const int before = sent("POST", path);
        m_server.failOnce("POST", path);
        QVERIFY(press(QStringLiteral("deliverQuoteButton")));
        QVERIFY(opened("deliveryConfirmDialog"));
        QVERIFY(m_client->press(inPopup("deliveryConfirmDialog", "confirmDeliveryButton")));
        QTRY_VERIFY(sent("POST", path) == before + 1 && !commerce->busy());
        QVERIFY(commerce->deliveryPending());

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QJsonObject stored = other.call("GET", quote).data.toObject();
        const ApiResult theirs = other.call("POST", path,
            { { "expected_revision", stored.value(QLatin1String("revision")) },
                { "warehouse_id", "wh-sube" }, { "allow_negative_stock", true },
                { "payment_terms",
                    QJsonObject { { "mode", "TERM" }, { "due_date", "2026-04-30" } } } });
        QVERIFY2(theirs.ok, qPrintable(theirs.message));

        QVERIFY(press(QStringLiteral("deliverQuoteButton")));
        QTRY_VERIFY_WITH_TIMEOUT(sent("POST", path) == before + 3 && !commerce->busy(), 15000);
        QTRY_VERIFY(!commerce->busy());
        m_client->settle();
        const QString said = commerce->message();
        const QString number = commerce->quote()
                                   .value(QStringLiteral("delivery"))
                                   .toMap()
                                   .value(QStringLiteral("delivery_no"))
                                   .toString();
        QVERIFY2(number.startsWith(QStringLiteral("TSL-")), qPrintable(number));
        QVERIFY2(said.contains(QStringLiteral("başka bir işlemle teslim edilmiş (") + number),
            qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("kaydedilmedi")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("kaydedilmiş")), qPrintable(said));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(QStringLiteral("başka bir işlemle teslim edilmiş")),
            qPrintable(texts));
        QVERIFY2(texts.contains(number), qPrintable(texts));
        QVERIFY(!commerce->deliveryPending());
        QCOMPARE(sent("POST", path), before + 3);
        shot(QStringLiteral("quote-delivered-by-another.png"));
    }

    // The company settings with the integrator's account "h10-kisi" typed,
    // confirmed: the server fails the save with nothing stored, and the page
    // holds it. Another master saves the settings with the account
    // "baska-kisi" meanwhile. The retry is refused as a conflict: the
    // settings hold every profile and integration value sent, but another
    // account, so the page says the edit was not saved, names the account as
    // what differs and asks for it to be typed again, and shows the
    // server's account beside it.
    void companyAccountResendAfterAnotherAccount()
    {
        BusinessController *business = backend()->business();
        const QString path = QStringLiteral("/api/v1/company/settings");
        show(13);
        QTRY_VERIFY(!business->busy() && !business->company().isEmpty());
        QVERIFY(waitShown(QStringLiteral("integrationUsername")));
        QVERIFY(fill(QStringLiteral("integrationUsername"), QStringLiteral("h10-kisi")));
        QVERIFY(fill(QStringLiteral("integrationPassword"), QStringLiteral("h10-parola")));
        const int before = sent("PUT", path);
        m_server.failOnce("PUT", path);
        QVERIFY(press(QStringLiteral("companyNextButton")));
        QVERIFY(opened("companyReviewDialog"));
        QVERIFY(m_client->press(QStringLiteral("companyReviewConfirm")));
        QTRY_VERIFY(sent("PUT", path) == before + 1 && business->pending() && !business->busy());
        // The account is not kept on the page while the save is held.
        verifyText(QStringLiteral("integrationUsername"), QString());

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QJsonObject settings = other.call("GET", path).data.toObject();
        QVERIFY(other
                    .call("PUT", path,
                        { { "expected_revision", settings.value(QLatin1String("revision")) },
                            { "profile", settings.value(QLatin1String("profile")) },
                            { "integration", settings.value(QLatin1String("integration")) },
                            { "clear_credentials", false }, { "username", "baska-kisi" },
                            { "password", "baska-parola" } })
                    .ok);

        QVERIFY(press(QStringLiteral("companyRetry")));
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("PUT", path) == before + 3 && !business->pending() && !business->busy(), 15000);
        m_client->settle();
        QVERIFY(business->failed());
        const QString said = banner("companyBanner");
        QVERIFY2(said.contains(QStringLiteral("düzenlemeniz kaydedilmedi")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Sunucuda farklı olan: Servis kullanıcı adı.")),
            qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("yeniden girin")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("kaydedilmiş")), qPrintable(said));
        const QString beside = banner("companyNewerBanner");
        QVERIFY2(beside.contains(QStringLiteral("Servis kullanıcı adı: baska-kisi")),
            qPrintable(beside));
        QVERIFY(shown(QStringLiteral("companyOpenNewer")));
        // Still the form, not the saved result.
        QVERIFY(!shown(QStringLiteral("companyResultCard")));
        QVERIFY(shown(QStringLiteral("integrationUsername")));
        QVERIFY(namedButtonsMissing().isEmpty());
        shot(QStringLiteral("company-account-not-saved.png"));
    }

    // The company settings with the account "h10-kisi" typed, confirmed:
    // the server stores them and the answer is lost on the way. Another
    // master then saves the settings unchanged. The retry is refused as a
    // conflict; the settings hold every value sent that can be read back,
    // the account's user name among them, but a password is never
    // answered: the page shows the saved settings and says the account's
    // outcome is not known, with the integration test, shown beside it, as
    // the way to check.
    void companyAccountSavedBeforeTheResend()
    {
        BusinessController *business = backend()->business();
        const QString path = QStringLiteral("/api/v1/company/settings");
        show(13);
        QTRY_VERIFY(!business->busy() && !business->company().isEmpty());
        // The settings as they are now, in place of what an earlier step left.
        if (shown(QStringLiteral("companyOpenNewer"))) {
            QVERIFY(press(QStringLiteral("companyOpenNewer")));
            QObject *discard = popup("companyNewerDiscard");
            QTRY_VERIFY(business->newerCompany().isEmpty()
                || (discard && discard->property("opened").toBool()));
            if (!business->newerCompany().isEmpty())
                QVERIFY(m_client->press(inPopup("companyNewerDiscard", "discardConfirmButton")));
            QTRY_VERIFY(!business->busy() && business->newerCompany().isEmpty());
        }
        QVERIFY(waitShown(QStringLiteral("integrationUsername")));
        QVERIFY(fill(QStringLiteral("integrationUsername"), QStringLiteral("h10-kisi")));
        QVERIFY(fill(QStringLiteral("integrationPassword"), QStringLiteral("h10-parola")));
        const int before = sent("PUT", path);
        m_server.retypeOnce("PUT", path);
        QVERIFY(press(QStringLiteral("companyNextButton")));
        QVERIFY(opened("companyReviewDialog"));
        QVERIFY(m_client->press(QStringLiteral("companyReviewConfirm")));
        QTRY_VERIFY(sent("PUT", path) == before + 1 && business->pending() && !business->busy());

        // Another master saves the settings as they are, the account left
        // as it is stored.
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QJsonObject settings = other.call("GET", path).data.toObject();
        QCOMPARE(settings.value(QLatin1String("username")).toString(), QStringLiteral("h10-kisi"));
        QVERIFY(other
                    .call("PUT", path,
                        { { "expected_revision", settings.value(QLatin1String("revision")) },
                            { "profile", settings.value(QLatin1String("profile")) },
                            { "integration", settings.value(QLatin1String("integration")) },
                            { "clear_credentials", false } })
                    .ok);

        QVERIFY(press(QStringLiteral("companyRetry")));
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("PUT", path) == before + 3 && !business->pending() && !business->busy(), 15000);
        m_client->settle();
        QVERIFY(business->outcomeUnknown());
        const QString said = banner("companyBanner");
        QVERIFY2(said.contains(QStringLiteral("servis parolası sunucudan okunamadığından servis "
                                              "hesabının kaydedilip kaydedilmediği bilinmiyor")),
            qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("düzenlemeniz kaydedilmedi")), qPrintable(said));
        // The settings as saved, with the test that checks the account.
        QVERIFY(shown(QStringLiteral("companyResultCard")));
        QVERIFY(!shown(QStringLiteral("companyOpenNewer")));
        QCOMPARE(business->company().value(QStringLiteral("username")).toString(),
            QStringLiteral("h10-kisi"));
        QVERIFY(namedButtonsMissing().isEmpty());
        shot(QStringLiteral("company-account-unknown.png"));
    }

    // The USD quote TKL-2026-0043, whose line came with the unit "Takım"
    // while its product's card says "Adet", with its title changed and
    // saved: the server stores revision 2, naming the line's unit from the
    // product, and the answer is lost. The retry is refused as a conflict;
    // the revision holds every value sent but the unit, which the server
    // fills: the page says the earlier send was saved and shows revision 2,
    // never "kaydedilmedi".
    void quoteWithAServerNamedUnitSavedBeforeTheResend()
    {
        CommerceController *commerce = backend()->commerce();
        const QString path = QStringLiteral("/api/v1/quotes/tkl-0043");
        QVERIFY(openQuote(QStringLiteral("tkl-0043")));
        QCOMPARE(commerce->quote().value(QStringLiteral("revision")).toInt(), 1);
        QCOMPARE(commerce->lines().value(0).toMap().value(QStringLiteral("unit")).toString(),
            QStringLiteral("Takım"));
        const QString mine = editTitle(QStringLiteral(" - 2"));
        QVERIFY(!mine.isEmpty());
        QVERIFY(saveWithTheAnswerLost(path));
        shot(QStringLiteral("quote-unit-held.png"));

        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("PATCH", path) == 2 && !commerce->pending() && !commerce->busy(), 15000);
        m_client->settle();
        QVERIFY(!commerce->failed());
        QCOMPARE(commerce->message(),
            QStringLiteral("Önceki gönderim kaydedilmiş: teklif sunucudaki son hâliyle (sürüm 2) "
                           "yeniden açıldı; kontrol edin."));
        QCOMPARE(commerce->quote().value(QStringLiteral("revision")).toInt(), 2);
        QCOMPARE(shown(QStringLiteral("quoteTitle"))->property("text").toString(), mine);
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(QStringLiteral("Önceki gönderim kaydedilmiş")), qPrintable(texts));
        QVERIFY2(!texts.contains(QStringLiteral("kaydedilmedi")), qPrintable(texts));
        QVERIFY(!shown(QStringLiteral("quoteOpenNewer")));
        // Nothing offers to save the same edit once more.
        QQuickItem *save = shown(QStringLiteral("saveQuoteButton"));
        QVERIFY(save);
        QVERIFY(!save->isEnabled());
        QVERIFY(namedButtonsMissing().isEmpty());
        shot(QStringLiteral("quote-unit-saved.png"));
    }

    // TKL-2026-0042 with its title changed and saved: the server stores the
    // revision and the answer is lost. The account "satis" then saves
    // another revision with another title. The retry is refused as a
    // conflict; the newest revision is the other account's, the one before
    // it holds the person's edit: the page says the edit was saved and a
    // newer revision followed, and shows that one, never "kaydedilmedi" and
    // never an offer to redo the edit.
    void quoteSavedThenFollowedByAnotherAccount()
    {
        CommerceController *commerce = backend()->commerce();
        const QString path = QStringLiteral("/api/v1/quotes/tkl-0042");
        QVERIFY(openQuote(QStringLiteral("tkl-0042")));
        const int base = commerce->quote().value(QStringLiteral("revision")).toInt();
        const QString mine = editTitle(QStringLiteral(" C"));
        QVERIFY(!mine.isEmpty());
        QVERIFY(saveWithTheAnswerLost(path));

        const QString theirs = QStringLiteral("Mutfak dolabı (satış ekibi)");
        const int newest = saveAsAnotherAccount(path, theirs);
        QCOMPARE(newest, base + 2);

        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("PATCH", path) == 3 && !commerce->pending() && !commerce->busy(), 15000);
        m_client->settle();
        QVERIFY(!commerce->failed());
        const QString said = commerce->message();
        QCOMPARE(said,
            QStringLiteral("Önceki gönderim kaydedilmiş (sürüm %1); ardından teklif başka bir "
                           "işlemle yeniden değişti (sürüm %2). Teklif son hâliyle açıldı; "
                           "kontrol edin.")
                .arg(base + 1)
                .arg(newest));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(said), qPrintable(texts));
        QVERIFY2(!texts.contains(QStringLiteral("kaydedilmedi")), qPrintable(texts));
        // The quote as it stands now: the other account's revision.
        QCOMPARE(commerce->quote().value(QStringLiteral("revision")).toInt(), newest);
        QCOMPARE(shown(QStringLiteral("quoteTitle"))->property("text").toString(), theirs);
        QVERIFY(!commerce->dirty());
        QVERIFY(!shown(QStringLiteral("quoteOpenNewer")));
        QQuickItem *save = shown(QStringLiteral("saveQuoteButton"));
        QVERIFY(save);
        QVERIFY(!save->isEnabled());
        QVERIFY(namedButtonsMissing().isEmpty());
        shot(QStringLiteral("quote-saved-then-followed.png"));

        // The person's revision is listed and opens: it holds the edit.
        QVERIFY(std::any_of(commerce->revisions().cbegin(), commerce->revisions().cend(),
            [base](const QVariant &entry) {
                return entry.toMap().value(QStringLiteral("revision")).toInt() == base + 1;
            }));
        QCOMPARE(sent("PATCH", path), 3);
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
        // A card counts no changes: another value where the person changed
        // one is not known to be a refusal, and never told as saved.
        QVERIFY2(said.contains(QStringLiteral("kaydedilip kaydedilmediği bilinmiyor")),
            qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("kaydedilmiş")), qPrintable(said));
        // Only the field the person changed is named as changed.
        QVERIFY2(said.contains(QStringLiteral("değiştirdiğiniz Telefon şimdi")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("E-posta")), qPrintable(said));
        const QString beside
            = inPopup("customerEditor", "customerNewerBanner")->property("text").toString();
        QVERIFY2(beside.contains(QStringLiteral("0216 555 01 02")), qPrintable(beside));
        QVERIFY2(beside.contains(QStringLiteral("kaydedilip kaydedilmediği bilinmiyor")),
            qPrintable(beside));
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
