#pragma once

#include "AnswerReader.h"

#include <QByteArray>
#include <QString>

// Answers that are valid JSON but not of the shape a controller needs, for
// the tables of the controller tests. Each row carries the operation that
// reads the answer ("op") and the answer's body ("body").
namespace WrongShapes {

// What every wrong-shaped answer shows: the generic sentence of the REST client.
QString sentence();

// Adds the columns "op" and "body".
void addColumns();
// Adds a row per wrong-shaped answer to an operation that needs `shape`,
// named "<op>: <what is wrong>".
void addRows(const QString &op, AnswerReader::Shape shape);

} // namespace WrongShapes
