#include "SessionAnswers.h"

namespace SessionAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;

AnswerRoutes::Routes routes()
{
    return {
        // The session's token and how long it lasts.
        { "POST", "/api/v1/auth/login", Shape::Object,
            { { "access_token", Kind::Id }, { "expires_in", Kind::Count }, shown("token_type") } },
        // Who signed in: "hr_access" counts only when it is true, whatever
        // else it holds.
        { "GET", "/api/v1/auth/me", Shape::Object,
            Fields { { "username", Kind::Text, true }, { "role", Kind::Text, true },
                shown("hr_access", Kind::Flag), shown("is_active", Kind::Flag) }
                + shownTexts({ "id" }) },
        // The pickers' look-ups that no area's own routes answer.
        // A dispatch's source is sent under the key its kind names: a kind
        // the client does not know is never taken for a sale.
        { "GET", "/api/v1/documents/dispatch-sources", Shape::Envelope,
            AnswerRoutes::rows(Fields { { "id", Kind::Id },
                                   { "source_kind", Kind::Code, false,
                                       { QStringLiteral("sale"), QStringLiteral("delivery") } } }
                + shownTexts({ "code", "name", "created_at" })) },
        // A due as its picker shows it: what remains of it in TRY, its
        // party and document.
        { "GET", "/api/v1/finance/dues", Shape::Envelope,
            AnswerRoutes::rows(Fields { { "id", Kind::Id }, { "remaining", Kind::Decimal, true },
                                   { "charge_id", Kind::Text, true } }
                + shownTexts({ "account_id", "description", "name" })
                + shownAs(Kind::Decimal, { "amount", "available", "reserved" })
                + Fields { shown("due_date", Kind::Date) }) },
    };
}

} // namespace SessionAnswers
