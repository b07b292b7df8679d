#pragma once

#include "AnswerRoutes.h"

namespace CountAnswers {
// The answers of the routes this area calls, as AnswerRoutes reads them.
AnswerRoutes::Routes routes();

// The review of a count's differences, as the page shows it and applies it.
const AnswerReader::Fields &review();
// A count as it is opened.
const AnswerReader::Fields &document();
// An entry's new revision and line.
const AnswerReader::Fields &entry();
// The whole count document of a creation, an apply or a cancel.
const AnswerReader::Fields &written();
} // namespace CountAnswers
