#include "FieldController.h"

FieldController::FieldController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
}
