import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"
import "../support/Settle.js" as Settle

// Pictures of a work order's visits and billing as a person sees them, wide
// and narrow: the visits section, the details of a planned visit with its
// status buttons, the visit review with a clash, and the billing dialog with
// its review. Saved in the artifacts folder.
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

    WorkOrdersPage {
        id: ordersPage
        anchors.fill: parent
        anchors.margins: 8
        visible: false
        controller: backend.field
        inventory: backend.inventory
        lookup: backend.lookup
        session: backend.session
    }

    TestCase {
        name: "WorkOrderVisitsScreenshot"
        when: windowShown

        readonly property string orderId: "9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501"
        readonly property string orderPath: "/api/v1/field/work-orders/" + orderId
        readonly property var visit: ({
            "id": "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01", "dispatch_no": "SG-2025-0131", "status": "PLANNED",
            "revision": 1, "snapshot": { "period": "14.03.2025 08:00 – 12:00",
                                         "team_name": "Montaj Ekibi · Anadolu Yakası", "plate": "34ABC123" }
        })
        property var order: ({
            "id": orderId, "work_no": "IS-2025-0042", "title": "Kombi bakımı ve petek temizliği",
            "status": "IN_PROGRESS", "revision": 7, "customer_name": "Boğaziçi Konut Sitesi Yönetimi",
            "visits": { "total": 2, "PLANNED": 1, "IN_PROGRESS": 0 }, "unreturned_groups": 0, "billable_lines": 4
        })

        function part(name) { return findChild(ordersPage, name) }
        function inDialog(popup, name) {
            return findChild(popup.contentItem, name) || findChild(popup.footer, name)
        }
        function waitOpened(name) {
            tryVerify(() => part(name) !== null && part(name).opened, 15000, name + " opens")
        }
        function waitClosed(name) {
            tryVerify(() => part(name) === null || !part(name).opened, 15000, name + " closes")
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
            fixture.signIn(this)
            backend.routeFunction("GET", orderPath, request => ({ "json": order }))
            backend.route("GET", orderPath + "/visits", { "items": [
                { "id": visit.id, "period": "14.03.2025 08:00 – 12:00", "team_name": "Montaj Ekibi · Anadolu Yakası",
                  "plate": "34ABC123", "status": "PLANNED" },
                { "id": "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c03", "period": "13.03.2025 09:00 – 16:00",
                  "team_name": "Montaj Ekibi · Anadolu Yakası", "plate": "34ABC123", "status": "COMPLETED" }],
                "total": 2, "page": 1 })
            backend.route("GET", "/api/v1/field/dispatches/" + visit.id, visit)
            backend.route("POST", "/api/v1/field/dispatches/preview", {
                "team_name": "Montaj Ekibi · Anadolu Yakası", "plate": "34ABC123",
                "period": "14.03.2025 10:00 – 14:00", "can_save": false, "expected_hash": "v-9",
                "crew": [{ "name": "Mehmet Yılmaz" }, { "name": "Ayşe Demir" }, { "name": "Hüseyin Kaya" }] })
            backend.route("POST", orderPath + "/billing/preview", { "expected_hash": "b-9", "snapshot": { "currency": "TRY",
                "subtotal": "23200.00", "tax_total": "4640.00", "grand_total": "27840.00",
                "lines": [{ "line_total": "9600.00" }, { "line_total": "6400.00" }, { "line_total": "4800.00" },
                          { "line_total": "2400.00" }],
                "payment_terms": { "mode": "TERM", "due_date": "2025-04-15" } } })
            ordersPage.visible = true
            fixture.settle(this)
        }

        function openOrder(status, tab) {
            order = Object.assign({}, order, { "status": status })
            ordersPage.openWork({ "id": orderId })
            tryVerify(() => ordersPage.detailMode, 15000)
            fixture.settle(this)
            ordersPage.chooseTab(tab)
            fixture.settle(this)
        }

        function shoot(suffix) {
            openOrder("IN_PROGRESS", 1)
            save("workordervisits-section-" + suffix)

            ordersPage.showRecord(part("workRecords").rows[0])
            waitOpened("workVisitDetails")
            fixture.settle(this)
            const details = part("workVisitDetails")
            inDialog(details, "workVisitReason").text = "Ekip sahaya çıktı, müşteri bilgilendirildi."
            save("workordervisits-details-" + suffix)
            details.close()
            waitClosed("workVisitDetails")

            ordersPage.beginVisit()
            waitOpened("workVisitDialog")
            const dialog = part("workVisitDialog")
            inDialog(dialog, "workVisitTeam").choose({ "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01",
                                                       "name": "Montaj Ekibi · Anadolu Yakası" })
            inDialog(dialog, "workVisitVehicle").choose({ "id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01",
                                                          "name": "Ford Transit Custom · montaj aracı" })
            inDialog(dialog, "workVisit_start_time").text = "10:00"
            inDialog(dialog, "workVisit_end_time").text = "14:00"
            save("workordervisits-plan-" + suffix)
            Clicks.press(this, inDialog(dialog, "workVisitAdd"))
            waitOpened("workReview")
            fixture.settle(this)
            save("workordervisits-visitreview-" + suffix)
            part("workReview").reject()
            dialog.cancelEntry()
            waitClosed("workVisitDialog")

            openOrder("COMPLETED", 4)
            // The page may still show the order as it was read before.
            tryVerify(() => ordersPage.work.status === "COMPLETED" && part("workBill").enabled, 15000)
            Clicks.press(this, part("workBill"))
            waitOpened("workBillingDialog")
            const billing = part("workBillingDialog")
            inDialog(billing, "workPaymentMode").currentIndex = 1
            inDialog(billing, "workPaymentDueDate").text = "2025-04-15"
            save("workordervisits-billing-" + suffix)
            Clicks.press(this, inDialog(billing, "workBillingAdd"))
            waitOpened("workReview")
            fixture.settle(this)
            save("workordervisits-billingreview-" + suffix)
            part("workReview").reject()
            billing.cancelEntry()
            waitClosed("workBillingDialog")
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
