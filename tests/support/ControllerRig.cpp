/*
 * Waits poll through TestSupport::waitUntil; signInAs chains its steps with &&, so a failed
 * sign-in or wait returns false before either log is emptied.
 */
#include "ControllerRig.h"

#include "TestSupport.h"

bool ControllerRig::idle()
{
    return TestSupport::waitUntil([this] { return !busy || !busy(); }) && drained();
}

bool ControllerRig::held(int count)
{
    return TestSupport::waitUntil([this, count] { return server.heldCount() == count; });
}

bool ControllerRig::signInAs(const QString &role)
{
    serveSignIn(FakeAccount { role });
    return signIn() && idle() && logsCleared();
}

bool ControllerRig::logsCleared()
{
    server.clearRequests();
    log.clear();
    return true;
}
