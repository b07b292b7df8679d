import QtQuick
import QtQuick.Layouts
import Yarnelit

// The entry of one HR operation: an employee or job card, an assignment, a
// wage rate, a day of attendance, a month's payroll or a payment. It checks
// the entry locally and asks for the check step with `submitRequested`; the
// HR page then saves or previews. The dialog itself opens and clears the
// controller's employee and job, drops a prepared posting whenever the entry
// changes and resends a pending write.
LineEntryDialog {
    id: dialog

    required property HrController controller
    required property LookupController lookup
    // The task's own outcomes; the controller's when none is given.
    property OutcomeVisit outcome: null
    readonly property bool outcomeFailed: outcome ? outcome.failed : controller.failed
    readonly property string outcomeMessage: outcome ? outcome.message : controller.message
    // The fields the server refused, which the forms tell at each field.
    readonly property var refusedFields: outcome ? outcome.refusedFields
                                                 : controller.failed ? controller.refusedFields : []
    readonly property int refusals: controller.refusals
    // 0 employee card, 1 job card, 2 assignment, 3 wage rate, 4 attendance,
    // 5 payroll, 6 payment or advance; any other value shows no form.
    property int task: -1
    // An employee (a job) was open when the entry began.
    property bool personFixed: false
    property bool jobFixed: false
    property string customerId: ""
    property var customerSelection: ({})
    readonly property string customerName: customerPicker.currentText
    property bool focusOnOpen: false
    // The selection key taken when the entry began.
    property string initialContext: ""
    property string selectionError: ""
    readonly property bool linkJob: task === 5 ? payrollLink.checked : task === 6 ? paymentLink.checked : false

    readonly property bool employeeOpen: present(controller.employee.id)
    readonly property bool jobOpen: present(controller.job.id)
    readonly property string operationTitle: {
        switch (task) {
        case 0: return employeeOpen ? "Personel kartını düzenle" : "Yeni personel"
        case 1: return jobOpen ? "İş kartını düzenle" : "Yeni iş"
        case 2: return "İşe personel ata"
        case 3: return "Ücret tanımla"
        case 4: return "Günlük puantaj"
        case 5: return "Aylık maaş / SGK"
        case 6: return "Ödeme / avans"
        default: return "Personel işlemi"
        }
    }
    readonly property string operationHint: {
        switch (task) {
        case 0: return "Personel kimliği ve çalışma bilgileri kaydedilir. Ücret ve ödemeler kişi kartından ayrı girilir."
        case 1: return "İş bilgileri ve isteğe bağlı müşteri bağlantısı kaydedilir. Malzeme, ekip ve ziyaret yönetimi saha dosyasındadır."
        case 2: return "Personeli tarih aralığı ve göreviyle bu işe bağlayın. Atama tek başına puantaj veya hakediş oluşturmaz."
        case 3: return "Ücret tarifesi kaydedilir; tek başına hakediş veya ödeme oluşturmaz."
        case 4: return "Çalışma ve izin kaydıdır. Aylık ücretli personelin puantajı ikinci hakediş oluşturmaz."
        case 5: return "Onaylanan net maaş personel alacağına eklenir. Brüt ve SGK bilgileri netten tekrar düşülmez."
        case 6: return "Ödeme ve avans personelin alacağını azaltır. Bu kayıt banka transferi yapmaz."
        default: return ""
        }
    }
    readonly property string formMessage: {
        const form = activeForm()
        return form ? form.validationMessage : ""
    }

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    function textOf(record, key) {
        return record && present(record[key]) ? String(record[key]) : ""
    }

    function activeForm() {
        switch (task) {
        case 0: return employeeForm
        case 1: return jobForm
        case 2: return assignmentForm
        case 3: return rateForm
        case 4: return attendanceForm
        case 5: return payrollForm
        case 6: return paymentForm
        default: return null
        }
    }

    // What the entry works on: the employee, the job, the job link and the customer.
    function contextKey() {
        return JSON.stringify([textOf(controller.employee, "id"), textOf(controller.job, "id"), linkJob,
                               customerId])
    }

    function resetForms() {
        fieldSets.today = controller.today
        for (const form of [employeeForm, jobForm, assignmentForm, rateForm, attendanceForm, payrollForm,
                            paymentForm])
            form.load({})
        employeeForm.showAdvanced = false
        jobForm.showAdvanced = false
        payrollForm.showAdvanced = false
        customerId = ""
        customerSelection = ({})
        payrollLink.checked = false
        paymentLink.checked = false
        selectionError = ""
    }

    function loadEmployee() {
        employeeForm.load(controller.employee)
    }

    function loadJob() {
        const job = controller.job
        jobForm.load(job)
        customerId = textOf(job, "customer_id")
        customerSelection = customerId === "" ? ({})
            : { "id": customerId, "name": textOf(job, "customer_name") || "Seçili müşteri" }
    }

    function loadAssignment() {
        assignmentForm.load(controller.assignment)
    }

    // Starts an entry on what the page chose and opens the dialog.
    function begin() {
        resetForms()
        loadEmployee()
        loadJob()
        loadAssignment()
        personFixed = employeeOpen
        jobFixed = jobOpen
        focusOnOpen = task === 0 || task === 1 || personFixed
        initialContext = contextKey()
        open()
    }

    // The local checks before the check step; true when the entry may go on.
    function validate() {
        selectionError = ""
        const form = activeForm()
        if (!form || !form.validate())
            return false
        if (task >= 2 && task <= 6 && !employeeOpen)
            return selectionFailed("Personeli seçin.", employeePicker)
        if (task === 2 && !jobOpen)
            return selectionFailed("Personelin atanacağı işi seçin.", jobPicker)
        if (task === 4) {
            const values = form.values()
            if (values.status === "WORKED" && !jobOpen)
                return selectionFailed("Çalışılan işi seçin.", jobPicker)
            if ((values.status === "UNPAID_LEAVE" || values.status === "ABSENT")
                    && FormValidation.compareDecimal(String(values.hours).trim(), "0") !== 0) {
                form.setFieldError("hours", "Ücretsiz izin ve devamsızlıkta çalışma saatini 0 girin.")
                return false
            }
        }
        return true
    }

    function selectionFailed(message, picker) {
        selectionError = message
        picker.focusPicker()
        return false
    }

    function toggleDetails(form, firstKey) {
        form.showAdvanced = !form.showAdvanced
        if (form.showAdvanced)
            form.focusField(firstKey)
    }

    prefix: "hrOperation"
    discardSubject: "İş / personel formunda"
    title: operationTitle
    hint: operationHint === "" ? "Kaydetmeden önce kontrol edeceksiniz."
                               : operationHint + " Kaydetmeden önce kontrol edeceksiniz."
    submitText: "Kontrol et"
    submitIcon: "search"
    submitObjectName: "previewHrOperation"
    busy: controller.busy
    pending: controller.pending
    retryAvailable: true
    valid: true
    dirty: {
        const form = activeForm()
        return !!form && (form.dirty || contextKey() !== initialContext)
    }
    errorText: selectionError !== "" ? selectionError
             : formMessage !== "" ? formMessage
             : outcomeFailed || controller.pending ? outcomeMessage : ""
    errorTitle: selectionError !== "" || formMessage !== "" ? "Bilgileri kontrol edin" : ""

    onRetryRequested: controller.retry()
    onOpened: {
        if (!focusOnOpen)
            return
        focusOnOpen = false
        const form = activeForm()
        if (form)
            form.focusFirst()
    }

    HrFormFields {
        id: fieldSets
    }

    PersonnelContext {
        objectName: "hrTaskContext"
        Layout.fillWidth: true
        visible: (dialog.task >= 3 && dialog.task <= 6) || (dialog.task === 2 && dialog.personFixed)
        employee: dialog.controller.employee
        job: dialog.controller.job
        task: dialog.task
        jobLinked: dialog.task === 5 || dialog.task === 6 ? dialog.linkJob : true
        operationHint: ""
        facts: {
            if (!employeeLoaded)
                return []
            const list = [{ "label": "Personel no", "value": textOf(employee, "employee_no") }]
            if (task !== 2)
                list.push(balanceFact)
            if (jobLoaded)
                list.push({ "label": jobLinked ? "Bağlı iş" : "Seçilen iş · kayda bağlanmayacak",
                            "value": jobText(job) })
            return list
        }
    }

    TaskContext {
        objectName: "hrAssignmentJob"
        Layout.fillWidth: true
        visible: dialog.task === 2 && dialog.jobFixed && !dialog.personFixed
        badge: "PERSONEL ATANACAK İŞ"
        title: dialog.textOf(dialog.controller.job, "name") || "İş yükleniyor"
        facts: [{ "label": "İş kodu", "value": dialog.textOf(dialog.controller.job, "code") }]
    }

    SearchPicker {
        id: employeePicker
        objectName: "hrOperationEmployeePicker"
        Layout.fillWidth: true
        visible: dialog.task >= 2 && dialog.task <= 6 && !dialog.personFixed
        lookup: dialog.lookup
        kind: "employees"
        title: "Personel ara ve seç *"
        initialSelection: dialog.controller.employee
        followInitial: true
        onPicked: record => {
            if (!dialog.present(record.id))
                return
            dialog.selectionError = ""
            dialog.controller.openEmployee(String(record.id))
        }
    }

    SearchPicker {
        id: jobPicker
        objectName: "hrOperationJobPicker"
        Layout.fillWidth: true
        visible: (dialog.task === 2 && !dialog.jobFixed) || (dialog.task >= 4 && dialog.task <= 6)
        lookup: dialog.lookup
        kind: "jobs"
        title: dialog.task === 2 ? "Personelin atanacağı işi ara *"
             : dialog.task === 4 ? "Çalışılan işi ara" : "İş bağlantısı · isteğe bağlı"
        clearable: dialog.task !== 2
        initialSelection: dialog.controller.job
        followInitial: true
        onPicked: record => {
            if (dialog.present(record.id)) {
                dialog.selectionError = ""
                dialog.controller.openJob(String(record.id))
            } else {
                dialog.controller.clearJob()
                payrollLink.checked = false
                paymentLink.checked = false
            }
        }
    }

    HrForm {
        id: employeeForm
        Layout.fillWidth: true
        visible: dialog.task === 0
        prefix: "hrEmployee"
        refused: dialog.refusedFields
        refusals: dialog.refusals
        fields: fieldSets.employee
        onEdited: dialog.controller.invalidate()
        onRevealRequested: control => dialog.revealField(control)
    }
    ActionButton {
        objectName: "hrEmployeeDetailsButton"
        visible: dialog.task === 0
        text: employeeForm.showAdvanced ? "SGK ayrıntılarını gizle" : "SGK bilgisi ekle"
        onClicked: dialog.toggleDetails(employeeForm, "is_insured")
    }

    SearchPicker {
        id: customerPicker
        objectName: "hrCustomerPicker"
        Layout.fillWidth: true
        visible: dialog.task === 1
        lookup: dialog.lookup
        kind: "hrCustomers"
        title: "İşin müşterisini ara · isteğe bağlı"
        clearable: true
        initialSelection: dialog.customerSelection
        followInitial: true
        onPicked: record => {
            dialog.customerSelection = record
            dialog.customerId = dialog.textOf(record, "id")
        }
    }
    HrForm {
        id: jobForm
        Layout.fillWidth: true
        visible: dialog.task === 1
        prefix: "hrJob"
        refused: dialog.refusedFields
        refusals: dialog.refusals
        fields: fieldSets.job
        onEdited: dialog.controller.invalidate()
        onRevealRequested: control => dialog.revealField(control)
    }
    ActionButton {
        objectName: "hrJobDetailsButton"
        visible: dialog.task === 1
        text: jobForm.showAdvanced ? "Adres / açıklamayı gizle" : "Adres / açıklama ekle"
        onClicked: dialog.toggleDetails(jobForm, "address")
    }

    HrForm {
        id: assignmentForm
        Layout.fillWidth: true
        visible: dialog.task === 2
        prefix: "hrAssignment"
        refused: dialog.refusedFields
        refusals: dialog.refusals
        fields: fieldSets.assignment
        onEdited: dialog.controller.invalidate()
        onRevealRequested: control => dialog.revealField(control)
    }
    HrForm {
        id: rateForm
        Layout.fillWidth: true
        visible: dialog.task === 3
        prefix: "hrRate"
        refused: dialog.refusedFields
        refusals: dialog.refusals
        fields: fieldSets.rate
        onEdited: dialog.controller.invalidate()
        onRevealRequested: control => dialog.revealField(control)
    }
    HrForm {
        id: attendanceForm
        Layout.fillWidth: true
        visible: dialog.task === 4
        prefix: "hrAttendance"
        refused: dialog.refusedFields
        refusals: dialog.refusals
        fields: fieldSets.attendance
        onEdited: dialog.controller.invalidate()
        onRevealRequested: control => dialog.revealField(control)
    }
    HrForm {
        id: payrollForm
        Layout.fillWidth: true
        visible: dialog.task === 5
        prefix: "hrPayroll"
        refused: dialog.refusedFields
        refusals: dialog.refusals
        fields: fieldSets.payroll
        onEdited: dialog.controller.invalidate()
        onRevealRequested: control => dialog.revealField(control)
    }
    ActionButton {
        objectName: "hrPayrollDetailsButton"
        visible: dialog.task === 5
        text: payrollForm.showAdvanced ? "Brüt / SGK ayrıntılarını gizle" : "Brüt / SGK ayrıntısı ekle"
        onClicked: dialog.toggleDetails(payrollForm, "gross_salary")
    }
    HrForm {
        id: paymentForm
        Layout.fillWidth: true
        visible: dialog.task === 6
        prefix: "hrPayment"
        refused: dialog.refusedFields
        refusals: dialog.refusals
        fields: fieldSets.payment
        onEdited: dialog.controller.invalidate()
        onRevealRequested: control => dialog.revealField(control)
    }

    FormCheckBox {
        id: payrollLink
        objectName: "hrPayrollLinkJob"
        visible: dialog.task === 5 && dialog.jobOpen
        text: "Maaşı seçili işe bağla"
        onToggled: dialog.controller.invalidate()
    }
    FormCheckBox {
        id: paymentLink
        objectName: "hrPaymentLinkJob"
        visible: dialog.task === 6 && dialog.jobOpen
        text: "Ödemeyi seçili işe bağla"
        onToggled: dialog.controller.invalidate()
    }
}
