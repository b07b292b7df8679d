#pragma once

#include "AnswerRoutes.h"

// What the answers of the catalog and currency routes (catalogs, their
// entries, worksheets, rules and plans, sale prices, rates, price-by-rate
// plans) may hold.
namespace CatalogAnswers {

AnswerRoutes::Routes routes();

} // namespace CatalogAnswers
