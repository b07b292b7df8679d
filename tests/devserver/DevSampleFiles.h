#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Files as a person sends them to the development server, made in a test:
// pictures, and ZIP archives of product photos named as the photo import
// asks ("<product id>.jpg", then "<product id>__2.jpg", …).
namespace DevSampleFiles {

// A picture of `width` × `height` in `format` ("JPEG", "PNG", "WEBP").
QByteArray picture(int width, int height, const char *format = "JPEG");
// A ZIP with `count` JPEG photos of each product, in the order given.
QByteArray photoArchive(const QList<QPair<QString, int>> &products);

} // namespace DevSampleFiles
