#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The text of a PDF as a person reads it off the page, for the price
// lists a client sends: each page's lines from top to bottom, the pieces
// of a line from left to right with a space where the page leaves a gap
// between words, and two where it leaves a column's gap.
// It reads the files that office programs, Qt and the server itself write:
// objects plain or in object streams, contents deflated or not, and text
// in simple fonts (with their encodings and differences) or in composite
// fonts through their map back to letters. A scanned page has no text, and
// gives no lines.
namespace DevPdfReader {

// The lines of every page of `pdf`; false with a Turkish sentence in
// `error` when the bytes are no PDF that can be read (not a PDF, damaged,
// or encrypted).
bool pages(const QByteArray &pdf, QList<QStringList> *pages, QString *error);

} // namespace DevPdfReader
