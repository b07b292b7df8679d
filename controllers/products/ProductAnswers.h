#pragma once

#include "AnswerRoutes.h"

// What the answers of a product's own routes (its card, packagings, photos
// and image search) and of the reference data editors may hold.
namespace ProductAnswers {

AnswerRoutes::Routes routes();

} // namespace ProductAnswers
