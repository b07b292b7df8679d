import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"

// The HR directory over the real HR controller and a fake server: the lists
// and cards, what they load, the actions they offer, the details of a history
// row; and the personnel context card's reading of a balance.
Item {
    id: root
    width: 1000
    height: 800

    QmlTestBackend {
        id: backend
    }

    HrFixture {
        id: fixture
        backend: backend
    }

    HrDirectory {
        id: directory
        anchors.fill: parent
        controller: backend.hr
    }

    PersonnelContext {
        id: context
        width: 640
    }

    SignalSpy {
        id: taskSpy
        target: directory
        signalName: "taskRequested"
    }

    TestCase {
        name: "HrDirectory"
        when: windowShown

        function part(name) { return findChild(directory, name) }
        function table() { return part("hrDirectoryTable") }
        function search() { return part("hrDirectorySearch") }
        function menu() { return part("hrTaskMenu") }
        function columnKeys() { return directory.columns.map(column => column.key) }

        function openEmployee(id) {
            directory.open({ "id": id })
            tryVerify(() => backend.hr.employee.id === id)
            fixture.settle(this)
        }
        function openJob(id) {
            directory.kind = "jobs"
            directory.open({ "id": id })
            tryVerify(() => backend.hr.job.id === id)
            fixture.settle(this)
        }

        function init() {
            fixture.holdCards = false
            backend.releaseAll()
            directory.visible = true
            directory.reset()
            fixture.signIn(this)
            backend.clearRequests()
            taskSpy.clear()
        }

        function test_balanceMeaning_data() {
            return [
                { tag: "zero", balance: "0", meaning: "Hesap dengede" },
                { tag: "minus zero", balance: "-0", meaning: "Hesap dengede" },
                { tag: "zero with decimals", balance: "0.00", meaning: "Hesap dengede" },
                { tag: "minus zero with decimals", balance: "-0.000", meaning: "Hesap dengede" },
                { tag: "negative", balance: "-12.50", meaning: "Firmanın personelden alacağı" },
                { tag: "below one", balance: "0.5", meaning: "Firmanın personele borcu" },
                { tag: "whole", balance: "12", meaning: "Firmanın personele borcu" },
                { tag: "a number", balance: 12, meaning: "Firmanın personele borcu" },
                { tag: "none", balance: null, meaning: "Bakiye bilgisi yok" }
            ]
        }
        function test_balanceMeaning(data) {
            context.employee = { "id": "emp-9", "employee_no": "P-0040", "balance": data.balance }
            context.task = 7
            compare(context.balanceMeaning, data.meaning)
            const fact = context.facts[1]
            compare(fact.label, data.meaning + " / TRY")
            compare(DateFormat.factValue(fact), data.balance === null ? "—" : String(data.balance))
            compare(fact.mono, true)
        }

        function test_contextDefaults_data() {
            const employee = { "id": "emp-1", "employee_no": "P-0014", "full_name": "Ayşe Yılmaz", "balance": "5" }
            const job = { "id": "job-1", "code": "IS-2025-007", "name": "Kadıköy elektrik" }
            return [
                { tag: "payment with a linked job", task: 6, employee: employee, job: job, linked: true,
                  title: "Ayşe Yılmaz",
                  facts: ["Personel no=P-0014", "Firmanın personele borcu / TRY=5", "Bağlı iş=IS-2025-007 · Kadıköy elektrik"] },
                { tag: "payroll not linked", task: 5, employee: employee, job: job, linked: false,
                  title: "Ayşe Yılmaz",
                  facts: ["Personel no=P-0014", "Firmanın personele borcu / TRY=5",
                          "Seçilen iş · kayda bağlanmayacak=IS-2025-007 · Kadıköy elektrik"] },
                { tag: "payment without a job", task: 6, employee: employee, job: {}, linked: true,
                  title: "Ayşe Yılmaz",
                  facts: ["Personel no=P-0014", "Firmanın personele borcu / TRY=5", "İş bağlantısı=Genel personel hesabı"] },
                { tag: "new job card", task: 1, employee: employee, job: {}, linked: true,
                  title: "Yeni iş kartı", facts: ["İş kodu=Yeni kayıt"] },
                { tag: "rate before a person is chosen", task: 3, employee: {}, job: {}, linked: true,
                  title: "Personel seçilmedi", facts: [] },
                { tag: "payment before a person is chosen", task: 6, employee: {}, job: {}, linked: true,
                  title: "Personel seçilmedi", facts: ["İş bağlantısı=Genel personel hesabı"] },
                { tag: "new employee card", task: 0, employee: {}, job: {}, linked: true,
                  title: "Yeni personel kartı", facts: [] }
            ]
        }
        function test_contextDefaults(data) {
            context.task = data.task
            context.employee = data.employee
            context.job = data.job
            context.jobLinked = data.linked
            compare(context.title, data.title)
            compare(context.facts.map(fact => fact.label + "=" + DateFormat.factValue(fact)), data.facts)
            compare(context.badge, "SEÇİLİ KAYIT / İŞLEM BAĞLAMI")
        }

        function test_viewsTitlesAndColumns() {
            compare(directory.title, "Personel listesi")
            compare(columnKeys(), ["full_name", "employment_type", "start_date", "is_active"])
            compare(table().rows.length, 2)

            fixture.holdCards = true
            directory.open({ "id": "emp-1" })
            compare(directory.title, "Personel yükleniyor")
            compare(columnKeys(), ["entry_date", "kind", "amount_delta", "balance_after"])
            compare(table().openText, "Ayrıntı")
            tryVerify(() => backend.heldCount() === 1)
            backend.releaseAll()
            tryCompare(directory, "title", "Ayşe Yılmaz")
            fixture.settle(this)
            compare(table().rows.length, 2, "the statement's items")

            const sections = { "attendance": ["work_date", "job_code", "days", "amount_net"],
                               "payroll": ["period", "net_salary", "gross_salary", "sgk_days"],
                               "rates": ["effective_from", "basis", "net_rate", "gross_monthly"] }
            for (const key in sections) {
                backend.clearRequests()
                Clicks.at(this, part("hrSection_" + key))
                compare(directory.section, key)
                compare(columnKeys(), sections[key], key)
                compare(fixture.sentQuery(this, key === "rates" ? "/api/v1/hr/employees/emp-1/rates"
                                                                : "/api/v1/hr/" + key).page_number, "1")
                fixture.settle(this)
            }

            directory.leaveProfile()
            fixture.settle(this)
            Clicks.at(this, part("hrJobsTab"))
            compare(directory.title, "İş listesi")
            compare(columnKeys(), ["name", "status", "start_date"])
            compare(table().openText, "Kartı aç")
            fixture.settle(this)
            directory.open({ "id": "job-1" })
            compare(directory.title, "İş yükleniyor")
            compare(findChild(part("hrJobContext"), "taskContextTitle").text, "İş yükleniyor")
            tryVerify(() => backend.heldCount() === 1)
            backend.releaseAll()
            tryCompare(directory, "title", "Kadıköy mağaza elektrik yenileme")
            compare(columnKeys(), ["full_name", "duty", "start_date", "end_date"])
            fixture.settle(this)
            compare(part("hrJobContext").facts.map(fact => DateFormat.factValue(fact)),
                    ["IS-2025-007", "03.03.2025", "Caferağa Mah. Moda Cad. 41"])
        }

        function test_openingClearsTheLoadedRecords() {
            backend.hr.openJob("job-2")
            tryVerify(() => backend.hr.job.id === "job-2")
            fixture.settle(this)
            fixture.holdCards = true
            directory.open({ "id": "emp-2" })
            compare(backend.hr.job.id, undefined, "the job of an earlier task is dropped")
            compare(backend.hr.employee.id, undefined)
            compare(directory.profile, true)
            compare(directory.section, "statement")
            tryVerify(() => backend.heldCount() === 1)
            backend.releaseAll()
            tryVerify(() => backend.hr.employee.id === "emp-2")
        }

        function test_employeeCardFacts() {
            openEmployee("emp-2")
            const card = part("hrProfileContext")
            verify(card.visible)
            compare(card.badge, "PERSONEL KARTI")
            compare(card.facts.map(fact => fact.label + "=" + DateFormat.factValue(fact)),
                    ["Personel no=P-0021", "Çalışan türü=Proje", "Firmanın personelden alacağı / TRY=-1300.00"])

            backend.route("GET", "/api/v1/hr/employees/emp-3",
                          { "id": "emp-3", "employee_no": "P-0030", "full_name": "Hasan Çelik" })
            directory.leaveProfile()
            fixture.settle(this)
            openEmployee("emp-3")
            compare(card.facts.map(fact => fact.label + "=" + DateFormat.factValue(fact)),
                    ["Personel no=P-0030", "Çalışan türü=—", "Bakiye bilgisi yok / TRY=—"])
        }

        function test_leavingACardKeepsPageAndSearch() {
            fixture.employeeTotal = 45
            fixture.serve()
            search().text = "Yılmaz"
            directory.refresh(2)
            fixture.settle(this)
            openEmployee("emp-1")
            verify(!search().visible)
            backend.clearRequests()
            Clicks.at(this, part("hrBackToList"))
            compare(directory.profile, false)
            const query = fixture.sentQuery(this, "/api/v1/hr/employees")
            compare(query.page_number, "2")
            compare(query.search, "Yılmaz")
            fixture.employeeTotal = 2
        }

        function test_switchingListsClearsTheSearch() {
            search().text = "Kaya"
            directory.refresh(2)
            fixture.settle(this)
            backend.clearRequests()
            Clicks.at(this, part("hrJobsTab"))
            compare(search().text, "")
            compare(search().placeholderText, "İş adı veya kodu ara")
            const jobs = fixture.sentQuery(this, "/api/v1/hr/jobs")
            compare(jobs.page_number, "1")
            compare(jobs.search, "")
            fixture.settle(this)
            search().text = "Ataşehir"
            Clicks.at(this, part("hrEmployeesTab"))
            compare(directory.kind, "employees")
            const employees = fixture.sentQuery(this, "/api/v1/hr/employees")
            compare(employees.page_number, "1")
            compare(employees.search, "")
        }

        function test_searchWaitsForTypingToPause() {
            const delay = part("hrSearchDelay")
            search().forceActiveFocus()
            keyClick(Qt.Key_K)
            keyClick(Qt.Key_A)
            verify(delay.running)
            compare(backend.requestsTo("/api/v1/hr/employees").length, 0, "nothing while typing")
            tryVerify(() => fixture.lastQuery("/api/v1/hr/employees").search === "ka")
            compare(fixture.lastQuery("/api/v1/hr/employees").page_number, "1")
            fixture.settle(this)

            backend.clearRequests()
            keyClick(Qt.Key_Y)
            keyClick(Qt.Key_Return)
            compare(fixture.sentQuery(this, "/api/v1/hr/employees").search, "kay", "Enter asks at once")
            verify(!delay.running, "and the timer does not ask again")

            keyClick(Qt.Key_A)
            verify(delay.running)
            directory.visible = false
            verify(!delay.running, "a hidden directory asks nothing")
        }

        function test_jobCardRowOpensTheAssignedEmployee() {
            openJob("job-1")
            table().openRequested(fixture.assignments[0])
            compare(directory.kind, "employees")
            compare(directory.profile, true)
            tryVerify(() => backend.hr.employee.id === "emp-2")
            compare(backend.hr.job.id, undefined)
            fixture.settle(this)
            compare(part("hrBackToList").text, "‹ Personel listesi")
        }

        function test_refreshLoadsPageOneOfWhatIsShown() {
            search().text = "Ayşe"
            directory.refresh(2)
            fixture.settle(this)
            backend.clearRequests()
            directory.refresh()
            const query = fixture.sentQuery(this, "/api/v1/hr/employees")
            compare(query.page_number, "1")
            compare(query.search, "Ayşe")
            compare(directory.listPages.employees, 1)
            fixture.settle(this)
            openEmployee("emp-1")
            Clicks.at(this, part("hrSection_payroll"))
            fixture.settle(this)
            backend.clearRequests()
            directory.refresh()
            compare(fixture.sentQuery(this, "/api/v1/hr/payroll").page_number, "1")
            fixture.settle(this)
            compare(backend.requestsTo("/api/v1/hr/payroll").length, 1)
            compare(backend.requestsTo("/api/v1/hr/employees").length, 0)
        }

        function test_actions_data() {
            return [
                { tag: "employee list", card: "", primary: "Yeni personel", task: 0, fresh: true,
                  menu: [0, 1, 2, 3, 4, 5, 6, 7] },
                { tag: "job list", card: "jobs", list: true, primary: "Yeni iş", task: 1, fresh: true,
                  menu: [0, 1, 2, 3, 4, 5, 6, 7] },
                { tag: "employee card", card: "employee", primary: "Ödeme / avans", task: 6, fresh: false,
                  menu: [0, 2, 3, 4, 5, 6, 7] },
                { tag: "job card", card: "job", primary: "Personel ata", task: 2, fresh: false, menu: [1, 2] }
            ]
        }
        function test_actions(data) {
            if (data.card === "jobs")
                Clicks.at(this, part("hrJobsTab"))
            else if (data.card === "employee")
                openEmployee("emp-1")
            else if (data.card === "job")
                openJob("job-1")
            fixture.settle(this)

            const primary = part("hrPrimaryAction")
            compare(primary.text, data.primary)
            Clicks.at(this, primary)
            compare(taskSpy.count, 1)
            compare(taskSpy.signalArguments[0][0], data.task)
            compare(taskSpy.signalArguments[0][1], data.fresh)

            Clicks.at(this, part("hrActionsButton"))
            tryCompare(menu(), "opened", true)
            const names = []
            for (let i = 0; i < menu().count; ++i)
                names.push(menu().itemAt(i).objectName)
            compare(names, data.menu.map(task => "hrTask" + task))
            compare(menu().itemAt(0).text, directory.taskTitles[data.menu[0]])
            Clicks.press(this, menu().itemAt(data.menu.length - 1))
            compare(taskSpy.count, 2)
            compare(taskSpy.signalArguments[1][0], data.menu[data.menu.length - 1])
            compare(taskSpy.signalArguments[1][1], false)
        }

        function test_buttonsWaitWhileLocked() {
            fixture.holdCards = true
            directory.open({ "id": "emp-1" })
            verify(directory.locked)
            tryVerify(() => backend.heldCount() === 1)
            for (const name of ["hrPrimaryAction", "hrActionsButton", "hrBackToList", "hrSection_payroll"])
                verify(!part(name).enabled, name)
            directory.leaveProfile()
            compare(directory.profile, true, "no way back while the card loads")
            backend.releaseAll()
            fixture.settle(this)
            verify(part("hrBackToList").enabled)
        }

        function test_detailValue_data() {
            return [
                { tag: "missing", key: "gross_salary", value: null, shown: "—" },
                { tag: "absent", key: "note", value: undefined, shown: "—" },
                { tag: "void", key: "is_void", value: true, shown: "Evet" },
                { tag: "not reversed", key: "is_reversed", value: false, shown: "Hayır" },
                { tag: "a status", key: "status", value: "UNPAID_LEAVE", shown: "Ücretsiz izin" },
                { tag: "a statement kind", key: "kind", value: "REVERSAL", shown: "Ters kayıt" },
                { tag: "a date", key: "work_date", value: "2025-03-03", shown: "03.03.2025" },
                { tag: "a rate's start", key: "effective_from", value: "2025-01-01", shown: "01.01.2025" },
                { tag: "a period", key: "period", value: "2025-02-01", shown: "01.02.2025" },
                { tag: "a number", key: "sgk_days", value: 28, shown: "28" },
                { tag: "an amount", key: "amount_delta", value: "-20000.00", shown: "-20000.00" }
            ]
        }
        function test_detailValue(data) {
            compare(directory.detailValue(data.value, data.key), data.shown)
        }

        function test_detailsDialogShowsTheRow() {
            openEmployee("emp-1")
            table().openRequested(fixture.statement[1])
            const dialog = findChild(directory, "hrDetailsDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Personel kaydı ayrıntısı")
            const lines = []
            for (let i = 0; i < 6; ++i) {
                const line = findChild(dialog.contentItem, "hrDetailLine" + i)
                compare(line.textFormat, Text.PlainText)
                lines.push(line.text)
            }
            compare(lines, ["Tarih: 03.03.2025", "İşlem: Hakediş", "Tutar · TRY: 1925.00",
                            "İşlem sonrası bakiye: 32450.00", "Açıklama: Puantaj · 1 gün", "Ters kayıtlı: Evet"])
            verify(dialog.width <= 600)
            directory.visible = false
            tryCompare(dialog, "opened", false)
        }

        function test_resetReturnsToTheEmployeeList() {
            Clicks.at(this, part("hrJobsTab"))
            search().text = "Kadıköy"
            fixture.settle(this)
            openJob("job-1")
            directory.reset()
            compare(directory.kind, "employees")
            compare(directory.profile, false)
            compare(directory.section, "statement")
            compare(directory.listPages, { "employees": 1, "jobs": 1 })
            compare(search().text, "")
        }
    }
}
