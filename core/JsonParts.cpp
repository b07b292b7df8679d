#include "JsonParts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QtConcurrent/QtConcurrentMap>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>

namespace JsonParts {

namespace {

// Deeper texts are parsed whole: a part sits a level or two above where its
// entries sit in the whole, and the parser's own limit on depth must judge
// the whole.
constexpr int kDeepest = 256;

// The share of text a part holds, at the least two parts a thread: a part
// parsed and worked on while its entries are still in the processor's cache
// costs less than a large one, and many small parts keep the threads evenly
// busy to the end.
constexpr qsizetype kPartBytes = 64 * 1024;

QJsonDocument whole(const QByteArray &json, QJsonParseError *error)
{
    return QJsonDocument::fromJson(json, error);
}

// Just past the string whose opening quote is at `at`; -1 when it does not
// close.
qsizetype stringEnd(const char *data, qsizetype size, qsizetype at)
{
    qsizetype from = at + 1;
    for (;;) {
        const void *found = std::memchr(data + from, '"', size_t(size - from));
        if (!found)
            return -1;
        const qsizetype quote = static_cast<const char *>(found) - data;
        qsizetype slashes = 0;
        while (quote - 1 - slashes > at && data[quote - 1 - slashes] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            return quote + 1;
        from = quote + 1;
    }
}

// A list at the top of a text: the text itself, or the value of a key of
// the record it is. Where its "[" and "]" stand, the commas between its
// entries, and the key that holds it (empty for the text itself).
struct List
{
    qsizetype open = -1;
    qsizetype close = -1;
    QList<qsizetype> commas;
    QByteArray key;
    bool top = false;
};

// The lists at the top of `json` and the keys of its record, as written;
// false when the text is not laid out as JSON is, or nests past kDeepest.
// What lies inside the entries is the parser's to judge.
bool layOut(const QByteArray &json, QList<List> *lists, QByteArrayList *keys)
{
    const char *data = json.constData();
    const qsizetype size = json.size();
    int depth = 0;
    bool record = false;
    // In the record: the next string is a key; a value follows its colon.
    bool keyNext = false;
    bool valueNext = false;
    QByteArray key;
    // The list being walked, and the depth of its entries.
    qsizetype walked = -1;
    int entries = 0;
    bool seen = false;
    for (qsizetype at = 0; at < size; ++at) {
        const char c = data[at];
        switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            break;
        case '"': {
            const qsizetype end = stringEnd(data, size, at);
            if (end < 0)
                return false;
            if (depth == 1 && record && keyNext) {
                key = QByteArray(data + at + 1, end - at - 2);
                keys->append(key);
                keyNext = false;
            } else if (depth == 1) {
                valueNext = false;
            }
            at = end - 1;
            break;
        }
        case '{':
        case '[':
            if (depth == 0) {
                if (seen)
                    return false;
                seen = true;
                record = c == '{';
                keyNext = record;
            }
            if ((depth == 0 && c == '[') || (depth == 1 && record && valueNext && c == '[')) {
                lists->append({ at, -1, {}, depth == 0 ? QByteArray() : key, depth == 0 });
                walked = lists->size() - 1;
                entries = depth + 1;
            }
            if (depth == 1)
                valueNext = false;
            if (++depth > kDeepest)
                return false;
            break;
        case '}':
        case ']':
            if (walked >= 0 && depth == entries && c == ']') {
                (*lists)[walked].close = at;
                walked = -1;
            }
            if (--depth < 0)
                return false;
            break;
        case ',':
            if (walked >= 0 && depth == entries)
                (*lists)[walked].commas.append(at);
            if (depth == 1 && record)
                keyNext = true;
            break;
        case ':':
            if (depth == 1 && record)
                valueNext = true;
            break;
        default:
            if (depth == 0)
                return false;
            if (depth == 1)
                valueNext = false;
            break;
        }
    }
    return seen && depth == 0;
}

} // namespace

QJsonDocument parse(const QByteArray &json, QJsonParseError *error, qsizetype inPartsFrom,
    const EntryWork &work, std::optional<ListPlace> *worked)
{
    if (worked)
        worked->reset();
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    if (json.size() < inPartsFrom || threads < 2)
        return whole(json, error);
    QList<List> lists;
    QByteArrayList keys;
    if (!layOut(json, &lists, &keys))
        return whole(json, error);
    const auto longest = std::max_element(lists.cbegin(), lists.cend(),
        [](const List &a, const List &b) { return a.close - a.open < b.close - b.open; });
    if (longest == lists.cend() || longest->close < 0 || longest->commas.isEmpty())
        return whole(json, error);
    const List &list = *longest;
    // A list under a key written with escapes, or under a key the record
    // names twice, is the whole parse's to read.
    if (!list.top && (list.key.contains('\\') || keys.count(list.key) != 1))
        return whole(json, error);

    // Cuts at the commas nearest to equal shares of the list.
    const qsizetype parts = std::min<qsizetype>(
        std::max<qsizetype>(2 * threads, (list.close - list.open) / kPartBytes),
        list.commas.size() + 1);
    QList<std::pair<qsizetype, qsizetype>> slices;
    qsizetype from = list.open + 1;
    for (qsizetype part = 1; part < parts; ++part) {
        const qsizetype target = list.open + (list.close - list.open) * part / parts;
        const auto cut = std::lower_bound(list.commas.cbegin(), list.commas.cend(), target);
        if (cut == list.commas.cend() || *cut <= from)
            continue;
        slices.append({ from, *cut });
        from = *cut + 1;
    }
    slices.append({ from, list.close });

    const ListPlace place { list.top ? QByteArray() : list.key, list.top };
    QList<QJsonArray> entries(slices.size());
    std::atomic_bool broken = false;
    std::atomic_bool allWorked = true;
    QList<qsizetype> indexes(slices.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    QtConcurrent::blockingMap(indexes, [&](qsizetype index) {
        if (broken.load(std::memory_order_relaxed))
            return;
        const auto &[first, end] = slices.at(index);
        QByteArray part;
        part.reserve(end - first + 2);
        part.append('[');
        part.append(json.constData() + first, end - first);
        part.append(']');
        QJsonParseError partError {};
        const QJsonDocument parsed = QJsonDocument::fromJson(part, &partError);
        if (partError.error != QJsonParseError::NoError || !parsed.isArray()
            || parsed.array().isEmpty()) {
            broken = true;
            return;
        }
        QJsonArray partEntries = parsed.array();
        if (work && !work(place, partEntries))
            allWorked = false;
        entries[index] = std::move(partEntries);
    });
    if (broken)
        return whole(json, error);

    QJsonArray together;
    for (const QJsonArray &part : std::as_const(entries)) {
        for (const QJsonValue &entry : part)
            together.append(entry);
    }
    QJsonDocument result;
    if (list.top) {
        result = QJsonDocument(together);
    } else {
        // The rest of the text with the list emptied, read whole.
        QJsonParseError restError {};
        const QJsonDocument rest
            = QJsonDocument::fromJson(json.left(list.open + 1) + json.mid(list.close), &restError);
        if (restError.error != QJsonParseError::NoError || !rest.isObject())
            return whole(json, error);
        QJsonObject record = rest.object();
        record.insert(QString::fromUtf8(list.key), together);
        result = QJsonDocument(record);
    }
    if (error)
        *error = QJsonParseError { 0, QJsonParseError::NoError };
    if (worked && work && allWorked)
        *worked = place;
    return result;
}

} // namespace JsonParts
