#pragma once

#include "AnswerRoutes.h"

namespace FieldAnswers {
// The answers of the routes this area calls, as AnswerRoutes reads them.
AnswerRoutes::Routes routes();

// What the reviews show of the preview of `kind` ("dispatches", "entries",
// "billing", "vehicle-entries"), and the hash a save carries.
const AnswerReader::Fields &preview(const QString &kind);
// What a write of `kind` answers: the record the page opens and shows.
const AnswerReader::Fields &written(const QString &kind);
// A field record as it is listed or opened.
const AnswerReader::Fields &record();
} // namespace FieldAnswers
