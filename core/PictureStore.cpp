/*
 * Keeps picture bytes in memory and hands out short numbered URLs for them. A list holds the
 * pictures in order of last use and a hash leads from a number to its list entry, so a picture is
 * found and moved without a walk through the list. List, hash and byte total must change together,
 * under the store's one lock.
 */
#include "PictureStore.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <list>

namespace PictureStore {

namespace {

struct Kept
{
    quint64 number = 0;
    QByteArray bytes;
};

// The pictures from the oldest to the newest read, with an index by number.
struct Store
{
    QMutex lock;
    std::list<Kept> order;
    QHash<quint64, std::list<Kept>::iterator> byNumber;
    qint64 size = 0;
    quint64 next = 1;
};

Store &store()
{
    static Store kept;
    return kept;
}

QString prefix()
{
    return QStringLiteral("image://") + QLatin1String(Provider) + QLatin1Char('/');
}

// The limit of 19 digits rules out an overflow: 9999999999999999999 still fits a quint64.
bool numberOf(const QString &id, quint64 *number)
{
    // Digits only: "image://pictures/7?x" or "/7/../" name no picture.
    if (id.isEmpty() || id.size() > 19
        || !std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return false;
    bool ok = false;
    *number = id.toULongLong(&ok);
    return ok;
}

// The newest picture stays, however large.
void dropOldest(Store &kept)
{
    // With 20 MiB kept and 20 MiB added, the total passes 32 MiB and the older picture goes.
    while (kept.order.size() > 1
        && (kept.order.size() > std::size_t(MaxPictures) || kept.size > MaxBytes)) {
        // Size and index are updated while the front entry still exists.
        kept.size -= kept.order.front().bytes.size();
        kept.byNumber.remove(kept.order.front().number);
        kept.order.pop_front();
    }
}

} // namespace

QString put(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    Store &kept = store();
    const QMutexLocker locker(&kept.lock);
    const quint64 number = kept.next++;
    kept.order.push_back({ number, bytes });
    kept.byNumber.insert(number, std::prev(kept.order.end()));
    kept.size += bytes.size();
    dropOldest(kept);
    return prefix() + QString::number(number);
}

QByteArray bytes(const QString &id)
{
    quint64 number = 0;
    if (!numberOf(id, &number))
        return {};
    Store &kept = store();
    const QMutexLocker locker(&kept.lock);
    const auto found = kept.byNumber.constFind(number);
    if (found == kept.byNumber.cend())
        return {};
    // Read now, kept longer: the pictures on screen are the last dropped.
    kept.order.splice(kept.order.end(), kept.order, *found);
    // splice() moves the entry without invalidating its iterator, so the index needs no change and
    // the picture is now at the back.
    return kept.order.back().bytes;
}

bool holds(const QString &url)
{
    // The check goes through bytes(), so it also counts as a use and moves the picture to the
    // newest end.
    return url.startsWith(prefix()) && !bytes(url.mid(prefix().size())).isEmpty();
}

void clear()
{
    Store &kept = store();
    const QMutexLocker locker(&kept.lock);
    kept.order.clear();
    kept.byNumber.clear();
    // The next number is not reset, so a URL from before cannot show a later picture.
    kept.size = 0;
}

} // namespace PictureStore
