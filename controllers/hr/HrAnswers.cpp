/*
 * Builds a table that pairs each HR request, by method and path, with the shape its answer takes
 * and the fields read from it. Field lists used by several routes are put together first: one for
 * the employee card, one for the job card, one for written records and one for previews. The fixed
 * routes then name these or spell out their own row fields, and a closing loop adds the preview
 * and posting routes for attendance, payroll and payments. Nothing is sent or stored here, and the
 * only state kept between calls is the constant list of employment types.
 */
#include "HrAnswers.h"

namespace HrAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;
using AnswerRoutes::rows;

// Both the employee card and the employees list take their codes from here, so a new type is added
// once. The two treat an unknown code differently: the list row sets a last flag that turns it
// into a missing value, and the card leaves that flag out.
const QStringList &employmentTypes()
{
    // Static because a reference to it is returned: an ordinary local would be gone by the time
    // the caller read it. It is built on the first call and shared by later ones.
    static const QStringList codes { QStringLiteral("PERMANENT"), QStringLiteral("PROJECT") };
    return codes;
}

// The table is built anew and returned by value on each call, so a caller may keep or change its
// copy without touching another's.
AnswerRoutes::Routes routes()
{
    // Checked on the job card and on the jobs list alike. Neither sets the flag that reads an
    // unknown code as missing, unlike the employment type in the employees list.
    const QStringList jobStatus { QStringLiteral("OPEN"), QStringLiteral("IN_PROGRESS"),
        QStringLiteral("COMPLETED"), QStringLiteral("CANCELLED") };
    // Only the rates list is held to these codes. The answer to a saved rate uses the shared
    // written-record fields, where basis is plain text.
    const QStringList rateBasis { QStringLiteral("DAILY"), QStringLiteral("HOURLY"),
        QStringLiteral("MONTHLY") };
    // Only the attendance list is held to these codes. In the shared written-record fields status
    // is plain text, since assignments, payroll entries and other records are answered through the
    // same list.
    const QStringList attendanceStatus { QStringLiteral("WORKED"), QStringLiteral("PAID_LEAVE"),
        QStringLiteral("UNPAID_LEAVE"), QStringLiteral("ABSENT") };
    // An employee as its card shows it and its editor sends it back: a type
    // the client does not know is never shown as another, nor sent as one.
    // The card's values the editor sends back whole.
    const Fields employeeValues { { "employee_no", Kind::Text, true },
        { "full_name", Kind::Text, true }, { "phone", Kind::Text, true },
        { "note", Kind::Text, true }, { "is_insured", Kind::Flag, true },
        { "sgk_number", Kind::Text, true }, { "sgk_start_date", Kind::Date, true },
        { "sgk_end_date", Kind::Date, true } };
    // Opening, creating and changing an employee share this list, so a saved card is read by the
    // same rules as an opened one. The revision matters beyond display: HrController::saveCard
    // sends it back as expected_revision. The leading Fields must be spelled out, because a bare
    // braced list cannot be an operand of +.
    const Fields employee = Fields { { "id", Kind::Id }, { "revision", Kind::Count, true },
        { "employment_type", Kind::Code, true, employmentTypes() },
        { "is_active", Kind::Flag, true }, { "start_date", Kind::Date, true },
        { "end_date", Kind::Date, true }, { "balance", Kind::Decimal, true } }
        + employeeValues + shownTexts({ "created_at", "updated_at" });
    // Shared by opening, creating and changing a job. HrController::saveJob takes quote_id from
    // the open card and puts it into the next save, which keeps the link to the quote, while
    // customer_name is listed for display only.
    const Fields job = Fields { { "id", Kind::Id }, { "revision", Kind::Count, true },
        { "status", Kind::Code, true, jobStatus }, { "start_date", Kind::Date, true },
        { "end_date", Kind::Date, true }, { "code", Kind::Text, true },
        { "name", Kind::Text, true }, { "address", Kind::Text, true },
        { "description", Kind::Text, true }, { "customer_id", Kind::Text, true },
        { "quote_id", Kind::Text, true } }
        + shownTexts({ "customer_name", "created_at", "updated_at" });
    // A written record: its id, and what its row shows of it.
    const Fields written = Fields { { "id", Kind::Id }, { "revision", Kind::Count, true },
        { "employee_id", Kind::Text, true }, { "start_date", Kind::Date, true },
        { "end_date", Kind::Date, true }, { "reversal_of_id", Kind::Text, true },
        { "reason", Kind::Text, true }, { "entry_id", Kind::Text, true },
        { "job_id", Kind::Text, true }, { "is_void", Kind::Flag, true },
        { "status", Kind::Text, true }, { "kind", Kind::Text, true },
        { "basis", Kind::Text, true } }
        + shownTexts({ "note", "created_at", "period", "duty", "source_type", "source_id" })
        + shownAs(Kind::Decimal,
            { "amount_net", "amount", "days", "hours", "net_salary", "gross_salary",
                "gross_monthly" })
        + shownAs(Kind::Date, { "work_date", "entry_date", "effective_from" })
        + Fields { shown("net_rate", Kind::Price), shown("sgk_days", Kind::Count),
              shown("sgk_employee_premium", Kind::Decimal),
              shown("sgk_employer_premium", Kind::Decimal) };
    // A preview writes nothing: the review shows the net amount, the
    // balances and the server's note; a posting carries the hash.
    const Fields preview { { "expected_hash", Kind::Text, true },
        { "employee_id", Kind::Text, true }, { "amount_net", Kind::Decimal, true },
        { "balance_before", Kind::Decimal, true }, { "balance_after", Kind::Decimal, true },
        { "message", Kind::Text, true } };
    // In a path, {} stands where HrController puts an id as one segment:
    // /api/v1/hr/employees/7/rates belongs to the row with employees/{}/rates. Paths are written
    // without a query, although the controller adds search, filter and page parameters to its list
    // reads. Envelope answers wrap their item fields in rows(); the statement also adds fields
    // outside it, for the balance, currency and employee that stand beside the items. The table is
    // not const because the loop below appends to it.
    AnswerRoutes::Routes routes {
        // The business day: the forms' dates start from it.
        { "GET", "/api/v1/hr/context", Shape::Object,
            { { "today", Kind::Date }, shown("timezone") } },
        { "GET", "/api/v1/hr/employees", Shape::Envelope,
            // A row shows a type it does not know as missing; the card,
            // which is edited and sent back whole, does not open with one.
            rows(Fields { { "id", Kind::Id },
                     { "employment_type", Kind::Code, true, employmentTypes(), true },
                     { "revision", Kind::Count, true }, { "is_active", Kind::Flag, true },
                     shown("balance", Kind::Decimal) }
                + shownTexts({ "employee_no", "full_name", "note", "phone", "sgk_number",
                    "created_at", "updated_at" })
                + shownAs(
                    Kind::Date, { "start_date", "end_date", "sgk_start_date", "sgk_end_date" })
                + Fields { shown("is_insured", Kind::Flag) }) },
        AnswerRoutes::Route { "GET", "/api/v1/hr/employees/{}", Shape::Object, employee }.about(
            "personel kartında"),
        { "POST", "/api/v1/hr/employees", Shape::Object, employee },
        { "PUT", "/api/v1/hr/employees/{}", Shape::Object, employee },
        { "GET", "/api/v1/hr/employees/{}/rates", Shape::Envelope,
            rows({ { "id", Kind::Text, true }, { "basis", Kind::Code, true, rateBasis },
                { "net_rate", Kind::Price, true }, { "effective_from", Kind::Date, true },
                { "employee_id", Kind::Text, true }, shown("note"),
                shown("gross_monthly", Kind::Decimal), shown("created_at") }) },
        { "POST", "/api/v1/hr/employees/{}/rates", Shape::Object, written },
        // A statement row is reversed by its id, or its attendance voided by
        // the source's; its amount and balance are shown, as missing when
        // they are no figures.
        { "GET", "/api/v1/hr/employees/{}/statement", Shape::Envelope,
            rows({ { "id", Kind::Text, true }, { "entry_date", Kind::Date, true },
                { "kind", Kind::Text, true }, { "amount_delta", Kind::Decimal, true, {}, true },
                { "balance_after", Kind::Decimal, true, {}, true },
                { "is_reversed", Kind::Flag, true }, { "source_type", Kind::Text, true },
                { "source_id", Kind::Text, true }, shown("job_code"), shown("note") })
                + Fields { shown("balance", Kind::Decimal), shown("currency", Kind::Currency),
                    shown("employee_id") } },
        { "GET", "/api/v1/hr/jobs", Shape::Envelope,
            rows(Fields { { "id", Kind::Id }, { "status", Kind::Code, true, jobStatus },
                     { "revision", Kind::Count, true }, { "customer_id", Kind::Text, true } }
                + shownTexts({ "code", "customer_name", "name" })
                + shownAs(Kind::Date, { "start_date", "end_date" })) },
        { "GET", "/api/v1/hr/jobs/{}", Shape::Object, job },
        { "POST", "/api/v1/hr/jobs", Shape::Object, job },
        { "PUT", "/api/v1/hr/jobs/{}", Shape::Object, job },
        { "POST", "/api/v1/hr/jobs/{}/assignments", Shape::Object, written },
        { "GET", "/api/v1/hr/customers", Shape::Envelope,
            rows({ { "id", Kind::Id }, { "name", Kind::Text, true }, { "code", Kind::Text, true },
                { "tax_number", Kind::Text, true }, shown("city") }) },
        // An assignment's revision goes with its next change; its dates are shown.
        { "GET", "/api/v1/hr/assignments", Shape::Envelope,
            rows({ { "id", Kind::Text, true }, { "revision", Kind::Count, true },
                { "start_date", Kind::Date, true }, { "end_date", Kind::Date, true },
                { "employee_id", Kind::Text, true }, { "job_id", Kind::Text, true }, shown("duty"),
                shown("employee_no"), shown("full_name") }) },
        { "GET", "/api/v1/hr/attendance", Shape::Envelope,
            rows(Fields { { "id", Kind::Text, true },
                     { "status", Kind::Code, true, attendanceStatus },
                     { "work_date", Kind::Date, true }, { "employee_id", Kind::Text, true },
                     { "entry_id", Kind::Text, true }, { "job_id", Kind::Text, true },
                     { "is_void", Kind::Flag, true } }
                + shownTexts({ "basis", "job_code", "note" })
                + shownAs(Kind::Decimal, { "amount_net", "days", "hours" })) },
        // A payroll row's figures are shown, as missing when they are no
        // figures; its correction goes with its entry.
        { "GET", "/api/v1/hr/payroll", Shape::Envelope,
            rows({ { "id", Kind::Text, true }, { "entry_id", Kind::Text, true },
                { "is_void", Kind::Flag, true }, { "net_salary", Kind::Decimal, true, {}, true },
                { "gross_salary", Kind::Decimal, true, {}, true },
                { "sgk_days", Kind::Count, true, {}, true },
                { "sgk_employee_premium", Kind::Decimal, true, {}, true },
                { "sgk_employer_premium", Kind::Decimal, true, {}, true },
                { "employee_id", Kind::Text, true }, { "job_id", Kind::Text, true }, shown("note"),
                shown("period"), shown("sgk_number_snapshot") }) },
        { "POST", "/api/v1/hr/entries/{}/reverse", Shape::Object, written },
        { "POST", "/api/v1/hr/attendance/{}/void", Shape::Object, written },
    };
    // These are the three kinds HrController::preview accepts, and the kind is also the path
    // segment, so a new kind has to be added in both places. Naming QByteArray as the type makes
    // the + below join text; plain character pointers could not be added.
    for (const QByteArray kind : { "attendance", "payroll", "payments" }) {
        // For payroll this gives POST /api/v1/hr/payroll/preview. HrController::handlePreview
        // checks the same six fields with a list of its own, so a change to the preview fields
        // belongs in both. No id is listed, as no record exists yet.
        routes.append({ "POST", "/api/v1/hr/" + kind + "/preview", Shape::Object, preview });
        // For attendance and payroll this path is also the one their list is read from, so only
        // the method tells the two routes apart. The answer's id matters after a resend:
        // HrController::noticeEntrySince uses it to find the entry in the list and see whether it
        // has changed since.
        routes.append({ "POST", "/api/v1/hr/" + kind, Shape::Object, written });
    }
    // Six routes have been appended by now, two for each kind. No pair of method and path occurs
    // twice in the table, and a new row should keep it so.
    return routes;
}

} // namespace HrAnswers
