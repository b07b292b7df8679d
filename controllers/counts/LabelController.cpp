#include "LabelController.h"

#include "SessionManager.h"

LabelController::LabelController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
    , m_folder(std::make_unique<QTemporaryDir>())
{
    connect(session, &SessionManager::signedOut, this, &LabelController::reset);
}

LabelController::~LabelController() = default; // the temporary folder goes with it

QString LabelController::temporaryFolder() const
{
    return m_folder->isValid() ? m_folder->path() : QString();
}

void LabelController::reset()
{
    emit changed();
}
