import QtQuick
import Yarnelit

// The vehicle ledger: fuel receipts, trip kilometres and vehicle expenses
// booked against a vehicle, each optionally linked to a field work order. An
// entry is never edited: a wrong one is corrected by a linked reversal. Every
// new entry goes through the server's preview, the user's review and a post.
//
// The page keeps the filters, the period and the entry in hand; what it shows
// (VehicleLedgerPageBody) is built the first time it is shown, each dialog the
// first time it is opened.
Item {
    id: page
    objectName: "vehicleLedgerPage"

    required property FieldController controller

    // The three field pages share the controller: each opening of this page
    // shows only the outcomes of its own requests and of its dialogs'; a held
    // write's sentence stays while it locks the page.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: page.controller
        name: "vehicleLedger"
        showHeld: true
        nested: true
        open: page.visible
    }
    required property LookupController lookup
    required property SessionManager session

    property var filterVehicle: ({})
    property var filterWork: ({})
    // The filters as they stood when the filter dialog opened.
    property var filterBaseline: ({})
    // "FUEL", "TRIP", "MAINTENANCE" (every expense) or "REVERSE".
    property string entryKind: "FUEL"
    property var selectedVehicle: ({})
    property var selectedWork: ({})
    // The entry shown in the details, or the entry being reversed.
    property var selectedRecord: ({})
    // [vehicle id, work order id] as JSON, taken when the entry dialog opened.
    property string initialContext: ""
    property string appliedScope: ""
    // The details show the entry just saved.
    property bool succeeded: false

    property string searchText: ""
    // "yyyy-MM-dd" once a whole date is typed, else the typed text.
    property string startDate: ""
    property string endDate: ""
    // 0 for every kind, n for the n-th of `kindCodes`.
    property int kindIndex: 0

    readonly property bool locked: controller.busy || controller.pending
    readonly property bool narrow: width < 700
    readonly property bool canRefresh: !(body.built && body.item.dialogOpen)
    readonly property var directory: controller.directory && controller.directory.kind === "vehicle-entries"
                                     ? controller.directory : ({})
    readonly property var summary: directory.summary || ({})
    readonly property var labels: ({
        "FUEL": "Yakıt", "MAINTENANCE": "Bakım / tamir", "OTHER": "Diğer gider", "PARKING": "Otopark",
        "TOLL": "Otoyol / köprü", "TRIP": "Kilometre"
    })
    // The codes in the order of their keys: the kind filter's choices.
    readonly property var kindCodes: Object.keys(labels).sort()
    readonly property bool attachAllowed: !present(selectedWork.id)
                                          || ["OPEN", "IN_PROGRESS", "WAITING"].indexOf(selectedWork.status) >= 0
    readonly property bool searchWaiting: searchTimer.running

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    function filters() {
        return {
            "search": searchText,
            "start_date": startDate,
            "end_date": endDate,
            "vehicle_id": present(filterVehicle.id) ? String(filterVehicle.id) : "",
            "work_order_id": present(filterWork.id) ? String(filterWork.id) : "",
            "kind": kindIndex > 0 ? kindCodes[kindIndex - 1] : ""
        }
    }

    function scopeText() {
        const vehicle = present(filterVehicle.plate) ? filterVehicle.plate
                      : present(filterVehicle.name) ? filterVehicle.name : "Tüm araçlar"
        const work = present(filterWork.work_no) ? filterWork.work_no : "Tüm saha işleri"
        return vehicle + " · " + work + (kindIndex > 0 ? " · " + labels[kindCodes[kindIndex - 1]] : "")
    }

    function refreshPage(number) {
        if (controller.pending || !visible)
            return
        searchTimer.stop()
        appliedScope = scopeText()
        controller.load("vehicle-entries", filters(), number === undefined ? 1 : number)
    }

    function searchEdited(text) {
        searchText = text
        searchTimer.restart()
    }

    function stopSearch() {
        searchTimer.stop()
    }

    function openContext(vehicle, work) {
        filterVehicle = present(vehicle && vehicle.id)
            ? Object.assign({}, vehicle, { "name": vehicle.plate + " · " + vehicle.name }) : ({})
        filterWork = present(work && work.id)
            ? Object.assign({}, work, { "name": work.work_no + " · " + work.title }) : ({})
        searchText = ""
        kindIndex = 0
        Qt.callLater(refreshPage)
    }

    function begin(kind, record) {
        if (locked)
            return
        entryKind = kind
        selectedRecord = record || ({})
        if (record) {
            selectedVehicle = { "id": record.vehicle_id, "name": record.plate }
            selectedWork = ({})
        } else {
            selectedVehicle = filterVehicle
            selectedWork = filterWork
        }
        initialContext = entryContext()
        body.ensure().openEntry()
        controller.invalidate()
    }

    function entryContext() {
        return JSON.stringify([present(selectedVehicle.id) ? String(selectedVehicle.id) : "",
                               present(selectedWork.id) ? String(selectedWork.id) : ""])
    }

    // The first comma becomes the decimal point; a second one stays.
    function decimal(text) {
        return String(text === undefined || text === null ? "" : text).replace(",", ".")
    }

    // The fields the check sends, from the entry form.
    function values() {
        const form = body.ensure().formValues()
        const text = key => form[key] === undefined || form[key] === null ? "" : String(form[key])
        if (entryKind === "REVERSE")
            return { "kind": "REVERSE", "vehicle_id": selectedRecord.vehicle_id,
                     "reversal_of_id": selectedRecord.id, "note": text("note") }
        const fields = {
            "kind": entryKind === "MAINTENANCE" ? text("kind") : entryKind,
            "vehicle_id": selectedVehicle.id,
            "work_order_id": present(selectedWork.id) ? selectedWork.id : null,
            "occurred_on": text("occurred_on"),
            "note": text("note")
        }
        if (entryKind === "TRIP") {
            fields.start_km = decimal(text("start_km"))
            fields.end_km = decimal(text("end_km"))
            return fields
        }
        fields.amount_total = decimal(text("amount_total"))
        fields.merchant = text("merchant")
        fields.document_no = text("document_no")
        if (entryKind === "FUEL") {
            fields.liters = decimal(text("liters"))
            fields.start_km = text("start_km") === "" ? null : decimal(text("start_km"))
        }
        return fields
    }

    function check() {
        controller.prepareVehicleEntry(values())
    }

    function showRecord(record, saved) {
        selectedRecord = record || ({})
        succeeded = saved === true
        body.ensure().openDetails()
    }

    onVisibleChanged: {
        // The visit starts before the reads it owns are sent: the binding
        // of its `open` may follow this handler.
        if (visible)
            outcome.begin()
        if (visible && session.authenticated && session.canWrite) {
            controller.context()
            refreshPage()
        }
    }

    Component.onCompleted: {
        const today = controller.today
        startDate = today.length >= 8 ? today.substring(0, 8) + "01" : ""
        endDate = today
    }

    Timer {
        id: searchTimer
        interval: 300
        onTriggered: page.refreshPage()
    }

    Connections {
        target: page.controller

        function onPrepared() {
            const preview = page.controller.preview
            if (!page.visible || !body.built || !body.item.entryOpen()
                    || !(preview.snapshot && page.present(preview.snapshot.currency)))
                return
            body.item.openReview()
        }
        function onSaved(kind, record) {
            if (kind !== "vehicle-entry")
                return
            if (body.built)
                body.item.closeEntry()
            if (page.visible) {
                page.refreshPage()
                page.showRecord(record.entry || ({}), true)
            }
        }
        // An entry saved by a write sent again is shown as the server holds
        // it now, once the controller has read it again.
        function onChanged() {
            const entry = page.controller.lastSaved.entry
            if (!page.succeeded || !entry || !page.present(entry.id)
                    || String(entry.id) !== String(page.selectedRecord.id)
                    || JSON.stringify(entry) === JSON.stringify(page.selectedRecord))
                return
            page.selectedRecord = entry
        }
        function onReset() {
            searchTimer.stop()
            page.filterVehicle = ({})
            page.filterWork = ({})
            page.selectedVehicle = ({})
            page.selectedWork = ({})
            page.selectedRecord = ({})
            page.filterBaseline = ({})
            page.succeeded = false
            page.searchText = ""
            page.kindIndex = 0
            if (body.built)
                body.item.reset()
        }
    }

    PageBody {
        id: body
        objectName: "vehicleLedgerPageBody"
        file: Qt.resolvedUrl("VehicleLedgerPageBody.qml")
    }
}
