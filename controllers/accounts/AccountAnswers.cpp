/*
 * Tabulates the account routes with the shape and fields of each answer, built on one shared field
 * list so that list rows and single accounts are described alike.
 */
#include "AccountAnswers.h"

namespace AccountAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;

// In a path, `{}` stands for the account's id: `/api/v1/users/7/password` falls under the fourth
// route.
AnswerRoutes::Routes routes()
{
    // An account as its row shows it and its editor changes it.
    const Fields values { { "username", Kind::Text, true }, { "role", Kind::Text, true },
        { "is_active", Kind::Flag, true }, { "hr_access", Kind::Flag, true },
        { "revision", Kind::Count, true }, AnswerReader::shown("created_at"),
        AnswerReader::shown("updated_at") };
    // The list route puts its own `id` and `username`, without the `true`, ahead of `values`.
    const Fields account = Fields { { "id", Kind::Id, true } } + values;
    return {
        AnswerRoutes::Route { "GET", "/api/v1/users", Shape::Envelope,
            AnswerRoutes::rows(Fields { { "id", Kind::Id }, { "username", Kind::Text } } + values) }
            .about("kullanıcı listesinde"),
        { "POST", "/api/v1/users", Shape::Object, account },
        { "PATCH", "/api/v1/users/{}", Shape::Object, account },
        { "POST", "/api/v1/users/{}/password", Shape::Object, account },
        { "POST", "/api/v1/auth/change-password", Shape::Object, account },
    };
}

} // namespace AccountAnswers
