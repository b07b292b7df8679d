#pragma once

#include <QByteArray>
#include <QString>

// Pictures that came from the server (a product's photos and their
// thumbnails, the candidates of a photo search), kept as their bytes and
// shown through "image://pictures/<n>".
//
// A picture handed to QML as a data URL is a long text that the script
// engine copies again at every reading of the property that holds it; a
// gallery's thumbnails piled up so many of those texts that the engine
// stopped the window to sweep them while the product card opened. A short
// URL costs nothing to read, and the image is decoded once.
//
// Each picture put here gets a URL of its own, never handed out again. The
// store keeps the latest pictures up to a count and a size, and is emptied
// when the session ends. Safe to read from any thread: Qt Quick may load an
// image on a thread of its own.
namespace PictureStore {

// The image provider's name in "image://pictures/…".
inline constexpr char Provider[] = "pictures";

// Keeps `bytes` and returns the URL that shows them; "" for no bytes.
QString put(const QByteArray &bytes);
// The bytes behind `id` (the URL's part after "image://pictures/"); none
// when the store does not hold them (any more).
QByteArray bytes(const QString &id);
// Whether the store holds the picture behind `url`.
bool holds(const QString &url);
// Forgets every picture.
void clear();

// How many pictures and bytes the store keeps at most.
inline constexpr int MaxPictures = 256;
inline constexpr qint64 MaxBytes = 32 * 1024 * 1024;

} // namespace PictureStore
