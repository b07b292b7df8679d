#include "HrController.h"

HrController::HrController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
}
