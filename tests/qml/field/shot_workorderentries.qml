import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"
import "../support/Settle.js" as Settle

// Pictures of the material entries of a work order as a person sees them,
// wide and narrow: the material section with its entries, the "İşte kullan"
// dialog with a vehicle, a product and its pricing, and the review of its
// preview. Saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 860
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    FieldFixture {
        id: fixture
        backend: backend
    }

    FieldWorkspace {
        id: workspace
        anchors.fill: parent
        anchors.margins: 8
        controller: backend.field
        inventory: backend.inventory
        lookup: backend.lookup
        session: backend.session
    }

    TestCase {
        name: "WorkOrderEntriesScreenshot"
        when: windowShown

        readonly property string orderId: "5d1f7a20-3c4b-4e8a-9f61-2a7b8c9d0e11"
        readonly property string orderPath: "/api/v1/field/work-orders/" + orderId
        readonly property var order: ({
            "id": orderId, "work_no": "SAH-2025-0040", "title": "Beşiktaş klima montajı", "status": "IN_PROGRESS",
            "revision": 7, "customer_name": "Akaretler Ofis & Ticaret", "visits": { "total": 1, "PLANNED": 0, "IN_PROGRESS": 0 },
            "unreturned_groups": 1, "billable_lines": 2
        })
        readonly property var entries: [
            { "id": "fe-1", "action": "LOAD", "label": "Bakır boru 1/4\"", "plate": "34 KLM 482",
              "quantity": "12.000", "unit": "mt", "total": "0.00", "billable": false },
            { "id": "fe-2", "action": "USE", "label": "Bakır boru 1/4\"", "plate": "34 KLM 482", "quantity": "4.000",
              "unit": "mt", "total": "342.00", "billable": true, "reversed": true },
            { "id": "fe-3", "action": "REVERSE", "label": "Bakır boru 1/4\"", "plate": "34 KLM 482",
              "quantity": "-4.000", "unit": "mt", "total": "-342.00", "billable": true, "reversal_of_id": "fe-2" },
            { "id": "fe-4", "action": "USE", "label": "Split klima montaj kiti & dübel seti", "plate": "34 KLM 482",
              "quantity": "1.000", "unit": "adet", "total": "1140.00", "billable": true }
        ]

        function part(name) { return findChild(workspace, name) }
        function inDialog(popup, name) {
            return findChild(popup.contentItem, name) || findChild(popup.footer, name)
        }
        function waitOpened(name) {
            tryVerify(() => part(name) !== null && part(name).opened, 15000, name + " opens")
        }
        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [
                { "id": "tax-20", "name": "KDV %20", "rate_percent": "20", "is_active": true },
                { "id": "tax-10", "name": "KDV %10", "rate_percent": "10", "is_active": true }
            ])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [], "total": 0 })
            backend.route("GET", orderPath, order)
            backend.route("GET", orderPath + "/entries", { "items": entries, "total": entries.length, "page": 1 })
            backend.route("POST", orderPath + "/entries/preview", {
                "quantity": "2.000", "billable": true, "expected_hash": "hash-41",
                "snapshot": { "line": { "grand_total": "2736.00" }, "allocated_before": "3.000",
                              "allocated_after": "1.000",
                              "reason": "İç ve dış ünite arası bağlantı; iki set kullanıldı." } })
            fixture.signIn(this)
            tryVerify(() => backend.inventory.taxes.length === 2, 15000)
            const orders = part("workOrdersPage")
            orders.openWork({ "id": orderId })
            tryVerify(() => orders.detailMode, 15000)
            orders.chooseTab(2)
            fixture.settle(this)
        }

        function shoot(suffix) {
            const orders = part("workOrdersPage")
            tryVerify(() => part("workRecords").rows.length === entries.length, 15000)
            save("workorderentries-material-" + suffix)
            orders.beginEntry("USE", ({}))
            waitOpened("workEntryDialog")
            const entry = part("workEntryDialog")
            inDialog(entry, "workEntryVehicle").choose({
                "id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e11", "plate": "34 KLM 482",
                "name": "34 KLM 482 · Ford Transit Custom", "warehouse_id": "wh-van-1" })
            inDialog(entry, "workEntryProduct").choose({
                "id": "prd-kit", "name": "Split klima montaj kiti & dübel seti", "unit_id": "unit-ad",
                "sale_price_net": "1140.0000", "sale_tax_rate_id": "tax-20" })
            findChild(entry.form, "workEntry_quantity").text = "2"
            findChild(entry.form, "workEntry_reason").text = "İç ve dış ünite arası bağlantı; iki set kullanıldı."
            const preset = inDialog(entry, "workEntryPricingDiscountPreset")
            preset.currentIndex = 1
            preset.activated(1)
            save("workorderentries-use-" + suffix)
            Clicks.press(this, inDialog(entry, "workEntryPreview"))
            waitOpened("workReview")
            save("workorderentries-review-" + suffix)
            part("workReview").reject()
            entry.cancelEntry()
            tryVerify(() => !entry.opened)
        }

        function test_wide() {
            resizeScene(1280, 860)
            shoot("wide")
        }

        function test_narrow() {
            resizeScene(620, 900)
            shoot("narrow")
        }
    }
}
