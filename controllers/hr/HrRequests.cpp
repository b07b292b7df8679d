#include "HrRequests.h"

namespace HrRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    // An employee's card and a job's, each with the fields of its own kind:
    // an employee's insurance and note, a job's quote.
    const QStringList cards { "employee_no", "full_name", "employment_type", "phone", "start_date",
        "end_date", "is_active", "is_insured", "sgk_number", "sgk_start_date", "sgk_end_date",
        "note", "code", "name", "status", "address", "description", "customer_id", "quote_id" };
    return {
        keyed("hr-card-create", "POST", "/api/v1/hr/{employees,jobs}")
            .sentBy("HrController::saveCard")
            .names("employee_no")
            .carries(cards)
            .fills(QJsonObject { { "is_active", true } })
            .stamped("created_at")
            .anyCase({ "employee_no" }),
        keyed("hr-card-update", "PUT", "/api/v1/hr/{employees,jobs}/{id}")
            .sentBy("HrController::saveCard")
            .names("id")
            .carries(cards)
            .expects("expected_revision")
            .anyCase({ "employee_no" }),
        keyed("hr-rate", "POST", "/api/v1/hr/employees/{id}/rates")
            .sentBy("HrController::saveRate")
            .names("effective_from")
            .carries({ "effective_from", "basis", "net_rate", "gross_monthly", "note" })
            .stamped("created_at")
            .decimal({ "net_rate", "gross_monthly" }),
        keyed("hr-assignment", "POST", "/api/v1/hr/jobs/{id}/assignments")
            .sentBy("HrController::assign")
            .names("id")
            .carries({ "employee_id", "duty", "start_date", "end_date" })
            .expects("expected_revision"),
        // An attendance, payroll or payment entry, with the fields of its kind
        // and the job it is linked to.
        keyed("hr-entry", "POST", "/api/v1/hr/{attendance,payroll,payments}")
            .sentBy("HrController::post")
            .names("id")
            .carries({ "employee_id", "job_id", "work_date", "status", "days", "hours", "period",
                "net_salary", "gross_salary", "sgk_days", "sgk_employee_premium",
                "sgk_employer_premium", "entry_date", "kind", "amount", "note" })
            .stamped("created_at")
            .decimal({ "days", "hours", "amount", "net_salary", "gross_salary",
                "sgk_employee_premium", "sgk_employer_premium" }),
        keyed("hr-reverse", "POST", "/api/v1/hr/entries/{id}/reverse")
            .sentBy("HrController::reverse")
            .names("id")
            .carries({ "reversal_of_id", "reason" })
            .stamped("created_at"),
        // A voided attendance record shows it, and not the reason given.
        keyed("hr-void", "POST", "/api/v1/hr/attendance/{id}/void")
            .sentBy("HrController::voidAttendance")
            .names("id")
            .carries({ "is_void" })
            .unread({ "reason" }),
    };
}

QList<QueryRoutes::Route> queries()
{
    using QueryRoutes::Kind;
    using QueryRoutes::post;
    return {
        // A posting's effect shown before it is saved.
        post("/api/v1/hr/attendance/preview", Kind::Preview),
        post("/api/v1/hr/payroll/preview", Kind::Preview),
        post("/api/v1/hr/payments/preview", Kind::Preview),
    };
}

} // namespace HrRequests
