#include "FailingFileSaver.h"
#include "FileChoice.h"
#include "FileSaver.h"
#include "FullFileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A few bytes that a text conversion would damage: a zero byte, CR LF and
// bytes that are no valid UTF-8. The length comes from the literal itself
// (less its closing zero), so the zero byte inside does not cut it short.
constexpr char kLiteral[] = "%PDF-1.4\r\n\x00\xff\xfe gövde\n%%EOF";
const QByteArray kBytes = QByteArray(kLiteral, sizeof kLiteral - 1);

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entriesOf(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class TestFileSaver : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;

    QString at(const QString &name) const { return dir->filePath(name); }

    void plant(const QString &name, const QByteArray &bytes)
    {
        QFile file(at(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private slots:
    void fixtureHoldsTheWholeDocument()
    {
        QVERIFY(kBytes.startsWith("%PDF-1.4\r\n"));
        QVERIFY(kBytes.endsWith("\n%%EOF"));
        QVERIFY(kBytes.contains('\0'));
    }

    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
        QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void cleanup() { dir.reset(); }

    void accepts_data()
    {
        QTest::addColumn<QUrl>("target");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("local file") << QUrl::fromLocalFile("/tmp/teklif.pdf") << true;
        QTest::newRow("local file with blanks")
            << QUrl::fromLocalFile("/tmp/Teklif Ocak 2025.pdf") << true;
        QTest::newRow("content document")
            << QUrl("content://com.android.externalstorage.documents/document/1") << true;
        QTest::newRow("content, upper-case scheme") << QUrl("CONTENT://provider/7") << true;
        QTest::newRow("web address") << QUrl("https://ornek.com.tr/teklif.pdf") << false;
        QTest::newRow("plain web address") << QUrl("http://127.0.0.1/teklif.pdf") << false;
        QTest::newRow("file server") << QUrl("ftp://depo.local/teklif.pdf") << false;
        QTest::newRow("relative name") << QUrl("teklif.pdf") << false;
        QTest::newRow("empty") << QUrl() << false;
    }

    void accepts()
    {
        QFETCH(QUrl, target);
        QTEST(FileSaver::accepts(target), "accepted");
    }

    void writesEveryByteOfANewFile()
    {
        FileSaver saver;
        QVERIFY(saver.save(QUrl::fromLocalFile(at("Teklif Ocak.pdf")), kBytes));
        QCOMPARE(contentsOf(at("Teklif Ocak.pdf")), kBytes);
        QCOMPARE(entriesOf(dir->path()), QStringList { "Teklif Ocak.pdf" });
    }

    void replacesAnOlderFile()
    {
        plant("teklif.pdf", QByteArray(4096, 'x'));
        FileSaver saver;
        QVERIFY(saver.save(QUrl::fromLocalFile(at("teklif.pdf")), kBytes));
        QCOMPARE(contentsOf(at("teklif.pdf")), kBytes);
        QVERIFY(saver.save(QUrl::fromLocalFile(at("teklif.pdf")), QByteArray()));
        QCOMPARE(contentsOf(at("teklif.pdf")), QByteArray());
        QCOMPARE(entriesOf(dir->path()), QStringList { "teklif.pdf" });
    }

    void writeBrokenOffMidwayKeepsTheOldFile()
    {
        plant("teklif.pdf", "eski teklif");
        FailingFileSaver saver;
        QVERIFY(!saver.save(QUrl::fromLocalFile(at("teklif.pdf")), kBytes));
        QCOMPARE(contentsOf(at("teklif.pdf")), QByteArray("eski teklif"));
        // No half-written temporary copy stays behind.
        QCOMPARE(entriesOf(dir->path()), QStringList { "teklif.pdf" });

        QVERIFY(!saver.save(QUrl::fromLocalFile(at("yeni.pdf")), kBytes));
        QCOMPARE(entriesOf(dir->path()), QStringList { "teklif.pdf" });
    }

    void unwritablePlacesCreateNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << "yok/teklif.pdf";
        QTest::newRow("missing folders") << "yok/daha/teklif.pdf";
        QTest::newRow("folder in the file's place") << "klasor";
    }

    void unwritablePlacesCreateNothing()
    {
        QFETCH(QString, name);
        QVERIFY(QDir(dir->path()).mkdir("klasor"));
        FileSaver saver;
        QVERIFY(!saver.save(QUrl::fromLocalFile(at(name)), kBytes));
        QCOMPARE(entriesOf(dir->path()), QStringList { "klasor" });
        QVERIFY(entriesOf(at("klasor")).isEmpty());
    }

    // Without a document provider a "content" target is never taken for a
    // file name of its own, and no other target that is not a local file is
    // either: nothing appears in the working folder.
    void otherTargetsFailAndCreateNothing_data()
    {
        QTest::addColumn<QUrl>("target");
        QTest::newRow("content, bare name") << QUrl("content:teklif.pdf");
        QTest::newRow("content, provider document")
            << QUrl("content://com.ornek.belgeler/document/7");
        QTest::newRow("content, in a folder") << QUrl("content:belgeler/teklif.pdf");
        QTest::newRow("web address") << QUrl("https://ornek.com.tr/teklif.pdf");
        QTest::newRow("relative name") << QUrl("belgeler/teklif.pdf");
        QTest::newRow("file without a path") << QUrl("file:");
        QTest::newRow("empty") << QUrl();
    }

    void otherTargetsFailAndCreateNothing()
    {
        QFETCH(QUrl, target);
        QVERIFY(QDir(dir->path()).mkdir("belgeler"));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir->path()));
        FileSaver saver;
        const bool saved = saver.save(target, kBytes);
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(!saved);
        QCOMPARE(entriesOf(dir->path()), QStringList { "belgeler" });
        QVERIFY(entriesOf(at("belgeler")).isEmpty());
    }

    // A report of a few hundred bytes into a folder whose file system has
    // run full: the bytes wait in the file's buffer and the disk refuses them
    // only at the flush. The save fails, no file (not even an empty one) takes
    // the name, and the chooser starts again in the folder it had.
    void fullFileSystemSavesNothing()
    {
        FullFileSystem full;
        if (!full.ready())
            QSKIP(qPrintable(full.why()));
        QSettings().clear();
        FileChoice choice;
        const QUrl earlier = QUrl::fromLocalFile(at("rapor1.pdf"));
        choice.expect(QStringLiteral("report"), earlier);
        FileSaver saver;
        QVERIFY(saver.save(earlier, kBytes));

        const QUrl target = QUrl::fromLocalFile(full.filePath("rapor2.pdf"));
        choice.expect(QStringLiteral("report"), target);
        const QByteArray report = kBytes + QByteArray(600, ' ');
        QVERIFY(!saver.save(target, report));
        QVERIFY(!QFile::exists(full.filePath("rapor2.pdf")));
        QCOMPARE(entriesOf(full.path()), QStringList { "dolu" });
        QCOMPARE(choice.startFolder(QStringLiteral("report"), QUrl()).toLocalFile(), dir->path());
        QSettings().clear();
    }
};

QTEST_GUILESS_MAIN(TestFileSaver)
#include "tst_filesaver.moc"
