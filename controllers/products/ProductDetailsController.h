#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;

// The product card: one product's overview and its sections. It only reads.
class ProductDetailsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QString productId READ productId NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    ProductDetailsController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    QString productId() const { return m_productId; }
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }

    Q_INVOKABLE void openProduct(const QString &id);
    // Loads the open product's overview and current section again.
    Q_INVOKABLE void reload();
    Q_INVOKABLE QVariantMap navigationState() const;
    Q_INVOKABLE void restoreNavigation(const QVariantMap &state);
    Q_INVOKABLE void clear();

signals:
    void changed();

private:
    bool signedIn() const;

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    QString m_productId;
    QString m_section = QStringLiteral("stock");
    bool m_busy = false;
    QString m_error;
};
