#pragma once

#include "FrameSource.h"

#include <memory>

class QCamera;
class QMediaCaptureSession;

// The platform's camera through Qt Multimedia. The camera and its capture
// session are made on the first activation and kept for later scans.
class CameraFrameSource : public FrameSource
{
    Q_OBJECT

public:
    explicit CameraFrameSource(QObject *parent = nullptr);
    ~CameraFrameSource() override;

    bool hasVideoInput() const override;
    void activate(QVideoSink *sink) override;
    void deactivate() override;

private:
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_captureSession;
};
