/*
 * Gives the sign-in POST as the session's single query route.
 */
#include "SessionRequests.h"

namespace SessionRequests {

QList<QueryRoutes::Route> queries()
{
    return { QueryRoutes::post("/api/v1/auth/login", QueryRoutes::Kind::SignIn) };
}

} // namespace SessionRequests
