#pragma once

#include "AnswerRoutes.h"

namespace SessionAnswers {
// The answers of the sign-in and of the look-ups every area shares.
AnswerRoutes::Routes routes();
} // namespace SessionAnswers
