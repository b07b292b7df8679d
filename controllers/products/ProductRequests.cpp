/*
 * Describes the product area's requests as data in two lists: writes() for those that change
 * something on the server, and queries() for those that use POST but only check, look up or
 * preview. Each call builds its list anew and no state is kept. A route added to the product
 * controllers belongs in the list that matches its effect, not its HTTP method.
 */
#include "ProductRequests.h"

namespace ProductRequests {

// The sender in sentBy is plain text that the compiler does not check, so renaming a controller
// method means changing it here too. The two reference rows share one sender,
// ReferenceController::save, and differ by method and path.
QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    // The starting builder does not follow from the HTTP method: the packaging PATCH begins with
    // change(), the reference PATCH with keyed(). Only the two rows that create a packaging or a
    // reference record fill in is_active as true; the updates leave it out. Only photo-settings
    // and reference-update name an expected field, a revision for the first and an update time for
    // the second.
    return {
        create("packaging-create", "POST", "/api/v1/products/{id}/packagings")
            .sentBy("PackagingController::sendDefinition")
            .names("code")
            .carries({ "code", "unit_id", "base_quantity" })
            .fills(QJsonObject { { "is_active", true } })
            .stamped("created_at")
            .decimal({ "base_quantity" })
            .anyCase({ "code" }),
        change("packaging-active", "PATCH", "/api/v1/products/{id}/packagings/{id}")
            .sentBy("PackagingController::sendState")
            .names("id")
            .carries({ "is_active" }),
        // A photo uploaded to a product's gallery, a photo of it acted on
        // (made the cover, removed), and a picture of an image search taken
        // into it: each names the gallery's version it was sent on.
        keyed("photo-write", "POST", "/api/v1/products/{id}/photos")
            .sentBy("PhotoController::upload")
            .names("id")
            .carries({ "id", "is_primary" })
            .stamped("created_at"),
        keyed("photo-action", "POST", "/api/v1/products/{id}/photos/{id}/action")
            .sentBy("PhotoController::action")
            .names("id")
            .carries({ "id", "is_primary" })
            .ignores({ "action" }),
        keyed("photo-from-search", "POST", "/api/v1/products/{id}/photos/from-search")
            .sentBy("PhotoController::addSearchImage")
            .names("id")
            .carries({ "id", "is_primary" })
            .stamped("created_at")
            .ignores({ "search_id", "candidate", "rights_confirmed" }),
        keyed("photo-import", "POST", "/api/v1/photo-import/{id}/apply")
            .sentBy("PhotoController::applyZip")
            .names("id")
            .carries({ "id", "status" })
            .stamped("created_at"),
        keyed("photo-settings", "PUT", "/api/v1/photo-search/settings")
            .sentBy("PhotoController::saveSettings")
            .carries({ "folder_id", "enabled" })
            .unread({ "api_key" })
            .ignores({ "clear_key" })
            .expects("expected_revision"),
        keyed("reference-create", "POST", "/api/v1/reference-data/{kind}")
            .sentBy("ReferenceController::save")
            .names("id")
            .carries({ "code", "name", "rate", "rate_percent", "decimal_places", "parent_id",
                "is_active" })
            .fills(QJsonObject { { "is_active", true } })
            .stamped("created_at")
            .decimal({ "rate", "rate_percent" })
            .anyCase({ "code" }),
        keyed("reference-update", "PATCH", "/api/v1/reference-data/{kind}/{id}")
            .sentBy("ReferenceController::save")
            .names("id")
            .carries({ "code", "name", "rate", "rate_percent", "decimal_places", "parent_id",
                "is_active" })
            .expects("expected_updated_at")
            .decimal({ "rate", "rate_percent" })
            .anyCase({ "code" }),
    };
}

// Paths here mark a variable segment with "*", where writes() uses names in braces such as {id}.
// The photo import is split between the lists: its preview stands here, and the apply that follows
// it is the "photo-import" write.
QList<QueryRoutes::Route> queries()
{
    using QueryRoutes::Kind;
    using QueryRoutes::post;
    return {
        // A quantity converted to the base unit before a stock movement,
        // pictures searched on the internet, a photo archive matched to
        // products.
        post("/api/v1/stock/conversion", Kind::Check),
        post("/api/v1/products/*/photo-search", Kind::LookUp),
        post("/api/v1/photo-import/preview", Kind::Preview),
    };
}

} // namespace ProductRequests
