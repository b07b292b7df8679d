/*
 * Replays the kept answer when a write comes again with its key, and computes the hashes that tell
 * whether two requests or two bodies are the same. A keyed request is looked up by its slot and
 * compared by fingerprint; when nothing is kept, the handler runs and a success goes to the store,
 * which then trims itself. The preview token is separate from that store: it depends on the body
 * alone.
 */
#include "DevServerKeys.h"

#include "DevWriteKeys.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kKey = QStringLiteral("idempotency_key");

} // namespace

// The request as its meaning goes: a JSON body by its value (keys in any
// order, any spacing, the same numbers however written), any other body by
// its bytes.
QByteArray DevServerKeys::fingerprintOf(const FakeRequest &request)
{
    return request
        .derived("fingerprint",
            [&request] {
                QCryptographicHash hash(QCryptographicHash::Sha256);
                hash.addData(request.method);
                hash.addData(QByteArrayView(" "));
                hash.addData(request.target);
                hash.addData(QByteArrayView("\n"));
                const QJsonValue json = request.json();
                if (json.isObject() || json.isArray()) {
                    // The prefix marks which kind of body was hashed. Qt's JSON objects hold their
                    // keys sorted, so {"b":1,"a":2} and {"a":2,"b":1} give the same compact text;
                    // the order inside arrays still counts.
                    hash.addData(QByteArrayView("json "));
                    hash.addData((json.isObject() ? QJsonDocument(json.toObject())
                                                  : QJsonDocument(json.toArray()))
                                     .toJson(QJsonDocument::Compact));
                } else {
                    hash.addData(QByteArrayView("bytes "));
                    hash.addData(request.body);
                }
                return QVariant(hash.result());
            })
        .toByteArray();
}

QString DevServerKeys::keyOf(const FakeRequest &request)
{
    return DevWriteKeys::sent(request).value(kKey).toString();
}

QString DevServerKeys::tokenOf(const QJsonObject &body)
{
    QJsonObject hashed = body;
    for (const QString &key : body.keys()) {
        // Fields are dropped at the top level only, so {"a":1,"expected_hash":"x"} hashes as
        // {"a":1}, while an "expected_" field inside a nested object still changes the token.
        if (key == kKey || key.startsWith(QLatin1String("expected_")))
            hashed.remove(key);
    }
    return QString::fromLatin1(QCryptographicHash::hash(
        QJsonDocument(hashed).toJson(QJsonDocument::Compact), QCryptographicHash::Sha1)
                                   .toHex()
                                   .left(16));
}

bool DevServerKeys::previewed(const QJsonObject &body)
{
    const QJsonValue sent = body.value(QStringLiteral("expected_hash"));
    return sent.isString() && sent.toString() == tokenOf(body);
}

FakeResponse DevServerKeys::answer(
    const FakeRequest &request, const QString &user, const std::function<FakeResponse()> &carryOut)
{
    const QString key = keyOf(request);
    // Without a key nothing is looked up or kept, so each such request is carried out.
    if (key.isEmpty())
        return carryOut();
    // Kept by user, resource and key.
    const QString slot = user + QLatin1Char('\n') + QString::fromLatin1(request.method)
        + QLatin1Char(' ') + request.path + QLatin1Char(' ') + key;
    // The slot holds the path but the fingerprint the target, so the same key on the same path
    // with a different target finds the kept answer and gets the 409.
    const QByteArray fingerprint = fingerprintOf(request);
    const auto kept = m_kept.constFind(slot);
    if (kept != m_kept.constEnd()) {
        if (kept->fingerprint == fingerprint)
            return kept->answer;
        return FakeResponse::error(409,
            QStringLiteral("Bu işlem anahtarı başka bir istekle kullanıldı; işlemi yeniden "
                           "başlatın."));
    }
    const FakeResponse answer = carryOut();
    if (answer.status >= 200 && answer.status < 300)
        keep(slot, Kept { fingerprint, answer, 0 });
    return answer;
}

void DevServerKeys::keep(const QString &slot, Kept kept)
{
    // What the answer takes: its body, its headers, its slot and key.
    kept.bytes = kept.answer.body.size() + kept.fingerprint.size() + 2 * slot.size() + 256;
    for (const auto &header : std::as_const(kept.answer.headers))
        kept.bytes += header.first.size() + header.second.size();
    // The size is final before the entry is moved into the hash, because dropping the entry later
    // subtracts this same stored figure from the total.
    m_bytes += kept.bytes;
    m_kept.insert(slot, std::move(kept));
    m_order.append(slot);
    // With the default bound, the 1001st answer drops the first. An answer larger than the byte
    // bound by itself drops all the older ones and then itself; the caller still returns its own
    // copy.
    while (!m_order.isEmpty() && (m_order.size() > m_mostAnswers || m_bytes > m_mostBytes)) {
        const auto oldest = m_kept.constFind(m_order.takeFirst());
        if (oldest == m_kept.constEnd())
            continue;
        m_bytes -= oldest->bytes;
        m_kept.erase(oldest);
    }
    if (m_order.isEmpty())
        m_order = QList<QString>();
}
