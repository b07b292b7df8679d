#pragma once

#include <QByteArray>
#include <QStringList>

// A one-page PDF of text lines, as the development server answers a
// document's PDF that no fixture file holds. Letters outside Latin-1 (ş, ğ,
// ı, …) are written as their nearest Latin letter.
namespace DevPdf {

QByteArray textPage(const QStringList &lines);

} // namespace DevPdf
