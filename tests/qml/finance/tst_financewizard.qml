import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The finance operation wizard of the finance page over the real finance
// controller and a fake server: start values, the payload of each kind as the
// server receives it, the form's checks, the status changes of a cheque, the
// installment plan, the review, the save and what the page does after it.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    FinancePage {
        id: page
        width: root.width
        height: root.height
        controller: backend.finance
        lookup: backend.lookup
        session: backend.session
    }

    TestCase {
        name: "FinanceWizard"
        when: windowShown

        readonly property var accounts: ({
            "a-cus": { "id": "a-cus", "name": "Demir Yapı Malzemeleri Ltd. Şti.", "party_kind": "CUSTOMER",
                       "balance": "18450.00" },
            "a-sup": { "id": "a-sup", "name": "Akdeniz Kablo A.Ş.", "party_kind": "SUPPLIER", "balance": "-7200.50" },
            "a-len": { "id": "a-len", "name": "Anadolu Bankası", "party_kind": "LENDER", "balance": "-50000" }
        })
        readonly property var preview: ({
            "expected_hash": "h-1",
            "effects": [{ "name": "Demir Yapı Malzemeleri Ltd. Şti.", "before": "18450.00", "after": "17200.00" }],
            "treasury_effects": [{ "name": "Ziraat Bankası TL", "before": "50000.00", "after": "51250.00" }]
        })
        readonly property var result: ({ "id": "op-1", "kind": "PAYMENT", "created_at": "2026-03-14T09:30:00Z",
                                         "entries": [{ "id": "e-1" }, { "id": "e-2" }], "allocation_count": 1 })

        // The page's items, then those inside its wizard dialogs.
        function child(name) {
            const found = findChild(page, name)
            if (found)
                return found
            for (const dialogName of ["financeEntryDialog", "loanInstallmentDialog"]) {
                const dialog = findChild(page, dialogName)
                const inside = dialog ? findChild(dialog.contentItem, name) || findChild(dialog.footer, name) : null
                if (inside)
                    return inside
            }
            return null
        }
        function editor(key) { return child("financeForm_" + key) }
        function settle() {
            tryCompare(backend.finance, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }
        function entryDialog() { return child("financeEntryDialog") }
        function previews() { return backend.requestsTo("/api/v1/finance/preview") }
        function lastPayload() {
            const sent = previews()
            verify(sent.length > 0, "a preview was sent")
            return sent[sent.length - 1].json
        }

        function init() {
            for (const section of ["accounts", "dues", "instruments", "loans", "sources"])
                backend.route("GET", "/api/v1/finance/" + section, { "items": [], "total": 0, "page": 1 })
            for (const id in accounts) {
                backend.route("GET", "/api/v1/finance/accounts/" + id, accounts[id])
                backend.route("GET", "/api/v1/finance/accounts/" + id + "/entries", { "items": [], "total": 0 })
            }
            backend.route("POST", "/api/v1/finance/preview", preview)
            backend.route("POST", "/api/v1/finance/operations", result)
            if (!backend.session.authenticated) {
                backend.signIn("ayse", "MASTER")
                tryCompare(backend.session, "authenticated", true)
            }
            page.visible = true
            page.profile = false
            page.section = "accounts"
            settle()
            backend.clearRequests()
        }
        function cleanup() {
            page.closeDialogs()
            page.cancelOperation()
            settle()
        }

        // Starts `kind` on `record` (in the profile of `account` when given)
        // and waits for the entry dialog.
        function start(kind, record, account) {
            if (account) {
                page.beginAccount(account)
                settle()
            }
            page.begin(kind, record || {})
            tryVerify(() => entryDialog() !== null && entryDialog().opened, 15000)
            backend.clearRequests()
        }
        function submit() {
            Clicks.at(this, child("previewFinanceAction"))
        }
        function submitted() {
            submit()
            settle()
            return lastPayload()
        }
        function chooseAccount(id) {
            child("financeAccountPicker").selection = { "id": id, "name": accounts[id].name }
        }
        function choose(key, value) {
            const select = editor(key)
            const index = select.model.findIndex(choice => choice.value === value)
            verify(index >= 0, key + " offers " + value)
            select.currentIndex = index
        }

        // ------------------------------------------------------------------

        function test_payloadPerKind_data() {
            const instrument = { "id": "ins-7", "number": "CEK-1042", "status": "PORTFOLIO", "direction": "IN",
                                 "revision": 5, "amount": "12500.00" }
            return [
                { tag: "PAYMENT", kind: "PAYMENT", fill: () => {
                      chooseAccount("a-cus")
                      editor("amount").text = "1250,5"
                      editor("description").text = "Mart tahsilatı"
                  },
                  expect: { "kind": "PAYMENT", "amount": "1250.5", "direction": "IN", "method": "BANK",
                            "account_id": "a-cus", "description": "Mart tahsilatı" },
                  absent: ["allocations", "treasury_account_id", "payment_reference"] },
                { tag: "OPENING", kind: "OPENING", fill: () => {
                      chooseAccount("a-sup")
                      editor("amount").text = "800"
                      choose("direction", "OUT")
                  },
                  expect: { "kind": "OPENING", "amount": "800", "direction": "OUT", "account_id": "a-sup",
                            "description": "" } },
                { tag: "INSTRUMENT", kind: "INSTRUMENT", fill: () => {
                      chooseAccount("a-cus")
                      choose("instrument_kind", "NOTE")
                      editor("amount").text = "5000"
                      editor("number").text = "SNT-77"
                      editor("bank").text = "Ziraat Bankası Konak"
                  },
                  expect: { "kind": "INSTRUMENT", "instrument_kind": "NOTE", "direction": "IN", "amount": "5000",
                            "number": "SNT-77", "bank": "Ziraat Bankası Konak", "drawer": "", "account_id": "a-cus" } },
                { tag: "LOAN in entry order", kind: "LOAN", fill: () => {
                      editor("contract_no").text = "KRD-2026-18"
                      editor("amount").text = "100000"
                      page.installments = [
                          { "due_date": "2026-06-01", "principal": "5000", "interest": "900", "fee": "0" },
                          { "due_date": "2026-05-01", "principal": "5000", "interest": "950", "fee": "25" }]
                  },
                  expect: { "kind": "LOAN", "contract_no": "KRD-2026-18", "amount": "100000", "bank": "" },
                  installments: ["2026-06-01", "2026-05-01"] },
                { tag: "INSTRUMENT_EVENT", kind: "INSTRUMENT_EVENT", record: instrument, fill: () => {},
                  expect: { "kind": "INSTRUMENT_EVENT", "target_id": "ins-7", "transition": "DEPOSIT",
                            "expected_revision": 5, "description": "" },
                  absent: ["endorsed_account_id", "account_id"] },
                { tag: "REVERSE with a short reason", kind: "REVERSE",
                  record: { "id": "ent-3", "operation_id": "op-9", "amount": "300" },
                  fill: () => { editor("description").text = "Hata" },
                  expect: { "kind": "REVERSE", "target_id": "op-9", "entry_id": "ent-3", "description": "Hata" } },
                { tag: "MATCH without a due", kind: "MATCH", record: { "id": "ent-4", "account_id": "a-cus" },
                  fill: () => { editor("amount").text = "75" },
                  expect: { "kind": "MATCH", "target_id": "ent-4" }, absent: ["amount"],
                  allocations: [{ "charge_id": "", "amount": "75" }] },
                { tag: "UNMATCH", kind: "UNMATCH", record: { "id": "al-2" }, fill: () => {},
                  expect: { "kind": "UNMATCH", "target_id": "al-2", "description": "" } },
                { tag: "CLASSIFY of a settlement", kind: "CLASSIFY", record: { "id": "src-5", "entry_kind": "SETTLEMENT" },
                  fill: () => {}, expect: { "kind": "CLASSIFY", "source_id": "src-5" } }
            ]
        }
        function test_payloadPerKind(data) {
            start(data.kind, data.record)
            data.fill()
            const sent = submitted()
            for (const key in data.expect)
                compare(sent[key], data.expect[key], key)
            compare(sent.entry_date, backend.finance.today)
            for (const key of data.absent || [])
                verify(!(key in sent), key + " is not sent")
            if (data.installments)
                compare(sent.installments.map(row => row.due_date), data.installments)
            if (data.allocations) {
                compare(sent.allocations.length, data.allocations.length)
                compare(sent.allocations[0].charge_id, data.allocations[0].charge_id)
                compare(sent.allocations[0].amount, data.allocations[0].amount)
            }
            if (data.kind === "CLASSIFY") {
                compare(sent.terms.mode, "CASH")
                compare(sent.terms.method, "CASH")
                verify(!child("classifyTermsMode") || !child("classifyTermsMode").visible)
            }
            verify(typeof sent.idempotency_key === "string" && sent.idempotency_key !== "")
        }

        function test_paymentStartValues_data() {
            return [
                { tag: "supplier profile", account: "a-sup", direction: "OUT" },
                { tag: "lender profile", account: "a-len", direction: "OUT" },
                { tag: "customer profile", account: "a-cus", direction: "IN" },
                { tag: "outside a profile", account: "", direction: "IN" }
            ]
        }
        function test_paymentStartValues(data) {
            start("PAYMENT", {}, data.account)
            compare(editor("direction").currentText, data.direction === "IN" ? "Tahsilat · para alındı"
                                                                             : "Ödeme · para verildi")
            compare(editor("method").currentText, "EFT / havale")
            compare(child("financeAccountPicker").visible, data.account === "")
            if (data.account !== "")
                compare(child("financeAccountPicker").currentValue, data.account)
        }

        function test_paymentFromADue() {
            const due = { "id": "due-4", "charge_id": "due-4", "account_id": "a-cus", "name": "Demir Yapı",
                          "document_no": "Fatura SF-2026-118", "remaining": "4200.00", "direction": "IN" }
            start("PAYMENT", due)
            compare(editor("amount").text, "4200.00")
            compare(editor("direction").currentText, "Tahsilat · para alındı")
            compare(editor("description").text, "Fatura SF-2026-118 tahsilatı")
            compare(child("financeChargeLine").text, "Fatura SF-2026-118 · Demir Yapı · Kalan: 4200.00 TRY")
            editor("amount").text = "1000"
            const sent = submitted()
            compare(sent.account_id, "a-cus")
            compare(sent.allocations.length, 1)
            compare(sent.allocations[0].charge_id, "due-4")
            compare(sent.allocations[0].amount, "1000")
        }

        function test_purchaseWithoutNumberOrDirection() {
            start("PAYMENT", { "charge_id": "ch-9", "account_id": "a-sup", "name": "Akdeniz Kablo", "remaining": "90" })
            compare(editor("description").text, "Belge ödemesi")
            compare(editor("direction").currentText, "Ödeme · para verildi")
        }

        function test_amountChecks_data() {
            return [
                { tag: "decimal comma", amount: "12,5", sent: "12.5", message: "" },
                { tag: "zero", amount: "0", sent: null, message: "Bu değer sıfırdan büyük olmalı." },
                { tag: "five decimals", amount: "1.12345", sent: null,
                  message: "En fazla 4 ondalık basamak kullanın; binlik ayırıcı eklemeyin." }
            ]
        }
        function test_amountChecks(data) {
            start("PAYMENT")
            chooseAccount("a-cus")
            editor("amount").text = data.amount
            submit()
            settle()
            if (data.sent === null) {
                compare(previews().length, 0)
                compare(child("financeForm_amountMessage").text, data.message)
            } else {
                compare(lastPayload().amount, data.sent)
            }
        }

        function test_accountIsRequired() {
            start("OPENING")
            editor("amount").text = "10"
            submit()
            compare(entryDialog().errorText, "İşlem yapılacak cari hesabı seçin.")
            compare(previews().length, 0)
        }

        function test_transitionsOfAReceivedCheque() {
            const cheque = { "id": "ins-1", "status": "PORTFOLIO", "direction": "IN", "revision": 2,
                             "number": "CEK-1" }
            start("INSTRUMENT_EVENT", cheque)
            const select = child("financeInstrumentTransition")
            compare(page.transitions.map(item => item.label),
                    ["Bankaya ver", "Tedarikçiye ciro et", "Tahsil / ödendi olarak kaydet",
                     "Karşılıksız / banka iadesi", "Geri verildi olarak kaydet"])
            verify(!child("financePaymentAccount").visible)
            select.currentIndex = 2
            verify(child("financePaymentAccount").visible)
            compare(child("financePaymentAccount").scopeId, "BANK")
            child("financePaymentAccount").selection = { "id": "tr-bank", "name": "Ziraat Bankası TL" }
            // Chosen under CLEAR, still sent under another transition.
            select.currentIndex = 3
            const sent = submitted()
            compare(sent.transition, "BOUNCE")
            compare(sent.treasury_account_id, "tr-bank")
        }

        function test_endorsedChequeClearsWithoutPaymentAccount() {
            start("INSTRUMENT_EVENT", { "id": "ins-2", "status": "ENDORSED", "direction": "IN",
                                        "endorsed_account_id": "a-sup", "revision": 1 })
            child("financeInstrumentTransition").currentIndex = 0
            compare(child("financeInstrumentTransition").currentText, "Tahsil / ödendi olarak kaydet")
            verify(!child("financePaymentAccount").visible)
        }

        function test_methodChangeClearsThePaymentAccount() {
            start("PAYMENT")
            const picker = child("financePaymentAccount")
            compare(picker.scopeId, "BANK")
            picker.selection = { "id": "tr-bank", "name": "Ziraat Bankası TL" }
            choose("method", "CASH")
            compare(picker.scopeId, "CASH")
            compare(picker.currentValue, "")
        }

        function test_installmentLimit() {
            start("LOAN")
            verify(!child("previewFinanceAction").enabled, "a loan needs an installment")
            const rows = []
            for (let i = 0; i < 120; ++i)
                rows.push({ "due_date": "2026-01-01", "principal": "10", "interest": "0", "fee": "0" })
            page.installments = rows
            compare(child("loanInstallmentCount").text, "120 / 120 taksit")
            verify(!child("addLoanInstallment").enabled)
            page.installments = rows.slice(1)
            verify(child("addLoanInstallment").enabled)
        }

        function test_installmentWithZeroPrincipal() {
            start("LOAN")
            Clicks.at(this, child("addLoanInstallment"))
            const installment = child("loanInstallmentDialog")
            tryCompare(installment, "opened", true, 15000)
            child("loanInstallmentForm_principal").text = "0"
            child("loanInstallmentForm_interest").text = "12,5"
            Clicks.at(this, child("loanInstallmentAdd"))
            tryCompare(installment, "opened", false, 15000)
            compare(page.installments.length, 1)
            compare(page.installments[0].principal, "0")
            compare(page.installments[0].interest, "12.5")
            compare(page.installments[0].due_date, backend.finance.today)
        }

        function test_deferredChargeTermsNeedADueDate() {
            start("CLASSIFY", { "id": "src-1", "entry_kind": "CHARGE", "document_no": "ESK-1" })
            const mode = child("classifyTermsMode")
            verify(mode !== null && mode.visible)
            mode.currentIndex = 1
            submit()
            wait(0)
            compare(previews().length, 0)
        }

        function test_saveInTheProfileShowsEntries() {
            start("PAYMENT", {}, "a-cus")
            editor("amount").text = "100"
            submitted()
            const review = child("financeReview")
            tryCompare(review, "opened", true, 15000)
            const labels = review.facts.map(fact => fact.label)
            verify(labels.indexOf("Demir Yapı Malzemeleri Ltd. Şti. · önce → sonra") >= 0)
            verify(labels.indexOf("Ziraat Bankası TL · kasa / banka önce → sonra") >= 0)
            page.section = "dues"
            backend.clearRequests()
            Clicks.at(this, child("financeReviewConfirm"))
            tryCompare(child("financeResultDialog"), "opened", true, 15000)
            settle()
            compare(page.section, "entries")
            compare(backend.requestsTo("/api/v1/finance/accounts/a-cus").length, 1)
            verify(!page.editing)
            compare(child("financeResultCard").title, "Tahsilat / ödeme")
            // What the answer counts, and 0 of what it does not count.
            const facts = child("financeResultCard").facts
            compare(facts.map(fact => DateFormat.factValue(fact)).slice(2), ["2", "1", "0"])
            child("financeResultDialog").close()
        }

        function test_saveInTheListReloadsPageOne() {
            page.section = "dues"
            start("PAYMENT")
            chooseAccount("a-cus")
            editor("amount").text = "100"
            submitted()
            tryCompare(child("financeReview"), "opened", true, 15000)
            backend.clearRequests()
            Clicks.at(this, child("financeReviewConfirm"))
            settle()
            const reads = backend.requestsTo("/api/v1/finance/dues")
            compare(reads.length, 1)
            compare(reads[0].query.page, "1")
            child("financeResultDialog").close()
        }

        function test_uncertainSaveThenRetryShowsTheResult() {
            start("PAYMENT")
            chooseAccount("a-cus")
            editor("amount").text = "100"
            submitted()
            tryCompare(child("financeReview"), "opened", true, 15000)
            backend.route("POST", "/api/v1/finance/operations", null, { "hangUp": true })
            Clicks.at(this, child("financeReviewConfirm"))
            settle()
            verify(page.controller.pending)
            verify(page.editing)

            // Shown again, the page reopens the entry held, not failed, with
            // the same request's retry inside.
            page.visible = false
            page.visible = true
            const dialog = entryDialog()
            tryCompare(dialog, "opened", true, 15000)
            const banner = child("entryErrorBanner")
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            // Held from the accounts list, the write is told under its account's name.
            verify(banner.text.startsWith("Demir Yapı Malzemeleri Ltd. Şti. için bekleyen işlem: "
                                          + "Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir."), banner.text)
            const retry = child("financeEntryRetry")
            tryVerify(() => retry.visible && retry.enabled, 15000)
            waitForItemPolished(retry.parent)
            Frames.next(dialog.contentItem)
            backend.route("POST", "/api/v1/finance/operations", result)
            Clicks.at(this, retry)
            tryVerify(() => !page.controller.pending, 15000)
            tryVerify(() => child("financeResultDialog") !== null && child("financeResultDialog").opened, 15000)
            const sent = backend.requestsTo("/api/v1/finance/operations")
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body, "the same write again")
            compare(sent[1].json.idempotency_key, sent[0].json.idempotency_key)
            child("financeResultDialog").close()
        }

        function test_backFromReviewSendsANewKey() {
            start("PAYMENT")
            chooseAccount("a-cus")
            editor("amount").text = "100"
            const first = submitted()
            const review = child("financeReview")
            tryCompare(review, "opened", true, 15000)
            verify(page.dirty, "a previewed operation is dirty")
            Clicks.at(this, findChild(review.footer, "reviewBackButton"))
            tryCompare(entryDialog(), "opened", true, 15000)
            compare(editor("amount").text, "100")
            const second = submitted()
            verify(second.idempotency_key !== first.idempotency_key)
        }

        function test_cancelAsksOnlyAfterAChange() {
            start("PAYMENT")
            verify(!page.dirty)
            Clicks.at(this, child("financeEntryCancel"))
            tryCompare(entryDialog(), "opened", false, 15000)
            verify(!page.editing)

            start("PAYMENT")
            editor("amount").text = "5"
            verify(page.dirty)
            Clicks.at(this, child("financeEntryCancel"))
            const discard = child("financeEntryDiscard")
            tryCompare(discard, "opened", true, 15000)
            verify(entryDialog().opened)
            discard.close()
        }

        function test_hiddenAndShownReopens() {
            start("PAYMENT")
            chooseAccount("a-cus")
            editor("amount").text = "77"
            page.visible = false
            tryCompare(entryDialog(), "opened", false, 15000)
            page.visible = true
            tryCompare(entryDialog(), "opened", true, 15000)
            compare(editor("amount").text, "77")

            submitted()
            tryCompare(child("financeReview"), "opened", true, 15000)
            page.visible = false
            tryCompare(child("financeReview"), "opened", false, 15000)
            page.visible = true
            tryCompare(child("financeReview"), "opened", true, 15000)
            child("financeReview").close()
        }

        function test_beginAccountDuringAnOperation() {
            start("PAYMENT")
            editor("amount").text = "40"
            page.visible = false
            page.beginAccount("a-sup")
            page.visible = true
            settle()
            verify(page.profile)
            tryCompare(entryDialog(), "opened", true, 15000)
            compare(editor("amount").text, "40")
        }
    }
}
