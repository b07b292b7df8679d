#pragma once

#include <QJsonObject>
#include <QVariantMap>

// The field map of an HR form as the server takes it.
namespace HrFields {

// Texts are trimmed, and a text that ends up empty is sent as null under any
// key; the amount, day and hour keys take "," as the decimal point; "sgk_days"
// becomes a whole number when it reads as one. Booleans, numbers and null pass
// unchanged, and no other key is converted.
QJsonObject normalise(const QVariantMap &fields);

} // namespace HrFields
