#pragma once

#include "FakeServer.h"

#include <QJsonValue>
#include <QString>

// The hostile fixture set: the development server's answers with the values
// that break a careless screen. Every name and title gets a long tail with
// "&", markup and right-to-left marks, and every balance, quantity and total
// an integer part of 15 digits. Ids, codes and counts stay as they are, so
// every record still opens.
namespace DevHostile {

// The tail added to every name.
QString nameTail();
// `decimal` ("1250.500", "-3") with the integer part replaced by 15 digits;
// any other text unchanged.
QString longDecimal(const QString &decimal);
QJsonValue dress(const QJsonValue &value);
// A JSON answer dressed; any other answer unchanged.
FakeResponse dress(const FakeResponse &response);

// The answer of a server, or a proxy before it, that types every value
// wrongly: a text becomes a number, a number a text, true or false a text,
// null a number, a list an object and an object a list. The outermost
// object stays an object, so the answer keeps its shape but no field its type.
QJsonValue retyped(const QJsonValue &value);
// A successful JSON answer with every value retyped; any other answer unchanged.
FakeResponse retype(const FakeResponse &response);

} // namespace DevHostile
