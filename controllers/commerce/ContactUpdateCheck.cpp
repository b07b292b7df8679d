#include "ContactUpdateCheck.h"

#include "WriteTable.h"

namespace {

const QString kVersion = QStringLiteral("expected_updated_at");

const QString kSaved
    = QStringLiteral("Önceki gönderim kaydedilmiş: “%1” kartı gönderdiğiniz bilgilerle listede.");
const QString kEarlierSaved
    = QStringLiteral("“%1” kartının önceki gönderimi kaydedilmiş; son düzenlemeniz kaydedilmedi ve "
                     "düzenleyicide duruyor (kartta farklı olan: %2). Kartın güncel hâlini açmak "
                     "düzenlemenizi bırakır.");
const QString kSavedFollowed = QStringLiteral(
    "Önceki gönderim kaydedilmiş: “%1” kartı düzenlemenizi taşıyor; ardından kart başka bir "
    "işlemle yeniden değişti (değişen: %2). Kart güncel hâliyle açıldı; kontrol edin.");
// A card counts no changes: one that holds another value where the person
// changed one may have saved the edit and changed again, or never saved it.
const QString kUnknown = QStringLiteral(
    "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: “%1” kartında değiştirdiğiniz %2 "
    "şimdi başka bir değerde; kart başka bir işlemle de değişti. Düzenlemeniz düzenleyicide "
    "duruyor; kartın güncel hâlini açmak düzenlemenizi bırakır.");
const QString kUnconfirmed = QStringLiteral(
    "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: “%1” kartının listede her bilgisi "
    "görünmüyor (%2). Düzenlemeniz düzenleyicide duruyor; kartı listede açıp kontrol edin.");
const QString kUnlisted = QStringLiteral(
    "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: “%1” kartı bu adla listede yok, "
    "kart başka bir işlemle değişmiş. Düzenlemeniz düzenleyicide duruyor; kartı listeden "
    "yeniden açıp kontrol edin.");
const QString kUnread
    = QStringLiteral("Önceki gönderimin kaydedilip kaydedilmediği okunamadı: %1 Düzenlemeniz "
                     "düzenleyicide duruyor; kartı listede kontrol edin.");

QString nameOf(const QJsonObject &card)
{
    return card.value(QLatin1String("name")).toVariant().toString().trimmed();
}

} // namespace

ContactUpdateCheck::ContactUpdateCheck(const QString &listPath, const QString &listName)
    : m_list(listPath, listName)
{
}

void ContactUpdateCheck::remember(const QString &id, const QJsonObject &sent, const QJsonObject &base)
{
    if (id.isEmpty() || !sent.contains(kVersion))
        return;
    // The base of the first send stays: a retry is made on it too. A card
    // listed at another version than the edit's is no base of it.
    m_settledBases.remove(id);
    if (!m_bases.contains(id)) {
        const bool same = base.value(QLatin1String("updated_at")) == sent.value(kVersion);
        m_bases.insert(id, same ? base : QJsonObject());
    }
    m_unknown.insert(id, sent);
}

SentEdit::Judgement ContactUpdateCheck::judge(
    const QString &id, const QJsonObject &sent, const QJsonObject &card) const
{
    const WriteTable::Row &row = WriteTable::row(QStringLiteral("customers-update"));
    // A card counts no changes: a value not held is never told as refused.
    // A check that settled the update forgot it, but tells from its base.
    const QJsonObject base = m_bases.value(id, m_settledBases.value(id));
    return SentEdit::judgeChange(base, sent, card, -1, row.values());
}

bool ContactUpdateCheck::remembers(const QString &id, const QJsonObject &sent) const
{
    const auto it = m_unknown.constFind(id);
    return it != m_unknown.constEnd() && sent.contains(kVersion)
        && it->value(kVersion) == sent.value(kVersion);
}

void ContactUpdateCheck::check(
    const QString &id, const QJsonObject &sent, const Read &read, const Done &done)
{
    const QJsonObject earlier = m_unknown.value(id);
    const auto pick = [id](const QJsonObject &, const QJsonArray &cards) {
        for (const QJsonValue &value : cards) {
            const QJsonObject card = value.toObject();
            if (card.value(QLatin1String("id")).toVariant().toString() == id)
                return CreateCheck::Match { CreateCheck::Found::Record, card, {} };
        }
        return CreateCheck::Match {};
    };
    m_list.find(sent, pick, read,
        [this, id, sent, earlier, done](
            ContactCreateCheck::Found found, const QJsonObject &card, const QString &failure) {
            using Listed = ContactCreateCheck::Found;
            // The card listed shows what was saved: nothing more to tell.
            if (found == Listed::Record)
                forget(id);
            if (found == Listed::Unread) {
                done(Found::Unread, {}, failure);
                return;
            }
            if (found != Listed::Record) {
                done(Found::Unlisted, {}, QString());
                return;
            }
            // What the card does not show tells nothing either way.
            if (m_list.judge(sent, card).found == Listed::Unconfirmed) {
                done(Found::Unconfirmed, card, QString());
                return;
            }
            const SentEdit::Judgement judged = judge(id, sent, card);
            if (judged.verdict == SentEdit::Verdict::Saved) {
                done(judged.since.isEmpty() ? Found::Saved : Found::SavedFollowed, card, QString());
                return;
            }
            const bool earlierSaved = !earlier.isEmpty() && earlier != sent
                && m_list.judge(earlier, card).found == Listed::Record;
            done(earlierSaved ? Found::EarlierSaved : Found::Unknown, card, QString());
        });
}

QString ContactUpdateCheck::told(
    Found found, const QJsonObject &sent, const QJsonObject &card, const QString &failure) const
{
    switch (found) {
    case Found::Saved:
        return kSaved.arg(nameOf(card));
    case Found::SavedFollowed:
    case Found::Unknown: {
        // The id is not at hand here: the card names it.
        const QString id = card.value(QLatin1String("id")).toVariant().toString();
        const SentEdit::Judgement judged = judge(id, sent, card);
        return (found == Found::SavedFollowed ? kSavedFollowed : kUnknown)
            .arg(nameOf(card),
                m_list.labelled(found == Found::SavedFollowed ? judged.since : judged.lacking));
    }
    case Found::EarlierSaved:
    case Found::Unconfirmed:
        break;
    case Found::Unlisted:
        return kUnlisted.arg(nameOf(sent));
    case Found::Unread:
        return kUnread.arg(failure);
    }
    const QString what = m_list.labelled(m_list.judge(sent, card).keys);
    return (found == Found::EarlierSaved ? kEarlierSaved : kUnconfirmed).arg(nameOf(card), what);
}
