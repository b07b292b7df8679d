#include "CommerceController.h"

CommerceController::CommerceController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
}
