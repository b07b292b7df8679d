// The client's own pictures come to `Image` items through the picture
// provider: the interceptor sends a resource URL there, the provider reads or
// draws the file, and what it gives is what Qt's own image readers give.
#include "AssetImageProvider.h"
#include "AssetUrlInterceptor.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QTest>
#include <QUrl>

// Checks the way a picture takes from URL to pixels: the interceptor turns a resource URL into an
// id for the provider, the provider turns the id into a resource file and a size, and a reader for
// that kind of file makes the image. The static steps are tested on their own first, then
// requestImage as a whole, then the interceptor. Qt Test runs a function once per row of its twin
// ending in _data, so the two names, and the column names and types on both sides, must stay in
// step. The expected sizes rest on the pictures in the resources.
class TestAssetImages : public QObject
{
    Q_OBJECT

private slots:
    void resourcePath_data();
    void resourcePath();
    void readSize_data();
    void readSize();
    void pngReadsAsQtReadsIt_data();
    void pngReadsAsQtReadsIt();
    void svgDrawsAsQtDrawsIt_data();
    void svgDrawsAsQtDrawsIt();
    void wrongKindOfFileGivesNothing();
    void providerAnswers_data();
    void providerAnswers();
    void interceptorSendsOnlyPictures_data();
    void interceptorSendsOnlyPictures();
    void interceptorLeavesTheEnginesOwnFiles();
};

// An id that is accepted comes back as a path below ":/visual/", and one that is refused as an
// empty string. The ratio is the screen's pixel density and decides between a PNG and its "@2x"
// twin.
void TestAssetImages::resourcePath_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("path");

    QTest::newRow("logo") << "brand/logo-primary.png" << 1.0 << ":/visual/brand/logo-primary.png";
    QTest::newRow("logo, dense screen")
        << "brand/logo-primary.png" << 2.0 << ":/visual/brand/logo-primary@2x.png";
    // A ratio between 1 and 2 already takes the twin, so the picture is scaled down and not up.
    QTest::newRow("logo, between")
        << "brand/logo-primary.png" << 1.5 << ":/visual/brand/logo-primary@2x.png";
    // The id already names the twin, so no second "@2x" may be added to it.
    QTest::newRow("twin named itself")
        << "brand/logo-primary@2x.png" << 2.0 << ":/visual/brand/logo-primary@2x.png";
    // The plain file is the fallback at ratio 2 if there is no twin. Adding a twin of this picture
    // to the resources would change the expected path.
    QTest::newRow("no twin") << "brand/symbol-primary-128.png" << 2.0
                             << ":/visual/brand/symbol-primary-128.png";
    // A vector picture is drawn at the size needed, so its path does not depend on the ratio.
    QTest::newRow("icon") << "icons/light/lock.svg" << 2.0 << ":/visual/icons/light/lock.svg";
    QTest::newRow("empty") << "" << 1.0 << "";
    QTest::newRow("up a folder") << "../brand/logo-primary.png" << 1.0 << "";
    // This path would lead back to a picture that exists. It is refused all the same, because a
    // ".." part is not resolved first.
    QTest::newRow("up inside") << "icons/../brand/logo-primary.png" << 1.0 << "";
    QTest::newRow("absolute") << "/etc/logo.png" << 1.0 << "";
    QTest::newRow("empty folder") << "brand//logo-primary.png" << 1.0 << "";
    QTest::newRow("capitals") << "brand/Logo-Primary.png" << 1.0 << "";
    QTest::newRow("backslash") << "brand\\logo-primary.png" << 1.0 << "";
    QTest::newRow("another kind") << "brand/logo-primary.jpg" << 1.0 << "";
    QTest::newRow("two extensions") << "brand/logo.png.svg" << 1.0 << "";
    QTest::newRow("query") << "brand/logo-primary.png?x=1" << 1.0 << "";
}

void TestAssetImages::resourcePath()
{
    QFETCH(QString, id);
    QFETCH(qreal, ratio);
    QFETCH(QString, path);
    QCOMPARE(AssetImageProvider::resourcePath(id, ratio), path);
}

// A side that is zero or negative counts as not asked. With neither side asked the natural size
// stands, with both asked they are taken as they are, even if the shape changes, and with one
// asked the other follows the natural shape.
void TestAssetImages::readSize_data()
{
    QTest::addColumn<QSize>("natural");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("none asked") << QSize(24, 24) << QSize() << QSize(24, 24);
    QTest::newRow("zero asked") << QSize(24, 24) << QSize(0, 0) << QSize(24, 24);
    QTest::newRow("both asked") << QSize(24, 24) << QSize(40, 30) << QSize(40, 30);
    // 74 * 150 / 309 is 35.9, which rounds to 36.
    QTest::newRow("width asked") << QSize(309, 74) << QSize(150, 0) << QSize(150, 36);
    // 309 * 37 / 74 is 154.5, which rounds up to 155. Cutting off the fraction would give 154.
    QTest::newRow("height asked") << QSize(309, 74) << QSize(-1, 37) << QSize(155, 37);
    // 74 * 1 / 309 is 0.24 and would round to 0, so a side is kept at 1 or more. An image with an
    // empty side would be null.
    QTest::newRow("tiny width") << QSize(309, 74) << QSize(1, 0) << QSize(1, 1);
}

void TestAssetImages::readSize()
{
    QFETCH(QSize, natural);
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    QCOMPARE(AssetImageProvider::readSize(natural, requested), expected);
}

void TestAssetImages::pngReadsAsQtReadsIt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("logo") << ":/visual/brand/logo-primary.png" << QSize() << QSize(309, 74);
    QTest::newRow("logo twin") << ":/visual/brand/logo-primary@2x.png" << QSize()
                               << QSize(618, 148);
    QTest::newRow("symbol at 36") << ":/visual/brand/symbol-primary-128.png" << QSize(36, 36)
                                  << QSize(36, 36);
    QTest::newRow("window icon") << ":/visual/app/yarnelit-512.png" << QSize() << QSize(512, 512);
}

// Reads the same file twice, with readPng and with QImageReader, and compares the results. QImage
// equality covers the format as well as the pixels, so readPng has to give the format Qt's reader
// gives.
void TestAssetImages::pngReadsAsQtReadsIt()
{
    QFETCH(QString, path);
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    const QImage image = AssetImageProvider::readPng(path, requested);
    QCOMPARE(image.size(), expected);

    QImageReader qt(path);
    // A default QSize is -1 by -1 and not valid, so the rows that ask for no size leave Qt's
    // reader at the file's own size.
    if (requested.isValid())
        qt.setScaledSize(requested);
    QCOMPARE(image, qt.read());
}

void TestAssetImages::svgDrawsAsQtDrawsIt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("own size") << ":/visual/icons/light/lock.svg" << QSize() << QSize(24, 24);
    QTest::newRow("18 px") << ":/visual/icons/disabled/lock.svg" << QSize(18, 18) << QSize(18, 18);
    QTest::newRow("40 px") << ":/visual/icons/white/search.svg" << QSize(40, 40) << QSize(40, 40);
    QTest::newRow("29 px") << ":/visual/icons/light/error.svg" << QSize(29, 29) << QSize(29, 29);
}

void TestAssetImages::svgDrawsAsQtDrawsIt()
{
    QFETCH(QString, path);
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    const QImage image = AssetImageProvider::drawSvg(path, requested);
    QCOMPARE(image.size(), expected);

    // Qt's SVG image format plugin, as an image reads a resource URL.
    QImageReader qt(path);
    if (requested.isValid())
        qt.setScaledSize(requested);
    QImage drawn = qt.read();
    // A null image here means that Qt could not read the SVG, for instance because its plugin is
    // not installed. Checked first, it shows Qt's reason and not just a difference between images.
    QVERIFY2(!drawn.isNull(), qPrintable(qt.errorString()));
    // Images of different formats are never equal, so both are brought to one format and only the
    // pixels count.
    QCOMPARE(
        image.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
}

// Each reader takes its own kind of file only. Another kind, or a path with no file, gives a null
// image.
void TestAssetImages::wrongKindOfFileGivesNothing()
{
    QVERIFY(AssetImageProvider::readPng(QStringLiteral(":/visual/icons/light/lock.svg")).isNull());
    QVERIFY(
        AssetImageProvider::drawSvg(QStringLiteral(":/visual/brand/logo-primary.png")).isNull());
    QVERIFY(AssetImageProvider::readPng(QStringLiteral(":/visual/brand/none.png")).isNull());
    QVERIFY(AssetImageProvider::drawSvg(QStringLiteral(":/visual/icons/light/none.svg")).isNull());
}

void TestAssetImages::providerAnswers_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");

    // The tests run at one device pixel per point.
    QTest::newRow("logo") << "brand/logo-primary.png" << QSize() << QSize(309, 74);
    QTest::newRow("icon") << "icons/light/lock.svg" << QSize(20, 20) << QSize(20, 20);
    // Only the width is asked, so the height follows the icon's 24 by 24 shape: 24 * 30 / 24 is
    // 30.
    QTest::newRow("icon by width") << "icons/light/lock.svg" << QSize(30, 0) << QSize(30, 30);
    QTest::newRow("missing icon") << "icons/light/rocket.svg" << QSize(20, 20) << QSize();
    // An invalid expected size stands for no picture at all.
    QTest::newRow("outside") << "../fonts/x.png" << QSize() << QSize();
}

void TestAssetImages::providerAnswers()
{
    QFETCH(QString, id);
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    AssetImageProvider provider;
    QCOMPARE(provider.imageType(), QQuickImageProvider::Image);
    // A size no picture can have, so the comparison below fails if requestImage leaves it
    // unwritten, also when there is no picture.
    QSize size(-5, -5);
    const QImage image = provider.requestImage(id, &size, requested);
    // A null QImage reports 0 by 0, while a default QSize is -1 by -1, so the rows without a
    // picture are translated here.
    QCOMPARE(image.size(), expected.isValid() ? expected : QSize(0, 0));
    QCOMPARE(size, image.size());
}

// A URL is rewritten only if it names a picture that exists below "qrc:/visual/". Each other row
// expects its URL back unchanged.
void TestAssetImages::interceptorSendsOnlyPictures_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");

    QTest::newRow("icon") << "qrc:/visual/icons/light/lock.svg"
                          << "image://assets/icons/light/lock.svg";
    QTest::newRow("logo") << "qrc:/visual/brand/logo-primary.png"
                          << "image://assets/brand/logo-primary.png";
    // The "@2x" stays in the id. The resourcePath test shows that such an id is taken as it is.
    QTest::newRow("logo twin") << "qrc:/visual/brand/logo-primary@2x.png"
                               << "image://assets/brand/logo-primary@2x.png";
    QTest::newRow("illustration") << "qrc:/visual/illustrations/stock-team.svg"
                                  << "image://assets/illustrations/stock-team.svg";
    // Qt reports a picture that is not there under its own URL.
    QTest::newRow("missing icon") << "qrc:/visual/icons/light/rocket.svg"
                                  << "qrc:/visual/icons/light/rocket.svg";
    QTest::newRow("unknown variant") << "qrc:/visual/icons/dark/check.svg"
                                     << "qrc:/visual/icons/dark/check.svg";
    QTest::newRow("component") << "qrc:/qt/qml/Yarnelit/Main.qml"
                               << "qrc:/qt/qml/Yarnelit/Main.qml";
    QTest::newRow("licence") << "qrc:/licenses/OFL.txt"
                             << "qrc:/licenses/OFL.txt";
    // The path is that of a real picture, here and in the web row, so only the scheme and host
    // keep these URLs from being rewritten.
    QTest::newRow("file") << "file:///visual/brand/logo-primary.png"
                          << "file:///visual/brand/logo-primary.png";
    QTest::newRow("web") << "https://example.com/visual/brand/logo-primary.png"
                         << "https://example.com/visual/brand/logo-primary.png";
    QTest::newRow("query") << "qrc:/visual/brand/logo-primary.png?v=2"
                           << "qrc:/visual/brand/logo-primary.png?v=2";
    QTest::newRow("dot folder") << "qrc:/visual/brand/./logo-primary.png"
                                << "qrc:/visual/brand/./logo-primary.png";
    QTest::newRow("empty") << ""
                           << "";
}

void TestAssetImages::interceptorSendsOnlyPictures()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    AssetUrlInterceptor interceptor;
    QCOMPARE(
        interceptor.intercept(QUrl(url), QQmlAbstractUrlInterceptor::UrlString), QUrl(expected));
}

// The picture's URL would be rewritten as a UrlString. Asked for as one of the engine's own file
// types it must come back as it is, since the engine loads code from that URL and an image
// provider cannot supply it.
void TestAssetImages::interceptorLeavesTheEnginesOwnFiles()
{
    AssetUrlInterceptor interceptor;
    const QUrl picture(QStringLiteral("qrc:/visual/brand/logo-primary.png"));
    for (const auto type : { QQmlAbstractUrlInterceptor::QmlFile,
             QQmlAbstractUrlInterceptor::JavaScriptFile, QQmlAbstractUrlInterceptor::QmldirFile })
        QCOMPARE(interceptor.intercept(picture, type), picture);
}

QTEST_MAIN(TestAssetImages)
#include "tst_assetimages.moc"
