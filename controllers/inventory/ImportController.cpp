#include "ImportController.h"

ImportController::ImportController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
}
