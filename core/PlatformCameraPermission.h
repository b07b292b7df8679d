#pragma once

#include "CameraPermission.h"

// The desktop's camera permission. Linux desktops have no permission
// question for the camera: access is granted, and a request answers yes.
class PlatformCameraPermission : public CameraPermission
{
public:
    Status status() const override;
    void request(QObject *context, std::function<void(bool granted)> answer) override;
};
