/*
 * Lets a test play the camera permission, the camera, the application state and the clock of a
 * scanner. FakeScannerSeams creates the fakes and gives up their ownership in take(), while its
 * plain pointers still reach them for as long as the new owner keeps them.
 */
#include "ScannerFakes.h"

#include "TestBarcodes.h"

#include <QVideoFrame>

void FakeCameraPermission::request(QObject *context, std::function<void(bool granted)> answer)
{
    ++requests;
    // An answer that comes after the context is destroyed is dropped.
    QPointer<QObject> guard(context);
    pending = [guard, answer = std::move(answer)](bool granted) {
        if (guard)
            answer(granted);
    };
}

void FakeCameraPermission::answer(bool granted)
{
    // Emptied before the call, so that a request made from inside the handler stays pending.
    std::function<void(bool)> deliver = std::move(pending);
    pending = {};
    if (deliver)
        deliver(granted);
}

void FakeFrameSource::activate(QObject *target)
{
    sink = qobject_cast<QVideoSink *>(target);
    on = true;
    ++activations;
    if (sink)
        frames = connect(sink, &QVideoSink::videoFrameChanged, this, &FrameSource::frameArrived);
}

void FakeFrameSource::deactivate()
{
    on = false;
    // Disconnected before the sink is blanked, so the empty frame is not reported as an arrival.
    QObject::disconnect(frames);
    if (sink)
        sink->setVideoFrame(QVideoFrame());
    sink.clear();
}

QImage FakeFrameSource::latestFrame() const
{
    const QVideoFrame frame = sink ? sink->videoFrame() : QVideoFrame();
    return frame.isValid() ? frame.toImage() : QImage();
}

bool FakeFrameSource::show(const QImage &image)
{
    if (!on || !sink)
        return false;
    sink->setVideoFrame(TestBarcodes::videoFrame(image));
    return true;
}

void FakeApplicationState::set(Qt::ApplicationState state)
{
    current = state;
    emit stateChanged(state);
}

FakeScannerSeams::FakeScannerSeams()
    : permission(new FakeCameraPermission)
    , frameSource(new FakeFrameSource)
    , applicationState(new FakeApplicationState)
    , now(std::make_shared<qint64>(0))
{
    seams.permission.reset(permission);
    seams.frameSource.reset(frameSource);
    seams.applicationState.reset(applicationState);
    // The lambda shares ownership of the value, so writing to *now moves the scanner's clock.
    seams.clock = [clock = now] { return *clock; };
}

ScannerSeams FakeScannerSeams::take()
{
    return std::move(seams);
}
