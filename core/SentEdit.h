#pragma once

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

} // namespace SentEdit
