#pragma once

#include "FakeServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DevFixtures;

// How a list of the development server answers the query it is asked, as a
// server would: the search over the fields its page names, the filters the
// client sends, a period of days, and the page asked for, with the total and
// the pages of the rows that match. Every list of the server answers through
// it: the lists of fixture files (`answer`) and the lists that an area
// computes from its records (`of` a path, then `respond` with the rows).
//
// A search is trimmed and split at white space; a row matches when each word
// occurs in one of its searched fields, letters compared without their case
// by the Turkish rules ("I" and "ı", "İ" and "i" are pairs), so a whole name
// finds its row as well as a part of it does.
class DevListQuery
{
public:
    // How a filter tests a row's value against the query's.
    enum class Test {
        // The same text ("SUPPLIER", an id); `all` asks for no filter.
        Equal,
        // "true" or "false" against a boolean; a row without one counts as
        // `missing`.
        Flag,
        // The row's day (an ISO date or date-time, or a "dd.MM.yyyy …"
        // text) on or after, or on or before, the query's "yyyy-MM-dd".
        From,
        To,
        // "IN": an amount above zero; "OUT": one below.
        Direction,
        // "true": a day before the server's today with something left
        // ("remaining" not zero).
        Overdue,
    };
    struct Filter
    {
        QString key;
        QString field;
        Test test = Test::Equal;
        // The row's value, when it is no key of the row but follows from it.
        std::function<QString(const QJsonObject &)> value = nullptr;
        bool missing = true;
        QString all;
    };

    QStringList searched;
    QList<Filter> filters;
    // A search of this prefix and an id finds that one row
    // ("yarnelit:product:prd-…").
    QString idPrefix;
    // The longest period, in days both ends counted, that the list answers;
    // 0: no limit.
    int longestPeriod = 0;
    // The answer's own figures: a ledger's totals of the period asked, from
    // the rows that match, the rows of the period (whatever the search and
    // the other filters) and the rows before it. Null: the list has none.
    std::function<void(QJsonObject *answer, const QJsonArray &matches, const QJsonArray &period,
        const QJsonArray &before)>
        totals = nullptr;

    // The matching rows as the query groups them (a report by month); null:
    // the rows as they are.
    std::function<QJsonArray(
        const QJsonArray &matches, const FakeRequest &request, QJsonObject *answer)>
        grouped = nullptr;

    // The query of the list at `path`; null for a path of no list.
    static const DevListQuery *of(const QString &path);
    // The answer to `request` when it reads a list of the fixtures (the
    // rows as the writes of the run left them, the file's other keys kept);
    // false when it reads none.
    static bool answer(
        const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response);

    // The rows of `rows` that `request` asks for; false with the refusal
    // when its period cannot be answered.
    bool matching(const QJsonArray &rows, const FakeRequest &request, QJsonArray *matches,
        FakeResponse *refusal) const;
    // The page of the matching rows that `request` asks for, as a list
    // answer: `shape`'s other keys, then "items", "total", "page",
    // "page_size" (and "pages" where `shape` has them); a refusal when the
    // query cannot be answered.
    FakeResponse respond(
        const QJsonArray &rows, const FakeRequest &request, QJsonObject shape = {}) const;

    // Whether `row` is found by `search` (trimmed; an empty one finds every
    // row).
    bool finds(const QJsonObject &row, const QString &search) const;
    // Whether `text` holds every word of `search`, by the rules above.
    static bool holds(const QString &text, const QString &search);
    // `text` in lower case by the Turkish rules.
    static QString lower(const QString &text);

private:
    bool passes(const QJsonObject &row, const Filter &filter, const QString &asked) const;
};
