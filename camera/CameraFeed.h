#pragma once

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The platform's camera through Qt Multimedia, as the camera part hands it to
// the scanner. The scanner reaches it only through its meta-object (the
// invokable functions and the signals below), so the part shares no C++
// symbol with the program but Qt's own. The camera and its capture session
// are made on the first activation and kept for later scans.
class CameraFeed : public QObject
{
    Q_OBJECT

public:
    explicit CameraFeed(QObject *parent = nullptr);
    ~CameraFeed() override;

    // The platform lists at least one video input.
    Q_INVOKABLE bool hasVideoInput() const;
    // Shows the camera's picture (the back camera when there is one) in
    // `sink`, a video output's QVideoSink, and turns it on. False when `sink`
    // is no video sink.
    Q_INVOKABLE bool activate(QObject *sink);
    // Turns the camera off, blanks the sink and lets it go.
    Q_INVOKABLE void deactivate();
    // The picture the sink shows now; null when it shows none.
    Q_INVOKABLE QImage latestFrame() const;

signals:
    // The camera failed; `text` is the platform's description.
    void errorOccurred(const QString &text);
    // The sink shows a new picture.
    void frameArrived();

private:
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_captureSession;
    QPointer<QVideoSink> m_sink;
    QMetaObject::Connection m_frames;
};

// The part's entry point, looked up by name: a new camera owned by `parent`.
extern "C" Q_DECL_EXPORT QObject *yarnelitCreateCamera(QObject *parent);
