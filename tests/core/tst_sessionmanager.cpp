/*
 * These tests drive a session manager through signing in, remembering a password, expiry and
 * signing out, against a fake HTTP server and a fake password vault. A sign-in posts the name and
 * password, starts the expiry timer from the answer, fetches the profile, does its work in the
 * vault on a worker pool and then announces itself. The tests hold back a server answer or a vault
 * job to stop the session at a chosen step, and then sign out, change a setting or quit. A log of
 * the session's three signals shows what was announced and in which order.
 */
#include "ApiClient.h"
#include "AppSettings.h"
#include "CredentialVault.h"
#include "FakeServer.h"
#include "FakeVault.h"
#include "SessionManager.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace {

// The tests compare these messages in full, and unresolvedWriteSentence_data() joins two of them
// with a space. A change of wording in the application has to be repeated here.
const QString kWrongPassword = QStringLiteral(
    "Kullanıcı adı veya parola hatalı. Bilgilerinizi kontrol edip yeniden deneyin.");
const QString kNoSession = QStringLiteral("Sunucudan geçerli bir oturum alınamadı.");
const QString kConnectionChanged
    = QStringLiteral("Bağlantı ayarları değişti. Yeniden giriş yapın.");
const QString kExpired = QStringLiteral("Oturumunuzun süresi doldu. Yeniden giriş yapın.");
const QString kRejected = QStringLiteral("Oturumunuz geçersiz. Yeniden giriş yapın.");
const QString kPasswordChanged
    = QStringLiteral("Parolanız değiştirildi. Yeni parolanızla giriş yapın.");
const QString kUnresolved = QStringLiteral(
    "Sonucu belirsiz işlemi yeniden girmeden önce belge ve hesap/hareket geçmişini kontrol edin.");
const QString kNotRememberedHere = QStringLiteral("Bu sunucu ve kullanıcı için parolanızı girin.");
const QString kStoredMissing
    = QStringLiteral("Kayıtlı parola bulunamadı. Parolanızı yeniden girin.");
const QString kStoreUnreadable = QStringLiteral(
    "Cihazın güvenli parola deposu açılamadı. Parolanızı elle girin veya tekrar deneyin.");
const QString kStoredStale
    = QStringLiteral("Kayıtlı parola artık geçerli değil. Güncel parolanızı girin.");
const QString kNotStored
    = QStringLiteral("Giriş yapıldı; parola cihazın güvenli deposuna kaydedilemedi. Sonraki "
                     "girişte parolanızı yeniden girin.");
const QString kNotDeletedAfterSignIn
    = QStringLiteral("Giriş yapıldı; kayıtlı parola silinemedi. Sunucu ve oturum sayfasından "
                     "Bu cihazı unut seçeneğini kullanın.");
const QString kStaleNotDeleted
    = QStringLiteral("Kayıtlı parola silinemedi. Cihazın güvenli deposunu kontrol edin.");
const QString kForgetFailed = QStringLiteral(
    "Kayıtlı parola silinemedi. Cihazın güvenli deposunu kontrol edip tekrar deneyin.");

const QString kLogin = QStringLiteral("/api/v1/auth/login");
const QString kMe = QStringLiteral("/api/v1/auth/me");

// Builds the server's answer to a sign-in, by default with a lifetime of 900 seconds. Both values
// are JSON values rather than a number and a string, so that a test can send the wrong type.
QJsonObject tokenAnswer(
    const QJsonValue &expiresIn = 900, const QJsonValue &token = QStringLiteral("tok-123"))
{
    QJsonObject answer { { "token_type", "bearer" } };
    // Undefined leaves the key out, while Null writes it with the value null. The "missing" and
    // "null" rows of lifetime_data() need that difference.
    if (!token.isUndefined())
        answer.insert(QStringLiteral("access_token"), token);
    if (!expiresIn.isUndefined())
        answer.insert(QStringLiteral("expires_in"), expiresIn);
    return answer;
}

// The display name differs from the typed name "ayse", so a test can tell which of the two the
// session shows. The id can be given another type, as roles() does.
QJsonObject profile(const QString &role = QStringLiteral("MASTER"),
    const QJsonValue &hrAccess = false, const QJsonValue &id = QStringLiteral("u-7"))
{
    return QJsonObject { { "username", "Ayşe Kaya" }, { "role", role }, { "hr_access", hrAccess },
        { "id", id } };
}

// The server, client, settings, vault and session of one test, in the
// order the application builds them.
struct Rig
{
    // Starts the server and connects the log before a test can act, so no signal is missed.
    // Without a vault argument the session gets the fake one.
    explicit Rig(const QString &installDir, std::shared_ptr<CredentialVault> vaultToUse = {})
        : settings(nullptr, installDir)
    {
        if (!server.listen())
            qFatal("fake server did not start");
        session = std::make_unique<SessionManager>(&api, &settings, nullptr,
            vaultToUse ? vaultToUse : std::static_pointer_cast<CredentialVault>(vault));
        // The three signals go into one list, because their order matters: several tests compare
        // the whole list, not just how often a signal came.
        QObject::connect(session.get(), &SessionManager::changed, [this] { log << "changed"; });
        QObject::connect(session.get(), &SessionManager::signedIn, [this] { log << "signedIn"; });
        QObject::connect(session.get(), &SessionManager::signedOut, [this] { log << "signedOut"; });
        // Answers for a sign-in that succeeds. A test that needs something else calls on() again
        // for the same method and path.
        server.on("POST", kLogin, FakeResponse::json(tokenAnswer()));
        server.on("GET", kMe, FakeResponse::json(profile()));
    }

    QString address() const { return server.address(); }
    // The vault key depends on the server address, the user and the CA trusted at this moment. It
    // is computed anew on each call, so a test that changes the CA gets a different key from then
    // on.
    QString key(const QString &user = QStringLiteral("ayse")) const
    {
        return CredentialVault::accountKey(address(), user, settings.trustedCaFingerprint());
    }
    // Waits until the sign-in has settled one way or the other.
    bool settle(int timeoutMs = 5000)
    {
        // Tells only that the session is no longer busy, which is also the case after a refusal.
        // It returns false when the time runs out.
        return TestSupport::waitUntil([this] { return !session->busy(); }, timeoutMs);
    }
    // Signs in without a choice about remembering, so the vault isn't touched. Returns false on a
    // timeout as well as on a refusal.
    bool signIn(const QString &user = QStringLiteral("ayse"))
    {
        session->login(address(), user, QStringLiteral("parola"));
        return settle() && session->authenticated();
    }

    // The session is given plain pointers to the client and the settings, so it is declared after
    // them: members are destroyed in reverse order, and the session goes before what it points to.
    FakeServer server;
    ApiClient api;
    AppSettings settings;
    // Shared ownership keeps the vault alive for whoever still uses it.
    // quittingDuringStoreUndoesWrite() destroys the session while a vault job is still waiting.
    std::shared_ptr<FakeVault> vault = std::make_shared<FakeVault>();
    std::unique_ptr<SessionManager> session;
    QStringList log;
};

} // namespace

// Each test builds its own Rig, but the QSettings store and the worker pool are shared by the
// whole program. init() and cleanup() therefore have to leave both empty between tests.
class TestSessionManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void goodSignIn();
    void roles_data();
    void roles();
    void rightsBeforePublication();
    void lifetime_data();
    void lifetime();
    void expiryBeforeProfileAnswer();
    void expiryAfterSignIn();
    void refusedSignIn_data();
    void refusedSignIn();
    void secondLoginWhileBusyIsIgnored();
    void profileFailure_data();
    void profileFailure();
    void tooLargeAnswers_data();
    void tooLargeAnswers();
    void rejectedToken();
    void logout();
    void unresolvedWriteSentence_data();
    void unresolvedWriteSentence();
    void passwordChangedForgetsRememberedSignIn();

    void rememberStoresPassword();
    void rememberReplacesOtherAccountFirst();
    void rememberWritesNothingWhenRemovalFails();
    void rememberWriteFails();
    void notRememberingForgetsOnlyOwnItem_data();
    void notRememberingForgetsOnlyOwnItem();
    void rememberedSignIn();
    void rememberedSignInElsewhere();
    void rememberedReadOutcomes_data();
    void rememberedReadOutcomes();
    void rememberedPasswordRejected_data();
    void rememberedPasswordRejected();
    void forgetSavedLogin();
    void forgetSavedLoginFailure();
    void dismissCredentialMessage();

    void settingsChangeDuringSignIn_data();
    void settingsChangeDuringSignIn();
    void settingsChangeAfterSignIn();
    void settingsChangeDuringForgetIsNotASignIn();
    void settingsChangeDuringStoreUndoesWrite();
    void earlierSessionVaultResultsDropped();
    void quittingDuringStoreUndoesWrite();
    void nativeVaultWithoutSecretService();

private:
    // Hands the Rig an empty installation folder, so no installed server profile can fill the
    // settings before the test does.
    std::unique_ptr<Rig> rig(std::shared_ptr<CredentialVault> vault = {})
    {
        return std::make_unique<Rig>(m_installDir->path(), std::move(vault));
    }

    std::unique_ptr<QTemporaryDir> m_installDir;
};

void TestSessionManager::initTestCase()
{
    // QSettings without arguments needs both names, so they are set before init() opens the store
    // for the first time.
    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
    // The platform's store is only reached by one test, where no Secret
    // Service must answer.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
        QByteArrayLiteral("unix:path=") + qgetenv("YARNELIT_TEST_TMP") + "/no-such-bus");
}

void TestSessionManager::init()
{
    // Must come before a test builds its Rig, since the settings object works on this store.
    QSettings().clear();
    m_installDir = std::make_unique<QTemporaryDir>();
}

void TestSessionManager::cleanup()
{
    // Let every queued store job run out before the next test.
    QVERIFY(SessionManager::vaultPool()->waitForDone(FakeVault::GateTimeoutMs + 5000));
    // Delivers what the finished jobs have queued for this thread. The store is cleared after
    // that, so that anything written in the course of it is removed too.
    QCoreApplication::processEvents();
    QSettings store;
    store.clear();
    store.sync();
}

// ---------------------------------------------------------------------------

void TestSessionManager::goodSignIn()
{
    auto r = rig();
    // The spaces around the address and the user name are expected to be dropped, while those
    // around the password belong to it and must reach the server.
    r->session->login(QStringLiteral("  ") + r->address() + QStringLiteral("/ "),
        QStringLiteral("  ayse "), QStringLiteral(" p@ss wörd "));
    QVERIFY(r->session->busy());
    // The first signal comes from within login(), before any answer: it announces that the session
    // is busy.
    QCOMPARE(r->log, QStringList { "changed" });
    QVERIFY(r->settle());

    QVERIFY(r->session->authenticated());
    QVERIFY(!r->session->busy());
    // On success the state is announced first and the sign-in last, so a listener to signedIn
    // finds the session complete.
    QCOMPARE(r->log, QStringList({ "changed", "changed", "signedIn" }));
    QCOMPARE(r->session->error(), QString());
    QCOMPARE(r->session->username(), QStringLiteral("Ayşe Kaya"));
    QCOMPARE(r->session->role(), QStringLiteral("MASTER"));
    QCOMPARE(r->session->userId(), QStringLiteral("u-7"));

    const QList<FakeRequest> requests = r->server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).method, QByteArray("POST"));
    QCOMPARE(requests.at(0).path, kLogin);
    // The name is sent trimmed, the password exactly as typed.
    QCOMPARE(requests.at(0).json(),
        QJsonValue(QJsonObject { { "username", "ayse" }, { "password", " p@ss wörd " } }));
    QVERIFY(!requests.at(0).hasHeader("Authorization"));
    QCOMPARE(requests.at(1).method, QByteArray("GET"));
    QCOMPARE(requests.at(1).path, kMe);
    QCOMPARE(requests.at(1).header("Authorization"), QByteArray("Bearer tok-123"));

    // The stored address lost its outer spaces but kept its slash at the end.
    QCOMPARE(r->settings.serverUrl(), r->address() + QStringLiteral("/"));
    QCOMPARE(r->settings.lastUsername(), QStringLiteral("ayse"));
    QVERIFY(r->session->expiryRunning());
    // The lifetime comes in seconds and the timer counts in milliseconds: 900 becomes 900,000.
    QCOMPARE(r->session->expiryIntervalMs(), 900 * 1000);
    QCOMPARE(r->vault->calls(), QStringList()); // nothing remembered, nothing forgotten

    // Signed in, a second sign-in does nothing.
    r->session->login(r->address(), QStringLiteral("mehmet"), QStringLiteral("x"));
    QCOMPARE(r->server.requestCount(), 2);
}

void TestSessionManager::roles_data()
{
    // Managing users has no column of its own, because roles() expects it to go with the right to
    // write.
    QTest::addColumn<QString>("role");
    QTest::addColumn<QJsonValue>("hrAccess");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("commerce");
    QTest::addColumn<bool>("hr");

    // A MASTER has access to HR although the flag is false. The other roles need the flag, as the
    // ADMIN and USER pairs show, and for a USER it gives HR and nothing else.
    QTest::newRow("MASTER") << "MASTER" << QJsonValue(false) << "Master" << true << true << true;
    QTest::newRow("ADMIN") << "ADMIN" << QJsonValue(false) << "Yönetici" << true << true << false;
    QTest::newRow("ADMIN with HR")
        << "ADMIN" << QJsonValue(true) << "Yönetici" << true << true << true;
    QTest::newRow("MANAGER") << "MANAGER" << QJsonValue(false) << "Yönetici" << true << true
                             << false;
    QTest::newRow("SELLER") << "SELLER" << QJsonValue(false) << "Satıcı" << false << true << false;
    QTest::newRow("SALES") << "SALES" << QJsonValue(false) << "Satıcı" << false << true << false;
    QTest::newRow("USER") << "USER" << QJsonValue(false) << "Kullanıcı" << false << false << false;
    QTest::newRow("USER with HR") << "USER" << QJsonValue(true) << "Kullanıcı" << false << false
                                  << true;
    // The flag has to be a JSON boolean; the text "true" doesn't count.
    QTest::newRow("HR flag as a string")
        << "USER" << QJsonValue("true") << "Kullanıcı" << false << false << false;
    // Role names are case-sensitive. A name that isn't known exactly gets the label and the rights
    // of an ordinary user, which are none, and so does an empty one.
    QTest::newRow("lower-case master")
        << "master" << QJsonValue(false) << "Kullanıcı" << false << false << false;
    QTest::newRow("TECHNICIAN") << "TECHNICIAN" << QJsonValue(false) << "Kullanıcı" << false
                                << false << false;
    QTest::newRow("no role") << "" << QJsonValue(false) << "Kullanıcı" << false << false << false;
}

void TestSessionManager::roles()
{
    QFETCH(QString, role);
    QFETCH(QJsonValue, hrAccess);
    QFETCH(QString, label);
    QFETCH(bool, write);
    QFETCH(bool, commerce);
    QFETCH(bool, hr);

    auto r = rig();
    // The id is the number 42 here. The sign-in must still succeed, with an empty user id.
    r->server.on("GET", kMe, FakeResponse::json(profile(role, hrAccess, 42)));
    QVERIFY(r->signIn());
    SessionManager &s = *r->session;
    QCOMPARE(s.roleLabel(), label);
    QCOMPARE(s.canWrite(), write);
    QCOMPARE(s.canManageUsers(), write);
    QCOMPARE(s.canCommerce(), commerce);
    QCOMPARE(s.canHr(), hr);
    // Reads the same right by its property name, so the property and the method can't drift apart
    // unnoticed.
    QCOMPARE(s.property("canHr").toBool(), hr);
    QCOMPARE(s.userId(), QString()); // an id that is not a string

    s.logout();
    // Signing out takes the role with it, so the label falls back to that of an ordinary user and
    // the rights are gone.
    QCOMPARE(s.role(), QString());
    QCOMPARE(s.roleLabel(), QStringLiteral("Kullanıcı"));
    QVERIFY(!s.canWrite());
    QVERIFY(!s.canCommerce());
    QVERIFY(!s.canHr());
}

void TestSessionManager::rightsBeforePublication()
{
    // Held in the store step: the profile is read, nothing is published yet.
    auto r = rig();
    // From here on vault jobs wait until they are released. Signing in with remembering on then
    // stops at the write of the password.
    r->vault->hold();
    r->session->loginWithOptions(
        r->address(), QStringLiteral("ayse"), QStringLiteral("parola"), true);
    // Once a job waits in the vault, the token and the profile have both arrived, so the checks
    // below look at a known point of the sign-in.
    QVERIFY(r->vault->waitForWaiting(1));
    QVERIFY(r->session->busy());
    QVERIFY(!r->session->authenticated());
    QCOMPARE(r->session->role(), QStringLiteral("MASTER"));
    QVERIFY(r->session->canWrite());
    QVERIFY(r->session->canManageUsers());
    QVERIFY(r->session->canCommerce());
    // The HR right is the exception: the role is already MASTER and the other rights hold, but
    // this one stays off until the sign-in is complete.
    QVERIFY(!r->session->canHr());

    r->vault->release();
    QVERIFY(r->settle());
    QVERIFY(r->session->canHr());
}

void TestSessionManager::lifetime_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<int>("intervalMs"); // 0: refused

    // A lifetime must be a whole number from 1 to 3600 seconds. The rows sit on either side of
    // both limits: 1 and 3600 pass, 0 and 3601 are refused.
    QTest::newRow("3600") << tokenAnswer(3600) << 3600000;
    QTest::newRow("1") << tokenAnswer(1) << 1000;
    // 3600.0 is the same JSON number as 3600 and passes, while 1.5 below has a fraction and is
    // refused.
    QTest::newRow("3600.0") << tokenAnswer(3600.0) << 3600000;
    QTest::newRow("0") << tokenAnswer(0) << 0;
    QTest::newRow("negative") << tokenAnswer(-5) << 0;
    QTest::newRow("3601") << tokenAnswer(3601) << 0;
    QTest::newRow("1.5") << tokenAnswer(1.5) << 0;
    QTest::newRow("string") << tokenAnswer(QStringLiteral("900")) << 0;
    QTest::newRow("missing") << tokenAnswer(QJsonValue::Undefined) << 0;
    QTest::newRow("null") << tokenAnswer(QJsonValue::Null) << 0;
    // Far beyond what an integer type can hold, so the range has to be checked before the number
    // is converted.
    QTest::newRow("huge") << tokenAnswer(1e300) << 0;
    // The lifetime is good in these last rows and the token is the fault. It must be a string that
    // isn't empty, and the message is the same as for a bad lifetime.
    QTest::newRow("empty token") << tokenAnswer(900, QString()) << 0;
    QTest::newRow("token missing") << tokenAnswer(900, QJsonValue::Undefined) << 0;
    QTest::newRow("token as a number") << tokenAnswer(900, 12345) << 0;
}

void TestSessionManager::lifetime()
{
    QFETCH(QJsonObject, answer);
    QFETCH(int, intervalMs);

    auto r = rig();
    r->server.on("POST", kLogin, FakeResponse::json(answer));
    // The profile answer is held back, so an accepted sign-in stays between its two requests and
    // the timer can be read there.
    r->server.on("GET", kMe, FakeResponse::json(profile()).held());
    r->session->login(r->address(), QStringLiteral("ayse"), QStringLiteral("parola"));

    if (intervalMs > 0) {
        // The second request shows that the token was accepted. The timer is already running by
        // then: the lifetime counts from the token answer, not from the end of the sign-in.
        QVERIFY(r->server.waitForRequests(2));
        QVERIFY(r->session->expiryRunning());
        QCOMPARE(r->session->expiryIntervalMs(), intervalMs);
        QVERIFY(r->session->busy());
        return;
    }
    QVERIFY(r->settle());
    QCOMPARE(r->session->error(), kNoSession);
    QVERIFY(!r->session->authenticated());
    // A bad token answer is treated as the end of a session, with one signedOut, no profile
    // request and no token left in the client. A refused password, in refusedSignIn(), sends no
    // signedOut.
    QCOMPARE(r->log.count("signedOut"), 1);
    QCOMPARE(r->server.requestCount("GET", kMe), 0);
    QVERIFY(!r->api.hasToken());
    QVERIFY(!r->session->expiryRunning());
}

void TestSessionManager::expiryBeforeProfileAnswer()
{
    auto r = rig();
    // One second of lifetime and a profile answer that doesn't come: the timer runs out in the
    // middle of the sign-in.
    r->server.on("POST", kLogin, FakeResponse::json(tokenAnswer(1)));
    r->server.on("GET", kMe, FakeResponse::json(profile()).held());
    r->session->login(r->address(), QStringLiteral("ayse"), QStringLiteral("parola"));
    QVERIFY(r->server.waitForRequests(2));

    QTRY_COMPARE_WITH_TIMEOUT(r->log.count("signedOut"), 1, 5000);
    QCOMPARE(r->session->error(), kExpired);
    QVERIFY(!r->session->busy());

    // The profile request of the ended sign-in is cut off, whatever comes later.
    QCOMPARE(r->api.inFlightCount(), 0);
    // The answer is let go only after the session has ended. It must neither complete the sign-in
    // nor announce one.
    r->server.releaseAll();
    QCoreApplication::processEvents();
    QVERIFY(!r->session->authenticated());
    QCOMPARE(r->log.count("signedIn"), 0);
}

void TestSessionManager::expiryAfterSignIn()
{
    auto r = rig();
    // The second starts with the token answer, so signIn() below has to finish within it; both
    // answers are sent at once.
    r->server.on("POST", kLogin, FakeResponse::json(tokenAnswer(1)));
    QVERIFY(r->signIn());
    QTRY_COMPARE_WITH_TIMEOUT(r->log.count("signedOut"), 1, 5000);
    QCOMPARE(r->session->error(), kExpired);
    QVERIFY(!r->session->authenticated());
    QVERIFY(!r->api.hasToken());
}

void TestSessionManager::refusedSignIn_data()
{
    // The first three kinds are refused before a request is sent, the others after the server has
    // been asked. The test function sets up what each keyword means.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty password") << "no-password"
                                    << "Kullanıcı adı ve parola gerekli.";
    QTest::newRow("blank user") << "no-user"
                                << "Kullanıcı adı gerekli.";
    QTest::newRow("http to a LAN host")
        << "lan"
        << "Ağ bağlantısında HTTPS gereklidir. HTTP yalnız desktop localhost testinde "
           "kullanılabilir.";
    QTest::newRow("wrong password") << "401" << kWrongPassword;
    QTest::newRow("server error with a message") << "500"
                                                 << "Veritabanı meşgul.";
    QTest::newRow("no connection")
        << "closed"
        << "Sunucuya bağlanılamadı. Adresi, bağlantıyı ve HTTPS sertifikasını kontrol edin.";
    // A sign-in records nothing: an answer that cannot be read saved nothing.
    QTest::newRow("empty answer") << "empty"
                                  << "Sunucu isteği tamamlayamadı. Yeniden deneyin.";
}

void TestSessionManager::refusedSignIn()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);

    auto r = rig();
    // A remembered sign-in of this very account must survive any refusal.
    r->vault->setItem(r->key(), "kayitli");
    // The key makes the session treat this account as remembered. Without it the vault item would
    // be left alone anyway, and the check at the end would show nothing.
    r->settings.setSavedLoginKey(r->key());

    QString server = r->address();
    QString user = QStringLiteral("ayse");
    QString password = QStringLiteral("parola");
    if (kind == "no-password")
        password.clear();
    else if (kind == "no-user")
        user = QStringLiteral("   ");
    else if (kind == "lan")
        server = QStringLiteral("http://192.168.1.20:8000");
    else if (kind == "401")
        r->server.on("POST", kLogin, FakeResponse::error(401, QStringLiteral("Hatalı")));
    else if (kind == "500")
        r->server.on(
            "POST", kLogin, FakeResponse::error(500, QStringLiteral("Veritabanı meşgul.")));
    else if (kind == "empty")
        r->server.on("POST", kLogin, FakeResponse::text(QByteArray(), "application/json"));
    else if (kind == "closed")
        r->server.on("POST", kLogin, [](const FakeRequest &) {
            // The connection is closed after the request was received, with no answer at all. The
            // user is told that the server can't be reached.
            FakeResponse response;
            response.delivery = FakeResponse::Delivery::CloseWithoutReply;
            return response;
        });

    // Remembering is turned off on purpose. After a successful sign-in this would delete the
    // account's item, so the test shows that a refused one does not.
    r->session->loginWithOptions(server, user, password, false);
    QVERIFY(r->settle());
    QTRY_COMPARE(r->session->error(), error);
    QVERIFY(!r->session->authenticated());
    // Nothing had been signed in, so there is nothing to sign out of: the refusal is told through
    // changed and the error text.
    QCOMPARE(r->log.count("signedOut"), 0);
    QCOMPARE(r->log.last(), QStringLiteral("changed"));
    QCOMPARE(r->server.requestCount("GET", kMe), 0);
    QVERIFY(r->vault->contains(r->key()));
    QCOMPARE(r->vault->removeCount(), 0);
    if (kind == "no-password" || kind == "no-user" || kind == "lan")
        QCOMPARE(r->server.requestCount(), 0);
    // The refused address isn't stored either, so it can't come back as the saved server.
    if (kind == "lan")
        QCOMPARE(r->settings.serverUrl(), QString());
}

void TestSessionManager::secondLoginWhileBusyIsIgnored()
{
    auto r = rig();
    // With the answer held back, the session stays busy while the further calls are made.
    r->server.on("POST", kLogin, FakeResponse::json(tokenAnswer()).held());
    r->session->login(r->address(), QStringLiteral("ayse"), QStringLiteral("parola"));
    QVERIFY(r->server.waitForRequests(1));
    // Clears the signals of the first call, so the log shows what the three calls below cause. It
    // must stay empty.
    r->log.clear();
    r->session->login(r->address(), QStringLiteral("mehmet"), QStringLiteral("x"));
    r->session->loginRemembered(r->address(), QStringLiteral("mehmet"));
    r->session->forgetSavedLogin();
    QCOMPARE(r->log, QStringList());
    // A sign-in stores its user name, so finding "ayse" here means that the calls for "mehmet"
    // stopped before that point.
    QCOMPARE(r->settings.lastUsername(), QStringLiteral("ayse"));
    r->server.releaseAll();
    QVERIFY(r->settle());
    QVERIFY(r->session->authenticated());
    QCOMPARE(r->server.requestCount("POST", kLogin), 1);
}

void TestSessionManager::profileFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("server error") << 500 << "Profil okunamadı.";
    // A 401 for the profile gets the server's own message, unlike a 401 after the sign-in, which
    // gives a fixed one (see rejectedToken()).
    QTest::newRow("rejected token") << 401 << "Profil okunamadı.";
}

void TestSessionManager::profileFailure()
{
    QFETCH(int, status);
    QFETCH(QString, error);

    auto r = rig();
    // The client reports a refused token through this signal. While the sign-in is under way it
    // must stay silent, or the 401 row would end the session by two routes.
    QSignalSpy expired(&r->api, &ApiClient::authenticationExpired);
    r->server.on("GET", kMe, FakeResponse::error(status, QStringLiteral("Profil okunamadı.")));
    r->session->login(r->address(), QStringLiteral("ayse"), QStringLiteral("parola"));
    QVERIFY(r->settle());
    QCOMPARE(r->session->error(), error);
    QVERIFY(!r->session->authenticated());
    // The token had been accepted before the profile failed, so here the failure does end with
    // signedOut, in contrast to a refused password.
    QCOMPARE(r->log.count("signedOut"), 1); // one sign-out, even for a 401
    QCOMPARE(expired.count(), 0);
    QVERIFY(!r->api.hasToken());
}

// An answer too large to read says that it was not read, and no more than
// fits where it stands: a sign-in saved nothing, and the profile read is no
// search to narrow.
void TestSessionManager::tooLargeAnswers_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::newRow("sign-in") << QByteArray("POST") << kLogin;
    QTest::newRow("profile") << QByteArray("GET") << kMe;
}

void TestSessionManager::tooLargeAnswers()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);

    auto r = rig();
    // Announces one byte over the limit, sends a little and waits.
    FakeResponse over = FakeResponse::text(QByteArray(64 * 1024, ' '), "application/json");
    // The header announces one byte more than the limit, but just 64 KiB are sent before the
    // server stalls. The refusal has to come from the announced length, since the received part is
    // far below the limit.
    over.announcedLength = ApiResult::MaxBodyBytes + 1;
    over.delivery = FakeResponse::Delivery::StallAfterHeaders;
    over.stallAfterBytes = 64 * 1024;
    r->server.on(method, path, over);
    r->session->login(r->address(), QStringLiteral("ayse"), QStringLiteral("parola"));
    QVERIFY(r->settle());
    // Both rows expect the same text: the step at which the answer came makes no difference.
    QTRY_COMPARE(r->session->error(),
        QStringLiteral("Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı."));
    QVERIFY(!r->session->authenticated());
}

void TestSessionManager::rejectedToken()
{
    auto r = rig();
    QVERIFY(r->signIn());
    // Any request with the token can reveal that the server no longer accepts it. This one has
    // nothing to do with signing in.
    r->server.on("GET", QStringLiteral("/api/v1/products"), FakeResponse::error(401, "Süre doldu"));
    bool called = false;
    r->api.request("GET", QStringLiteral("/api/v1/products"), {}, r->session.get(),
        [&](const ApiResult &) { called = true; });
    QTRY_COMPARE(r->log.count("signedOut"), 1);
    // The caller still gets its answer for the 401, so it can finish its own work even though the
    // session is ending.
    QVERIFY(called);
    QCOMPARE(r->session->error(), kRejected);
    QVERIFY(!r->session->authenticated());
    QVERIFY(!r->api.hasToken());
    QVERIFY(!r->session->expiryRunning());
}

void TestSessionManager::logout()
{
    auto r = rig();
    QVERIFY(r->signIn());
    // Kept to check that signing out raises the number, so that work begun in the old session can
    // be told from that of a later one.
    const quint64 epoch = r->api.sessionEpoch();
    r->log.clear();
    r->session->logout();
    // The state is announced before the sign-out, so a listener to signedOut already finds the
    // session empty.
    QCOMPARE(r->log, QStringList({ "changed", "signedOut" }));
    QCOMPARE(r->session->error(), QString());
    QVERIFY(!r->session->authenticated());
    QCOMPARE(r->session->username(), QString());
    QCOMPARE(r->session->userId(), QString());
    QVERIFY(r->api.sessionEpoch() > epoch);
    QVERIFY(!r->api.hasToken());

    // Signed out already: still announced, so every controller drops its state.
    r->log.clear();
    r->session->logout();
    QCOMPARE(r->log, QStringList({ "changed", "signedOut" }));
}

// A session that ended with a fault tells it as the sign-in's error; one
// that ended as asked (a sign-out, a changed password) as a notice. Either
// carries the sentence on writes left unresolved, also when the request that
// the server refused was the retry of such a write, whose caller let it go.
void TestSessionManager::unresolvedWriteSentence_data()
{
    // The keyword says how the session ends. One of the two text columns is filled in each row,
    // and the other must stay empty.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("notice");
    QTest::newRow("logout") << "logout" << QString() << kUnresolved;
    QTest::newRow("rejected token")
        << "401" << kRejected + QLatin1Char(' ') + kUnresolved << QString();
    QTest::newRow("retry rejected")
        << "retry 401" << kRejected + QLatin1Char(' ') + kUnresolved << QString();
    QTest::newRow("password changed")
        << "password" << QString() << kPasswordChanged + QLatin1Char(' ') + kUnresolved;
}

void TestSessionManager::unresolvedWriteSentence()
{
    QFETCH(QString, trigger);
    QFETCH(QString, error);
    QFETCH(QString, notice);

    auto r = rig();
    QVERIFY(r->signIn());
    // Stands in for a controller that has sent a write without learning its result. This flag is
    // what adds the extra sentence.
    r->session->setHasUnresolvedWrites(true);
    if (trigger == "logout") {
        r->session->logout();
    } else if (trigger.endsWith("401")) {
        // Refused with 401 so that the client itself ends the session. The keyword "retry 401"
        // shares this branch, and startsWith() tells it apart.
        const QString cancel = QStringLiteral("/api/v1/stock-counts/c-1/cancel");
        r->server.on("POST", cancel, FakeResponse::error(401, "x"));
        const bool retry = trigger.startsWith("retry");
        SessionManager *session = r->session.get();
        // A retry answered 401 is a definite failure to its controller, which
        // drops its write before the session ends.
        r->api.request("POST", cancel, { { "expected_revision", 3 } }, session,
            [session, retry](const ApiResult &) {
                // The flag is gone by the time the session ends, yet the sentence is still
                // expected. The session therefore has to know the flag's value from before the
                // answer was handed to its caller.
                if (retry)
                    session->setHasUnresolvedWrites(false);
            });
    } else {
        r->session->passwordChanged();
    }
    // The two 401 rows end the session when the answer arrives, so the signal has to be waited
    // for. The other two end it at once.
    QTRY_COMPARE(r->log.count("signedOut"), 1);
    QCOMPARE(r->session->error(), error);
    QCOMPARE(r->session->notice(), notice);
    // A notice counts as a warning here because it carries the sentence on unresolved writes. The
    // plain notice in passwordChangedForgetsRememberedSignIn() does not warn.
    QCOMPARE(r->session->noticeWarns(), !notice.isEmpty());
    QVERIFY(!r->session->hasUnresolvedWrites());

    r->session->logout(); // the flag was cleared with the first sign-out
    QCOMPARE(r->session->error(), QString());
    QCOMPARE(r->session->notice(), QString());
    QVERIFY(!r->session->noticeWarns());
}

void TestSessionManager::passwordChangedForgetsRememberedSignIn()
{
    auto r = rig();
    // The remembered account is "mehmet", while "ayse" signs in. Changing the password must forget
    // what is saved on the device, whichever account it belongs to.
    const QString other = r->key(QStringLiteral("mehmet"));
    r->vault->setItem(other, "baska");
    r->settings.setSavedLoginKey(other);
    QVERIFY(r->signIn());

    // Holds back the removal, so that the log can be compared before its end adds another signal.
    r->vault->hold();
    r->log.clear();
    r->session->passwordChanged();
    // Signed out first, then the forgetting starts.
    QCOMPARE(r->log, QStringList({ "changed", "signedOut", "changed" }));
    // No failure: told apart from the sign-in's errors.
    QCOMPARE(r->session->error(), QString());
    QCOMPARE(r->session->notice(), kPasswordChanged);
    QVERIFY(!r->session->noticeWarns());
    // Signed out but busy: the removal is still running, and a new sign-in would be ignored for
    // that long.
    QVERIFY(r->session->busy());
    QVERIFY(r->vault->waitForWaiting(1));
    r->vault->release();
    QVERIFY(r->settle());
    QVERIFY(!r->vault->contains(other));
    QCOMPARE(r->settings.savedLoginKey(), QString());
    // The end of the removal must not wipe the notice, or the user would not learn why the session
    // ended.
    QCOMPARE(r->session->notice(), kPasswordChanged);
    QCOMPARE(r->session->credentialMessage(), QString());
}

// ---------------------------------------------------------------------------
// Remembered sign-in

void TestSessionManager::rememberStoresPassword()
{
    auto r = rig();
    r->session->loginWithOptions(
        r->address(), QStringLiteral(" ayse "), QStringLiteral(" şifre "), true);
    QVERIFY(r->settle());
    QVERIFY(r->session->authenticated());
    // The full list of vault calls: one write, with no read and no removal before it, as nothing
    // was remembered.
    QCOMPARE(r->vault->calls(), QStringList { QStringLiteral("write:") + r->key() });
    // The password is kept as UTF-8 with its outer spaces, while the key was made from the trimmed
    // user name.
    QCOMPARE(r->vault->secret(r->key()), QStringLiteral(" şifre ").toUtf8());
    QCOMPARE(r->vault->label(r->key()), QStringLiteral("Yarnelit · Beni hatırla"));
    // The settings hold just the key of the vault item. It says whose password is remembered, not
    // what it is.
    QCOMPARE(r->settings.savedLoginKey(), r->key());
    QVERIFY(r->settings.hasSavedLoginFor(r->address(), QStringLiteral("ayse")));
    QCOMPARE(r->session->credentialMessage(), QString());
    QCOMPARE(r->log.count("signedIn"), 1);
    // The password never reaches the settings store.
    QFile file(QSettings().fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains(QStringLiteral(" şifre ").toUtf8()));
}

void TestSessionManager::rememberReplacesOtherAccountFirst()
{
    auto r = rig();
    const QString other = r->key(QStringLiteral("mehmet"));
    r->vault->setItem(other, "baska");
    r->settings.setSavedLoginKey(other);

    // One account can be remembered at a time. Signing in as "ayse" with remembering on has to
    // replace the item of "mehmet".
    r->session->loginWithOptions(
        r->address(), QStringLiteral("ayse"), QStringLiteral("parola"), true);
    QVERIFY(r->settle());
    QVERIFY(r->session->authenticated());
    // The order matters: the old item goes first, so there is no moment with two stored passwords
    // of which the settings know only one.
    QCOMPARE(r->vault->calls(),
        QStringList({ QStringLiteral("remove:") + other, QStringLiteral("write:") + r->key() }));
    QCOMPARE(r->vault->keys(), QStringList { r->key() });
    QCOMPARE(r->settings.savedLoginKey(), r->key());
}

void TestSessionManager::rememberWritesNothingWhenRemovalFails()
{
    auto r = rig();
    const QString other = r->key(QStringLiteral("mehmet"));
    r->vault->setItem(other, "baska");
    r->settings.setSavedLoginKey(other);
    // With the old item stuck in the vault, a new one must not be written, because the settings
    // have room for one key and would lose sight of the other.
    r->vault->setRemoveFails(true);

    r->session->loginWithOptions(
        r->address(), QStringLiteral("ayse"), QStringLiteral("parola"), true);
    QVERIFY(r->settle());
    QVERIFY(r->session->authenticated());
    QCOMPARE(r->vault->writeCount(), 0);
    QCOMPARE(r->vault->keys(), QStringList { other });
    // The key still points at the item that is really there, so it can be removed later. The
    // sign-in itself succeeds, and the failure shows only in the credential message.
    QCOMPARE(r->settings.savedLoginKey(), other);
    QCOMPARE(r->session->credentialMessage(), kNotStored);
}

void TestSessionManager::rememberWriteFails()
{
    auto r = rig();
    const QString other = r->key(QStringLiteral("mehmet"));
    r->vault->setItem(other, "baska");
    r->settings.setSavedLoginKey(other);
    // The removal works and the write after it fails, which leaves the vault empty.
    r->vault->setWriteFails(true);

    r->session->loginWithOptions(
        r->address(), QStringLiteral("ayse"), QStringLiteral("parola"), true);
    QVERIFY(r->settle());
    QVERIFY(r->session->authenticated());
    QCOMPARE(r->session->credentialMessage(), kNotStored);
    // The other account's item is gone, its key stays until a sign-in finds nothing.
    QCOMPARE(r->vault->itemCount(), 0);
    QCOMPARE(r->settings.savedLoginKey(), other);
    r->session->logout();

    // The key of "mehmet" still matches, so the vault is asked and has no item. That answer is
    // what finally clears the key.
    r->session->loginRemembered(r->address(), QStringLiteral("mehmet"));
    QVERIFY(r->settle());
    QCOMPARE(r->session->error(), kStoredMissing);
    QCOMPARE(r->settings.savedLoginKey(), QString());
}

void TestSessionManager::notRememberingForgetsOnlyOwnItem_data()
{
    // "withOptions" chooses between the two ways to sign in. loginWithOptions() with remembering
    // off means that the own item should be forgotten; plain login() says nothing about it.
    QTest::addColumn<bool>("withOptions");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("removeFails");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("message");

    QTest::newRow("own item deleted") << true << "ayse" << false << true << "";
    // Turning remembering off for "ayse" says nothing about "mehmet", so that item and its key
    // stay.
    QTest::newRow("other account's item kept") << true << "mehmet" << false << false << "";
    // The sign-in still succeeds. The key stays with the item that could not be deleted, and the
    // message tells the user how to get rid of it.
    QTest::newRow("own item not deleted")
        << true << "ayse" << true << false << kNotDeletedAfterSignIn;
    QTest::newRow("plain login forgets nothing") << false << "ayse" << false << false << "";
}

void TestSessionManager::notRememberingForgetsOnlyOwnItem()
{
    QFETCH(bool, withOptions);
    QFETCH(QString, owner);
    QFETCH(bool, removeFails);
    QFETCH(bool, removed);
    QFETCH(QString, message);

    auto r = rig();
    const QString saved = r->key(owner);
    r->vault->setItem(saved, "kayitli");
    r->settings.setSavedLoginKey(saved);
    r->vault->setRemoveFails(removeFails);

    if (withOptions)
        r->session->loginWithOptions(
            r->address(), QStringLiteral("ayse"), QStringLiteral("parola"), false);
    else
        r->session->login(r->address(), QStringLiteral("ayse"), QStringLiteral("parola"));
    QVERIFY(r->settle());
    QVERIFY(r->session->authenticated());
    QCOMPARE(r->vault->contains(saved), !removed);
    // The key and the item go together: the key is cleared only when the item is really gone.
    QCOMPARE(r->settings.savedLoginKey(), removed ? QString() : saved);
    QCOMPARE(r->session->credentialMessage(), message);
    QCOMPARE(r->vault->writeCount(), 0);
}

void TestSessionManager::rememberedSignIn()
{
    auto r = rig();
    // The outer spaces belong to the stored password and must reach the server, as with a typed
    // one.
    r->vault->setItem(r->key(), " kayıtlı parola ");
    r->settings.setSavedLoginKey(r->key());

    // The address and the name are trimmed before they are compared with the saved key. Without
    // that, the added spaces would give another key and the sign-in would be turned down.
    r->session->loginRemembered(QStringLiteral(" ") + r->address(), QStringLiteral(" ayse "));
    QVERIFY(r->session->busy());
    QVERIFY(r->settle());
    QVERIFY(r->session->authenticated());
    QCOMPARE(r->server.requestsTo(kLogin).constFirst().json(),
        QJsonValue(QJsonObject { { "username", "ayse" }, { "password", " kayıtlı parola " } }));
    // One read and nothing else: signing in with the stored password doesn't write it again or
    // remove it.
    QCOMPARE(r->vault->calls(), QStringList { QStringLiteral("read:") + r->key() });
    QCOMPARE(r->settings.savedLoginKey(), r->key());
}

void TestSessionManager::rememberedSignInElsewhere()
{
    auto r = rig();
    r->settings.setSavedLoginKey(r->key());
    r->vault->setItem(r->key(), "kayitli");
    // The saved key belongs to "ayse", so the one computed for "mehmet" doesn't match. The call is
    // refused on the spot, without a vault read or a request.
    r->session->loginRemembered(r->address(), QStringLiteral("mehmet"));
    QCOMPARE(r->session->error(), kNotRememberedHere);
    QCOMPARE(r->log, QStringList { "changed" });
    QVERIFY(!r->session->busy());
    QCOMPARE(r->vault->readCount(), 0);
    QCOMPARE(r->server.requestCount(), 0);
}

void TestSessionManager::rememberedReadOutcomes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("keyKept");
    QTest::newRow("item missing") << "missing" << kStoredMissing << false;
    // The user sees the same message as for a missing item, but the key stays, because there is
    // still an item in the vault that it points to.
    QTest::newRow("item empty") << "empty" << kStoredMissing << true;
    // A vault that can't be read says nothing about the item, so the key is kept for another
    // attempt.
    QTest::newRow("store unreadable") << "fails" << kStoreUnreadable << true;
    QTest::newRow("item unusable") << "broken" << kStoreUnreadable << true;
}

void TestSessionManager::rememberedReadOutcomes()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QFETCH(bool, keyKept);

    auto r = rig();
    r->settings.setSavedLoginKey(r->key());
    // The "missing" kind has no branch: the key is set above and the vault is simply left empty.
    if (kind == "empty")
        r->vault->setItem(r->key(), QByteArray());
    else if (kind == "fails")
        r->vault->setReadFails(true);
    else if (kind == "broken") {
        r->vault->setItem(r->key(), "kayitli");
        // The read reports that the item was found but can't deliver it. This has to count as an
        // unreadable store, not as a missing item.
        r->vault->setReadFoundButBroken(true);
    }

    r->session->loginRemembered(r->address(), QStringLiteral("ayse"));
    QVERIFY(r->settle());
    QCOMPARE(r->session->error(), error);
    QVERIFY(!r->session->authenticated());
    QCOMPARE(r->server.requestCount(), 0);
    QCOMPARE(r->settings.savedLoginKey(), keyKept ? r->key() : QString());
    // The attempt ended before the server was asked, so no session had begun that could be signed
    // out.
    QCOMPARE(r->log.count("signedOut"), 0);
}

void TestSessionManager::rememberedPasswordRejected_data()
{
    QTest::addColumn<bool>("removeFails");
    QTest::newRow("stale item removed") << false;
    QTest::newRow("stale item not removed") << true;
}

void TestSessionManager::rememberedPasswordRejected()
{
    QFETCH(bool, removeFails);

    auto r = rig();
    r->vault->setItem(r->key(), "eski");
    r->settings.setSavedLoginKey(r->key());
    r->vault->setRemoveFails(removeFails);
    r->server.on("POST", kLogin, FakeResponse::error(401, QStringLiteral("Hatalı")));

    // Stops the vault so that its two jobs can be let through one by one: first the read of the
    // password, later the removal of the refused item.
    r->vault->hold();
    r->session->loginRemembered(r->address(), QStringLiteral("ayse"));
    r->vault->releaseOne(); // the read
    QVERIFY(r->server.waitForRequests(1));
    QVERIFY(r->vault->waitForWaiting(1)); // the removal waits
    // Cleared while the removal waits, so that the comparison below sees just the signals that
    // follow it.
    r->log.clear();
    QVERIFY(r->session->busy()); // busy until the stale item is handled
    r->vault->release();
    QVERIFY(r->settle());

    // The outcome comes as one signal, when the error, the message and the key are all settled,
    // not in steps.
    QCOMPARE(r->log, QStringList { "changed" });
    QCOMPARE(r->session->error(), kStoredStale);
    QCOMPARE(r->vault->contains(r->key()), removeFails);
    // A failed removal keeps the key, so the item that is still in the vault isn't lost from
    // sight.
    QCOMPARE(r->settings.savedLoginKey(), removeFails ? r->key() : QString());
    QCOMPARE(r->session->credentialMessage(), removeFails ? kStaleNotDeleted : QString());

    // A typed password answered 401 deletes nothing.
    r->vault->setItem(r->key(), "eski");
    r->settings.setSavedLoginKey(r->key());
    // The first half already counted one removal, so the second half compares with this number
    // instead of zero.
    const int removes = r->vault->removeCount();
    r->session->login(r->address(), QStringLiteral("ayse"), QStringLiteral("yanlis"));
    QVERIFY(r->settle());
    QCOMPARE(r->session->error(), kWrongPassword);
    QCOMPARE(r->vault->removeCount(), removes);
}

void TestSessionManager::forgetSavedLogin()
{
    auto r = rig();
    // Nothing remembered: nothing happens.
    r->session->forgetSavedLogin();
    QCOMPARE(r->log, QStringList());

    r->vault->setItem(r->key(), "kayitli");
    r->settings.setSavedLoginKey(r->key());
    // signIn() uses the plain login, which leaves the saved item in place for the steps below.
    QVERIFY(r->signIn());
    r->log.clear();

    r->vault->hold();
    r->session->forgetSavedLogin();
    QVERIFY(r->session->busy());
    QVERIFY(r->session->authenticated());
    r->session->forgetSavedLogin(); // busy: ignored
    QVERIFY(r->vault->waitForWaiting(1));
    r->vault->release();
    QVERIFY(r->settle());
    // One signal at the start and one at the end. The second call in between adds none, and the
    // count of removals further down confirms that it did nothing.
    QCOMPARE(r->log, QStringList({ "changed", "changed" }));
    // Forgetting the device concerns the stored password alone, so the running session goes on.
    QVERIFY(r->session->authenticated());
    QVERIFY(!r->vault->contains(r->key()));
    QCOMPARE(r->settings.savedLoginKey(), QString());
    QCOMPARE(r->vault->removeCount(), 1);
    QCOMPARE(r->session->credentialMessage(), QString());
}

void TestSessionManager::forgetSavedLoginFailure()
{
    auto r = rig();
    r->vault->setItem(r->key(), "kayitli");
    r->settings.setSavedLoginKey(r->key());
    r->vault->setRemoveFails(true);
    r->session->forgetSavedLogin();
    QVERIFY(r->settle());
    QCOMPARE(r->session->credentialMessage(), kForgetFailed);
    // The key stays after a failed removal; without it the next attempt would find nothing to
    // forget.
    QCOMPARE(r->settings.savedLoginKey(), r->key());
    QVERIFY(!r->session->authenticated());
    QCOMPARE(r->log.count("signedOut"), 0);

    // A new attempt clears the message first.
    r->vault->setRemoveFails(false);
    r->session->forgetSavedLogin();
    QCOMPARE(r->session->credentialMessage(), QString());
    QVERIFY(r->settle());
    QCOMPARE(r->settings.savedLoginKey(), QString());
}

void TestSessionManager::dismissCredentialMessage()
{
    auto r = rig();
    r->vault->setWriteFails(true);
    r->session->loginWithOptions(
        r->address(), QStringLiteral("ayse"), QStringLiteral("parola"), true);
    QVERIFY(r->settle());
    QCOMPARE(r->session->credentialMessage(), kNotStored);
    r->session->logout();
    // The message is about the vault and not about the session, so signing out doesn't clear it.
    // The user has to dismiss it or start something new.
    QCOMPARE(r->session->credentialMessage(), kNotStored); // outlives the sign-in
    r->log.clear();
    r->session->dismissCredentialMessage();
    QCOMPARE(r->session->credentialMessage(), QString());
    r->session->dismissCredentialMessage();
    // The two calls give two signals together, although the message was already empty at the
    // second one.
    QCOMPARE(r->log, QStringList({ "changed", "changed" }));
}

// ---------------------------------------------------------------------------
// Settings and vault jobs against the sign-in's life

void TestSessionManager::settingsChangeDuringSignIn_data()
{
    QTest::addColumn<QString>("change");
    // The column says whether the change ends the sign-in. The server, the user and the trusted CA
    // decide whom the sign-in is for; the other settings don't touch it.
    QTest::addColumn<bool>("ends");
    QTest::newRow("server") << "server" << true;
    QTest::newRow("user") << "user" << true;
    QTest::newRow("CA trusted") << "ca" << true;
    // The value is set again but doesn't change. The session has to compare values and not end
    // just because something was written.
    QTest::newRow("same user written again") << "same-user" << false;
    QTest::newRow("remembered sign-in key") << "saved-key" << false;
    QTest::newRow("navigation") << "navigation" << false;
}

void TestSessionManager::settingsChangeDuringSignIn()
{
    QFETCH(QString, change);
    QFETCH(bool, ends);

    auto r = rig();
    // The login request is left waiting, so the setting changes while the sign-in is under way.
    r->server.on("POST", kLogin, FakeResponse::json(tokenAnswer()).held());
    r->session->login(r->address(), QStringLiteral("ayse"), QStringLiteral("parola"));
    QVERIFY(r->server.waitForRequests(1));

    if (change == "server")
        r->settings.selectServer(QStringLiteral("https://baska.local"));
    else if (change == "user")
        r->settings.setLastUsername(QStringLiteral("mehmet"));
    else if (change == "ca")
        QCOMPARE(r->settings.importTrustedCa(
                     QUrl::fromLocalFile(TestSupport::fixturePath(QStringLiteral("certs/ca.pem")))),
            QString());
    else if (change == "same-user")
        r->settings.setLastUsername(QStringLiteral("ayse"));
    else if (change == "saved-key")
        r->settings.setSavedLoginKey(QString(64, QLatin1Char('e')));
    else
        r->settings.setSidebarCompact(true);

    // Checked right after the change without waiting: the sign-in must end within the settings
    // call itself.
    QCOMPARE(r->log.count("signedOut"), ends ? 1 : 0);
    QCOMPARE(r->session->busy(), !ends);
    if (ends)
        QCOMPARE(r->session->error(), kConnectionChanged);

    if (ends)
        QCOMPARE(r->api.inFlightCount(), 0); // the login request is cut off
    r->server.releaseAll();
    if (ends) {
        // Gives an answer that was let go too late the chance to arrive. It must not lead to a
        // profile request.
        QCoreApplication::processEvents();
        QCOMPARE(r->server.requestCount("GET", kMe), 0);
        QVERIFY(!r->session->authenticated());
    } else {
        QVERIFY(r->settle());
        QVERIFY(r->session->authenticated());
    }
}

void TestSessionManager::settingsChangeAfterSignIn()
{
    auto r = rig();
    QVERIFY(r->signIn());
    // The same three changes that end a sign-in under way leave a finished one alone.
    r->settings.selectServer(QStringLiteral("https://baska.local"));
    r->settings.setLastUsername(QStringLiteral("mehmet"));
    r->settings.importTrustedCa(
        QUrl::fromLocalFile(TestSupport::fixturePath(QStringLiteral("certs/ca.pem"))));
    QVERIFY(r->session->authenticated());
    QCOMPARE(r->log.count("signedOut"), 0);
}

void TestSessionManager::settingsChangeDuringForgetIsNotASignIn()
{
    auto r = rig();
    r->vault->setItem(r->key(), "kayitli");
    r->settings.setSavedLoginKey(r->key());

    // Signed in, forgetting this device, and the server changes meanwhile.
    QVERIFY(r->signIn());
    // Forgetting makes the session busy just as signing in does. The change below must not be
    // mistaken for one that interrupts a sign-in.
    r->vault->hold();
    r->session->forgetSavedLogin();
    QVERIFY(r->vault->waitForWaiting(1));
    // The vault key of the Rig isn't affected by this, since it is made from the fake server's
    // address and not from the stored one.
    r->settings.selectServer(QStringLiteral("https://baska.local"));
    QVERIFY(r->session->authenticated());
    QCOMPARE(r->log.count("signedOut"), 0);
    r->vault->release();
    QVERIFY(r->settle());
    QVERIFY(r->session->authenticated());
    QCOMPARE(r->settings.savedLoginKey(), QString());
    QCOMPARE(r->session->error(), QString());

    // Signed out after a refused sign-in, forgetting, and the user changes.
    r->session->logout();
    r->vault->setItem(r->key(), "kayitli");
    r->settings.setSavedLoginKey(r->key());
    // The refused sign-in leaves an error on display, and the checks at the end expect that the
    // forgetting keeps it.
    r->server.on("POST", kLogin, FakeResponse::error(401, "x"));
    r->session->login(r->address(), QStringLiteral("ayse"), QStringLiteral("yanlis"));
    QVERIFY(r->settle());
    r->log.clear();
    r->vault->hold();
    r->session->forgetSavedLogin();
    QVERIFY(r->vault->waitForWaiting(1));
    r->settings.setLastUsername(QStringLiteral("mehmet"));
    r->vault->release();
    QVERIFY(r->settle());
    QCOMPARE(r->log.count("signedOut"), 0);
    // Still the error of the refused sign-in. Had the new user name been taken for an
    // interruption, the message about changed connection settings would stand here.
    QCOMPARE(r->session->error(), kWrongPassword);
    QCOMPARE(r->settings.savedLoginKey(), QString());
    QVERIFY(!r->vault->contains(r->key()));
}

void TestSessionManager::settingsChangeDuringStoreUndoesWrite()
{
    auto r = rig();
    r->vault->hold();
    r->session->loginWithOptions(
        r->address(), QStringLiteral("ayse"), QStringLiteral("parola"), true);
    QVERIFY(r->vault->waitForWaiting(1)); // the write is running
    r->settings.selectServer(QStringLiteral("https://baska.local"));
    // The sign-in ends at once, although its write to the vault is still blocked and can't be
    // called back.
    QCOMPARE(r->session->error(), kConnectionChanged);
    QCOMPARE(r->log.count("signedOut"), 1);

    r->vault->release();
    // Waits for the worker pool and not for the session, because the session has stopped being
    // busy while the write and its undoing still have to run.
    QVERIFY(SessionManager::vaultPool()->waitForDone(5000));
    QCoreApplication::processEvents();
    // The blocked write goes through and is then removed again, so no password stays behind for a
    // sign-in that has ended.
    QCOMPARE(r->vault->calls(),
        QStringList({ QStringLiteral("write:") + r->key(), QStringLiteral("remove:") + r->key() }));
    QCOMPARE(r->vault->itemCount(), 0);
    QCOMPARE(r->settings.savedLoginKey(), QString());
    QVERIFY(!r->session->authenticated());
    QCOMPARE(r->log.count("signedIn"), 0);
}

void TestSessionManager::earlierSessionVaultResultsDropped()
{
    auto r = rig();
    r->vault->setItem(r->key(), "kayitli");
    r->settings.setSavedLoginKey(r->key());
    r->vault->hold();
    r->session->loginRemembered(r->address(), QStringLiteral("ayse"));
    QVERIFY(r->vault->waitForWaiting(1));
    // Ends the remembered sign-in while its read is still blocked in the vault. The session is
    // free for a new one right away.
    r->session->logout();

    // A new sign-in starts before the old read finishes.
    r->session->login(r->address(), QStringLiteral("ayse"), QStringLiteral("yazilan"));
    // The old read now delivers "kayitli" to a session that belongs to another sign-in. It has to
    // be dropped.
    r->vault->release();
    QVERIFY(r->settle());
    QVERIFY(r->session->authenticated());
    // A second request, or one with the stored password, would mean that the old result had been
    // used.
    QCOMPARE(r->server.requestCount("POST", kLogin), 1);
    QCOMPARE(r->server.requestsTo(kLogin).constFirst().json().toObject().value("password"),
        QJsonValue("yazilan"));
    QCOMPARE(r->log.count("signedIn"), 1);
}

void TestSessionManager::quittingDuringStoreUndoesWrite()
{
    auto r = rig();
    r->vault->hold();
    r->session->loginWithOptions(
        r->address(), QStringLiteral("ayse"), QStringLiteral("parola"), true);
    QVERIFY(r->vault->waitForWaiting(1));
    const QString key = r->key();
    r->session.reset(); // the application quits with the write under way
    // Released only after the session is gone, so the write finishes with nobody left to receive
    // its result.
    r->vault->release();
    // No events are processed before the calls are compared, so the removal has to be done on the
    // pool itself; a result queued for this thread would come too late.
    QVERIFY(SessionManager::vaultPool()->waitForDone(5000));
    QCOMPARE(r->vault->calls(),
        QStringList({ QStringLiteral("write:") + key, QStringLiteral("remove:") + key }));
    QCOMPARE(r->vault->itemCount(), 0);
    QCOMPARE(r->settings.savedLoginKey(), QString());
}

void TestSessionManager::nativeVaultWithoutSecretService()
{
    // The platform's store, with no Secret Service in reach.
    auto r = rig(CredentialVault::native());
    r->session->loginWithOptions(
        r->address(), QStringLiteral("ayse"), QStringLiteral("parola"), true);
    // The real store may take longer to give up than the fake one, hence the longer limit here and
    // below.
    QVERIFY(r->settle(10000));
    QVERIFY(r->session->authenticated());
    // A store that can't be reached must not prevent the sign-in; it ends in the same message as a
    // failed write.
    QCOMPARE(r->session->credentialMessage(), kNotStored);
    QCOMPARE(r->settings.savedLoginKey(), QString());
    r->session->logout();

    // Set by hand, as the failed write above left no key, and without one loginRemembered() would
    // not ask the store at all.
    r->settings.setSavedLoginKey(r->key());
    r->session->loginRemembered(r->address(), QStringLiteral("ayse"));
    QVERIFY(r->settle(10000));
    QCOMPARE(r->session->error(), kStoreUnreadable);
    // An unreachable store doesn't prove that the item is gone, so the key is kept.
    QCOMPARE(r->settings.savedLoginKey(), r->key());
}

// A QCoreApplication provides the event loop that the requests and timers need, without a display.
// The moc code of the class above is included last, because the class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSessionManager)
#include "tst_sessionmanager.moc"
