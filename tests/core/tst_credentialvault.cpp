/*
 * Checks how an account is turned into a vault key, how the in-memory vault behaves, and how the
 * native vault answers when no Secret Service can be reached. The key tests compare spellings of
 * server, user and fingerprint, then pin two exact hashes. The fake vault goes through the shared
 * VaultBehaviour rows and through its own failure switches and gate. The session bus address is
 * replaced before any test runs, and the last test depends on that, since it calls the native
 * vault for real.
 */
#include "CredentialVault.h"
#include "FakeVault.h"
#include "ProgramPart.h"
#include "VaultBehaviour.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtConcurrent>
#include <QTest>
#include <QThread>

namespace {

// Thirty-two hex pairs. "3A" occurs once, at the start, so the replacement in the "other CA" row
// changes exactly one byte.
const QString kFingerprint = QStringLiteral("3A:1F:00:9C:44:12:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:"
                                            "23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD");

} // namespace

class TestCredentialVault : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void accountKeySameAccount_data();
    void accountKeySameAccount();
    void accountKeyOtherAccount_data();
    void accountKeyOtherAccount();
    void accountKeyRefusals_data();
    void accountKeyRefusals();
    void accountKeyKnownVector();

    void fakeVaultBehaviour_data() { VaultBehaviour::addRows(); }
    void fakeVaultBehaviour();
    void fakeVaultFailureSwitches();
    void fakeVaultGate();

    void nativeVaultWithoutSecretService();

private:
    // The bus address set at the start, kept so that the native vault test can check that it is
    // still in force.
    QByteArray m_noBus;
};

void TestCredentialVault::initTestCase()
{
    // No Secret Service in this process: the session bus address points at
    // nothing, before libsecret connects for the first time.
    m_noBus = QByteArrayLiteral("unix:path=") + qgetenv("YARNELIT_TEST_TMP")
        + QByteArrayLiteral("/no-such-bus");
    // Changes the environment of the whole process, so it holds for every test after this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_noBus);
}

// Each row gives two spellings of one account, which must lead to one key; the fingerprint is
// shared by both sides.
void TestCredentialVault::accountKeySameAccount_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("fingerprint");
    QTest::addColumn<QString>("otherServer");
    QTest::addColumn<QString>("otherUsername");

    const QString plain = QStringLiteral("https://sunucu.local:8443");
    QTest::newRow("host letter case")
        << plain << "ayse" << kFingerprint << "https://SUNUCU.Local:8443"
        << "ayse";
    QTest::newRow("trailing slash")
        << plain << "ayse" << kFingerprint << "https://sunucu.local:8443/"
        << "ayse";
    QTest::newRow("spaces around the address")
        << plain << "ayse" << kFingerprint << "  https://sunucu.local:8443 \t"
        << "ayse";
    // A missing port counts as the default of the scheme, 443 for https and 80 for http in the
    // next row.
    QTest::newRow("implicit 443") << "https://sunucu.local:443"
                                  << "ayse" << QString() << "https://sunucu.local"
                                  << "ayse";
    QTest::newRow("implicit 80 for local http") << "http://localhost:80"
                                                << "ayse" << QString() << "http://localhost"
                                                << "ayse";
    QTest::newRow("spaces around the user")
        << plain << "ayse" << kFingerprint << plain << "  ayse ";
}

void TestCredentialVault::accountKeySameAccount()
{
    QFETCH(QString, server);
    QFETCH(QString, username);
    QFETCH(QString, fingerprint);
    QFETCH(QString, otherServer);
    QFETCH(QString, otherUsername);

    const QString key = CredentialVault::accountKey(server, username, fingerprint);
    // 64 hex digits are the 32 bytes of a SHA-256. Without this check two refused addresses would
    // pass, since both keys would be empty and so equal.
    QCOMPARE(key.size(), 64);
    QCOMPARE(CredentialVault::accountKey(otherServer, otherUsername, fingerprint), key);
}

// Each row departs from the reference account (port 8443, "ayse", kFingerprint) in one part, so a
// part left out of the key makes its own row fail.
void TestCredentialVault::accountKeyOtherAccount_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("fingerprint");

    // Letter case counts in the user name, although it does not in the host name.
    QTest::newRow("user letter case") << "https://sunucu.local:8443"
                                      << "Ayse" << kFingerprint;
    QTest::newRow("no trusted CA") << "https://sunucu.local:8443"
                                   << "ayse" << QString();
    QTest::newRow("other CA")
        << "https://sunucu.local:8443"
        << "ayse" << QString(kFingerprint).replace(QStringLiteral("3A"), QStringLiteral("3B"));
    QTest::newRow("other port") << "https://sunucu.local:9443"
                                << "ayse" << kFingerprint;
    QTest::newRow("other host") << "https://baska.local:8443"
                                << "ayse" << kFingerprint;
    // Without a port the address means 443, so it must not share a key with 8443.
    QTest::newRow("https default port is not 8443") << "https://sunucu.local"
                                                    << "ayse" << kFingerprint;
}

void TestCredentialVault::accountKeyOtherAccount()
{
    QFETCH(QString, server);
    QFETCH(QString, username);
    QFETCH(QString, fingerprint);

    const QString reference = CredentialVault::accountKey(
        QStringLiteral("https://sunucu.local:8443"), QStringLiteral("ayse"), kFingerprint);
    const QString key = CredentialVault::accountKey(server, username, fingerprint);
    // An empty key would differ from the reference too; the length shows that the account was
    // accepted.
    QCOMPARE(key.size(), 64);
    QVERIFY(key != reference);
}

// Input for which no key may be made. A user of blanks counts as empty because names are trimmed
// first.
void TestCredentialVault::accountKeyRefusals_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("username");

    QTest::newRow("empty user") << "https://sunucu.local"
                                << "";
    QTest::newRow("blank user") << "https://sunucu.local"
                                << "  \t ";
    QTest::newRow("http to a LAN host") << "http://192.168.1.20:8000"
                                        << "ayse";
    QTest::newRow("path") << "https://sunucu.local/api"
                          << "ayse";
    QTest::newRow("user information") << "https://kim@sunucu.local"
                                      << "ayse";
    QTest::newRow("empty address") << ""
                                   << "ayse";
}

void TestCredentialVault::accountKeyRefusals()
{
    QFETCH(QString, server);
    QFETCH(QString, username);
    // A refusal is an empty key, not an error value. Qt treats null and empty strings as equal, so
    // either passes.
    QCOMPARE(CredentialVault::accountKey(server, username, kFingerprint), QString());
}

// The other key tests compare keys with each other and would not notice if all of them changed
// together. These fixed hashes would, and a changed key no longer finds an item stored under the
// earlier one. The first input also needs trimming, a lowercase host and a dropped slash, and its
// "ş" fixes the encoding as UTF-8; the second needs the port 443 written out and an empty
// fingerprint.
void TestCredentialVault::accountKeyKnownVector()
{
    // SHA-256 of the UTF-8 text ["https://sunucu.local:8443","ayşe","AB:CD"].
    QCOMPARE(CredentialVault::accountKey(QStringLiteral(" https://Sunucu.Local:8443/ "),
                 QStringLiteral(" ayşe "), QStringLiteral("AB:CD")),
        QStringLiteral("e6f9c25200d2db059e7abcf7dc2a5c5e54c495847f8acb087102d5e47f624964"));
    // ["https://192.168.1.20:443","admin",""]
    QCOMPARE(CredentialVault::accountKey(
                 QStringLiteral("https://192.168.1.20"), QStringLiteral("admin"), QString()),
        QStringLiteral("171054b92e36be74c6e62ec0fd0a7876813d20297c04492c62343912853390c7"));
}

void TestCredentialVault::fakeVaultBehaviour()
{
    FakeVault vault;
    VaultBehaviour::Hooks hooks;
    // The hooks let the shared checks see and change labels, which go through calls of the fake
    // itself. A key without an item gives an empty list, not a list with an empty label.
    hooks.labels = [&vault](const QString &key) {
        return vault.contains(key) ? QStringList { vault.label(key) } : QStringList();
    };
    hooks.relabel
        = [&vault](const QString &key, const QString &label) { vault.setLabel(key, label); };
    VaultBehaviour::run(vault, hooks);
}

// Turns the failures on one after another over a single stored item. Read failures are switched
// off again so that each read meets one switch; the write and remove switches can stay on, as no
// later step writes or removes.
void TestCredentialVault::fakeVaultFailureSwitches()
{
    const QString key = QStringLiteral("k");
    FakeVault vault;
    // Puts the item in directly: the counts at the end show one write, the failed one, so this
    // call is not counted.
    vault.setItem(key, "eski");

    vault.setWriteFails(true);
    QVERIFY(!vault.write(key, "yeni").ok);
    QCOMPARE(vault.secret(key), QByteArray("eski")); // a failed write keeps the earlier item

    vault.setReadFails(true);
    // A plain read failure says nothing about the item: not ok and not found, although "eski" is
    // still stored.
    const CredentialResult failedRead = vault.read(key);
    QVERIFY(!failedRead.ok);
    QVERIFY(!failedRead.found);
    QVERIFY(failedRead.secret.isEmpty());
    vault.setReadFails(false);

    vault.setReadFoundButBroken(true);
    // The other kind of failure: the item is there but its secret could not be had, so found is
    // true while ok is false.
    const CredentialResult broken = vault.read(key);
    QVERIFY(!broken.ok);
    QVERIFY(broken.found);
    vault.setReadFoundButBroken(false);

    vault.setRemoveFails(true);
    QVERIFY(!vault.remove(key).ok);
    QVERIFY(vault.contains(key));

    // Failed calls count like successful ones, whereas secret() and contains() leave no trace in
    // the counts or the call list.
    QCOMPARE(vault.readCount(), 2);
    QCOMPARE(vault.writeCount(), 1);
    QCOMPARE(vault.removeCount(), 1);
    QCOMPARE(vault.calls(), QStringList({ "write:k", "read:k", "read:k", "remove:k" }));
}

// Shows that calls stop at the gate before they touch the store, and that they can be let through
// one at a time.
void TestCredentialVault::fakeVaultGate()
{
    FakeVault vault;
    vault.hold();
    QThreadPool pool;
    // One thread makes the order certain: the read cannot start before the write has returned, so
    // at most one call waits at the gate. The vault is declared before the pool, whose destructor
    // waits for its tasks, so it outlives them.
    pool.setMaxThreadCount(1);
    QFuture<CredentialResult> first
        = QtConcurrent::run(&pool, [&vault] { return vault.write(QStringLiteral("k"), "1"); });
    QFuture<CredentialResult> second
        = QtConcurrent::run(&pool, [&vault] { return vault.read(QStringLiteral("k")); });
    QVERIFY(vault.waitForWaiting(1));
    QVERIFY(!first.isFinished());
    // The write is waiting and has stored nothing yet.
    QVERIFY(!vault.contains(QStringLiteral("k")));

    vault.releaseOne();
    // The future finishes on the pool's thread, so the state is polled rather than checked once.
    QTRY_VERIFY(first.isFinished());
    QVERIFY(vault.waitForWaiting(1)); // the read now waits at the gate
    QVERIFY(!second.isFinished());

    vault.release();
    QTRY_VERIFY(second.isFinished());
    // The read ran after the write and so finds its value.
    QCOMPARE(second.result().secret, QByteArray("1"));
}

void TestCredentialVault::nativeVaultWithoutSecretService()
{
    // Were the address changed back, the write below could reach the keyring of whoever runs the
    // tests.
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), m_noBus);
    // The store's library is a part of the program, loaded at its first use.
    ProgramPart::setDirectory(QStringLiteral(YARNELIT_TEST_BINARY_DIR));
    // Looks for the library among the files mapped into this process, as Linux lists them. An
    // unreadable list counts as not loaded, which would fail the second use below.
    const auto partLoaded = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libyarnelit-vault.so");
    };
    const std::shared_ptr<CredentialVault> vault = CredentialVault::native();
    // Creating the vault must not load the library yet; the first read does.
    QVERIFY(!partLoaded());
    const QString key = CredentialVault::accountKey(
        QStringLiteral("https://sunucu.local"), QStringLiteral("ayse"), QString());
    QElapsedTimer timer;
    timer.start();

    const CredentialResult read = vault->read(key);
    QVERIFY(partLoaded());
    // With no service the read fails as "not found" with an empty secret, the same shape as the
    // fake's plain read failure.
    QVERIFY(!read.ok);
    QVERIFY(!read.found);
    QVERIFY(read.secret.isEmpty());
    QVERIFY(!vault->write(key, "parola").ok);
    QVERIFY(!vault->remove(key).ok);

    // No prompt and no D-Bus reply timeout (25 seconds a call): three calls
    // answered well before one such timeout would have run out.
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TestCredentialVault)
#include "tst_credentialvault.moc"
