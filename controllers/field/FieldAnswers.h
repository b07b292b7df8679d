#pragma once

#include "AnswerRoutes.h"

namespace FieldAnswers {
// The answers of the routes this area calls, as AnswerRoutes reads them.
AnswerRoutes::Routes routes();
} // namespace FieldAnswers
