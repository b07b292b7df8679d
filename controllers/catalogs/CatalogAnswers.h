#pragma once

#include "AnswerRoutes.h"

// What the answers of the catalog and currency routes (catalogs, their
// entries, worksheets, rules and plans, sale prices, rates, price-by-rate
// plans) may hold.
namespace CatalogAnswers {

AnswerRoutes::Routes routes();

// A rates snapshot that says it is available lists its rates, each with its
// currency; a rate it gives is above zero, and one it lacks is told where it
// would be taken.
bool ratesListed(const QJsonValue &answer, const QJsonObject &sent);

} // namespace CatalogAnswers
