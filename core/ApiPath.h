#pragma once

#include <QString>

// Building request paths from outside values.
namespace ApiPath {

// `value` percent-encoded as one path segment (everything but the unreserved
// characters). Gives "" for a value that cannot stand as a segment: the empty
// text, "." and ".." (address resolution reads those as steps, encoded or
// not). Callers send nothing when a required segment comes back empty.
QString segment(const QString &value);

// `value` encoded for a query string: everything but the unreserved
// characters, so "+", "&", "=" and "#" arrive as typed.
QString queryValue(const QString &value);

} // namespace ApiPath
