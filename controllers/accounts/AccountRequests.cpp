#include "AccountRequests.h"

namespace AccountRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    return {
        create("account-create", "POST", "/api/v1/users")
            .sentBy("AccountsController::sendCreate")
            .names("username")
            .carries({ "username", "role" })
            .unread({ "password" })
            .fills(QJsonObject { { "hr_access", false }, { "is_active", true } })
            .stamped("created_at")
            .anyCase({ "username" }),
        change("account-rights", "PATCH", "/api/v1/users/{id}")
            .sentBy("AccountsController::update")
            .names("id")
            .carries({ "role", "is_active" }),
        // The rights and the HR access are changed at one path, each told by
        // what it sends.
        change("account-hr-access", "PATCH", "/api/v1/users/{id}")
            .sentBy("AccountsController::setHrAccess")
            .names("id")
            .carries({ "hr_access" }),
        // A password set, from the rights dialog or as a reset.
        action("account-password", "POST", "/api/v1/users/{id}/password")
            .sentBy("AccountsController::update AccountsController::resetPassword")
            .names("id")
            .unread({ "password" }),
        // The current password it names guards it as a version does: sent
        // again after it went through, it is refused.
        action("own-password", "POST", "/api/v1/auth/change-password")
            .sentBy("AccountsController::changePassword")
            .unread({ "current_password", "new_password" })
            .expects("current_password"),
    };
}

QList<QueryRoutes::Route> queries()
{
    return {};
}

} // namespace AccountRequests
