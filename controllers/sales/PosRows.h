#pragma once

#include "AnswerReader.h"

#include <QJsonArray>
#include <QStringList>

// The rows the point of sale sends back as it read or was given them: a
// department of the settings (a tax rate and the device section that takes
// it) and a section of the fiscal device. One list of each row's keys serves
// the answer's declaration, the write's table and the body sent, so that a
// key beside them is cut where it is read and never sent back.
namespace PosRows {

// A department of the settings: "tax_rate" (a percent) and "section_no".
const AnswerReader::Fields &department();
// A section of the fiscal device as the bridge reads it: "sectionNo" and
// "taxPercent" (the rate times 100).
const AnswerReader::Fields &deviceSection();
// The keys of `row`.
QStringList keys(const AnswerReader::Fields &row);
// Each entry of `rows` with only the keys of `row`.
QJsonArray cut(const QJsonArray &rows, const AnswerReader::Fields &row);

} // namespace PosRows
