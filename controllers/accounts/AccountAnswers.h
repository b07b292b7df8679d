#pragma once

#include "AnswerRoutes.h"

namespace AccountAnswers {
// The answers of the routes this area calls, as AnswerRoutes reads them.
AnswerRoutes::Routes routes();
} // namespace AccountAnswers
