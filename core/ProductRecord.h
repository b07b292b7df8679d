#pragma once

#include "AnswerReader.h"

// A product record as the forms and line editors take it: from the product
// list, the product's own record, a code resolution or a product search. Its
// name, code, unit and prices go into a line or a form, and its price
// version goes back with the next save as the version it was read at, so a
// record is taken only when these fields, where it has them, are of their
// kinds.
namespace ProductRecord {

// Every field but the id, each optional: a record may lack any of them, but
// one it has is of its kind.
const AnswerReader::Fields &values();

// The record with its id: `values` and a non-empty "id".
const AnswerReader::Fields &fields();

// A row of the product list: as `fields`, but its prices need only be
// texts, since the list shows a price that is no decimal string as missing.
const AnswerReader::Fields &listed();

} // namespace ProductRecord
