/*
 * Tracks whether the answer held belongs to the query last asked; answered() credits the latest
 * ask(), so ask() comes first.
 */
#include "ListQuery.h"

bool ListQuery::ask(const QString &query)
{
    m_asked = query;
    return !m_read || m_asked != m_shown;
}

void ListQuery::answered()
{
    m_shown = m_asked;
    m_failed = false;
    m_read = true;
}

bool ListQuery::fail()
{
    m_failed = true;
    // A failed repeat of the shown query keeps its answer.
    if (m_read && m_asked == m_shown)
        return true;
    m_shown = QString();
    m_read = false;
    return false;
}

void ListQuery::clear()
{
    m_asked = QString();
    m_shown = QString();
    m_failed = false;
    m_read = false;
}
