import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// The product card and reference data controllers as pages call them: the
// short forms of their operations, and a navigation state that went through
// JavaScript and comes back to the same place.
Item {
    id: root

    QmlTestBackend {
        id: backend
    }

    TestCase {
        name: "ProductControllers"

        readonly property var details: backend.productDetails
        readonly property var references: backend.references

        function targets() {
            return backend.requests().filter(r => r.path.indexOf("/api/v1/auth/") !== 0).map(r => r.method + " " + r.target)
        }

        function settle() {
            tryVerify(() => !details.busy && !references.busy && backend.repliesAwaited() === 0)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/products/P 1/overview", { "product": { "id": "P 1", "name": "Kablo" } })
            backend.route("GET", "/api/v1/products/P 1/analysis", { "items": [{ "label": "2026-03" }], "total": 41, "page": 3, "note": "Not" })
            backend.route("GET", "/api/v1/products/P 1/warehouse-stocks", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/products/P 1/purchases", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/reference-data/units", { "items": [{ "id": "unit-mt", "name": "Metre" }], "total": 1 })
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
        }

        function init() {
            details.clear()
            settle()
            backend.clearRequests()
        }

        function test_shortFormsReadTheFirstPage() {
            details.openProduct("P 1")
            settle()
            details.showSection("purchases")
            references.load("units")
            settle()
            compare(targets(), [
                "GET /api/v1/products/P%201/overview",
                "GET /api/v1/products/P%201/warehouse-stocks?page=1",
                "GET /api/v1/products/P%201/purchases?page=1",
                "GET /api/v1/reference-data/units?search=&page=1&page_size=20"
            ])
            compare(details.section, "purchases")
            compare(references.rows.length, 1)
            compare(references.pages, 1)
        }

        function test_navigationStateSurvivesJavaScript() {
            details.openProduct("P 1")
            details.filter("W1", "acme", "")
            details.showAnalysis("year")
            details.showSection("analysis", 3)
            settle()
            compare(details.listing.note, "Not")
            // A route keeps a copy made in JavaScript.
            const state = JSON.parse(JSON.stringify(details.navigationState()))
            compare(state.page, 3)
            details.clear()
            backend.clearRequests()

            details.restoreNavigation(state)
            settle()
            compare(targets(), [
                "GET /api/v1/products/P%201/overview",
                "GET /api/v1/products/P%201/analysis?page=3&warehouse_id=W1&grain=year"
            ])
            compare(details.productId, "P 1")
            compare(details.grain, "year")
            compare(details.section, "analysis")
            compare(details.overview.product.name, "Kablo")
        }
    }
}
