#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

// What the development server keeps of the files it previewed until they
// are applied (the plans of catalog files and packages, the photo batches
// of ZIP archives, the stock workbook imports), within one budget of bytes
// together: a preview that passes it drops the oldest first, whoever kept
// them, and a dropped preview is one the server no longer knows. The
// newest is kept even when it alone passes the budget, so that what was
// just previewed can be applied. The bytes are those of what each keeps, as
// closely as counting them in linear time tells.
class DevPreviewBudget
{
public:
    static constexpr qint64 MostBytes = 256 * 1024 * 1024;

    using Drop = std::function<void()>;

    DevPreviewBudget() = default;
    // A copy has drops of its own: copied with the store (DevStoreCopy),
    // each drops the copy's preview (its owner named by a DevLink).
    DevPreviewBudget(const DevPreviewBudget &other);
    DevPreviewBudget &operator=(const DevPreviewBudget &other);

    void clear();
    // Keeps fewer bytes (for tests).
    void setBound(qint64 bytes) { m_mostBytes = bytes; }
    qint64 bytes() const { return m_bytes; }
    int count() const { return int(m_order.size()); }

    // Counts `bytes` of the preview `id` in as the newest, and drops the
    // oldest past the budget, each by its `drop`.
    void keep(const QString &id, qint64 bytes, Drop drop);
    // No longer counts `id` (dropped by its owner, or kept for good).
    void forget(const QString &id);

    // The bytes a JSON value takes in memory, and a text.
    static qint64 sizeOf(const QJsonValue &value);
    static qint64 sizeOf(const QString &text) { return 32 + 2 * text.size(); }

private:
    struct Kept
    {
        qint64 bytes = 0;
        Drop drop;
    };
    QHash<QString, Kept> m_kept;
    QList<QString> m_order; // oldest first
    qint64 m_bytes = 0;
    qint64 m_mostBytes = MostBytes;
};
