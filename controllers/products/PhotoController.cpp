#include "PhotoController.h"

PhotoController::PhotoController(ApiClient *api, SessionManager *session, QObject *parent)
    : AreaController(api, session, parent)
{
}
