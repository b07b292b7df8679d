#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class SessionManager;
struct ApiResult;

// What the controllers of the business areas share: the REST client and the
// session they were given, the one change signal, and the pending write that
// a controller holds while the outcome of a write is not yet known. Every
// controller drops its state when the session ends.
class AreaController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool pending READ pending NOTIFY changed)

public:
    AreaController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // A write is held because its outcome is not yet known.
    bool pending() const { return m_pending; }

signals:
    void changed();

protected:
    ApiClient *api() const { return m_api; }
    SessionManager *session() const { return m_session; }

    // Returns whether the state changed, which has then been announced.
    bool setPending(bool pending);

    // Whose outcome the controller shows in its `failed` and `message`. A
    // write's outcome (saved, refused, or not known) belongs to that write
    // and outlives the reads that follow it. A read's failure is shown until
    // the next read answers; while a write is held it is shown after the
    // write's sentence, which stays.
    //
    // A read is sent: a read's failure shown so far goes.
    void readStarts(bool &failed, QString &message);
    // The outcome shown is a read's, which the next read replaces.
    bool readOutcomeShown() const { return m_readShown; }
    // A read's answer.
    void readAnswered(const ApiResult &result, bool &failed, QString &message);
    // A read's own sentence (a preview is ready), replaced by the next read.
    void readSays(const QString &sentence, bool &failed, QString &message);
    // A write's outcome is about to be shown.
    void writeAnswered();
    // Drops the controller's state at the end of a session. Not named
    // "reset": several controllers have a signal of that name.
    virtual void dropSessionState();

private:
    friend class ControllerTestAccess;

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    bool m_pending = false;
    // The message shown is a read's; under it, what a held write said.
    bool m_readShown = false;
    bool m_heldFailed = false;
    QString m_heldMessage;
};
