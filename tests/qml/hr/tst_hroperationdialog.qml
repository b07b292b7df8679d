import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"

// The HR operation dialog over the real HR controller and a fake server: how
// an entry begins on what is open, the local checks, what drops a prepared
// posting, the selection it changes and the retry of a pending write.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    HrFixture {
        id: fixture
        backend: backend
    }

    HrOperationDialog {
        id: dialog
        controller: backend.hr
        lookup: backend.lookup
    }

    TestCase {
        name: "HrOperationDialog"
        when: windowShown

        readonly property var preview: ({
            "expected_hash": "5be07d41", "employee_id": "emp-1", "amount_net": "38500.00",
            "balance_before": "12450.00", "balance_after": "50950.00", "message": "Mart 2025 maaşı eklenecek."
        })

        function part(name) { return findChild(dialog.contentItem, name) || findChild(dialog.footer, name) }
        function editor(form, key) { return part(form + "_" + key) }
        function facts(card) { return card.facts.map(fact => fact.label + "=" + DateFormat.factValue(fact)) }

        function load(employeeId, jobId) {
            if (employeeId) {
                backend.hr.openEmployee(employeeId)
                tryVerify(() => backend.hr.employee.id === employeeId)
                fixture.settle(this)
            }
            if (jobId) {
                backend.hr.openJob(jobId)
                tryVerify(() => backend.hr.job.id === jobId)
                fixture.settle(this)
            }
        }
        function begin(task) {
            dialog.task = task
            dialog.begin()
            tryCompare(dialog, "opened", true)
            // The focus the dialog moves on opening lands before the test types.
            Frames.next(dialog.contentItem)
        }
        function type(form, key, text) {
            const field = editor(form, key)
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const character of text)
                keyClick(character)
        }
        function preparePayroll() {
            backend.route("POST", "/api/v1/hr/payroll/preview", preview)
            backend.hr.preview("payroll", dialog.activeForm().values())
            tryCompare(backend.hr, "canPost", true)
        }

        function init() {
            fixture.signIn(this)
            backend.clearRequests()
        }
        function cleanup() {
            dialog.close()
            tryCompare(dialog, "opened", false)
        }

        function test_rateForAnOpenEmployee() {
            load("emp-1")
            begin(3)
            compare(dialog.title, "Ücret tanımla")
            verify(!part("hrOperationEmployeePicker").visible)
            const card = part("hrTaskContext")
            verify(card.visible)
            compare(facts(card), ["Personel no=P-0014", "Firmanın personele borcu / TRY=12450.00"])
            compare(editor("hrRate", "effective_from").text, "2025-03-14")
            tryVerify(() => editor("hrRate", "net_rate").activeFocus, 2000, "the first empty required field")
        }

        function test_assignmentToAnOpenJob() {
            load("", "job-1")
            begin(2)
            const jobCard = part("hrAssignmentJob")
            verify(jobCard.visible)
            compare(jobCard.badge, "PERSONEL ATANACAK İŞ")
            compare(jobCard.title, "Kadıköy mağaza elektrik yenileme")
            compare(facts(jobCard), ["İş kodu=IS-2025-007"])
            verify(part("hrOperationEmployeePicker").visible)
            verify(!part("hrOperationJobPicker").visible)
            verify(!part("hrTaskContext").visible)
            Frames.next(dialog.contentItem)
            for (const key of ["duty", "start_date", "end_date"])
                verify(!editor("hrAssignment", key).activeFocus, key)
        }

        function test_newEmployeeStartsFromTheInitialValues() {
            begin(0)
            compare(dialog.title, "Yeni personel")
            compare(dialog.activeForm().values(), {
                "employee_no": "", "full_name": "", "employment_type": "PERMANENT", "phone": "",
                "start_date": "2025-03-14", "end_date": "", "is_active": true, "is_insured": null,
                "sgk_number": "", "sgk_start_date": "", "sgk_end_date": "", "note": ""
            })
            verify(!editor("hrEmployee", "is_insured").visible, "the SGK details wait for their button")
            verify(!dialog.dirty)
            tryVerify(() => editor("hrEmployee", "employee_no").activeFocus)
        }

        function test_editingAnOpenCardStartsFromIt() {
            load("emp-1", "job-1")
            begin(0)
            compare(dialog.title, "Personel kartını düzenle")
            compare(editor("hrEmployee", "full_name").text, "Ayşe Yılmaz")
            compare(dialog.activeForm().values().is_insured, true)
            dialog.close()
            begin(1)
            compare(dialog.title, "İş kartını düzenle")
            compare(dialog.customerId, "cus-18")
            compare(dialog.customerName, "Kuzey Market Ltd. Şti.")
        }

        function test_detailsButtons_data() {
            return [
                { tag: "employee", task: 0, button: "hrEmployeeDetailsButton", form: "hrEmployee",
                  shown: "SGK ayrıntılarını gizle", hidden: "SGK bilgisi ekle", first: "is_insured" },
                { tag: "job", task: 1, button: "hrJobDetailsButton", form: "hrJob",
                  shown: "Adres / açıklamayı gizle", hidden: "Adres / açıklama ekle", first: "address" },
                { tag: "payroll", task: 5, button: "hrPayrollDetailsButton", form: "hrPayroll",
                  shown: "Brüt / SGK ayrıntılarını gizle", hidden: "Brüt / SGK ayrıntısı ekle",
                  first: "gross_salary" }
            ]
        }
        function test_detailsButtons(data) {
            load("emp-1")
            begin(data.task)
            const button = part(data.button)
            compare(button.text, data.hidden)
            Clicks.at(this, button)
            compare(button.text, data.shown)
            verify(editor(data.form, data.first).visible)
            tryVerify(() => editor(data.form, data.first).activeFocus)
            button.clicked()
            compare(button.text, data.hidden)
            verify(!editor(data.form, data.first).visible)
        }

        function test_validate_data() {
            return [
                { tag: "assignment without an employee", task: 2, job: "job-1", fill: { "duty": "Usta" },
                  message: "Personeli seçin.", focus: "hrOperationEmployeePicker" },
                { tag: "assignment without a job", task: 2, employee: "emp-1", fill: { "duty": "Usta" },
                  message: "Personelin atanacağı işi seçin.", focus: "hrOperationJobPicker" },
                { tag: "payment without an employee", task: 6, fill: { "amount": "500" },
                  message: "Personeli seçin.", focus: "hrOperationEmployeePicker" },
                { tag: "worked without a job", task: 4, employee: "emp-1", status: 0,
                  message: "Çalışılan işi seçin.", focus: "hrOperationJobPicker" },
                { tag: "paid leave without a job", task: 4, employee: "emp-1", status: 1, passes: true },
                { tag: "worked with a job", task: 4, employee: "emp-1", job: "job-1", status: 0, passes: true },
                { tag: "absent with hours", task: 4, employee: "emp-1", status: 3, hoursError: true },
                { tag: "absent without hours", task: 4, employee: "emp-1", status: 3,
                  fill: { "hours": "0,000" }, passes: true },
                { tag: "unpaid leave with hours", task: 4, employee: "emp-1", status: 2,
                  fill: { "hours": "0,5" }, hoursError: true }
            ]
        }
        function test_validate(data) {
            load(data.employee, data.job)
            begin(data.task)
            const form = dialog.activeForm()
            if (data.status !== undefined) {
                const status = editor("hrAttendance", "status")
                status.currentIndex = data.status
                form.noteChange()
            }
            for (const key in data.fill || {})
                type(form.prefix, key, data.fill[key])

            const passed = dialog.validate()
            compare(passed, data.passes === true)
            if (data.message !== undefined) {
                compare(dialog.selectionError, data.message)
                compare(dialog.errorText, data.message)
                compare(dialog.errorTitle, "Bilgileri kontrol edin")
                const picker = part(data.focus)
                tryVerify(() => findChild(picker, data.focus + "Open").activeFocus)
            } else if (data.hoursError) {
                compare(form.errors.hours, "Ücretsiz izin ve devamsızlıkta çalışma saatini 0 girin.")
                compare(dialog.errorText, "İşaretlenen alanları kontrol edin.")
                tryVerify(() => editor("hrAttendance", "hours").activeFocus)
            } else {
                compare(dialog.errorText, "")
            }
        }

        function test_fieldChecksComeFirst() {
            begin(6)
            verify(!dialog.validate())
            compare(dialog.selectionError, "", "an empty amount is reported before the missing employee")
            compare(dialog.activeForm().errors.amount, "Bu alanı doldurun.")
        }

        function test_editsDropThePreparedPosting() {
            load("emp-1", "job-1")
            begin(5)
            type("hrPayroll", "net_salary", "38500")
            preparePayroll()
            keyClick(Qt.Key_0)
            compare(backend.hr.canPost, false, "a keystroke")
            compare(Object.keys(backend.hr.calculation).length, 0)

            preparePayroll()
            const link = part("hrPayrollLinkJob")
            verify(link.visible)
            Clicks.at(this, link)
            verify(dialog.linkJob)
            compare(backend.hr.canPost, false, "a link toggle")
        }

        function test_clearingTheJobHidesTheLinkBox() {
            load("emp-1", "job-1")
            begin(5)
            const link = part("hrPayrollLinkJob")
            Clicks.at(this, link)
            verify(dialog.linkJob)
            const picker = part("hrOperationJobPicker")
            compare(picker.title, "İş bağlantısı · isteğe bağlı")
            verify(findChild(picker, "hrOperationJobPickerClear").visible)
            backend.clearRequests()
            picker.choose({})
            tryVerify(() => backend.hr.job.id === undefined)
            verify(!link.visible)
            verify(!link.checked)
            verify(!dialog.linkJob)
            compare(backend.requestsTo("/api/v1/hr/jobs/job-1").length, 0, "clearing reads nothing")
        }

        function test_pickingAnotherEmployeeMakesTheEntryDirty() {
            begin(4)
            verify(part("hrOperationEmployeePicker").visible)
            verify(!dialog.dirty)
            part("hrOperationEmployeePicker").choose({ "id": "emp-2", "full_name": "Mehmet Kaya" })
            tryVerify(() => backend.hr.employee.id === "emp-2")
            verify(dialog.dirty)
            compare(part("hrOperationEmployeePicker").currentText, "Mehmet Kaya")
            fixture.settle(this)
        }

        function test_customerWithoutAName() {
            load("", "job-2")
            begin(1)
            compare(dialog.customerId, "cus-25")
            compare(part("hrCustomerPicker").currentText, "Seçili müşteri")
            compare(dialog.customerName, "Seçili müşteri")
            part("hrCustomerPicker").choose({})
            compare(dialog.customerId, "")
            verify(dialog.dirty, "another customer")
        }

        function test_pendingWriteIsRetriedUnchanged() {
            backend.routeError("POST", "/api/v1/hr/employees", 503, "Sunucu meşgul.")
            begin(0)
            type("hrEmployee", "employee_no", "P-0050")
            type("hrEmployee", "full_name", "Selin Ak")
            verify(dialog.validate())
            backend.hr.saveEmployee(dialog.activeForm().values())
            tryCompare(backend.hr, "pending", true)
            fixture.settle(this)
            verify(dialog.errorText.indexOf("Sunucu meşgul.") === 0)
            compare(dialog.errorTitle, "")
            const banner = findChild(dialog.contentItem, "entryErrorBanner")
            compare(banner.severity, "pending", "a held write is not a failure")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            const retry = findChild(dialog, "hrOperationRetry")
            verify(retry.visible)
            verify(!part("previewHrOperation").enabled)
            compare(findChild(dialog, "hrOperationCancel").text, "Ekrandan çık")

            backend.route("POST", "/api/v1/hr/employees", { "id": "emp-9", "full_name": "Selin Ak" })
            backend.route("GET", "/api/v1/hr/employees/emp-9", { "id": "emp-9", "full_name": "Selin Ak" })
            // Under load the dialog may still be placing its footer: press the
            // retry where it stands once placed and enabled.
            tryVerify(() => retry.enabled, 15000)
            waitForItemPolished(retry.parent)
            Clicks.at(this, retry)
            tryCompare(backend.hr, "pending", false, 15000)
            const sent = backend.requestsTo("/api/v1/hr/employees").filter(request => request.method === "POST")
            compare(sent.length, 2)
            compare(sent[1].json.idempotency_key, sent[0].json.idempotency_key)
            compare(sent[1].json.full_name, "Selin Ak")
            fixture.settle(this)
        }
    }
}
