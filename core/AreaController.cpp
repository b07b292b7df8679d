/*
 * Carries the requests of one area of the client and decides which sentence its views show as the
 * outcome. Requests sent through send(), query() and transfer() are counted, tied to the session
 * and answered under the owner that sent them. A write handed to holdWrite() is driven by m_held,
 * which reaches back through the lambdas of heldPort(); while it is pending, its sentence and
 * record are kept apart, so that a failed read or another refusal cannot lose them. Sign-out
 * raises the session number, after which counted answers still on their way are ignored. Moved
 * line prices are confirmed one by one, where needed after reading the current price again.
 */
#include "AreaController.h"

#include "ApiClient.h"
#include "ApiResult.h"
#include "LinePrices.h"
#include "PagedList.h"
#include "SessionManager.h"
#include "WriteOutcome.h"

#include <QJsonArray>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace {

// The field paths that an HTTP 422 answer names; none for any other answer.
QStringList refusedBy(const ApiResult &result)
{
    QStringList fields;
    if (result.status != 422)
        return fields;
    // Missing levels turn into empty objects and arrays, so a body of another form simply names no
    // field. A list of "a", "", 3 and "a" gives just "a".
    const QJsonValue listed = result.data.toObject()
                                  .value(QLatin1String("error"))
                                  .toObject()
                                  .value(QLatin1String("fields"));
    for (const QJsonValue &field : listed.toArray()) {
        if (field.isString() && !field.toString().isEmpty())
            fields.append(field.toString());
    }
    fields.removeDuplicates();
    return fields;
}

} // namespace

// heldPort() only builds lambdas that capture `this`, so it can run before the other members are
// set.
AreaController::AreaController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_held(heldPort())
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, [this] {
        endSession();
        dropSessionState();
    });
}

AreaController::Answer AreaController::counted(const Answer &answer)
{
    const quint64 sessionNumber = m_sessionNumber;
    // The owner is the sender's, taken before anything is announced.
    auto answered = m_owners.owned([this, sessionNumber, answer](const ApiResult &reply) {
        // An answer of an ended session is dropped without counting down. endSession() has already
        // set the count to 0, and two late answers would otherwise bring it to -2.
        if (sessionNumber != m_sessionNumber)
            return;
        // Counted down before the handler runs, so that a handler sending the next request does
        // not find its own still open.
        --m_requests;
        answer(reply);
    });
    ++m_requests;
    emit changed();
    return answered;
}

// Wraps the answer of a request that is not a GET. The mark left by writeSent() is taken while
// wrapping, at the moment of sending, so a later send cannot claim it.
AreaController::Answer AreaController::aboutWrite(const Answer &answer)
{
    // Only the send that follows `writeSent` is the held write's.
    const bool tracked = std::exchange(m_nextSendTracked, false);
    return [this, answer, tracked](const ApiResult &reply) {
        // Earlier values are put back afterwards, so an answer handled inside another leaves the
        // outer one's flags as they were.
        const bool before = std::exchange(m_answeringWrite, tracked);
        const bool other = std::exchange(m_answeringOther, !tracked);
        answer(reply);
        m_answeringWrite = before;
        m_answeringOther = other;
        if (tracked && m_pending) {
            // Held: its sentence stays with the view that sent it.
            m_heldSentence = m_message;
            m_heldSentenceOwner = m_outcomeOwner;
        }
        // Answered for good: the next write names its own record.
        if (!m_pending) {
            // m_outcomeRecord is left alone: outcomeRecord() may still tell it after a retried
            // send.
            m_writeRecord.clear();
            m_writeSends = 0;
            m_heldSentence.clear();
            m_heldSentenceOwner.clear();
            m_retryLooks = false;
        }
    };
}

QVariantMap AreaController::outcomeRecord() const
{
    // A write's outcome is told with its record while the write is held, and
    // when it answers a send after the first; a first answer is told where
    // it was sent, which shows its record.
    return m_pending || m_outcomeRetried ? m_outcomeRecord : QVariantMap();
}

void AreaController::send(const QByteArray &method, const QString &path, const QJsonObject &body,
    const Answer &answer, AnswerReader::Shape shape)
{
    const Answer checked
        = [answer, shape](const ApiResult &reply) { answer(AnswerReader::checked(reply, shape)); };
    // counted() is the outermost wrapper, so a late answer of an ended session touches neither the
    // write flags nor the handler. `answer` gets a reply whose shape has been checked.
    m_api->request(
        method, path, body, this, counted(method == "GET" ? checked : aboutWrite(checked)));
}

// A read that carries a body. It does not pass through aboutWrite(), so a mark set by writeSent()
// stays for the write.
void AreaController::query(
    const QString &path, const QJsonObject &body, const Answer &answer, AnswerReader::Shape shape)
{
    m_api->query(path, body, this, counted([answer, shape](const ApiResult &reply) {
        answer(AnswerReader::checked(reply, shape));
    }));
}

// Unlike send(), hands the reply over without a shape check; the handler must judge the data
// itself.
void AreaController::transfer(const QByteArray &method, const QString &path, const QByteArray &body,
    const QByteArray &contentType, const QByteArray &acceptedType, const Answer &answer,
    int deadlineMs)
{
    m_api->transfer(method, path, body, contentType, acceptedType, this,
        counted(method == "GET" ? answer : aboutWrite(answer)), deadlineMs);
}

// For requests that live with `context` instead of the controller. They skip counted(): m_requests
// does not include them and the session number is not compared, so a caller that must ignore
// answers after a sign-out has to see to that itself.
void AreaController::ownedRequest(const QByteArray &method, const QString &path,
    const QJsonObject &body, QObject *context, const Answer &answer)
{
    m_api->request(method, path, body, context,
        [this, owner = m_owners.current(), answer = method == "GET" ? answer : aboutWrite(answer)](
            const ApiResult &reply) {
            // Lives until the handler returns, so what the handler tells is put down to the view
            // that sent the request, not to the one open now. The owner was captured at sending
            // for the same reason.
            const RequestOwners::Answering answering(m_owners, answerOwner(owner));
            answer(reply);
        });
}

void AreaController::ownedQuery(
    const QString &path, const QJsonObject &body, QObject *context, const Answer &answer)
{
    // As in query(), aboutWrite() is left out because nothing is written.
    m_api->query(
        path, body, context, [this, owner = m_owners.current(), answer](const ApiResult &reply) {
            const RequestOwners::Answering answering(m_owners, answerOwner(owner));
            answer(reply);
        });
}

void AreaController::ownedTransfer(const QByteArray &method, const QString &path,
    const QByteArray &body, const QByteArray &contentType, const QByteArray &acceptedType,
    QObject *context, const Answer &answer, int deadlineMs)
{
    m_api->transfer(
        method, path, body, contentType, acceptedType, context,
        [this, owner = m_owners.current(), answer = method == "GET" ? answer : aboutWrite(answer)](
            const ApiResult &reply) {
            const RequestOwners::Answering answering(m_owners, answerOwner(owner));
            answer(reply);
        },
        deadlineMs);
}

QString AreaController::answerOwner(const QString &owner) const
{
    // A request sent without an owner stays unowned, unless m_claimUnowned lets the view current
    // at the answer take it.
    return owner.isEmpty() && m_claimUnowned ? m_owners.current() : owner;
}

// `list` is captured by reference and must outlive the request. `filters` is appended as it
// stands, so it brings its own separators and encoding.
void AreaController::requestList(PagedList &list, const QString &resource, const QString &search,
    int page, const QString &filters, int pageSize, const std::function<void(int)> &reloadAt,
    const AnswerReader::Fields &rowFields)
{
    const QString path = resource + QLatin1Char('?') + list.begin(search, page) + filters;
    list.query.ask(path);
    // Taken after begin(), so it is the number of this query. When the list has moved on by the
    // time of the answer, the numbers differ and the rows are not used.
    const int generation = list.generation;
    send(
        "GET", path, QJsonObject(),
        [this, &list, resource, generation, pageSize, reloadAt, rowFields](
            const ApiResult &answer) {
            // Without row fields the envelope check made by send() is enough.
            const ApiResult result = rowFields.isEmpty()
                ? answer
                : AnswerReader::checkedRows(
                    answer, AnswerReader::Shape::Envelope, rowFields, pageSize);
            if (generation != list.generation) {
                // The answer is outdated, but the request count has gone down, and that still has
                // to be announced.
                emit changed();
                return;
            }
            // A good list read leaves what was said in place, but for the
            // failure of the same list, which it takes away; a failure is
            // shown as the outcome, or as the list's own while a write is
            // held, whose sentence stays as it is.
            if (!result.ok || pending() || (m_readShown && m_readSource == resource)
                || !m_listFailure.isEmpty())
                listAnswered(result, resource);
            if (result.ok) {
                // A number above 0 asks for that page to be read instead. Without `reloadAt` the
                // list stays as accepted.
                const int lastPage = list.accept(result.data, pageSize);
                if (reloadAt && lastPage > 0)
                    reloadAt(lastPage);
            } else {
                // The rows of the same query stay with the failure; those of
                // another query are not shown under it.
                list.fail();
            }
            emit changed();
        },
        AnswerReader::Shape::Envelope);
}

// Reads the record after a repeated write was answered and compares it with that answer.
// `followed` runs only when the judgement says that the record has moved on since.
void AreaController::readAfterReplay(const QString &path, const AnswerReader::Fields &fields,
    const QJsonObject &answer, const SentEdit::Rules &rules,
    const std::function<void(const QJsonObject &now, const SentEdit::Judgement &judged)> &followed)
{
    send("GET", path, QJsonObject(),
        [this, fields, answer, rules, followed](const ApiResult &reply) {
            const ApiResult result = AnswerReader::checked(reply, fields);
            // A failed read sets no outcome: what the write itself told stays in place.
            if (result.ok) {
                const QJsonObject now = result.data.toObject();
                const SentEdit::Judgement judged = SentEdit::judgeReplay(answer, now, rules);
                if (judged.followed)
                    followed(now, judged);
            }
            emit changed();
        });
}

// ---------------------------------------------------------------------------
// The held write's cycle
// ---------------------------------------------------------------------------

HeldWrite::Port AreaController::heldPort()
{
    HeldWrite::Port port;
    port.send = [this](const HeldWrite::Write &write, const Answer &answer) {
        // Must come directly before the send: it leaves the mark that aboutWrite() takes while
        // wrapping this request.
        writeSent();
        // A write with raw bytes goes out as a transfer, any other as JSON. A deadline of 0 or
        // less stands for the client's default.
        if (write.raw.isEmpty())
            send(write.method, write.path, write.body, answer);
        else
            transfer(write.method, write.path, write.raw, write.contentType,
                QByteArrayLiteral("application/json"), answer,
                write.deadlineMs > 0 ? write.deadlineMs : ApiClient::DefaultDeadlineMs);
    };
    port.holding = [this](bool held) {
        // The change is announced with what comes with it.
        const QSignalBlocker quiet(this);
        // setPending() emits changed() itself, which the blocker swallows; port.changed is there
        // to announce the whole step.
        setPending(held);
    };
    port.tell = [this](const QString &said, bool unknown, const ApiResult &answer) {
        // Forgets a read failure shown over the held sentence first. Otherwise the next good read
        // would put the older sentence back over what is told here.
        writeAnswered();
        // An empty sentence means that the area has already told the outcome itself; it is only
        // copied. A sentence given here is always told as a failure.
        if (said.isEmpty()) {
            // What the area told stays the held write's sentence.
            if (m_pending) {
                m_heldSentence = m_message;
                m_heldSentenceOwner = m_outcomeOwner;
                m_outcomeRecord = m_writeRecord;
            }
        } else {
            tellHeld(true, said);
            takeRefusal(answer);
        }
        if (unknown)
            markUnknown();
    };
    // The held sentence goes first, because m_message may by now be about something else.
    port.said = [this] { return m_heldSentence.isEmpty() ? m_message : m_heldSentence; };
    port.changed = [this] { emit changed(); };
    return port;
}

// Makes a look that reads the record and nothing more. It fits only where the refusal already
// proves that the earlier send saved nothing, since the verdict is fixed and does not come from
// the record.
HeldWrite::Look AreaController::readLook(
    const QString &path, const AnswerReader::Fields &fields, AnswerReader::Shape shape)
{
    return [this, path, fields, shape](const HeldWrite::Why &, const HeldWrite::Looked &looked) {
        send(
            "GET", path, QJsonObject(),
            [looked, fields, shape](const ApiResult &answer) {
                const ApiResult read = fields.isEmpty()
                    ? AnswerReader::checked(answer, shape)
                    : AnswerReader::checked(answer, shape, fields, 0);
                HeldWrite::Found found;
                // Set for a failed read too, so the receiver checks `read` before it trusts the
                // record, which is then empty.
                found.verdict = SentEdit::Verdict::NotSaved;
                if (read.ok && read.data.isObject())
                    found.record = read.data.toObject();
                looked(read, found);
            },
            shape);
    };
}

QString AreaController::lookedSentence(const HeldWrite::Why &why, const HeldWrite::Found &found)
{
    // Every verdict but Saved is told as not saved, so an undecided one must not be passed in.
    if (found.verdict == SentEdit::Verdict::Saved)
        return QStringLiteral("Önceki gönderim kaydedilmiş: kayıt sunucudaki şimdiki hâliyle "
                              "gösteriliyor.");
    // A refusal with text is quoted in brackets; a blank one gives the shorter opening, without
    // empty brackets.
    const QString refusal = why.refusal.message.trimmed();
    return (refusal.isEmpty() ? QStringLiteral("İşleminiz kaydedilmedi; ")
                              : QStringLiteral("İşleminiz kaydedilmedi: yeniden gönderim "
                                               "reddedildi (")
                    + refusal + QStringLiteral("); "))
        + QStringLiteral("önceki gönderim kayıt oluşturmamış. Kayıt sunucudaki şimdiki hâliyle "
                         "gösteriliyor.");
}

void AreaController::readRefused(const QString &path, const ApiResult &refusal,
    AnswerReader::Shape shape, const std::function<void(const QJsonObject &record)> &show)
{
    // Filled in by hand, because this look is run here and not by m_held.
    HeldWrite::Why why;
    why.refusal = refusal;
    why.keyRefused = true;
    readLook(path, {}, shape)(
        why, [this, why, show](const ApiResult &read, const HeldWrite::Found &found) {
            writeAnswered();
            if (!read.ok) {
                // Refused under its key, it made nothing: only the record
                // as it now stands could not be shown.
                setOutcome(true,
                    QStringLiteral("İşleminiz kaydedilmedi: yeniden gönderim reddedildi (")
                        + why.refusal.message.trimmed()
                        + QStringLiteral("). Kaydın şimdiki hâli okunamadı: ") + read.message);
            } else {
                // Runs before the sentence is set, so an outcome told by `show` gives way to the
                // one below.
                if (show)
                    show(found.record);
                setOutcome(true, lookedSentence(why, found));
            }
            emit changed();
        });
}

void AreaController::holdWrite(
    const HeldWrite::Write &write, const HeldWrite::Steps &steps, bool sentBefore)
{
    // Has to precede start(): it resets the count of sends and names the record, which the port's
    // send and tell then use.
    writeFor(write.id, write.name);
    m_held.start(write, steps, sentBefore);
}

void AreaController::retryHeld()
{
    // Ignored while a request is under way, so a second press cannot send the write twice.
    if (!requesting())
        m_held.retry();
}

void AreaController::sendHeldAnew()
{
    if (!requesting() && m_pending)
        m_held.sendAnew();
}

void AreaController::dropHeld()
{
    // Does not wait for requests under way, unlike the retry and the new send.
    m_held.drop();
}

// Returns whether anything changed; setting the same value again emits nothing. Letting go clears
// what belongs to a held write alone, while m_writeRecord stays until aboutWrite() has run the
// answer's handler.
bool AreaController::setPending(bool pending)
{
    if (m_pending == pending)
        return false;
    m_pending = pending;
    if (!pending) {
        m_heldSentence.clear();
        m_heldSentenceOwner.clear();
        m_retryLooks = false;
    }
    emit changed();
    return true;
}

QVariantMap AreaController::heldRecord() const
{
    return m_pending ? m_writeRecord : QVariantMap();
}

void AreaController::writeFor(const QString &id, const QString &name)
{
    m_writeRecord.clear();
    // With neither id nor name the record stays an empty map, which differs from a map holding two
    // empty strings.
    if (!id.isEmpty() || !name.isEmpty())
        m_writeRecord
            = QVariantMap { { QStringLiteral("id"), id }, { QStringLiteral("name"), name } };
    m_writeSends = 0;
    // What is shown now is about to give way to this write's outcome.
    m_outcomeRecord.clear();
    m_outcomeRetried = false;
}

void AreaController::writeSent()
{
    // The mark goes to the next request that is not a GET, so nothing else may be sent between
    // this call and the write.
    ++m_writeSends;
    m_nextSendTracked = true;
}

void AreaController::refuseWhileHeld(const QString &sentence)
{
    setOutcome(true, sentence);
    // These follow setOutcome() so that they have the last word after its stampOutcome().
    // m_heldSentence is not touched, and the held write can still be told.
    m_outcomeRecord.clear();
    m_outcomeBesideHeld = m_pending;
    emit changed();
}

void AreaController::tellHeld(bool failed, const QString &message)
{
    setOutcome(failed, message);
    // With nothing held this is a plain outcome. Otherwise the sentence is also copied, so that
    // later outcomes may overwrite m_message without losing it.
    if (!m_pending)
        return;
    m_outcomeRecord = m_writeRecord;
    m_heldSentence = message;
    m_heldSentenceOwner = m_outcomeOwner;
}

// Replaces the list of lines whose price moved between `shown` and `calculation`. Without
// `keepConfirmed` all earlier confirmations are lost.
void AreaController::takeMovedPrices(
    const QJsonObject &shown, const QJsonObject &calculation, bool keepConfirmed)
{
    const QVariantList before
        = std::exchange(m_movedPrices, LinePrices::movedPrices(shown, calculation));
    for (QVariant &moved : m_movedPrices) {
        // toMap() gives a copy, so the changed entry has to be written back.
        QVariantMap entry = moved.toMap();
        entry.insert(QStringLiteral("confirmed"), false);
        moved = entry;
    }
    if (!keepConfirmed)
        return;
    // A line confirmed before, priced now at the price confirmed, goes on
    // saying so.
    for (const QVariant &old : before) {
        const QVariantMap entry = old.toMap();
        const int index = entry.value(QStringLiteral("index")).toInt();
        if (entry.value(QStringLiteral("confirmed")).toBool() && !movedEntry(index))
            m_movedPrices.append(entry);
    }
    // Kept entries were appended at the end; sorting brings them back into line order.
    std::sort(m_movedPrices.begin(), m_movedPrices.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("index")).toInt()
            < b.toMap().value(QStringLiteral("index")).toInt();
    });
}

// Turns confirmed entries into withdrawn ones, which confirmPrice() refuses from then on; they go
// when a new calculation replaces the list. A second call finds none and returns false.
bool AreaController::withdrawConfirmations()
{
    bool withdrawn = false;
    for (QVariant &moved : m_movedPrices) {
        QVariantMap entry = moved.toMap();
        if (!entry.value(QStringLiteral("confirmed")).toBool())
            continue;
        entry.insert(QStringLiteral("confirmed"), false);
        entry.insert(QStringLiteral("withdrawn"), true);
        moved = entry;
        withdrawn = true;
    }
    return withdrawn;
}

// Counts what confirmPrice() would still accept by the entry's own state; the three tests must
// stay the same in both. Of one confirmed, one withdrawn, one with "now" and one plain entry, it
// counts 1.
int AreaController::pricesToConfirm() const
{
    return int(
        std::count_if(m_movedPrices.cbegin(), m_movedPrices.cend(), [](const QVariant &moved) {
            const QVariantMap entry = moved.toMap();
            return !entry.value(QStringLiteral("confirmed")).toBool()
                && !entry.contains(QStringLiteral("now"))
                && !entry.value(QStringLiteral("withdrawn")).toBool();
        }));
}

// The pointer leads into m_movedPrices and holds only until that list changes, so it must not be
// kept across a request.
QVariant *AreaController::movedEntry(int index)
{
    for (QVariant &moved : m_movedPrices) {
        if (moved.toMap().value(QStringLiteral("index")).toInt() == index)
            return &moved;
    }
    return nullptr;
}

void AreaController::confirmPrice(int index)
{
    if (requesting() || m_pending)
        return;
    QVariant *found = movedEntry(index);
    if (!found)
        return;
    QVariantMap entry = found->toMap();
    if (entry.value(QStringLiteral("confirmed")).toBool() || entry.contains(QStringLiteral("now"))
        || entry.value(QStringLiteral("withdrawn")).toBool())
        return;
    const QString mode = entry.value(QStringLiteral("mode")).toString();
    const QString path
        = LinePrices::pricesPath(entry.value(QStringLiteral("product_id")).toString());
    // A line without a price mode, or without a path to read prices from, needs no version and is
    // confirmed at once. The null value passed on means "no version".
    if (mode.isEmpty() || path.isEmpty()) {
        confirmMoved(index, QJsonValue());
        return;
    }
    // The line goes by its price mode with the version of the prices it is
    // saved at: the version that gives the price confirmed is read first.
    entry.insert(QStringLiteral("checking"), true);
    entry.remove(QStringLiteral("unread"));
    *found = entry;
    const QString priced = entry.value(QStringLiteral("priced")).toString();
    // send() emits changed() on its way, which also announces the "checking" mark just stored.
    // `priced` is captured to recognise the same calculation when the answer comes.
    send("GET", path, QJsonObject(), [this, index, mode, priced](const ApiResult &answer) {
        // Sought again by index, because the list may have been replaced while the read was under
        // way.
        QVariant *moved = movedEntry(index);
        // Another calculation came meanwhile: this read answers nothing shown.
        if (!moved || !moved->toMap().value(QStringLiteral("checking")).toBool()
            || moved->toMap().value(QStringLiteral("priced")).toString() != priced) {
            emit changed();
            return;
        }
        QVariantMap entry = moved->toMap();
        entry.remove(QStringLiteral("checking"));
        // A failed read gives an empty result and so takes the same way out as an answer without
        // price or version.
        const LinePrices::PriceNow now = answer.ok
            ? LinePrices::priceNow(answer.data.toObject(), mode)
            : LinePrices::PriceNow();
        if (!now.price || !now.version) {
            // The entry is open again without "checking", so the user can try once more; the next
            // try removes this sentence.
            entry.insert(QStringLiteral("unread"),
                answer.ok
                    ? QStringLiteral("Ürünün güncel fiyatı okunamadı; yeni fiyat onaylanmadı.")
                    : QStringLiteral("Ürünün güncel fiyatı okunamadı; yeni fiyat onaylanmadı. ")
                        + answer.message);
            *moved = entry;
            emit changed();
            return;
        }
        if (!SentEdit::sameDecimal(*now.price, priced)) {
            // The card moved again after the calculation: what it gave the
            // line is no longer the price the line would be saved at.
            entry.insert(QStringLiteral("now"), *now.price);
            *moved = entry;
            calculationOutdated();
            emit changed();
            return;
        }
        *moved = entry;
        // confirmMoved() looks the entry up in the list, so it had to be stored without "checking"
        // before this call.
        confirmMoved(index, QJsonValue(*now.version));
    });
}

void AreaController::confirmMoved(int index, const QJsonValue &version)
{
    QVariant *moved = movedEntry(index);
    if (!moved)
        return;
    QVariantMap entry = moved->toMap();
    entry.insert(QStringLiteral("confirmed"), true);
    // Only a number counts as a version; for a null value the key is left out and the signal
    // carries an invalid QVariant.
    if (version.isDouble())
        entry.insert(QStringLiteral("version"), version.toVariant());
    *moved = entry;
    const QString price = entry.value(QStringLiteral("priced")).toString();
    movedPriceTaken(index, price, version);
    emit priceConfirmed(index, price, version.isDouble() ? version.toVariant() : QVariant());
    emit changed();
}

// Clears the refused fields, so takeRefusal() has to come after it, never before. Emits nothing;
// the caller announces once its state is complete.
void AreaController::setOutcome(bool failed, const QString &message)
{
    m_failed = failed;
    m_message = message;
    m_refusedFields.clear();
    stampOutcome();
}

QString AreaController::beginVisit(const QString &name)
{
    const QString tag = m_owners.begin(name);
    if (m_pending) {
        // A held write's sentence stays with its view, also when the view
        // opens again.
        const QString view = RequestOwners::nameOf(tag);
        // Each visit has its own tag, but tags of one view share a name. Sentences owned by an
        // earlier visit of this view pass to the new tag, or the reopened view would not find
        // them.
        for (QString *owner : { &m_outcomeOwner, &m_heldOwner, &m_heldSentenceOwner }) {
            if (!owner->isEmpty() && RequestOwners::nameOf(*owner) == view)
                *owner = tag;
        }
    }
    emit changed();
    return tag;
}

void AreaController::endVisit(const QString &tag)
{
    m_owners.end(tag);
}

void AreaController::writeOutcome(
    const ApiResult &result, const QString &done, const QString &advice)
{
    writeAnswered();
    // Without advice the answer's own sentence stands: a write's answer was
    // told as such when it was read (AnswerReader::written), and some
    // controllers show a read's answer through here too.
    setOutcome(!result.ok,
        result.ok ? done
                  : (advice.isEmpty() ? result.message : WriteOutcome::sentence(result, advice)));
    // After setOutcome(), which has just emptied the refused fields.
    takeRefusal(result);
}

void AreaController::takeRefusal(const ApiResult &result)
{
    m_refusedFields = refusedBy(result);
    // Goes up even when the same fields are refused twice in a row, which a comparison of the
    // lists would not show.
    if (!m_refusedFields.isEmpty())
        ++m_refusals;
}

void AreaController::readStarts()
{
    // Takes away only what a read has said, not a write's outcome. While a write is held the shown
    // text also contains its sentence, so it stays.
    if (!m_readShown || m_pending)
        return;
    setOutcome(false, QString());
    m_readShown = false;
}

void AreaController::listAnswered(const ApiResult &result, const QString &source)
{
    if (!result.ok && m_pending) {
        // The held write's sentence and retry stay as they are; the list
        // tells its own failure.
        m_listFailure = result.message;
        m_listFailureOwner = m_owners.current();
        return;
    }
    readAnswered(result, source);
}

void AreaController::readAnswered(const ApiResult &result, const QString &source)
{
    // A good read, or a failure told as the outcome, ends a list's own failure.
    if (result.ok || !m_pending) {
        m_listFailure.clear();
        m_listFailureOwner.clear();
    }
    if (result.ok) {
        // What the last write said comes back; a read says nothing of its own.
        if (m_readShown) {
            // These were set aside when the read failed under a held write. Had no write been held
            // then, they are empty and the outcome turns blank.
            setOutcome(m_heldFailed, m_heldMessage);
            m_outcomeOwner = m_heldOwner;
            if (m_pending)
                m_outcomeRecord = m_writeRecord;
        }
    } else if (m_pending) {
        // The held write's sentence stays first: its outcome is still unknown.
        if (!m_readShown) {
            // Set aside only at the first failure in a row. With "A" held, a failure "B" shows A
            // and B, and a following "C" shows A and C, not all three.
            m_heldFailed = m_failed;
            m_heldMessage = m_message;
            m_heldOwner = m_outcomeOwner;
        }
        setOutcome(true,
            m_heldMessage.isEmpty() ? result.message
                                    : m_heldMessage + QLatin1Char('\n') + result.message);
        takeRefusal(result);
        // It stays where the held write's sentence is shown, with its record.
        if (!m_heldMessage.isEmpty()) {
            m_outcomeOwner = m_heldOwner;
            m_outcomeRecord = m_writeRecord;
        }
        // Returns before the clearing below, because the sentence set aside is needed when a read
        // succeeds.
        m_readShown = true;
        m_readSource = source;
        return;
    } else {
        setOutcome(true, result.message);
        takeRefusal(result);
    }
    // Reached by a good read and by a failure with no write held; neither leaves a sentence to
    // bring back.
    m_readShown = !result.ok;
    m_readSource = result.ok ? QString() : source;
    m_heldFailed = false;
    m_heldMessage.clear();
    m_heldOwner.clear();
}

void AreaController::readSays(const QString &sentence)
{
    setOutcome(false, sentence);
    // Marked as a read's words, so the next read can take them away. The empty source keeps
    // requestList() from matching them to a list of its own.
    m_readShown = true;
    m_readSource.clear();
    m_heldFailed = false;
    m_heldMessage.clear();
    m_heldOwner.clear();
}

// Forgets the read's failure and the sentence set aside under it, but leaves the text shown now.
// With m_readShown still set, the next good read would restore an old sentence over a write's
// outcome.
void AreaController::writeAnswered()
{
    m_readShown = false;
    m_readSource.clear();
    m_heldFailed = false;
    m_heldMessage.clear();
    m_heldOwner.clear();
}

void AreaController::endSession()
{
    // The held write was the session's: it goes with it.
    m_held.drop();
    // Belongs together with m_requests = 0 below: the new number keeps late answers from counting
    // down a count that starts afresh.
    ++m_sessionNumber;
    m_nextSendTracked = false;
    m_heldSentence.clear();
    m_heldSentenceOwner.clear();
    m_retryLooks = false;
    m_outcomeBesideHeld = false;
    m_requests = 0;
    m_unknownSentence.clear();
    writeAnswered();
    m_listFailure.clear();
    m_listFailureOwner.clear();
    m_writeRecord.clear();
    m_writeSends = 0;
    m_outcomeRecord.clear();
    m_outcomeRetried = false;
    m_movedPrices.clear();
}

// Returns true when the body must not be sent, with the refusal already told and announced. The
// line is stored either way, so a body with all prices clears an earlier mark with a negative
// number.
bool AreaController::refusesUnpriced(const QJsonObject &body)
{
    m_unpricedLine = LinePrices::firstUnpriced(body);
    if (m_unpricedLine < 0)
        return false;
    setOutcome(true, LinePrices::refusal(m_unpricedLine));
    emit changed();
    return true;
}

void AreaController::dropSessionState()
{
    writeAnswered();
    m_refusedFields.clear();
    m_unpricedLine = -1;
    // Last, so that the changed() it emits when a write was still held finds the rest cleared.
    setPending(false);
}
