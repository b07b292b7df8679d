#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>

class ApiClient;
class SessionManager;
struct ApiResult;

// The client's one server-side record search behind every record picker:
// one page of at most 20 records of one lookup kind, published as
// properties. It keeps a single result list; a new search, clear() or a
// sign-out replaces it, and answers to anything older are dropped.
class LookupController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pages READ pages NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    // The rows answer a search (none included): only then may a picker say
    // that nothing was found.
    Q_PROPERTY(bool read READ read NOTIFY changed)
    // How many records the server sent for the page when it sent more than
    // the page holds (the rows keep the page's first); 0 otherwise.
    Q_PROPERTY(int sent READ sent NOTIFY changed)

public:
    LookupController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    QVariantList rows() const { return m_rows; }
    bool busy() const { return m_busy; }
    QString message() const { return m_message; }
    int page() const { return m_page; }
    int pages() const;
    int total() const { return m_total; }
    bool read() const { return m_read; }
    int sent() const { return m_sent; }

    // Searches one page of a kind's records; the scope narrows some kinds
    // (a catalog, an account, a customer, a work order or a payment method).
    Q_INVOKABLE void search(
        const QString &kind, const QString &text, int page = 1, const QString &scopeId = QString());
    // Drops the result and any answer still awaited.
    Q_INVOKABLE void clear();

signals:
    void changed();
    // After the sign-out emptied the service; pickers close and forget their query.
    void sessionEnded();

private:
    void reset();
    void handleReply(const ApiResult &result, quint64 epoch, const QString &kind);
    void handleSignedOut();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    QVariantList m_rows;
    QString m_message;
    bool m_busy = false;
    bool m_read = false;
    int m_page = 1;
    int m_total = 0;
    int m_sent = 0;
    quint64 m_requestEpoch = 0;
};
