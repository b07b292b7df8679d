#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;

// Sales documents, invoices, electronic invoices and the company settings.
class BusinessController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QVariantMap document READ document NOTIFY changed)

public:
    BusinessController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    bool pending() const { return m_pending; }
    // The document last opened or saved.
    QVariantMap document() const { return m_document; }

    Q_INVOKABLE void openDocument(const QString &id);

signals:
    void changed();
    void documentLoaded();
    void saved();

private:
    friend class ControllerTestAccess;

    void setPending(bool pending);
    void setDocument(const QVariantMap &document);
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    bool m_pending = false;
    QVariantMap m_document;
};
