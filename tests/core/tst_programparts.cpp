/*
 * Checks which shared libraries are mapped at each stage, and what is said when one cannot be
 * loaded. The start-up and server-mode tests run the built executable as a child process and read
 * its /proc maps or its error output. The camera and scanner tests load, or fail to load, the
 * camera part inside the test process itself, from a folder chosen with ProgramPart::setDirectory.
 * That folder is shared by the whole process, so cleanup() clears it after each test.
 */
#include "CameraFrameSource.h"
#include "ProgramPart.h"
#include "ScannerController.h"
#include "ScannerFakes.h"
#include "TestBarcodes.h"

#include <QCameraDevice>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

// The parts of the program that load when they are first needed: the server
// manager (Qt Widgets) and the camera (Qt Multimedia). The client starts
// without either; each part is loaded from the executable's folder, and a
// missing part is said in Turkish.
class TestProgramParts : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void clientStartsWithoutWidgetsOrMultimedia();
    void serverModeLoadsItsPart();
    void serverModeWithoutItsPartSaysSo_data();
    void serverModeWithoutItsPartSaysSo();
    void loadFailuresAreToldInTurkish_data();
    void loadFailuresAreToldInTurkish();
    void cameraPartLoadsAtFirstUseAndShowsFrames();
    void scannerWithoutCameraPartStillReadsPictures();

private:
    // The child keeps the caller's environment apart from the platform plugin; offscreen lets it
    // build its windows on a machine without a display.
    static QProcessEnvironment environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    // The shared objects the process has mapped, by file name.
    static QStringList mappedLibraries(qint64 pid)
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        // A process that has already ended also gives an empty list, which looks like nothing
        // being mapped. A test for an absent library therefore needs a present one as proof that
        // the list was read.
        if (!maps.open(QIODevice::ReadOnly))
            return {};
        QStringList names;
        const QList<QByteArray> lines = maps.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // Each mapping is one line with the file's path at its end; anonymous memory has no
            // slash and is passed over. A line ending in /usr/lib/libQt6Quick.so.6 gives
            // libQt6Quick.so.6.
            const qsizetype slash = line.lastIndexOf('/');
            if (slash < 0 || !line.contains(".so"))
                continue;
            const QString name = QString::fromUtf8(line.mid(slash + 1));
            // A library is mapped in several segments, each on a line of its own, so its name
            // would otherwise repeat.
            if (!names.contains(name))
                names.append(name);
        }
        return names;
    }
    // Prefixes are given up to ".so", so libQt6Quick.so matches libQt6Quick.so.6 but not
    // libQt6QuickControls2.so.6. For the same reason libQt6Multimedia.so and
    // libQt6MultimediaQuick.so have to be asked for separately.
    static bool maps(const QStringList &libraries, const QString &prefix)
    {
        return std::any_of(libraries.cbegin(), libraries.cend(),
            [&prefix](const QString &name) { return name.startsWith(prefix); });
    }
};

void TestProgramParts::cleanup()
{
    ProgramPart::setDirectory(QString());
}

void TestProgramParts::clientStartsWithoutWidgetsOrMultimedia()
{
    // The scene graph names its renderer as it prepares the sign-in window's
    // first frame; by then the window and its page are built.
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QSG_INFO"), QStringLiteral("1"));
    QProcess client;
    client.setProcessEnvironment(env);
    // Qt writes its log to standard error; merging the channels lets readAll() below see it.
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral(YARNELIT_EXECUTABLE), QStringList {});
    QVERIFY(client.waitForStarted(10000));
    QByteArray output;
    // The macro evaluates its expression again and again, so output grows with each try and the
    // marker is found even when it arrives split over two reads.
    QTRY_VERIFY_WITH_TIMEOUT((output += client.readAll()).contains("qt.scenegraph"), 30000);
    // The frame itself, and what follows it at once (the window icon).
    QTest::qWait(0);
    // The maps exist only while the process lives, so they are read before the kill.
    const QStringList libraries = mappedLibraries(client.processId());
    client.kill();
    client.waitForFinished(5000);

    // Shows that the list was really read and that the interface is up; with an empty list, all
    // the absence checks below would pass by themselves.
    QVERIFY2(maps(libraries, QStringLiteral("libQt6Quick.so")), qPrintable(libraries.join(' ')));
    for (const char *absent : { "libQt6Widgets.so", "libQt6Multimedia.so",
             "libQt6MultimediaQuick.so", "libpulse.so", "libyarnelit-server.so",
             "libyarnelit-camera.so", "libyarnelit-vault.so", "libsecret-1.so" })
        QVERIFY2(!maps(libraries, QLatin1String(absent)), absent);
}

void TestProgramParts::serverModeLoadsItsPart()
{
    QProcess manager;
    manager.setProcessEnvironment(environment());
    manager.start(QStringLiteral(YARNELIT_EXECUTABLE), { "--server", "--no-start" });
    QVERIFY(manager.waitForStarted(10000));
    QStringList libraries;
    // The assignment inside the condition keeps the list of the last try, so the check for the
    // server part looks at the same snapshot in which Qt Widgets was found.
    QTRY_VERIFY_WITH_TIMEOUT(
        maps(libraries = mappedLibraries(manager.processId()), QStringLiteral("libQt6Widgets.so")),
        20000);
    QVERIFY(maps(libraries, QStringLiteral("libyarnelit-server.so")));
    QCOMPARE(manager.state(), QProcess::Running);
    manager.kill();
    manager.waitForFinished(5000);
}

void TestProgramParts::serverModeWithoutItsPartSaysSo_data()
{
    QTest::addColumn<QByteArray>("part"); // what lies where the part belongs; null: nothing
    QTest::addColumn<QString>("failure");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("bileşeni bulunamadı");
    QTest::newRow("damaged") << QByteArray("not a shared object\n")
                             << QStringLiteral("bileşeni yüklenemedi: dosya bozuk");
}

void TestProgramParts::serverModeWithoutItsPartSaysSo()
{
    QFETCH(QByteArray, part);
    QFETCH(QString, failure);
    // The executable alone, in a folder without its parts.
    QTemporaryDir folder;
    // QFile::copy carries the permissions over, so the copy can be run. Parts are looked for
    // beside the executable, so this folder decides what the copy finds.
    const QString lonely = folder.filePath(QStringLiteral("yarnelit"));
    QVERIFY(QFile::copy(QStringLiteral(YARNELIT_EXECUTABLE), lonely));
    const QString partFile = folder.filePath(QStringLiteral("libyarnelit-server.so"));
    // Null and empty differ here: the "missing" row's null array creates no file at all, while the
    // "damaged" row writes its text. The file closes at the end of the block, before the manager
    // starts.
    if (!part.isNull()) {
        QFile file(partFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(part), part.size());
    }
    QProcess manager;
    manager.setProcessEnvironment(environment());
    manager.start(lonely, { "--server" });
    // The manager has to end by itself; a message box waiting for a click would run into the
    // timeout. NormalExit with code 1 then tells a reported failure from a crash.
    QVERIFY(manager.waitForFinished(20000));
    QCOMPARE(manager.exitStatus(), QProcess::NormalExit);
    QCOMPARE(manager.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(manager.readAllStandardError()).trimmed();
    // The whole error output must be this one sentence, so a stray loader message would fail the
    // test. Both values go into a single arg() call, so a percent sign in the folder's path is not
    // taken for a place marker.
    QCOMPARE(said,
        QStringLiteral("Sunucu yöneticisi açılamadı: \"%1\" %2. Yarnelit'i yeniden kurun.")
            .arg(partFile, failure));
}

// What the loader says is never shown: a reason of our own, in Turkish.
void TestProgramParts::loadFailuresAreToldInTurkish_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("loaderText");
    QTest::addColumn<QString>("reason");

    // A real ELF file, so in the first two rows nothing is wrong with the file itself and the
    // reason has to come from the loader's text. The texts are written by hand, which spares the
    // test from breaking real libraries.
    const QString elf = QStringLiteral(YARNELIT_EXECUTABLE);
    const QString prefix = QStringLiteral("Cannot load library /opt/y/libyarnelit-server.so: (");
    QTest::newRow("a library it needs is missing")
        << elf
        << prefix + "libQt6Widgets.so.6: cannot open shared object file: No such file or directory)"
        << QStringLiteral("gerektirdiği \"libQt6Widgets.so.6\" kitaplığı bulunamadı");
    QTest::newRow("another failure of the loader")
        << elf << prefix + "/opt/y/libyarnelit-server.so: undefined symbol: _ZN7QWidget)"
        << QStringLiteral("dosya bu sistemde açılamıyor");
    QTest::newRow("no shared object")
        << QStringLiteral(YARNELIT_TEST_FIXTURES "/certs/ca.pem") << prefix + "invalid ELF header)"
        << QStringLiteral("dosya bozuk");
    // This text also says "cannot open shared object file", as the first row's does, but it names
    // the part itself and not a library it needs. It must not be reported as a missing dependency.
    QTest::newRow("unreadable") << QStringLiteral("/nonexistent/libyarnelit-server.so")
                                << prefix
            + "/nonexistent/libyarnelit-server.so: cannot open "
              "shared object file: No such file or directory)"
                                << QStringLiteral("dosya okunamıyor");
}

void TestProgramParts::loadFailuresAreToldInTurkish()
{
    QFETCH(QString, file);
    QFETCH(QString, loaderText);
    QTEST(ProgramPart::loadFailureReason(file, loaderText), "reason");
}

void TestProgramParts::cameraPartLoadsAtFirstUseAndShowsFrames()
{
    ProgramPart::setDirectory(QStringLiteral(YARNELIT_TEST_BINARY_DIR));
    const QString partFile = QStringLiteral("libyarnelit-camera.so");
    CameraFrameSource source;
    QVERIFY(!source.loaded());
    // Looks at the test's own process, where a library may stay mapped once loaded. This holds
    // because the tests before it run the program as a child or just pass text to
    // loadFailureReason(); one that loads the camera part here has to come later.
    QVERIFY(!maps(mappedLibraries(QCoreApplication::applicationPid()), partFile));

    // Asking whether there is a camera loads the part.
    QCOMPARE(source.hasVideoInput(), !QMediaDevices::videoInputs().isEmpty());
    QVERIFY(source.loaded());
    QCOMPARE(source.unavailableReason(), QString());
    QVERIFY(maps(mappedLibraries(QCoreApplication::applicationPid()), partFile));

    // The part reports each picture its sink shows and hands it over.
    QVideoSink sink;
    QSignalSpy frames(&source, &FrameSource::frameArrived);
    source.activate(&sink);
    QVERIFY(source.latestFrame().isNull());
    const QImage code = TestBarcodes::qr(QStringLiteral("PARÇA"), 200);
    // The picture is put into the sink by hand, so no camera is needed. The count is checked
    // without waiting, so the signal has to be emitted during this call.
    sink.setVideoFrame(TestBarcodes::videoFrame(code));
    QCOMPARE(frames.size(), 1);
    QCOMPARE(source.latestFrame().size(), code.size());

    // Turned off: the picture goes blank and no longer reaches the scanner.
    source.deactivate();
    QVERIFY(!sink.videoFrame().isValid());
    // The same picture again, after deactivate(): the count staying at 1 shows that the source no
    // longer listens to this sink.
    sink.setVideoFrame(TestBarcodes::videoFrame(code));
    QCOMPARE(frames.size(), 1);
    QVERIFY(source.latestFrame().isNull());

    // A part without the function asked for belongs to another version.
    QString error;
    // The part itself loads from the folder set above, so the null result and the error can only
    // concern the entry name, not a missing file.
    QVERIFY(
        !ProgramPart::resolve(QLatin1String(ProgramPart::kCamera), "yarnelitNoSuchEntry", &error));
    QCOMPARE(error,
        QStringLiteral("\"%1\" bileşeni bu Yarnelit sürümüne ait değil")
            .arg(ProgramPart::filePath(QLatin1String(ProgramPart::kCamera))));
}

void TestProgramParts::scannerWithoutCameraPartStillReadsPictures()
{
    QTemporaryDir empty;
    ProgramPart::setDirectory(empty.path());
    FakeScannerSeams fakes;
    ScannerSeams seams = fakes.take();
    // Only the frame source is the real one, so its failure to load reaches the controller while
    // the other seams stay fake.
    seams.frameSource = std::make_unique<CameraFrameSource>();
    ScannerController scanner(nullptr, nullptr, std::move(seams));
    QSignalSpy decoded(&scanner, &ScannerController::decoded);
    QVideoSink sink;

    scanner.start(&sink);
    // A failed start leaves the scanner inactive but usable: the message joins the loader's reason
    // with the ways of reading that remain, and scanImage() below has to work without another
    // start.
    QVERIFY(!scanner.active());
    QCOMPARE(scanner.message(),
        QStringLiteral("Kamera açılamadı: \"%1\" bileşeni bulunamadı. Fotoğraftan veya klavye "
                       "okuyucudan okuyabilirsiniz.")
            .arg(empty.filePath(QStringLiteral("libyarnelit-camera.so"))));

    // A picture is read as ever.
    const QString picture = empty.filePath(QStringLiteral("code.png"));
    QVERIFY(TestBarcodes::qr(QStringLiteral("FOTO")).save(picture));
    scanner.scanImage(QUrl::fromLocalFile(picture));
    // The decoded signal may arrive only after scanImage() has returned, so the count is polled
    // while the event loop runs.
    QTRY_COMPARE(decoded.size(), 1);
    QCOMPARE(decoded.constFirst().constFirst().toString(), QStringLiteral("FOTO"));
}

QTEST_MAIN(TestProgramParts)
#include "tst_programparts.moc"
