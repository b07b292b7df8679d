#include "DevSampleFiles.h"

#include "DevZip.h"

#include <QBuffer>
#include <QImage>

namespace DevSampleFiles {

QByteArray picture(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // Half transparent where the format keeps it, to show how it is flattened.
    image.fill(QColor(200, 60, 40, QByteArray(format) == "JPEG" ? 255 : 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray photoArchive(const QList<QPair<QString, int>> &products)
{
    QList<QPair<QByteArray, QByteArray>> files;
    for (const auto &[product, count] : products) {
        for (int n = 1; n <= count; ++n) {
            const QByteArray suffix = n == 1 ? QByteArray(".jpg") : "__" + QByteArray::number(n) + ".jpg";
            files.append({ product.toUtf8() + suffix, picture(48 + n, 36 + n) });
        }
    }
    return DevZip::archive(files, true);
}

} // namespace DevSampleFiles
