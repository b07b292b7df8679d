/*
 * Gathers the lists of the separate request areas into one write table and one query table, and
 * hands each over whole, in a single call.
 */
#include "RequestTables.h"

#include "AccountRequests.h"
#include "CatalogRequests.h"
#include "CommerceRequests.h"
#include "CountRequests.h"
#include "DocumentRequests.h"
#include "FieldRequests.h"
#include "FinanceRequests.h"
#include "HrRequests.h"
#include "InventoryRequests.h"
#include "ProductRequests.h"
#include "SalesRequests.h"
#include "SessionRequests.h"

#include <mutex>

namespace RequestTables {

void handIn()
{
    // Threads that call at the same moment wait here until the first has handed in both tables, so
    // that none returns with them half filled.
    static std::once_flag once;
    std::call_once(once, [] {
        WriteTable::handIn(AccountRequests::writes() + CatalogRequests::writes()
            + CommerceRequests::writes() + CountRequests::writes() + DocumentRequests::writes()
            + SalesRequests::writes() + FieldRequests::writes() + FinanceRequests::writes()
            + HrRequests::writes() + InventoryRequests::writes() + ProductRequests::writes());
        // The session area takes part here only: it gives queries but no writes. A new area must
        // be added to both sums if it has both.
        QueryRoutes::handIn(SessionRequests::queries() + AccountRequests::queries()
            + CatalogRequests::queries() + CommerceRequests::queries() + CountRequests::queries()
            + DocumentRequests::queries() + SalesRequests::queries() + FieldRequests::queries()
            + FinanceRequests::queries() + HrRequests::queries() + InventoryRequests::queries()
            + ProductRequests::queries());
    });
}

} // namespace RequestTables
