#pragma once

#include "AreaController.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Sales documents, invoices, electronic invoices and the company settings.
class BusinessController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantMap document READ document NOTIFY changed)

public:
    BusinessController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // The document last opened or saved.
    QVariantMap document() const { return m_document; }

    Q_INVOKABLE void openDocument(const QString &id);

signals:
    void documentLoaded();
    void saved();

protected:
    void dropSessionState() override;

private:
    friend class ControllerTestAccess;

    void setDocument(const QVariantMap &document);

    QVariantMap m_document;
};
