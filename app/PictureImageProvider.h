#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

// Serves the pictures of `PictureStore` as "image://pictures/<n>". A JPEG is
// read as JPEG, without asking every image plugin of the machine first; any
// other picture the server sent is read as Qt recognises it. A picture the
// store no longer holds is an empty image: nothing is drawn.
class PictureImageProvider : public QQuickImageProvider
{
public:
    PictureImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
