#include "DocumentsController.h"

DocumentsController::DocumentsController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
}
