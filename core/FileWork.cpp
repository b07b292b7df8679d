#include "FileWork.h"

FileWork::FileWork(QObject *owner, const QString &name)
    : m_owner(owner)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(name);
}

FileWork::~FileWork()
{
    // The work under way calls back into the owner, which is still whole.
    m_pool.clear();
    m_pool.waitForDone();
}
