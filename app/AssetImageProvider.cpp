/*
 * Turns a picture id into an image in steps: resourcePath checks the id and picks the file, the
 * file's ending chooses readPng or drawSvg, and both take their target size from readSize. A
 * failure at any step ends in a null image, which requestImage returns as it is.
 */
#include "AssetImageProvider.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace {

const char kPictureFolder[] = ":/visual/";

} // namespace

AssetImageProvider::AssetImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QString AssetImageProvider::resourcePath(const QString &id, qreal devicePixelRatio)
{
    // A dot is allowed only before the extension, so an id such as "../x.png" does not match and
    // cannot leave the picture folder.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[a-z0-9_-]+/)*[a-z0-9_-]+(?:@2x)?\\.(?:png|svg)$"));
    if (!pattern.match(id).hasMatch())
        return {};
    const QString path = QLatin1String(kPictureFolder) + id;
    if (devicePixelRatio > 1.0 && path.endsWith(QLatin1String(".png"))
        && !path.endsWith(QLatin1String("@2x.png"))) {
        const QString dense = path.chopped(4) + QLatin1String("@2x.png");
        if (QFile::exists(dense))
            return dense;
    }
    return path;
}

QSize AssetImageProvider::readSize(const QSize &natural, const QSize &requested)
{
    // A default QSize is -1 by -1, so a negative dimension counts as not given.
    const int width = qMax(0, requested.width());
    const int height = qMax(0, requested.height());
    if (natural.isEmpty() || (width == 0 && height == 0))
        return natural;
    if (width > 0 && height > 0)
        return { width, height };
    // A 200 by 100 picture asked for at width 50 gets the height 25. At 300 by 2 the height would
    // round to 0, and an empty size cannot hold an image, hence the minimum of 1.
    if (width > 0)
        return { width, qMax(1, qRound(qreal(natural.height()) * width / natural.width())) };
    return { qMax(1, qRound(qreal(natural.width()) * height / natural.height())), height };
}

QImage AssetImageProvider::readPng(const QString &path, const QSize &requested)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    const QSize natural = reader.size();
    if (!natural.isValid())
        return {};
    const QSize target = readSize(natural, requested);
    if (target != natural)
        reader.setScaledSize(target);
    return reader.read();
}

QImage AssetImageProvider::drawSvg(const QString &path, const QSize &requested)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSvgRenderer renderer(file.readAll());
    if (!renderer.isValid())
        return {};
    const QSize target = readSize(renderer.defaultSize(), requested);
    // Reached when the SVG has no usable size of its own; a painter cannot draw on an empty image.
    if (target.isEmpty())
        return {};
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

QImage AssetImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Without a GUI application the ratio counts as 1.0, and no "@2x" twin is chosen.
    const QString path = resourcePath(id, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    QImage image;
    if (path.endsWith(QLatin1String(".png")))
        image = readPng(path, requestedSize);
    else if (!path.isEmpty())
        image = drawSvg(path, requestedSize);
    if (size)
        *size = image.size();
    return image;
}
