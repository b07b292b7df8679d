#pragma once

#include <QString>

// Which query the rows a list shows answer, and whether its last read
// failed. A list shows rows only under the query they answer: a failed read
// of the same query (a refresh) keeps its rows, a failed read of another
// query (another search text, filter or page) shows none of the old rows
// under the new query. A query is whatever tells one read of the list from
// another, usually its path with the query string.
class ListQuery
{
public:
    // A read of `query` is sent. Returns whether it asks for other rows than
    // those shown.
    bool ask(const QString &query);
    // The read asked last answered: the rows shown now answer its query.
    void answered();
    // The read asked last failed. Returns whether the rows shown answer its
    // query, and so stay; when not, the list drops them.
    bool fail();
    // The last read failed: a view that shows the list again reads it afresh
    // rather than show what the failure left without its message.
    bool failed() const { return m_failed; }
    // The rows shown, none included, answer a read of the list: only then
    // may the list say that it is empty.
    bool read() const { return m_read; }
    // The query asked last.
    QString asked() const { return m_asked; }
    // Nothing asked, nothing shown, nothing failed.
    void clear();

private:
    QString m_asked;
    QString m_shown;
    bool m_failed = false;
    bool m_read = false;
};
