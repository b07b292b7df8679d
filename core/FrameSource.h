#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// The camera as the scanner uses it: whether there is one, and turning it on
// into a video sink and off again. Pictures arrive through the sink; the
// source says when a new one is there and hands it over as an image.
class FrameSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The platform lists at least one video input.
    virtual bool hasVideoInput() const = 0;
    // Why no camera can be used at all (its part of the program is missing),
    // or empty. Read after hasVideoInput() has answered false.
    virtual QString unavailableReason() const { return {}; }
    // Chooses the camera (the back one when there is one), shows its picture
    // in `sink`, a video output's QVideoSink, and turns it on.
    virtual void activate(QObject *sink) = 0;
    // Turns the camera off, blanks the sink and detaches it; the camera stays
    // for reuse.
    virtual void deactivate() = 0;
    // The picture the sink shows now; null when there is none.
    virtual QImage latestFrame() const = 0;

signals:
    // The camera failed; `text` is the platform's description.
    void errorOccurred(const QString &text);
    // The sink shows a new picture.
    void frameArrived();
};
