#pragma once

#include "DevStoreCopy.h"
#include "FakeServer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

// Read access to the development server's fixture answers, for the answers
// that it computes from them: the JSON that a GET of a path would answer,
// with what the writes of the run changed there. Copies share one record of
// those changes, so every computed part of a server sees the records that
// another part created or changed (a new warehouse, a changed packaging),
// and the files read so far: the server never writes a fixture file, so
// each is read once. A copy made while the whole store is copied
// (DevStoreCopy) shares the records of the store's copy instead: the
// records of the run are the store's, and a copy of the store has its own.
class DevFixtures
{
public:
    DevFixtures();
    DevFixtures(const DevFixtures &other);
    DevFixtures &operator=(const DevFixtures &other);

    void setFolder(const QString &resourcesDir);
    QString folder() const { return m_folder; }

    // The fixture file's answer to "GET <path>", as it is on disk, or a null
    // document when no file answers it.
    QJsonDocument file(const QString &path) const;
    // Whether a write of the run changed what "GET <path>" answers.
    bool changedAt(const QString &path) const;
    // The paths one segment below `prefix` ("/api/v1/sales/") that hold a
    // record: a fixture file's object or one that a write put there, sorted.
    QStringList records(const QString &prefix) const;

    // The object that "GET <path>" answers, or an empty object.
    QJsonObject object(const QString &path) const;
    // The rows of a list answer: its "items", or the array itself; those of
    // an answer that a write put there, else of the list as the writes left
    // it, else of the file. Constant, so that going through them never
    // copies the list.
    const QJsonArray rows(const QString &path) const;
    // The row whose "id" is `id` among the rows of `path` (the first, were
    // there more).
    QJsonObject row(const QString &path, const QString &id) const;
    // The rows of `path` whose text at `key` is `value` (in any case, with
    // Qt::CaseInsensitive), in the list's order. A row and the rows of a
    // key are found through an index of the list by that key, made the
    // first time the list is asked by it and kept by every write of the
    // list (putRow), so that a look-up costs what it finds, not the list.
    QList<QJsonObject> rowsWhere(const QString &path, const QString &key, const QString &value,
        Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const;

    // `answer`, a fixture file's answer to "GET <path>", with the changes
    // of the run: the object a write put there, or the list's rows as they
    // stand now (an envelope's "total" follows them).
    QJsonValue changed(const QString &path, const QJsonValue &answer) const;

    // A new id or document number of the kind `prefix` ("emp-", "fe-",
    // "SAT/2026/"): the number after the largest that any fixture file holds
    // under that prefix (in any value or file name, also of records that no
    // list shows) or that this run gave out, written with as many digits as
    // the fixtures' numbers of that kind (4 when there are none). One counter
    // per kind, shared by every copy, so that a new record never takes the
    // id or number of a fixture record.
    QString claim(const QString &prefix) const;
    // `count` ids of the kind `prefix` given out at once, as as many claims
    // would, for records made apart from the store (on another thread):
    // the nth of them is id(n).
    struct Block
    {
        QString prefix;
        qint64 first = 0;
        qint64 count = 0;
        int width = 4;
        QString id(qint64 n) const;
    };
    Block reserve(const QString &prefix, qint64 count) const;
    // Gives the ids of `block` past its first `used` back, when none of its
    // kind was given out since: a block set aside for as many records as a
    // file has rows leaves no gap for the rows that made none.
    void giveBack(const Block &block, qint64 used) const;

    // The number that follows the largest ending `key` of `rows`
    // ("SG-2025-0131", "usr-0004"), and never one below the number of rows,
    // so that a list of named ids ("cus-anadolu") numbers its new rows after
    // them and a list of UUIDs gets a number of its own for each.
    static int nextNumber(const QJsonArray &rows, const QString &key = QStringLiteral("id"));
    // The text of `key` of `object`, or a null string when it is no string.
    static QString text(const QJsonObject &object, const QString &key);
    // A write refused for the value of `field`: 422 naming it, as the
    // client reads such an answer.
    static FakeResponse refused(const QString &message, const QString &field);
    // The fixtures' today: the day of every write that names none.
    static QString today() { return QStringLiteral("2026-03-02"); }
    // The business clock, in Turkey time ("2026-03-02T09:05:12+03:00"): the
    // time every write is stamped with. It starts, when the fixtures are
    // read, on the business day at the time of day of the machine's clock
    // (or the time `setClock` sets: the demo's 09:00), never before the
    // newest record of that day in the fixtures, and moves on with the
    // elapsed time from there, so that a record written later is never
    // stamped earlier; it stops at the day's end.
    static QString now();
    // The business clock to the millisecond, as a record's version is
    // stamped ("updated_at"): never the same stamp twice in a run, each
    // later than the one before, so that two changes made within one
    // second (or one millisecond) are two versions.
    static QString stamp();
    // Sets the business clock to `time` of the business day (still never
    // before the fixtures' newest record of that day); it moves on from
    // there.
    static void setClock(const QTime &time);
    // The instant of a record's time in Turkey time: an ISO date-time with
    // an offset, or one without, which is Turkey time already; invalid for
    // anything else.
    static QDateTime instant(const QString &time);
    // The day in Turkey of a record's date ("2026-03-02") or time; invalid
    // for anything else.
    static QDate day(const QString &value);
    // `rows` newest first by their "created_at" instants, each read once;
    // rows of one moment keep their order.
    static QList<QJsonObject> newestFirst(const QList<QJsonObject> &rows);
    // Rows `page` (counted from 1) of `rows`, `size` a page.
    static QJsonArray page(const QJsonArray &rows, int page, int size);
    // That page as a list answer: "items", "total", "page", "page_size".
    static QJsonObject envelope(const QJsonArray &rows, int page, int size);
    // The page a request asks for by its "page" and "page_size" (20 a page
    // unless it asks for 1 to 100) as a list answer.
    static QJsonObject envelope(const QJsonArray &rows, const QString &page, const QString &size);

    // The user whose request the server is carrying out: the author of
    // every record it writes (its "created_by_username", its "actor").
    void setActor(const QString &username) const { m_shared->actor = username; }
    QString actor() const { return m_shared->actor; }

    // From now on "GET <path>" answers `object`.
    void putObject(const QString &path, const QJsonObject &object);
    // The list `path` holds `row` in place of its row with the same "id",
    // or, when it has none, as its first row (a list of the newest first)
    // or its last.
    void putRow(const QString &path, const QJsonObject &row, bool first = true);
    // The list `path` holds `rows`.
    void putRows(const QString &path, const QJsonArray &rows);

    // The records of `copy`, a copy of this store changed since, become
    // this store's own, in place, so that every DevFixtures sharing this
    // store's records reads them; `copying`, the copy of the rest of the
    // store onto this one, keeps them.
    void adopt(const DevFixtures &copy, DevStoreCopy *copying);
    // Takes the indexes that `copy`, a copy of these records that nothing
    // changed since, made of its lists and these records lack.
    void keepIndexes(const DevFixtures &copy);

private:
    // The index of a list: each row's place, and the places of the rows
    // of each value of each key asked by. A row's place is a number that
    // stays while rows are put before or after it: its position in the
    // list is that number less the first row's.
    struct Index
    {
        qint64 first = 0;
        qint64 end = 0;
        // "<key>" or "<key>/i" (in any case) → value → places, in order.
        QHash<QString, QHash<QString, QList<qint64>>> keys;
    };

    struct Shared
    {
        // What the writes of the run put at a path: a whole answer, or a
        // list's rows.
        QHash<QString, QJsonObject> objects;
        QHash<QString, QJsonArray> lists;
        // The fixture files, by path, read once when the folder is set.
        QHash<QString, QJsonDocument> files;
        // The largest number under each prefix of an id or a document
        // number, and the digits it was written with.
        QHash<QString, QPair<qint64, int>> numbers;
        QString actor;
        // The indexes of the lists asked by a key, by path.
        QHash<QString, Index> indexes;
    };

    QJsonArray fileRows(const QString &path) const;
    // The index of `path` by `key` (the places of the rows of each value),
    // made now when there is none.
    const QHash<QString, QList<qint64>> &indexOf(
        const QString &path, const QString &key, Qt::CaseSensitivity sensitivity) const;
    static QString indexKey(const QString &key, Qt::CaseSensitivity sensitivity);
    static QString indexValue(const QJsonObject &row, const QString &key, bool folded);
    void readAll();
    void note(const QString &value) const;

    QString m_folder;
    std::shared_ptr<Shared> m_shared;
};
