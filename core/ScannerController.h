#pragma once

#include "ApplicationState.h"
#include "CameraPermission.h"
#include "FrameSource.h"
#include "ScanImageReader.h"

#include <QFutureWatcher>
#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QUrl>

#include <functional>
#include <memory>

class SessionManager;

// What the scanner takes from the platform. Anything left empty is the real
// one: the desktop's camera permission, the camera, the GUI application's
// state and a monotonic clock in milliseconds.
struct ScannerSeams
{
    std::unique_ptr<CameraPermission> permission;
    std::unique_ptr<FrameSource> frameSource;
    std::unique_ptr<ApplicationState> applicationState;
    std::function<qint64()> clock;
};

// What one decode task ends with: the codes read, or why the picture could
// not be read at all.
struct ScanOutcome
{
    QStringList codes;
    QString failure;
};

// Reads one QR code or barcode, live from the camera into a video sink or
// from an image file, and hands the text on through `decoded`.
class ScannerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    static constexpr qint64 MaxImageFileBytes = 10485760;
    static constexpr int MaxDecodeSide = 1600;
    static constexpr qint64 FrameIntervalMs = 200;

    explicit ScannerController(
        SessionManager *session, QObject *parent = nullptr, ScannerSeams seams = {});
    ~ScannerController() override;

    bool active() const { return m_active; }
    bool busy() const { return m_decoding; }
    QString message() const { return m_message; }

    // Starts a camera scan into `sink`, the video sink of a video output.
    Q_INVOKABLE void start(QObject *sink);
    Q_INVOKABLE void stop();
    // Reads a code from a local image file.
    Q_INVOKABLE void scanImage(const QUrl &url);

    // The size an image is decoded at: within 1600 × 1600, aspect ratio kept.
    static QSize decodeSize(const QSize &size);
    // Reads an image file for decoding: size limit and picture's header
    // checked first, stored orientation applied, reduced to decodeSize
    // while it is read (ScanImageReader). Null, with the user's message in
    // `error`, when that fails.
    static QImage readImageFile(const QString &fileName, QString *error);

signals:
    void changed();
    void decoded(const QString &code);

private:
    void activateCamera();
    void decode(const QImage &image);
    // Runs `task` as the one decode task.
    void startTask(std::function<ScanOutcome()> task);
    // Opens the image file, checks its size, reads its bytes and checks the
    // picture's header; false, with the user's message in `error`, when the
    // picture is not read.
    static bool checkImageFile(const QString &fileName, QByteArray *bytes,
        ScanImageReader::Header *header, QString *error);
    void fail(const QString &message);
    void handleFrame();
    void handlePermission(quint64 epoch, bool granted);
    void handleDecoded();
    void handleApplicationState(Qt::ApplicationState state);
    void handleSignedOut();

    SessionManager *m_session = nullptr;
    std::unique_ptr<CameraPermission> m_permission;
    std::unique_ptr<FrameSource> m_frameSource;
    std::unique_ptr<ApplicationState> m_applicationState;
    std::function<qint64()> m_clock;
    QPointer<QObject> m_sink;
    QMetaObject::Connection m_frameConnection;
    QFutureWatcher<ScanOutcome> m_watcher;
    qint64 m_lastFrameAt = 0;
    quint64 m_scanEpoch = 0;
    quint64 m_decodeEpoch = 0;
    bool m_active = false;
    bool m_permissionPending = false;
    bool m_decoding = false;
    QString m_message;
};
