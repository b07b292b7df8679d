#include "AccountAnswers.h"

namespace AccountAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;

AnswerRoutes::Routes routes()
{
    const Fields account { { "id", Kind::Id, true } };
    return {
        { "GET", "/api/v1/users", Shape::Envelope,
            AnswerRoutes::rows(
                { { "id", Kind::Id }, { "username", Kind::Text }, { "role", Kind::Text, true } }) },
        { "POST", "/api/v1/users", Shape::Object, account },
        { "PATCH", "/api/v1/users/{}", Shape::Object, account },
        { "POST", "/api/v1/users/{}/password", Shape::Object, account },
        { "POST", "/api/v1/auth/change-password", Shape::Object, account },
    };
}

} // namespace AccountAnswers
