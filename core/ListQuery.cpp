#include "ListQuery.h"

bool ListQuery::ask(const QString &query)
{
    m_asked = query;
    return m_asked != m_shown;
}

void ListQuery::answered()
{
    m_shown = m_asked;
    m_failed = false;
}

bool ListQuery::fail()
{
    m_failed = true;
    if (!m_shown.isNull() && m_asked == m_shown)
        return true;
    m_shown = QString();
    return false;
}

void ListQuery::clear()
{
    m_asked = QString();
    m_shown = QString();
    m_failed = false;
}
