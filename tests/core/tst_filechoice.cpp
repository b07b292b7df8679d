/*
 * Runs a file chooser's path rules against a throw-away folder tree and compares the results with
 * tables of expected paths, flags and error texts. init() builds the tree and points the
 * environment at it before each row, and cleanup() takes it down, so no row sees the files or
 * stored folders of another. Expected paths are written relative to the home folder, because the
 * absolute ones differ from run to run. The later tests join the chooser with file savers and the
 * settings store, following a folder from the choice through the write to the next start.
 */
#include "AppSettings.h"
#include "FailingFileSaver.h"
#include "FileChoice.h"
#include "FileSaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The rules of the client's file chooser on a folder of its own: what a typed
// name stands for and why it cannot be used, where a chooser starts, and the
// folder remembered per kind of saved file. HOME and XDG_CONFIG_HOME point
// into the folder, so the documents folder is the one its user-dirs file names.
class TestFileChoice : public QObject
{
    Q_OBJECT

private:
    // Made in init() and dropped in cleanup(), which deletes the folder and its content. at() and
    // home() dereference it, so they may be called only between the two.
    std::unique_ptr<QTemporaryDir> dir;

    QString at(const QString &relative) const { return dir->filePath(relative); }
    QString home() const { return at(QStringLiteral("home")); }

    // mkpath() makes missing parents too and succeeds on a folder that is already there.
    void makeFolder(const QString &relative) { QVERIFY(QDir().mkpath(at(relative))); }
    // The parent folder must exist, since open() creates none. A failed check returns from this
    // helper alone: the test counts as failed, but its caller runs on.
    void makeFile(const QString &relative)
    {
        QFile file(at(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("eski"), 4);
    }
    // The desktop's name for the documents folder, as xdg-user-dirs writes it.
    void nameDocuments(const QString &name)
    {
        QFile file(at(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // "$HOME" goes into the file as text. For "Belgeler" the line is
        // XDG_DOCUMENTS_DIR="$HOME/Belgeler", which leads to the home folder that init() put in
        // the environment.
        file.write("XDG_DOCUMENTS_DIR=\"$HOME/" + name.toUtf8() + "\"\n");
    }

private slots:
    // A QSettings made without arguments finds its store by these two names, so they are set
    // before the first init() uses one.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
        QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        makeFolder(QStringLiteral("home"));
        makeFolder(QStringLiteral("config"));
        qputenv("HOME", QFile::encodeName(home()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(at(QStringLiteral("config"))));
        // A folder remembered by an earlier row would win over the documents folder, so every row
        // starts with an empty store.
        QSettings().clear();
        // The tree the tables count on: a sub-folder, a file with the suffix, a file without one,
        // and a folder whose name looks like a PDF file. Faturalar comes first because making it
        // also makes Belgeler, which the two files need.
        makeFolder(QStringLiteral("home/Belgeler/Faturalar"));
        makeFile(QStringLiteral("home/Belgeler/eski.pdf"));
        makeFile(QStringLiteral("home/Belgeler/notlar"));
        makeFolder(QStringLiteral("home/Belgeler/arsiv.pdf"));
    }

    void cleanup()
    {
        QSettings().clear();
        // startFolder() moves the working folder into the tree, so the process has to step out
        // before the tree is deleted.
        QDir::setCurrent(QDir::tempPath());
        dir.reset();
    }

    // Saving in the folder "Belgeler" of the home folder with the suffix
    // "pdf". `path` is relative to the home folder; an empty one goes with an
    // error.
    void resolveSaving_data()
    {
        // Qt Test builds the rows before init() runs, when there is no temporary folder and home()
        // cannot be called. An "@" therefore stands for the home folder, and resolveSaving() puts
        // the real path in.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("error");

        // A null string equals an empty one in QCOMPARE, so this matches a target without an
        // error.
        const QString none;
        QTest::newRow("a new name gets the suffix")
            << "yeni-belge"
            << "Belgeler/yeni-belge.pdf" << false << false << none;
        QTest::newRow("a name with the suffix keeps it")
            << "yeni-belge.pdf"
            << "Belgeler/yeni-belge.pdf" << false << false << none;
        QTest::newRow("the suffix in capitals counts")
            << "RAPOR.PDF"
            << "Belgeler/RAPOR.PDF" << false << false << none;
        QTest::newRow("another suffix is kept and the suffix added")
            << "fatura.2026"
            << "Belgeler/fatura.2026.pdf" << false << false << none;
        // Appending ".pdf" blindly would give "rapor..pdf".
        QTest::newRow("a trailing dot takes the suffix alone")
            << "rapor."
            << "Belgeler/rapor.pdf" << false << false << none;
        QTest::newRow("blanks around the name go")
            << "  rapor  "
            << "Belgeler/rapor.pdf" << false << false << none;
        QTest::newRow("Turkish letters")
            << QString::fromUtf8("Şubat ödemeleri")
            << QString::fromUtf8("Belgeler/Şubat ödemeleri.pdf") << false << false << none;
        // The check for an existing file comes after the suffix: there is no "eski", but init()
        // planted "eski.pdf".
        QTest::newRow("an existing file asks first")
            << "eski"
            << "Belgeler/eski.pdf" << false << true << none;
        QTest::newRow("an absolute path")
            << "@/Belgeler/Faturalar/mart.pdf"
            << "Belgeler/Faturalar/mart.pdf" << false << false << none;
        QTest::newRow("an absolute path without the suffix")
            << "@/Belgeler/Faturalar/mart"
            << "Belgeler/Faturalar/mart.pdf" << false << false << none;
        QTest::newRow("a path from the home folder")
            << "~/Belgeler/Faturalar/nisan"
            << "Belgeler/Faturalar/nisan.pdf" << false << false << none;
        // The name is tried as a folder before the suffix is added; otherwise this would be a new
        // file "Faturalar.pdf".
        QTest::newRow("a sub-folder's name opens it")
            << "Faturalar"
            << "Belgeler/Faturalar" << true << false << none;
        QTest::newRow("a folder's path opens it") << "@/Belgeler/Faturalar/"
                                                  << "Belgeler/Faturalar" << true << false << none;
        // The folder above Belgeler is the home folder itself, hence the empty path.
        QTest::newRow("two dots open the folder above") << ".."
                                                        << "" << true << false << none;
        QTest::newRow("the home folder") << "~"
                                         << "" << true << false << none;

        QTest::newRow("empty") << "   " << none << false << false << "Dosya adı yazın.";
        // A relative name with slashes is refused for the slash and not for a missing folder
        // "FTS/2026", so a typed document number gets an answer that explains itself.
        QTest::newRow("a slash in the name")
            << "FTS/2026/0007" << none << false << false
            << QString::fromUtf8("Dosya adında \"/\" kullanılamaz. Başka bir klasör için tam yolu "
                                 "yazın ya da klasörü listeden açın.");
        QTest::newRow("a missing folder") << "@/Yok/rapor.pdf" << none << false << false
                                          << QString::fromUtf8("\"@/Yok\" klasörü bulunamadı.");
        // The error names the folder without the closing slash that was typed.
        QTest::newRow("a missing folder typed as a folder")
            << "@/Yok/" << none << false << false
            << QString::fromUtf8("\"@/Yok\" klasörü bulunamadı.");
        // "notlar" exists, but as a file, and is reported just like a missing folder.
        QTest::newRow("a file in the folder's place")
            << "@/Belgeler/notlar/rapor.pdf" << none << false << false
            << QString::fromUtf8("\"@/Belgeler/notlar\" klasörü bulunamadı.");
        // No folder is called "arsiv", so the suffix is added, and only then does the name meet
        // the folder "arsiv.pdf". Unlike "Faturalar" it is an error and does not open.
        QTest::newRow("a folder in the file's place")
            << "arsiv" << none << false << false
            << QString::fromUtf8("\"arsiv.pdf\" bir klasörün adı; başka bir ad yazın.");
        // 252 letters and the four of ".pdf" make 256 bytes, one more than the 255 that common
        // file systems allow. The typed name alone would still fit, so the length has to be judged
        // with the suffix.
        QTest::newRow("a name too long")
            << QString(252, QLatin1Char('a')) << none << false << false
            << QString::fromUtf8("Dosya adı çok uzun; daha kısa bir ad yazın.");
    }
    void resolveSaving()
    {
        QFETCH(QString, typed);
        QFETCH(QString, path);
        QFETCH(bool, isFolder);
        QFETCH(bool, exists);
        QFETCH(QString, error);
        typed.replace(QLatin1Char('@'), home());
        error.replace(QLatin1Char('@'), home());

        const FileChoice::Target target = FileChoice::resolve(
            at(QStringLiteral("home/Belgeler")), typed, QStringLiteral("pdf"), true);
        QCOMPARE(target.error, error);
        // An error must leave the path empty. Otherwise cleanPath() drops the closing slash that
        // an empty `path` leaves behind, so "home/" compares as "home".
        QCOMPARE(target.path,
            error.isEmpty() ? QDir::cleanPath(home() + QLatin1Char('/') + path) : QString());
        QCOMPARE(target.isFolder, isFolder);
        QCOMPARE(target.exists, exists);
    }

    // There is no column for `exists`: resolveOpening() expects false in every row, even for a
    // file that is there.
    void resolveOpening_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<QString>("error");

        const QString none;
        QTest::newRow("an existing file") << "eski.pdf"
                                          << "Belgeler/eski.pdf" << false << none;
        QTest::newRow("no suffix is added") << "notlar"
                                            << "Belgeler/notlar" << false << none;
        QTest::newRow("an absolute path") << "@/Belgeler/eski.pdf"
                                          << "Belgeler/eski.pdf" << false << none;
        QTest::newRow("a folder opens") << "Faturalar"
                                        << "Belgeler/Faturalar" << true << none;
        QTest::newRow("empty") << "" << none << false
                               << QString::fromUtf8("Listeden bir dosya seçin ya da adını yazın.");
        // Only "eski.pdf" exists. Opening does not try the suffix, so the bare name is not found.
        QTest::newRow("a missing file")
            << "eski" << none << false << QString::fromUtf8("\"eski\" bulunamadı.");
    }
    void resolveOpening()
    {
        QFETCH(QString, typed);
        QFETCH(QString, path);
        QFETCH(bool, isFolder);
        QFETCH(QString, error);
        // Only the typed text needs the home folder put in, as no error text in these rows holds
        // an "@".
        typed.replace(QLatin1Char('@'), home());

        const FileChoice::Target target = FileChoice::resolve(
            at(QStringLiteral("home/Belgeler")), typed, QStringLiteral("pdf"), false);
        QCOMPARE(target.error, error);
        QCOMPARE(target.path,
            error.isEmpty() ? QDir::cleanPath(home() + QLatin1Char('/') + path) : QString());
        QCOMPARE(target.isFolder, isFolder);
        QCOMPARE(target.exists, false);
    }

    // Where a chooser starts, by what exists: the folder of the last save of
    // the kind, the proposal's folder, the documents folder as the desktop
    // names it, the home folder; never the working folder.
    void startFolder_data()
    {
        // Empty cells switch a source off: no user-dirs file is written, no folder is stored, or
        // an empty URL is proposed. An empty `folder` expects the home folder itself.
        QTest::addColumn<QString>("documentsName");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QString>("folder");

        QTest::newRow("the documents folder by the desktop's name") << "Belgeler"
                                                                    << ""
                                                                    << ""
                                                                    << "Belgeler";
        QTest::newRow("a missing documents folder gives the home folder") << "Dokumanlar"
                                                                          << ""
                                                                          << ""
                                                                          << "";
        QTest::newRow("no user folders: ~/Documents missing") << ""
                                                              << ""
                                                              << ""
                                                              << "";
        QTest::newRow("the last folder of the kind") << "Belgeler"
                                                     << "Belgeler/Faturalar"
                                                     << ""
                                                     << "Belgeler/Faturalar";
        QTest::newRow("the last folder of the kind before the proposal")
            << "Belgeler"
            << "Belgeler/Faturalar"
            << "Belgeler/FTS-2026-0007.pdf"
            << "Belgeler/Faturalar";
        // Nothing creates "Silindi", so the stored folder is passed over. The answer is Faturalar
        // and not Belgeler, which shows that the proposal is asked before the documents folder.
        QTest::newRow("a removed last folder gives the proposal's")
            << "Belgeler"
            << "Belgeler/Silindi"
            << "Belgeler/Faturalar/FTS-2026-0007.pdf"
            << "Belgeler/Faturalar";
        QTest::newRow("a proposal in a missing folder gives the home folder")
            << "Documents"
            << ""
            << "Documents/FTS-2026-0007.pdf"
            << "";
    }
    void startFolder()
    {
        QFETCH(QString, documentsName);
        QFETCH(QString, remembered);
        QFETCH(QString, proposal);
        QFETCH(QString, folder);
        if (!documentsName.isEmpty())
            nameDocuments(documentsName);
        if (!remembered.isEmpty())
            AppSettings::setSaveFolder(
                QStringLiteral("pdf"), home() + QLatin1Char('/') + remembered);
        // The working folder is set to a real folder inside the tree, so falling back to it would
        // show in each row that expects another one.
        QVERIFY(QDir::setCurrent(at(QStringLiteral("home/Belgeler/Faturalar"))));

        FileChoice choice;
        const QUrl proposed = proposal.isEmpty()
            ? QUrl()
            : QUrl::fromLocalFile(home() + QLatin1Char('/') + proposal);
        QCOMPARE(choice.startFolder(QStringLiteral("pdf"), proposed).toLocalFile(),
            QDir::cleanPath(home() + QLatin1Char('/') + folder));
    }

    // The user-dirs file is written just before the call and the home folder is new for each test,
    // so the answer must come from the present environment.
    void theDocumentsFolderFollowsTheDesktop()
    {
        nameDocuments(QStringLiteral("Belgeler"));
        QCOMPARE(FileChoice::documentsFolder(), at(QStringLiteral("home/Belgeler")));
    }

    void eachKindRemembersItsOwnFolder()
    {
        nameDocuments(QStringLiteral("Belgeler"));
        FileChoice choice;
        // The URL names a file and its folder is what gets stored. The file itself need not exist:
        // "etiket.pdf" is never written.
        choice.remember(QStringLiteral("label"),
            QUrl::fromLocalFile(at(QStringLiteral("home/Belgeler/Faturalar/etiket.pdf"))));
        QCOMPARE(AppSettings::saveFolder(QStringLiteral("label")),
            at(QStringLiteral("home/Belgeler/Faturalar")));
        QCOMPARE(choice.startFolder(QStringLiteral("label"), QUrl()).toLocalFile(),
            at(QStringLiteral("home/Belgeler/Faturalar")));
        // Nothing is stored for "pdf", so the folder of "label" must not leak into it.
        QCOMPARE(choice.startFolder(QStringLiteral("pdf"), QUrl()).toLocalFile(),
            at(QStringLiteral("home/Belgeler")));
        // Opening choosers remember nothing and start in the documents folder.
        QCOMPARE(choice.startFolder(QString(), QUrl()).toLocalFile(),
            at(QStringLiteral("home/Belgeler")));
        // A kind that is not a plain word names no key of the store.
        choice.remember(
            QStringLiteral("../serverUrl"), QUrl::fromLocalFile(at(QStringLiteral("home/x.pdf"))));
        QVERIFY(!QSettings().contains(QStringLiteral("serverUrl")));
        QCOMPARE(AppSettings::saveFolder(QStringLiteral("../serverUrl")), QString());
    }

    // A chosen folder becomes the kind's only once a file was written there:
    // a write that breaks off, or a target that cannot be opened, leaves the
    // folder of the last written file.
    void theFolderIsKeptOnlyAfterTheWrite_data()
    {
        QTest::addColumn<bool>("breaksOff");
        QTest::newRow("write breaks off") << true;
        QTest::newRow("a folder in the file's place") << false;
    }

    void theFolderIsKeptOnlyAfterTheWrite()
    {
        QFETCH(bool, breaksOff);
        nameDocuments(QStringLiteral("Belgeler"));
        FileChoice choice;
        // Nothing here connects the saver to the chooser. expect() announces a kind and a URL, and
        // a successful save of that same URL is what puts the folder in the store.
        FileSaver saver;
        const QUrl first = QUrl::fromLocalFile(at(QStringLiteral("home/Belgeler/Faturalar/ocak.pdf")));
        choice.expect(QStringLiteral("pdf"), first);
        // The choice alone stores nothing yet.
        QCOMPARE(AppSettings::saveFolder(QStringLiteral("pdf")), QString());
        QVERIFY(saver.save(first, "%PDF-1"));
        QCOMPARE(AppSettings::saveFolder(QStringLiteral("pdf")),
            at(QStringLiteral("home/Belgeler/Faturalar")));

        // Arsiv really exists, so if it were stored by mistake startFolder() would return it and
        // not skip it as missing.
        makeFolder(QStringLiteral("home/Arsiv"));
        const QUrl second = QUrl::fromLocalFile(at(QStringLiteral("home/Arsiv/subat.pdf")));
        choice.expect(QStringLiteral("pdf"), second);
        FailingFileSaver failing;
        if (breaksOff) {
            QVERIFY(!failing.save(second, "%PDF-2"));
        } else {
            // A folder under the file's own name keeps the saver from putting a file there.
            makeFolder(QStringLiteral("home/Arsiv/subat.pdf"));
            QVERIFY(!saver.save(second, "%PDF-2"));
        }
        QCOMPARE(choice.startFolder(QStringLiteral("pdf"), QUrl()).toLocalFile(),
            at(QStringLiteral("home/Belgeler/Faturalar")));
        // A later write of the same file, not chosen again, keeps nothing.
        if (!breaksOff)
            QVERIFY(QDir(at(QStringLiteral("home/Arsiv/subat.pdf"))).removeRecursively());
        // This write succeeds at the URL announced earlier, yet the store stays as it was: the
        // failed attempt has used up the announcement, and only a new expect() would count.
        QVERIFY(saver.save(second, "%PDF-2"));
        QCOMPARE(AppSettings::saveFolder(QStringLiteral("pdf")),
            at(QStringLiteral("home/Belgeler/Faturalar")));
    }

    void locationsAreShownAsPaths_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("local file")
            << QUrl(QStringLiteral("file:///home/ay%C5%9Fe/Belgeler/rapor%20mart.pdf"))
            << QString::fromUtf8("/home/ayşe/Belgeler/rapor mart.pdf");
        QTest::newRow("content document")
            << QUrl(QStringLiteral("content://belgeler/1")) << QStringLiteral("content://belgeler/1");
        QTest::newRow("nothing") << QUrl() << QString();
    }

    void locationsAreShownAsPaths()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, shown);
        QCOMPARE(FileChoice().location(url), shown);
    }

    void theFolderAbove()
    {
        FileChoice choice;
        QCOMPARE(choice.parentFolder(QUrl::fromLocalFile(at(QStringLiteral("home/Belgeler")))),
            QUrl::fromLocalFile(home()));
        // The root has no folder above it, and the empty URL says so.
        QCOMPARE(choice.parentFolder(QUrl::fromLocalFile(QStringLiteral("/"))), QUrl());
    }
};

QTEST_GUILESS_MAIN(TestFileChoice)
#include "tst_filechoice.moc"
