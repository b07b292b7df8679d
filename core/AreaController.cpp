#include "AreaController.h"

#include "ApiResult.h"
#include "SessionManager.h"

AreaController::AreaController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, [this] { dropSessionState(); });
}

bool AreaController::setPending(bool pending)
{
    if (m_pending == pending)
        return false;
    m_pending = pending;
    emit changed();
    return true;
}

void AreaController::readStarts(bool &failed, QString &message)
{
    if (!m_readShown || m_pending)
        return;
    failed = false;
    message.clear();
    m_readShown = false;
}

void AreaController::readAnswered(const ApiResult &result, bool &failed, QString &message)
{
    if (result.ok) {
        // What the last write said comes back; a read says nothing of its own.
        if (m_readShown) {
            failed = m_heldFailed;
            message = m_heldMessage;
        }
    } else if (m_pending) {
        // The held write's sentence stays first: its outcome is still unknown.
        if (!m_readShown) {
            m_heldFailed = failed;
            m_heldMessage = message;
        }
        failed = true;
        message = m_heldMessage.isEmpty() ? result.message
                                          : m_heldMessage + QLatin1Char('\n') + result.message;
        m_readShown = true;
        return;
    } else {
        failed = true;
        message = result.message;
    }
    m_readShown = !result.ok;
    m_heldFailed = false;
    m_heldMessage.clear();
}

void AreaController::readSays(const QString &sentence, bool &failed, QString &message)
{
    failed = false;
    message = sentence;
    m_readShown = true;
    m_heldFailed = false;
    m_heldMessage.clear();
}

void AreaController::writeAnswered()
{
    m_readShown = false;
    m_heldFailed = false;
    m_heldMessage.clear();
}

void AreaController::dropSessionState()
{
    writeAnswered();
    setPending(false);
}
