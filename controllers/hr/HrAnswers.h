#pragma once

#include "AnswerRoutes.h"

namespace HrAnswers {
// The answers of the routes this area calls, as AnswerRoutes reads them.
AnswerRoutes::Routes routes();
// The employment types an employee may have.
const QStringList &employmentTypes();
} // namespace HrAnswers
