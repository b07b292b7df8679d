#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Whether a product as the server lists it holds the values of a save.
namespace SavedProductMatch {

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
