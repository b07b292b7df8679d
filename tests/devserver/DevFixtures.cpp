/*
 * Serves the JSON answers of the fixture files with the run's changes laid over them, hands out
 * new ids and numbers, and keeps the business clock. setFolder() comes first: it reads every JSON
 * file below the GET folder, which fills the id counters and starts the clock. A write leaves a
 * whole object or a list's rows in the shared record, and rows() looks for the object first, then
 * the list, then the file. Look-ups by key go through indexes made when first asked for, which a
 * write of a list has to update or drop.
 */
#include "DevFixtures.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

// Turkey keeps +03:00 all year.
// A list shorter than this is gone through when a row is put in it, rather
// than indexed.
const qsizetype kIndexedRows = 256;
// In seconds, 10800 in all, as QDateTime takes an offset from UTC.
const int kTurkeyOffset = 3 * 60 * 60;

// A path of the API, never a way out of the fixture folder.
bool safe(const QString &path)
{
    // A path that fails this is answered like one without a file: file() gives a null document and
    // object() an empty object.
    return path.startsWith(QLatin1Char('/')) && !path.contains(QLatin1String(".."));
}

// The business clock: where it started and how long ago. Started when the
// fixtures are read, from the newest record of the business day they hold.
struct Clock
{
    // The time now is `start` plus what `elapsed` has counted, so the two are always set together.
    QDateTime start;
    QElapsedTimer elapsed;
    // The newest time a fixture record of the business day was written.
    QDateTime newest;
};

// Made on the first call and one for the whole process: every store reads the same clock, and
// reading a folder or setting the time in one moves it for all.
Clock &businessClock()
{
    static Clock clock;
    return clock;
}

QDateTime businessDay(const QTime &time)
{
    return QDateTime(QDate::fromString(DevFixtures::today(), Qt::ISODate), time, Qt::OffsetFromUTC,
        kTurkeyOffset);
}

// Starts the clock at `time` on the business day, or just after the newest
// record of that day when that is later.
void startClock(const QTime &time)
{
    // Milliseconds are dropped from `time`, and the clock starts a second past the newest record:
    // with a record at 10:00:00 and `time` 09:00:00 it starts at 10:00:01, with none that day at
    // 09:00:00.
    const QDateTime newest = businessClock().newest;
    QDateTime start = businessDay(QTime(time.hour(), time.minute(), time.second()));
    if (newest.isValid() && newest.addSecs(1) > start)
        start = newest.addSecs(1);
    businessClock().start = start;
    businessClock().elapsed.start();
}

// Taken from UTC and shifted, so the machine's own time zone has no effect: 22:30 UTC gives 01:30.
// Only the time of day is kept; the date comes from businessDay().
QTime wallTime()
{
    return QDateTime::currentDateTimeUtc().toOffsetFromUtc(kTurkeyOffset).time();
}

} // namespace

QDateTime DevFixtures::instant(const QString &time)
{
    // A bare date such as "2026-03-02" has ten characters and is no instant; without this check
    // the ISO reader would take it as midnight.
    if (time.size() <= 10)
        return {};
    QDateTime read = QDateTime::fromString(time, Qt::ISODateWithMs);
    if (!read.isValid())
        return {};
    // A time without an offset is Turkey time.
    if (read.timeSpec() == Qt::LocalTime)
        return QDateTime(read.date(), read.time(), Qt::OffsetFromUTC, kTurkeyOffset);
    // The day can change with the offset: "2026-03-02T22:30:00Z" becomes 01:30 on 3 March.
    return read.toOffsetFromUtc(kTurkeyOffset);
}

QDate DevFixtures::day(const QString &value)
{
    // The instant is tried first because the date written in the text may not be the day in
    // Turkey: "2026-03-02T22:30:00Z" falls on 3 March, while its first ten characters say 2 March.
    const QDateTime at = instant(value);
    return at.isValid() ? at.date() : QDate::fromString(value.left(10), Qt::ISODate);
}

QList<QJsonObject> DevFixtures::newestFirst(const QList<QJsonObject> &rows)
{
    // Each time is parsed once and sorted beside its row, rather than parsed again in every
    // comparison.
    QList<QPair<QDateTime, QJsonObject>> timed;
    timed.reserve(rows.size());
    for (const QJsonObject &row : rows)
        timed.append({ instant(text(row, QStringLiteral("created_at"))), row });
    std::stable_sort(
        timed.begin(), timed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<QJsonObject> sorted;
    sorted.reserve(timed.size());
    for (const auto &entry : std::as_const(timed))
        sorted.append(entry.second);
    return sorted;
}

QString DevFixtures::now()
{
    // The clock starts itself when no folder was read and no time was set.
    if (!businessClock().start.isValid())
        startClock(wallTime());
    const QDateTime end = businessDay(QTime(23, 59, 59));
    // Whole seconds only: 5250 ms after a start at 09:00:00 the time is 09:00:05. The smaller of
    // that and 23:59:59 keeps every answer on the business day.
    const QDateTime at
        = qMin(businessClock().start.addSecs(businessClock().elapsed.elapsed() / 1000), end);
    return at.toOffsetFromUtc(kTurkeyOffset).toString(Qt::ISODate);
}

QString DevFixtures::stamp()
{
    // `last` is shared by every store and is not reset with the clock, so the lock covers both
    // reading and replacing it.
    static QMutex guard;
    static QDateTime last;
    const QMutexLocker locked(&guard);
    if (!businessClock().start.isValid())
        startClock(wallTime());
    QDateTime at = businessClock().start.addMSecs(businessClock().elapsed.elapsed());
    // A second call within the same millisecond, or after the clock was set back, takes the last
    // stamp plus 1 ms: after 09:00:00.500 comes 09:00:00.501.
    if (last.isValid() && at <= last)
        at = last.addMSecs(1);
    last = at;
    return at.toOffsetFromUtc(kTurkeyOffset).toString(Qt::ISODateWithMs);
}

DevFixtures::DevFixtures()
    : m_shared(std::make_shared<Shared>())
{
}

DevFixtures::DevFixtures(const DevFixtures &other)
    : m_folder(other.m_folder)
    , m_shared(DevStoreCopy::copied(other.m_shared))
{
}

DevFixtures &DevFixtures::operator=(const DevFixtures &other)
{
    // The records go through DevStoreCopy::copied() rather than a plain pointer copy, which is
    // what lets a copy of the whole store have records of its own.
    m_folder = other.m_folder;
    m_shared = DevStoreCopy::copied(other.m_shared);
    return *this;
}

void DevFixtures::adopt(const DevFixtures &copy, DevStoreCopy *copying)
{
    // The contents are assigned, not the pointer, since other DevFixtures hold this same pointer.
    // Everything goes along, the id counters too, so an id claimed in the copy is not given out
    // again here.
    if (copy.m_shared != m_shared)
        *m_shared = *copy.m_shared;
    copying->share(copy.m_shared, m_shared);
}

void DevFixtures::keepIndexes(const DevFixtures &copy)
{
    if (copy.m_shared == m_shared)
        return;
    const QHash<QString, Index> &made = copy.m_shared->indexes;
    for (auto index = made.constBegin(); index != made.constEnd(); ++index) {
        // An index goes with the rows it was made of: those of both sides
        // are one and the same (shared, so compared at once) unless a read
        // changed its own.
        if (copy.m_shared->objects.value(index.key()) != m_shared->objects.value(index.key())
            || copy.m_shared->lists.value(index.key()) != m_shared->lists.value(index.key()))
            continue;
        // An index missing here is taken whole, with its numbering of places.
        if (!m_shared->indexes.contains(index.key())) {
            m_shared->indexes.insert(index.key(), index.value());
            continue;
        }
        Index &kept = m_shared->indexes[index.key()];
        // Places can be merged only when both indexes number the rows alike. After one row was put
        // in front, `first` is -1 and place 0 is the second row; in an index made afresh, place 0
        // is the first.
        if (kept.first != index->first || kept.end != index->end)
            continue;
        for (auto key = index->keys.constBegin(); key != index->keys.constEnd(); ++key) {
            if (!kept.keys.contains(key.key()))
                kept.keys.insert(key.key(), key.value());
        }
    }
}

void DevFixtures::setFolder(const QString &resourcesDir)
{
    m_folder = resourcesDir;
    // Files, counters and indexes all come from the old folder's answers, so they go before the
    // new one is read. Objects and lists put by writes stay.
    m_shared->files.clear();
    m_shared->numbers.clear();
    m_shared->indexes.clear();
    readAll();
}

namespace {

// The newest time a record of `value` was written on the business day.
void noteNewest(const QJsonValue &value, QDateTime *newest)
{
    // Goes through arrays and objects at any depth, so the times of nested records count as well.
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            noteNewest(item, newest);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key() == QLatin1String("created_at") || it.key() == QLatin1String("updated_at")
            || it.key() == QLatin1String("applied_at")) {
            const QDateTime at = DevFixtures::instant(it.value().toString());
            // The day compared is the one in Turkey: "2026-03-01T21:30:00Z" is 00:30 on 2 March
            // and counts.
            if (at.isValid() && at.date().toString(Qt::ISODate) == DevFixtures::today()
                && (!newest->isValid() || at > *newest))
                *newest = at;
        } else {
            noteNewest(it.value(), newest);
        }
    }
}

// Visits the text values at any depth, but not the keys of objects.
void visitStrings(const QJsonValue &value, const std::function<void(const QString &)> &visit)
{
    if (value.isString()) {
        visit(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            visitStrings(item, visit);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            visitStrings(it.value(), visit);
    }
}

} // namespace

// Every answer of a GET is read once, and every id and number in it noted,
// so that the counters start above them.
void DevFixtures::readAll()
{
    const QString root = m_folder + QStringLiteral("/GET");
    QDirIterator it(root, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
    QDateTime newest;
    while (it.hasNext()) {
        const QString file = it.next();
        // What is left is the request path: "<folder>/GET/api/v1/sales/x.json" becomes
        // "/api/v1/sales/x", the key that file() looks up.
        QString path = file.mid(root.size());
        path.chop(int(qstrlen(".json")));
        // Ids in file and folder names count too, without what follows a "~".
        for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            note(segment.section(QLatin1Char('~'), 0, 0));
        QFile in(file);
        // A file that can't be opened or parsed is kept as a null document, which reads as an
        // empty object or a list without rows.
        const QJsonDocument document
            = in.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(in.readAll()) : QJsonDocument();
        m_shared->files.insert(path, document);
        const QJsonValue whole
            = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        visitStrings(whole, [this](const QString &value) { note(value); });
        noteNewest(whole, &newest);
    }
    // Has to be set before startClock(), which reads it; it stays invalid when no record is of the
    // business day.
    businessClock().newest = newest;
    startClock(wallTime());
}

void DevFixtures::setClock(const QTime &time)
{
    startClock(time);
}

void DevFixtures::note(const QString &value) const
{
    // "emp-0006", "plan-xlsx-0001", "SAT/2026/0043": a prefix without blanks
    // and a number at the end.
    static const QRegularExpression numbered(QStringLiteral("^([^\\s]*[-/])(\\d{1,9})$"));
    // Longer texts are passed over before the pattern is tried.
    if (value.size() > 40)
        return;
    const QRegularExpressionMatch match = numbered.match(value);
    if (!match.hasMatch())
        return;
    const QString prefix = match.captured(1);
    const QString digits = match.captured(2);
    // Number and width grow apart from each other: "emp-0006" and "emp-12" leave 12 and 4, so the
    // next id is "emp-0013". The prefix runs to the last "-" or "/", so "SAT/2026/0043" counts
    // under "SAT/2026/".
    QPair<qint64, int> &largest = m_shared->numbers[prefix];
    largest.first = qMax(largest.first, digits.toLongLong());
    largest.second = qMax(largest.second, int(digits.size()));
}

QString DevFixtures::claim(const QString &prefix) const
{
    return reserve(prefix, 1).id(0);
}

DevFixtures::Block DevFixtures::reserve(const QString &prefix, qint64 count) const
{
    // A prefix not seen before starts at 0, so its first id ends in 0001. With 6 as the largest, a
    // block of three begins at 7 and leaves 9, so the next claim gets 10.
    QPair<qint64, int> &largest = m_shared->numbers[prefix];
    const int width = largest.second > 0 ? largest.second : 4;
    largest.second = width;
    const Block block { prefix, largest.first + 1, count, width };
    largest.first += count;
    return block;
}

void DevFixtures::giveBack(const Block &block, qint64 used) const
{
    QPair<qint64, int> &largest = m_shared->numbers[block.prefix];
    // The block is still the last one given out when the counter stands at its end. For the block
    // 7 to 9 with one id used, the counter goes from 9 back to 7 and the next id is 8; had 10 been
    // claimed since, nothing is given back.
    if (largest.first == block.first + block.count - 1 && used < block.count)
        largest.first = block.first + used - 1;
}

QString DevFixtures::Block::id(qint64 n) const
{
    // `n` counts from 0. The width only pads: with width 4, 43 is written 0043 and 10000 keeps its
    // five digits.
    return prefix + QString::number(first + n).rightJustified(width, QLatin1Char('0'));
}

QJsonDocument DevFixtures::file(const QString &path) const
{
    if (!safe(path))
        return {};
    return m_shared->files.value(path);
}

bool DevFixtures::changedAt(const QString &path) const
{
    return m_shared->objects.contains(path) || m_shared->lists.contains(path);
}

QStringList DevFixtures::records(const QString &prefix) const
{
    QStringList paths;
    // Exactly one segment below: the prefix itself, deeper paths and names with a "~" are left
    // out.
    const auto below = [&prefix](const QString &path) {
        if (!path.startsWith(prefix) || path.size() == prefix.size())
            return false;
        const QString rest = path.mid(prefix.size());
        return !rest.contains(QLatin1Char('/')) && !rest.contains(QLatin1Char('~'));
    };
    for (auto it = m_shared->files.constBegin(); it != m_shared->files.constEnd(); ++it) {
        if (below(it.key()) && it.value().isObject())
            paths.append(it.key());
    }
    for (auto it = m_shared->objects.constBegin(); it != m_shared->objects.constEnd(); ++it) {
        if (below(it.key()) && !paths.contains(it.key()))
            paths.append(it.key());
    }
    // A QHash has no fixed order, so without the sort the paths could come in a different order
    // each run.
    paths.sort();
    return paths;
}

QString DevFixtures::text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

int DevFixtures::nextNumber(const QJsonArray &rows, const QString &key)
{
    // An ending that is no number reads as 0: for "usr-0002", "usr-0009" and "cus-anadolu" the
    // largest of 3 rows, 2, 9 and 0 is 9, and the answer is 10.
    int largest = int(rows.size());
    for (const QJsonValue &row : rows)
        largest = qMax(largest, text(row.toObject(), key).section(QLatin1Char('-'), -1).toInt());
    return largest + 1;
}

QJsonArray DevFixtures::page(const QJsonArray &rows, int page, int size)
{
    QJsonArray items;
    // Page 3 at 20 a page starts at position 40. A page below 1 is read as the first, and one past
    // the end gives no items.
    for (qsizetype i = qsizetype(qMax(1, page) - 1) * size; i < rows.size() && items.size() < size;
         ++i)
        items.append(rows.at(i));
    return items;
}

QJsonObject DevFixtures::envelope(const QJsonArray &rows, int page, int size)
{
    // "total" counts all the rows, not those on the page.
    return QJsonObject { { QStringLiteral("items"), DevFixtures::page(rows, page, size) },
        { QStringLiteral("total"), rows.size() }, { QStringLiteral("page"), qMax(1, page) },
        { QStringLiteral("page_size"), size } };
}

FakeResponse DevFixtures::refused(const QString &message, const QString &field)
{
    return FakeResponse::error(422, message, { field });
}

QJsonObject DevFixtures::envelope(const QJsonArray &rows, const QString &page, const QString &size)
{
    // Text that is no number reads as 0: a "page_size" that is missing or "-5" gives 20, and "500"
    // gives 100.
    const int asked = size.toInt();
    return envelope(rows, qMax(1, page.toInt()), asked > 0 ? qMin(asked, 100) : 20);
}

QJsonObject DevFixtures::object(const QString &path) const
{
    if (!safe(path))
        return {};
    const auto put = m_shared->objects.constFind(path);
    if (put != m_shared->objects.constEnd())
        return *put;
    const QJsonObject stored = file(path).object();
    // The file's answer still takes in rows that writes put into its list, through changed().
    return stored.isEmpty() ? stored : changed(path, stored).toObject();
}

QJsonArray DevFixtures::fileRows(const QString &path) const
{
    const QJsonDocument document = file(path);
    return document.isArray() ? document.array()
                              : document.object().value(QStringLiteral("items")).toArray();
}

const QJsonArray DevFixtures::rows(const QString &path) const
{
    const auto put = m_shared->objects.constFind(path);
    if (put != m_shared->objects.constEnd())
        return put->value(QStringLiteral("items")).toArray();
    const auto list = m_shared->lists.constFind(path);
    return list != m_shared->lists.constEnd() ? *list : fileRows(path);
}

QString DevFixtures::indexKey(const QString &key, Qt::CaseSensitivity sensitivity)
{
    // The ending keeps the exact and the any-case index of one key side by side. putRow() tells
    // them apart by it, so a key must not itself end in "/i".
    return sensitivity == Qt::CaseSensitive ? key : key + QStringLiteral("/i");
}

QString DevFixtures::indexValue(const QJsonObject &row, const QString &key, bool folded)
{
    // Rows without a text at `key` are all indexed under the empty value.
    const QString value = text(row, key);
    return folded ? value.toCaseFolded() : value;
}

const QHash<QString, QList<qint64>> &DevFixtures::indexOf(
    const QString &path, const QString &key, Qt::CaseSensitivity sensitivity) const
{
    // An index describes the list that rows() gives at this moment, so whatever changes that list
    // has to update the index or remove it. The reference returned lasts only until the indexes
    // are changed again.
    const QJsonArray list = rows(path);
    auto index = m_shared->indexes.find(path);
    if (index == m_shared->indexes.end()) {
        index = m_shared->indexes.insert(path, Index());
        index->end = list.size();
    }
    const QString name = indexKey(key, sensitivity);
    auto values = index->keys.find(name);
    if (values == index->keys.end()) {
        values = index->keys.insert(name, {});
        values->reserve(list.size());
        const bool folded = sensitivity == Qt::CaseInsensitive;
        // Places count on from `first`, which is below 0 once rows were put in front, so an index
        // by a further key agrees with those made earlier. Going through the list in order leaves
        // the places of each value ascending.
        for (qsizetype i = 0; i < list.size(); ++i)
            (*values)[indexValue(list.at(i).toObject(), key, folded)].append(index->first + i);
    }
    return *values;
}

QJsonObject DevFixtures::row(const QString &path, const QString &id) const
{
    const QList<qint64> places = indexOf(path, QStringLiteral("id"), Qt::CaseSensitive).value(id);
    if (places.isEmpty())
        return {};
    // A place becomes a position by taking off `first`: after two rows were put in front `first`
    // is -2, and the row at place 0 is at position 2.
    return rows(path).at(places.first() - m_shared->indexes.value(path).first).toObject();
}

QList<QJsonObject> DevFixtures::rowsWhere(const QString &path, const QString &key,
    const QString &value, Qt::CaseSensitivity sensitivity) const
{
    const QList<qint64> places = indexOf(path, key, sensitivity)
                                     .value(sensitivity == Qt::CaseSensitive
                                             ? value
                                             : value.toCaseFolded());
    const QJsonArray list = rows(path);
    // Read after indexOf(), which makes the index when there is none.
    const qint64 first = m_shared->indexes.value(path).first;
    QList<QJsonObject> found;
    found.reserve(places.size());
    for (const qint64 place : places)
        found.append(list.at(place - first).toObject());
    return found;
}

QJsonValue DevFixtures::changed(const QString &path, const QJsonValue &answer) const
{
    const auto put = m_shared->objects.constFind(path);
    if (put != m_shared->objects.constEnd())
        return *put;
    const auto list = m_shared->lists.constFind(path);
    if (list == m_shared->lists.constEnd())
        return answer;
    // An answer that is a bare array is replaced whole; only an envelope has a total to carry on.
    if (answer.isArray())
        return *list;
    QJsonObject envelope = answer.toObject();
    if (!envelope.contains(QStringLiteral("items")))
        return answer;
    // The total moves by the rows added rather than becoming the list's size, since a file may
    // hold just one page: 20 items with a total of 57 and one new row give 58.
    const qsizetype added = list->size() - fileRows(path).size();
    envelope.insert(QStringLiteral("items"), *list);
    if (envelope.value(QStringLiteral("total")).isDouble())
        envelope.insert(
            QStringLiteral("total"), envelope.value(QStringLiteral("total")).toInt() + int(added));
    return envelope;
}

void DevFixtures::putObject(const QString &path, const QJsonObject &object)
{
    m_shared->objects.insert(path, object);
    // rows() now reads the "items" of this object, so places worked out from the former list no
    // longer hold.
    m_shared->indexes.remove(path);
}

namespace {

// `row` in `list` in place of its row with the same "id", or, when it has
// none, first or last; the list gone through.
void putInto(QJsonArray *list, const QJsonObject &row, bool first)
{
    // Goes through the whole list, which is why putRow() uses it only for short lists and for
    // those behind a put object.
    const QString id = DevFixtures::text(row, QStringLiteral("id"));
    for (qsizetype at = 0; at < list->size(); ++at) {
        if (DevFixtures::text(list->at(at).toObject(), QStringLiteral("id")) == id) {
            list->replace(at, row);
            return;
        }
    }
    if (first)
        list->prepend(row);
    else
        list->append(row);
}

} // namespace

void DevFixtures::putRow(const QString &path, const QJsonObject &row, bool first)
{
    const QString id = row.value(QStringLiteral("id")).toString();
    if (m_shared->objects.contains(path)) {
        // The list is read from the answer put there, which this row does
        // not change: it is kept beside it, as the list was before.
        QJsonArray list = rows(path);
        putInto(&list, row, first);
        m_shared->lists.insert(path, list);
        return;
    }
    // A short list is gone through; a long one, or one asked by a key
    // already, is found through its index.
    if (!m_shared->indexes.contains(path) && rows(path).size() < kIndexedRows) {
        QJsonArray list
            = m_shared->lists.contains(path) ? m_shared->lists.take(path) : fileRows(path);
        putInto(&list, row, first);
        m_shared->lists.insert(path, list);
        return;
    }
    // Asked before the list is taken out below, since indexOf() reads it through rows(). The
    // places are a copy, because the loop over the keys changes the index's own lists.
    const QList<qint64> places = indexOf(path, QStringLiteral("id"), Qt::CaseSensitive).value(id);
    Index &index = m_shared->indexes[path];
    // The list is taken out while it changes, so that it is changed in
    // place rather than copied whole.
    QJsonArray list
        = m_shared->lists.contains(path) ? m_shared->lists.take(path) : fileRows(path);
    // Keeps the places ascending, which is what makes rowsWhere() answer in the list's order.
    const auto placeIn = [](QList<qint64> *places, qint64 place) {
        places->insert(std::lower_bound(places->begin(), places->end(), place), place);
    };
    if (!places.isEmpty()) {
        const qint64 place = places.first();
        const QJsonObject old = list.at(place - index.first).toObject();
        list.replace(place - index.first, row);
        // The row keeps its place, so only the keys whose value changed are touched: its place
        // leaves the old value's list and is sorted into the new one's.
        for (auto key = index.keys.begin(); key != index.keys.end(); ++key) {
            const bool folded = key.key().endsWith(QLatin1String("/i"));
            const QString name = folded ? key.key().chopped(2) : key.key();
            const QString was = indexValue(old, name, folded);
            const QString now = indexValue(row, name, folded);
            if (was == now)
                continue;
            const auto from = key->find(was);
            if (from != key->end()) {
                from->removeOne(place);
                if (from->isEmpty())
                    key->erase(from);
            }
            placeIn(&(*key)[now], place);
        }
    } else {
        // No other row's place changes: in front, `first` goes from 0 to -1 and the row gets -1;
        // at the end, with `end` at 5, it gets 5 and `end` becomes 6.
        const qint64 place = first ? --index.first : index.end++;
        if (first)
            list.prepend(row);
        else
            list.append(row);
        for (auto key = index.keys.begin(); key != index.keys.end(); ++key) {
            const bool folded = key.key().endsWith(QLatin1String("/i"));
            QList<qint64> &at = (*key)[indexValue(row, folded ? key.key().chopped(2) : key.key(), folded)];
            // The new place is the lowest or the highest of all, so adding it at that end keeps
            // the order without a search.
            if (first)
                at.prepend(place);
            else
                at.append(place);
        }
    }
    // From the taking out to this line rows() would answer from the file, so nothing in between
    // may read the path.
    m_shared->lists.insert(path, list);
}

void DevFixtures::putRows(const QString &path, const QJsonArray &rows)
{
    m_shared->lists.insert(path, rows);
    // Every place may have changed; the next look-up makes the index again from the new rows.
    m_shared->indexes.remove(path);
}
