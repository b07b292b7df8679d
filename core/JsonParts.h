#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <functional>
#include <optional>

class QJsonArray;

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

// Where the list parsed in parts stands: under `key` of the record the text
// is, or the text itself (`top`).
struct ListPlace
{
    QByteArray key;
    bool top = false;
};

// Work on the entries of a part of the list, done on the thread that parsed
// them while they are fresh: true when it was done and `entries` now hold
// what it made of them, false to keep them as they were parsed.
using EntryWork = std::function<bool(const ListPlace &place, QJsonArray &entries)>;

// `worked`, when given, is set to where the list stands when `work` was done
// on every part of it, and to nothing otherwise (a text parsed whole, or a
// part the work did not take).
QJsonDocument parse(const QByteArray &json, QJsonParseError *error = nullptr,
    qsizetype inPartsFrom = InPartsFrom, const EntryWork &work = {},
    std::optional<ListPlace> *worked = nullptr);

} // namespace JsonParts
