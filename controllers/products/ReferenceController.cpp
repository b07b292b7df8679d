#include "ReferenceController.h"

ReferenceController::ReferenceController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
}
