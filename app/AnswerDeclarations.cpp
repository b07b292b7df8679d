#include "AnswerRoutes.h"

#include "AccountAnswers.h"
#include "CatalogAnswers.h"
#include "CommerceAnswers.h"
#include "CountAnswers.h"
#include "DocumentAnswers.h"
#include "FieldAnswers.h"
#include "FinanceAnswers.h"
#include "HrAnswers.h"
#include "InventoryAnswers.h"
#include "ProductAnswers.h"
#include "ReportAnswers.h"
#include "SalesAnswers.h"
#include "SessionAnswers.h"

// The answers' declarations as every area hands them in: the one place that
// knows all the areas, above the core that reads the answers by them.
AnswerRoutes::Routes AnswerRoutes::handedIn()
{
    return SessionAnswers::routes() + InventoryAnswers::routes() + ProductAnswers::routes()
        + CatalogAnswers::routes() + CommerceAnswers::routes() + SalesAnswers::routes()
        + DocumentAnswers::routes() + CountAnswers::routes() + FinanceAnswers::routes()
        + HrAnswers::routes() + FieldAnswers::routes() + ReportAnswers::routes()
        + AccountAnswers::routes();
}
