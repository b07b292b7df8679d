import QtQuick
import Yarnelit

// The field work orders: a searchable list of customer jobs, and one opened
// order in six sections (summary, visits, material, labour, result and
// history) with its life cycle and its service report. The page keeps only
// view state; every record comes from the field controller. What it shows
// (WorkOrdersPageBody) is built the first time it is shown.
Item {
    id: page
    objectName: "workOrdersPage"

    required property FieldController controller

    // The three field pages share the controller: each opening of this page
    // shows only the outcomes of its own requests and of its dialogs'; a held
    // write's sentence stays while it locks the page.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: page.controller
        name: "workOrders"
        showHeld: true
        nested: true
        open: page.visible
        // The work order open: a held write of another record is told under
        // its own name.
        record: page.detailMode && page.controller.workOrder.id !== undefined
                && page.controller.workOrder.id !== null ? String(page.controller.workOrder.id) : ""
    }
    required property InventoryController inventory
    required property LookupController lookup
    required property SessionManager session

    property bool detailMode: false
    property int tab: 0
    // "entry", "visit" or "billing": which preview the review belongs to.
    property string operation: ""
    property string entryAction: "LOAD"
    property var reverseEntry: ({})
    property var selectedCustomer: ({})
    property var selectedJob: ({})
    property var selectedVehicle: ({})
    property var selectedProduct: ({})
    property var selectedWarehouse: ({})
    property var selectedVisit: ({})
    property var selectedTeam: ({})
    property string nextState: ""

    property string searchText: ""
    // 0 for every status, n for the n-th of `stateCodes`.
    property int statusIndex: 0

    readonly property var work: controller.workOrder
    readonly property var records: controller.workRecords
    readonly property bool locked: controller.busy || controller.pending
    readonly property bool writable: ["OPEN", "IN_PROGRESS", "WAITING"].indexOf(work.status) >= 0
    // The open work order's status is one of `workStates`: one the client
    // does not know (or none) offers none of its steps, and says so.
    readonly property bool statusKnown: present(work.status) && stateCodes.indexOf(String(work.status)) >= 0
    readonly property string statusLabel: statusKnown ? workStates[work.status] : ValueFormat.missing
    // Ready for review only when the order says it has no open visit and no
    // materials left on a vehicle: counts it does not give tell nothing.
    readonly property bool readyForReview: isCount(work.visits ? work.visits.PLANNED : undefined)
                                           && isCount(work.visits ? work.visits.IN_PROGRESS : undefined)
                                           && isCount(work.unreturned_groups)
                                           && Number(work.visits.PLANNED) + Number(work.visits.IN_PROGRESS) === 0
                                           && Number(work.unreturned_groups) === 0
    // Billed only when the order says it has lines to bill.
    readonly property bool billable: work.status === "COMPLETED" && isCount(work.billable_lines)
                                     && Number(work.billable_lines) > 0
    readonly property var resourceKinds: ["", "visits", "entries", "labor", "", "events"]
    readonly property string resource: resourceKinds[tab] || ""
    // The workspace offers its refresh only while no editing dialog is open.
    readonly property bool canRefresh: !(body.built && body.item.editing)
    readonly property bool searchWaiting: searchTimer.running

    readonly property var workStates: ({
        "OPEN": "Açık", "IN_PROGRESS": "Çalışılıyor", "WAITING": "Beklemede", "READY": "Kontrolde",
        "COMPLETED": "Tamamlandı", "BILLED": "Belgelendirildi", "CANCELLED": "İptal"
    })
    // The statuses in the order of the status filter.
    readonly property var stateCodes: ["OPEN", "IN_PROGRESS", "WAITING", "READY", "COMPLETED", "BILLED", "CANCELLED"]
    readonly property var sections: ["Özet", "Ziyaretler", "Malzemeler", "İşçilik", "Sonuç / belgeler", "Geçmiş"]
    readonly property var visitStates: ({
        "PLANNED": "Planlandı", "IN_PROGRESS": "Sahada", "COMPLETED": "Bitti", "CANCELLED": "İptal"
    })
    readonly property var actions: ({
        "LOAD": "Araca yükle", "RETURN": "Depoya iade", "USE": "İşte kullan", "LABOR": "Ticari işçilik",
        "REVERSE": "Ters kayıt"
    })
    readonly property var eventLabels: ({
        "CREATED": "Dosya açıldı", "VISIT_PLANNED": "Ziyaret planlandı", "VISIT_STATUS": "Ziyaret durumu",
        "ENTRY": "Malzeme / hizmet kaydı", "STATUS": "Dosya durumu", "BILLED": "Belgelendirildi",
        "VEHICLE_ENTRY": "Araç gider / kilometre kaydı"
    })
    readonly property var sourceLabels: ({ "PROJECT": "Proje", "CALL_CENTER": "Çağrı merkezi", "DIRECT": "Doğrudan" })
    readonly property var kindLabels: ({
        "CONSTRUCTION": "İnşaat", "CONTRACTING": "Müteahhitlik", "INSTALLATION": "Kurulum / montaj",
        "REPAIR": "Tamir / arıza", "MAINTENANCE": "Bakım", "OTHER": "Diğer"
    })
    readonly property var priorityLabels: ({ "LOW": "Düşük", "NORMAL": "Normal", "HIGH": "Yüksek", "URGENT": "Acil" })

    signal vehicleLedgerRequested(var record)
    signal documentRequested(string id)
    signal hrRequested()
    signal wizardExitRequested()

    // The revision every write from the work order carries: 0 when the
    // record came without one, so that the server refuses a stale write
    // rather than take one that names no revision.
    function revision() {
        const value = Number(work.revision)
        return present(work.revision) && Number.isInteger(value) ? value : 0
    }

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    // A count as the server gives it: a whole number from 0.
    function isCount(value) {
        return typeof value === "number" && Number.isInteger(value) && value >= 0
    }
    // A count as a fact shows it: missing when the order did not give it.
    function countText(value) {
        return isCount(value) ? String(value) : ValueFormat.missing
    }

    function durationLabel(code) {
        return code === "PROJECT" ? "Uzun süreli proje" : "Servis / kısa görev"
    }

    function refreshPage() {
        searchTimer.stop()
        if (detailMode && present(work.id)) {
            controller.open("work-orders", String(work.id))
            return
        }
        controller.load("work-orders", {
            "search": searchText,
            "status": statusIndex > 0 ? stateCodes[statusIndex - 1] : ""
        })
    }

    function searchEdited(text) {
        searchText = text
        searchTimer.restart()
    }

    function chooseStatus(index) {
        statusIndex = index
        refreshPage()
    }

    function openWork(record) {
        if (!locked && record && present(record.id))
            controller.open("work-orders", String(record.id))
    }

    function showList() {
        if (locked)
            return
        detailMode = false
        refreshPage()
    }

    function chooseTab(index) {
        if (locked)
            return
        tab = index
        if (resource !== "")
            controller.loadWorkRecords(resource)
    }

    function revealTab() {
        if (body.built)
            body.item.revealTab()
    }

    function beginWork() {
        if (locked)
            return
        selectedCustomer = ({})
        selectedJob = ({})
        body.ensure().openCreate()
    }

    // The fields of a new work order: the form's values with the picked
    // customer and job; an empty end date and a missing job are sent as null.
    function workValues() {
        const values = body.ensure().createValues()
        values.customer_id = present(selectedCustomer.id) ? selectedCustomer.id : null
        values.job_id = present(selectedJob.id) ? selectedJob.id : null
        if (!present(values.end_date))
            values.end_date = null
        return values
    }

    function askStatus(status) {
        if (locked)
            return
        nextState = status
        body.ensure().openStatus()
    }

    function requestDocument() {
        const billing = work.billing || ({})
        const id = present(billing.invoice_id) ? billing.invoice_id : billing.sale_id
        if (present(id))
            documentRequested(String(id))
    }

    // Plans a new visit of the open order.
    function beginVisit() {
        if (locked || !writable)
            return
        operation = "visit"
        body.ensure().openVisit()
    }

    // Bills the completed order's recorded use and labour once.
    function beginBilling() {
        if (locked || !billable)
            return
        operation = "billing"
        body.ensure().openBilling()
    }

    function saveReport() {
        if (!locked && present(work.id))
            body.ensure().chooseReport()
    }

    // Opens a row of the records table: a visit's details, or the facts of
    // an entry or an event.
    function showRecord(record) {
        if (!record)
            return
        if (tab === 1) {
            if (present(record.id))
                controller.open("dispatches", String(record.id))
            return
        }
        reverseEntry = record
        body.ensure().openRecord()
    }

    // Opens the entry dialog afresh for `action`; `record` is the allocation
    // a return starts from or the entry a reversal corrects.
    function beginEntry(action, record) {
        if (locked)
            return
        entryAction = action
        reverseEntry = record || ({})
        operation = "entry"
        selectedVehicle = ({})
        selectedProduct = ({})
        selectedWarehouse = ({})
        selectedVisit = ({})
        const source = reverseEntry
        if (action === "RETURN" && present(source.product_id)) {
            selectedVehicle = { "id": source.vehicle_id, "name": source.plate, "plate": source.plate,
                                "warehouse_id": source.warehouse_id }
            selectedProduct = { "id": source.product_id, "name": source.product_name, "unit_id": source.unit_id }
        }
        const quantity = action === "RETURN" && present(source.quantity) ? String(source.quantity) : "1.000"
        controller.invalidate()
        body.ensure().openEntry(quantity)
    }

    // A decimal text trimmed, with its first comma turned into a point.
    function decimal(text) {
        return String(text === undefined || text === null ? "" : text).trim().replace(",", ".")
    }

    // The fields of the entry preview, from the entry dialog's inputs.
    function entryValues() {
        const inputs = body.ensure().entryInputs()
        const form = inputs.form
        const reversal = entryAction === "REVERSE"
        const fields = {
            "expected_revision": revision(),
            "action": entryAction,
            "reason": form.reason,
            "dispatch_id": !reversal && present(selectedVisit.id) ? selectedVisit.id : null,
            "quantity": reversal || form.quantity === undefined ? "1" : decimal(form.quantity)
        }
        if (reversal) {
            fields.reversal_of_id = reverseEntry.id
            return fields
        }
        if (entryAction === "LABOR") {
            fields.description = form.description
            fields.unit = form.unit
        } else {
            fields.vehicle_id = selectedVehicle.id
            fields.product_id = selectedProduct.id
            fields.expected_unit_id = selectedProduct.unit_id
            fields.warehouse_id = entryAction === "USE" ? null : selectedWarehouse.id
        }
        if (entryAction === "USE" || entryAction === "LABOR") {
            fields.unit_price_net = inputs.unitPrice !== "" ? inputs.unitPrice : null
            fields.discount_rate = inputs.discountRate
            fields.tax_rate_id = inputs.taxId !== "" ? inputs.taxId : null
            fields.billable = inputs.billable
        }
        return fields
    }

    function submitEntry() {
        if (locked || !body.ensure().validateEntry())
            return
        operation = "entry"
        controller.prepareWork("entries", entryValues())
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

    Timer {
        id: searchTimer
        interval: 300
        onTriggered: {
            if (page.visible && !page.detailMode)
                page.refreshPage()
        }
    }

    Connections {
        target: page.controller

        function onOpened(kind) {
            if (!page.visible)
                return
            if (kind === "dispatches" && page.detailMode)
                body.ensure().openVisitDetails()
            if (kind !== "work-orders")
                return
            page.detailMode = true
            if (page.resource !== "")
                page.controller.loadWorkRecords(page.resource)
        }
        function onPrepared() {
            if (!page.visible || page.operation === "")
                return
            body.ensure().openReview()
        }
        function onSaved(kind, record) {
            if (!page.visible)
                return
            if (kind === "work-status" && body.built)
                body.item.closeStatus()
            if (kind === "work-orders") {
                if (body.built)
                    body.item.closeCreate()
                page.detailMode = true
                page.tab = 0
            }
            if (kind === "vehicle-warehouse")
                page.selectedVehicle = Object.assign({}, record, {
                    "name": [record.plate, record.name].filter(part => page.present(part)).join(" · ")
                })
            if (kind === "work-entry") {
                if (body.built)
                    body.item.closeEntry()
                if (page.present(page.work.id))
                    page.controller.open("work-orders", String(page.work.id))
            }
            if (kind === "work-billing" && body.built)
                body.item.closeBilling()
            if (kind === "dispatches" && page.detailMode) {
                if (body.built)
                    body.item.closeVisit()
                page.controller.open("work-orders", String(page.work.id))
            }
        }
        function onReset() {
            searchTimer.stop()
            page.detailMode = false
            page.tab = 0
            page.operation = ""
            page.entryAction = "LOAD"
            page.reverseEntry = ({})
            page.selectedCustomer = ({})
            page.selectedJob = ({})
            page.selectedVehicle = ({})
            page.selectedProduct = ({})
            page.selectedWarehouse = ({})
            page.selectedVisit = ({})
            page.selectedTeam = ({})
            page.nextState = ""
            page.searchText = ""
            page.statusIndex = 0
            if (body.built)
                body.item.reset()
        }
    }

    PageBody {
        id: body
        objectName: "workOrdersPageBody"
        file: Qt.resolvedUrl("WorkOrdersPageBody.qml")
    }
}
