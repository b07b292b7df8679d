/*
 * Keeps secrets in a hash behind one mutex. Each read, write and remove takes the same path: lock,
 * count, log and perhaps wait in pass(), then check the failure flag, then use the items. As flags
 * and items are looked at after the gate, a test can hold a call, change either and let the call
 * go on with the new state. Waiting gives up the mutex, so the getters and setters work from
 * another thread meanwhile.
 */
#include "FakeVault.h"

#include "SecureBytes.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

FakeVault::~FakeVault()
{
    for (Item &item : m_items)
        SecureBytes::wipe(item.secret);
}

void FakeVault::pass(const QString &call)
{
    // Called with the mutex held.
    m_calls.append(call);
    if (!m_held)
        return;
    ++m_waiting;
    // One deadline covers the whole loop, so being woken without a pass does not restart the time
    // limit.
    QDeadlineTimer deadline(GateTimeoutMs);
    // Each wake-up reaches all waiting calls, and the first to retake the mutex uses the pass.
    // With three waiting and one releaseOne(), m_passes goes 1 to 0 and m_waiting 3 to 2; the
    // other two sleep again. A call that times out goes on as if let through.
    while (m_held && m_passes == 0) {
        if (!m_gateOpened.wait(&m_mutex, deadline))
            break;
    }
    if (m_held && m_passes > 0)
        --m_passes;
    --m_waiting;
}

CredentialResult FakeVault::read(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    ++m_reads;
    pass(QStringLiteral("read:") + key);
    CredentialResult result;
    if (m_readFails)
        return result;
    const auto it = m_items.constFind(key);
    result.found = it != m_items.constEnd();
    // A missing item is still ok, with found false; only a found item can be broken, and its
    // secret is then left out.
    result.ok = !(result.found && m_readBroken);
    if (result.found && result.ok)
        result.secret = SecureBytes::unsharedCopy(it->secret);
    return result;
}

CredentialResult FakeVault::write(const QString &key, const QByteArray &secret)
{
    QMutexLocker lock(&m_mutex);
    ++m_writes;
    pass(QStringLiteral("write:") + key);
    CredentialResult result;
    if (m_writeFails)
        return result;
    auto it = m_items.find(key);
    if (it == m_items.end()) {
        m_items.insert(
            key, Item { SecureBytes::unsharedCopy(secret), CredentialVault::itemLabel() });
    } else {
        // Only the secret is replaced; an existing item keeps its label, even one changed by
        // setLabel().
        SecureBytes::wipe(it->secret);
        it->secret = SecureBytes::unsharedCopy(secret);
    }
    result.ok = true;
    return result;
}

CredentialResult FakeVault::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    ++m_removes;
    pass(QStringLiteral("remove:") + key);
    CredentialResult result;
    if (m_removeFails)
        return result;
    auto it = m_items.find(key);
    if (it != m_items.end()) {
        SecureBytes::wipe(it->secret);
        m_items.erase(it);
    }
    result.ok = true;
    return result;
}

void FakeVault::setItem(const QString &key, const QByteArray &secret)
{
    QMutexLocker lock(&m_mutex);
    // Replaces the whole item, label included, and is neither gated, counted nor logged.
    m_items.insert(key, Item { SecureBytes::unsharedCopy(secret), CredentialVault::itemLabel() });
}

bool FakeVault::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_items.contains(key);
}

QByteArray FakeVault::secret(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // A missing key gives empty bytes, as an empty secret does; contains() tells them apart.
    return m_items.value(key).secret;
}

QString FakeVault::label(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_items.value(key).label;
}

void FakeVault::setLabel(const QString &key, const QString &label)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_items.find(key);
    if (it != m_items.end())
        it->label = label;
}

QStringList FakeVault::keys() const
{
    QMutexLocker lock(&m_mutex);
    QStringList list = m_items.keys();
    // QHash has no fixed order, so sorting makes the list comparable.
    list.sort();
    return list;
}

int FakeVault::itemCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_items.size());
}

void FakeVault::setReadFails(bool fails)
{
    QMutexLocker lock(&m_mutex);
    m_readFails = fails;
}

void FakeVault::setWriteFails(bool fails)
{
    QMutexLocker lock(&m_mutex);
    m_writeFails = fails;
}

void FakeVault::setRemoveFails(bool fails)
{
    QMutexLocker lock(&m_mutex);
    m_removeFails = fails;
}

void FakeVault::setReadFoundButBroken(bool broken)
{
    QMutexLocker lock(&m_mutex);
    m_readBroken = broken;
}

int FakeVault::readCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_reads;
}

int FakeVault::writeCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

int FakeVault::removeCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_removes;
}

QStringList FakeVault::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void FakeVault::hold()
{
    QMutexLocker lock(&m_mutex);
    m_held = true;
    m_passes = 0;
}

void FakeVault::release()
{
    QMutexLocker lock(&m_mutex);
    m_held = false;
    m_passes = 0;
    m_gateOpened.wakeAll();
}

void FakeVault::releaseOne()
{
    QMutexLocker lock(&m_mutex);
    // A pass granted while the gate is held but nobody waits is kept for the next call; hold() and
    // release() discard unused ones.
    ++m_passes;
    m_gateOpened.wakeAll();
}

int FakeVault::waiting() const
{
    QMutexLocker lock(&m_mutex);
    return m_waiting;
}

bool FakeVault::waitForWaiting(int count, int timeoutMs) const
{
    return TestSupport::waitUntil([&] { return waiting() >= count; }, timeoutMs);
}
