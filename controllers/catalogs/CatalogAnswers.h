#pragma once

#include "AnswerRoutes.h"

// What the answers of the catalog and currency routes (catalogs, their
// entries, worksheets, rules and plans, sale prices, rates, price-by-rate
// plans) may hold.
namespace CatalogAnswers {

AnswerRoutes::Routes routes();

// A rates snapshot that says it is available lists its rates, each with its
// currency and its buying and selling rates above zero: a worksheet takes a
// rate from it for the prices in that currency.
bool ratesListed(const QJsonValue &answer, const QJsonObject &sent);

} // namespace CatalogAnswers
