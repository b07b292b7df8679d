#include "ContactController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "ApiResult.h"
#include "CommerceAnswers.h"
#include "ListEnvelope.h"
#include "WriteOutcome.h"

namespace {

const QString kDone = QStringLiteral("İşlem tamamlandı.");
// A change of a card keeps nothing; it carries the card's version, so sent
// again after it was carried out it is refused, and the card then tells.
const QString kChangeAdvice = QStringLiteral(
    "%1 listesi yeniden okundu. Düzenlemeniz düzenleyicide duruyor: yeniden kaydedin; önceki "
    "gönderim kaydedilmişse kart gönderdiklerinizle alan alan karşılaştırılıp söylenir.");

using AnswerReader::Kind;

// A saved card, as the directory shows it.
const AnswerReader::Fields &kCardFields = CommerceAnswers::card();

// A row of the directory: the editor loads the card from it and a save goes
// with its "updated_at".
const AnswerReader::Fields &kCardRowFields = CommerceAnswers::cardRow();

} // namespace

ContactController::ContactController(ApiClient *api, SessionManager *session, const QString &path,
    const QString &noun, QObject *parent)
    : AreaController(api, session, parent)
    , m_path(path)
    , m_advice(kChangeAdvice.arg(noun.left(1).toUpper() + noun.mid(1)))
    , m_creates(path, noun)
    , m_updates(path, noun)
{
}

int ContactController::cardPages() const
{
    return ListEnvelope::pageCount(m_cards.total, CardPageSize);
}

void ContactController::loadCards(const QString &search, int page, const QString &activity)
{
    m_search = search;
    m_activity = activity;
    const QString filters = activity.isEmpty()
        ? QString()
        : QStringLiteral("&is_active=") + ApiPath::queryValue(activity);
    // The list shrank under the person: its last page is shown instead.
    requestList(
        m_cards, m_path, search, page, filters, CardPageSize,
        [this](int lastPage) { loadCards(m_search, lastPage, m_activity); }, kCardRowFields);
}

void ContactController::reloadCards()
{
    loadCards(m_search, m_cards.page, m_activity);
}

void ContactController::saveCard(const QString &id, const QVariantMap &values)
{
    if (!id.isEmpty() && ApiPath::segment(id).isEmpty())
        return;
    QJsonObject body = QJsonObject::fromVariantMap(values);
    // These go as null when blank, whatever the form left out.
    for (const char *key : { "tax_office", "tax_number", "phone", "email", "address" }) {
        const QString name = QLatin1String(key);
        if (body.value(name).toVariant().toString().trimmed().isEmpty())
            body.insert(name, QJsonValue::Null);
    }
    // A new card is always created active.
    if (id.isEmpty())
        body.remove(QLatin1String("is_active"));
    m_creates.leave();
    // The same card's earlier create may have been carried out.
    if (id.isEmpty() && m_creates.remembers(body)) {
        checkCreate(body, false, ContactCreateCheck::earlier(body));
        return;
    }
    sendCard(id, body);
}

void ContactController::sendCard(const QString &id, const QJsonObject &body)
{
    const QString path = id.isEmpty() ? m_path : m_path + QLatin1Char('/') + ApiPath::segment(id);
    // The card as listed before the edit: what the person changed is told
    // from it, should the answer be lost.
    QJsonObject base;
    for (const QVariant &row : m_cards.items) {
        if (!id.isEmpty() && row.toMap().value(QStringLiteral("id")).toString() == id)
            base = QJsonObject::fromVariantMap(row.toMap());
    }
    // The server's clock at the send: a card it made earlier is another.
    const QDateTime sentAt = api()->serverNow();
    send(id.isEmpty() ? "POST" : "PATCH", path, body,
        [this, id, body, base, sentAt](const ApiResult &reply) {
        const ApiResult result = AnswerReader::written(reply, kCardFields);
        const bool unknown = WriteOutcome::unknown(result);
        if (unknown && id.isEmpty()) {
            // The card may exist: it is looked for before anything goes again.
            m_creates.remember(body, sentAt);
            checkCreate(body, false, WriteOutcome::sentence(result, QString()));
            return;
        }
        // The card's earlier change may have been saved: the card tells.
        if (result.status == 409 && m_updates.remembers(id, body)) {
            checkUpdate(id, body);
            return;
        }
        if (unknown)
            m_updates.remember(id, body, base);
        if (result.ok) {
            m_updates.forget(id);
            m_newerCard.clear();
        }
        tellCardWrite(result, m_advice);
        if (unknown)
            markUnknown();
        emit changed();
        // A card that may have been saved shows in the list read again.
        if (unknown)
            reloadCards();
        if (!result.ok)
            return;
        if (id.isEmpty())
            m_creates.forget(body);
        cardSaved(result.data.toObject().toVariantMap());
        reloadCards();
    });
}

ContactCreateCheck::Read ContactController::readCards()
{
    return [this](const QString &path, std::function<void(const ApiResult &)> answer) {
        send("GET", path, QJsonObject(), std::move(answer), AnswerReader::Shape::Envelope);
    };
}

void ContactController::checkUpdate(const QString &id, const QJsonObject &sent)
{
    m_updates.check(id, sent, readCards(),
        [this, sent](
            ContactUpdateCheck::Found found, const QJsonObject &card, const QString &failure) {
            using Found = ContactUpdateCheck::Found;
            writeAnswered();
            const bool saved = found == Found::Saved || found == Found::SavedFollowed;
            setOutcome(!saved, m_updates.told(found, sent, card, failure));
            if (found == Found::Unconfirmed || found == Found::Unknown
                || found == Found::Unlisted)
                markUnknown();
            // The card as it is now is offered beside an edit it does not hold.
            m_newerCard = saved ? QVariantMap() : card.toVariantMap();
            emit changed();
            if (saved)
                cardSaved(card.toVariantMap());
            if (found != Found::Unread)
                reloadCards();
        });
}

void ContactController::checkCreate(
    const QJsonObject &sent, bool sendIfMissing, const QString &said)
{
    m_creates.check(sent, sendIfMissing, readCards(),
        [this, sent, sendIfMissing, said](
            ContactCreateCheck::Found found, const QJsonObject &card, const QString &failure) {
            using Found = ContactCreateCheck::Found;
            writeAnswered();
            if (found == Found::Missing && sendIfMissing) {
                sendCard(QString(), sent);
                emit changed();
                return;
            }
            const bool saved = found == Found::Record;
            setOutcome(!saved, m_creates.told(found, sent, card, said, failure));
            // Another card of the name is told as such: what the person
            // entered stays in the editor, and nothing of it is unknown.
            if (!saved && found != Found::Other)
                markUnknown();
            emit changed();
            if (saved)
                cardSaved(card.toVariantMap());
            if (found != Found::Unread)
                reloadCards();
        });
}

void ContactController::lookForCard()
{
    if (m_creates.unresolved().isEmpty())
        return;
    checkCreate(m_creates.unresolved(), false, QString());
}

void ContactController::sendCardAgain()
{
    if (m_creates.unresolved().isEmpty())
        return;
    checkCreate(m_creates.unresolved(), true, QString());
}

void ContactController::leaveUnresolvedCard()
{
    if (m_creates.leave())
        emit changed();
}

void ContactController::cardSaved(const QVariantMap &) { }

void ContactController::tellCardWrite(const ApiResult &result, const QString &advice)
{
    writeOutcome(result, kDone, advice);
}

void ContactController::dropSessionState()
{
    ++m_cards.generation;
    m_cards.clear();
    m_creates.clear();
    m_updates.clear();
    m_newerCard.clear();
    AreaController::dropSessionState();
}
