#pragma once

#include "ApplicationState.h"
#include "CameraPermission.h"
#include "FrameSource.h"
#include "ScannerController.h"

#include <QImage>
#include <QPointer>
#include <QVideoSink>

#include <functional>
#include <memory>

// A permission that answers what the test sets; a request waits for answer().
class FakeCameraPermission : public CameraPermission
{
public:
    Status status() const override { return current; }
    void request(QObject *context, std::function<void(bool granted)> answer) override;
    // Delivers the answer to the open request, if any.
    void answer(bool granted);
    bool hasRequest() const { return bool(pending); }

    Status current = Status::Granted;
    int requests = 0;

private:
    std::function<void(bool)> pending;
};

// A camera that shows whatever picture the test hands it. Like the camera
// part, it reports the pictures its sink shows and blanks the sink when it
// turns off.
class FakeFrameSource : public FrameSource
{
    Q_OBJECT

public:
    bool hasVideoInput() const override { return videoInput; }
    void activate(QObject *target) override;
    void deactivate() override;
    QImage latestFrame() const override;

    // Puts the picture into the sink, as a camera would; false when the camera is off.
    bool show(const QImage &image);
    void failWith(const QString &text) { emit errorOccurred(text); }

    bool videoInput = true;
    bool on = false;
    int activations = 0;
    QPointer<QVideoSink> sink;

private:
    QMetaObject::Connection frames;
};

// The application's state as the test sets it.
class FakeApplicationState : public ApplicationState
{
    Q_OBJECT

public:
    Qt::ApplicationState state() const override { return current; }
    void set(Qt::ApplicationState state);

    Qt::ApplicationState current = Qt::ApplicationActive;
};

// A scanner with every seam replaced; the fakes stay reachable.
struct FakeScannerSeams
{
    FakeScannerSeams();
    // Hands the fakes over; call once.
    ScannerSeams take();

    FakeCameraPermission *permission;
    FakeFrameSource *frameSource;
    FakeApplicationState *applicationState;
    std::shared_ptr<qint64> now; // the clock, in milliseconds

private:
    ScannerSeams seams;
};
