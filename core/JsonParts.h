#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

// A JSON text parsed as QJsonDocument::fromJson parses it. A long one whose
// top level is a list, or a record holding a long list (the rows of a list
// answer, the lines of a count), is parsed in parts side by side on the
// thread pool: the list is cut between its entries, each part parsed on its
// own, and the entries put back together in order, so that a large answer
// waits for a fraction of one thread's parse. A text whose parts do not read
// exactly as the whole would (a broken one, a list named twice, one nested
// deeper than a part may be) is parsed whole, with the whole's error.
namespace JsonParts {

// Texts shorter than this are parsed whole: the cutting would cost more
// than it saves.
inline constexpr qsizetype InPartsFrom = 1024 * 1024;

QJsonDocument parse(
    const QByteArray &json, QJsonParseError *error = nullptr, qsizetype inPartsFrom = InPartsFrom);

} // namespace JsonParts
