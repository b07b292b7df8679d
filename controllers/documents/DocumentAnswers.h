#pragma once

#include "AnswerRoutes.h"

// What the answers of the document centre's routes may hold; its sales
// documents go through the sales routes (SalesAnswers).
namespace DocumentAnswers {

AnswerRoutes::Routes routes();

// A new document's calculation, as its review shows it; a save carries its hash.
const AnswerReader::Fields &calculation();
// A document as it is opened.
const AnswerReader::Fields &document();
// A saved document, as the detail card shows it.
const AnswerReader::Fields &saved();

} // namespace DocumentAnswers
