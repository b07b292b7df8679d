#pragma once

#include "DevServer.h"
#include "SessionRig.h"

#include <memory>

// The development server with its own fixtures, listening on loopback, and a
// session signed in to it as the development master account: what the tests
// of the fixtures start from before they read them through a controller.
class DevServerSession
{
public:
    // Loads the fixtures, listens and signs in; false with `error` set when a
    // step fails.
    bool start(QString *error);

    DevServer dev;
    std::unique_ptr<SessionRig> rig;
};
