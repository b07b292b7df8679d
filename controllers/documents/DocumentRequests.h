#pragma once

#include "QueryRoutes.h"
#include "WriteTable.h"

#include <QList>

// The requests of the document centre that carry a body: each write with what proves
// its outcome when its answer is lost, and each request that records
// nothing. The program hands them in at start (RequestTables).
namespace DocumentRequests {

QList<WriteTable::Row> writes();
QList<QueryRoutes::Route> queries();

} // namespace DocumentRequests
