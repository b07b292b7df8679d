/*
 * These tests check how a server profile, a JSON document with seven keys, is read, previewed and
 * imported into the application's settings. A profile comes as a file URL or as a QR text, and
 * both go through the same reader, which returns an empty string or the message for the user. The
 * preview gives a hash of the exact bytes, and the import takes that hash back to refuse a source
 * that has changed since. The last group covers a profile lying in the installation folder, which
 * new settings take over while nothing is stored. The tests share one QSettings store and two
 * temporary folders, renewed around each test row.
 */
#include "AppSettings.h"
#include "ServerProfile.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The messages are compared letter by letter with what the reader and the settings return, so a
// change of wording in the application has to be repeated here.
const QString kNotRecognised = QStringLiteral("Yarnelit sunucu profili tanınmadı.");
const QString kBadInstallation = QStringLiteral("Sunucu kurulum kimliği geçersiz.");
const QString kBadName = QStringLiteral("Sunucu adı geçersiz.");
const QString kNeedsHttps = QStringLiteral("Sunucu profili doğrulanmış HTTPS adresi gerektirir.");
const QString kOneCa = QStringLiteral("Profilde tek bir CA sertifikası bulunmalıdır.");
const QString kCaCheck = QStringLiteral("Profilin CA süresi veya SHA-256 kimliği doğrulanamadı.");
const QString kTooLarge = QStringLiteral("Sunucu profili 64 KB sınırını aşıyor.");
const QString kQrTooLarge = QStringLiteral("Sunucu profili çok büyük.");
const QString kQrUnreadable = QStringLiteral("Sunucu QR kodu okunamadı.");
const QString kNotLocal = QStringLiteral("Yerel .yclient sunucu profilini seçin.");
const QString kUnreadable = QStringLiteral("Sunucu profili dosyası okunamadı.");
const QString kChanged = QStringLiteral("Sunucu profili incelemeden sonra değişmiş; yeniden açın.");
// Lower case, with hyphens and without braces: the accepted form. documentRules_data() builds
// refused forms from this value by raising its case or adding braces.
const QString kInstallation = QStringLiteral("6f1c2a9e-4b7d-4e8a-9c3b-2d5e7f901a2b");

QByteArray pemOf(const QString &name)
{
    return TestSupport::readFixture(QStringLiteral("certs/") + name);
}

// Gives the digest in the form a profile carries: upper-case hex without colons. It is taken over
// the certificate itself, not over the PEM text. The text must hold at least one certificate, as
// constFirst() may not be called on an empty list.
QString shaOf(const QByteArray &pem)
{
    return QString::fromLatin1(QSslCertificate::fromData(pem)
                                   .constFirst()
                                   .digest(QCryptographicHash::Sha256)
                                   .toHex()
                                   .toUpper());
}

// Builds a profile that passes when the certificate is good. The digest is computed from the same
// file, so with expired-ca.pem the digest still matches and the certificate's dates are the one
// fault left. The spaces around the name and the capitals in the address are there to be found
// again unchanged after reading.
QJsonObject document(const QString &caFile = QStringLiteral("ca.pem"))
{
    const QByteArray pem = pemOf(caFile);
    return QJsonObject {
        { "format", "yarnelit-client" },
        { "version", 1 },
        { "server_name", "  Merkez Sunucu  " },
        { "server_url", "https://Sunucu.Local:8443/" },
        { "ca_pem", QString::fromLatin1(pem) },
        { "ca_sha256", shaOf(pem) },
        { "installation_id", kInstallation },
    };
}

// The compact form has no blanks between key and value. The "version 1.0" row depends on this when
// it searches for the text "version":1.
QByteArray bytesOf(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Swaps one value of the good document and leaves the others as they are. Replacing ca_pem
// therefore keeps the digest of ca.pem, which no longer has to fit the new certificate text.
QByteArray with(const char *key, const QJsonValue &value)
{
    QJsonObject object = document();
    object.insert(QLatin1String(key), value);
    return bytesOf(object);
}

QByteArray without(const char *key)
{
    QJsonObject object = document();
    object.remove(QLatin1String(key));
    return bytesOf(object);
}

// Builds the QR text: a prefix of 16 characters, then the bytes in the URL alphabet of Base64,
// which has - and _ in place of + and /. The number 16 comes back in sources() and
// qrLengthBound().
QString qrOf(const QByteArray &bytes, bool padded = false)
{
    QByteArray::Base64Options options = QByteArray::Base64UrlEncoding;
    if (!padded)
        options |= QByteArray::OmitTrailingEquals;
    return QStringLiteral("yarnelit:client:") + QString::fromLatin1(bytes.toBase64(options));
}

// Lower-case hex over the raw profile bytes, the form the import expects. shaOf() differs in both
// respects: upper case, and taken over a certificate.
QString hashOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// Qt Test calls the private slots in order and runs init() and cleanup() around each data row. A
// slot ending in _data runs before init(), so it can't use the temporary folders; rows that need a
// file carry a keyword, and the test function builds the file.
class TestServerProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void documentRules_data();
    void documentRules();
    void inspectionResult();
    void sources_data();
    void sources();
    void qrLengthBound();

    void importWithInspectedHash();
    void importRefusals_data();
    void importRefusals();
    void importFromQrText();
    void importReportsStorageFailure();

    void installedProfileInspection();
    void installedProfileImportedOnEmptyStore();
    void installedProfileNotAppliedOverStoredValues_data();
    void installedProfileNotAppliedOverStoredValues();
    void brokenInstalledProfileStoresNothing();

private:
    // Writes the bytes and returns the file's URL. A second call with the same name replaces the
    // content under the same URL, and importRefusals() uses this to alter a profile after its
    // preview. The helper returns a value, so it can't use QVERIFY and stops the run with qFatal
    // on a failed or short write.
    QString fileSource(const QByteArray &bytes, const QString &name = QStringLiteral("p.yclient"))
    {
        const QString path = m_files->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            qFatal("cannot write test file");
        return QUrl::fromLocalFile(path).toString();
    }
    // Puts a profile where the settings from make() look for one. To test the import at startup,
    // call it before make(); installedProfileInspection() calls it afterwards on purpose, to see
    // the file picked up later.
    void install(const QByteArray &bytes)
    {
        QFile file(m_installDir->filePath(QStringLiteral("server-profile.yclient")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write installed profile");
    }
    // Creates new settings that look for the installed profile in the test's own folder instead of
    // the executable's. Objects made one after the other share the same QSettings store, so a
    // second one sees what the first has stored.
    std::unique_ptr<AppSettings> make()
    {
        return std::make_unique<AppSettings>(nullptr, m_installDir->path());
    }

    std::unique_ptr<QTemporaryDir> m_installDir;
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestServerProfile::initTestCase()
{
    // QSettings without arguments finds its store by these two names, so they must be set before
    // init() first opens it.
    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
}

void TestServerProfile::init()
{
    // The store is emptied before a test builds its settings, because one leftover value is enough
    // to stop the import of an installed profile. Assigning new QTemporaryDir objects deletes the
    // folders of the test before.
    QSettings().clear();
    m_installDir = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
}

void TestServerProfile::cleanup()
{
    // importReportsStorageFailure() leaves a folder where the settings file belongs. It has to go
    // before the store is written below, or the tests that follow could not save either.
    const QString path = QSettings().fileName();
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    QSettings store;
    store.clear();
    store.sync();
}

void TestServerProfile::documentRules_data()
{
    // An empty error means that the profile must be accepted. Apart from the accepted ones, each
    // row spoils one thing in a good document, so the message shows which rule caught it.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    const QByteArray valid = bytesOf(document());
    QTest::newRow("valid") << valid << "";
    QTest::newRow("pretty printed")
        << QJsonDocument(document()).toJson(QJsonDocument::Indented) << "";

    // The seven known keys plus one more: an unknown key is refused, not skipped.
    QJsonObject eighth = document();
    eighth.insert(QStringLiteral("comment"), QStringLiteral("fazla"));
    QTest::newRow("eighth key") << bytesOf(eighth) << kNotRecognised;
    QTest::newRow("no installation_id") << without("installation_id") << kNotRecognised;
    QTest::newRow("other format") << with("format", "yarnelit-server") << kNotRecognised;
    // The number is changed in the text, because writing 1.0 through QJsonValue would give 1
    // again. JSON doesn't tell the two apart, so 1.0 passes as version 1 while 1.5 below is
    // refused. The copy keeps valid unchanged, since replace() works in place.
    QTest::newRow("version 1.0") << QByteArray(valid).replace("\"version\":1", "\"version\":1.0")
                                 << "";
    QTest::newRow("version as a string") << with("version", "1") << kNotRecognised;
    QTest::newRow("version 2") << with("version", 2) << kNotRecognised;
    QTest::newRow("version 1.5") << with("version", 1.5) << kNotRecognised;
    QTest::newRow("not JSON") << QByteArray("server_url=https://sunucu") << kNotRecognised;
    // Valid JSON, but not an object, so it gets the same message as text that is not JSON at all.
    QTest::newRow("array") << QByteArray("[]") << kNotRecognised;
    QTest::newRow("empty") << QByteArray() << kNotRecognised;

    QTest::newRow("installation id in upper case")
        << with("installation_id", kInstallation.toUpper()) << kBadInstallation;
    QTest::newRow("installation id in braces")
        << with("installation_id", QLatin1Char('{') + kInstallation + QLatin1Char('}'))
        << kBadInstallation;
    // Correctly written, yet refused: the all-zero identifier doesn't identify an installation.
    QTest::newRow("nil installation id")
        << with("installation_id", "00000000-0000-0000-0000-000000000000") << kBadInstallation;
    QTest::newRow("installation id as a number") << with("installation_id", 7) << kBadInstallation;

    // The length is measured without the outer spaces and must be 1 to 64. Three spaces count as 0
    // and fail; 64 letters with two spaces on either side are 68 characters but count as 64 and
    // pass.
    QTest::newRow("name of spaces") << with("server_name", "   ") << kBadName;
    QTest::newRow("name of 65") << with("server_name", QString(65, QLatin1Char('n'))) << kBadName;
    QTest::newRow("name of 64 with spaces around")
        << with("server_name", "  " + QString(64, QLatin1Char('n')) + "  ") << "";
    QTest::newRow("name as a number") << with("server_name", 5) << kBadName;

    // Plain HTTP is refused even for localhost. A single slash at the end is allowed, as the good
    // document has one, but a real path such as /api is not.
    QTest::newRow("http to localhost")
        << with("server_url", "http://localhost:8000") << kNeedsHttps;
    QTest::newRow("address with a path") << with("server_url", "https://sunucu/api") << kNeedsHttps;
    QTest::newRow("bare host") << with("server_url", "sunucu.local") << kNeedsHttps;

    // The digest in both rows is still that of ca.pem. The empty certificate text can't match it,
    // yet the message is about the number of certificates, so the count is judged before the
    // digest.
    QTest::newRow("two certificates")
        << with("ca_pem", QString::fromLatin1(pemOf(QStringLiteral("two-cas.pem")))) << kOneCa;
    QTest::newRow("no certificate") << with("ca_pem", "") << kOneCa;

    // The digest is compared as text in one spelling. The right value in lower case, or with
    // colons as fingerprintOf() writes it, is refused like a wrong one.
    QTest::newRow("digest in lower case")
        << with("ca_sha256", shaOf(pemOf(QStringLiteral("ca.pem"))).toLower()) << kCaCheck;
    QTest::newRow("digest with colons")
        << with("ca_sha256", AppSettings::fingerprintOf(pemOf(QStringLiteral("ca.pem"))))
        << kCaCheck;
    QTest::newRow("digest of another CA")
        << with("ca_sha256", shaOf(pemOf(QStringLiteral("untrusted-ca.pem")))) << kCaCheck;
    // In these three rows the digest matches its certificate, so the refusal comes from the
    // certificate: its dates, or its not being a CA.
    QTest::newRow("expired CA") << bytesOf(document(QStringLiteral("expired-ca.pem"))) << kCaCheck;
    QTest::newRow("future CA") << bytesOf(document(QStringLiteral("future-ca.pem"))) << kCaCheck;
    QTest::newRow("not a CA") << bytesOf(document(QStringLiteral("leaf.pem"))) << kCaCheck;
}

void TestServerProfile::documentRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    // Both forms carry the same document and get the same verdict.
    for (const QString &source : { fileSource(bytes), qrOf(bytes), qrOf(bytes, true) }) {
        // Declared inside the loop so that bytes from one source can't pass for the result of the
        // next.
        QByteArray read;
        // read() returns the message and hands out the bytes. On success they must equal the input
        // exactly, pretty printing included, because the import hash is taken over them.
        QCOMPARE(ServerProfile::read(source, &read), error);
        if (error.isEmpty())
            QCOMPARE(read, bytes);
        const QVariantMap inspection = ServerProfile::inspect(source);
        QCOMPARE(inspection.value(QStringLiteral("ok")).toBool(), error.isEmpty());
        QCOMPARE(inspection.value(QStringLiteral("error")).toString(), error);
    }
}

void TestServerProfile::inspectionResult()
{
    const QByteArray bytes = bytesOf(document());
    const QVariantMap result = make()->inspectClientProfile(fileSource(bytes));
    // A QVariantMap returns its keys sorted, so the lists are alphabetical. Comparing whole lists
    // also shows that a success has no "error" entry and a failure has nothing besides "error" and
    // "ok".
    QCOMPARE(result.keys(),
        QStringList(
            { "ca_sha256", "installation_id", "ok", "server_name", "server_url", "sha256" }));
    QCOMPARE(result.value("ok").toBool(), true);
    QCOMPARE(result.value("sha256").toString(), hashOf(bytes));
    // The name is trimmed to check its length but reported as written, and the address keeps its
    // capitals too.
    QCOMPARE(result.value("server_name").toString(), QStringLiteral("  Merkez Sunucu  "));
    QCOMPARE(result.value("server_url").toString(), QStringLiteral("https://Sunucu.Local:8443/"));
    QCOMPARE(result.value("ca_sha256").toString(), shaOf(pemOf(QStringLiteral("ca.pem"))));
    QCOMPARE(result.value("installation_id").toString(), kInstallation);

    const QVariantMap failed = make()->inspectClientProfile(QStringLiteral("nothing"));
    QCOMPARE(failed.keys(), QStringList({ "error", "ok" }));
}

void TestServerProfile::sources_data()
{
    // The kind is a keyword that sources() turns into a source text, because the folder for the
    // files doesn't exist yet when the rows are set up.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");

    QTest::newRow("line break in the QR text") << "qr-newline" << kQrUnreadable;
    QTest::newRow("standard base64 alphabet") << "qr-plus" << kQrUnreadable;
    QTest::newRow("wrong padding") << "qr-padding" << kQrUnreadable;
    QTest::newRow("lone trailing character") << "qr-lone" << kQrUnreadable;
    QTest::newRow("non-Latin-1 character") << "qr-unicode" << kQrUnreadable;
    // The prefix must stand at the very start and in lower case. Otherwise the text isn't taken as
    // a QR code, and the message is the one for a source that is no local file.
    QTest::newRow("QR prefix in capitals") << "qr-caps" << kNotLocal;
    QTest::newRow("blank before the QR prefix") << "qr-blank" << kNotLocal;
    QTest::newRow("decoded QR over 64 KB") << "qr-65537" << kTooLarge;
    QTest::newRow("plain path") << "path" << kNotLocal;
    QTest::newRow("web address") << "https" << kNotLocal;
    QTest::newRow("missing file") << "missing" << kUnreadable;
    QTest::newRow("directory in its place") << "directory" << kUnreadable;
    // The limit is 64 * 1024 = 65,536 bytes and is inclusive. The row at the limit fills the file
    // with line breaks after the document, which JSON allows, so it is accepted and not just read.
    QTest::newRow("file of 65,537 bytes") << "file-65537" << kTooLarge;
    QTest::newRow("file of exactly 65,536 bytes") << "file-65536"
                                                  << "";
}

void TestServerProfile::sources()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);

    const QByteArray valid = bytesOf(document());
    // The sources below cut and patch this text beyond position 16, which is past the prefix, so
    // the damage hits the Base64 part and the prefix is still recognised.
    const QString qr = qrOf(valid);
    QString source;
    // For the padding case, "ab" encodes to three characters and needs one equals sign, but gets
    // two. For the lone character, QUJD is a complete group of four and the R after it carries 6
    // bits, too few for a byte.
    if (kind == "qr-newline")
        source = qr.left(60) + QLatin1Char('\n') + qr.mid(60);
    else if (kind == "qr-plus")
        source = QString(qr).replace(40, 1, QLatin1Char('+'));
    else if (kind == "qr-padding")
        source = QStringLiteral("yarnelit:client:") + qrOf("ab").mid(16) + QStringLiteral("==");
    else if (kind == "qr-lone")
        source = QStringLiteral("yarnelit:client:QUJD") + QStringLiteral("R");
    else if (kind == "qr-unicode")
        source = qr + QStringLiteral("ş");
    else if (kind == "qr-caps")
        source = QStringLiteral("YARNELIT:CLIENT:") + qr.mid(16);
    else if (kind == "qr-blank")
        source = QLatin1Char(' ') + qr;
    else if (kind == "qr-65537")
        source = qrOf(valid + QByteArray(65537 - valid.size(), ' '));
    else if (kind == "path")
        source = QUrl(fileSource(valid)).toLocalFile();
    else if (kind == "https")
        source = QStringLiteral("https://example.test/p.yclient");
    else if (kind == "missing")
        source = QUrl::fromLocalFile(m_files->filePath(QStringLiteral("yok.yclient"))).toString();
    else if (kind == "directory") {
        QVERIFY(QDir(m_files->path()).mkdir(QStringLiteral("d.yclient")));
        source = QUrl::fromLocalFile(m_files->filePath(QStringLiteral("d.yclient"))).toString();
    } else if (kind == "file-65537")
        source = fileSource(valid + QByteArray(65537 - valid.size(), ' '));
    else if (kind == "file-65536")
        source = fileSource(valid + QByteArray(65536 - valid.size(), '\n'));
    // Catches a row whose keyword has no branch above; its empty source could otherwise fail for
    // an unrelated reason.
    QVERIFY(!source.isEmpty());

    QCOMPARE(ServerProfile::read(source), error);
}

void TestServerProfile::qrLengthBound()
{
    // 89,984 Base64 characters decode to 67,488 bytes: the text is read, and
    // only then refused for its size. One character more is refused unread.
    const QByteArray bytes(67488, 'x');
    // 67,488 divides by 3 without remainder, so the text has no padding: 22,496 groups of 4 are
    // 89,984 characters, and the prefix brings them to 90,000.
    const QString exact = qrOf(bytes);
    QCOMPARE(exact.size(), 90000);
    QCOMPARE(ServerProfile::read(exact), kTooLarge);
    QCOMPARE(ServerProfile::read(exact + QLatin1Char('A')), kQrTooLarge);
}

void TestServerProfile::importWithInspectedHash()
{
    auto settings = make();
    // Both values are stored before the spy is created, so their signals aren't counted. The
    // import must leave them alone, which is checked further down.
    settings->setLastUsername(QStringLiteral("ayse"));
    settings->setSavedLoginKey(QString(64, QLatin1Char('c')));
    QSignalSpy changed(settings.get(), &AppSettings::changed);

    const QByteArray bytes = bytesOf(document());
    const QString source = fileSource(bytes);
    const QVariantMap inspection = settings->inspectClientProfile(source);
    // A preview changes nothing. The import then announces its three new values, address, name and
    // certificate, with a single signal.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(
        settings->importClientProfile(source, inspection.value("sha256").toString()), QString());
    QCOMPARE(changed.count(), 1);

    QCOMPARE(settings->serverUrl(), QStringLiteral("https://Sunucu.Local:8443/"));
    QCOMPARE(settings->serverName(), QStringLiteral("  Merkez Sunucu  "));
    QCOMPARE(settings->trustedCaPem(), pemOf(QStringLiteral("ca.pem")));
    QCOMPARE(settings->trustedCaFingerprint().remove(QLatin1Char(':')),
        inspection.value("ca_sha256").toString());
    QCOMPARE(settings->lastUsername(), QStringLiteral("ayse"));
    QCOMPARE(settings->savedLoginKey(), QString(64, QLatin1Char('c')));

    // Written through to the disk at once.
    QFile file(QSettings().fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is read directly, because another QSettings object in this process would also show
    // values that have not been written yet.
    QVERIFY(file.readAll().contains("Sunucu.Local"));
}

void TestServerProfile::importRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("edited after the preview") << "edited" << kChanged;
    // An empty hash is a mismatch, not a way to skip the comparison.
    QTest::newRow("empty hash") << "empty" << kChanged;
    QTest::newRow("hash in upper case") << "upper" << kChanged;
    // The rewritten file no longer fits the hash either, but the fault in the profile is what gets
    // reported: the document is checked before the hash.
    QTest::newRow("invalid profile") << "invalid" << kOneCa;
    QTest::newRow("file gone") << "gone" << kUnreadable;
}

void TestServerProfile::importRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);

    auto settings = make();
    QCOMPARE(settings->selectServer(QStringLiteral("onceki.local"), QStringLiteral("Önceki")),
        QString());
    QCOMPARE(settings->importTrustedCa(QUrl::fromLocalFile(
                 TestSupport::fixturePath(QStringLiteral("certs/untrusted-ca.pem")))),
        QString());
    const QString fingerprint = settings->trustedCaFingerprint();

    const QString source = fileSource(bytesOf(document()));
    QString hash = settings->inspectClientProfile(source).value("sha256").toString();
    // Makes sure that the preview worked. With an empty hash, several rows would be refused for
    // the wrong reason.
    QCOMPARE(hash.size(), 64);
    // Writing again under the same name changes the file behind source, as if it had been edited
    // between preview and import.
    if (kind == "edited")
        fileSource(with("server_name", "Başka sunucu"));
    else if (kind == "empty")
        hash.clear();
    else if (kind == "upper")
        hash = hash.toUpper();
    else if (kind == "invalid")
        fileSource(with("ca_pem", ""));
    else if (kind == "gone")
        QVERIFY(QFile::remove(QUrl(source).toLocalFile()));

    QSignalSpy changed(settings.get(), &AppSettings::changed);
    QCOMPARE(settings->importClientProfile(source, hash), error);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(settings->serverUrl(), QStringLiteral("https://onceki.local:8443"));
    QCOMPARE(settings->serverName(), QStringLiteral("Önceki"));
    QCOMPARE(settings->trustedCaFingerprint(), fingerprint);
}

void TestServerProfile::importFromQrText()
{
    auto settings = make();
    const QByteArray bytes = bytesOf(document());
    const QString qr = qrOf(bytes);
    // The hash belongs to the decoded profile bytes, not to the QR text, so the same profile has
    // the same hash in either form.
    QCOMPARE(settings->importClientProfile(qr, hashOf(bytes)), QString());
    QCOMPARE(settings->serverUrl(), QStringLiteral("https://Sunucu.Local:8443/"));
}

void TestServerProfile::importReportsStorageFailure()
{
    // A folder where the settings file belongs: the store cannot be written.
    const QString path = QSettings().fileName();
    // The file must go first, as a folder can't be created under a name that is in use. cleanup()
    // removes the folder again.
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));

    auto settings = make();
    QSignalSpy changed(settings.get(), &AppSettings::changed);
    const QByteArray bytes = bytesOf(document());
    QCOMPARE(settings->importClientProfile(fileSource(bytes), hashOf(bytes)),
        QStringLiteral("Sunucu profili kaydedilemedi; cihaz ayar izinlerini kontrol edin."));
    // The signal is sent although saving failed, so listeners are told to read the settings again
    // in this case too.
    QCOMPARE(changed.count(), 1);
}

void TestServerProfile::installedProfileInspection()
{
    auto settings = make();
    const QString source
        = QUrl::fromLocalFile(m_installDir->filePath(QStringLiteral("server-profile.yclient")))
              .toString();
    // With no file present the result still names the place that was searched, next to the error.
    QVariantMap installed = settings->installedClientProfile();
    QCOMPARE(installed.value("ok").toBool(), false);
    QCOMPARE(installed.value("error").toString(), kUnreadable);
    QCOMPARE(installed.value("source").toString(), source);

    // Read afresh on every access.
    const QByteArray bytes = bytesOf(document());
    install(bytes);
    installed = settings->installedClientProfile();
    QCOMPARE(installed.value("ok").toBool(), true);
    QCOMPARE(installed.value("sha256").toString(), hashOf(bytes));
    QCOMPARE(installed.value("source").toString(), source);

    // The default folder is the executable's.
    QCOMPARE(AppSettings().installedProfilePath(),
        QCoreApplication::applicationDirPath() + QStringLiteral("/server-profile.yclient"));
}

void TestServerProfile::installedProfileImportedOnEmptyStore()
{
    // The profile is in place before the settings are made. No import is called here: creating the
    // settings on an empty store is enough.
    install(bytesOf(document()));
    auto settings = make();
    QCOMPARE(settings->serverUrl(), QStringLiteral("https://Sunucu.Local:8443/"));
    QCOMPARE(settings->serverName(), QStringLiteral("  Merkez Sunucu  "));
    QCOMPARE(settings->trustedCaPem(), pemOf(QStringLiteral("ca.pem")));
}

void TestServerProfile::installedProfileNotAppliedOverStoredValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // One stored value per row: a server, a CA or a remembered sign-in is enough on its own to
    // keep the installed profile from being applied.
    QTest::newRow("server stored") << "serverUrl" << QVariant(QStringLiteral("https://eski:8443"));
    QTest::newRow("CA stored, no server")
        << "trustedCaPem" << QVariant(pemOf(QStringLiteral("untrusted-ca.pem")));
    QTest::newRow("remembered sign-in stored")
        << "savedLoginKey" << QVariant(QString(64, QLatin1Char('d')));
}

void TestServerProfile::installedProfileNotAppliedOverStoredValues()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    // Written straight to the store, before the settings object exists, so that it is found at
    // startup.
    QSettings().setValue(key, value);
    install(bytesOf(document()));
    auto settings = make();
    QCOMPARE(QSettings().value(key), value);
    // The key under test holds its own value and is skipped. The others must still be empty, which
    // shows that no part of the profile was taken over.
    if (key != QLatin1String("serverUrl"))
        QCOMPARE(settings->serverUrl(), QString());
    if (key != QLatin1String("trustedCaPem"))
        QCOMPARE(settings->trustedCaPem(), QByteArray());
    // The sign-in page can still offer it.
    QCOMPARE(settings->installedClientProfile().value("ok").toBool(), true);
}

void TestServerProfile::brokenInstalledProfileStoresNothing()
{
    install(with("version", 2));
    auto settings = make();
    QCOMPARE(settings->serverUrl(), QString());
    QCOMPARE(settings->installedClientProfile().value("error").toString(), kNotRecognised);
    // Not a single key may be written for a refused profile. The store stays empty, which is the
    // state in which an installed profile is imported at startup.
    QVERIFY(QSettings().allKeys().isEmpty());
}

// Runs the slots under a QCoreApplication, so no display is needed. The class is declared in a
// .cpp file, so its generated moc code has to be included at the end.
QTEST_GUILESS_MAIN(TestServerProfile)
#include "tst_serverprofile.moc"
