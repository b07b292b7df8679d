#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Whether a record as the server holds it carries an edit that was sent.
//
// A write that goes with the version of the record it was made on, and with
// no key the server would know it again by, is refused as a conflict when it
// is sent again after its first send was carried out: the version moved on.
// A change made by someone else between the two sends is refused the same
// way. Only the record read again tells the two apart: the first send was
// carried out when the record holds every value that was sent; a value it
// holds otherwise came from another change, and the edit is not saved.
//
//     SentEdit::Rules rules;
//     rules.ignored = { "expected_revision" };
//     rules.decimals = { "quantity" };
//     SentEdit::carries({ { "quantity", "2.000" } }, { { "quantity", "2" } }, rules); // true
namespace SentEdit {

// How the values sent are looked for in a record.
struct Rules
{
    // When not empty, the only keys of what was sent that are looked at:
    // others are the sender's own (a name shown beside a line). It chooses
    // among the keys of the record compared; a record or list nested in it
    // is compared whole.
    QStringList only;
    // Keys of what was sent that are no part of the record (an idempotency
    // key, the version the write was made on, a password): not looked at.
    QStringList ignored;
    // Keys that the record keeps under another name.
    QHash<QString, QString> renamed;
    // Decimal strings, compared on their digits ("12.5" holds "12.5000").
    QStringList decimals;
    // Keys whose null leaves the value to the server (a card price, the unit
    // of a product): a null sent there is not looked at.
    QStringList serverFilled;
    // Texts the server keeps in one letter case (an e-mail address in lower
    // case, a stock code): the same whatever case they were sent in.
    QStringList caseless;
};

// `text` as a plain decimal written one way: no leading zeros, no trailing
// zeros in the fraction, no point without a fraction, "0" for any zero.
// Nothing for a text that is no plain decimal ("1e5", "1,5", "").
std::optional<QString> canonicalDecimal(const QString &text);
// Whether `a` and `b` are the same decimal, on their digits, never through a
// binary floating point. Texts that are no plain decimals are never the same.
bool sameDecimal(const QString &a, const QString &b);

// Whether the record's value `held` stands for the value `sent`: a null or
// blank value sent for a missing, null or blank one; texts equal once trimmed (the server
// keeps them trimmed); a `decimal` on its digits; flags and whole numbers
// equal; a nested record or list as `carries` and `carriesLines` take it.
bool holds(
    const QJsonValue &sent, const QJsonValue &held, bool decimal = false, const Rules &rules = {});

// Whether `record` carries every value of `sent` but the ignored ones, each
// under its key or the name it is renamed to. A value that the record lacks
// is not carried, unless what was sent is null or left to the server.
bool carries(const QJsonObject &record, const QJsonObject &sent, const Rules &rules = {});

// The keys of `sent` whose values `record` does not carry, each looked at as
// `carries` looks at it, in the order of `sent`'s keys: what a page names
// when it says what differs. Empty when the record carries them all.
QStringList differing(const QJsonObject &record, const QJsonObject &sent, const Rules &rules = {});

// Whether the lines `held` carry the lines `sent`: as many, each line
// carrying the one sent at its place.
bool carriesLines(const QJsonArray &held, const QJsonArray &sent, const Rules &rules = {});

// What a record read after a write's answer was lost proves of that write.
// A write claims only what the record proves: it was carried out (Saved),
// it was not (NotSaved), the record is another's that stood before the
// write was sent (Other), or neither can be told (Unknown).
enum class Verdict { Saved, NotSaved, Other, Unknown };

struct Judgement
{
    Verdict verdict = Verdict::Unknown;
    // The keys the person changed from the record as read before the edit
    // (a change), or the keys sent (a create), dotted within a nested record
    // ("profile.phone").
    QStringList changed;
    // Of them, the keys the record holds otherwise.
    QStringList lacking;
    // The keys the person left that another change moved since the base.
    QStringList since;
    // The keys sent that the record does not carry back (a password).
    QStringList unread;
    // Why a record is another's: it is inactive where a new one is active,
    // it was made before the send, or it was known before the send.
    QStringList existed;
    // Another change came after the person's (a saved change), or the
    // record changed since the answer replayed (a keyed write).
    bool followed = false;
};

// A change of an existing record, sent with the version it was made on:
// judged by the keys the person changed from `base` (the record as read
// before the edit), never by the whole form. `now` is the record as read
// again, and `changesSince` how many changes it counts since the base (its
// revision less the base's), negative when it counts none. `now` holds every
// changed value: saved (and `followed` when other keys or the revision moved
// on since), unless exactly one change came since and it moved a value the
// write sent as it was read: that change was another's. It lacks a changed
// value and exactly one change came since: that change was another's, and
// the edit was not saved. Otherwise nothing tells.
Judgement judgeChange(const QJsonObject &base, const QJsonObject &sent, const QJsonObject &now,
    qint64 changesSince, const Rules &rules = {});

// The same where the server keeps every revision: `next` is the revision
// made right after the base, which is the person's exactly when it holds
// every changed value (a write on any other base is refused); `now` is the
// newest, which tells what followed.
Judgement judgeRevision(const QJsonObject &base, const QJsonObject &sent, const QJsonObject &next,
    const QJsonObject &now, const Rules &rules = {});

// How far, in seconds, a record's stamp may stand before the send's time
// and still be the send's own: the send's time is the server's clock as the
// "Date" of its answers told it, in whole seconds, and from a front server
// whose clock may differ by a few seconds from the one that stamps records.
inline constexpr qint64 ClockMarginSeconds = 5;

// How the record of a create or a one-off action proves that it is the
// write's own.
struct Proof
{
    Rules values;
    // Keys sent that no record carries back (a password, payment terms).
    QStringList unreadable;
    // What every record the write makes holds, whatever was sent (a new
    // record is active; a delivery is of the revision it was sent for).
    QJsonObject filled;
    // The key of the server's stamp of when the record was made, and the
    // server's clock when the write was sent (invalid when not known): a
    // record stamped more than `ClockMarginSeconds` before it stood before
    // the write.
    QString madeKey;
    QDateTime sentAt;
    // Ids of records known before the write was sent.
    QStringList before;
    // The record tells neither who nor when (a status set): another's write
    // of the same values reads the same, so it is at best not known, with
    // "by" among the keys unread.
    bool anyone = false;
};

// A create or a one-off action: `record` is the person's only when every
// key it carries back holds what was sent and what `proof.filled` says,
// and it cannot have stood before the send. Another's (Other) when it is
// inactive where the write makes an active one, stamped before the send,
// or known before it. A key it holds otherwise leaves it unknown (the
// person's own, changed since, or another's), and so does a key sent that
// it does not carry back.
Judgement judgeCreate(const QJsonObject &sent, const QJsonObject &record, const Proof &proof);

// A keyed write answered with its record (made, or its first answer
// replayed): the keys of `sent` among `carried` that `record` lists and holds
// otherwise, compared as `carries` compares. A key the record does not list
// tells nothing: the write's key names the record. A key named here leaves
// the record not proven the write's as sent: its outcome is not known.
QStringList answeredOtherwise(const QJsonObject &record, const QJsonObject &sent,
    const QStringList &carried, const Rules &rules = {});

// A write the server knows again by its key, answered with the record it
// made (the first answer replayed): saved. `now` is the record as read
// after the answer (empty when not read); the keys the answer and `now`
// hold otherwise are `since`, and `followed` says the record changed since.
Judgement judgeReplay(const QJsonObject &answer, const QJsonObject &now, const Rules &rules = {});

// A change sent with neither a version nor a key, about to go again after
// its earlier send's outcome was not known. The server takes such a change
// over whatever came before it, so it goes again only on the record as read
// now, measured against `base`, the record as the person read it.
struct Resend
{
    enum class Step {
        // The record holds every value sent: the earlier send stands, and
        // nothing needs to go.
        Held,
        // Nothing moved since the base and the record lacks a value sent:
        // the earlier send was not carried out, and this one may go.
        Send,
        // The record moved since the base: what it holds now and what the
        // send would change are shown, and it goes only on the person's word.
        Ask,
    };
    Step step = Step::Send;
    // Of `fields`, those that now hold neither the base's value nor the one
    // sent: another change since the person read the record.
    QStringList moved;
    // The keys sent whose value the record does not hold (a key no record
    // shows, a password, always): what the send would change.
    QStringList changes;
};
Resend judgeResend(const QJsonObject &base, const QJsonObject &sent, const QJsonObject &now,
    const QStringList &fields, const QStringList &unreadable, const Rules &rules = {});

// What `now` holds of the fields a judgement named as changed since, in the
// person's words: `label “text”` for a labelled field, `label <blank>` when
// it holds no text, and `others` once for every field without a label (the
// lines).
// One field as a record holds it now, by the person's name of it:
// `label “value”`, a flag as "evet" or "hayır".
QString heldField(const QString &label, const QJsonValue &value);

QStringList heldSince(const QStringList &since, const QJsonObject &now,
    const QHash<QString, QString> &labels, const QString &blank, const QString &others);

} // namespace SentEdit
