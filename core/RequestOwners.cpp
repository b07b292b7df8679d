/*
 * Tells which tag owns a request: that of the answer now running, or else the newest visit still
 * open.
 */
#include "RequestOwners.h"

#include <QRegularExpression>

QString RequestOwners::begin(const QString &name)
{
    const QString tag = name + QLatin1Char('#') + QString::number(++m_serial);
    m_open.append(tag);
    return tag;
}

void RequestOwners::end(const QString &tag)
{
    // Removing by tag instead of from the end lets views close in any order.
    m_open.removeAll(tag);
}

QString RequestOwners::current() const
{
    if (m_inAnswer)
        return m_answering;
    return m_open.isEmpty() ? QString() : m_open.constLast();
}

RequestOwners::Answering::Answering(RequestOwners &owners, const QString &owner)
    : m_owners(owners)
    , m_saved(owners.m_answering)
    , m_wasAnswering(owners.m_inAnswer)
{
    // The previous owner was saved above, so answers may nest if they end in reverse order.
    m_owners.m_answering = owner;
    m_owners.m_inAnswer = true;
}

RequestOwners::Answering::~Answering()
{
    m_owners.m_answering = m_saved;
    m_owners.m_inAnswer = m_wasAnswering;
}

QString RequestOwners::nameOf(const QString &tag)
{
    static const QRegularExpression number(QStringLiteral("#\\d+"));
    return QString(tag).remove(number);
}
