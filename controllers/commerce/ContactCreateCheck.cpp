#include "ContactCreateCheck.h"

#include "AnswerReader.h"
#include "ApiPath.h"
#include "ListEnvelope.h"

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

// What a listed card is told by: its id, its name and the values besides
// it. A row with one of them of another type cannot say whether it is the
// card looked for: the list is not read, never taken as not listing it.
const AnswerReader::Fields &toldFields()
{
    static const AnswerReader::Fields fields = [] {
        AnswerReader::Fields all { { "id", AnswerReader::Kind::Id },
            { "name", AnswerReader::Kind::Text, true } };
        for (const char *key : kTold)
            all.append({ key, AnswerReader::Kind::Text, true });
        return all;
    }();
    return fields;
}

const QString kFound = QStringLiteral("“%1” kartı kaydedilmiş; %2 listesinde görünüyor.");
const QString kMissing = QStringLiteral(
    "“%1” kartı %2 listesinde henüz görünmüyor; sunucu kaydı geç tamamlayabilir. "
    "“Kartı yeniden ara” ile yeniden bakın. Kart yine yoksa “Yeniden gönder…” ile gönderin; "
    "göndermeden önce kart listede bir kez daha aranır.");
const QString kUnread = QStringLiteral(
    "“%1” kartı %2 listesinde aranamadı: %3 “Kartı yeniden ara” ile yeniden bakın.");
const QString kEarlier
    = QStringLiteral("“%1” kartının önceki kaydının sonucu bilinmiyor; kart gönderilmedi.");

} // namespace

ContactCreateCheck::ContactCreateCheck(const QString &listPath, const QString &listName)
    : m_listPath(listPath)
    , m_listName(listName)
{
}

QString ContactCreateCheck::nameOf(const QJsonObject &card)
{
    return held(card.value(QLatin1String("name")));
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

QString ContactCreateCheck::searchPath(const QJsonObject &sent, int page) const
{
    return m_listPath + QStringLiteral("?search=") + ApiPath::queryValue(nameOf(sent))
        + QStringLiteral("&page=") + QString::number(page);
}

void ContactCreateCheck::lookFor(
    const QJsonObject &sent, const Read &read, const Done &done, int page) const
{
    read(searchPath(sent, page), [this, sent, read, done, page](const ApiResult &reply) {
        const ApiResult result
            = AnswerReader::checkedRows(reply, AnswerReader::Shape::Envelope, toldFields());
        if (!result.ok) {
            done(Found::Unread, {}, result.message);
            return;
        }
        // Every card that came is looked at, however many the server sent.
        const QJsonArray cards = result.data.toObject().value(QLatin1String("items")).toArray();
        const QJsonObject card = match(sent, cards);
        if (!card.isEmpty()) {
            done(Found::Card, card, QString());
            return;
        }
        const int total = ListEnvelope::fromJson(result.data).total;
        if (!cards.isEmpty() && page * PageSize < total && page < MaxPages) {
            lookFor(sent, read, done, page + 1);
            return;
        }
        done(Found::Missing, {}, QString());
    });
}

void ContactCreateCheck::check(
    const QJsonObject &sent, bool sendIfMissing, const Read &read, const Done &done)
{
    lookFor(sent, read,
        [this, sent, sendIfMissing, done](
            Found found, const QJsonObject &card, const QString &failure) {
            if (found == Found::Card)
                forget(sent);
            const bool sentNow = found == Found::Missing && sendIfMissing;
            m_unresolved = found == Found::Card || sentNow ? QJsonObject() : sent;
            done(found, card, failure);
        });
}

QString ContactCreateCheck::told(
    Found found, const QJsonObject &sent, const QString &said, const QString &failure) const
{
    const QString name = nameOf(sent);
    if (found == Found::Card)
        return kFound.arg(name, m_listName);
    const QString lead = said.isEmpty() ? QString() : said + QLatin1Char(' ');
    return lead
        + (found == Found::Missing ? kMissing.arg(name, m_listName)
                                   : kUnread.arg(name, m_listName, failure));
}

QString ContactCreateCheck::earlier(const QJsonObject &sent)
{
    return kEarlier.arg(nameOf(sent));
}

bool ContactCreateCheck::leave()
{
    if (m_unresolved.isEmpty())
        return false;
    m_unresolved = QJsonObject();
    return true;
}

void ContactCreateCheck::remember(const QJsonObject &sent)
{
    if (!remembers(sent))
        m_unknown.append(sent);
}

bool ContactCreateCheck::remembers(const QJsonObject &sent) const
{
    const QString name = nameOf(sent);
    return !name.isEmpty()
        && std::any_of(m_unknown.cbegin(), m_unknown.cend(),
            [&name](const QJsonObject &unknown) { return nameOf(unknown) == name; });
}

void ContactCreateCheck::forget(const QJsonObject &sent)
{
    const QString name = nameOf(sent);
    m_unknown.erase(std::remove_if(m_unknown.begin(), m_unknown.end(),
                        [&name](const QJsonObject &unknown) { return nameOf(unknown) == name; }),
        m_unknown.end());
}
