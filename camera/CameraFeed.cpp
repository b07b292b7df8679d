/*
 * Shows a camera's picture in a sink that the caller hands in, and passes on the sink's frame
 * changes. Each `activate` first runs `deactivate`, so a change of sink never leaves the old one
 * connected. The sink is held weakly: once it is destroyed, `latestFrame` gives a null image.
 */
#include "CameraFeed.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

CameraFeed::CameraFeed(QObject *parent)
    : QObject(parent)
{
}

CameraFeed::~CameraFeed()
{
    deactivate();
    // The session refers to the camera: it goes first.
    m_captureSession.reset();
    m_camera.reset();
}

bool CameraFeed::hasVideoInput() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

bool CameraFeed::activate(QObject *sink)
{
    deactivate();
    auto *videoSink = qobject_cast<QVideoSink *>(sink);
    if (!videoSink)
        return false;
    m_sink = videoSink;
    m_frames = connect(videoSink, &QVideoSink::videoFrameChanged, this, &CameraFeed::frameArrived);

    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    // Without a camera the sink stays bound and the answer is still true: false tells only of a
    // wrong sink.
    if (inputs.isEmpty())
        return true;
    QCameraDevice device = QMediaDevices::defaultVideoInput();
    // The first back camera wins; with none, the default stays. Inputs front, back, back give the
    // second.
    for (const QCameraDevice &input : inputs) {
        if (input.position() == QCameraDevice::BackFace) {
            device = input;
            break;
        }
    }

    // Made once and kept through `deactivate`, so the error handler is connected only once.
    if (!m_camera) {
        m_camera = std::make_unique<QCamera>();
        m_captureSession = std::make_unique<QMediaCaptureSession>();
        m_captureSession->setCamera(m_camera.get());
        connect(m_camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error error, const QString &text) {
                if (error != QCamera::NoError)
                    emit errorOccurred(text);
            });
    }
    m_camera->setCameraDevice(device);
    m_captureSession->setVideoSink(videoSink);
    m_camera->setActive(true);
    return true;
}

void CameraFeed::deactivate()
{
    // Cut before the sink is blanked below, so that the empty frame is not announced as
    // `frameArrived`.
    QObject::disconnect(m_frames);
    m_frames = {};
    if (m_camera)
        m_camera->setActive(false);
    if (m_captureSession)
        m_captureSession->setVideoSink(nullptr);
    if (m_sink)
        m_sink->setVideoFrame(QVideoFrame()); // the picture goes blank
    m_sink.clear();
}

QImage CameraFeed::latestFrame() const
{
    if (!m_sink)
        return {};
    const QVideoFrame frame = m_sink->videoFrame();
    return frame.isValid() ? frame.toImage() : QImage();
}

QObject *yarnelitCreateCamera(QObject *parent)
{
    return new CameraFeed(parent);
}
