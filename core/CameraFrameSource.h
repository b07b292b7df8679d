#pragma once

#include "FrameSource.h"

#include <QPointer>

// The platform's camera. Qt Multimedia lives in the camera part of the
// program (ProgramPart::kCamera), which is loaded the first time the scanner
// asks for a camera; the client starts without it. Without the part there is
// no camera, and unavailableReason() says why.
class CameraFrameSource : public FrameSource
{
    Q_OBJECT

public:
    explicit CameraFrameSource(QObject *parent = nullptr);
    ~CameraFrameSource() override;

    bool hasVideoInput() const override;
    QString unavailableReason() const override;
    void activate(QObject *sink) override;
    void deactivate() override;
    QImage latestFrame() const override;

    // The part is loaded and its camera made.
    bool loaded() const { return m_feed != nullptr; }

private:
    // The part's camera, loaded on first use; null when the part is missing.
    QObject *feed() const;

    mutable QPointer<QObject> m_feed;
    mutable bool m_tried = false;
    mutable QString m_reason;
};
