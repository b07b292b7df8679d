#include "Startup.h"
#include "TestSupport.h"
#include "TextFaces.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTest>

#include <utility>

namespace {

// The QML files the engine's type loader reads, in order. The loader thread
// asks for them.
class QmlFileRecorder : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type == QmlFile) {
            const QMutexLocker lock(&m_mutex);
            m_files.append(url);
        }
        return url;
    }
    // The files read since the last call.
    QList<QUrl> take()
    {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_files, {});
    }

private:
    QMutex m_mutex;
    QList<QUrl> m_files;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void modeSelection_data();
    void modeSelection();
    void firstWindowSize_data();
    void firstWindowSize();
    void fontRegistersOnceFromManyThreads();
    void fontInstallsOnce();
    void fontHasAFaceForEveryWeight_data();
    void fontHasAFaceForEveryWeight();
    void serverModeGetsTheExitCode_data();
    void serverModeGetsTheExitCode();
    void clientStartsWithoutExactSwitch_data();
    void clientStartsWithoutExactSwitch();
    void clientSetsIdentityBeforeLoading();
    void signInFacesAreTheWindowsFaces();
    void windowTypesLeaveOutTheSignInPage();
    void signInFrameLoadsNoImageFormatPlugin();
    void clientShowsQtTextsInTurkishAndGrabsNoMnemonic();
    void brokenMainExitsWithOne();

private:
    static QProcessEnvironment environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    // "13 px DemiBold", or "10 pt Normal" for the application font's size.
    static QString describe(const QFont &font)
    {
        const QString size = font.pixelSize() > 0 ? QStringLiteral("%1 px").arg(font.pixelSize())
                                                  : QStringLiteral("%1 pt").arg(font.pointSizeF());
        return size + QLatin1Char(' ') + QString::number(int(font.weight()));
    }
    static void collectItems(QQuickItem *item, QSet<QQuickItem *> *items)
    {
        items->insert(item);
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            collectItems(child, items);
    }
    // The fonts of every text item built: those in the window's item tree and
    // those of pop-ups that are not open, which hang off the window or the
    // engine (Qt's shared tool tip).
    static QStringList textFonts(QQmlEngine *engine, QQuickWindow *window)
    {
        QSet<QQuickItem *> items;
        collectItems(window->contentItem(), &items);
        for (QObject *owner : { static_cast<QObject *>(engine), static_cast<QObject *>(window) }) {
            const QList<QQuickItem *> children = owner->findChildren<QQuickItem *>();
            for (QQuickItem *child : children)
                collectItems(child, &items);
        }
        QStringList fonts;
        for (QQuickItem *item : std::as_const(items)) {
            if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")
                || item->inherits("QQuickTextEdit"))
                fonts.append(describe(item->property("font").value<QFont>()));
        }
        return fonts;
    }
    // Runs the client's start-up with the probe component; returns what the
    // probe reported and everything printed.
    static QJsonObject runProbe(QString *output)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(STARTUP_PROBE),
            { TestSupport::fixturePath(QStringLiteral("startup/Probe.qml")) });
        if (!process.waitForFinished(20000))
            return {};
        *output
            = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        const qsizetype at = output->indexOf(QStringLiteral("probe:"));
        if (process.exitCode() != 0 || at < 0)
            return {};
        const QString json = output->mid(at + 6).section(QLatin1Char('\n'), 0, 0);
        return QJsonDocument::fromJson(json.toUtf8()).object();
    }
};

void TestStartup::modeSelection_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("server");
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("switch first") << QStringList{"--server", "x"} << true;
    QTest::newRow("switch last") << QStringList{"x", "--server"} << true;
    QTest::newRow("with value") << QStringList{"--server=1"} << false;
    QTest::newRow("capitals") << QStringList{"--SERVER"} << false;
    QTest::newRow("prefix only") << QStringList{"--serverx"} << false;
    QTest::newRow("single dash") << QStringList{"-server"} << false;
    QTest::newRow("between others") << QStringList{"-a", "--server", "--project", "/p"} << true;
}

void TestStartup::modeSelection()
{
    QFETCH(QStringList, arguments);
    QList<QByteArray> storage{QByteArray("--server")}; // the program name never counts
    for (const QString &argument : arguments)
        storage.append(argument.toUtf8());
    QList<const char *> argv;
    for (const QByteArray &argument : storage)
        argv.append(argument.constData());
    QTEST(Startup::selectsServerMode(int(argv.size()), argv.constData()), "server");
}

// The window asks for 1280 by 820 and needs at least 360 by 480.
void TestStartup::firstWindowSize_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("size");
    QTest::newRow("room to spare") << QSize(1920, 1050) << QSize(1280, 820);
    QTest::newRow("a phone's screen") << QSize(360, 640) << QSize(360, 640);
    QTest::newRow("a low laptop screen") << QSize(1366, 728) << QSize(1280, 728);
    QTest::newRow("below the least size") << QSize(320, 400) << QSize(360, 480);
    QTest::newRow("no area known") << QSize() << QSize(1280, 820);
}

void TestStartup::firstWindowSize()
{
    QFETCH(QSize, available);
    QTEST(Startup::firstWindowSize(QSize(1280, 820), QSize(360, 480), available), "size");
}

void TestStartup::fontRegistersOnceFromManyThreads()
{
    // Start-up registers the faces on a pool thread while the GUI thread may
    // ask for them too; whoever comes first registers them, the others wait.
    QVERIFY(!yarnelitFontsRegistered());
    constexpr int kThreads = 6;
    QList<QString> families(kThreads);
    QSemaphore ready;
    QThreadPool pool;
    pool.setMaxThreadCount(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        pool.start([&families, &ready, i] {
            ready.release();
            while (ready.available() < kThreads)
                QThread::yieldCurrentThread();
            families[i] = registerYarnelitFonts();
        });
    }
    pool.waitForDone();
    QVERIFY(yarnelitFontsRegistered());

    const QString family = families.constFirst();
    QVERIFY(family.contains(QStringLiteral("Google Sans Flex")));
    QCOMPARE(families, QList<QString>(kThreads, family));
    QCOMPARE(registerYarnelitFonts(), family);
    QCOMPARE(installYarnelitFonts(), family);

    // Each of the four faces was added once.
    int added = 0;
    for (int id = 0; id < 32; ++id)
        added += QFontDatabase::applicationFontFamilies(id).isEmpty() ? 0 : 1;
    QCOMPARE(added, 4);
    QCOMPARE(QFontDatabase::styles(family).size(), 4);
}

void TestStartup::fontInstallsOnce()
{
    const QString family = installYarnelitFonts();
    QVERIFY(!family.isEmpty());
    QVERIFY(family.contains(QStringLiteral("Google Sans Flex")));
    const QStringList familiesAfterFirst = QFontDatabase::families();
    QCOMPARE(QGuiApplication::font().family(), family);
    QCOMPARE(QGuiApplication::font().pointSize(), 10);

    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
    QCOMPARE(installYarnelitFonts(), family);
    QCOMPARE(QFontDatabase::families(), familiesAfterFirst);
    QCOMPARE(QGuiApplication::font().family(), family);
    QCOMPARE(QGuiApplication::font().pointSize(), 10);
    QCOMPARE(QGuiApplication::font().styleStrategy(), QFont::PreferAntialias);
}

void TestStartup::fontHasAFaceForEveryWeight_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("style");
    QTest::newRow("regular") << int(QFont::Normal) << "Regular";
    QTest::newRow("medium") << int(QFont::Medium) << "Medium";
    QTest::newRow("demibold") << int(QFont::DemiBold) << "SemiBold";
    QTest::newRow("bold") << int(QFont::Bold) << "Bold";
}

void TestStartup::fontHasAFaceForEveryWeight()
{
    QFETCH(int, weight);
    QFETCH(QString, style);
    QFont font(installYarnelitFonts());
    font.setWeight(QFont::Weight(weight));
    const QFontInfo info(font);
    QCOMPARE(info.family(), font.family());
    QCOMPARE(info.styleName(), style);
    QCOMPARE(int(info.weight()), weight);
}

void TestStartup::serverModeGetsTheExitCode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("help after switch") << QStringList{"--server", "--help"} << 0 << "--no-start";
    QTest::newRow("switch after other argument") << QStringList{"x", "--help", "--server"} << 0 << "--project";
    QTest::newRow("unknown option") << QStringList{"--server", "--bogus"} << 1 << "bogus";
    QTest::newRow("unknown before switch") << QStringList{"--bogus", "--server"} << 1 << "bogus";
    // Qt's own texts of the server window come from Qt's Turkish catalog.
    QTest::newRow("help in Turkish") << QStringList { "--server", "--help" } << 0 << "Seçenekler:";
}

void TestStartup::serverModeGetsTheExitCode()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(YARNELIT_EXECUTABLE), arguments);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QTEST(process.exitCode(), "exitCode");
    QFETCH(QString, output);
    const QString all = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    QVERIFY2(all.contains(output), qPrintable(all));
}

void TestStartup::clientStartsWithoutExactSwitch_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("value") << "--server=1";
    QTest::newRow("capitals") << "--SERVER";
}

void TestStartup::clientStartsWithoutExactSwitch()
{
    // In server mode these would be parser errors that end the process at once;
    // the client instead keeps running its window.
    QFETCH(QString, argument);
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(YARNELIT_EXECUTABLE), {argument});
    QVERIFY(process.waitForStarted(10000));
    QVERIFY(!process.waitForFinished(2500));
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    process.waitForFinished(5000);
}

void TestStartup::clientSetsIdentityBeforeLoading()
{
    QString out;
    const QJsonObject probe = runProbe(&out);
    QVERIFY2(!probe.isEmpty(), qPrintable(out));
    QCOMPARE(probe.value("name").toString(), QStringLiteral("Yarnelit"));
    QCOMPARE(probe.value("organization").toString(), QStringLiteral("Yarnelit"));
    QCOMPARE(probe.value("version").toString(), QStringLiteral("0.39.0"));
    QVERIFY(probe.value("family").toString().contains(QStringLiteral("Google Sans Flex")));
    QCOMPARE(probe.value("pointSize").toInt(), 10);
    QVERIFY2(out.contains(QStringLiteral("style:Basic")), qPrintable(out));
}

void TestStartup::signInFacesAreTheWindowsFaces()
{
    // Start-up prepares the sign-in window's faces while the window's types
    // load; a face the window uses and the list lacks is built in the middle
    // of creating the window, and one the list has and the window does not
    // use is built for nothing.
    Startup::prepareClient();
    QQmlApplicationEngine engine;
    Startup::loadMain(engine, Startup::mainComponentUrl());
    const QList<QObject *> roots = engine.rootObjects();
    QCOMPARE(roots.size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(roots.constFirst());
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(1280, 820));

    QStringList used = textFonts(&engine, window);
    QVERIFY(used.size() > 20);
    // Qt's text layout reads the application font's face for every text.
    used.append(describe(QGuiApplication::font()));
    used.removeDuplicates();
    used.sort();

    const QString family = QGuiApplication::font().family();
    QStringList prepared;
    for (const TextFace &face : signInFaces()) {
        const QFont font = textFaceFont(family, face);
        QCOMPARE(font.family(), family);
        prepared.append(describe(font));
    }
    const qsizetype listed = prepared.size();
    prepared.removeDuplicates();
    QCOMPARE(prepared.size(), listed);
    prepared.sort();
    QVERIFY2(used == prepared, qPrintable(QStringLiteral("the window uses: %1; prepared: %2")
                                              .arg(used.join(QStringLiteral(", ")),
                                                  prepared.join(QStringLiteral(", ")))));
}

void TestStartup::windowTypesLeaveOutTheSignInPage()
{
    // The sign-in page's types load while the window's own objects are
    // created: the window's types do not bring them along. The files the
    // engine reads tell it, however fast the loader thread is.
    QmlFileRecorder files;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addUrlInterceptor(&files);
    QQmlComponent window(&engine, Startup::mainComponentUrl(), QQmlComponent::Asynchronous);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isLoading(), 20000);
    QVERIFY2(window.isReady(), qPrintable(window.errorString()));
    const QList<QUrl> windowFiles = files.take();
    QVERIFY(windowFiles.contains(Startup::mainComponentUrl()));
    QVERIFY2(!windowFiles.contains(Startup::signInPageUrl()),
        qPrintable(QStringLiteral("the window's types read: ")
            + QUrl::toStringList(windowFiles).join(QStringLiteral(", "))));

    QQmlComponent page(&engine, Startup::signInPageUrl(), QQmlComponent::Asynchronous);
    QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), 20000);
    QVERIFY2(page.isReady(), qPrintable(page.errorString()));
    QVERIFY(files.take().contains(Startup::signInPageUrl()));
}

void TestStartup::signInFrameLoadsNoImageFormatPlugin()
{
    // Qt's image format plugins bring some twenty libraries (TIFF, WebP, MNG
    // and more) that the sign-in window has no use for: its logo and icons
    // come through the client's picture provider, ready at the first frame,
    // and the plugins load after it for the pages that read photos.
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(STARTUP_PROBE), { QStringLiteral("--sign-in") });
    QVERIFY(process.waitForFinished(30000));
    const QString out
        = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
        qPrintable(out));
    // 1 is Image.Ready.
    QVERIFY2(out.contains(QStringLiteral("first-frame: plugins= logo=1 lock=1\n")), qPrintable(out));
    const qsizetype later = out.indexOf(QStringLiteral("later: plugins="));
    QVERIFY2(later >= 0, qPrintable(out));
    const QString plugins = out.mid(later).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(plugins.contains(QStringLiteral("libqjpeg.so"))
            && plugins.contains(QStringLiteral("libqsvg.so")),
        qPrintable(out));
}

void TestStartup::clientShowsQtTextsInTurkishAndGrabsNoMnemonic()
{
    QString out;
    const QJsonObject probe = runProbe(&out);
    QVERIFY2(!probe.isEmpty(), qPrintable(out));
    // The standard dialog buttons as Qt's Turkish catalog has them.
    QCOMPARE(probe.value("okText").toString(), QStringLiteral("Tamam"));
    QCOMPARE(probe.value("cancelText").toString(), QStringLiteral("İptal"));
    // A text such as "R&D" grabs no Alt shortcut.
    QVERIFY2(out.contains(QStringLiteral("mnemonic:\n")), qPrintable(out));
}

void TestStartup::brokenMainExitsWithOne()
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(STARTUP_PROBE), {TestSupport::fixturePath(QStringLiteral("startup/Broken.qml"))});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
