#pragma once

#include <QObject>

#include <functional>

// Whether the program may use the camera, and the question to the user.
// The platform's own answer comes from PlatformCameraPermission; tests put
// in one that answers as they need.
class CameraPermission
{
public:
    enum class Status { Undetermined, Granted, Denied };

    virtual ~CameraPermission();

    virtual Status status() const = 0;
    // Asks the user. `answer` runs later on the main thread, never during this
    // call, and only while `context` still exists.
    virtual void request(QObject *context, std::function<void(bool granted)> answer) = 0;
};
