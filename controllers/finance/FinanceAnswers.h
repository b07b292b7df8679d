#pragma once

#include "AnswerRoutes.h"

namespace FinanceAnswers {
// The answers of the routes this area calls, as AnswerRoutes reads them.
AnswerRoutes::Routes routes();
} // namespace FinanceAnswers
