import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"

// The work orders page over the real field controller and a fake server: the
// list's search and status filter, the sections and what they read, the life
// cycle by status, the status dialog, a pending write, a hidden page and the
// service report.
Item {
    id: root
    width: 1100
    height: 900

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
        visible: false
        controller: backend.field
        inventory: backend.inventory
        lookup: backend.lookup
        session: backend.session
    }

    Component {
        id: freshOrders
        WorkOrdersPage {
            anchors.fill: parent
            controller: backend.field
            inventory: backend.inventory
            lookup: backend.lookup
            session: backend.session
        }
    }

    TestCase {
        name: "WorkOrdersPage"
        when: windowShown

        readonly property string listing: "/api/v1/field/work-orders"
        readonly property var order: ({
            "id": "0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10", "work_no": "SAH-2025-0031", "title": "Kadıköy klima bakımı", "status": "IN_PROGRESS",
            "revision": 4, "customer_name": "Moda Apartmanı & Yönetimi", "duration_model": "SERVICE",
            "source": "CALL_CENTER", "kind": "MAINTENANCE", "priority": "HIGH", "start_date": "2025-03-10",
            "address": "Moda Cd. 12, Kadıköy", "equipment": "Daikin VRV IV",
            "visits": { "total": 2, "PLANNED": 0, "IN_PROGRESS": 0 }, "unreturned_groups": 0, "billable_lines": 3
        })
        property var opened: order

        function part(name) { return findChild(ordersPage, name) }
        function listings() { return backend.requestsTo(listing) }
        function waitOpened(name) { tryVerify(() => part(name) !== null && part(name).opened, 15000) }

        function openOrder(changes) {
            opened = Object.assign({}, order, changes || {})
            ordersPage.openWork({ "id": "0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10" })
            tryVerify(() => ordersPage.detailMode, 15000)
            fixture.settle(this)
        }

        function init() {
            opened = order
            fixture.signIn(this)
            backend.routeFunction("GET", "/api/v1/field/work-orders/0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10", request => ({ "json": opened }))
            backend.routeFunction("GET", "/api/v1/field/work-orders/0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10/entries",
                                  request => ({ "json": { "items": [], "total": 0, "page": 1, "page_size": 20 } }))
            backend.routeFunction("POST", "/api/v1/field/work-orders/0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10/status",
                                  request => ({ "json": Object.assign({}, opened, { "status": JSON.parse(request.body).status }) }))
            ordersPage.visible = true
            fixture.settle(this)
            backend.clearRequests()
        }
        function cleanup() {
            backend.releaseAll()
            fixture.settle(this)
            ordersPage.visible = false
            backend.signOut()
            tryCompare(ordersPage, "detailMode", false)
        }

        function test_searchWaitsForTheLastKeystroke() {
            const search = part("workSearch")
            search.forceActiveFocus()
            keyClick("k")
            keyClick("l")
            keyClick("i")
            compare(listings().length, 0, "nothing before the pause")
            tryVerify(() => listings().length === 1, 15000)
            fixture.settle(this)
            compare(listings().length, 1)
            compare(listings()[0].query.search, "kli")

            keyClick("m")
            keyClick(Qt.Key_Return)
            // Sent within the key press, before any pause could end.
            verify(backend.field.busy, "Enter loads at once")
            tryVerify(() => listings().length === 2, 15000)
            compare(listings()[1].query.search, "klim")
            fixture.settle(this)

            keyClick("a")
            openOrder()
            backend.clearRequests()
            wait(400)
            compare(listings().length, 0, "a pause that ends in the detail loads no list")
        }

        function test_statusFilter_data() {
            return [
                { tag: "every status", index: 0, sent: "" },
                { tag: "under review", index: 4, sent: "READY" },
                { tag: "cancelled", index: 7, sent: "CANCELLED" }
            ]
        }
        function test_statusFilter(data) {
            const filter = part("workStatusFilter")
            compare(filter.count, 8)
            compare(filter.textAt(4), "Kontrolde")
            filter.activated(data.index)
            fixture.settle(this)
            compare(listings().length, 1)
            compare(listings()[0].query.status === undefined ? "" : listings()[0].query.status, data.sent)
        }

        function test_directoryOfAnotherKindShowsNoRows() {
            const table = part("workDirectory")
            compare(table.rows.length, fixture.workOrders.length)
            backend.field.load("vehicles")
            fixture.settle(this)
            compare(backend.field.directory.kind, "vehicles")
            compare(table.rows.length, 0)
        }

        function test_readyForReview_data() {
            return [
                { tag: "a planned visit", visits: { "total": 3, "PLANNED": 1, "IN_PROGRESS": 0 }, groups: 0,
                  ready: false },
                { tag: "a visit in the field", visits: { "total": 3, "PLANNED": 0, "IN_PROGRESS": 1 }, groups: 0,
                  ready: false },
                { tag: "material on a vehicle", visits: { "total": 3, "PLANNED": 0, "IN_PROGRESS": 0 }, groups: 2,
                  ready: false },
                { tag: "everything closed", visits: { "total": 3, "PLANNED": 0, "IN_PROGRESS": 0 }, groups: 0,
                  ready: true }
            ]
        }
        function test_readyForReview(data) {
            openOrder({ "visits": data.visits, "unreturned_groups": data.groups })
            ordersPage.chooseTab(4)
            const submit = part("workSubmitReview")
            verify(submit.visible)
            compare(submit.enabled, data.ready)
            compare(part("workReviewNote").visible, !data.ready)
        }

        function test_lifeCycleByStatus_data() {
            return [
                { tag: "OPEN", moves: ["IN_PROGRESS", "WAITING", "CANCELLED"], result: ["workSubmitReview"] },
                { tag: "WAITING", moves: ["IN_PROGRESS", "CANCELLED"], result: ["workSubmitReview"] },
                { tag: "READY", moves: ["IN_PROGRESS"], result: ["workComplete"] },
                { tag: "COMPLETED", moves: ["IN_PROGRESS"], result: ["workBill"] },
                { tag: "BILLED", moves: [], result: ["workOpenDocument"],
                  billing: { "sale_id": "sale-41", "sale_no": "SAT-2025-0041" } },
                { tag: "CANCELLED", moves: [], result: [] }
            ]
        }
        function test_lifeCycleByStatus(data) {
            openOrder({ "status": data.tag, "billing": data.billing })
            const codes = ["IN_PROGRESS", "WAITING", "CANCELLED"]
            for (const code of codes) {
                const button = part("workMove_" + code)
                compare(button !== null && button.visible, data.moves.indexOf(code) >= 0, code)
            }
            ordersPage.chooseTab(4)
            for (const name of ["workSubmitReview", "workComplete", "workBill", "workOpenDocument"])
                compare(part(name).visible, data.result.indexOf(name) >= 0, name)
        }

        // A work order counts what it does not give as 0: its visits by their
        // states and the product groups left on vehicles. It opens, its card
        // says 0, and with nothing open it may go to review. Lines to bill it
        // does not give show as missing and offer no billing.
        function test_countsItDoesNotGiveAreZero_data() {
            return [
                { tag: "no visits", key: "visits", fact: "Ziyaret", shown: "0", ready: true },
                { tag: "no planned visits", key: "visits", value: { "total": 3, "IN_PROGRESS": 0 },
                  fact: "Ziyaret", shown: "3", ready: true },
                { tag: "nothing said of what is on a vehicle", key: "unreturned_groups",
                  fact: "Araçta kalan ürün grubu", shown: "0", ready: true },
                { tag: "nothing said of what it bills", key: "billable_lines",
                  fact: "Faturalanacak kalem", shown: "—", ready: true, status: "COMPLETED" }
            ]
        }
        function test_countsItDoesNotGiveAreZero(data) {
            const changed = Object.assign({}, order, { "status": data.status || "IN_PROGRESS" })
            if (data.value === undefined)
                delete changed[data.key]
            else
                changed[data.key] = data.value
            opened = changed
            ordersPage.openWork({ "id": "0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10" })
            tryVerify(() => ordersPage.detailMode, 15000)
            fixture.settle(this)
            verify(!backend.field.failed, backend.field.message)
            const facts = part("workScope").facts
            const fact = facts.filter(entry => entry && entry.label === data.fact)[0]
            compare(String(fact.value), data.shown)
            compare(ordersPage.readyForReview, data.ready)
            ordersPage.chooseTab(4)
            if (data.status === "COMPLETED") {
                verify(part("workBill").visible)
                verify(!part("workBill").enabled, "no billing from lines it did not count")
            } else {
                verify(part("workSubmitReview").visible)
                verify(part("workSubmitReview").enabled)
            }
        }

        // A work order without its revision does not open: nothing is sent
        // from it.
        function test_withoutItsRevisionItDoesNotOpen() {
            const changed = Object.assign({}, order)
            delete changed.revision
            opened = changed
            ordersPage.openWork({ "id": "0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10" })
            fixture.settle(this)
            verify(backend.field.failed)
            verify(!ordersPage.detailMode)
            compare(JSON.stringify(backend.field.workOrder), "{}")
        }

        // A status the client does not know shows as missing, with why its
        // steps are off, and offers none of them.
        function test_unknownStatusOffersNothing() {
            openOrder({ "status": "ON_HOLD_X" })
            compare(part("workStatusLine").text, "— · Moda Apartmanı & Yönetimi")
            verify(part("workStatusUnknown").visible)
            verify(part("workStatusUnknown").text.startsWith("Dosyanın durumu okunamadı"))
            for (const code of ["IN_PROGRESS", "WAITING", "CANCELLED"])
                verify(part("workMove_" + code) === null || !part("workMove_" + code).visible, code)
            ordersPage.chooseTab(4)
            for (const name of ["workSubmitReview", "workComplete", "workBill"])
                verify(!part(name).visible, name)
            openOrder()
            verify(!part("workStatusUnknown").visible)
            compare(part("workStatusLine").text, "Çalışılıyor · Moda Apartmanı & Yönetimi")
        }

        function test_billingNeedsBillableLines() {
            openOrder({ "status": "COMPLETED", "billable_lines": 0 })
            ordersPage.chooseTab(4)
            verify(part("workBill").visible)
            verify(!part("workBill").enabled)
        }

        function test_openDocumentPrefersTheInvoice() {
            const spy = createTemporaryQmlObject(
                "import QtTest; SignalSpy { signalName: \"documentRequested\" }", root)
            spy.target = ordersPage
            openOrder({ "status": "BILLED", "billing": { "invoice_id": "inv-3", "invoice_no": "FAT-3",
                                                        "sale_id": "sale-41", "sale_no": "SAT-41" } })
            ordersPage.chooseTab(4)
            Clicks.press(this, part("workOpenDocument"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "inv-3")
            compare(part("workCommercial").title, "FAT-3")
        }

        function test_sectionsReadTheirRecords() {
            openOrder()
            backend.clearRequests()
            ordersPage.chooseTab(0)
            fixture.settle(this)
            compare(backend.requestCount, 0, "the summary reads nothing")
            Clicks.press(this, part("workSection3"))
            fixture.settle(this)
            const sent = backend.requestsTo("/api/v1/field/work-orders/0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10/entries")
            compare(sent.length, 1)
            compare(sent[0].query.category, "LABOR")
            compare(ordersPage.records.kind, "labor")
            verify(part("workRecords").visible)
            verify(part("workSection3").primary)
        }

        function test_statusDialog() {
            openOrder()
            ordersPage.askStatus("WAITING")
            waitOpened("workStatusDialog")
            const dialog = part("workStatusDialog")
            const save = findChild(dialog.footer, "workStatusSave")
            const reason = findChild(dialog.contentItem, "workStatusReason")
            compare(dialog.title, "Beklemede")
            reason.text = "   "
            verify(!save.enabled, "a blank reason is no reason")

            reason.text = ""
            reason.insert(0, "x".repeat(2500))
            compare(reason.length, 2000, "a long paste is cut")

            reason.text = "  Parça bekleniyor  "
            verify(save.enabled)
            Clicks.press(this, save)
            tryVerify(() => !dialog.opened, 15000)
            const sent = backend.requestsTo("/api/v1/field/work-orders/0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10/status")
            compare(sent.length, 1)
            const body = JSON.parse(sent[0].body)
            compare(body.status, "WAITING")
            compare(body.reason, "Parça bekleniyor")
            compare(body.expected_revision, 4)
            compare(part("workStatusLine").text, "Beklemede · Moda Apartmanı & Yönetimi")
        }

        // A status change whose answer never came stays in its dialog as
        // held, not failed; the dialog's retry sends the same request.
        function test_heldStatusRetriesInTheDialog() {
            openOrder()
            const path = "/api/v1/field/work-orders/0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10/status"
            backend.routeFunction("POST", path, request => (
                backend.requestsTo(path).length === 1
                    ? { "hangUp": true }
                    : { "json": Object.assign({}, opened, { "status": "WAITING", "revision": 5 }) }))
            ordersPage.askStatus("WAITING")
            waitOpened("workStatusDialog")
            const dialog = part("workStatusDialog")
            findChild(dialog.contentItem, "workStatusReason").text = "Parça bekleniyor"
            Clicks.press(this, findChild(dialog.footer, "workStatusSave"))
            tryVerify(() => backend.field.pending && !backend.field.busy, 15000)
            verify(dialog.opened)
            const banner = findChild(dialog.contentItem, "workStatusBanner")
            verify(banner.visible)
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            compare(banner.text, backend.field.message)
            verify(!findChild(dialog.contentItem, "workStatusReason").enabled)
            verify(!findChild(dialog.footer, "workStatusSave").enabled)
            compare(findChild(dialog.footer, "workStatusBack").text, "Ekrandan çık")
            const retry = findChild(dialog.contentItem, "workStatusRetry")
            verify(retry.visible)
            tryVerify(() => retry.enabled, 15000)

            Clicks.press(this, retry)
            tryVerify(() => !dialog.opened, 15000)
            const sent = backend.requestsTo(path)
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body, "the same request again")
            compare(JSON.parse(sent[1].body).idempotency_key, JSON.parse(sent[0].body).idempotency_key)
            verify(!backend.field.pending)
        }

        function test_pendingWriteLeavesOnlyTheRetry() {
            openOrder()
            backend.routeFunction("POST", "/api/v1/field/work-orders/0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10/status",
                                  request => ({ "status": 503, "error": "Sunucu meşgul." }))
            ordersPage.askStatus("WAITING")
            waitOpened("workStatusDialog")
            backend.field.workStatus("WAITING", "Parça bekleniyor")
            tryVerify(() => backend.field.pending, 15000)
            for (const name of ["workSection0", "workSection3", "workBackToList", "workRefresh"])
                verify(!part(name).enabled, name)
            verify(part("workRetry").visible)
            tryVerify(() => part("workRetry").enabled, 15000)
            compare(part("workBanner").severity, "pending")
        }

        function test_hiddenPageIgnoresTheController() {
            ordersPage.visible = false
            backend.field.open("work-orders", "0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10")
            fixture.settle(this)
            verify(!ordersPage.detailMode, "an order opened for another tab")
            ordersPage.visible = true
            fixture.settle(this)
            verify(!ordersPage.detailMode)
        }

        function test_serviceReportIsSavedThroughTheChooser() {
            openOrder()
            backend.routeFunction("GET", "/api/v1/field/work-orders/0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10/report.pdf",
                                  request => ({ "contentType": "application/pdf", "body": "%PDF-1.4 servis raporu" }))
            const chooser = part("workReportChooser")
            let question = null
            const target = backend.fileUrl("servis-raporu.pdf")
            chooser.answer = asked => { question = asked; return target }
            ordersPage.chooseTab(4)
            Clicks.press(this, part("workReport"))
            fixture.settle(this)
            compare(question.title, "Servis raporu PDF kaydet")
            verify(question.saveMode)
            compare(question.defaultSuffix, "pdf")
            compare(question.nameFilters, ["PDF (*.pdf)"])
            compare(String(question.proposedFile), "", "no name from server values")
            compare(backend.fileText("servis-raporu.pdf"), "%PDF-1.4 servis raporu")
            verify(!backend.field.failed)
            compare(part("workBanner").text, backend.field.message)
            verify(backend.field.message !== "")
        }

        function test_resetReturnsToTheList() {
            openOrder()
            ordersPage.chooseTab(3)
            fixture.settle(this)
            ordersPage.askStatus("CANCELLED")
            waitOpened("workStatusDialog")
            backend.signOut()
            tryCompare(ordersPage, "detailMode", false)
            compare(ordersPage.tab, 0)
            verify(!part("workStatusDialog").opened)
        }

        // The opened order (sections, summary, records) is built the first
        // time an order opens, and kept.
        function test_openedOrderBuiltWhenFirstShown() {
            ordersPage.visible = false
            const fresh = createTemporaryObject(freshOrders, root)
            const item = name => findChild(fresh, name)
            tryVerify(() => item("workDirectory") !== null)
            for (const name of ["workBackToList", "workSections", "workSummaryScroll", "workRecords"])
                compare(item(name), null, name)

            fresh.openWork({ "id": order.id })
            tryVerify(() => fresh.detailMode, 15000)
            fixture.settle(this)
            const sections = item("workSections")
            verify(sections !== null)
            verify(sections.visible)
            compare(item("workScope").title, "Kadıköy klima bakımı")
            compare(item("workStatusLine").text, "Çalışılıyor · Moda Apartmanı & Yönetimi")
            verify(!item("workDirectory").visible)

            Clicks.press(this, item("workBackToList"))
            fixture.settle(this)
            verify(!fresh.detailMode)
            verify(!sections.visible)
            verify(item("workDirectory").visible)
            compare(item("workSections"), sections, "kept")
        }
    }
}
