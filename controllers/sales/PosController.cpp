#include "PosController.h"

#include "SessionManager.h"

PosController::PosController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(session, &SessionManager::signedOut, this, &PosController::reset);
}

PosController::~PosController() = default;

bool PosController::pending() const
{
    return m_deviceSending || m_deviceResultHeld || m_receiptStatus == QLatin1String("SENDING")
        || m_receiptStatus == QLatin1String("UNKNOWN");
}

void PosController::setSale(const QString &id)
{
    if ((pending() && id != m_saleId) || m_busy || m_bridgeBusy)
        return;
    m_saleId = id;
    m_receiptStatus.clear();
    m_deviceResultHeld = false;
    emit changed();
    // Reading the sale's receipt arrives with the point-of-sale area.
}

void PosController::reset()
{
    m_busy = false;
    m_deviceSending = false;
    m_deviceResultHeld = false;
    m_receiptStatus.clear();
    m_saleId.clear();
    emit changed();
}
