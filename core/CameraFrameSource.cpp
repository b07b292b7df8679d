#include "CameraFrameSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

CameraFrameSource::CameraFrameSource(QObject *parent)
    : FrameSource(parent)
{
}

CameraFrameSource::~CameraFrameSource()
{
    // The session refers to the camera: it goes first.
    m_captureSession.reset();
    m_camera.reset();
}

bool CameraFrameSource::hasVideoInput() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

void CameraFrameSource::activate(QVideoSink *sink)
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty())
        return;
    QCameraDevice device = QMediaDevices::defaultVideoInput();
    for (const QCameraDevice &input : inputs) {
        if (input.position() == QCameraDevice::BackFace) {
            device = input;
            break;
        }
    }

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
    m_captureSession->setVideoSink(sink);
    m_camera->setActive(true);
}

void CameraFrameSource::deactivate()
{
    if (m_camera)
        m_camera->setActive(false);
    if (m_captureSession)
        m_captureSession->setVideoSink(nullptr);
}
