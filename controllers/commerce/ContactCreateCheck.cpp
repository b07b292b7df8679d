#include "ContactCreateCheck.h"

#include "ApiPath.h"

#include <algorithm>

namespace {

// The values of a card besides its name that tell two cards apart.
const char *const kTold[] = { "type", "phone", "email", "tax_office", "tax_number", "address",
    "city", "district", "country" };

// A value as a card holds it: text trimmed, null and missing both empty.
QString held(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (value.isNull() || value.isUndefined())
        return QString();
    return value.toVariant().toString();
}

QString nameOf(const QJsonObject &card)
{
    return held(card.value(QLatin1String("name")));
}

const QString kFound = QStringLiteral("“%1” kartı kaydedilmiş; %2 listesinde görünüyor.");
const QString kMissing = QStringLiteral(
    "“%1” kartı %2 listesinde henüz görünmüyor; sunucu kaydı geç tamamlayabilir. "
    "“Kartı yeniden ara” ile yeniden bakın. Kart yine yoksa “Yeniden gönder…” ile gönderin; "
    "göndermeden önce kart listede bir kez daha aranır.");
const QString kUnread = QStringLiteral(
    "“%1” kartı %3 listesinde aranamadı: %2 “Kartı yeniden ara” ile yeniden bakın.");
const QString kEarlier
    = QStringLiteral("“%1” kartının önceki kaydının sonucu bilinmiyor; kart gönderilmedi.");

CreateCheck::Rules contactRules(const QString &listPath, const QString &listName)
{
    using AnswerReader::Kind;
    CreateCheck::Rules rules;
    rules.path = [listPath](const QJsonObject &sent, int page) {
        return listPath + QStringLiteral("?search=") + ApiPath::queryValue(nameOf(sent))
            + QStringLiteral("&page=") + QString::number(page);
    };
    rules.name = nameOf;
    rules.match = [](const QJsonObject &sent, const QJsonArray &cards) {
        const QJsonObject card = ContactCreateCheck::match(sent, cards);
        return CreateCheck::Match {
            card.isEmpty() ? CreateCheck::Found::Missing : CreateCheck::Found::Record, card
        };
    };
    // A card is told apart by its id, its name and the values besides it: a
    // row with one of them of another kind could be the card looked for.
    rules.rowFields = { { "id", Kind::Id }, { "name", Kind::Text } };
    for (const char *key : kTold)
        rules.rowFields.append({ key, Kind::Text, true });
    // The list's own name goes into the sentences now; the card's when told.
    const QString name = QStringLiteral("%1");
    rules.words.found = kFound.arg(name, listName);
    rules.words.missing = kMissing.arg(name, listName);
    rules.words.unread = kUnread.arg(name, QStringLiteral("%2"), listName);
    rules.words.askedAgain = kEarlier;
    return rules;
}

} // namespace

ContactCreateCheck::ContactCreateCheck(const QString &listPath, const QString &listName)
    : CreateCheck(contactRules(listPath, listName))
{
}

QJsonObject ContactCreateCheck::match(const QJsonObject &sent, const QJsonArray &cards)
{
    const QString name = nameOf(sent);
    if (name.isEmpty())
        return {};
    for (const QJsonValue &value : cards) {
        const QJsonObject card = value.toObject();
        if (nameOf(card) != name)
            continue;
        const bool same = std::all_of(std::begin(kTold), std::end(kTold), [&](const char *key) {
            const QString field = QLatin1String(key);
            // A row that does not list a value says nothing against it.
            return !sent.contains(field) || !card.contains(field)
                || held(sent.value(field)) == held(card.value(field));
        });
        if (same && !held(card.value(QLatin1String("id"))).isEmpty())
            return card;
    }
    return {};
}

QString ContactCreateCheck::earlier(const QJsonObject &sent)
{
    return kEarlier.arg(nameOf(sent));
}
