#pragma once

#include "QueryRoutes.h"

#include <QList>

// The session's own request with a body: the sign-in, which records
// nothing. The program hands it in at start with the areas' (RequestTables).
namespace SessionRequests {

QList<QueryRoutes::Route> queries();

} // namespace SessionRequests
