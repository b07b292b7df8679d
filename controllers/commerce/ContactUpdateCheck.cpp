#include "ContactUpdateCheck.h"

#include "SentEdit.h"

namespace {

const QString kVersion = QStringLiteral("expected_updated_at");

// The values of a card that an update sends and a list row may list.
const QStringList kValues { QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("phone"),
    QStringLiteral("email"), QStringLiteral("tax_office"), QStringLiteral("tax_number"),
    QStringLiteral("address"), QStringLiteral("city"), QStringLiteral("district"),
    QStringLiteral("country"), QStringLiteral("is_active") };

const QString kSaved
    = QStringLiteral("Önceki gönderim kaydedilmiş: “%1” kartı gönderdiğiniz bilgilerle listede.");
const QString kEarlierSaved
    = QStringLiteral("“%1” kartının önceki gönderimi kaydedilmiş; son düzenlemeniz kaydedilmedi ve "
                     "düzenleyicide duruyor. Kartın güncel hâlini açmak düzenlemenizi bırakır.");
const QString kChanged
    = QStringLiteral("“%1” kartı siz düzenlerken başka bir işlemle değişti; düzenlemeniz "
                     "kaydedilmedi ve düzenleyicide duruyor. Kartın güncel hâlini açmak "
                     "düzenlemenizi bırakır.");
const QString kUnlisted
    = QStringLiteral("“%1” kartı siz düzenlerken başka bir işlemle değişti; düzenlemeniz "
                     "kaydedilmedi ve düzenleyicide duruyor. Kart bu adla listede yok; listeden "
                     "yeniden açıp kontrol edin.");
const QString kUnread
    = QStringLiteral("Önceki gönderimin kaydedilip kaydedilmediği okunamadı: %1 Düzenlemeniz "
                     "düzenleyicide duruyor; kartı listede kontrol edin.");

QString nameOf(const QJsonObject &card)
{
    return card.value(QLatin1String("name")).toString().trimmed();
}

} // namespace

ContactUpdateCheck::ContactUpdateCheck(const QString &listPath, const QString &listName)
    : m_list(listPath, listName)
{
}

void ContactUpdateCheck::remember(const QString &id, const QJsonObject &sent)
{
    if (!id.isEmpty() && sent.contains(kVersion))
        m_unknown.insert(id, sent);
}

bool ContactUpdateCheck::remembers(const QString &id, const QJsonObject &sent) const
{
    const auto it = m_unknown.constFind(id);
    return it != m_unknown.constEnd() && sent.contains(kVersion)
        && it->value(kVersion) == sent.value(kVersion);
}

bool ContactUpdateCheck::holds(const QJsonObject &card, const QJsonObject &sent)
{
    // A value the row does not list says nothing either way.
    SentEdit::Rules rules;
    for (const QString &key : kValues) {
        if (card.contains(key))
            rules.only.append(key);
    }
    return rules.only.contains(QStringLiteral("name")) && SentEdit::carries(card, sent, rules);
}

void ContactUpdateCheck::check(
    const QString &id, const QJsonObject &sent, const Read &read, const Done &done)
{
    const QJsonObject earlier = m_unknown.value(id);
    const auto pick = [id](const QJsonObject &, const QJsonArray &cards) {
        for (const QJsonValue &value : cards) {
            const QJsonObject card = value.toObject();
            if (card.value(QLatin1String("id")).toVariant().toString() == id)
                return CreateCheck::Match { CreateCheck::Found::Record, card };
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
            if (found == Listed::Unread)
                done(Found::Unread, {}, failure);
            else if (found == Listed::Missing)
                done(Found::Unlisted, {}, QString());
            else if (holds(card, sent))
                done(Found::Saved, card, QString());
            else if (!earlier.isEmpty() && holds(card, earlier))
                done(Found::EarlierSaved, card, QString());
            else
                done(Found::Changed, card, QString());
        });
}

QString ContactUpdateCheck::told(
    Found found, const QJsonObject &sent, const QJsonObject &card, const QString &failure)
{
    switch (found) {
    case Found::Saved:
        return kSaved.arg(nameOf(card));
    case Found::EarlierSaved:
        return kEarlierSaved.arg(nameOf(card));
    case Found::Changed:
        return kChanged.arg(nameOf(card));
    case Found::Unlisted:
        return kUnlisted.arg(nameOf(sent));
    case Found::Unread:
        break;
    }
    return kUnread.arg(failure);
}
