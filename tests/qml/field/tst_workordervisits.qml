import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"

// The visits and the billing of a work order over the real field controller
// and a fake server: planning a visit with its checks, its conflict review and
// its save; a visit's status changes with their reason; billing a completed
// order with its kind and payment terms, its review and the commercial card.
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

    SignalSpy {
        id: documents
        target: ordersPage
        signalName: "documentRequested"
    }

    TestCase {
        name: "WorkOrderVisits"
        when: windowShown

        readonly property string orderId: "0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10"
        readonly property string orderPath: "/api/v1/field/work-orders/" + orderId
        readonly property var team: ({ "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", "name": "Montaj Ekibi · Anadolu" })
        readonly property var vehicle: ({ "id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01", "plate": "34 KLM 482",
                                          "name": "Ford Transit Custom" })
        readonly property var order: ({
            "id": orderId, "work_no": "SAH-2025-0031", "title": "Kadıköy klima bakımı", "status": "IN_PROGRESS",
            "revision": 4, "customer_name": "Moda Apartmanı Yönetimi",
            "visits": { "total": 1, "PLANNED": 1, "IN_PROGRESS": 0 }, "unreturned_groups": 0, "billable_lines": 3
        })
        readonly property var plannedVisit: ({
            "id": "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01", "dispatch_no": "SG-2025-0131", "status": "PLANNED",
            "revision": 1, "snapshot": { "team_name": "Montaj Ekibi · Anadolu", "plate": "34 KLM 482",
                                         "period": "14.03.2025 08:00 – 12:00" }
        })
        readonly property var savedVisit: ({
            "id": "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c05", "dispatch_no": "SG-2025-0140", "status": "PLANNED",
            "revision": 1, "snapshot": { "team_name": "Montaj Ekibi · Anadolu", "plate": "34 KLM 482",
                                         "period": "17.03.2025 09:00 – 17:30" }
        })
        property var opened: order
        property var visits: ({})
        property var visitPreview: ({})
        property var billingPreview: ({})
        property var billed: ({})

        function part(name) { return findChild(ordersPage, name) }
        function inDialog(dialog, name) {
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }
        function press(button) { Clicks.press(this, button) }
        function waitOpened(name) { tryVerify(() => part(name) !== null && part(name).opened, 15000, name + " never opened") }
        function waitClosed(name) { tryVerify(() => part(name) === null || !part(name).opened, 15000) }
        function sent(path) { return backend.requestsTo(path) }
        function factValue(facts, label) {
            const fact = facts.find(candidate => candidate.label === label)
            return fact ? DateFormat.factValue(fact) : undefined
        }

        function openOrder(changes, tab) {
            opened = Object.assign({}, order, changes || {})
            // A read still running would turn the opening down.
            fixture.settle(this)
            ordersPage.openWork({ "id": orderId })
            tryVerify(() => ordersPage.detailMode && ordersPage.work.status === opened.status, 15000)
            fixture.settle(this)
            ordersPage.chooseTab(tab === undefined ? 1 : tab)
            fixture.settle(this)
        }

        function serve() {
            visits = { "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01": plannedVisit,
                       "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c05": savedVisit }
            visitPreview = { "team_name": "Montaj Ekibi · Anadolu", "plate": "34 KLM 482",
                             "period": "17.03.2025 09:00 – 17:30", "can_save": true, "expected_hash": "v-1",
                             "crew": [{ "name": "Mehmet Yılmaz" }, { "name": "Ayşe Demir" }] }
            billingPreview = { "expected_hash": "b-1", "snapshot": { "currency": "TRY",
                "subtotal": "15375.00", "tax_total": "3075.00", "grand_total": "18450.00",
                "lines": [{ "line_total": "5000.00" }, { "line_total": "5000.00" }, { "line_total": "5375.00" }],
                "payment_terms": { "mode": "TERM", "due_date": "2025-04-30" } } }
            billed = Object.assign({}, order, { "status": "BILLED", "revision": 6,
                                               "billing": { "invoice_id": "inv-88", "invoice_no": "FAT-2025-0088" } })
            backend.routeFunction("GET", orderPath, request => ({ "json": opened }))
            backend.routeFunction("GET", orderPath + "/visits", request => ({ "json": {
                "items": Object.keys(visits).map(id => Object.assign({ "id": id, "period": visits[id].snapshot.period,
                    "team_name": visits[id].snapshot.team_name, "plate": visits[id].snapshot.plate,
                    "status": visits[id].status })),
                "total": Object.keys(visits).length, "page": 1 } }))
            for (const id of ["c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01", "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c05"]) {
                const visitId = id
                backend.routeFunction("GET", "/api/v1/field/dispatches/" + visitId,
                                      request => ({ "json": visits[visitId] }))
                backend.routeFunction("POST", "/api/v1/field/dispatches/" + visitId + "/status", request => {
                    const changed = Object.assign({}, visits[visitId], { "status": request.json.status,
                                                                        "revision": visits[visitId].revision + 1 })
                    const next = Object.assign({}, visits)
                    next[visitId] = changed
                    visits = next
                    return { "json": changed }
                })
            }
            backend.routeFunction("POST", "/api/v1/field/dispatches/preview", request => ({ "json": visitPreview }))
            backend.routeFunction("POST", "/api/v1/field/dispatches", request => ({ "json": savedVisit }))
            backend.routeFunction("POST", orderPath + "/billing/preview", request => ({ "json": billingPreview }))
            backend.routeFunction("POST", orderPath + "/billing", request => ({ "json": billed }))
        }

        function init() {
            opened = order
            fixture.signIn(this)
            serve()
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

        // The visit dialog opened on the open order, with a team and a vehicle
        // picked unless told otherwise.
        function beginVisit(withPicks) {
            press(part("workVisitNew"))
            waitOpened("workVisitDialog")
            const dialog = part("workVisitDialog")
            if (withPicks !== false) {
                inDialog(dialog, "workVisitTeam").choose(team)
                inDialog(dialog, "workVisitVehicle").choose(vehicle)
            }
            return dialog
        }
        function typeInto(dialog, key, text) {
            const field = inDialog(dialog, "workVisit_" + key)
            field.text = text
        }
        function previewVisit() {
            const dialog = beginVisit()
            press(inDialog(dialog, "workVisitAdd"))
            waitOpened("workReview")
            fixture.settle(this)
            return part("workReview")
        }

        function test_visitFormStartsOnTheBusinessDay() {
            openOrder()
            backend.field.context()
            fixture.settle(this)
            const dialog = beginVisit(false)
            compare(dialog.title, "Ziyaret planla")
            compare(dialog.context, "SAH-2025-0031")
            const values = inDialog(dialog, "workVisitForm").values()
            compare(values, { "work_date": "2025-03-14", "start_time": "08:00", "end_time": "18:00", "note": "" })
        }

        function test_visitTimes_data() {
            return [
                { tag: "end at midnight", start: "08:00", end: "24:00", refused: "end_time" },
                { tag: "end equal to the start", start: "09:30", end: "09:30", refused: "end_time" },
                { tag: "end before the start", start: "14:00", end: "13:59", refused: "end_time" },
                { tag: "start without its leading zero", start: "8:00", end: "18:00", refused: "start_time" },
                { tag: "a day within working hours", start: "09:00", end: "17:30", refused: "" }
            ]
        }
        function test_visitTimes(data) {
            openOrder()
            const dialog = beginVisit()
            typeInto(dialog, "start_time", data.start)
            typeInto(dialog, "end_time", data.end)
            press(inDialog(dialog, "workVisitAdd"))
            fixture.settle(this)
            const errors = inDialog(dialog, "workVisitForm").errors
            if (data.refused === "") {
                compare(Object.keys(errors).length, 0)
                compare(sent("/api/v1/field/dispatches/preview").length, 1)
            } else {
                verify(errors[data.refused] !== undefined, data.refused + " is marked")
                compare(sent("/api/v1/field/dispatches/preview").length, 0, "nothing is sent")
                verify(dialog.opened)
            }
        }

        function test_visitNeedsTeamAndVehicle() {
            openOrder()
            const dialog = beginVisit(false)
            const submit = inDialog(dialog, "workVisitAdd")
            verify(!submit.enabled)
            verify(!dialog.dirty)
            inDialog(dialog, "workVisitTeam").choose(team)
            verify(!submit.enabled, "a team without a vehicle")
            verify(dialog.dirty, "a picked team counts as a change")
            inDialog(dialog, "workVisitVehicle").choose(vehicle)
            verify(submit.enabled)
            inDialog(dialog, "workVisitTeam").choose({})
            verify(!submit.enabled, "a vehicle without a team")

            // A new visit starts without the earlier picks.
            dialog.cancelEntry()
            waitClosed("workVisitDialog")
            beginVisit(false)
            verify(!inDialog(dialog, "workVisitAdd").enabled)
            compare(inDialog(dialog, "workVisitVehicle").currentValue, "")
            compare(ordersPage.selectedVehicle, {})
        }

        function test_visitPreviewBody() {
            openOrder()
            const dialog = beginVisit()
            typeInto(dialog, "note", "Dış ünite montajı")
            press(inDialog(dialog, "workVisitAdd"))
            waitOpened("workReview")
            const requests = sent("/api/v1/field/dispatches/preview")
            compare(requests.length, 1)
            const body = requests[0].json
            compare(Object.keys(body).sort(), ["end_time", "note", "start_time", "team_id", "vehicle_id",
                                               "work_date", "work_order_id"])
            compare(body.work_date, "2025-03-14")
            compare([body.start_time, body.end_time, body.note], ["08:00", "18:00", "Dış ünite montajı"])
            compare([body.work_order_id, body.team_id, body.vehicle_id], [orderId, team.id, vehicle.id])
        }

        function test_visitReview_data() {
            return [
                { tag: "free hours", canSave: true, conflict: "Yok", confirm: true },
                { tag: "a clash", canSave: false, conflict: "Saatleri değiştirin", confirm: false }
            ]
        }
        function test_visitReview(data) {
            openOrder()
            visitPreview = Object.assign({}, visitPreview, { "can_save": data.canSave })
            const review = previewVisit()
            compare(review.heading, "Ziyaret planını kontrol et")
            compare(review.amount, "")
            compare(factValue(review.facts, "Ekip / araç"), "Montaj Ekibi · Anadolu / 34 KLM 482")
            compare(factValue(review.facts, "Ziyaret"), "17.03.2025 09:00 – 17:30")
            compare(factValue(review.facts, "Personel"), "Mehmet Yılmaz, Ayşe Demir")
            compare(factValue(review.facts, "Çakışma"), data.conflict)
            compare(review.notice, "Ziyaretin tamamlanması bu iş dosyasını kapatmaz.")
            compare(findChild(review.footer, "workReviewConfirm").enabled, data.confirm)
        }

        function test_savedVisitOpensItsDetails() {
            openOrder()
            const review = previewVisit()
            backend.clearRequests()
            opened = Object.assign({}, order, { "revision": 5, "visits": { "total": 2, "PLANNED": 2, "IN_PROGRESS": 0 } })
            press(findChild(review.footer, "workReviewConfirm"))
            waitOpened("workVisitDetails")
            fixture.settle(this)
            waitClosed("workVisitDialog")
            const posted = sent("/api/v1/field/dispatches")
            compare(posted.length, 1)
            compare(posted[0].json.expected_hash, "v-1")
            compare(sent(orderPath).length, 1, "the order is read again")
            compare(sent(orderPath + "/visits").length, 1, "and its visits")
            compare(ordersPage.work.visits.total, 2)
            const details = part("workVisitDetails")
            compare(inDialog(details, "workVisitContext").title, "SG-2025-0140")
            compare(part("workRecords").rows.length, 2)
        }

        // A visit or a billing whose answer never came stays in its dialog as
        // held, not failed; the dialog's retry sends the same request with the
        // same key, and its success closes the dialog as a first save would.
        function test_heldWriteRetriesInItsDialog_data() {
            return [
                { tag: "visit", prefix: "workVisit", path: "/api/v1/field/dispatches" },
                { tag: "billing", prefix: "workBilling", path: orderPath + "/billing" }
            ]
        }
        function test_heldWriteRetriesInItsDialog(data) {
            const posts = () => sent(data.path).filter(request => request.method === "POST")
            const answer = data.tag === "visit" ? savedVisit : billed
            backend.routeFunction("POST", data.path, request => (
                posts().length === 1 ? { "hangUp": true } : { "json": answer }))
            let dialog = null
            if (data.tag === "visit") {
                openOrder()
                dialog = beginVisit()
            } else {
                dialog = beginBilling()
            }
            press(inDialog(dialog, data.prefix + "Add"))
            waitOpened("workReview")
            fixture.settle(this)
            press(findChild(part("workReview").footer, "workReviewConfirm"))
            tryVerify(() => backend.field.pending && !backend.field.busy, 15000)
            verify(dialog.opened, "the dialog stays where the user is")
            const banner = inDialog(dialog, "entryErrorBanner")
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            verify(banner.text.startsWith("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir."), banner.text)
            compare(inDialog(dialog, data.prefix + "Cancel").text, "Ekrandan çık")
            const retry = inDialog(dialog, data.prefix + "Retry")
            verify(retry.visible)
            tryVerify(() => retry.enabled, 15000)

            press(retry)
            tryVerify(() => !dialog.opened, 15000)
            fixture.settle(this)
            const posted = posts()
            compare(posted.length, 2)
            compare(posted[1].body, posted[0].body, "the same request again")
            compare(posted[1].json.idempotency_key, posted[0].json.idempotency_key)
            verify(!backend.field.pending)
        }

        function test_cancelDropsThePreview() {
            openOrder()
            const review = previewVisit()
            verify(backend.field.canPost)
            review.close()
            press(inDialog(part("workVisitDialog"), "workVisitCancel"))
            waitOpened("workVisitDiscard")
            press(findChild(part("workVisitDiscard").footer, "discardConfirmButton"))
            waitClosed("workVisitDialog")
            verify(!backend.field.canPost)
        }

        function test_visitStatusButtons_data() {
            return [
                { tag: "planned", status: "PLANNED", shown: ["workVisitStart", "workVisitCancel"],
                  click: "workVisitStart", sends: "IN_PROGRESS" },
                { tag: "in the field", status: "IN_PROGRESS", shown: ["workVisitComplete", "workVisitCancel"],
                  click: "workVisitCancel", sends: "CANCELLED" },
                { tag: "completed", status: "COMPLETED", shown: [] },
                { tag: "cancelled", status: "CANCELLED", shown: [] }
            ]
        }
        function test_visitStatusButtons(data) {
            // The visit's own status decides, not the order's.
            openOrder({ "status": "READY" })
            visits = { "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01": Object.assign({}, plannedVisit,
                                                                             { "status": data.status }) }
            ordersPage.showRecord(part("workRecords").rows[0])
            waitOpened("workVisitDetails")
            fixture.settle(this)
            const details = part("workVisitDetails")
            compare(inDialog(details, "workVisitContext").badge,
                    ordersPage.visitStates[data.status])
            const names = ["workVisitStart", "workVisitComplete", "workVisitCancel"]
            for (const name of names)
                compare(inDialog(details, name).visible, data.shown.indexOf(name) >= 0, name)
            if (!data.click)
                return
            const reason = inDialog(details, "workVisitReason")
            reason.text = "   "
            for (const name of data.shown)
                verify(!inDialog(details, name).enabled, name + " wants a reason")
            reason.text = "Müşteri kapıda değil "
            for (const name of data.shown)
                verify(inDialog(details, name).enabled, name)
            backend.clearRequests()
            press(inDialog(details, data.click))
            tryVerify(() => backend.field.dispatch.status === data.sends, 15000)
            fixture.settle(this)
            const body = sent("/api/v1/field/dispatches/c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01/status")[0].json
            compare([body.status, body.reason, body.expected_revision], [data.sends, "Müşteri kapıda değil", 1])
            compare(sent(orderPath).length, 1, "the order is read again")
            verify(details.opened, "the details stay open on the changed visit")
            compare(inDialog(details, "workVisitContext").badge, ordersPage.visitStates[data.sends])
        }

        function test_refusedStatusChangeIsExplainedInTheDetails() {
            openOrder()
            backend.routeError("POST", "/api/v1/field/dispatches/c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01/status", 409,
                               "Ziyaret başka bir kullanıcı tarafından değiştirildi.")
            ordersPage.showRecord(part("workRecords").rows[0])
            waitOpened("workVisitDetails")
            fixture.settle(this)
            const details = part("workVisitDetails")
            inDialog(details, "workVisitReason").text = "Ekip yola çıktı"
            press(inDialog(details, "workVisitStart"))
            fixture.settle(this)
            const banner = inDialog(details, "workVisitError")
            verify(banner.visible)
            compare(banner.text, backend.field.message)
            verify(banner.text.indexOf("başka bir kullanıcı") >= 0)
            compare(backend.field.dispatch.status, "PLANNED")
        }

        function test_reasonStaysForTheNextVisit() {
            openOrder()
            ordersPage.showRecord(part("workRecords").rows[0])
            waitOpened("workVisitDetails")
            const details = part("workVisitDetails")
            inDialog(details, "workVisitReason").text = "Malzeme eksik"
            details.close()
            waitClosed("workVisitDetails")
            ordersPage.showRecord(part("workRecords").rows[1])
            waitOpened("workVisitDetails")
            fixture.settle(this)
            compare(inDialog(details, "workVisitContext").title, "SG-2025-0140")
            compare(inDialog(details, "workVisitReason").text, "Malzeme eksik")

            backend.signOut()
            tryVerify(() => !details.opened, 15000)
            compare(inDialog(details, "workVisitReason").text, "", "a sign-out empties it")
        }

        function test_visitsOnlyOnWritableOrders_data() {
            return [
                { tag: "OPEN", enabled: true },
                { tag: "WAITING", enabled: true },
                { tag: "READY", enabled: false },
                { tag: "COMPLETED", enabled: false },
                { tag: "BILLED", enabled: false }
            ]
        }
        function test_visitsOnlyOnWritableOrders(data) {
            openOrder({ "status": data.tag })
            verify(part("workVisitNew").visible)
            compare(part("workVisitNew").enabled, data.enabled)
        }

        function test_visitColumns() {
            openOrder()
            const table = part("workRecords")
            compare(table.columns.map(column => column.key), ["period", "team_name", "status"])
            compare(table.columns[1].mobileDetail, "plate")
            verify(!table.columns[2].mobile, "the status is left out on narrow screens")
            compare(table.cell(table.rows[0], table.columns[2]), "Planlandı")
        }

        // The billing dialog of a completed order.
        function beginBilling() {
            openOrder({ "status": "COMPLETED" }, 4)
            press(part("workBill"))
            waitOpened("workBillingDialog")
            return part("workBillingDialog")
        }

        function test_workBillTermWithoutDueDateKeepsThePreviewDisabled() {
            const dialog = beginBilling()
            const submit = inDialog(dialog, "workBillingAdd")
            verify(submit.enabled, "cash needs nothing more")
            verify(!dialog.dirty)
            inDialog(dialog, "workPaymentMode").currentIndex = 1
            verify(!submit.enabled, "a term without its due date")
            inDialog(dialog, "workPaymentDueDate").text = "2025-02-30"
            verify(!submit.enabled, "a day that does not exist")
            inDialog(dialog, "workPaymentDueDate").text = "2025-04-30"
            verify(submit.enabled)
            verify(!dialog.dirty, "the billing dialog never asks to discard")
        }

        function test_workBillKind_data() {
            return [
                { tag: "the default", index: 0, kind: "INVOICE" },
                { tag: "a sale for the cash register", index: 1, kind: "RECEIPT" }
            ]
        }
        function test_workBillKind(data) {
            const dialog = beginBilling()
            const kinds = inDialog(dialog, "workBillingKind")
            compare(kinds.textAt(1), "Yazarkasa fişi için satış")
            if (data.index > 0)
                kinds.currentIndex = data.index
            press(inDialog(dialog, "workBillingAdd"))
            waitOpened("workReview")
            const body = sent(orderPath + "/billing/preview")[0].json
            compare(body.kind, data.kind)
            compare(body.expected_revision, 4)
            compare(body.payment_terms.mode, "CASH")
            compare(body.payment_terms.due_date, null)
        }

        function test_workBillReview_data() {
            return [
                { tag: "a term", terms: { "mode": "TERM", "due_date": "2025-04-30" }, payment: "Vadeli · 30.04.2025" },
                { tag: "cash", terms: { "mode": "CASH", "due_date": null }, payment: "Peşin" }
            ]
        }
        function test_workBillReview(data) {
            billingPreview = { "expected_hash": "b-1", "snapshot": { "currency": "TRY", "subtotal": "15375.00",
                               "tax_total": "3075.00", "grand_total": "18450.00",
                               "lines": [{ "line_total": "5000.00" }, { "line_total": "5000.00" },
                                         { "line_total": "5375.00" }], "payment_terms": data.terms } }
            const dialog = beginBilling()
            press(inDialog(dialog, "workBillingAdd"))
            waitOpened("workReview")
            const review = part("workReview")
            compare(review.heading, "Dosya kapanışını kontrol et")
            compare(review.amount, "18450.00")
            compare(review.currency, "TRY")
            compare(factValue(review.facts, "İş dosyası"), "SAH-2025-0031")
            compare(factValue(review.facts, "Kalem"), "3")
            compare(factValue(review.facts, "Ödeme"), data.payment)
            compare(factValue(review.facts, "Stok etkisi"), "Tüketim zaten kaydedildi; yeni çıkış yok")
            verify(findChild(review.footer, "workReviewConfirm").enabled)
        }

        function test_workBillShowsTheCommercialRecord_data() {
            return [
                { tag: "an invoice", billing: { "invoice_id": "inv-88", "invoice_no": "FAT-2025-0088" },
                  title: "FAT-2025-0088", document: "inv-88" },
                { tag: "a sale", billing: { "sale_id": "sale-41", "sale_no": "SAT-2025-0041" },
                  title: "SAT-2025-0041", document: "sale-41" }
            ]
        }
        function test_workBillShowsTheCommercialRecord(data) {
            billed = Object.assign({}, order, { "status": "BILLED", "revision": 6, "billing": data.billing })
            documents.clear()
            const dialog = beginBilling()
            press(inDialog(dialog, "workBillingAdd"))
            waitOpened("workReview")
            fixture.settle(this)
            press(findChild(part("workReview").footer, "workReviewConfirm"))
            waitClosed("workBillingDialog")
            fixture.settle(this)
            compare(sent(orderPath + "/billing")[0].json.expected_hash, "b-1")
            compare(ordersPage.work.status, "BILLED")
            compare(part("workCommercial").title, data.title)
            verify(part("workCommercial").visible)
            verify(!part("workBill").visible)
            press(part("workOpenDocument"))
            compare(documents.count, 1)
            compare(documents.signalArguments[0][0], data.document)
        }

        function test_workBillCancelDropsThePreview() {
            const dialog = beginBilling()
            press(inDialog(dialog, "workBillingAdd"))
            waitOpened("workReview")
            fixture.settle(this)
            verify(backend.field.canPost)
            part("workReview").close()
            press(inDialog(dialog, "workBillingCancel"))
            waitClosed("workBillingDialog")
            verify(!backend.field.canPost)
        }
    }
}
