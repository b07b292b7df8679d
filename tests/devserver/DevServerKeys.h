#pragma once

#include "FakeServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>

// The idempotency keys of the development server's writes: a write that
// carries "idempotency_key" (in its JSON body, or in its query for a file
// upload: DevWriteKeys::sent) is carried out once per user and resource (method and path; a
// preview and the save that follows it carry the same key). A key belongs
// to the user who sent it: the same key from another user is another
// write, and never answers with the first user's record. The answer it got is kept
// with a fingerprint of the request (target, and body by its JSON value:
// keys in another order are the same body); the same key sent
// again to the same resource with the same request gets that answer again,
// status and all, and changes nothing, and with another request it is
// refused with 409, as a conflict that the client drops. Answers that were
// no success are not kept: the write did not happen, so a retry carries it
// out. At most `MostAnswers` answers of `MostBytes` together are kept, the
// oldest dropped first: a key whose answer was dropped is unknown again,
// and the request that brings it is carried out as a new one.
class DevServerKeys
{
public:
    static constexpr qsizetype MostAnswers = 1000;
    static constexpr qint64 MostBytes = 16 * 1024 * 1024;

    void clear()
    {
        m_kept.clear();
        m_order.clear();
        m_bytes = 0;
    }
    // Keeps fewer answers, or fewer bytes of them (for tests).
    void setBound(qsizetype answers, qint64 bytes)
    {
        m_mostAnswers = answers;
        m_mostBytes = bytes;
    }
    qsizetype keptAnswers() const { return m_kept.size(); }
    qint64 keptBytes() const { return m_bytes; }

    // The key that `request` carries, or an empty string.
    static QString keyOf(const FakeRequest &request);
    // What a kept answer is compared by: the request as its meaning goes,
    // hashed once a request (FakeRequest::derived).
    static QByteArray fingerprintOf(const FakeRequest &request);
    // The token that a preview of `body` answers and its save must bring
    // back: the same body always gets the same token; the key, the token
    // and the expected versions the body carries do not count.
    static QString tokenOf(const QJsonObject &body);
    // Whether `body` brings back, as "expected_hash", the token that its
    // preview answered: a save of what was previewed, unchanged.
    static bool previewed(const QJsonObject &body);
    // Answers `request` of the signed-in `user`: from what that user's key
    // kept, or by `carryOut`.
    FakeResponse answer(const FakeRequest &request, const QString &user,
        const std::function<FakeResponse()> &carryOut);

private:
    struct Kept
    {
        QByteArray fingerprint;
        FakeResponse answer;
        qint64 bytes = 0;
    };

    // Keeps `answer` under `slot`, and drops the oldest past the bound.
    void keep(const QString &slot, Kept kept);

    QHash<QString, Kept> m_kept;
    // The slots in the order they were kept.
    QList<QString> m_order;
    qint64 m_bytes = 0;
    qsizetype m_mostAnswers = MostAnswers;
    qint64 m_mostBytes = MostBytes;
};
