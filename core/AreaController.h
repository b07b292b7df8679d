#pragma once

#include "AnswerReader.h"
#include "HeldWrite.h"
#include "RequestOwners.h"
#include "SentEdit.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class ApiClient;
class SessionManager;
struct ApiResult;
struct PagedList;

// What the controllers of the business areas share: the REST client and the
// session they were given, the one change signal, the requests in flight,
// the outcome shown (`failed`, `message`) with the view whose request it
// answers (`outcomeOwner`), and the pending write that a controller holds
// while the outcome of a write is not yet known. Every controller drops its
// state when the session ends.
class AreaController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString outcomeOwner READ outcomeOwner NOTIFY changed)
    // A list read that failed while a write is held: its own sentence, which
    // the list shows where its failures show, apart from the held write's
    // sentence that `message` keeps. Empty when there is none; the next good
    // read, or a failure told as the outcome, takes it away.
    Q_PROPERTY(QString listFailure READ listFailure NOTIFY changed)
    // The visit whose request `listFailure` answers.
    Q_PROPERTY(QString listFailureOwner READ listFailureOwner NOTIFY changed)
    // The fields (dotted paths as the server names them) that the answer
    // whose failure is shown refused with HTTP 422: the form that sent them
    // tells each at its field. Empty for any other outcome.
    Q_PROPERTY(QStringList refusedFields READ refusedFields NOTIFY changed)
    // Raised by every answer that refuses fields, also the same ones again.
    Q_PROPERTY(int refusals READ refusals NOTIFY changed)
    // The outcome shown is a write's that may have been carried out: no
    // failure, its result is not known (a controller marks it so).
    Q_PROPERTY(bool outcomeUnknown READ outcomeUnknown NOTIFY changed)
    // The line of a draft whose calculation or save was refused because it
    // lacks the price it must carry (its index among the lines sent): the
    // lines view tells it at that line. -1 when none.
    Q_PROPERTY(int unpricedLine READ unpricedLine NOTIFY changed)
    // The record the held write is about: {"id", "name"}; empty while no
    // write is held, and for a held write of no one record. A page or dialog
    // that shows another record names the held write with it.
    Q_PROPERTY(QVariantMap heldRecord READ heldRecord NOTIFY changed)
    // The record the outcome shown is about: the held write's, for its
    // sentence and for the answer to its retry; empty for any other outcome.
    Q_PROPERTY(QVariantMap outcomeRecord READ outcomeRecord NOTIFY changed)
    // The lines of the calculated draft that the server priced at another
    // card or cash price than the line showed (the card moved since the line
    // was entered), in line order: "index", "shown", "priced" and
    // "confirmed". The draft is saved only once each was confirmed. A line
    // that goes by a price mode is confirmed with the version of the prices
    // it is priced at ("version"), read from the product first ("checking"
    // meanwhile; "unread" says why a read failed). A card that stands at yet
    // another price by then ("now"), or a save refused because the document
    // changed after its calculation ("withdrawn"), leaves nothing to confirm
    // until a new calculation.
    Q_PROPERTY(QVariantList movedPrices READ movedPrices NOTIFY changed)
    // How many of `movedPrices` wait for their confirmation.
    Q_PROPERTY(int pricesToConfirm READ pricesToConfirm NOTIFY changed)
    // The held write goes nowhere again until a read of its record answers
    // (an action without a key, one that would make a new record): its
    // retry reads the record, and the page names it so.
    Q_PROPERTY(bool retryLooks READ retryLooks NOTIFY changed)
    // The held write's own sentence and the visit that sent it, while a
    // write is held: the view that sent it shows it whatever another
    // request's outcome the controller shows meanwhile. Empty otherwise.
    Q_PROPERTY(QString heldMessage READ heldMessage NOTIFY changed)
    Q_PROPERTY(QString heldOwner READ heldOwner NOTIFY changed)
    // The outcome shown is another write's, answered while a write is held:
    // it is told as its own, neither in the held write's tone nor under the
    // held record's name.
    Q_PROPERTY(bool outcomeBesideHeld READ outcomeBesideHeld NOTIFY changed)
    // The held write is a create whose look found a record that may be the
    // person's own, changed since, or another's (or found none yet): nothing
    // sends it again but the person's word that the record is another
    // (`sendHeldAnew`), said beside the record found (`heldFound`).
    Q_PROPERTY(bool anewOffered READ anewOffered NOTIFY changed)
    // The record the held write's last look found, as read, while the write
    // stays held because it does not prove the outcome; empty otherwise.
    Q_PROPERTY(QVariantMap heldFound READ heldFound NOTIFY changed)

public:
    using Answer = std::function<void(const ApiResult &)>;

    AreaController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // A write is held because its outcome is not yet known.
    bool pending() const { return m_pending; }
    // The outcome shown: whether it is a failure, and its sentence.
    bool failed() const { return m_failed; }
    QString message() const { return m_message; }
    // The visit whose request the outcome shown answers ("" for none).
    QString outcomeOwner() const { return m_outcomeOwner; }
    QString listFailure() const { return m_listFailure; }
    QString listFailureOwner() const { return m_listFailureOwner; }
    QStringList refusedFields() const { return m_refusedFields; }
    int refusals() const { return m_refusals; }
    int unpricedLine() const { return m_unpricedLine; }
    QVariantMap heldRecord() const;
    QVariantMap outcomeRecord() const;
    QVariantList movedPrices() const { return m_movedPrices; }
    int pricesToConfirm() const;
    bool retryLooks() const { return m_pending && (m_retryLooks || m_held.retryLooks()); }
    bool anewOffered() const { return m_pending && m_held.anewOffered(); }
    QVariantMap heldFound() const
    {
        return m_pending ? m_held.found().toVariantMap() : QVariantMap();
    }
    QString heldMessage() const { return m_pending ? m_heldSentence : QString(); }
    QString heldOwner() const { return m_pending ? m_heldSentenceOwner : QString(); }
    bool outcomeBesideHeld() const { return m_pending && m_outcomeBesideHeld; }
    bool outcomeUnknown() const
    {
        return m_failed && !m_unknownSentence.isEmpty() && m_message == m_unknownSentence;
    }

    // A page or dialog that shows this controller's outcomes opens: its tag
    // for this opening, which owns the requests sent until it closes or
    // another view opens. A write still held from an earlier opening of the
    // same view moves to the new one, so its sentence and retry stay there.
    Q_INVOKABLE QString beginVisit(const QString &name);
    // The view of `tag` closed.
    Q_INVOKABLE void endVisit(const QString &tag);
    // The person's word that the record the held create's look found is
    // another: the create is sent anew, after one more look.
    Q_INVOKABLE void sendHeldAnew();
    // The person takes the price the server gave line `index` of the
    // calculated draft in place of the one the line showed.
    Q_INVOKABLE void confirmPrice(int index);

signals:
    void changed();
    // The person's confirmation of line `index` is taken: the line goes at
    // `price`, with `version` of the product's prices when it goes by a
    // price mode (null otherwise). A page that holds the lines takes both.
    void priceConfirmed(int index, const QString &price, const QVariant &version);

protected:
    ApiClient *api() const { return m_api; }
    SessionManager *session() const { return m_session; }

    // After a write answered by its key (as it was first saved): reads its
    // record at `path` and, when another change followed it, hands over the
    // record as it stands now with what changed. Unread, the record tells
    // nothing more: the key proves the write saved.
    void readAfterReplay(const QString &path, const AnswerReader::Fields &fields,
        const QJsonObject &answer, const SentEdit::Rules &rules,
        const std::function<void(const QJsonObject &now, const SentEdit::Judgement &judged)>
            &followed);

    // Sends one request and counts it in `requesting` until it is answered;
    // the count is announced. `answer` runs with the count already lowered,
    // an answer of another shape than `shape` being a failure. An answer to
    // a request of an earlier session never runs.
    void send(const QByteArray &method, const QString &path, const QJsonObject &body,
        const Answer &answer, AnswerReader::Shape shape = AnswerReader::Shape::Object);
    // A request that records nothing although it carries a body (a
    // calculation, a preview, a look-up), counted and read like `send`: its
    // failure says that it could not be done, never that something may have
    // been saved.
    void query(const QString &path, const QJsonObject &body, const Answer &answer,
        AnswerReader::Shape shape = AnswerReader::Shape::Object);
    // Raw bytes up or a file down, counted like `send`; the answer is not read.
    void transfer(const QByteArray &method, const QString &path, const QByteArray &body,
        const QByteArray &contentType, const QByteArray &acceptedType, const Answer &answer,
        int deadlineMs);
    // The REST client's own calls, for a controller that counts and reads
    // the answer itself; the answer runs as the sending view's, as with `send`.
    // With `claimUnowned`, the answer to a request sent while no view was
    // open runs as the view open when it arrives: a host page that asks
    // before it shows its view (the product editor reads the packagings of
    // the product it opens, then shows) gets the answer in that view.
    void ownedRequest(const QByteArray &method, const QString &path, const QJsonObject &body,
        QObject *context, const Answer &answer);
    // `query` as the REST client's own call, answered as `ownedRequest`.
    void ownedQuery(
        const QString &path, const QJsonObject &body, QObject *context, const Answer &answer);
    void ownedTransfer(const QByteArray &method, const QString &path, const QByteArray &body,
        const QByteArray &contentType, const QByteArray &acceptedType, QObject *context,
        const Answer &answer, int deadlineMs);
    // Requests sent through `send` or `transfer` and not yet answered.
    bool requesting() const { return m_requests > 0; }
    // The visit that owns a request sent now ("" for none), and whether the
    // view of a visit is still open.
    QString visitNow() const { return m_owners.current(); }
    bool visitOpen(const QString &tag) const { return m_owners.isOpen(tag); }
    // Runs `sending` with the requests it sends owned by `owner`: a retry
    // pressed in one view for the request of another is that view's.
    void sendAs(const QString &owner, const std::function<void()> &sending)
    {
        const RequestOwners::Answering as(m_owners, owner);
        sending();
    }
    // The outcome shown now belongs to the visit `owner`.
    void giveOutcomeTo(const QString &owner) { m_outcomeOwner = owner; }
    void setClaimUnowned(bool claim) { m_claimUnowned = claim; }

    // Asks for one page of `resource` ("search=…&page=…" followed by
    // `filters`) into `list`; only the newest request's answer is taken. A
    // failure is shown like a list read's; a success says nothing of its own.
    // A failure keeps the rows of the same query (page, search and filters)
    // and drops those of another. When the list shrank under the user,
    // `reloadAt` is called with its last page. A page whose records lack
    // `rowFields` or have them of other kinds is a failed read.
    void requestList(PagedList &list, const QString &resource, const QString &search, int page,
        const QString &filters, int pageSize, const std::function<void(int lastPage)> &reloadAt,
        const AnswerReader::Fields &rowFields = {});

    // Returns whether the state changed, which has then been announced.
    bool setPending(bool pending);

    // Show an outcome, or a part of it; they announce nothing.
    void setOutcome(bool failed, const QString &message);
    void setFailed(bool failed)
    {
        m_failed = failed;
        stampOutcome();
    }
    void setMessage(const QString &message)
    {
        m_message = message;
        stampOutcome();
    }
    // A write's answer becomes the outcome shown: `done` for a success, the
    // answer's sentence for a failure, followed by `advice` (what to look at,
    // how to retry) when the write may have been carried out.
    void writeOutcome(const ApiResult &result, const QString &done, const QString &advice = {});
    // The outcome shown now is of unknown result, until another is shown.
    void markUnknown() { m_unknownSentence = m_message; }
    // Refuses to send `body` (a document with its "lines" and "fx") when a
    // line lacks the price it must carry: the refusal is the outcome shown,
    // that line is `unpricedLine`, and it is announced. Returns whether it
    // refused; a body that may go leaves no line refused.
    bool refusesUnpriced(const QJsonObject &body);
    // The lines changed: no line stands refused. Announces nothing.
    void clearUnpriced() { m_unpricedLine = -1; }
    // The lines of `shown` (a draft as the page holds it, each line that
    // goes at a card or cash price with the price it showed) that
    // `calculation`, the server's answer to it, prices otherwise become
    // `movedPrices`, none of them confirmed yet. With `keepConfirmed` (a
    // calculation asked again after a confirmation), a line confirmed
    // before that the new calculation prices as confirmed stays confirmed.
    // Announces nothing.
    void takeMovedPrices(
        const QJsonObject &shown, const QJsonObject &calculation, bool keepConfirmed = false);
    // No calculation stands: nothing waits for a confirmation. Announces nothing.
    void clearMovedPrices() { m_movedPrices.clear(); }
    // The save that went with the confirmed prices was refused because the
    // document changed after its calculation: the confirmations are
    // withdrawn, and the lines say so until a new calculation. Whether any
    // was. Announces nothing.
    bool withdrawConfirmations();
    // The person took the price `price` the server gave line `index`, with
    // `version` of the product's prices for a line that goes by a price mode
    // (undefined otherwise): a controller that holds the lines makes it the
    // price the line showed, so that the next calculation does not ask
    // again, and sends the line with that version. Announces nothing.
    virtual void movedPriceTaken(int index, const QString &price, const QJsonValue &version)
    {
        Q_UNUSED(index)
        Q_UNUSED(price)
        Q_UNUSED(version)
    }
    // The product's card stands at another price than the calculation gave
    // a line: the calculation no longer prices the draft, and its save is
    // withdrawn until a new one. Announces nothing.
    virtual void calculationOutdated() { }

    // The write sent from now on is about the record `id` named `name`: while
    // it is held, and with the outcome of its answer, views that show
    // another record name it. An empty `id` with a `name` is a write of no one
    // record ("Toplu fiyat güncellemesi"); both empty, one that names none.
    // Announces nothing.
    void writeFor(const QString &id, const QString &name);
    // The write of `writeFor` is sent, the first time or again: the answer to
    // a send after the first is told with the write's record. Only the
    // request sent next is that write's: another write sent while it is
    // held is told as its own.
    void writeSent();
    // The held write is sent again only after a read of its record answers.
    // Announces nothing.
    void setRetryLooks(bool looks) { m_retryLooks = looks; }
    // An outcome about the held write told outside its own answer (what a
    // read of its record proved, or that the read failed): under its record's
    // name, and as its sentence for the view that sent it.
    void tellHeld(bool failed, const QString &message);
    // Another action refused because a write is held: the refusal is the
    // outcome of the view that asked, told as its own, while the held write's
    // sentence stays with its view. Announces it.
    void refuseWhileHeld(const QString &sentence);

    // The one cycle of a write whose answer may not tell its outcome
    // (core/HeldWrite): `write` is held and sent, about its record as
    // `writeFor` names it; `steps` are the area's own. It stays held while
    // its outcome is not known, and goes again only as the cycle allows.
    // With `sentBefore`, the same write was sent before and its outcome is
    // not known (a create whose editor was left unresolved): it is held as
    // such, and goes only as its retry allows (a look first, for a write
    // that might make a second record).
    void holdWrite(
        const HeldWrite::Write &write, const HeldWrite::Steps &steps, bool sentBefore = false);
    // The person's retry of the held write: a look at its record, or the
    // resend the cycle allows; nothing while one is out.
    void retryHeld();
    // The held write is let go without an outcome (its record replaced by
    // the person, the session over). Announces nothing.
    void dropHeld();
    const HeldWrite &heldWrite() const { return m_held; }
    // The look of a held write whose record is read at `path`, its answer
    // of `shape` with `fields`: sent again under its key, or after sends
    // that never reached the server, and refused, the write made nothing,
    // and what the record holds is as others left it.
    HeldWrite::Look readLook(const QString &path, const AnswerReader::Fields &fields = {},
        AnswerReader::Shape shape = AnswerReader::Shape::Object);
    // What a held write's look told, in the words every area shares: the
    // record is shown as it now stands.
    static QString lookedSentence(const HeldWrite::Why &why, const HeldWrite::Found &found);
    // A write that went again under its key after its answer was not known,
    // refused now: the key made nothing. Its record at `path` (of `shape`)
    // is read as the cycle's look reads it and handed to `show`, and what it
    // proves told; a read that fails is told as such. Announces it.
    void readRefused(const QString &path, const ApiResult &refusal,
        AnswerReader::Shape shape = AnswerReader::Shape::Object,
        const std::function<void(const QJsonObject &record)> &show = {});

    // Whose outcome the controller shows in its `failed` and `message`. A
    // write's outcome (saved, refused, or not known) belongs to that write
    // and outlives the reads that follow it. A read's failure is shown until
    // the next read answers; while a write is held it is shown after the
    // write's sentence, which stays, but a list's is the list's own.
    //
    // A read is sent: a read's failure shown so far goes.
    void readStarts();
    // The outcome shown is a read's, which the next read replaces.
    bool readOutcomeShown() const { return m_readShown; }
    // A read's answer; `source` names the read, whose success then takes
    // away a failure that the same read showed.
    void readAnswered(const ApiResult &result, const QString &source = QString());
    // A list read's answer: as `readAnswered`, but a failure while a write is
    // held is the list's own (`listFailure`), not a line of the held write's
    // sentence, which stays as it is.
    void listAnswered(const ApiResult &result, const QString &source = QString());
    // A read's own sentence (a preview is ready), replaced by the next read.
    void readSays(const QString &sentence);
    // A write's outcome is about to be shown.
    void writeAnswered();
    // Drops the controller's state at the end of a session, after the
    // requests in flight were forgotten. Not named "reset":
    // several controllers have a signal of that name.
    virtual void dropSessionState();

private:
    friend class ControllerTestAccess;

    // The session ended: the answers to its requests are dropped.
    void endSession();
    // The outcome now set belongs to the request being answered, or else to
    // the view open now.
    void stampOutcome()
    {
        m_outcomeOwner = m_owners.current();
        // An outcome set while a write is answered is about its record.
        m_outcomeRecord = m_answeringWrite ? m_writeRecord : QVariantMap();
        m_outcomeRetried = m_answeringWrite && m_writeSends > 1;
        // Another write's answer while one is held is its own.
        m_outcomeBesideHeld = m_answeringOther && m_pending;
    }
    // `answer` as the answer of a write: an outcome it sets while the write
    // stays held, or after the write was sent again, is about the write's
    // record (`outcomeRecord`). A write other than the one of `writeFor`
    // answers as its own.
    Answer aboutWrite(const Answer &answer);
    bool m_answeringOther = false;
    // Whose answer runs for a request sent by `owner`.
    QString answerOwner(const QString &owner) const;
    // `answer` counted in `requesting` from now until it runs, as the
    // sender's; an answer of an earlier session never runs.
    Answer counted(const Answer &answer);

    // How the held write's cycle reaches this controller.
    HeldWrite::Port heldPort();
    HeldWrite m_held;

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    bool m_pending = false;
    bool m_failed = false;
    QString m_message;
    QString m_outcomeOwner;
    RequestOwners m_owners;
    bool m_claimUnowned = false;
    int m_requests = 0;
    int m_unpricedLine = -1;
    QVariantList m_movedPrices;
    // The record of the write sent last, and of the outcome shown.
    QVariantMap m_writeRecord;
    QVariantMap m_outcomeRecord;
    // How often the write of `m_writeRecord` was sent.
    int m_writeSends = 0;
    // A write's answer runs; the outcome shown answers a write sent again.
    bool m_answeringWrite = false;
    // The next write sent is the one of `writeFor`.
    bool m_nextSendTracked = false;
    bool m_retryLooks = false;
    // What the held write said, and to whom.
    QString m_heldSentence;
    QString m_heldSentenceOwner;
    bool m_outcomeBesideHeld = false;
    bool m_outcomeRetried = false;
    // Raised at each end of a session; answers of an older one are dropped.
    quint64 m_sessionNumber = 0;
    // The message shown is a read's; under it, what a held write said.
    bool m_readShown = false;
    bool m_heldFailed = false;
    QString m_heldMessage;
    QString m_heldOwner;
    // The read whose failure is shown, when it was named.
    QString m_readSource;
    QString m_listFailure;
    QString m_listFailureOwner;
    QStringList m_refusedFields;
    int m_refusals = 0;
    // The sentence of the last outcome marked as of unknown result.
    QString m_unknownSentence;
    // The fields an answer refused become the outcome's.
    void takeRefusal(const ApiResult &result);
    // The entry of `movedPrices` for line `index`, or null.
    QVariant *movedEntry(int index);
    // Line `index` is confirmed at its price with `version`, and announced.
    void confirmMoved(int index, const QJsonValue &version);
};
