#include "SessionAnswers.h"

namespace SessionAnswers {

using AnswerReader::Kind;
using AnswerReader::Shape;

AnswerRoutes::Routes routes()
{
    return {
        // The session's token and how long it lasts.
        { "POST", "/api/v1/auth/login", Shape::Object,
            { { "access_token", Kind::Id }, { "expires_in", Kind::Count } } },
        { "GET", "/api/v1/auth/me", Shape::Object,
            // "hr_access" counts only when it is true, whatever else it holds.
            { { "username", Kind::Text, true }, { "role", Kind::Text, true } } },
        // The pickers' look-ups that no area's own routes answer.
        // A dispatch's source is sent under the key its kind names: a kind
        // the client does not know is never taken for a sale.
        { "GET", "/api/v1/documents/dispatch-sources", Shape::Envelope,
            AnswerRoutes::rows({ { "id", Kind::Id },
                { "source_kind", Kind::Code,
                    false, { QStringLiteral("sale"), QStringLiteral("delivery") } } }) },
        { "GET", "/api/v1/finance/dues", Shape::Envelope,
            AnswerRoutes::rows({ { "id", Kind::Id }, { "remaining", Kind::Decimal, true },
                { "charge_id", Kind::Text, true } }) },
    };
}

} // namespace SessionAnswers
