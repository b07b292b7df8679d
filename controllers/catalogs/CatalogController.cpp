#include "CatalogController.h"

CatalogController::CatalogController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
}
