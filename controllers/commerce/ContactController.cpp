#include "ContactController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "ApiResult.h"
#include "CommerceAnswers.h"
#include "ListEnvelope.h"
#include "WriteOutcome.h"

#include <optional>
#include <utility>

namespace {

const QString kDone = QStringLiteral("İşlem tamamlandı.");
// No send of a change reached the server, or the server refused it: what the
// card holds came from another change.
const QString kChangeNotSaved = QStringLiteral(
    "“%1” kartındaki düzenlemeniz kaydedilmedi: kart başka bir işlemle değişti. Düzenlemeniz "
    "düzenleyicide duruyor; kartın güncel hâlini açmak düzenlemenizi bırakır.");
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
    , m_createRow(path.section(QLatin1Char('/'), -1) + QStringLiteral("-create"))
    , m_updateRow(path.section(QLatin1Char('/'), -1) + QStringLiteral("-update"))
    , m_creates(path, noun)
    , m_updates(path, noun)
    , m_cardWrite(cardPort())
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

HeldWrite::Port ContactController::cardPort()
{
    // A card's write is held apart from the controller's own held write
    // (a quote, a receipt): its outcome is told as its own, beside that one.
    HeldWrite::Port port;
    port.send = [this](const HeldWrite::Write &write, const Answer &answer) {
        send(write.method, write.path, write.body, answer);
    };
    port.holding = [](bool) { };
    port.tell = [this](const QString &said, bool unknown, const ApiResult &) {
        writeAnswered();
        if (!said.isEmpty())
            setOutcome(true, said);
        if (unknown)
            markUnknown();
    };
    port.said = [this] { return message(); };
    port.changed = [this] { emit changed(); };
    return port;
}

bool ContactController::cardHeld() const
{
    return m_cardWrite.held();
}

bool ContactController::cardUnresolved() const
{
    return m_cardWrite.held() && m_cardWrite.retryLooks();
}

void ContactController::saveCard(const QString &id, const QVariantMap &values)
{
    if (!id.isEmpty() && ApiPath::segment(id).isEmpty())
        return;
    // A card's write is held: saving it again is its retry, and what goes
    // is what was held, never what the form holds since.
    if (cardHeld()) {
        if (m_cardWrite.write().id != id || requesting())
            return;
        // A new card saved again is looked for first, and says why it was
        // not sent.
        if (id.isEmpty() && m_cardWrite.retryLooks())
            m_lookSaid = ContactCreateCheck::earlier(m_cardWrite.write().body);
        m_cardWrite.retry();
        return;
    }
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
    holdCard(id, body);
}

void ContactController::holdCard(const QString &id, const QJsonObject &body)
{
    const bool create = id.isEmpty();
    const QString path = create ? m_path : m_path + QLatin1Char('/') + ApiPath::segment(id);
    // The same card's earlier create may have been carried out: it is
    // looked for before anything goes.
    const bool sentBefore = create && m_creates.remembers(body);
    if (create && !sentBefore) {
        // The server's clock at the send: a card it made earlier is another.
        m_creates.remember(body, api()->serverNow());
    } else if (!create) {
        // The card as listed before the edit: what the person changed is
        // told from it, should the answer be lost.
        QJsonObject base;
        for (const QVariant &row : m_cards.items) {
            if (row.toMap().value(QStringLiteral("id")).toString() == id)
                base = QJsonObject::fromVariantMap(row.toMap());
        }
        m_updates.remember(id, body, base);
    }
    HeldWrite::Steps steps;
    steps.answer = kCardFields;
    steps.answered = [this, id, body](const ApiResult &result, bool) {
        if (id.isEmpty())
            m_creates.forget(body);
        else
            m_updates.forget(id);
        if (result.ok)
            m_newerCard.clear();
        tellCardWrite(result, m_advice);
        emit changed();
        if (!result.ok)
            return;
        cardSaved(result.data.toObject().toVariantMap());
        reloadCards();
    };
    if (create) {
        steps.look = [this, body](const HeldWrite::Why &, const HeldWrite::Looked &looked) {
            m_creates.look(body, readCards(), looked);
        };
    } else {
        steps.look = [this, id, body](const HeldWrite::Why &, const HeldWrite::Looked &looked) {
            m_updates.check(id, body, readCards(),
                [this, looked](ContactUpdateCheck::Found found, const QJsonObject &card,
                    const QString &failure) {
                    using Found = ContactUpdateCheck::Found;
                    m_updateFound = found;
                    HeldWrite::Found told;
                    told.record = card;
                    ApiResult read;
                    read.ok = found != Found::Unread;
                    read.message = failure;
                    told.verdict = found == Found::Saved || found == Found::SavedFollowed
                        ? SentEdit::Verdict::Saved
                        : found == Found::EarlierSaved ? SentEdit::Verdict::NotSaved
                                                       : SentEdit::Verdict::Unknown;
                    looked(read, told);
                });
        };
    }
    steps.told = [this, id, body](
                     const HeldWrite::Why &, const HeldWrite::Found &found, bool held) {
        const bool saved = found.verdict == SentEdit::Verdict::Saved;
        QString said;
        if (id.isEmpty()) {
            said = m_creates.told(found, body, std::exchange(m_lookSaid, std::nullopt).value_or(message()));
            if (!held)
                m_creates.forget(body);
        } else {
            // A record no send of the change can have made holds another's.
            said = found.unsent
                ? kChangeNotSaved.arg(found.record.value(QLatin1String("name")).toString())
                : m_updates.told(m_updateFound, body, found.record, QString());
            if (!held)
                m_updates.forget(id);
        }
        setOutcome(!saved, said);
        // The card as it is now is offered beside what was sent, which it
        // does not hold.
        m_newerCard = saved ? QVariantMap() : found.record.toVariantMap();
        emit changed();
        if (saved)
            cardSaved(found.record.toVariantMap());
        reloadCards();
    };
    // A changed card that may have been saved shows in the list read again;
    // a new one is looked for.
    if (!create)
        steps.kept = [this](const ApiResult &) { reloadCards(); };
    steps.advice = create ? QString() : m_advice;
    steps.lookAgain = QStringLiteral("Kartı yeniden ara");
    const QString name = body.value(QLatin1String("name")).toVariant().toString();
    if (sentBefore)
        setOutcome(true, ContactCreateCheck::earlier(body));
    m_cardWrite.start(HeldWrite::Write { create ? m_createRow : m_updateRow,
                          create ? "POST" : "PATCH", path, body, id, name },
        steps, sentBefore);
}

ContactCreateCheck::Read ContactController::readCards()
{
    return [this](const QString &path, std::function<void(const ApiResult &)> answer) {
        send("GET", path, QJsonObject(), std::move(answer), AnswerReader::Shape::Envelope);
    };
}

void ContactController::lookForCard()
{
    if (!cardUnresolved() || requesting())
        return;
    m_lookSaid = QString();
    m_cardWrite.retry();
}

void ContactController::sendCardAgain()
{
    if (!cardHeld() || requesting())
        return;
    m_lookSaid = QString();
    m_cardWrite.sendAnew();
}

void ContactController::leaveUnresolvedCard()
{
    // The editor of a held card closed: the card stays remembered, and a
    // create of it again looks for it first.
    if (!cardHeld())
        return;
    m_cardWrite.drop();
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
    m_cardWrite.drop();
    m_newerCard.clear();
    AreaController::dropSessionState();
}
