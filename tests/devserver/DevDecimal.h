#pragma once

#include <QString>
#include <QtGlobal>

// Decimal strings of the development server's computed answers, held as a
// whole number of ten-thousandths so that amounts never pass through a
// floating-point value. Enough for the amounts of a demo document.
namespace DevDecimal {

// "1234.5", "-3", "2,75" (a comma is taken as the decimal point); anything
// else, or more than four decimals, reads as zero.
qint64 parse(const QString &text);
// `value` with `decimals` places (at most four), rounded half away from zero.
QString format(qint64 value, int decimals);
// a × b, both in ten-thousandths, rounded half away from zero.
qint64 multiply(qint64 a, qint64 b);
// `value` × `percent` / 100, rounded half away from zero.
qint64 percentOf(qint64 value, qint64 percent);

} // namespace DevDecimal
