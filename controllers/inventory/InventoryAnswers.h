#pragma once

#include "AnswerRoutes.h"

// What the answers of the stock routes (products and their list, the
// reference data the lists read, stock movements, balances and summary,
// product imports) may hold.
namespace InventoryAnswers {

AnswerRoutes::Routes routes();

// A saved movement, with the kinds a movement record has.
const AnswerReader::Fields &movement();
// A row of the stock history: its direction, quantities and balances as the
// page shows them, and the id that opens it.
const AnswerReader::Fields &historyRow();
// A saved product, with the kinds a product record has.
const AnswerReader::Fields &savedProduct();
// The reference records the pages and the product list read: units,
// categories, tax rates and warehouses.
const AnswerReader::Fields &unit();
const AnswerReader::Fields &category();
const AnswerReader::Fields &taxRate();
const AnswerReader::Fields &warehouse();
// A product import's review: every row's number, code, operation, place and
// stock figures, every refused row's reason; an apply carries the id.
const AnswerReader::Fields &importPreview();
// The counts an applied import's summary shows.
const AnswerReader::Fields &importApplied();

} // namespace InventoryAnswers
