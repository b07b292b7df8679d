import QtQuick
import Yarnelit
import "Lists.js" as Lists

// The plan tab of the field workspace: the day plan of field tasks (one team
// with one vehicle sent to one customer job for some hours of one day),
// checked against the server's conflict preview before it is saved, the
// status changes of a task with their note, the books of teams and vehicles,
// and the dated team memberships of existing personnel. The field controller
// holds every record; the page keeps only what is on screen and in hand.
//
// What the page shows (FieldPageBody) is built the first time it is shown,
// its dialogs the first time they are opened.
Item {
    id: page
    objectName: "fieldPage"

    required property FieldController controller

    // The three field pages share the controller: each opening of this page
    // shows only the outcomes of its own requests and of its dialogs'; a held
    // write's sentence stays while it locks the page.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: page.controller
        name: "fieldPlan"
        showHeld: true
        nested: true
        open: page.visible
    }
    required property LookupController lookup
    required property SessionManager session

    // 0 plan, 1 teams, 2 vehicles.
    property int section: 0
    // "list", "members", "form", "card" or "detail".
    property string mode: "list"
    // Where the form in hand was started and returns to.
    property string originMode: "list"
    // "dispatches", "teams", "vehicles" or "memberships".
    property string task: "dispatches"
    // 0 choice, 1 details, 2 review, 3 result.
    property int step: 0
    // "view" from opening a row until the controller reports the record.
    property string openPurpose: ""
    property bool filterDirty: true
    property var editing: ({})
    property var reviewed: ({})
    property var reviewedPreview: ({})
    property var selectedTeam: ({})
    property var selectedVehicle: ({})
    property var selectedJob: ({})
    property var selectedEmployee: ({})
    property string requestedStatus: ""

    // The list filters. The dates follow the business day until the user
    // changes them.
    property string searchText: ""
    property string filterStart: controller.today
    property string filterEnd: controller.today
    property string statusFilter: ""
    property string activeFilter: ""

    readonly property bool narrow: width < 700
    readonly property bool locked: controller.busy || controller.pending
    readonly property bool canRefresh: mode === "list"
    readonly property bool refreshBusy: locked
    readonly property var listKinds: ["dispatches", "teams", "vehicles"]
    readonly property string listKind: listKinds[section]
    readonly property var directory: controller.directory
    readonly property var card: task === "teams" ? controller.team : controller.vehicle
    readonly property var statusLabels: ({ "PLANNED": "Planlandı", "IN_PROGRESS": "Sahada",
                                           "COMPLETED": "Tamamlandı", "CANCELLED": "İptal" })
    readonly property string taskName: ({ "dispatches": "Saha görevi", "teams": "Ekip kartı",
                                          "vehicles": "Araç kartı", "memberships": "Ekip üyeliği" })[task]
                                       || "Saha"
    readonly property string returnLabel: mode === "form" && originMode === "members" ? "Ekip üyelerine dön"
                                        : mode === "form" && originMode === "card" ? "Kart ayrıntısına dön"
                                        : "Listeye dön"
    // The preview under review is still the one the controller would post.
    readonly property bool previewCurrent: text(reviewedPreview.expected_hash) !== ""
                                           && text(controller.preview.expected_hash)
                                              === text(reviewedPreview.expected_hash)
    readonly property bool dispatchPicked: present(selectedTeam.id) && present(selectedVehicle.id)
                                           && present(selectedJob.id)
    readonly property bool dirty: mode === "form" && step < 3 && body.built && body.item.formDirty()

    signal vehicleLedgerRequested(var record)
    signal documentRequested(string id)
    signal hrRequested()
    signal wizardExitRequested()

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }
    function present(value) {
        return text(value) !== ""
    }
    function listOf(value) {
        return Lists.items(value)
    }
    function statusLabel(status) {
        return statusLabels[text(status)] || ""
    }

    function filters() {
        if (section === 0)
            return { "search": searchText, "start_date": filterStart, "end_date": filterEnd,
                     "status": statusFilter }
        return { "search": searchText, "is_active": activeFilter }
    }

    function refreshPage() {
        if (filterDirty) {
            reload(1)
            return
        }
        const shown = Number(directory.page)
        reload(shown > 0 ? shown : 1)
    }

    function reload(number) {
        if (!session.canWrite || controller.pending)
            return
        filterDirty = false
        controller.load(listKind, filters(), number === undefined ? 1 : number)
    }

    function changeFilter() {
        filterDirty = true
    }

    function editSearch(value) {
        searchText = value
        searchDelay.restart()
    }
    function searchNow() {
        searchDelay.stop()
        reload(1)
    }

    function changeSection(number) {
        if (locked || number === section)
            return
        section = number
        mode = "list"
        searchDelay.stop()
        searchText = ""
        reload(1)
    }

    function begin(kind, record) {
        if (locked)
            return
        if (mode !== "form")
            originMode = mode
        controller.invalidate()
        task = kind
        editing = record ? record : ({})
        reviewed = ({})
        reviewedPreview = ({})
        selectedTeam = ({})
        selectedVehicle = ({})
        selectedJob = ({})
        selectedEmployee = ({})
        if (kind === "memberships" && present(editing.id))
            selectedEmployee = { "id": text(editing.employee_id), "name": text(editing.name),
                                 "code": text(editing.employee_no) }
        body.ensure().loadForms(editing)
        step = kind === "dispatches" || (kind === "memberships" && !present(editing.id)) ? 0 : 1
        mode = "form"
    }

    function openRecord(record) {
        if (locked || !record)
            return
        openPurpose = "view"
        controller.open(listKind, text(record.id))
    }

    function showMembers() {
        if (locked || !present(controller.team.id))
            return
        task = "memberships"
        mode = "members"
        controller.members(text(controller.team.id), 1)
    }

    // "Kontrol et": a dispatch goes to the server's preview, a card or a
    // membership straight to its review.
    function next() {
        if (locked)
            return
        const view = body.ensure()
        const form = view.form()
        if (!form.validate())
            return
        const values = form.values()
        if (task === "dispatches") {
            values.team_id = text(selectedTeam.id)
            values.vehicle_id = text(selectedVehicle.id)
            values.job_id = text(selectedJob.id)
            reviewed = values
            controller.prepareDispatch(values)
            return
        }
        const revision = Number(editing.revision)
        values.expected_revision = Number.isFinite(revision) && present(editing.revision) ? revision : 0
        if (task === "memberships")
            values.employee_id = text(selectedEmployee.id)
        reviewed = values
        step = 2
    }

    function post() {
        if (locked)
            return
        if (task === "dispatches") {
            if (previewCurrent)
                controller.postDispatch()
        } else if (task === "memberships") {
            controller.saveMembership(text(controller.team.id), reviewed, text(editing.id))
        } else {
            controller.saveCard(task, reviewed, text(editing.id))
        }
    }

    // Back from the review to the editor; the preview no longer holds.
    function editAgain() {
        if (locked)
            return
        step = 1
        controller.invalidate()
    }

    function returnToList() {
        if (locked)
            return
        if (dirty)
            body.ensure().askDiscard()
        else
            finishReturnToList()
    }

    function finishReturnToList() {
        if (locked)
            return
        const target = mode === "form" ? originMode : "list"
        mode = target
        controller.invalidate()
        if (target === "members") {
            controller.members(text(controller.team.id), 1)
        } else if (target === "list") {
            task = listKind
            refreshPage()
        }
    }

    function openStatus(status) {
        if (locked)
            return
        requestedStatus = status
        body.ensure().openStatus()
    }

    function postStatus(note) {
        if (locked || String(note).trim() === "")
            return
        controller.setStatus(requestedStatus, note)
    }

    // The facts of a dispatch snapshot or preview.
    function dispatchFacts(snapshot) {
        const record = snapshot || ({})
        return [
            { "label": "Çalışma aralığı · Europe/Istanbul", "value": record.period, "format": "period" },
            { "label": "Ekip", "value": text(record.team_name) },
            { "label": "Araç plakası", "value": text(record.plate), "mono": true },
            { "label": "Müşteri", "value": text(record.customer_name) },
            { "label": "İş", "value": [text(record.job_code), text(record.job_name)].filter(part => part !== "")
                                           .join(" · ") },
            { "label": "Adres", "value": text(record.address) },
            { "label": "Operasyon notu", "value": text(record.note) }
        ]
    }

    function crewFacts(crew) {
        return listOf(crew).map(member => ({
            "label": (text(member.duty) === "LEADER" ? "Ekip sorumlusu · " : "Personel · ") + text(member.employee_no),
            "value": text(member.name)
        }))
    }

    // The status history of a dispatch as timeline entries.
    function timelineEntries(events) {
        return listOf(events).map(event => ({
            "title": statusLabel(event.to_status) !== "" ? statusLabel(event.to_status) : "İşlem",
            "date": present(event.created_at) ? DateFormat.dateTime(event.created_at) + " · Türkiye saati" : "",
            "detail": text(event.reason),
            "warning": text(event.to_status) === "CANCELLED"
        }))
    }

    // Back to the start: the plan list with fresh filters whose dates follow
    // the business day again.
    function resetPage() {
        searchDelay.stop()
        mode = "list"
        originMode = "list"
        task = "dispatches"
        section = 0
        step = 0
        editing = ({})
        reviewed = ({})
        reviewedPreview = ({})
        selectedTeam = ({})
        selectedVehicle = ({})
        selectedJob = ({})
        selectedEmployee = ({})
        openPurpose = ""
        requestedStatus = ""
        filterDirty = true
        searchText = ""
        filterStart = Qt.binding(() => page.controller.today)
        filterEnd = Qt.binding(() => page.controller.today)
        statusFilter = ""
        activeFilter = ""
        if (body.built)
            body.item.resetView()
    }

    // The business day moved the filter dates: the rows shown no longer match them.
    onFilterStartChanged: filterDirty = true
    onFilterEndChanged: filterDirty = true

    // The show hook: the business day first, then the list.
    onVisibleChanged: {
        // The visit starts before the reads it owns are sent: the binding
        // of its `open` may follow this handler.
        if (visible)
            outcome.begin()
        if (visible && mode === "form" && task === "dispatches" && step === 2 && !previewCurrent && !locked)
            step = 1
        if (visible && session.authenticated && session.canWrite && mode === "list") {
            controller.context()
            refreshPage()
        }
    }

    // A prepared request replaced elsewhere sends a review back to the editor.
    onPreviewCurrentChanged: {
        if (visible && mode === "form" && task === "dispatches" && step === 2 && !previewCurrent && !locked)
            step = 1
    }

    Timer {
        id: searchDelay
        objectName: "fieldSearchDelay"
        interval: 300
        onTriggered: page.reload(1)
    }

    Connections {
        target: page.controller
        function onOpened(kind) {
            if (!page.visible || page.openPurpose !== "view" || kind === "work-orders")
                return
            page.openPurpose = ""
            page.task = kind
            page.mode = kind === "dispatches" ? "detail" : "card"
        }
        function onPrepared() {
            if (!page.visible || page.mode !== "form" || page.task !== "dispatches")
                return
            page.reviewedPreview = Object.assign({}, page.controller.preview)
            page.step = 2
        }
        function onSaved(kind, record) {
            if (!page.visible || page.mode !== "form")
                return
            page.step = 3
        }
        function onReset() {
            page.resetPage()
        }
    }

    PageBody {
        id: body
        objectName: "fieldPlanBody"
        file: Qt.resolvedUrl("FieldPageBody.qml")
    }
}
