import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"

// The field workspace and its vehicle ledger over the real field controller
// and a fake server: the tabs and what they load, opening the ledger from a
// vehicle or a work order, the filters, the fields an entry sends, its review,
// save and details, a narrow page and the end of a session.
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

    FieldWorkspace {
        id: workspace
        anchors.fill: parent
        controller: backend.field
        inventory: backend.inventory
        lookup: backend.lookup
        session: backend.session
    }

    TestCase {
        name: "FieldWorkspace"
        when: windowShown

        readonly property string listing: "/api/v1/field/vehicle-entries"

        function ledger() { return findChild(workspace, "vehicleLedgerPage") }
        function part(name) { return findChild(ledger(), name) }
        function entryDialog() { return part("vehicleEntryDialog") }
        function review() { return part("vehicleEntryReview") }
        function details() { return part("vehicleEntryDetails") }
        function filters() { return part("vehicleLedgerFiltersDialog") }
        function inDialog(dialog, name) {
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }
        function editor(name) { return findChild(entryDialog().form, "vehicleEntry_" + name) }
        function waitOpened(dialog) {
            tryVerify(() => dialog() !== null && dialog().opened, 5000, "a dialog opens")
        }
        function factTexts(facts) { return facts.map(fact => fact.label + "=" + DateFormat.factValue(fact)) }
        function listings() { return backend.requestsTo(listing).length }

        function showLedgerTab() {
            Clicks.press(this, findChild(workspace, "fieldVehicleLedgerTab"))
            tryVerify(() => ledger().directory.items !== undefined)
            fixture.settle(this)
        }
        // Opens the entry dialog of `kind` and fills the form's `values`.
        function beginEntry(kind, values, record) {
            ledger().begin(kind, record)
            waitOpened(entryDialog)
            for (const key in values)
                editor(key).text = values[key]
        }
        // A fuel entry on the first van, up to its review.
        function fuelReview() {
            ledger().openContext(fixture.vehicles[0], {})
            fixture.settle(this)
            beginEntry("FUEL", { "amount_total": "1850", "liters": "38,4" })
            Clicks.press(this, inDialog(entryDialog(), "vehicleEntryPreview"))
            waitOpened(review)
        }

        function init() {
            root.width = 1100
            workspace.visible = true
            workspace.showTab(false, false)
            fixture.holdListing = false
            fixture.preview = fixture.fuelPreview
            backend.releaseAll()
            fixture.signIn(this)
            backend.clearRequests()
        }
        function cleanup() {
            backend.releaseAll()
            fixture.settle(this)
        }

        function test_tabs() {
            const ordersTab = findChild(workspace, "fieldOrdersTab")
            verify(ordersTab.primary)
            Clicks.press(this, ordersTab)
            compare(backend.requestCount, 0, "the tab shown loads nothing")
            compare([workspace.planning, workspace.ledger], [false, false])

            showLedgerTab()
            compare(workspace.navigationContent, ledger())
            compare(listings(), 1)
            verify(findChild(workspace, "fieldVehicleLedgerTab").primary)
            verify(!ordersTab.primary)

            backend.clearRequests()
            Clicks.press(this, findChild(workspace, "fieldPlanningTab"))
            compare([workspace.planning, workspace.ledger], [true, false])
            compare(workspace.navigationContent.objectName, "fieldPage")
            fixture.settle(this)
            compare(listings(), 0, "only the chosen page loads")

            showLedgerTab()
            backend.clearRequests()
            workspace.visible = false
            compare(backend.requestCount, 0, "hiding loads nothing")
            workspace.visible = true
            fixture.settle(this)
            compare(listings(), 1, "coming back reloads the shown tab")
        }

        function test_showLedgerNarrowsToOneRecord_data() {
            return [
                { tag: "a vehicle card", vehicle: fixture.vehicles[0], work: {}, vehicleId: "veh-1", workId: undefined,
                  scope: "34 KLM 482 · Tüm saha işleri" },
                { tag: "a work order", vehicle: {}, work: fixture.workOrders[0], vehicleId: undefined, workId: "wo-7",
                  scope: "Tüm araçlar · SAH-2025-0031" }
            ]
        }
        function test_showLedgerNarrowsToOneRecord(data) {
            showLedgerTab()
            ledger().searchEdited("Opet")
            ledger().kindIndex = 4
            workspace.showTab(false, false)
            fixture.settle(this)
            backend.clearRequests()

            workspace.showLedger(data.vehicle, data.work)
            fixture.settle(this)
            const sent = backend.requestsTo(listing)
            compare(sent.length, 2, "the show hook's load, then the queued one")
            // The two reads travel side by side and may reach the server in
            // either order: the narrowed one is the one with the record.
            const narrowed = sent.filter(request => request.query.vehicle_id === data.vehicleId
                                         && request.query.work_order_id === data.workId)
            compare(narrowed.length, 1)
            const query = narrowed[0].query
            compare(query.vehicle_id, data.vehicleId)
            compare(query.work_order_id, data.workId)
            compare(query.search, undefined)
            compare(query.kind, undefined)
            compare(ledger().appliedScope, data.scope)
            compare(part("vehicleLedgerSearch").text, "")
        }

        function test_tabsAndRefreshLockedWhileAWriteIsPending() {
            backend.routeError("POST", listing, 503, "Sunucu yanıt vermedi.")
            showLedgerTab()
            fuelReview()
            Clicks.press(this, inDialog(review(), "vehicleEntryConfirm"))
            tryCompare(backend.field, "pending", true)
            fixture.settle(this)
            verify(workspace.refreshBusy)
            verify(!findChild(workspace, "fieldTabs").enabled)
            verify(part("vehicleLedgerRetry").visible)
            compare(part("vehicleLedgerBanner").severity, "pending")
            backend.clearRequests()
            ledger().refreshPage()
            compare(listings(), 0, "no load while a write is pending")
            backend.signOut()
            tryCompare(backend.field, "pending", false)
        }

        function test_filtersSendSixKeys() {
            showLedgerTab()
            const query = fixture.lastListing()
            compare(query.start_date, ledger().startDate)
            compare(query.end_date, ledger().endDate)
            const keys = Object.keys(ledger().filters()).sort()
            compare(keys, ["end_date", "kind", "search", "start_date", "vehicle_id", "work_order_id"])

            part("vehicleLedgerFilterButton").clicked()
            waitOpened(filters)
            const kind = inDialog(filters(), "vehicleLedgerKindFilter")
            compare(kind.model, ["Tüm kayıt türleri", "Yakıt", "Bakım / tamir", "Diğer gider", "Otopark",
                                 "Otoyol / köprü", "Kilometre"])
            kind.activated(4)
            compare(kind.currentText, "Otopark")
            backend.clearRequests()
            Clicks.press(this, inDialog(filters(), "vehicleLedgerApplyFilters"))
            fixture.settle(this)
            compare(fixture.lastListing().kind, "PARKING")
            verify(part("vehicleLedgerPeriod").text.endsWith(" · Otopark"), part("vehicleLedgerPeriod").text)
            compare(part("vehicleLedgerPeriod").text,
                    DateFormat.day(ledger().startDate) + " – " + DateFormat.day(ledger().endDate)
                    + " · Tüm araçlar · Tüm saha işleri · Otopark")
        }

        function test_cancelRestoresTheFilters() {
            showLedgerTab()
            ledger().openContext(fixture.vehicles[0], {})
            fixture.settle(this)
            ledger().startDate = ""
            part("vehicleLedgerFilterButton").clicked()
            waitOpened(filters)
            const picker = inDialog(filters(), "vehicleLedgerVehicleFilter")
            picker.choose(fixture.vehicles[1])
            compare(ledger().filterVehicle.id, "veh-2")
            backend.clearRequests()
            filters().reject()
            fixture.settle(this)
            compare(ledger().filterVehicle.id, "veh-1")
            compare(picker.currentValue, "veh-1")
            compare(ledger().startDate, fixture.today, "an empty start date comes back as today")
            compare(fixture.lastListing().vehicle_id, "veh-1")
        }

        function test_valuesPerKind_data() {
            return [
                { tag: "fuel with a comma", kind: "FUEL",
                  typed: { "amount_total": "12,5", "liters": "1,234,5", "merchant": "Opet", "document_no": "F-1" },
                  expected: { "kind": "FUEL", "amount_total": "12.5", "liters": "1.234,5", "start_km": null,
                              "merchant": "Opet", "document_no": "F-1", "note": "" } },
                { tag: "fuel with the odometer", kind: "FUEL", typed: { "amount_total": "900", "start_km": "48120,5" },
                  expected: { "start_km": "48120.5" } },
                { tag: "a trip", kind: "TRIP", typed: { "start_km": "48210", "end_km": "48296,4" },
                  expected: { "kind": "TRIP", "start_km": "48210", "end_km": "48296.4", "amount_total": undefined,
                              "merchant": undefined, "document_no": undefined, "liters": undefined } }
            ]
        }
        function test_valuesPerKind(data) {
            showLedgerTab()
            ledger().openContext(fixture.vehicles[0], {})
            fixture.settle(this)
            beginEntry(data.kind, data.typed)
            const values = ledger().values()
            compare(values.vehicle_id, "veh-1")
            compare(values.work_order_id, null)
            compare(values.occurred_on, fixture.today)
            for (const key in data.expected)
                compare(values[key], data.expected[key], key)
        }

        function test_reversalSendsItsOwnKeys() {
            showLedgerTab()
            beginEntry("REVERSE", { "note": "Fiş iki kez girildi" }, fixture.entries[3])
            compare(entryDialog().title, "Araç kaydını düzelt")
            verify(!inDialog(entryDialog(), "vehicleEntryVehicle").visible)
            compare(ledger().values(), { "kind": "REVERSE", "vehicle_id": "veh-2", "reversal_of_id": "ve-102",
                                         "note": "Fiş iki kez girildi" })
            entryDialog().close()
        }

        function test_expenseStartsWithTheFilters() {
            showLedgerTab()
            ledger().openContext(fixture.vehicles[0], fixture.workOrders[0])
            fixture.settle(this)
            Clicks.press(this, part("vehicleLedgerAddExpense"))
            waitOpened(entryDialog)
            compare(inDialog(entryDialog(), "vehicleEntryVehicle").currentValue, "veh-1")
            compare(inDialog(entryDialog(), "vehicleEntryWork").currentValue, "wo-7")
            compare(entryDialog().title, "Bakım / tamir kaydı")
            verify(inDialog(entryDialog(), "vehicleEntryPreview").enabled)
            compare(ledger().values().work_order_id, "wo-7")

            inDialog(entryDialog(), "vehicleEntryWork").choose(fixture.workOrders[1])
            verify(inDialog(entryDialog(), "vehicleEntryWorkWarning").visible, "a READY work order")
            verify(!inDialog(entryDialog(), "vehicleEntryPreview").enabled)
            inDialog(entryDialog(), "vehicleEntryWork").choose({})
            verify(!inDialog(entryDialog(), "vehicleEntryWorkWarning").visible)
            verify(inDialog(entryDialog(), "vehicleEntryPreview").enabled)
            entryDialog().cancelEntry()
        }

        function test_cancelAsksOnlyWhenSomethingChanged() {
            showLedgerTab()
            ledger().openContext(fixture.vehicles[0], {})
            fixture.settle(this)
            beginEntry("FUEL", {})
            entryDialog().requestCancel()
            verify(!entryDialog().opened, "an untouched entry closes at once")

            beginEntry("FUEL", {})
            inDialog(entryDialog(), "vehicleEntryVehicle").choose(fixture.vehicles[1])
            entryDialog().requestCancel()
            verify(entryDialog().opened, "another vehicle was chosen")
            verify(part("vehicleEntryDiscard").opened)
            part("vehicleEntryDiscard").close()
            entryDialog().cancelEntry()
        }

        function test_review_data() {
            return [
                { tag: "fuel", preview: fixture.preview, amount: "1850.00", severity: "info" },
                { tag: "a trip", amount: "", severity: "info",
                  preview: Object.assign({}, fixture.preview, { "kind": "TRIP", "amount_total": "0.00",
                                                                 "distance_km": "86.0" }) },
                { tag: "a reversal", amount: "-2140.50", severity: "warning",
                  preview: Object.assign({}, fixture.preview, { "direction": -1, "amount_total": "-2140.50",
                                                                 "liters": "-38.40" }) }
            ]
        }
        function test_review(data) {
            fixture.preview = data.preview
            showLedgerTab()
            fuelReview()
            const dialog = review()
            compare(dialog.heading, "Yakıt")
            compare(dialog.amount, data.amount)
            compare(dialog.severity, data.severity)
            const facts = factTexts(dialog.facts)
            compare(facts.slice(0, 3), ["Araç=34 KLM 482", "Tarih=14.03.2025", "Saha dosyası=SAH-2025-0031"])
            compare(facts.indexOf("Sefer kilometresi=86.0") >= 0, data.tag === "a trip")
            dialog.reject()
            verify(!backend.field.canPost, "going back drops the preview")
            entryDialog().cancelEntry()
        }

        // A preview that does not say its amount's currency is a failed
        // read, told in the entry dialog: no review, nothing to post.
        function test_noReviewWithoutCurrency() {
            fixture.preview = Object.assign({}, fixture.preview, { "snapshot": { "label": "Yakıt" } })
            showLedgerTab()
            beginEntry("FUEL", { "amount_total": "1850" })
            ledger().selectedVehicle = fixture.vehicles[0]
            Clicks.press(this, inDialog(entryDialog(), "vehicleEntryPreview"))
            tryVerify(() => entryDialog().errorText !== "")
            verify(!backend.field.canPost)
            verify(review() === null || !review().opened)
            entryDialog().cancelEntry()
        }

        function test_noReviewWhileAnotherTabIsShown() {
            showLedgerTab()
            ledger().openContext(fixture.vehicles[0], {})
            fixture.settle(this)
            beginEntry("FUEL", { "amount_total": "1850" })
            backend.route("POST", listing + "/preview", fixture.preview, { "held": true })
            Clicks.press(this, inDialog(entryDialog(), "vehicleEntryPreview"))
            tryVerify(() => backend.heldCount() === 1)
            workspace.showTab(false, false)
            backend.releaseAll()
            tryVerify(() => backend.field.canPost)
            verify(review() === null || !review().opened)
            entryDialog().cancelEntry()
        }

        // A ledger entry whose answer never came is held in its entry dialog,
        // not failed, with the same request's retry there.
        function test_heldEntryRetriesInItsDialog() {
            backend.routeFunction("POST", listing, request => (
                backend.requestsTo(listing).filter(sent => sent.method === "POST").length === 1
                    ? { "hangUp": true } : { "json": fixture.savedAs(request) }))
            showLedgerTab()
            fuelReview()
            Clicks.press(this, inDialog(review(), "vehicleEntryConfirm"))
            tryVerify(() => backend.field.pending && !backend.field.busy, 15000)
            tryVerify(() => !review().opened, 15000)
            verify(entryDialog().opened)
            const banner = inDialog(entryDialog(), "entryErrorBanner")
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            const retry = inDialog(entryDialog(), "vehicleEntryRetry")
            verify(retry.visible)
            tryVerify(() => retry.enabled, 15000)
            Clicks.press(this, retry)
            waitOpened(details)
            verify(!entryDialog().opened)
            const posted = backend.requestsTo(listing).filter(sent => sent.method === "POST")
            compare(posted.length, 2)
            compare(posted[1].body, posted[0].body, "the same request again")
            compare(posted[1].json.idempotency_key, posted[0].json.idempotency_key)
            fixture.settle(this)
            details().close()
        }

        function test_saveShowsTheEntryAndReloads() {
            showLedgerTab()
            fuelReview()
            backend.clearRequests()
            Clicks.press(this, inDialog(review(), "vehicleEntryConfirm"))
            waitOpened(details)
            verify(!entryDialog().opened)
            compare(details().heading, "Araç kaydı kaydedildi")
            compare(details().severity, "success")
            fixture.settle(this)
            compare(fixture.lastListing().page_number, "1")
            details().close()
        }

        function test_saveAfterLeavingReloadsOnlyOnShow() {
            showLedgerTab()
            fuelReview()
            fixture.holdListing = true
            backend.routeFunction("POST", listing, request => ({ "json": fixture.savedAs(request), "held": true }))
            Clicks.press(this, inDialog(review(), "vehicleEntryConfirm"))
            tryVerify(() => backend.heldCount() === 1)
            workspace.visible = false
            backend.clearRequests()
            backend.releaseAll()
            tryVerify(() => !entryDialog().opened)
            fixture.settle(this)
            compare(listings(), 0)
            verify(details() === null || !details().opened)
            fixture.holdListing = false
            workspace.visible = true
            fixture.settle(this)
            compare(listings(), 1)
        }

        function test_noReversalOfACorrectedEntryOrAReversal_data() {
            return [
                { tag: "ordinary", index: 3, offered: true, badge: "ARAÇ DEFTERİ" },
                { tag: "reversed", index: 2, offered: false, badge: "TERS KAYITLA DÜZELTİLDİ" },
                { tag: "a reversal", index: 1, offered: false, badge: "DÜZELTME KAYDI" }
            ]
        }
        function test_noReversalOfACorrectedEntryOrAReversal(data) {
            showLedgerTab()
            ledger().showRecord(fixture.entries[data.index], false)
            waitOpened(details)
            compare(details().badge, data.badge)
            compare(inDialog(details(), "vehicleEntryReverse").visible, data.offered)
            details().close()
        }

        function test_reversedEntryIsMarkedInTheTable() {
            showLedgerTab()
            const rows = part("vehicleLedgerTable").rows
            compare(rows[2].label, "Yakıt · düzeltildi")
            compare(rows[3].label, "Otoyol / köprü")
        }

        function test_narrowPage() {
            showLedgerTab()
            root.width = 640
            compare(part("vehicleLedgerTiles").columns, 2)
            const table = part("vehicleLedgerTable")
            verify(table.narrow)
            compare(table.columnList.filter(column => table.columnShown(column)).map(column => column.key),
                    ["plate", "amount_total"])
            compare(table.cell(table.rowList[0], table.columnList[1]), "34 KLM 482\nKilometre")
            part("vehicleLedgerFilterButton").clicked()
            waitOpened(filters)
            compare(inDialog(filters(), "vehicleLedgerFilterGrid").columns, 1)
            filters().close()
        }

        function test_signOutKeepsTheDates() {
            showLedgerTab()
            ledger().openContext(fixture.vehicles[0], fixture.workOrders[0])
            ledger().searchEdited("Opet")
            ledger().kindIndex = 2
            ledger().startDate = "2025-02-01"
            const end = ledger().endDate
            fixture.settle(this)
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(ledger().filterVehicle, {})
            compare(ledger().filterWork, {})
            compare(ledger().searchText, "")
            compare(part("vehicleLedgerSearch").text, "")
            compare(ledger().kindIndex, 0)
            compare(ledger().startDate, "2025-02-01")
            compare(ledger().endDate, end)
        }
    }
}
