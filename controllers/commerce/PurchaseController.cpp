#include "PurchaseController.h"

PurchaseController::PurchaseController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
}
