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

} // namespace DevHostile
