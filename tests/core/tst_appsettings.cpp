/*
 * Exercises AppSettings through its public methods and compares three views of each action: the
 * returned message, the getters and the values that reached the default QSettings store. Success
 * is an empty string and a refusal is a Turkish message. Before every test function and data row
 * the store is emptied and the temporary folders are replaced; the tests then build their own
 * settings object with make(), so a later make() plays the part of a restart. Signal spies are
 * attached after the preparation steps, which keeps the signals of those steps out of the counts.
 */
#include "AppSettings.h"
#include "CredentialVault.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Expected messages are compared whole, so a changed word or full stop in the text AppSettings
// returns fails the rows that use them.
const QString kAddressMessage
    = QStringLiteral("Sunucunun IP adresini veya ağ adını girin (örnek: 192.168.1.20).");
const QString kSingleCaMessage
    = QStringLiteral("Tek bir PEM biçiminde CA sertifikası seçin (en fazla 64 KB).");
const QString kValidCaMessage
    = QStringLiteral("Geçerli ve süresi dolmamış bir CA sertifikası gerekli.");
// Upper-case hex pairs joined by colons: 32 bytes give 64 digits and 31 colons, the 95 characters
// importTrustedCa() checks. The value belongs to the fixture ca.pem and has to change along with
// it.
const QString kCaFingerprint = QStringLiteral("56:4D:58:28:11:0C:D5:50:2C:F9:9E:26:4C:67:04:24:5D:"
                                              "98:98:B9:C9:34:2C:F2:A6:C2:20:B5:68:C3:85:DE");
// Belongs to untrusted-ca.pem, which imports like any other CA. The refusal tests store it first,
// so a surviving old certificate can be told apart from ca.pem.
const QString kUntrustedFingerprint
    = QStringLiteral("5A:BC:18:EC:62:65:22:38:F0:04:71:60:E4:01:83:23:1D:AD:5C:35:B5:D2:A9:28:45:"
                     "BD:0C:A4:1B:F9:17:C7");

QUrl certUrl(const QString &name)
{
    return QUrl::fromLocalFile(TestSupport::fixturePath(QStringLiteral("certs/") + name));
}

} // namespace

class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void selectServerCompletesAddress_data();
    void selectServerCompletesAddress();
    void selectServerName_data();
    void selectServerName();
    void hostForAddress_data();
    void hostForAddress();
    void serverUrlSetterDropsName();
    void lastUsernameAlwaysEmits();
    void savedLoginKeyWritesThrough();

    void favoriteScreensSetter_data();
    void favoriteScreensSetter();
    void favoriteScreensDefaultsAndEmptyList();
    void toggleFavoriteScreen();
    void sidebarCompact();

    void importTrustedCa_data();
    void importTrustedCa();
    void importTrustedCaRefusals_data();
    void importTrustedCaRefusals();
    void importedCaIsReencoded();
    void caValidityBoundaries();
    void removeTrustedCaHidesRememberedSignIn();
    void rememberedSignInFollowsServerAndUser();

private:
    // Each call gives a new object, owned by the caller, over the same QSettings store. It needs
    // the folder created by init(), so it can't be used from initTestCase().
    std::unique_ptr<AppSettings> make()
    {
        return std::make_unique<AppSettings>(nullptr, m_installDir->path());
    }
    // The QtTest check macros leave with a plain return, which a function returning a QString
    // can't use, so a failed or short write ends the whole program through qFatal(). The QFile is
    // closed on return, before the caller can use the path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write test file");
        return path;
    }

    // Replacing either pointer in init() deletes the previous folder with its contents, so no file
    // carries over from one data row to the next.
    std::unique_ptr<QTemporaryDir> m_installDir;
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestAppSettings::initTestCase()
{
    // A default-constructed QSettings picks its location from these two names, so they must be set
    // before init() opens the store for the first time.
    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
}

void TestAppSettings::init()
{
    // Emptied here as well as in cleanup(), because a run that was aborted never reached its
    // cleanup() and may have left values behind.
    QSettings().clear();
    m_installDir = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
}

void TestAppSettings::cleanup()
{
    QSettings store;
    // Runs after failed tests too. By now the settings object of the test is gone, since it was
    // local to the test function.
    store.clear();
    store.sync();
}

void TestAppSettings::selectServerCompletesAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // "" when refused

    // Rules the rows pin down: a missing scheme becomes https, a missing port becomes 8443 for
    // https and 8000 for http, and http is accepted for the loopback hosts but not for a LAN
    // address.
    QTest::newRow("bare IPv4 gets https and 8443") << "192.168.1.20"
                                                   << "https://192.168.1.20:8443";
    QTest::newRow("host and port") << "sunucu.local:9000"
                                   << "https://sunucu.local:9000";
    // The colons of a bare IPv6 address must not be taken for a port separator: "fe80::1" is a
    // host, not something ending in port 1.
    QTest::newRow("bare IPv6 is bracketed") << "fe80::1"
                                            << "https://[fe80::1]:8443";
    QTest::newRow("IPv6 loopback") << "::1"
                                   << "https://[::1]:8443";
    QTest::newRow("http to localhost gets 8000") << "http://localhost"
                                                 << "http://localhost:8000";
    QTest::newRow("http to 127.x") << "http://127.0.0.2"
                                   << "http://127.0.0.2:8000";
    // 443 is the default port of https, yet it has to stay in the stored text: neither dropped as
    // redundant nor replaced by 8443.
    QTest::newRow("https keeps its port") << "https://sunucu:443"
                                          << "https://sunucu:443";
    QTest::newRow("spaces around") << "  10.0.0.5 \t"
                                   << "https://10.0.0.5:8443";
    // A lone slash counts as no path, while "/api" further down is refused.
    QTest::newRow("trailing slash") << "https://sunucu/"
                                    << "https://sunucu:8443";
    QTest::newRow("http to a LAN host") << "http://192.168.1.20"
                                        << "";
    QTest::newRow("path") << "https://sunucu:8443/api"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only spaces") << "   "
                                 << "";
    QTest::newRow("other scheme") << "ftp://sunucu"
                                  << "";
    // With a scheme in front this would parse as user "kim" on host "sunucu", so it must not be
    // shortened silently to the host.
    QTest::newRow("user information") << "kim@sunucu"
                                      << "";
    // Port 0 and port 70000 lie on either side of the valid range 1 to 65535.
    QTest::newRow("port zero") << "sunucu:0"
                               << "";
    QTest::newRow("port too large") << "sunucu:70000"
                                    << "";
}

void TestAppSettings::selectServerCompletesAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    auto settings = make();
    // A known address and name are stored first, so that a refused row can show that neither was
    // overwritten. The spy comes afterwards and doesn't see this call's signal.
    settings->selectServer(QStringLiteral("https://onceki:8443"), QStringLiteral("Önceki"));
    QSignalSpy changed(settings.get(), &AppSettings::changed);

    const QString error = settings->selectServer(typed);
    if (stored.isEmpty()) {
        QCOMPARE(error, kAddressMessage);
        QCOMPARE(settings->serverUrl(), QStringLiteral("https://onceki:8443"));
        QCOMPARE(settings->serverName(), QStringLiteral("Önceki"));
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(error, QString());
        QCOMPARE(settings->serverUrl(), stored);
        QCOMPARE(changed.count(), 1);
        // The static resolver has to complete the address in the same way on its own. It hands the
        // URL back through the pointer and, like selectServer(), returns an empty string on
        // success.
        QUrl completed;
        QCOMPARE(AppSettings::resolveServerAddress(typed, &completed), QString());
        QCOMPARE(completed.toString(), stored);
    }
}

void TestAppSettings::selectServerName_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const QString seventy = QString(70, QLatin1Char('x'));
    QTest::newRow("trimmed") << "sunucu"
                             << "  Merkez Depo  "
                             << "Merkez Depo";
    QTest::newRow("cut to 64") << "sunucu" << seventy << seventy.left(64);
    // Trimming has to come before cutting. The input has 66 characters; cutting it to 64 first
    // would keep the leading space and 63 letters, and trimming would then leave one letter too
    // few.
    QTest::newRow("64 with spaces around") << "sunucu"
                                           << " " + seventy.left(64) + " " << seventy.left(64);
    QTest::newRow("spaces only give the host") << "sunucu.local"
                                               << "   "
                                               << "sunucu.local";
    QTest::newRow("empty gives the host") << "192.168.1.20"
                                          << ""
                                          << "192.168.1.20";
    QTest::newRow("IPv6 host without brackets") << "fe80::1"
                                                << ""
                                                << "fe80::1";
    // The emoji takes two UTF-16 units, so the name is 65 units long. A plain cut at 64 would
    // leave half a surrogate pair at the end; the whole character goes instead and 63 letters
    // remain.
    QTest::newRow("a pair is not split at the cut")
        << "sunucu" << QString(63, QLatin1Char('a')) + QStringLiteral("😀")
        << QString(63, QLatin1Char('a'));
}

void TestAppSettings::selectServerName()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    auto settings = make();
    QCOMPARE(settings->selectServer(address, name), QString());
    QCOMPARE(settings->serverName(), expected);
    // Read through a separate QSettings object. In the rows without a usable name this shows that
    // the host itself is written to the store, not just worked out when the name is read.
    QCOMPARE(QSettings().value(QStringLiteral("serverName")).toString(), expected);
}

void TestAppSettings::hostForAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    // The host comes back trimmed and in lower case, so different spellings of one server give the
    // same result.
    QTest::newRow("bare") << " Sunucu.Local "
                          << "sunucu.local";
    QTest::newRow("ipv6") << "fe80::1"
                          << "fe80::1";
    QTest::newRow("with scheme and port") << "https://10.1.2.3:9443"
                                          << "10.1.2.3";
    // An address that selectServer() would refuse gives an empty host, not an error message.
    QTest::newRow("refused") << "http://10.1.2.3"
                             << "";
}

void TestAppSettings::hostForAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    auto settings = make();
    QSignalSpy changed(settings.get(), &AppSettings::changed);
    QCOMPARE(settings->hostForAddress(address), host);
    // A pure lookup: init() emptied the store, and asking for a host must neither store an address
    // nor emit a signal.
    QCOMPARE(settings->serverUrl(), QString());
    QCOMPARE(changed.count(), 0);
}

void TestAppSettings::serverUrlSetterDropsName()
{
    auto settings = make();
    settings->selectServer(QStringLiteral("eski.local"), QStringLiteral("Eski sunucu"));
    QCOMPARE(settings->serverName(), QStringLiteral("Eski sunucu"));
    QSignalSpy changed(settings.get(), &AppSettings::changed);

    // Setting the current address again is no change at all: no signal, and the chosen name is
    // kept.
    settings->setServerUrl(settings->serverUrl());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(settings->serverName(), QStringLiteral("Eski sunucu"));

    // Stored as given, without completion; the name falls back to the new host.
    settings->setServerUrl(QStringLiteral("https://yeni.local"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings->serverUrl(), QStringLiteral("https://yeni.local"));
    QCOMPARE(settings->serverHost(), QStringLiteral("yeni.local"));
    QCOMPARE(settings->serverName(), QStringLiteral("yeni.local"));
    // The key is removed, not overwritten with the host, unlike in selectServer(). The old name
    // can't reappear, and serverName() derives its value from the current URL.
    QVERIFY(!QSettings().contains(QStringLiteral("serverName")));
}

void TestAppSettings::lastUsernameAlwaysEmits()
{
    auto settings = make();
    QSignalSpy changed(settings.get(), &AppSettings::changed);
    // An equal value is announced again, in contrast to setServerUrl() and setSavedLoginKey(),
    // which stay silent when nothing changes.
    settings->setLastUsername(QStringLiteral("ayse"));
    settings->setLastUsername(QStringLiteral("ayse"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(settings->lastUsername(), QStringLiteral("ayse"));
}

void TestAppSettings::savedLoginKeyWritesThrough()
{
    auto settings = make();
    QSignalSpy changed(settings.get(), &AppSettings::changed);
    const QString key(64, QLatin1Char('a'));
    settings->setSavedLoginKey(key);
    QCOMPARE(changed.count(), 1);
    settings->setSavedLoginKey(key);
    QCOMPARE(changed.count(), 1);

    // On disk at once, not only in the store's memory.
    QFile file(QSettings().fileName());
    // Looks at the raw bytes, because reading through QSettings could be answered from memory.
    // This relies on a store that is a file with readable keys and values.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(key.toLatin1()));
    // An open QFile can't be opened a second time, so it is closed here to let the later open
    // succeed and read the rewritten content from the start.
    file.close();

    // An empty key deletes the entry instead of storing an empty value, and the deletion has to
    // reach the file just as promptly.
    settings->setSavedLoginKey(QString());
    QCOMPARE(changed.count(), 2);
    QVERIFY(!QSettings().contains(QStringLiteral("savedLoginKey")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("savedLoginKey"));
}

void TestAppSettings::favoriteScreensSetter_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("stored");

    // "Sales" fails for its capital, "1x" for its digit, the second "sales" as a repeat and the
    // last key for its 33 characters, one over the limit. The survivors keep the order in which
    // they first appeared.
    QTest::newRow("invalid and repeated keys dropped")
        << QStringList { "sales", "Sales", "1x", "sales", "finance", QString(33, QLatin1Char('a')) }
        << QStringList { "sales", "finance" };
    QTest::newRow("32 characters and hyphens allowed")
        << QStringList { QString(32, QLatin1Char('a')), "work-orders", "x" }
        << QStringList { QString(32, QLatin1Char('a')), "work-orders", "x" };
    // A digit drops a key wherever it stands: "a1" goes here just as "1x" does above. The empty
    // key is dropped too.
    QTest::newRow("leading hyphen, space or digit dropped")
        << QStringList { "-a", "a b", "a1", "", "b" } << QStringList { "b" };
    QTest::newRow("at most eight") << QStringList { "a", "b", "c", "d", "e", "f", "g", "h", "i",
        "j" } << QStringList { "a", "b", "c", "d", "e", "f", "g", "h" };
    // Filtering comes before the limit. "A" and "B" are dropped, "h" becomes the eighth valid key
    // and "i" falls off; taking the first eight entries first would have left only seven.
    QTest::newRow("dropped keys do not count toward eight")
        << QStringList { "a", "A", "b", "c", "d", "e", "f", "g", "B", "h", "i" }
        << QStringList { "a", "b", "c", "d", "e", "f", "g", "h" };
}

void TestAppSettings::favoriteScreensSetter()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, stored);

    auto settings = make();
    QSignalSpy navigation(settings.get(), &AppSettings::navigationChanged);
    QSignalSpy changed(settings.get(), &AppSettings::changed);
    settings->setFavoriteScreens(given);
    QCOMPARE(settings->favoriteScreens(), stored);
    // Favourites announce themselves through navigationChanged alone; changed() must stay silent.
    QCOMPARE(navigation.count(), 1);
    QCOMPARE(changed.count(), 0);

    // The same list again changes nothing.
    settings->setFavoriteScreens(given);
    // The comparison has to use the filtered list. In the first row six keys are given and two
    // stored, so comparing the raw input with the store would report a change each time.
    QCOMPARE(navigation.count(), 1);
}

void TestAppSettings::favoriteScreensDefaultsAndEmptyList()
{
    auto settings = make();
    const QStringList defaults { "products", "sales", "finance", "hr" };
    QCOMPARE(settings->favoriteScreens(), defaults);

    QSignalSpy navigation(settings.get(), &AppSettings::navigationChanged);
    // Nothing is stored yet, but the defaults are already the effective value, so setting them
    // explicitly is no change.
    settings->setFavoriteScreens(defaults);
    QCOMPARE(navigation.count(), 0);

    // An empty list is a choice of its own and must be stored as such. Treated like a missing key,
    // it would bring the four defaults back at the next start.
    settings->setFavoriteScreens({});
    QCOMPARE(navigation.count(), 1);
    QCOMPARE(settings->favoriteScreens(), QStringList());
    settings.reset();
    QCOMPARE(make()->favoriteScreens(), QStringList()); // stays empty after a restart

    // QSettings may hand a one-element list back as a plain string, which the getter still has to
    // turn into a list.
    QSettings().setValue(QStringLiteral("navigation/favorites"), QStringList { "sales" });
    QCOMPARE(make()->favoriteScreens(), QStringList { "sales" }); // one key reads back as a list

    // What another version stored is read unfiltered.
    QSettings().setValue(QStringLiteral("navigation/favorites"), QStringList { "Sales", "hr" });
    // The key rules belong to the setter: setFavoriteScreens() would have dropped "Sales", the
    // getter passes it on.
    QCOMPARE(make()->favoriteScreens(), QStringList({ "Sales", "hr" }));
}

void TestAppSettings::toggleFavoriteScreen()
{
    auto settings = make();
    QSignalSpy navigation(settings.get(), &AppSettings::navigationChanged);

    // The first toggle starts from the four defaults and stores them without "sales". The second
    // one appends the key at the end and doesn't restore its old place.
    settings->toggleFavoriteScreen(QStringLiteral("sales"));
    QCOMPARE(settings->favoriteScreens(), QStringList({ "products", "finance", "hr" }));
    settings->toggleFavoriteScreen(QStringLiteral("sales"));
    QCOMPARE(settings->favoriteScreens(), QStringList({ "products", "finance", "hr", "sales" }));
    QCOMPARE(navigation.count(), 2);

    // A key that breaks the rules is ignored without a signal.
    settings->toggleFavoriteScreen(QStringLiteral("Bad"));
    QCOMPARE(navigation.count(), 2);

    settings->setFavoriteScreens({ "a", "b", "c", "d", "e", "f", "g", "h" });
    navigation.clear();
    // "ninth" is a valid key, so only the full list keeps it out. Removing a key must still work
    // at the limit, as the toggle of "c" shows.
    settings->toggleFavoriteScreen(QStringLiteral("ninth"));
    QCOMPARE(navigation.count(), 0);
    QCOMPARE(settings->favoriteScreens().size(), 8);
    settings->toggleFavoriteScreen(QStringLiteral("c"));
    QCOMPARE(settings->favoriteScreens(), QStringList({ "a", "b", "d", "e", "f", "g", "h" }));
    QCOMPARE(navigation.count(), 1);
}

void TestAppSettings::sidebarCompact()
{
    auto settings = make();
    QSignalSpy navigation(settings.get(), &AppSettings::navigationChanged);
    QCOMPARE(settings->sidebarCompact(), false);
    settings->setSidebarCompact(false);
    QCOMPARE(navigation.count(), 0);
    settings->setSidebarCompact(true);
    QCOMPARE(navigation.count(), 1);
    // A second object, made while the first is still alive, can know the value only through the
    // store.
    QCOMPARE(make()->sidebarCompact(), true);
}

void TestAppSettings::importTrustedCa_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fingerprint");
    QTest::newRow("test CA") << "ca.pem" << kCaFingerprint;
    QTest::newRow("other CA") << "untrusted-ca.pem" << kUntrustedFingerprint;
}

void TestAppSettings::importTrustedCa()
{
    QFETCH(QString, file);
    QFETCH(QString, fingerprint);

    auto settings = make();
    QSignalSpy changed(settings.get(), &AppSettings::changed);
    QCOMPARE(settings->trustedCaFingerprint(), QString());
    QCOMPARE(settings->importTrustedCa(certUrl(file)), QString());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings->trustedCaFingerprint(), fingerprint);
    QCOMPARE(settings->trustedCaFingerprint().size(), 95);
    // Compares parsed certificates, not PEM text, since the stored text is encoded anew and may
    // differ from the file.
    QCOMPARE(QSslCertificate::fromData(settings->trustedCaPem()).constFirst(),
        QSslCertificate::fromData(TestSupport::readFixture(QStringLiteral("certs/") + file))
            .constFirst());
}

void TestAppSettings::importTrustedCaRefusals_data()
{
    // A kind ending in ".pem" names a fixture; any other is a keyword for which the test body
    // prepares the file or URL.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    QTest::newRow("two certificates") << "two-cas.pem" << kSingleCaMessage;
    QTest::newRow("CA and end-entity certificate") << "ca+leaf" << kSingleCaMessage;
    QTest::newRow("no certificate") << "text" << kSingleCaMessage;
    // One byte above the limit of 65,536. The file holds a good CA, so its size is the only ground
    // for refusal.
    QTest::newRow("over 64 KiB with one CA") << "65537" << kSingleCaMessage;
    // This row and the next three hold a single certificate each, so they get past the count check
    // and fail on validity dates or on not being a CA.
    QTest::newRow("expired") << "expired-ca.pem" << kValidCaMessage;
    QTest::newRow("not yet valid") << "future-ca.pem" << kValidCaMessage;
    QTest::newRow("not a CA") << "leaf.pem" << kValidCaMessage;
    QTest::newRow("server certificate") << "server.pem" << kValidCaMessage;
    QTest::newRow("missing file") << "missing"
                                  << "Sertifika dosyası okunamadı.";
    QTest::newRow("directory in its place") << "directory"
                                            << "Sertifika dosyası okunamadı.";
    QTest::newRow("not a local file") << "https"
                                      << "Yerel bir PEM sertifika dosyası seçin.";
    QTest::newRow("relative URL") << "relative"
                                  << "Yerel bir PEM sertifika dosyası seçin.";
}

void TestAppSettings::importTrustedCaRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);

    const QByteArray ca = TestSupport::readFixture(QStringLiteral("certs/ca.pem"));
    QUrl url;
    if (kind.endsWith(QLatin1String(".pem"))) {
        url = certUrl(kind);
    } else if (kind == QLatin1String("ca+leaf")) {
        url = QUrl::fromLocalFile(writeFile(QStringLiteral("ca-leaf.pem"),
            ca + TestSupport::readFixture(QStringLiteral("certs/leaf.pem"))));
    } else if (kind == QLatin1String("text")) {
        url = QUrl::fromLocalFile(writeFile(QStringLiteral("ca.txt"), "bu bir sertifika değil\n"));
    } else if (kind == QLatin1String("65537")) {
        // The filler makes up whatever ca.pem leaves, less one byte for the closing newline, so
        // the total stays 65,537 even if the fixture changes length.
        QByteArray bytes = ca + QByteArray(65537 - ca.size() - 1, '#') + '\n';
        QCOMPARE(bytes.size(), 65537);
        url = QUrl::fromLocalFile(writeFile(QStringLiteral("big.pem"), bytes));
    } else if (kind == QLatin1String("missing")) {
        url = QUrl::fromLocalFile(m_files->filePath(QStringLiteral("yok.pem")));
    } else if (kind == QLatin1String("directory")) {
        // The path exists and has the right ending, so a mere check for existence would let it
        // through; reading it is what has to fail.
        QVERIFY(QDir(m_files->path()).mkdir(QStringLiteral("dir.pem")));
        url = QUrl::fromLocalFile(m_files->filePath(QStringLiteral("dir.pem")));
    } else if (kind == QLatin1String("https")) {
        url = QUrl(QStringLiteral("https://example.test/ca.pem"));
    } else if (kind == QLatin1String("relative")) {
        // Dropping the leading slash makes the path relative. The resulting URL has no file scheme
        // and is refused as not local, although the fixture exists.
        url = QUrl(TestSupport::fixturePath(QStringLiteral("certs/ca.pem")).mid(1));
    }

    auto settings = make();
    // Another CA is in place beforehand, so the end of the test can show that a refused import
    // leaves the previous one untouched.
    QCOMPARE(settings->importTrustedCa(certUrl(QStringLiteral("untrusted-ca.pem"))), QString());
    QSignalSpy changed(settings.get(), &AppSettings::changed);

    QCOMPARE(settings->importTrustedCa(url), message);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(settings->trustedCaFingerprint(), kUntrustedFingerprint);
}

void TestAppSettings::importedCaIsReencoded()
{
    const QByteArray ca = TestSupport::readFixture(QStringLiteral("certs/ca.pem"));
    // Text around the certificate, and exactly 65,536 bytes in all.
    QByteArray bytes = "Yarnelit test CA\n" + ca;
    // Exactly the largest size accepted, the counterpart to the 65,537-byte refusal row.
    bytes += QByteArray(65536 - bytes.size() - 1, ' ') + '\n';
    QCOMPARE(bytes.size(), 65536);

    auto settings = make();
    QCOMPARE(
        settings->importTrustedCa(QUrl::fromLocalFile(writeFile(QStringLiteral("ca.pem"), bytes))),
        QString());
    const QByteArray stored = settings->trustedCaPem();
    QVERIFY(stored.startsWith("-----BEGIN CERTIFICATE-----"));
    QVERIFY(!stored.contains("Yarnelit test CA"));
    // The 65,536 bytes have shrunk to the certificate alone, so the padding wasn't stored. The
    // fingerprint is taken from the certificate and isn't affected by the text around it.
    QVERIFY(stored.size() < 2000);
    QCOMPARE(settings->trustedCaFingerprint(), kCaFingerprint);
}

void TestAppSettings::caValidityBoundaries()
{
    const QSslCertificate ca
        = QSslCertificate::fromData(TestSupport::readFixture(QStringLiteral("certs/ca.pem")))
              .constFirst();
    const QDateTime start = ca.effectiveDate();
    const QDateTime end = ca.expiryDate();
    QCOMPARE(start, QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    // The validity period includes its first second and excludes its last instant: usable at
    // start, not one second earlier; usable one second before end, not at end itself.
    QVERIFY(AppSettings::isUsableCa(ca, start));
    QVERIFY(!AppSettings::isUsableCa(ca, start.addSecs(-1)));
    QVERIFY(AppSettings::isUsableCa(ca, end.addSecs(-1)));
    QVERIFY(!AppSettings::isUsableCa(ca, end));
    // A null certificate is refused, here with the time argument left to its default.
    QVERIFY(!AppSettings::isUsableCa(QSslCertificate()));
}

void TestAppSettings::removeTrustedCaHidesRememberedSignIn()
{
    auto settings = make();
    QCOMPARE(settings->importTrustedCa(certUrl(QStringLiteral("ca.pem"))), QString());
    const QString server = QStringLiteral("https://sunucu.local:8443");
    // The key is built from server, user and CA fingerprint together. Once the CA is removed the
    // fingerprint is empty, the stored key no longer matches, and the sign-in disappears from
    // view.
    settings->setSavedLoginKey(CredentialVault::accountKey(
        server, QStringLiteral("ayse"), settings->trustedCaFingerprint()));
    QVERIFY(settings->hasSavedLoginFor(server, QStringLiteral("ayse")));

    QSignalSpy changed(settings.get(), &AppSettings::changed);
    settings->removeTrustedCa();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings->trustedCaFingerprint(), QString());
    QVERIFY(!settings->hasSavedLoginFor(server, QStringLiteral("ayse")));
    QVERIFY(!settings->savedLoginKey().isEmpty()); // hidden, not deleted

    settings->removeTrustedCa(); // emitted even with nothing to remove
    QCOMPARE(changed.count(), 2);

    // Trusting the same CA again brings it back.
    QCOMPARE(settings->importTrustedCa(certUrl(QStringLiteral("ca.pem"))), QString());
    QVERIFY(settings->hasSavedLoginFor(server, QStringLiteral("ayse")));
}

void TestAppSettings::rememberedSignInFollowsServerAndUser()
{
    auto settings = make();
    const QString server = QStringLiteral("https://sunucu.local:8443");
    QVERIFY(!settings->hasSavedLoginFor(server, QStringLiteral("ayse"))); // nothing stored
    // No CA has been imported in this test, so the key is made with the empty fingerprint that
    // trustedCaFingerprint() returns in that state.
    settings->setSavedLoginKey(
        CredentialVault::accountKey(server, QStringLiteral("ayse"), QString()));

    // Address and user name are normalised before matching: spaces, upper-case host letters and
    // the trailing slash make no difference. The case of the user name does, and so does the port.
    QVERIFY(settings->hasSavedLoginFor(
        QStringLiteral(" https://SUNUCU.local:8443/ "), QStringLiteral(" ayse ")));
    QVERIFY(!settings->hasSavedLoginFor(server, QStringLiteral("Ayse")));
    QVERIFY(!settings->hasSavedLoginFor(
        QStringLiteral("https://sunucu.local:9443"), QStringLiteral("ayse")));
    QVERIFY(!settings->hasSavedLoginFor(server, QString()));
    // Plain http to a host that isn't loopback is a refused address, so no sign-in can match it.
    QVERIFY(
        !settings->hasSavedLoginFor(QStringLiteral("http://sunucu.local"), QStringLiteral("ayse")));
}

// Runs with a QCoreApplication and needs no display. The moc file is included below because the
// Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
