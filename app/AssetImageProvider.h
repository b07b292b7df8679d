#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

// The client's own pictures under "qrc:/visual/" (the brand's logo and
// symbol, the icon set, the illustrations), served as
// "image://assets/<path under visual/>". QML names them by their resource
// URLs; `AssetUrlInterceptor` sends the engine here when it loads one.
//
// Qt's own loading of a picture from a file or a resource first asks every
// image format plugin of the machine which formats it reads, and so loads
// all of them with their libraries; the sign-in window's first frame would
// wait for that. A PNG is read here as PNG and an SVG drawn with Qt SVG,
// without any plugin.
class AssetImageProvider : public QQuickImageProvider
{
public:
    AssetImageProvider();

    // At `requestedSize`, as Qt reads a picture for an image's source size:
    // a missing or zero dimension follows the picture's proportions. Qt does
    // not say which window asks, so the densest screen decides about a PNG's
    // "@2x" twin; a window on a plainer screen scales it down smoothly.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The resource file that `id` names, or an empty string when `id` is not
    // the path of a PNG or SVG file under the pictures' folder: folder and
    // file names of lower-case letters, digits, "-" and "_", a file name
    // that may end in "@2x". Above one device pixel per point, a PNG's "@2x"
    // twin where there is one, as Qt picks it for a resource URL.
    static QString resourcePath(const QString &id, qreal devicePixelRatio = 1.0);

    // The size a picture of `natural` size is read at for `requested`: as
    // asked when both dimensions are given, the picture's proportions kept
    // when only one is, its own size when neither is.
    static QSize readSize(const QSize &natural, const QSize &requested);

    // Reads the PNG at `path` (a file or a resource) as PNG, whatever its
    // name says, at `requested` (see `readSize`); a null image when the file
    // is missing or not a PNG.
    static QImage readPng(const QString &path, const QSize &requested = QSize());

    // Draws the SVG at `path` at `requested` (see `readSize`); a null image
    // when the file is missing or not an SVG.
    static QImage drawSvg(const QString &path, const QSize &requested = QSize());
};
