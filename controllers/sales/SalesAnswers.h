#pragma once

#include "AnswerRoutes.h"

// What the answers of the sales routes (the quick sale, its documents, their
// electronic documents, the company's settings and the fiscal receipts) may
// hold.
namespace SalesAnswers {

AnswerRoutes::Routes routes();

// What a document shows of itself beside what the client decides by: its
// dates, party, notes, payment terms and the snapshot it was printed from.
AnswerReader::Fields documentShown();
// A saved sale, proforma or invoice draft, as the documents view shows it.
const AnswerReader::Fields &document();
// A sale's calculation, as its review shows it; a save carries its hash.
const AnswerReader::Fields &calculation();
// A calculation whose lines are `lines`: a dispatch note's carry no prices.
AnswerReader::Fields calculationOf(AnswerRoutes::Lines lines);
// The company's settings as a save answers them, and as they are read.
const AnswerReader::Fields &company();
const AnswerReader::Fields &companyRead();
// An electronic document; its id names it in the send and query paths.
const AnswerReader::Fields &eDocument();
// The fiscal receipt settings as a save answers them, and as they are read.
const AnswerReader::Fields &posSettings();
const AnswerReader::Fields &posSettingsRead();
// A sale's receipt (empty while the sale has none).
const AnswerReader::Fields &receipt();

} // namespace SalesAnswers
