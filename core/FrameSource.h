#pragma once

#include <QObject>
#include <QString>

class QVideoSink;

// The camera as the scanner uses it: whether there is one, and turning it on
// into a video sink and off again. Pictures arrive through the sink.
class FrameSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The platform lists at least one video input.
    virtual bool hasVideoInput() const = 0;
    // Chooses the camera (the back one when there is one), shows its picture
    // in `sink` and turns it on.
    virtual void activate(QVideoSink *sink) = 0;
    // Turns the camera off and detaches it from the sink; it stays for reuse.
    virtual void deactivate() = 0;

signals:
    // The camera failed; `text` is the platform's description.
    void errorOccurred(const QString &text);
};
