#pragma once

#include "AreaController.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// Current accounts and their operations; a second instance serves the
// treasury accounts under their own base path.
class FinanceController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Uygulama yönetir")

public:
    FinanceController(ApiClient *api, SessionManager *session, QObject *parent = nullptr,
                      bool treasury = false);

    bool isTreasury() const { return m_treasury; }
    QString basePath() const { return m_basePath; }

private:
    bool m_treasury = false;
    QString m_basePath;
};
