#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// The request rules of the field area, kept apart from the controller so that
// each can be checked on its own.
namespace FieldRules {

// Rows a list read keeps of an answer.
constexpr int PageSize = 20;

// One of the five resources under "/api/v1/field/" that the listings and
// detail reads name: "teams", "vehicles", "dispatches", "work-orders",
// "vehicle-entries"; exactly as written.
bool validKind(const QString &kind);

// A record id the field resources accept: a UUID in its 36-character form,
// with or without enclosing braces, that is not the nil UUID.
bool isRecordId(const QString &text);

// A list answer as the pages read it: at most `PageSize` items, "pages"
// computed from "total" (at least 1), "page" 1 when the server sent none;
// every other key as sent.
QVariantMap bounded(const QJsonObject &answer);

// "/api/v1/field/<kind>?…" for a page of a listing: the filters the kind
// allows, in ascending key order, trimmed and left out when blank, then
// "page_number" (1 for anything below 2) and "page_size". "" for a kind that
// is not valid.
QString listPath(const QString &kind, const QVariantMap &filters, int page);

// A form's values as a request body in which an empty text is sent as null;
// texts of spaces and every other value stay as they are.
QJsonObject fields(const QVariantMap &values);

// The day and hours of a field visit as the form gives them: "work_date" an
// ISO date of the years 2000 to 2100, "start_time" and "end_time" "HH:mm",
// and the end strictly after the start on the same day.
bool visitTimesValid(const QVariantMap &values);

} // namespace FieldRules
