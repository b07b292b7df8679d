#include "FinanceController.h"

FinanceController::FinanceController(ApiClient *api, SessionManager *session, QObject *parent,
                                     bool treasury)
    : AreaController(api, session, parent)
    , m_treasury(treasury)
    , m_basePath(treasury ? QStringLiteral("/api/v1/treasury/") : QStringLiteral("/api/v1/finance/"))
{
}
