#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// Decimal strings of the development server, held as a whole number of
// ten-thousandths in 128 bits, so that amounts never pass through a
// floating-point value and stay exact over every value the client sends
// (quantities of up to 15 whole digits and 3 decimals, prices and amounts
// of up to 14 whole digits and 4 decimals) and over the totals made of them.
namespace DevDecimal {

__extension__ typedef __int128 Value;

// How many whole digits and decimals a kind of value may have.
struct Limit
{
    int wholeDigits;
    int decimals;
};
// A quantity: 999999999999999.999 at most.
constexpr Limit kQuantity { 15, 3 };
// A price, an amount, a percentage or an exchange rate: 99999999999999.9999
// at most.
constexpr Limit kAmount { 14, 4 };
// What the server keeps of a total it computes: 30 whole digits.
constexpr Limit kTotal { 30, 4 };

// "1234.5", "-3", "2,75", "0007" (a comma is taken as the decimal point,
// leading zeros are read away however many there are): true, with the
// value, when `text` is a decimal within `limit`.
bool read(const QString &text, Value *value, Limit limit = kTotal);
// The value of a decimal string: a fixture's, or a request's whose length
// `unheld` has checked; anything unreadable is zero.
Value parse(const QString &text);
// `value` with `decimals` places (at most four), rounded half away from zero.
QString format(Value value, int decimals);
// The products and quotients below are rounded half away from zero; one
// beyond 128 bits, or far beyond what the server keeps, comes out as a value
// that `holds` refuses, never as a wrapped one.
// a × b, both in ten-thousandths.
Value multiply(Value a, Value b);
// `value` × `percent` / 100.
Value percentOf(Value value, Value percent);
// a / b (b not zero), in ten-thousandths.
Value divide(Value a, Value b);
// A total the server can keep (within kTotal).
bool holds(Value total);
// A whole number (ten-thousandths of it).
Value units(qint64 whole);

// The decimal values of a write's body that the server cannot keep, as
// dotted paths ("lines.2.quantity"): a known decimal key whose string is
// no decimal, or has more digits than its kind allows.
QStringList unheld(const QJsonValue &body);
// The decimal values of a write's body that were not sent as text (a JSON
// number, a truth value, a list or a record), as dotted paths: a server
// reads decimals from strings only, so that no digit passes through a
// floating-point number on the way.
QStringList untyped(const QJsonValue &body);

} // namespace DevDecimal
