#pragma once

#include "AnswerReader.h"

#include <QString>
#include <QVariantMap>

// One kind of record the lookup service searches for: which server resource
// it reads, how that resource names its page parameter, how a search's scope
// is used, which fixed filters go with it and which display fields are
// composed into each row.
struct LookupKind
{
    static constexpr int PageSize = 20;
    static constexpr int MaxSearchLength = 128; // UTF-16 code units

    enum class Scope {
        None, // a scope given with this kind is ignored
        RequiredSegment, // the scope is a path segment; without one nothing is sent
        OptionalSegment, // the scope is a path segment when given
        Query, // the scope goes into the query as `scopeParameter` when given
    };

    enum class Display { Record, Vehicle, WorkOrder, Job, WorkVisit, Due };

    QString name;
    QString path; // below "/api/v1"
    QString pathSuffix; // after the scope segment, if any
    Scope scope = Scope::None;
    QString scopeParameter;
    QString filterKey; // a fixed filter, when not empty
    QString filterValue;
    bool activeOnly = false; // "is_active" = "true"
    Display display = Display::Record;

    // The kind of that exact name, or null. The table is built once, on first use.
    static const LookupKind *find(const QString &name);

    // "page_number" or "page", as the kind's resource names it.
    QString pageParameter() const;

    // The complete request path of one search, from "/api/v1" with its encoded
    // query; empty when nothing may be sent (a required scope that is missing,
    // or a scope that is no usable path segment).
    QString requestPath(int page, const QString &text, const QString &scopeId) const;

    // Writes the kind's display fields ("name", "code") into a record.
    void compose(QVariantMap &row) const;

    // What a row of this kind carries with their kinds to be offered: its
    // id, which a pick sends and every row has, and, where the row has
    // them, what a pick takes further (a product's name, code, prices and
    // version into a line, a tax rate's percentage, what remains of a due).
    // A page with a record that lacks its id or has a field of another kind
    // is a failed search.
    const AnswerReader::Fields &rowFields() const;

    // The search text as sent: trimmed, then cut to its first 128 UTF-16 code
    // units without splitting a surrogate pair.
    static QString searchText(const QString &text);
};
