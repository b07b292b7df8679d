import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"

// The HR page over the real HR controller and a fake server: choosing tasks,
// the review and the preview of postings, the result, the account task with
// its corrections, a save whose outcome is unknown, hiding the page and the
// end of a session.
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

    HrPage {
        id: page
        anchors.fill: parent
        lookup: backend.lookup
        controller: backend.hr
    }

    Component {
        id: freshPage
        HrPage {
            anchors.fill: parent
            lookup: backend.lookup
            controller: backend.hr
        }
    }

    TestCase {
        name: "HrPage"
        when: windowShown

        // The statement as the fixture serves it before any save.
        property var statementBefore: []
        function initTestCase() {
            statementBefore = fixture.statement
        }

        readonly property var payrollPreview: ({
            "expected_hash": "5be07d41", "employee_id": "emp-1", "amount_net": "38500.00",
            "balance_before": "12450.00", "balance_after": "50950.00", "message": "Mart 2025 maaşı eklenecek."
        })

        function part(name) { return findChild(page, name) }
        function directory() { return part("hrDirectory") }
        function operation() { return part("hrOperationDialog") }
        function review() { return part("hrOperationReview") }
        function result() { return part("hrOperationResult") }
        function inDialog(dialog, name) {
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }
        function factTexts(facts) { return facts.map(fact => fact.label + "=" + DateFormat.factValue(fact)) }

        function openCard(id) {
            directory().open({ "id": id })
            tryVerify(() => backend.hr.employee.id === id)
            fixture.settle(this)
        }
        function loadJob(id) {
            backend.hr.openJob(id)
            tryVerify(() => backend.hr.job.id === id)
            fixture.settle(this)
        }
        function type(dialog, name, text) {
            const field = inDialog(dialog, name)
            field.forceActiveFocus()
            for (const character of text)
                keyClick(character)
        }
        function choose(index, fresh) {
            page.chooseTask(index, fresh === true)
            if (index <= 6) {
                waitOpened(operation)
                // The focus the dialog moves on opening lands before the test types.
                Frames.next(operation().contentItem)
            }
        }
        // Waits until the dialog that `dialog()` finds (built on first use) is open.
        function waitOpened(dialog) {
            tryVerify(() => dialog() !== null && dialog().opened, 5000, "a dialog opens")
        }
        function submit() {
            Clicks.at(this, inDialog(operation(), "previewHrOperation"))
        }
        // A payroll of 38500 for the open employee, up to its review.
        function payrollReview() {
            backend.route("POST", "/api/v1/hr/payroll/preview", payrollPreview)
            choose(5)
            type(operation(), "hrPayroll_net_salary", "38500")
            submit()
            waitOpened(review)
        }

        function init() {
            page.visible = true
            fixture.holdCards = false
            backend.releaseAll()
            fixture.signIn(this)
            backend.route("POST", "/api/v1/hr/payroll", { "id": "pr-90", "entry_id": "ent-130" })
            backend.route("POST", "/api/v1/hr/payments/preview", {
                "expected_hash": "a1", "amount_net": "-5000.00", "balance_before": "12450.00",
                "balance_after": "7450.00" })
            backend.route("POST", "/api/v1/hr/payments", { "id": "pay-77" })
            backend.route("POST", "/api/v1/hr/employees/emp-1/rates", { "id": "rt-12" })
            backend.clearRequests()
        }
        function cleanup() {
            if (page.task !== -1 && !page.locked)
                page.returnToTasks()
            fixture.statement = statementBefore
        }

        function test_choosingIsRefusedWhileLocked() {
            fixture.holdCards = true
            directory().open({ "id": "emp-1" })
            tryVerify(() => backend.heldCount() === 1)
            page.chooseTask(6, false)
            compare(page.task, -1, "busy")
            backend.releaseAll()
            fixture.settle(this)

            backend.routeError("POST", "/api/v1/hr/payments", 503, "Sunucu yanıt vermedi.")
            backend.route("POST", "/api/v1/hr/payments/preview", { "expected_hash": "a1", "amount_net": "-5000.00" })
            choose(6)
            type(operation(), "hrPayment_amount", "5000")
            submit()
            waitOpened(review)
            Clicks.at(this, inDialog(review(), "postHrOperation"))
            tryCompare(backend.hr, "pending", true)
            fixture.settle(this)
            page.chooseTask(3, false)
            compare(page.task, 6, "a pending write")
            page.requestReturnToTasks()
            compare(page.task, 6)
        }

        function test_tasksFromAnEmployeeCard_data() {
            return [0, 1, 2, 3, 4, 5, 6, 7].map(index => ({
                tag: "task " + index, task: index, keepsJob: [1, 2, 4, 5, 6].indexOf(index) >= 0 }))
        }
        function test_tasksFromAnEmployeeCard(data) {
            openCard("emp-1")
            loadJob("job-1")
            page.chooseTask(data.task, false)
            compare(page.task, data.task)
            compare(backend.hr.employee.id, "emp-1")
            compare(backend.hr.job.id, data.keepsJob ? "job-1" : undefined)
            compare(page.sectionIndex, [1, 0, 0, 1, 2, 3, 4, 5][data.task])
        }

        function test_tasksFromAListStartEmpty_data() {
            return [
                { tag: "the primary action", fresh: true, task: 0 },
                { tag: "a menu item", fresh: false, task: 4 },
                { tag: "the account", fresh: false, task: 7 }
            ]
        }
        function test_tasksFromAListStartEmpty(data) {
            loadJob("job-1")
            backend.hr.openEmployee("emp-1")
            fixture.settle(this)
            page.chooseTask(data.task, data.fresh)
            compare(backend.hr.employee.id, undefined)
            compare(backend.hr.job.id, undefined)
            compare(page.step, data.task === 7 ? 1 : 2)
        }

        // The statement's entry that the payroll "pr-90" booked, with the
        // balance after it as the server holds it.
        function savedEntry(balance) {
            return { "id": "ent-130", "entry_date": "2025-03-31", "kind": "EARNING", "job_code": null,
                     "amount_delta": "38500.00", "balance_after": balance, "note": "Mart 2025 maaşı",
                     "is_reversed": false, "source_type": "PAYROLL", "source_id": "pr-90" }
        }

        // Saved after another entry of the employee came in since the review,
        // the card tells the record's balance, never the review's, and says
        // that the balance moved.
        function test_savedBalanceIsTheRecords() {
            openCard("emp-1")
            payrollReview()
            fixture.statement = [savedEntry("90950.00"),
                                 { "id": "ent-129", "entry_date": "2025-03-30", "kind": "EARNING",
                                   "job_code": null, "amount_delta": "39500.00", "balance_after": "51950.00",
                                   "note": "Mart 2025 maaşı", "is_reversed": false,
                                   "source_type": "PAYROLL", "source_id": "pr-89" }].concat(statementBefore)
            Clicks.at(this, inDialog(review(), "postHrOperation"))
            waitOpened(result)
            const card = inDialog(result(), "hrResultCard")
            tryVerify(() => factTexts(card.totals).indexOf("Kaydedilen işlem sonrası bakiye / TRY=90950.00") >= 0,
                      5000, factTexts(card.totals).join(" | "))
            compare(factTexts(card.totals), ["İncelemedeki işlem sonrası bakiye / TRY=50950.00",
                                             "Kaydedilen işlem sonrası bakiye / TRY=90950.00"])
            verify(card.nextStep.indexOf("başka kayıtlarla değişti") >= 0, card.nextStep)
            Clicks.at(this, findChild(result().footer, "closeHrOperationResult"))
        }

        function test_postingReviewShowsTheBalances() {
            openCard("emp-1")
            payrollReview()
            compare(page.step, 3)
            const card = findChild(review().contentItem, "reviewCard")
            compare(card.amount, "38500.00")
            compare(card.amountLabel, "NET HAKEDİŞ")
            compare(card.nextStep, "Mart 2025 maaşı eklenecek.")
            const facts = factTexts(review().facts)
            compare(facts[0], "Personel=Ayşe Yılmaz")
            compare(facts[1], "İş=Genel personel hesabı · işe bağlanmadı")
            compare(facts.slice(-2), ["Önceki bakiye / TRY=12450.00", "İşlem sonrası bakiye / TRY=50950.00"])
            verify(facts.indexOf("Maaş ayı · 01.AA.YYYY=01.03.2025") > 0, facts.join(" | "))
            verify(facts.indexOf("Onaylanan net maaş · TRY=38500") > 0)
            verify(!facts.some(fact => fact.indexOf("Brüt maaş") === 0), "an empty field is left out")
            const sent = backend.requestsTo("/api/v1/hr/payroll/preview")[0].json
            compare(sent.job_id, null)
            compare(sent.link_job, undefined)

            // The statement read after the save holds the saved entry.
            fixture.statement = [savedEntry("50950.00")].concat(statementBefore)
            Clicks.at(this, inDialog(review(), "postHrOperation"))
            waitOpened(result)
            compare(page.step, 4)
            verify(!operation().opened)
            const card2 = inDialog(result(), "hrResultCard")
            compare(card2.badge, "PERSONEL KAYDI TAMAMLANDI")
            compare(card2.title, "Aylık maaş / SGK")
            compare(card2.amountLabel, "KAYDEDİLEN HAKEDİŞ")
            tryVerify(() => factTexts(card2.totals).join(" | ")
                      === "Önceki bakiye / TRY=12450.00 | Kaydedilen işlem sonrası bakiye / TRY=50950.00",
                      5000, factTexts(card2.totals).join(" | "))
            const id = card2.facts[card2.facts.length - 1]
            compare(id.label, "Kayıt kimliği")
            compare(id.value, "pr-90")
            compare(id.mono, true)
            const close = findChild(result().footer, "closeHrOperationResult")
            compare(close.text, "Karta dön")
            fixture.settle(this)
            verify(backend.requestsTo("/api/v1/hr/payroll").some(request => request.query.page_number === "1"),
                   "the payroll history")
            Clicks.at(this, close)
            compare(page.task, -1)
            verify(!result().opened)
        }

        function test_reviewWaitsForAPostablePreview() {
            openCard("emp-1")
            backend.routeError("POST", "/api/v1/hr/payments/preview", 422, "Tutar bakiyeyi aşıyor.")
            choose(6)
            type(operation(), "hrPayment_amount", "999999")
            submit()
            tryCompare(page, "awaitingPreview", false)
            fixture.settle(this)
            compare(page.step, 2)
            verify(operation().opened)
            verify(review() === null || !review().opened)
            compare(operation().errorText, "Tutar bakiyeyi aşıyor.")
        }

        function test_lateAndHiddenPreviewAnswers() {
            openCard("emp-1")
            backend.route("POST", "/api/v1/hr/payroll/preview", payrollPreview, { "held": true })
            choose(5)
            type(operation(), "hrPayroll_net_salary", "38500")
            submit()
            tryVerify(() => backend.heldCount() === 1)
            verify(page.awaitingPreview)
            page.returnToTasks()
            backend.releaseAll()
            fixture.settle(this)
            verify(backend.hr.canPost, "the controller took the answer")
            verify(review() === null || !review().opened, "no review after the task was left")
            compare(page.step, 0)

            backend.hr.invalidate()
            choose(5)
            type(operation(), "hrPayroll_net_salary", "38500")
            submit()
            tryVerify(() => backend.heldCount() === 1)
            page.visible = false
            verify(!operation().opened, "hidden, the dialog closes")
            compare(page.task, 5, "without ending the task")
            backend.releaseAll()
            fixture.settle(this)
            compare(page.step, 3)
            verify(!review().opened, "not over another page")
            page.visible = true
            waitOpened(review)
            verify(operation().opened)
        }

        function test_reviewFactsOfCards() {
            choose(0, true)
            compare(operation().title, "Yeni personel")
            type(operation(), "hrEmployee_employee_no", "P-0050")
            type(operation(), "hrEmployee_full_name", "Selin Ak")
            inDialog(operation(), "hrEmployee_employment_type").currentIndex = 1
            submit()
            waitOpened(review)
            compare(factTexts(review().facts), ["Personel numarası=P-0050", "Ad soyad=Selin Ak",
                "Çalışan türü=Proje personeli", "İşe giriş · GG.AA.YYYY=14.03.2025", "Etkinlik=Etkin"])
            compare(review().notice, operation().operationHint)
            Clicks.at(this, findChild(review().footer, "reviewBackButton"))
            compare(page.step, 2)
            verify(operation().opened)
            page.returnToTasks()

            choose(1, true)
            type(operation(), "hrJob_code", "IS-2025-011")
            type(operation(), "hrJob_name", "Moda cephe boya")
            submit()
            waitOpened(review)
            compare(factTexts(review().facts).slice(0, 1), ["Müşteri=Müşteriye bağlanmadı"])
            compare(page.reviewed.customer_id, null)
        }

        function test_savedCardsTurnTheDirectory() {
            backend.route("POST", "/api/v1/hr/employees", { "id": "emp-2", "full_name": "Mehmet Kaya" })
            Clicks.at(this, findChild(directory(), "hrJobsTab"))
            fixture.settle(this)
            choose(0, true)
            type(operation(), "hrEmployee_employee_no", "P-0021")
            type(operation(), "hrEmployee_full_name", "Mehmet Kaya")
            submit()
            waitOpened(review)
            Clicks.at(this, inDialog(review(), "postHrOperation"))
            waitOpened(result)
            compare(directory().kind, "employees")
            compare(directory().profile, true)
            fixture.settle(this)
            compare(directory().title, "Mehmet Kaya")
            compare(findChild(result().footer, "closeHrOperationResult").text, "Karta dön")
            compare(page.savedRecord.id, "emp-2")
        }

        function test_historiesAskedAfterASave_data() {
            return [
                { tag: "payment", task: 6, field: "hrPayment_amount", value: "5000", asks: "" },
                { tag: "rate", task: 3, field: "hrRate_net_rate", value: "1925", asks: "rates" }
            ]
        }
        function test_historiesAskedAfterASave(data) {
            openCard("emp-1")
            choose(data.task)
            type(operation(), data.field, data.value)
            submit()
            waitOpened(review)
            fixture.settle(this)
            backend.clearRequests()
            Clicks.at(this, inDialog(review(), "postHrOperation"))
            waitOpened(result)
            compare(result().rejectText, "Karta dön")
            if (data.task === 6)
                compare(inDialog(result(), "hrResultCard").amountLabel, "KAYDEDİLEN ÖDEME / AVANS")
            fixture.settle(this)
            // The controller reopens the employee after every save, which asks
            // for its rates once; the page asks once more after a rate.
            const rates = backend.requestsTo("/api/v1/hr/employees/emp-1/rates")
                .filter(request => request.method === "GET").length
            compare(rates, data.asks === "" ? 1 : 2)
            keyClick(Qt.Key_Escape)
            compare(page.task, -1, "Escape closes the result as its button does")
            verify(!result().opened)
        }

        function test_accountTaskFromAList() {
            page.chooseTask(7, false)
            compare(page.step, 1)
            const next = part("hrNextButton")
            verify(next.visible)
            verify(!next.enabled)
            compare(part("hrBackButton").text, "Listeye dön")
            verify(!directory().visible)
            part("hrEmployeePicker").choose({ "id": "emp-1", "full_name": "Ayşe Yılmaz" })
            tryVerify(() => backend.hr.employee.id === "emp-1")
            fixture.settle(this)
            verify(next.enabled)
            verify(part("hrLegacyTaskContext").visible)
            backend.clearRequests()
            Clicks.at(this, next)
            compare(page.step, 2)
            compare(page.sectionIndex, 5)
            compare(fixture.sentQuery(this, "/api/v1/hr/employees/emp-1/statement").page_number, "1")
            fixture.settle(this)
            Clicks.at(this, part("hrBackButton"))
            compare(page.task, -1)
            compare(page.step, 0)
            verify(directory().visible)
        }

        function test_accountTaskFromACard() {
            openCard("emp-1")
            page.chooseTask(7, false)
            compare(page.step, 2)
            compare(page.historyKind, "statement")
            compare(part("hrBackButton").text, "Karta dön")
            compare(part("hrHistoryHeading").text, "PERSONELİN ALACAK–BORÇ EKSTRESİ")
            const list = part("hrHistoryList")
            tryCompare(list, "count", 2)
            compare(part("hrHistoryText0").text,
                    "10.03.2025 · Ödeme · Genel hesap\nTutar -20000.00 TRY · Son bakiye 12450.00\nHavale · Garanti BBVA")
            compare(part("hrHistoryText0").textFormat, Text.PlainText)
        }

        function test_historyText_data() {
            return [
                { tag: "rate", section: 1, row: { "effective_from": "2025-01-01", "basis": "HOURLY", "net_rate": "240.00" },
                  text: "01.01.2025 · saatlik\nNet 240.00 TRY · Brüt aylık —" },
                { tag: "leave", section: 2, row: { "work_date": "2025-03-03", "status": "PAID_LEAVE", "days": "1.000",
                  "hours": "0.000", "amount_net": "1925.00", "basis": "MONTHLY", "is_void": true },
                  text: "03.03.2025 · İşsiz izin kaydı · İPTAL\nÜcretli izin · 1.000 gün / 0.000 saat\nHakediş 1925.00 TRY · aylık" },
                { tag: "payroll", section: 3, row: { "period": "2025-03-01", "net_salary": "38500.00", "sgk_days": null,
                  "is_void": true },
                  text: "03.2025 · TERS KAYITLI · Net 38500.00 TRY\nBrüt — · SGK gün —\nSGK personel — / işveren —\nSicil: —" },
                { tag: "reversal", section: 5, row: { "entry_date": "2025-02-15", "kind": "REVERSAL", "job_code": "IS-2025-007",
                  "amount_delta": "5000.00", "balance_after": "-7975.00" },
                  text: "15.02.2025 · Ters kayıt · IS-2025-007\nTutar 5000.00 TRY · Son bakiye -7975.00\n" },
                { tag: "statement figures missing", section: 5, row: { "entry_date": "2025-02-15", "kind": "PAYMENT" },
                  text: "15.02.2025 · Ödeme · Genel hesap\nTutar — TRY · Son bakiye —\n" },
                { tag: "payroll figures missing", section: 3, row: { "period": "2025-03-01" },
                  text: "03.2025 · Net — TRY\nBrüt — · SGK gün —\nSGK personel — / işveren —\nSicil: —" },
                { tag: "unknown kind", section: 5, row: { "entry_date": "2025-02-15", "kind": "BONUS", "is_reversed": true,
                  "amount_delta": "1", "balance_after": "1", "note": "Prim" },
                  text: "15.02.2025 · BONUS · Genel hesap · TERS KAYITLI\nTutar 1 TRY · Son bakiye 1\nPrim" }
            ]
        }
        function test_historyText(data) {
            page.sectionIndex = data.section
            compare(page.historyText(data.row), data.text)
            compare(page.basisName("WEEKLY"), "—")
        }

        function test_corrections_data() {
            return [
                { tag: "payroll", section: 3, index: 0, method: "/api/v1/hr/entries/ent-101/reverse" },
                { tag: "attendance", section: 2, index: 0, method: "/api/v1/hr/attendance/att-311/void" },
                { tag: "statement", section: 5, index: 0, method: "/api/v1/hr/entries/ent-112/reverse" },
                { tag: "a reversed statement row", section: 5, index: 1, none: true }
            ]
        }
        function test_corrections(data) {
            openCard("emp-1")
            page.chooseTask(7, false)
            Clicks.at(this, part("hrHistory" + data.section))
            fixture.settle(this)
            tryVerify(() => part("hrCorrect" + data.index) !== null)
            const button = part("hrCorrect" + data.index)
            if (data.none) {
                verify(!button.visible, "a reversed row offers no correction")
                return
            }
            verify(button.visible)
            backend.route("POST", data.method, { "id": "rev-1" })
            Clicks.at(this, button)
            const dialog = part("hrReverseDialog")
            tryCompare(dialog, "opened", true)
            type(dialog, "hrReversalReason", "Yanlis giris")
            Clicks.at(this, findChild(dialog.footer, "hrReverseConfirm"))
            tryVerify(() => backend.requestsTo(data.method).length === 1)
            compare(backend.requestsTo(data.method)[0].json.reason, "Yanlis giris")
            fixture.settle(this)
            compare(page.step, 2, "the account stays")
            compare(inDialog(dialog, "hrReversalReason").text, "")
            // The employee and its histories read again keep the correction's word.
            const banner = part("hrBanner")
            verify(banner.visible)
            compare(banner.text, "İK kaydı kaydedildi.")
            compare(banner.severity, "info")
        }

        function test_noCorrectionOfVoidReversedOrReversalRows() {
            fixture.statement = fixture.statement.concat([
                { "id": "ent-99", "entry_date": "2025-02-15", "kind": "REVERSAL", "amount_delta": "5000.00",
                  "balance_after": "-7975.00", "is_reversed": false }])
            fixture.attendance = fixture.attendance.concat([
                { "id": "att-300", "work_date": "2025-02-27", "status": "WORKED", "days": "1.000", "hours": "8.000",
                  "amount_net": "1925.00", "basis": "DAILY", "is_void": true }])
            fixture.serve()
            openCard("emp-1")
            page.chooseTask(7, false)
            tryVerify(() => part("hrCorrect2") !== null)
            verify(part("hrCorrect0").visible)
            verify(!part("hrCorrect1").visible, "reversed")
            verify(!part("hrCorrect2").visible, "a reversal")
            Clicks.at(this, part("hrHistory2"))
            fixture.settle(this)
            tryVerify(() => part("hrCorrect1") !== null && part("hrHistoryList").count === 2)
            verify(!part("hrCorrect1").visible, "void")
            Clicks.at(this, part("hrHistory1"))
            fixture.settle(this)
            verify(!part("hrCorrect0").visible, "rates carry no correction")
            fixture.statement = fixture.statement.slice(0, 2)
            fixture.attendance = fixture.attendance.slice(0, 1)
        }

        function test_uncertainSaveIsRetried() {
            openCard("emp-1")
            backend.routeError("POST", "/api/v1/hr/employees/emp-1/rates", 503, "Sunucu yanıt vermedi.")
            choose(3)
            type(operation(), "hrRate_net_rate", "1925")
            submit()
            waitOpened(review)
            Clicks.at(this, inDialog(review(), "postHrOperation"))
            tryCompare(backend.hr, "pending", true)
            fixture.settle(this)
            const banner = part("hrBanner")
            verify(banner.visible)
            compare(banner.severity, "pending")
            // The sentence names the retry that stands beside it.
            verify(banner.text.indexOf("“Aynı kaydı kontrol et / tekrar dene”") > 0)
            verify(part("retryHrButton").visible)
            compare(part("retryHrButton").text, "Aynı kaydı kontrol et / tekrar dene")
            verify(findChild(operation(), "hrOperationRetry").visible)
            compare(page.step, 3)
            page.chooseTask(0, true)
            compare(page.task, 3)

            // Leaving the dialog asks first and keeps the task in hand.
            Clicks.at(this, findChild(operation().footer, "hrOperationCancel"))
            const leave = findChild(operation(), "hrOperationPending")
            tryCompare(leave, "opened", true)
            Clicks.at(this, findChild(leave.footer, "confirmReviewButton"))
            tryCompare(operation(), "opened", false)
            compare(page.task, 3)
            verify(part("resumeHrOperation").visible)

            backend.route("POST", "/api/v1/hr/employees/emp-1/rates", { "id": "rt-12" })
            // The closed dialogs' shade no longer takes the press.
            tryCompare(operation(), "visible", false)
            tryCompare(leave, "visible", false)
            waitForItemPolished(part("retryHrButton").parent)
            Clicks.at(this, part("retryHrButton"))
            waitOpened(result)
            compare(page.step, 4)
            verify(!part("retryHrButton").visible)
            compare(backend.requestsTo("/api/v1/hr/employees/emp-1/rates")
                    .filter(request => request.method === "POST").length, 2)
        }

        function test_definiteFailureReturnsToTheForm() {
            openCard("emp-1")
            backend.routeError("POST", "/api/v1/hr/employees/emp-1/rates", 409, "Kayıt değişti.")
            choose(3)
            type(operation(), "hrRate_net_rate", "1925")
            submit()
            waitOpened(review)
            Clicks.at(this, inDialog(review(), "postHrOperation"))
            tryCompare(page, "step", 2)
            verify(!review().opened)
            verify(operation().opened)
            compare(operation().errorText, "Kayıt değişti.")
        }

        function test_hidingKeepsTheTask() {
            openCard("emp-1")
            choose(3)
            type(operation(), "hrRate_net_rate", "1925")
            page.visible = false
            verify(!operation().opened)
            compare(page.task, 3)
            page.visible = true
            waitOpened(operation)
            compare(inDialog(operation(), "hrRate_net_rate").text, "1925", "the entry is kept")
            submit()
            waitOpened(review)
            Clicks.at(this, inDialog(review(), "postHrOperation"))
            waitOpened(result)
            page.visible = false
            verify(!result().opened)
            page.visible = true
            waitOpened(result)
            compare(page.step, 4)
        }

        function test_resumeButtonAfterLeavingAPendingDialog() {
            openCard("emp-1")
            choose(3)
            operation().close()
            const resume = part("resumeHrOperation")
            tryCompare(resume, "visible", true)
            Clicks.at(this, resume)
            waitOpened(operation)
            verify(!resume.visible)
        }

        function test_signOutEndsEverything() {
            Clicks.at(this, findChild(directory(), "hrJobsTab"))
            fixture.settle(this)
            findChild(directory(), "hrDirectorySearch").text = "Kadıköy"
            backend.hr.openEmployee("emp-1")
            fixture.settle(this)
            choose(6)
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            tryCompare(operation(), "opened", false)
            compare(page.task, -1)
            compare(page.step, 0)
            compare(page.initialized, false)
            compare(directory().kind, "employees")
            compare(directory().profile, false)
            compare(findChild(directory(), "hrDirectorySearch").text, "")
        }

        function test_headerAndRefresh() {
            const header = part("pageHeader")
            compare(header.title, "Personel listesi")
            verify(page.canRefresh)
            backend.clearRequests()
            page.refreshPage()
            compare(fixture.sentQuery(this, "/api/v1/hr/employees").page_number, "1")
            fixture.settle(this)
            openCard("emp-2")
            choose(4)
            compare(header.title, "Günlük puantaj")
            verify(!page.canRefresh)
            verify(!directory().enabled)
        }

        // The employee and job cards and the account task are built the first
        // time each shows, and kept; the task menu the first time it opens.
        function test_partsBuiltWhenFirstShown() {
            page.visible = false
            const fresh = createTemporaryObject(freshPage, root)
            const item = name => findChild(fresh, name)
            tryVerify(() => item("hrDirectory") !== null)
            for (const name of ["hrTaskMenu", "hrProfileContext", "hrJobContext", "hrSection_statement", "hrScroll"])
                compare(item(name), null, name)

            Clicks.at(this, item("hrActionsButton"))
            tryCompare(item("hrTaskMenu"), "opened", true)
            compare(item("hrTaskMenu").count, 8)
            item("hrTaskMenu").close()
            tryCompare(item("hrTaskMenu"), "visible", false)

            item("hrDirectory").open({ "id": "emp-1" })
            tryVerify(() => backend.hr.employee.id === "emp-1")
            fixture.settle(this)
            const card = item("hrProfileContext")
            verify(card.visible)
            compare(card.facts[0].value, backend.hr.employee.employee_no)
            verify(item("hrSection_statement").visible)
            compare(item("hrJobContext"), null)

            fresh.chooseTask(7, false)
            const account = item("hrScroll")
            verify(account !== null)
            verify(account.visible)
            compare(item("hrHistoryHeading").text, "PERSONELİN ALACAK–BORÇ EKSTRESİ")
            fresh.returnToTasks()
            verify(!account.visible)
            verify(card.visible)
            compare(item("hrScroll"), account, "kept")
            compare(item("hrProfileContext"), card, "kept")
        }
    }
}
