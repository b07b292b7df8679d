import QtQuick
import Yarnelit

// Staff and pay: the HR directory and the eight HR tasks started from it.
// Seven record something in the operation dialog, through a review and, for
// attendance, payroll and payments, the server's preview; the eighth shows
// one employee's account and corrects posted records by a linked reversal or
// an attendance void. The HR controller holds every record; the page keeps
// only the task in hand.
//
// What the page shows (HrPageBody) is built the first time it is shown, each
// dialog the first time it is opened.
Item {
    id: page
    objectName: "hrPage"

    required property LookupController lookup
    required property HrController controller

    // The task in hand, 0 to 7, or -1 while the directory is shown.
    property int task: -1
    // 0 no task; 1 choose the person (account task); 2 the form or the
    // account view; 3 review; 4 done.
    property int step: 0
    // The forms were reset once the business day was known.
    property bool initialized: false
    // A preview was asked for and its answer not yet taken.
    property bool awaitingPreview: false
    // The form's values as taken for the review (the job card adds its customer).
    property var reviewed: ({})
    property var savedRecord: ({})
    // The preview's answer as taken for the review and again at the save.
    property var reviewedCalculation: ({})
    // The correction in hand: `type` "attendance" or "entry", `data` the record.
    property var reversalTarget: ({})

    // The history section: an index into `kinds`.
    QtObject {
        id: section
        objectName: "hrSection"
        property int currentIndex: 5
    }
    property alias sectionIndex: section.currentIndex

    readonly property string today: controller.today
    readonly property bool locked: controller.busy || controller.pending
    readonly property bool refreshBusy: locked
    readonly property bool canRefresh: task === -1
    readonly property bool compactTask: task >= 0 && task <= 6
    readonly property bool posting: task >= 4 && task <= 6
    readonly property bool contextReady: present(controller.employee.id)
    readonly property var kinds: ["assignments", "rates", "attendance", "payroll", "", "statement"]
    readonly property string historyKind: kinds[section.currentIndex] || ""
    readonly property var historyRows: {
        switch (section.currentIndex) {
        case 0: return controller.assignments
        case 1: return controller.rates
        case 2: return controller.attendance
        case 3: return controller.payroll
        case 5: return controller.statement.items || []
        default: return []
        }
    }
    readonly property var tasks: ["Personel kartı", "İş kartı", "İşe personel ata", "Ücret tanımla",
        "Günlük puantaj", "Aylık maaş / SGK", "Ödeme / avans", "Hesap ve geçmiş"]
    // The history section each task shows.
    readonly property var taskSections: [1, 0, 0, 1, 2, 3, 4, 5]
    readonly property var previewKinds: ({ 4: "attendance", 5: "payroll", 6: "payments" })

    // Each opening of the page shows only the outcomes of its own requests
    // and of its dialogs'; a held write's sentence stays while it locks the page.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: page.controller
        name: "hr"
        showHeld: true
        nested: true
        open: page.visible
        // The employee open: a held write of another record is told under
        // its own name.
        record: page.present(page.controller.employee.id) ? String(page.controller.employee.id) : ""
    }
    // A dialog task, from its start to its end while the page is shown: the
    // operation dialog shows what its form, preview and save were told,
    // nothing the directory was told before.
    readonly property OutcomeVisit operationOutcome: OutcomeVisit {
        controller: page.controller
        within: page.outcome
        name: "operation"
        showHeld: true
        open: page.visible && page.compactTask
    }

    signal wizardExitRequested()

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    function refreshPage() {
        body.ensure().directory.refresh()
    }

    function chooseTask(index, fresh) {
        if (locked || index < 0 || index > 7)
            return
        const view = body.ensure()
        controller.invalidate()
        task = index
        section.currentIndex = taskSections[index]
        step = 1
        reviewed = ({})
        savedRecord = ({})
        reviewedCalculation = ({})
        awaitingPreview = false
        const directory = view.directory
        if (fresh === true || !directory.profile) {
            controller.clearJob()
            controller.clearEmployee()
        } else if (directory.kind === "employees" && (index === 0 || index === 3 || index === 7)) {
            controller.clearJob()
        }
        resetForms()
        if (index <= 6) {
            step = 2
            view.beginOperation()
        } else {
            step = contextReady ? 2 : 1
        }
    }

    function returnToTasks() {
        awaitingPreview = false
        controller.invalidate()
        if (body.built)
            body.item.closeTaskDialogs()
        task = -1
        step = 0
        resetForms()
    }

    function requestReturnToTasks() {
        if (!locked)
            returnToTasks()
    }

    // Brings the dialog task back after the page was hidden or its dialog left.
    function resumeOperation() {
        if (!compactTask || !visible)
            return
        const view = body.ensure()
        if (step === 4) {
            view.openResult()
            return
        }
        view.openOperation()
        if (step === 3 && (!posting || controller.canPost))
            view.openReview()
    }

    // Takes the form for the review; the postings ask the server first.
    function review() {
        const operation = body.ensure().operationDialog()
        const values = Object.assign({}, operation.activeForm().values())
        if (task === 1)
            values.customer_id = operation.customerId !== "" ? operation.customerId : null
        reviewed = values
        if (!posting) {
            step = 3
            if (visible)
                body.item.openReview()
            return
        }
        awaitingPreview = false
        controller.preview(previewKinds[task], Object.assign({}, reviewed, { "link_job": operation.linkJob }))
        // After the call: the controller announces the start of the request.
        awaitingPreview = true
    }

    function save() {
        reviewedCalculation = Object.assign({}, controller.calculation)
        switch (task) {
        case 0: controller.saveEmployee(reviewed); break
        case 1: controller.saveJob(reviewed); break
        case 2: controller.assign(reviewed); break
        case 3: controller.saveRate(reviewed); break
        default: controller.post()
        }
    }

    // The values the review and the result show: what the person entered,
    // and once a card is saved, the card as the server holds it (read after
    // the save; a save answered by its key may have changed since).
    function shownValues() {
        if (step !== 4 || (task !== 0 && task !== 1))
            return reviewed
        const card = task === 0 ? controller.employee : controller.job
        return present(card.id) && String(card.id) === String(savedRecord.id) ? card : reviewed
    }

    function reviewFacts() {
        const facts = []
        const values = shownValues()
        const operation = body.built ? body.item.operationDialog() : null
        const employee = controller.employee
        const job = controller.job
        if (task >= 2) {
            if (present(employee.full_name))
                facts.push({ "label": "Personel", "value": employee.full_name })
            let jobText
            if ((task === 5 || task === 6) && !(operation && operation.linkJob))
                jobText = "Genel personel hesabı · işe bağlanmadı"
            else
                jobText = present(job.name) ? job.name : present(job.title) ? job.title : "Genel personel hesabı"
            facts.push({ "label": "İş", "value": jobText })
        }
        if (task === 1)
            facts.push({ "label": "Müşteri",
                         "value": operation && operation.customerName !== "" ? operation.customerName
                                                                             : "Müşteriye bağlanmadı" })
        const form = operation ? operation.activeForm() : null
        for (const field of form ? form.fields : []) {
            const value = values[field.key]
            if (value === undefined || value === null || value === "")
                continue
            const choice = (field.choices || []).find(entry => entry.value === value)
            const fact = { "label": field.label, "value": choice ? choice.label : value }
            const format = field.format ? field.format : DateFormat.isDateKey(field.key) ? "date" : ""
            if (format !== "")
                fact.format = format
            facts.push(fact)
        }
        return facts
    }

    function basisName(basis) {
        switch (basis) {
        case "DAILY": return "günlük"
        case "HOURLY": return "saatlik"
        case "MONTHLY": return "aylık"
        default: return ValueFormat.missing
        }
    }

    function historyText(row) {
        const record = row || ({})
        const or = (value) => present(value) ? String(value) : ValueFormat.missing
        const text = (value) => present(value) ? String(value) : ""
        switch (section.currentIndex) {
        case 1:
            return DateFormat.day(record.effective_from) + " · " + basisName(record.basis) + "\n"
                + "Net " + text(record.net_rate) + " TRY · Brüt aylık " + or(record.gross_monthly)
        case 2: {
            const statuses = { "WORKED": "Çalıştı", "PAID_LEAVE": "Ücretli izin",
                               "UNPAID_LEAVE": "Ücretsiz izin", "ABSENT": "Devamsız" }
            return DateFormat.day(record.work_date) + " · " + (present(record.job_code) ? record.job_code
                                                                                        : "İşsiz izin kaydı")
                + (record.is_void === true ? " · İPTAL" : "") + "\n"
                + (statuses[record.status] || "") + " · " + text(record.days) + " gün / " + text(record.hours)
                + " saat\n"
                + "Hakediş " + text(record.amount_net) + " TRY · " + basisName(record.basis)
        }
        case 3:
            return DateFormat.display(text(record.period).substring(0, 7))
                + (record.is_void === true ? " · TERS KAYITLI" : "") + " · Net " + or(record.net_salary) + " TRY\n"
                + "Brüt " + or(record.gross_salary) + " · SGK gün " + or(record.sgk_days) + "\n"
                + "SGK personel " + or(record.sgk_employee_premium) + " / işveren "
                + or(record.sgk_employer_premium) + "\n"
                + "Sicil: " + or(record.sgk_number_snapshot)
        case 5: {
            const kinds = { "EARNING": "Hakediş", "PAYMENT": "Ödeme", "ADVANCE": "Avans", "REVERSAL": "Ters kayıt" }
            const kind = text(record.kind)
            return DateFormat.day(record.entry_date) + " · " + (kinds[kind] || kind) + " · "
                + (present(record.job_code) ? record.job_code : "Genel hesap")
                + (record.is_reversed === true ? " · TERS KAYITLI" : "") + "\n"
                + "Tutar " + or(record.amount_delta) + " TRY · Son bakiye " + or(record.balance_after) + "\n"
                + text(record.note)
        }
        default:
            return ""
        }
    }

    function resetForms() {
        if (body.built)
            body.item.resetForms()
    }

    function activeForm() {
        return body.built ? body.item.operationDialog().activeForm() : null
    }

    // The preview's answer, taken only while the page still waits for it.
    function takePreview() {
        if (!awaitingPreview || controller.busy)
            return
        awaitingPreview = false
        if (!controller.canPost)
            return
        step = 3
        reviewedCalculation = Object.assign({}, controller.calculation)
        // A review over another page could post to an employee's account
        // unseen: a hidden page opens it when it is shown again.
        if (visible)
            body.ensure().openReview()
    }

    onVisibleChanged: {
        if (visible) {
            outcome.begin()
            Qt.callLater(resumeOperation)
            // Lists whose last read failed are read afresh.
            Qt.callLater(() => {
                if (page.visible)
                    page.controller.readAgainIfFailed()
            })
        } else if (body.built) {
            body.item.closeTaskDialogs()
        }
    }

    Connections {
        target: page.controller

        function onChanged() {
            if (!page.initialized && page.today !== "") {
                page.initialized = true
                page.resetForms()
            }
            page.takePreview()
            if (page.compactTask && page.step === 3 && page.controller.failed && !page.controller.busy
                    && !page.controller.pending) {
                page.step = 2
                if (body.built) {
                    body.item.closeReview()
                    if (page.visible)
                        body.item.openOperation()
                }
            }
        }
        function onEmployeeLoaded() {
            if (body.built)
                body.item.loadOperation("employee")
        }
        function onJobLoaded() {
            if (body.built)
                body.item.loadOperation("job")
        }
        function onAssignmentLoaded() {
            if (body.built)
                body.item.loadOperation("assignment")
        }
        function onSaved(kind, record) {
            if (page.task !== -1 && kind !== "reverse" && kind !== "void") {
                page.savedRecord = record
                page.step = 4
                const view = body.ensure()
                view.closeOperation()
                view.closeReview()
                if (page.visible)
                    view.openResult()
                if (page.historyKind !== "")
                    page.controller.history(page.historyKind)
            }
            if (kind === "employee" || kind === "job") {
                const directory = body.ensure().directory
                directory.kind = kind === "employee" ? "employees" : "jobs"
                directory.profile = true
            }
        }
        function onReset() {
            page.initialized = false
            page.reversalTarget = ({})
            page.reviewed = ({})
            page.savedRecord = ({})
            page.reviewedCalculation = ({})
            page.task = -1
            page.step = 0
            page.awaitingPreview = false
            if (body.built) {
                body.item.directory.reset()
                body.item.resetForms()
                body.item.closeAllDialogs()
            }
        }
    }

    PageBody {
        id: body
        objectName: "hrPageBody"
        file: Qt.resolvedUrl("HrPageBody.qml")
    }
}
