#pragma once

#include "QueryRoutes.h"
#include "WriteTable.h"

#include <QList>

// The requests of field service: teams, vehicles, work orders and their entries that carry a body:
// each write with what proves its outcome when its answer is lost, and each request that records
// nothing. The program hands them in at start (RequestTables).
namespace FieldRequests {

QList<WriteTable::Row> writes();
QList<QueryRoutes::Route> queries();

} // namespace FieldRequests
