#pragma once

#include "AnswerRoutes.h"

// What the answers of the commerce routes (customers and suppliers, quotes,
// purchase receipts) may hold.
namespace CommerceAnswers {

AnswerRoutes::Routes routes();

// A quote revision as a write answers it, and as it is opened: what the page
// shows and decides by, and what the editor takes and sends again.
const AnswerReader::Fields &quote();
const AnswerReader::Fields &openedQuote();
// A row of the quote list: it opens by its id, and an archive or a restore
// from the list goes with its revisions.
const AnswerReader::Fields &quoteRow();
// One of a quote's revisions, each opened by its number.
const AnswerReader::Fields &revision();
// A quote after an archive or a restore: the message follows "is_archived".
const AnswerReader::Fields &visibility();
// A recorded delivery: its number and the stock it moved.
const AnswerReader::Fields &delivery();
// A quote calculation, as the editor shows it.
const AnswerReader::Fields &quoteCalculation();
// A recorded purchase receipt, and one as it is opened.
const AnswerReader::Fields &receipt();
const AnswerReader::Fields &openedReceipt();
// A purchase receipt calculation, as the draft shows it and sends its hash back.
const AnswerReader::Fields &receiptCalculation();
// A saved card, as the directory shows it, and a row of the directory.
const AnswerReader::Fields &card();
const AnswerReader::Fields &cardRow();

} // namespace CommerceAnswers
