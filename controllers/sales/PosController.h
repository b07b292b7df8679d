#pragma once

#include "AnswerReader.h"
#include "BridgeLineCodec.h"
#include "RequestOwners.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

#include <functional>

class ApiClient;
class SessionManager;

// The fiscal cash-register receipt of the opened sale and the company's
// point-of-sale settings. The server turns a sale into a receipt; the
// controller claims it for one send attempt, hands the basket to the
// cash-register bridge (a separate program on the Windows sales computer
// that drives the fiscal device), reports the device's answer back and
// recovers when that answer is lost.
//
// The bridge is not available on this platform: `supported` is false, the
// bridge process is never started and every command for it fails at once.
// What talks only to the server works as anywhere: the settings, the
// receipt of a sale, cancelling a prepared receipt, reloading during
// recovery and marking an attempt unknown. The bridge's channel (its events,
// the output reader and the process's error and exit) is complete, so the
// controller follows the bridge's protocol wherever one runs.
//
// An unresolved receipt counts as a pending write: while an attempt runs,
// while a device answer waits for the server, and while the server holds
// the receipt "SENDING" or "UNKNOWN".
class PosController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantMap settings READ settings NOTIFY changed)
    Q_PROPERTY(QVariantMap device READ device NOTIFY changed)
    Q_PROPERTY(QVariantMap receipt READ receipt NOTIFY changed)
    Q_PROPERTY(QString saleId READ saleId NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool supported READ supported CONSTANT)
    Q_PROPERTY(bool master READ master NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The outcome shown is a write's that may have been carried out (the
    // settings saved): no failure, its result is not known.
    Q_PROPERTY(bool outcomeUnknown READ outcomeUnknown NOTIFY changed)
    Q_PROPERTY(QString outcomeOwner READ outcomeOwner NOTIFY changed)

public:
    // How long a claimed receipt waits for the device's answer.
    static constexpr int ResultTimeoutMs = 180000;
    // The bridge protocol this client speaks.
    static constexpr int BridgeProtocol = 1;

    PosController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);
    ~PosController() override;

    // "revision", "enabled", "terminal_id" and "departments" ({"tax_rate", "section_no"}).
    QVariantMap settings() const { return m_settings; }
    // The bridge's last device event, kept whole.
    QVariantMap device() const { return m_device; }
    // The receipt of the current sale; empty when it has none.
    QVariantMap receipt() const { return m_receipt; }
    QString saleId() const { return m_saleId; }
    QString message() const { return m_message; }
    bool busy() const { return m_busyCount > 0 || m_bridgeBusy; }
    // A send attempt runs, a device answer waits for the server, or the
    // receipt is "SENDING" or "UNKNOWN". Requests in flight do not count.
    bool pending() const;
    // Whether this platform has the cash-register bridge.
    bool supported() const { return false; }
    bool master() const;
    bool failed() const { return m_failed; }
    bool outcomeUnknown() const
    {
        return m_failed && !m_unknownSentence.isEmpty() && m_message == m_unknownSentence;
    }
    // The visit whose request or device command the outcome shown answers
    // ("" for none).
    QString outcomeOwner() const { return m_outcomeOwner; }

    // The settings dialog of the company page and the receipt of the sales
    // page show this controller's outcomes: each opening begins a visit and
    // gets its tag, which owns the requests and device commands sent until
    // it ends or another view opens.
    Q_INVOKABLE QString beginVisit(const QString &name);
    Q_INVOKABLE void endVisit(const QString &tag);

    // Makes `id` the sale whose receipt is followed ("" for none) and reads
    // its receipt. Refused for another sale while the receipt is unresolved.
    void setSale(const QString &id);

    Q_INVOKABLE void loadSettings();
    // For "MASTER" only; the terminal is sent trimmed and in upper case.
    Q_INVOKABLE void saveSettings(
        bool enabled, const QString &terminal, const QVariantList &departments);
    // Asks the bridge to read the connected fiscal device.
    Q_INVOKABLE void probe();
    // Asks the server for the receipt of the current sale; `payment` is
    // "CASH" or "CARD".
    Q_INVOKABLE void prepare(const QString &payment);
    // Claims the prepared receipt for a new attempt and hands it to the device.
    Q_INVOKABLE void send();
    // Sends a held device answer again, reads the receipt of a held prepare
    // again, or reloads the receipt and asks the bridge what became of an
    // unresolved one.
    Q_INVOKABLE void recover();
    // Cancels a receipt that was prepared and never sent.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    // The settings record was loaded or saved.
    void settingsLoaded();
    // All state was dropped at sign-out.
    void reset();

private:
    friend class ControllerTestAccess;
    friend class PosTestAccess;

    using Handler = std::function<void(const QJsonObject &)>;
    // Takes a failed answer in place of the failure's sentence; false leaves
    // it to be told.
    using FailureHandler = std::function<bool(const ApiResult &)>;
    // Reads the receipt of sale `saleId` again after a prepare `sent` at the
    // server's time `sentAt` whose answer was lost, and tells what it
    // proves of that prepare.
    void checkPrepared(const QString &saleId, const QJsonObject &sent, const QDateTime &sentAt);
    // Reads the receipt of sale `saleId` again after a cancel whose answer
    // was lost, and tells what it shows of that cancel.
    void checkCancelled(const QString &saleId);
    // Reads the receipt again after a claim whose answer was lost, and tells
    // what it shows.
    void checkClaimed();

    // Behind the session and the commerce right, counted in `busy`; the
    // answer is handled only within the session that sent it.
    // A write's answer is taken only as a record carrying `written`, and a
    // read's only as a record carrying it with its kinds.
    void request(const QByteArray &method, const QString &path, const QJsonObject &body,
        const Handler &onSuccess, bool allowNotFound = false,
        const AnswerReader::Fields &written = {}, const FailureHandler &onFailure = {});
    // A save of the settings `sent` again, refused as a conflict, after its
    // earlier send's outcome was unknown: the settings read again tell
    // whether that send was saved.
    void checkResentSettings(const QJsonObject &sent, const QJsonObject &base);
    // The current receipt's resource followed by `action`; "" when the
    // receipt has no usable id.
    QString path(const QString &action) const;
    QString salePath(const QString &saleId) const;
    QJsonObject fiscalDevice() const;
    bool deviceConnected() const;
    QString receiptStatus() const;
    // Hands one command to the bridge.
    void command(const QJsonObject &command);
    void markUnknown(const QString &text);
    // Takes the device's answer to a send or recover command.
    void report(const QJsonObject &answer);
    // Applies one event of the bridge.
    void bridgeMessage(const QJsonObject &event);

    // The bridge process's signals.
    void takeBridgeOutput(const QByteArray &bytes);
    void handleBridgeError(QProcess::ProcessError error);
    void handleBridgeFinished();

    // Drops everything at the end of a session.
    void dropSessionState();
    // The outcome now set belongs to the request or command being answered,
    // or else to the view open now.
    void stampOutcome() { m_outcomeOwner = m_owners.current(); }

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    QProcess m_bridge;
    QTimer m_resultTimer;
    // Holds the bridge's output that is not yet a complete line.
    BridgeLineCodec m_bridgeOutput;
    // A command held until the bridge announces itself.
    QJsonObject m_queuedCommand;
    // The device's answer sent to the server and not yet accepted there.
    QJsonObject m_pendingReport;
    // A prepare whose answer was lost, held until a read of the sale's
    // receipt answers: sent again it could make a second receipt. What it
    // sent, when by the server's clock, and what the person was told of it.
    struct HeldPrepare
    {
        QString saleId;
        QJsonObject sent;
        QDateTime sentAt;
        QString said;
    };
    HeldPrepare m_heldPrepare;
    QVariantMap m_settings;
    // The settings save whose outcome is unknown, empty when none, and the
    // settings as read before it was edited.
    QJsonObject m_unknownSettings;
    QJsonObject m_unknownSettingsBase;
    // A send of the held settings reached the server without a usable
    // answer; a read after its resend refused failed, so the same save reads
    // again before anything goes.
    bool m_settingsCarried = false;
    bool m_settingsLook = false;
    QVariantMap m_device;
    QVariantMap m_receipt;
    QString m_saleId;
    QString m_message;
    // The sentence of the last outcome of unknown result.
    QString m_unknownSentence;
    int m_busyCount = 0;
    // Raised at every sign-out; an answer of an older session is dropped.
    int m_generation = 0;
    // A send attempt runs: from before the claim until the device's answer,
    // the attempt is marked unknown, `recover` or sign-out.
    bool m_bridgeBusy = false;
    bool m_failed = false;
    // The bridge has announced the protocol this client speaks.
    bool m_bridgeReady = false;
    RequestOwners m_owners;
    QString m_outcomeOwner;
    // The visit that sent the device command the bridge answers.
    QString m_bridgeOwner;
};
