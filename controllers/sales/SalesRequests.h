#pragma once

#include "QueryRoutes.h"
#include "WriteTable.h"

#include <QList>

// The requests of sales, invoices, e-documents, the company settings and the point of sale that
// carry a body: each write with what proves its outcome when its answer is lost, and each request
// that records nothing. The program hands them in at start (RequestTables).
namespace SalesRequests {

QList<WriteTable::Row> writes();
QList<QueryRoutes::Route> queries();

} // namespace SalesRequests
