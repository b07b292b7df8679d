#include "FieldRequests.h"

namespace FieldRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    return {
        // A team's card or a vehicle's.
        keyed("field-card-create", "POST", "/api/v1/field/{teams,vehicles}")
            .sentBy("FieldController::saveCard")
            .names("id")
            .carries({ "name", "plate", "is_active", "code", "vehicle_type" })
            .fills(QJsonObject { { "is_active", true } })
            .stamped("created_at")
            .anyCase({ "plate" }),
        keyed("field-card-update", "PUT", "/api/v1/field/{teams,vehicles}/{id}")
            .sentBy("FieldController::saveCard")
            .names("id")
            .carries({ "name", "plate", "is_active", "code", "vehicle_type" })
            .expects("expected_revision")
            .anyCase({ "plate" }),
        // A membership is changed at its own path, and made in its team's list.
        keyed("field-membership", "PUT", "/api/v1/field/teams/{id}/memberships/{id}")
            .sentBy("FieldController::saveMembership")
            .names("id")
            .carries({ "employee_id", "duty", "start_date", "end_date" })
            .expects("expected_revision"),
        keyed("field-membership-create", "POST", "/api/v1/field/teams/{id}/memberships")
            .sentBy("FieldController::saveMembership")
            .names("id")
            .carries({ "employee_id", "duty", "start_date", "end_date" })
            .stamped("created_at"),
        keyed("work-order-create", "POST", "/api/v1/field/work-orders")
            .sentBy("FieldController::saveWork")
            .names("id")
            .carries({ "title", "customer_id", "status", "kind", "priority", "source",
                "duration_model", "start_date", "end_date", "request_reference", "equipment",
                "address", "description", "job_id" })
            .stamped("created_at"),
        keyed("dispatch-status", "POST", "/api/v1/field/dispatches/{id}/status")
            .sentBy("FieldController::setStatus")
            .names("id")
            .carries({ "status", "reason" })
            .expects("expected_revision"),
        keyed("work-order-status", "POST", "/api/v1/field/work-orders/{id}/status")
            .sentBy("FieldController::workStatus")
            .names("id")
            .carries({ "status", "reason" })
            .expects("expected_revision"),
        keyed("vehicle-warehouse", "POST", "/api/v1/field/vehicles/{id}/warehouse")
            .sentBy("FieldController::bindVehicle")
            .names("id")
            .carries({ "warehouse_id" })
            .expects("expected_revision"),
        // A planned visit comes back with its work order, team and vehicle.
        keyed("dispatch-create", "POST", "/api/v1/field/dispatches")
            .sentBy("FieldController::postDispatch")
            .names("id")
            .carries({ "work_order_id", "team_id", "vehicle_id", "job_id", "work_date",
                "start_time", "end_time", "note" })
            .stamped("created_at"),
        // A work-order entry keeps its action, what it reverses, whether it is
        // billed, its unit and tax, and a labour entry's description as its
        // label. Its figures are not compared: a reversal is sent with none of
        // its own and keeps the reversed entry's, negated. A billing names the
        // kind of document it makes, and its payment terms are not read back.
        keyed("work-entry", "POST", "/api/v1/field/work-orders/{id}/{entries,billing}")
            .sentBy("FieldController::postWork")
            .names("id")
            .carries({ "action", "reversal_of_id", "billable", "unit", "tax_rate_id", "description",
                "product_id", "vehicle_id", "warehouse_id", "dispatch_id", "reason", "kind" })
            .unread(paymentTerms())
            .stamped("created_at")
            .ignores({ "quantity", "unit_price_net", "discount_rate" })
            .renames({ { "description", "label" } }),
        // A ledger entry; a reversal keeps the kind of the entry it corrects,
        // so its kind is not compared.
        keyed("vehicle-entry", "POST", "/api/v1/field/vehicle-entries")
            .sentBy("FieldController::postWork")
            .names("id")
            .carries({ "vehicle_id", "occurred_on", "liters", "amount_total", "document_no",
                "merchant", "note", "start_km", "end_km", "work_order_id", "reversal_of_id" })
            .stamped("created_at")
            .decimal({ "liters", "amount_total", "start_km", "end_km" })
            .ignores({ "kind" }),
    };
}

QList<QueryRoutes::Route> queries()
{
    using QueryRoutes::Kind;
    using QueryRoutes::post;
    return {
        // A posting's effect shown before it is saved.
        post("/api/v1/field/dispatches/preview", Kind::Preview),
        post("/api/v1/field/work-orders/*/entries/preview", Kind::Preview),
        post("/api/v1/field/work-orders/*/billing/preview", Kind::Preview),
        post("/api/v1/field/vehicle-entries/preview", Kind::Preview),
    };
}

} // namespace FieldRequests
