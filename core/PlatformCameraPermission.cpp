/*
 * Reports the camera as granted and delivers that answer through the context's event loop, not
 * from inside request() itself.
 */
#include "PlatformCameraPermission.h"

#include <QMetaObject>

CameraPermission::Status PlatformCameraPermission::status() const
{
    return Status::Granted;
}

void PlatformCameraPermission::request(QObject *context, std::function<void(bool granted)> answer)
{
    if (!context || !answer)
        return;
    QMetaObject::invokeMethod(
        context, [answer = std::move(answer)] { answer(true); }, Qt::QueuedConnection);
}
