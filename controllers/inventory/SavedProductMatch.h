#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Whether a new product whose save went unanswered is on the server already,
// judged from the products listed under its stock code. A new product's save
// carries no key that the server could know again: sent twice, it is refused
// as a second product with the same code. So before it goes again, the
// product with that code is looked for: one that holds every value sent is
// the first send, carried out; one that holds other values is not this
// save's to take, and nothing is sent over it.
namespace SavedProductMatch {

enum class Found {
    None, // no listed product has the stock code
    Same, // a product has the code and holds every value sent
    Other, // a product has the code, with other values
};

struct Match
{
    Found found = Found::None;
    // The listed product with the code (for Same and Other).
    QJsonObject record;
};

// The product of `listed` (the records of a search by the stock code) that
// has the stock code of `sent` (a new product's body as it was sent).
Match find(const QJsonObject &sent, const QJsonArray &listed);

// Whether the listed product `record` holds every value of `sent` (a save's
// body) that it lists; the version a change was made on is no value of it.
bool carries(const QJsonObject &sent, const QJsonObject &record);

// Whether the listed product `record` lists every value of `sent` (a save's
// body) that is a value of the product, whatever it holds there: a product
// that leaves one out cannot tell whether it holds it.
bool shows(const QJsonObject &sent, const QJsonObject &record);

// Whether the server's value `held` of `key` stands for the value `sent`:
// decimals equal as numbers ("12.5" and "12.5000"), a null sent and an
// empty or missing value, a stock code whatever its letter case.
bool holds(const QString &key, const QJsonValue &sent, const QJsonValue &held);

} // namespace SavedProductMatch
