/*
 * Puts NativeVault to work on a live Secret Service, first through the shared VaultBehaviour rows
 * and then through whole sign-ins of a SessionManager against a FakeServer. The password travels
 * from the session into the store under an account key, while the settings hold that key. Items
 * are also looked up through libsecret directly, so what the vault reports can be compared with
 * what the store contains. Qt Test runs the slots in the order they are declared, which matters
 * because the last one locks the collection the others depend on.
 */
#include "ApiClient.h"
#include "AppSettings.h"
#include "FakeServer.h"
#include "NativeVault.h"
#include "ProgramPart.h"
#include "SessionManager.h"
#include "TestSupport.h"
#include "VaultBehaviour.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

// The items of one account key, found by the attributes alone.
GList *itemsOf(const QString &key)
{
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    // An unreachable service gives the same null as a search without matches, since GLib's empty
    // list is null; callers see no items either way.
    if (!service) {
        g_clear_error(&error);
        return nullptr;
    }
    // Both byte arrays stay named locals because the table below stores bare pointers and frees
    // nothing; they have to live until the search has returned.
    const QByteArray serviceName = NativeVault::serviceName().toUtf8();
    const QByteArray account = key.toUtf8();
    GHashTable *attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(
        attributes, const_cast<char *>("service"), const_cast<char *>(serviceName.constData()));
    g_hash_table_insert(
        attributes, const_cast<char *>("account"), const_cast<char *>(account.constData()));
    // The ALL flag returns every match instead of just the first, so duplicates under one key
    // become visible. The caller owns the list and a reference on each item, and releases both
    // with g_list_free_full.
    GList *items = secret_service_search_sync(service, nullptr, attributes,
        SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK), nullptr, &error);
    g_clear_error(&error);
    g_hash_table_unref(attributes);
    g_object_unref(service);
    return items;
}

// Locks the default collection as another program would, over D-Bus; nothing
// can unlock it again here (the unlock prompt has no display to show on).
bool lockDefaultCollection()
{
    // Yields the printed reply, or an empty string when dbus-send cannot start, takes over ten
    // seconds or exits with an error, so an empty result is the one failure sign used below.
    const auto send = [](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral("dbus-send"),
            QStringList { QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.freedesktop.secrets"),
                QStringLiteral("/org/freedesktop/secrets") }
                + arguments);
        if (!process.waitForFinished(10000) || process.exitCode() != 0)
            return QString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QString alias = send({ QStringLiteral("org.freedesktop.Secret.Service.ReadAlias"),
        QStringLiteral("string:default") });
    // The object path stands in quotes in the reply. In the text object path "/a/b", start is 12
    // (the opening quote) and end is 17, so mid(13, 4) cuts out /a/b.
    const qsizetype start = alias.indexOf(QLatin1String("\"/"));
    const qsizetype end = alias.indexOf(QLatin1Char('"'), start + 1);
    if (start < 0 || end < 0)
        return false;
    const QString collection = alias.mid(start + 1, end - start - 1);
    return !send({ QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                     QStringLiteral("array:objpath:") + collection })
                .isEmpty();
}

} // namespace

// The desktop's Secret Service, run through with-keyring.sh.
class TestNativeVault : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test pairs this with behaviour() through the _data suffix and calls that slot once for
    // each row added here, with a fresh vault each time.
    void behaviour_data() { VaultBehaviour::addRows(); }
    void behaviour();
    void rememberedSignInEndToEnd();
    // Locks the store for good: keep it last.
    void lockedStoreKeepsTheRememberedSignIn();
};

void TestNativeVault::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
    // An unset variable and an empty one both skip. A skip in initTestCase passes over every test
    // of the class, so none of them touches the user's own keyring.
    if (qEnvironmentVariableIsEmpty("YARNELIT_KEYRING"))
        QSKIP("Needs the private keyring of tests/support/with-keyring.sh");
    // The session's store loads the program's vault part, as the client does.
    ProgramPart::setDirectory(QStringLiteral(YARNELIT_TEST_BINARY_DIR));
}

void TestNativeVault::behaviour()
{
    NativeVault vault;
    VaultBehaviour::Hooks hooks;
    // Gives one label per stored item, so a second item under the same key would show up as a
    // second entry. Each label is a copy owned by the caller, hence the g_free.
    hooks.labels = [](const QString &key) {
        QStringList labels;
        GList *items = itemsOf(key);
        for (GList *node = items; node; node = node->next) {
            gchar *label = secret_item_get_label(SECRET_ITEM(node->data));
            labels.append(QString::fromUtf8(label));
            g_free(label);
        }
        g_list_free_full(items, g_object_unref);
        return labels;
    };
    // Changes the label behind the vault's back, on every item of the key. Errors are dropped, so
    // a failed change shows only when the labels are read again.
    hooks.relabel = [](const QString &key, const QString &label) {
        GList *items = itemsOf(key);
        const QByteArray text = label.toUtf8();
        for (GList *node = items; node; node = node->next) {
            GError *error = nullptr;
            secret_item_set_label_sync(SECRET_ITEM(node->data), text.constData(), nullptr, &error);
            g_clear_error(&error);
        }
        g_list_free_full(items, g_object_unref);
    };
    VaultBehaviour::run(vault, hooks);
}

void TestNativeVault::rememberedSignInEndToEnd()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("POST", QStringLiteral("/api/v1/auth/login"),
        FakeResponse::json(QJsonObject { { "access_token", "t" }, { "expires_in", 600 } }));
    server.on("GET", QStringLiteral("/api/v1/auth/me"),
        FakeResponse::json(
            QJsonObject { { "username", "ayse" }, { "role", "USER" }, { "id", "1" } }));
    QTemporaryDir installDir;
    ApiClient api;
    AppSettings settings(nullptr, installDir.path());
    SessionManager session(&api, &settings); // the platform's store
    // Sign-in and forgetting finish later, through the event loop; the session's state is checked
    // only after busy() has fallen.
    const auto settle = [&] { return TestSupport::waitUntil([&] { return !session.busy(); }); };

    session.loginWithOptions(
        server.address(), QStringLiteral("ayse"), QStringLiteral("gizli şifre"), true);
    QVERIFY(settle());
    QVERIFY(session.authenticated());
    QCOMPARE(session.credentialMessage(), QString());
    const QString key = settings.savedLoginKey();
    QCOMPARE(key, CredentialVault::accountKey(server.address(), QStringLiteral("ayse"), QString()));
    // A second vault object reads the password back, which proves that it reached the store and is
    // not merely held by the session.
    NativeVault vault;
    QCOMPARE(vault.read(key).secret, QStringLiteral("gizli şifre").toUtf8());

    // No plain file of this test's home, settings or keyring holds the password.
    settings.setLastUsername(QStringLiteral("ayse")); // and the store is flushed
    QSettings().sync();
    // Hidden is needed because the walk would otherwise pass over dot files and dot folders.
    QDirIterator files(qEnvironmentVariable("YARNELIT_TEST_TMP"), QDir::Files | QDir::Hidden,
        QDirIterator::Subdirectories);
    // Counts the files really searched. Without the check after the loop, an empty or unreadable
    // folder would pass as free of the password.
    int scanned = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.size() > 4 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
            continue;
        ++scanned;
        QVERIFY2(!file.readAll().contains(QStringLiteral("gizli şifre").toUtf8()),
            qPrintable(file.fileName()));
    }
    QVERIFY(scanned >= 2); // at least the settings file and the keyring

    session.logout();
    // Drops the first sign-in, so constFirst() below is the remembered one. That call is given no
    // password, so the one the server receives must come from the store.
    server.clearRequests();
    session.loginRemembered(server.address(), QStringLiteral("ayse"));
    QVERIFY(settle());
    QVERIFY(session.authenticated());
    QCOMPARE(server.requestsTo(QStringLiteral("/api/v1/auth/login"))
                 .constFirst()
                 .json()
                 .toObject()
                 .value("password"),
        QJsonValue(QStringLiteral("gizli şifre")));

    session.forgetSavedLogin();
    QVERIFY(settle());
    QCOMPARE(settings.savedLoginKey(), QString());
    const CredentialResult gone = vault.read(key);
    // An item that is absent is a successful read with found false, unlike the locked store in the
    // next test, where ok itself is false.
    QVERIFY(gone.ok);
    QVERIFY(!gone.found);
}

void TestNativeVault::lockedStoreKeepsTheRememberedSignIn()
{
    FakeServer server;
    QVERIFY(server.listen());
    QTemporaryDir installDir;
    ApiClient api;
    AppSettings settings(nullptr, installDir.path());
    SessionManager session(&api, &settings);
    const auto settle = [&] { return TestSupport::waitUntil([&] { return !session.busy(); }); };
    const QString key
        = CredentialVault::accountKey(server.address(), QStringLiteral("ayse"), QString());
    NativeVault vault;
    // Item and key are set up by hand instead of by signing in, so the server has seen no request
    // and the count of 0 below covers the remembered attempt alone.
    QVERIFY(vault.write(key, "gizli").ok);
    settings.setSavedLoginKey(key);

    QVERIFY(lockDefaultCollection());
    const CredentialResult read = vault.read(key);
    QVERIFY(!read.ok);
    QVERIFY(read.secret.isEmpty());
    QVERIFY(!vault.remove(key).ok);
    QVERIFY(!vault.write(key, "yeni").ok);
    // The search still lists an item it cannot unlock. A count of exactly one shows both that
    // remove() left it alone and that the refused write added no second item.
    GList *items = itemsOf(key);
    QCOMPARE(g_list_length(items), 1u); // still there, locked
    g_list_free_full(items, g_object_unref);

    // The sign-in says the store could not be opened and keeps the key, so a
    // later try, or "Bu cihazı unut", still finds the item.
    session.loginRemembered(server.address(), QStringLiteral("ayse"));
    QVERIFY(settle());
    QVERIFY(!session.authenticated());
    QCOMPARE(session.error(),
        QStringLiteral(
            "Cihazın güvenli parola deposu açılamadı. Parolanızı elle girin veya tekrar deneyin."));
    QCOMPARE(settings.savedLoginKey(), key);
    QCOMPARE(server.requestCount(), 0);

    // Forgetting must keep the key when the removal fails; clearing it would leave a password in
    // the store that the settings no longer point to.
    session.forgetSavedLogin();
    QVERIFY(settle());
    QCOMPARE(settings.savedLoginKey(), key);
    QCOMPARE(session.credentialMessage(),
        QStringLiteral(
            "Kayıtlı parola silinemedi. Cihazın güvenli deposunu kontrol edip tekrar deneyin."));
}

QTEST_GUILESS_MAIN(TestNativeVault)
#include "tst_nativevault.moc"
