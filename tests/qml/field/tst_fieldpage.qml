import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The field plan over the real field controller and a fake server: the
// first showing and the business day, the list filters, planning a task
// through its conflict preview, the pending save and its retry, the returns
// from a form, team and vehicle cards with memberships, a task's detail with
// its status changes and history, the help dialog and the end of a session.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    FieldPage {
        id: page
        anchors.fill: parent
        visible: false
        controller: backend.field
        lookup: backend.lookup
        session: backend.session
    }

    SignalSpy { id: hrRequests; target: page; signalName: "hrRequested" }
    SignalSpy { id: ledgerRequests; target: page; signalName: "vehicleLedgerRequested" }

    TestCase {
        name: "FieldPage"
        when: windowShown

        property string today: "2025-03-14"
        readonly property var plan: [
            { "id": "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01", "dispatch_no": "SG-2025-0131", "period": "2025-03-14T08:00:00+03:00",
              "team_name": "Montaj Ekibi", "plate": "34ABC123", "customer_name": "Boğaziçi Sitesi",
              "job_name": "Bakım sözleşmesi", "status": "PLANNED" }
        ]
        readonly property var teams: [
            { "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", "code": "MNT", "name": "Montaj Ekibi", "is_active": true, "revision": 4 },
            { "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f02", "code": "ESK", "name": "Eski Ekip", "is_active": false, "revision": 2 }
        ]
        readonly property var vehicles: [
            { "id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01", "plate": "34ABC123", "name": "Ford Transit", "vehicle_type": "VAN", "is_active": true,
              "revision": 7 }
        ]
        readonly property var crew: [{ "name": "Mehmet Yılmaz", "employee_no": "P-0012", "duty": "LEADER" },
                                     { "name": "Ayşe Demir", "employee_no": "P-0019", "duty": "MEMBER" }]
        readonly property var snapshot: ({ "period": "2025-03-14T08:00:00+03:00", "team_name": "Montaj Ekibi",
                                           "plate": "34ABC123", "customer_name": "Boğaziçi Sitesi",
                                           "job_code": "İŞ-014", "job_name": "Bakım sözleşmesi",
                                           "address": "Çamlık Sok. 12, Üsküdar", "note": "", "crew": crew })
        property var dispatch: planned
        readonly property var planned: ({ "id": "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01", "dispatch_no": "SG-2025-0131", "status": "PLANNED", "revision": 1,
                                  "snapshot": snapshot, "events": [] })
        property var preview: ({})
        property var members: []
        property bool holdPost: false
        property bool readFails: false

        function part(name) { return findChild(page, name) }
        function table() { return part("fieldTable") }
        function listQueries(kind) {
            return backend.requestsTo("/api/v1/field/" + kind).map(request => request.query)
        }
        function settle() {
            wait(0)
            tryVerify(() => !backend.field.busy && backend.repliesAwaited() === 0, 15000)
        }
        function previewAnswer(canSave, hash, conflicts) {
            return Object.assign({}, snapshot, { "can_save": canSave, "expected_hash": hash,
                                                 "conflicts": conflicts || [] })
        }

        function serve() {
            backend.clearRoutes()
            backend.routeFunction("GET", "/api/v1/field/context", request => ({ "json": { "today": today } }))
            const list = items => request => ({ "json": { "items": items, "total": items.length,
                                                          "page": Number(request.query.page_number || 1),
                                                          "page_size": 20 } })
            backend.routeFunction("GET", "/api/v1/field/dispatches", list(plan))
            backend.routeFunction("GET", "/api/v1/field/teams", list(teams))
            backend.routeFunction("GET", "/api/v1/field/vehicles", list(vehicles))
            backend.routeFunction("GET", "/api/v1/field/dispatches/c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01", request => (
                readFails ? { "status": 500, "error": "Sunucu hatası" } : { "json": dispatch }))
            backend.route("GET", "/api/v1/field/teams/3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", teams[0])
            backend.route("GET", "/api/v1/field/teams/3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f02", teams[1])
            backend.route("GET", "/api/v1/field/vehicles/7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01", vehicles[0])
            backend.routeFunction("GET", "/api/v1/field/teams/3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01/memberships", request => ({
                "json": { "items": members, "total": members.length, "page": 1, "page_size": 20 } }))
            backend.routeFunction("POST", "/api/v1/field/dispatches/preview", request => ({ "json": preview }))
            backend.routeFunction("POST", "/api/v1/field/dispatches", request => (
                holdPost ? { "status": 503, "error": "Sunucu yanıt vermedi." }
                         : { "json": Object.assign({}, dispatch, { "snapshot": snapshot }) }))
            backend.routeFunction("POST", "/api/v1/field/teams", request => ({
                "json": Object.assign({ "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f09" }, request.json) }))
            backend.routeFunction("PUT", "/api/v1/field/teams/3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", request => ({
                "json": Object.assign({ "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01" }, request.json) }))
            backend.routeFunction("POST", "/api/v1/field/dispatches/c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01/status", request => ({
                "json": Object.assign({}, dispatch, { "status": request.json.status }) }))
        }

        function signIn(options) {
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            serve()
            backend.signIn("ayse", "MASTER", options || {})
            tryVerify(() => backend.session.authenticated)
            settle()
        }

        function show() {
            page.visible = true
            settle()
        }

        function init() {
            today = "2025-03-14"
            dispatch = planned
            preview = previewAnswer(true, "h-1")
            members = []
            holdPost = false
            readFails = false
            page.visible = false
            signIn()
            backend.clearRequests()
            hrRequests.clear()
            ledgerRequests.clear()
        }

        // A new task with its three picks, checked against the server.
        function previewTask() {
            page.begin("dispatches", {})
            page.selectedTeam = { "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", "name": "Montaj Ekibi" }
            page.selectedVehicle = { "id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01", "plate": "34ABC123" }
            page.selectedJob = { "id": "8b2f6d10-4e3a-4c9b-8d71-1a2b3c4d5e01", "name": "Bakım sözleşmesi" }
            Clicks.at(this, part("fieldNextButton"))
            tryCompare(page, "step", 2, 15000)
            settle()
        }

        function test_firstShowingAndTheBusinessDay() {
            today = "2025-03-17"
            show()
            const query = listQueries("dispatches")[0]
            compare(query.page_number, "1")
            compare(query.status, undefined, "\"Bütün durumlar\" sends no key")
            // The context answer brought another day: the filters follow it.
            compare(page.filterStart, "2025-03-17")
            compare(page.filterEnd, "2025-03-17")
            compare(page.filterDirty, true)
            compare(table().rows.length, 0)
            compare(part("fieldFilterState").text, "Filtreler değişti; listeyi yenileyin.")

            page.refreshPage()
            settle()
            const reload = listQueries("dispatches").pop()
            compare([reload.start_date, reload.end_date], ["2025-03-17", "2025-03-17"])
            compare(table().rows.length, 1)
            compare(part("fieldFilterState").text, "2025-03-17 / 2025-03-17 · Europe/Istanbul")

            // A search never hides the rows.
            page.editSearch("Montaj")
            compare(table().rows.length, 1)
            tryVerify(() => listQueries("dispatches").pop().search === "Montaj", 15000)
            settle()
            compare(table().rows.length, 1)
        }

        function test_sections() {
            show()
            page.refreshPage()
            settle()
            page.changeSection(1)
            settle()
            compare(listQueries("teams")[0].is_active, undefined, "\"Etkin ve pasif\" sends no key")
            compare(table().rows.length, 2)
            compare(findChild(page, "pageHeader").title, "Ekip defteri")

            // A late teams answer never shows in the vehicles section.
            backend.routeFunction("GET", "/api/v1/field/teams", request => ({ "held": true,
                "json": { "items": teams, "total": 2, "page": 1, "page_size": 20 } }))
            backend.routeFunction("GET", "/api/v1/field/vehicles", request => ({ "held": true,
                "json": { "items": vehicles, "total": 1, "page": 1, "page_size": 20 } }))
            page.reload(1)
            tryVerify(() => backend.heldCount() === 1)
            page.section = 2
            compare(table().rows.length, 0)
            backend.release(0)
            settle()
            compare(table().rows.length, 0, "the teams answer is not the vehicles section's")
        }

        // The summary under the pickers names the picks made so far, with
        // no separator standing for a pick not made yet.
        function test_pickSummary_data() {
            const team = { "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", "name": "Montaj Ekibi" }
            const vehicle = { "id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01", "plate": "34ABC123" }
            const job = { "id": "8b2f6d10-4e3a-4c9b-8d71-1a2b3c4d5e01", "name": "Bakım sözleşmesi" }
            return [
                { tag: "nothing picked", picks: {}, text: "" },
                { tag: "team", picks: { selectedTeam: team }, text: "Montaj Ekibi" },
                { tag: "vehicle", picks: { selectedVehicle: vehicle }, text: "34ABC123" },
                { tag: "job", picks: { selectedJob: job }, text: "Bakım sözleşmesi" },
                { tag: "all three", picks: { selectedTeam: team, selectedVehicle: vehicle, selectedJob: job },
                  text: "Montaj Ekibi · 34ABC123\nBakım sözleşmesi" },
            ]
        }
        function test_pickSummary(data) {
            show()
            page.begin("dispatches", {})
            for (const key in data.picks)
                page[key] = data.picks[key]
            const summary = part("fieldPickSummary")
            compare(summary.text, data.text)
            compare(summary.visible, data.text !== "")
        }

        function test_newTaskAndItsPreview() {
            show()
            page.begin("dispatches", {})
            const form = part("fieldDispatchForm")
            compare(form.values().work_date, today)
            compare(form.values().start_time, "08:00")
            compare(form.values().end_time, "18:00")
            compare(form.values().note, "")
            compare(page.step, 0)
            compare(part("fieldNextButton").enabled, false)
            page.selectedTeam = { "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", "name": "Montaj Ekibi" }
            page.selectedVehicle = { "id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01", "plate": "34ABC123" }
            compare(part("fieldNextButton").enabled, false, "the job is missing")
            page.selectedJob = { "id": "8b2f6d10-4e3a-4c9b-8d71-1a2b3c4d5e01", "name": "Bakım sözleşmesi" }
            compare(part("fieldNextButton").enabled, true)
            Clicks.at(this, part("fieldNextButton"))
            tryCompare(page, "step", 2, 15000)
            settle()
            const sent = backend.requestsTo("/api/v1/field/dispatches/preview")[0].json
            compare([sent.team_id, sent.vehicle_id, sent.job_id], ["3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01", "8b2f6d10-4e3a-4c9b-8d71-1a2b3c4d5e01"])
            compare(part("fieldNextButton").text, "Kaydet")
            compare(part("fieldNextButton").enabled, true)
            compare(part("fieldPreviewText").badge, "SAHA PLANI / KONTROL")

            // An edit after the preview drops it.
            Clicks.at(this, part("fieldBackButton"))
            compare(page.step, 1)
            compare(backend.field.canPost, false)
            compare(page.selectedJob.id, "8b2f6d10-4e3a-4c9b-8d71-1a2b3c4d5e01", "the picks stay")
        }

        function test_conflictKeepsSaveDisabled() {
            show()
            preview = previewAnswer(false, "h-2", [
                { "dispatch_no": "SG-2025-0129", "period": "2025-03-14T10:30:00+03:00", "team_name": "Montaj Ekibi",
                  "plate": "34ABC123" },
                { "dispatch_no": "SG-2025-0130", "period": "2025-03-14T11:00:00+03:00", "team_name": "Servis",
                  "plate": "34DFR482" }])
            previewTask()
            compare(part("fieldPreviewText").severity, "warning")
            compare(part("fieldPreviewText").badge, "ÇAKIŞMA KONTROLÜ")
            compare(part("fieldConflict0").title, "Çakışan görev · SG-2025-0129")
            compare(part("fieldConflict1").title, "Çakışan görev · SG-2025-0130")
            verify(part("fieldConflict1").text.endsWith("Servis · 34DFR482"))
            compare(part("fieldNextButton").enabled, false)
            const crew = part("fieldPreviewCrew").facts
            compare(crew[0].label, "Ekip sorumlusu · P-0012")
            compare(crew[1].label, "Personel · P-0019")
        }

        function test_previewReplacedElsewhere() {
            show()
            previewTask()
            compare(page.previewCurrent, true)
            // Another tab prepares its own request on the same controller.
            page.visible = false
            preview = previewAnswer(true, "h-other")
            backend.field.prepareDispatch({ "work_date": today, "start_time": "09:00", "end_time": "10:00",
                                            "team_id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", "vehicle_id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01", "job_id": "8b2f6d10-4e3a-4c9b-8d71-1a2b3c4d5e01" })
            settle()
            compare(backend.field.canPost, true)
            compare(page.previewCurrent, false)
            page.visible = true
            compare(page.step, 1, "back to the editor when shown")
            page.step = 2
            compare(part("fieldNextButton").enabled, false)
        }

        function test_pendingSaveAndRetry() {
            show()
            previewTask()
            holdPost = true
            Clicks.at(this, part("fieldNextButton"))
            tryVerify(() => backend.field.pending, 15000)
            settle()
            compare(part("fieldBanner").severity, "pending")
            compare(part("fieldRetryButton").visible, true)
            compare(page.step, 2)
            compare(part("fieldNextButton").enabled, false)
            holdPost = false
            Clicks.at(this, part("fieldRetryButton"))
            compare(part("fieldRetryButton").enabled, false, "not while busy")
            tryCompare(page, "step", 3, 15000)
            settle()
            compare(part("fieldResultCard").title, "SG-2025-0131")
            compare(part("fieldPageCancelWizard").visible, false, "no Vazgeç at step 3")
        }

        function test_returns_data() {
            return [
                { tag: "from the list", origin: "list" },
                { tag: "from a card", origin: "card" },
                { tag: "from the members", origin: "members" },
            ]
        }
        function test_returns(data) {
            show()
            page.refreshPage()
            settle()
            if (data.origin !== "list") {
                page.changeSection(1)
                settle()
                page.openRecord(teams[0])
                tryCompare(page, "mode", "card", 15000)
            settle()
                if (data.origin === "members") {
                    page.showMembers()
                    settle()
                }
            }
            backend.clearRequests()
            page.begin(data.origin === "members" ? "memberships" : page.listKind,
                       data.origin === "card" ? teams[0] : ({}))
            compare(page.originMode, data.origin)
            compare(page.dirty, false)
            Clicks.at(this, part("fieldReturnButton"))
            compare(page.mode, data.origin, "a clean form leaves at once")
            settle()
            if (data.origin === "members")
                compare(backend.requestsTo("/api/v1/field/teams/3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01/memberships")[0].query.page_number, "1")
            else if (data.origin === "list")
                compare(listQueries("dispatches").length, 1)
            else
                compare(backend.requests().length, 0)
        }

        function test_dirtyFormAsksFirst() {
            show()
            page.begin("dispatches", {})
            page.selectedTeam = { "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", "name": "Montaj Ekibi" }
            compare(page.dirty, true)
            Clicks.at(this, part("fieldReturnButton"))
            const question = findChild(page, "fieldDiscardDialog")
            tryCompare(question, "opened", true)
            compare(page.mode, "form")
            Clicks.at(this, findChild(question, "discardConfirmButton"))
            tryCompare(page, "mode", "list")
        }

        function test_cards_data() {
            return [
                { tag: "new team", kind: "teams", record: {}, revision: 0, path: "/api/v1/field/teams", id: "" },
                { tag: "edited team", kind: "teams", record: { "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", "code": "MNT", "name": "Montaj Ekibi",
                  "is_active": true, "revision": 4 }, revision: 4, path: "/api/v1/field/teams/3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", id: "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01" },
            ]
        }
        function test_cards(data) {
            show()
            page.begin(data.kind, data.record)
            compare(page.step, 1)
            if (data.id === "")
                findChild(page, "fieldTeam_name").text = "Kuzey Ekibi"
            Clicks.at(this, part("fieldNextButton"))
            compare(page.step, 2)
            compare(page.reviewed.expected_revision, data.revision)
            compare(part("fieldReviewCard").badge, "KAYDETME ÖNCESİ KONTROL")
            Clicks.at(this, part("fieldNextButton"))
            tryCompare(page, "step", 3, 15000)
            settle()
            const sent = backend.requestsTo(data.path)
            compare(sent[sent.length - 1].json.expected_revision, data.revision)
            compare(sent[sent.length - 1].method, data.id === "" ? "POST" : "PUT")
            compare(part("fieldResultMembersButton").visible, true)
        }

        function test_cardViews() {
            show()
            page.changeSection(2)
            settle()
            page.openRecord(vehicles[0])
            tryCompare(page, "mode", "card", 15000)
            settle()
            compare(part("fieldVehicleLedgerButton").visible, true)
            compare(part("fieldMembersButton").visible, false)
            Clicks.at(this, part("fieldVehicleLedgerButton"))
            compare(ledgerRequests.count, 1)
            compare(ledgerRequests.signalArguments[0][0].id, "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01")

            page.finishReturnToList()
            settle()
            page.changeSection(1)
            settle()
            page.openRecord(teams[1])
            tryCompare(page, "mode", "card", 15000)
            settle()
            compare(part("fieldMembersButton").visible, true)
            compare(part("fieldVehicleLedgerButton").visible, false)
            page.showMembers()
            settle()
            compare(part("fieldAddMemberButton").enabled, false, "a passive team gains no members")
            compare(part("fieldMembersTable").emptyTitle, "Ekipte henüz üyelik yok")
        }

        function test_editedMembership() {
            members = [{ "id": "5e0a7d21-3c4b-4f8e-9a10-2b3c4d5e6f01", "employee_id": "0d4e5f60-7a8b-4c9d-8e0f-1a2b3c4d5e05", "name": "Ayşe Demir", "employee_no": "P-0019",
                         "start_date": "2025-01-01", "end_date": null, "duty": "MEMBER", "revision": 3 }]
            show()
            page.changeSection(1)
            settle()
            page.openRecord(teams[0])
            tryCompare(page, "mode", "card", 15000)
            settle()
            page.showMembers()
            settle()
            compare(part("fieldAddMemberButton").enabled, true)
            page.begin("memberships", members[0])
            compare(page.step, 1)
            compare(page.selectedEmployee.id, "0d4e5f60-7a8b-4c9d-8e0f-1a2b3c4d5e05")
            compare(page.dirty, false)
            page.selectedEmployee = { "id": "0d4e5f60-7a8b-4c9d-8e0f-1a2b3c4d5e05", "name": "Ayşe Demir" }
            compare(page.dirty, false, "the same employee is no change")
            page.selectedEmployee = { "id": "0d4e5f60-7a8b-4c9d-8e0f-1a2b3c4d5e06", "name": "Hüseyin Kaya" }
            compare(page.dirty, true)
            Clicks.at(this, part("fieldNextButton"))
            compare(page.reviewed.employee_id, "0d4e5f60-7a8b-4c9d-8e0f-1a2b3c4d5e06")
            compare(page.reviewed.expected_revision, 3)

            page.begin("memberships", {})
            compare(page.step, 0)
            compare(part("fieldNextButton").enabled, false, "a new membership needs an employee")
        }

        function test_detail_data() {
            return [
                { tag: "planned", status: "PLANNED", start: true, complete: false, cancel: true },
                { tag: "in the field", status: "IN_PROGRESS", start: false, complete: true, cancel: true },
                { tag: "completed", status: "COMPLETED", start: false, complete: false, cancel: false },
                { tag: "cancelled", status: "CANCELLED", start: false, complete: false, cancel: false },
            ]
        }
        function test_detail(data) {
            dispatch = Object.assign({}, dispatch, { "status": data.status })
            show()
            page.refreshPage()
            settle()
            page.openRecord(plan[0])
            tryCompare(page, "mode", "detail", 15000)
            settle()
            compare(part("fieldStartButton").enabled, data.start)
            compare(part("fieldCompleteButton").enabled, data.complete)
            compare(part("fieldCancelButton").enabled, data.cancel)
            compare(findChild(page, "pageHeader").title, "Saha görevi · " + page.statusLabel(data.status))
        }

        function test_statusNote() {
            show()
            page.refreshPage()
            settle()
            page.openRecord(plan[0])
            tryCompare(page, "mode", "detail", 15000)
            settle()
            Clicks.at(this, part("fieldCancelButton"))
            const dialog = findChild(page, "fieldStatusDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Saha görevini İptal olarak kaydet")
            const post = findChild(dialog, "fieldPostStatusButton")
            compare(post.enabled, false)
            dialog.note = "   "
            compare(post.enabled, false, "a blank note is no note")
            dialog.note = "Müşteri adreste yok"
            compare(post.enabled, true)
            dialog.close()
            tryCompare(dialog, "visible", false)
            Clicks.at(this, part("fieldStartButton"))
            tryCompare(dialog, "opened", true)
            compare(dialog.note, "", "empty at each opening")
            dialog.note = "Ekip yola çıktı"
            Clicks.at(this, post)
            tryVerify(() => backend.requestsTo("/api/v1/field/dispatches/c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01/status").length === 1, 15000)
            compare(backend.requestsTo("/api/v1/field/dispatches/c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01/status")[0].json.status, "IN_PROGRESS")
            settle()
            compare(page.mode, "detail")
        }

        // A start the server saved stays saved on screen when the read that
        // follows it fails: the task is shown in the field with its crew,
        // the next status change is offered, and the failure is said on a
        // line of its own beside the save.
        function test_startSavedWhileItsReadFails() {
            show()
            page.refreshPage()
            settle()
            page.openRecord(plan[0])
            tryCompare(page, "mode", "detail", 15000)
            settle()
            readFails = true
            Clicks.at(this, part("fieldStartButton"))
            const dialog = findChild(page, "fieldStatusDialog")
            tryCompare(dialog, "opened", true)
            dialog.note = "Ekip yola çıktı"
            Clicks.at(this, findChild(dialog, "fieldPostStatusButton"))
            tryVerify(() => backend.requestsTo("/api/v1/field/dispatches/c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01/status").length === 1, 15000)
            settle()
            compare(page.mode, "detail")
            compare(backend.field.dispatch.status, "IN_PROGRESS")
            compare(backend.field.dispatch.snapshot.crew.length, 2)
            compare(findChild(page, "pageHeader").title, "Saha görevi · Sahada")
            compare(part("fieldStartButton").enabled, false)
            compare(part("fieldCompleteButton").enabled, true)
            compare(part("fieldCancelButton").enabled, true)
            verify(!backend.field.failed, backend.field.message)
            const lines = backend.field.message.split("\n")
            compare(lines.length, 2)
            verify(lines[1].indexOf("Sunucu hatası") >= 0, lines[1])
        }

        function test_timeline_data() {
            return [
                { tag: "empty", events: [], count: 0 },
                { tag: "planned, then cancelled without reason", count: 2,
                  events: [{ "to_status": "PLANNED", "created_at": "2025-03-12T13:05:00Z", "reason": "Çağrı kaydı" },
                           { "to_status": "CANCELLED", "created_at": "2025-03-13T06:20:00Z", "reason": null }] },
            ]
        }
        function test_timeline(data) {
            const timeline = createTemporaryObject(timelineComponent, root,
                                                   { "entries": page.timelineEntries(data.events) })
            compare(timeline.entryList.length, data.count)
            compare(timeline.height, data.count === 0 ? 0 : timeline.height)
            if (data.count === 0)
                return
            const first = findChild(timeline, "timelineEntry0")
            const last = findChild(timeline, "timelineEntry1")
            verify(Qt.colorEqual(findChild(first, "timelineDot").color, Theme.accent))
            verify(Qt.colorEqual(findChild(last, "timelineDot").color, Theme.warning))
            compare(findChild(first, "timelineLine").visible, true)
            compare(findChild(last, "timelineLine").visible, false, "no line below the last entry")
            compare(findChild(first, "timelineDetail").visible, true)
            compare(findChild(last, "timelineDetail").visible, false, "no reason, no detail line")
            compare(findChild(last, "timelineTitle").text, "İptal")
            compare(findChild(first, "timelineDate").text, "12.03.2025 16:05 · Türkiye saati")
        }

        Component {
            id: timelineComponent
            EventTimeline { width: 400 }
        }

        function test_helpHrButton_data() {
            return [
                { tag: "with HR", hr: true },
                { tag: "without HR", hr: false },
            ]
        }
        function test_helpHrButton(data) {
            signIn({ "hrAccess": data.hr })
            show()
            Clicks.at(this, part("fieldHelpButton"))
            const help = findChild(page, "fieldHelpDialog")
            tryCompare(help, "opened", true)
            const button = findChild(help, "fieldHelpHrButton")
            compare(button.visible, backend.session.canHr)
            if (button.visible) {
                Clicks.at(this, button)
                compare(hrRequests.count, 1)
            }
            help.close()
        }

        function test_signOutResets() {
            show()
            page.changeSection(1)
            settle()
            page.begin("teams", {})
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(page.mode, "list")
            compare(page.section, 0)
            compare(page.filterDirty, true)
            compare(page.searchText, "")
            today = "2025-03-20"
            page.visible = false
            signIn()
            show()
            compare(page.filterStart, "2025-03-20", "the dates follow the next context answer")
            compare(page.filterEnd, "2025-03-20")
        }
    }
}
