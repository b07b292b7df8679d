#include "SessionAnswers.h"

#include "DecimalFigure.h"

#include <QJsonArray>

#include <algorithm>

namespace SessionAnswers {

namespace {

// A due's figure: a decimal of at most 4 decimals.
std::optional<DecimalFigure> dueFigure(const QJsonValue &value)
{
    const std::optional<DecimalFigure> figure = DecimalFigure::read(value);
    if (!figure || DecimalFigure::decimalsOf(value.toString()) > 4)
        return std::nullopt;
    return figure;
}

// What is left of a due, what of it is reserved on cheques or notes and what
// is not go the way its amount goes (a receivable's above zero, a payable's
// below) or are nothing, and none is more than the amount, nor what is not
// reserved more than what is left: a due whose figures say two things is no
// due to pay from.
bool dueAgrees(const QJsonValue &entry)
{
    const QJsonObject due = entry.toObject();
    const std::optional<DecimalFigure> amount = dueFigure(due.value(QLatin1String("amount")));
    const std::optional<DecimalFigure> remaining = dueFigure(due.value(QLatin1String("remaining")));
    if (!amount || !remaining)
        return false;
    const auto goesItsWay = [&amount](const DecimalFigure &figure, const DecimalFigure &most) {
        return (figure.sign() == 0 || figure.sign() == amount->sign()) && figure.withinSizeOf(most);
    };
    if (!goesItsWay(*remaining, *amount))
        return false;
    for (const char *key : { "available", "reserved" }) {
        const QJsonValue value = due.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        const std::optional<DecimalFigure> figure = dueFigure(value);
        if (!figure || !goesItsWay(*figure, *remaining))
            return false;
    }
    return true;
}

bool duesAgree(const QJsonValue &answer, const QJsonObject &)
{
    const QJsonArray items = answer.toObject().value(QLatin1String("items")).toArray();
    return std::all_of(items.begin(), items.end(), dueAgrees);
}

} // namespace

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
        // The open dues, listed and picked: a due is paid in the direction
        // of its amount, from what is left of it and not reserved on
        // cheques or notes; its party and document are shown.
        { "GET", "/api/v1/finance/dues", Shape::Envelope,
            AnswerRoutes::rows(
                Fields { { "id", Kind::Id }, { "amount", Kind::Decimal },
                    { "remaining", Kind::Decimal }, { "available", Kind::Decimal, true },
                    { "reserved", Kind::Decimal, true }, { "charge_id", Kind::Text, true },
                    { "due_date", Kind::Date, true, {}, true } }
                + shownTexts({ "account_id", "description", "name" })),
            { { "a due's figures go its amount's way", duesAgree,
                "Sunucunun yanıtındaki bir vadenin tutarı ile kalanı ya da kullanılabilir "
                "tutarı birbirini tutmuyor." } } },
    };
}

} // namespace SessionAnswers
