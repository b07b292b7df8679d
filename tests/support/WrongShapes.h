#pragma once

#include "AnswerReader.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Answers that are valid JSON but not of the shape a controller needs, for
// the tables of the controller tests. Each row carries the operation that
// reads the answer ("op") and the answer's body ("body").
namespace WrongShapes {

// What a success whose body is no JSON shows: the generic sentence of the
// REST client; a retry may mend it.
QString sentence();

// Whether `message` says that a read's answer could not be used, with what
// was wrong with it and that a retry would not mend it.
bool unusable(const QString &message);
// Whether `message` is `before`, then a sentence that `unusable` takes, then
// `after`.
bool says(const QString &message, const QString &before, const QString &after);

// What a write shows when its answer came and cannot be shown: its outcome
// is unknown.
QString writeSentence();

// Adds the columns "op" and "body".
void addColumns();
// Adds a row per wrong-shaped answer to an operation that needs `shape`,
// named "<op>: <what is wrong>".
void addRows(const QString &op, AnswerReader::Shape shape);
// Adds a row per key of `keys`: `record` with the value at that key (a path
// of keys joined by ".", where a number picks an element of an array)
// replaced by one of another JSON type, named
// "<op>: <key> as <type>"; and a row for a 2xx answer that is no object.
void addTypedRows(const QString &op, const QJsonObject &record, const QStringList &keys);
// `record` with the value at `path` replaced by one of another JSON type,
// and that type's name in `typeName`.
QJsonObject retyped(const QJsonObject &record, const QString &path, QString *typeName = nullptr);

} // namespace WrongShapes
