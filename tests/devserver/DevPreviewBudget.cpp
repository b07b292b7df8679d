/*
 * Keeps a running byte total of previews and evicts the oldest once it passes the bound. The hash,
 * the age list and the total must change together, so entries enter through keep() and leave
 * through forget() or clear(). A drop runs only on eviction; forget() and clear() leave it
 * uncalled.
 */
#include "DevPreviewBudget.h"

#include <QJsonArray>
#include <QJsonObject>

DevPreviewBudget::DevPreviewBudget(const DevPreviewBudget &other)
    : m_kept(other.m_kept)
    , m_order(other.m_order)
    , m_bytes(other.m_bytes)
    , m_mostBytes(other.m_mostBytes)
{
    // The drops are copied now, while the copy that calls for them is
    // under way, not when either side next changes.
    m_kept.detach();
}

DevPreviewBudget &DevPreviewBudget::operator=(const DevPreviewBudget &other)
{
    m_kept = other.m_kept;
    m_kept.detach();
    m_order = other.m_order;
    m_bytes = other.m_bytes;
    m_mostBytes = other.m_mostBytes;
    return *this;
}

void DevPreviewBudget::clear()
{
    m_kept.clear();
    m_order.clear();
    m_bytes = 0;
}

void DevPreviewBudget::keep(const QString &id, qint64 bytes, Drop drop)
{
    // A repeated id is counted once and becomes the newest; its former drop is not run.
    forget(id);
    m_kept.insert(id, Kept { bytes, std::move(drop) });
    m_order.append(id);
    m_bytes += bytes;
    while (m_bytes > m_mostBytes && m_order.size() > 1) {
        const QString oldest = m_order.first();
        // Copied out because forget() erases the entry that holds it. Forgetting comes before the
        // drop runs, so a drop that itself forgets this id finds nothing and no bytes are
        // subtracted twice.
        const Drop dropOldest = m_kept.value(oldest).drop;
        forget(oldest);
        if (dropOldest)
            dropOldest();
    }
}

void DevPreviewBudget::forget(const QString &id)
{
    const auto kept = m_kept.constFind(id);
    if (kept == m_kept.constEnd())
        return;
    m_bytes -= kept->bytes;
    m_kept.erase(kept);
    m_order.removeOne(id);
}

qint64 DevPreviewBudget::sizeOf(const QJsonValue &value)
{
    // Each value is an element of its container; a text and a container
    // have data of their own besides.
    constexpr qint64 element = 16;
    switch (value.type()) {
    case QJsonValue::String:
        // Two bytes for each UTF-16 unit: "abc" counts 16 + 6 = 22.
        return element + 2 * value.toString().size();
    case QJsonValue::Array: {
        qint64 bytes = element + 64;
        const QJsonArray array = value.toArray();
        for (const QJsonValue &item : array)
            bytes += sizeOf(item);
        return bytes;
    }
    case QJsonValue::Object: {
        qint64 bytes = element + 64;
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            bytes += element + it.key().size() + sizeOf(it.value());
        return bytes;
    }
    default:
        return element;
    }
}
