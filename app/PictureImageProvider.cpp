/*
 * Decodes a stored picture from memory for QML, at a size worked out from its own size and the
 * requested one.
 */
#include "PictureImageProvider.h"

#include "AssetImageProvider.h"
#include "PictureStore.h"

#include <QBuffer>
#include <QImageReader>

PictureImageProvider::PictureImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage PictureImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QByteArray bytes = PictureStore::bytes(id);
    // The buffer reads from `bytes` itself, so `bytes` must stay alive and unchanged until the
    // read ends.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool jpeg = bytes.startsWith("\xFF\xD8\xFF");
    QImageReader reader(&buffer, jpeg ? QByteArrayLiteral("jpeg") : QByteArray());
    reader.setAutoDetectImageFormat(!jpeg);
    const QSize natural = reader.size();
    // Without a size in the header, the picture is read unscaled.
    if (natural.isValid())
        reader.setScaledSize(AssetImageProvider::readSize(natural, requestedSize));
    QImage image = reader.read();
    if (size)
        *size = image.size();
    return image;
}
