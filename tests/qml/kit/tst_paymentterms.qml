import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The payment terms editor against the real lookup service and the fake
// server, and the one-line summary of a returned record.
Item {
    id: scene
    width: 1000
    height: 700

    QmlTestBackend { id: backend }

    Component {
        id: editorComponent
        PaymentTermsEditor { prefix: "saleTerms"; width: 800; lookup: backend.lookup }
    }
    Component {
        id: summaryComponent
        PaymentTermsSummary { width: 600 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "PaymentTerms"
        when: windowShown

        function make(properties) {
            const editor = createTemporaryObject(editorComponent, scene, properties || {})
            verify(editor !== null)
            return editor
        }
        function part(editor, suffix) {
            return findChild(editor, "saleTerms" + suffix)
        }
        function choose(select, index) {
            select.currentIndex = index
            select.activated(index)
        }
        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function edits(editor) {
            return createTemporaryObject(spyComponent, scene, { target: editor, signalName: "edited" })
        }

        function initTestCase() {
            backend.signIn()
            tryCompare(backend.session, "authenticated", true)
        }

        function test_freshAndReset() {
            const editor = make()
            compare(editor.values(), { mode: "CASH", due_date: null, method: "CASH" })
            compare(editor.valid, true)
            choose(part(editor, "Mode"), 1)
            choose(part(editor, "Method"), 2)
            const spy = edits(editor)
            editor.reset()
            compare(spy.count, 0, "reset is not an edit")
            compare(editor.values(), { mode: "CASH", due_date: null, method: "CASH" })
            compare(editor.showDetails, false)
        }

        function test_dueDate_data() {
            return [
                { tag: "empty", text: "", valid: false, due: "", error: "Bu alanı doldurun." },
                { tag: "real day", text: "25.11.2026", valid: true, due: "2026-11-25", error: "" },
                { tag: "no such day", text: "31.02.2026", valid: false, due: "31.02.2026",
                  error: "Tarihi GG.AA.YYYY biçiminde girin veya takvimden seçin." },
                { tag: "in the past passes", text: "01.01.2020", valid: true, due: "2020-01-01", error: "" }
            ]
        }
        function test_dueDate(data) {
            const editor = make()
            choose(part(editor, "Mode"), 1)
            compare(editor.deferred, true)
            const spy = edits(editor)
            if (data.text !== "")
                typeInto(findChild(editor, "saleTermsDueDateInput"), data.text)
            compare(editor.valid, data.valid)
            compare(editor.values().due_date, data.due)
            compare(editor.values().mode, "TERM")
            compare(part(editor, "DueDate").errorText, data.error)
            compare(spy.count, data.text.length)
        }

        function test_accountFollowsTheMethod() {
            backend.route("GET", "/api/v1/treasury/accounts",
                          { items: [{ id: "bank-1", name: "Ziraat Bankası · Merkez", code: "ZRT-01" }], total: 1, page: 1 })
            const editor = make()
            choose(part(editor, "Method"), 1)
            Clicks.at(this, findChild(editor, "saleTermsDetails"))
            compare(editor.showDetails, true)
            const picker = part(editor, "Account")
            verify(picker !== null && picker.visible)
            compare(picker.scopeId, "BANK")
            picker.search("", 1)
            tryVerify(() => backend.requestsTo("/api/v1/treasury/accounts").length > 0)
            const request = backend.requestsTo("/api/v1/treasury/accounts")[0]
            compare(request.query.kind, "BANK")
            tryVerify(() => backend.lookup.rows.length === 1)
            picker.choose(backend.lookup.rows[0])
            compare(editor.values().treasury_account_id, "bank-1")
            const spy = edits(editor)
            choose(part(editor, "Method"), 2)
            compare(spy.count, 1)
            compare(editor.values(), { mode: "CASH", due_date: null, method: "CARD" })
        }

        function test_referenceAndTermMode() {
            const editor = make()
            editor.showDetails = true
            typeInto(part(editor, "Reference"), "   ")
            verify(!editor.values().hasOwnProperty("payment_reference"), "blanks are left out")
            typeInto(part(editor, "Reference"), "  DK-2026-118 ")
            compare(editor.values().payment_reference, "DK-2026-118")
            Clicks.at(this, findChild(editor, "saleTermsDetails"))
            compare(editor.showDetails, false)
            compare(editor.values().payment_reference, "DK-2026-118", "hiding the details keeps it")
            choose(part(editor, "Method"), 3)
            choose(part(editor, "Mode"), 1)
            const term = editor.values()
            verify(!term.hasOwnProperty("payment_reference"))
            verify(!term.hasOwnProperty("treasury_account_id"))
            compare(term.method, "OTHER")
            choose(part(editor, "Mode"), 0)
            compare(editor.values().payment_reference, "DK-2026-118", "back to cash sends it again")
        }

        function test_withoutALookupThereIsNoPicker() {
            const editor = make({ lookup: null, showDetails: true })
            compare(part(editor, "Account"), null)
            compare(part(editor, "Reference").visible, true)
        }

        function test_dueDateFromTheCallerUntilEdited() {
            const editor = make({ dueDate: "2026-12-31" })
            choose(part(editor, "Mode"), 1)
            compare(editor.values().due_date, "2026-12-31")
            editor.dueDate = "2027-01-15"
            compare(editor.values().due_date, "2027-01-15")
            typeInto(findChild(editor, "saleTermsDueDateInput"), "10.01.2027")
            editor.dueDate = "2027-02-01"
            compare(editor.values().due_date, "2027-01-10")
        }

        function test_summary_data() {
            return [
                { tag: "empty", terms: {}, text: "Ödeme koşulu incelenmeli · Cari bakiyeye henüz dahil değil",
                  warning: true },
                { tag: "unreviewed", terms: { mode: "UNREVIEWED" },
                  text: "Ödeme koşulu incelenmeli · Cari bakiyeye henüz dahil değil", warning: true },
                { tag: "unknown mode in ink", terms: { mode: "LATER" },
                  text: "Ödeme koşulu incelenmeli · Cari bakiyeye henüz dahil değil", warning: false },
                { tag: "term without a date", terms: { mode: "TERM", due_date: null },
                  text: "Vadeli · Vade: — · Cari borç / alacak", warning: false },
                { tag: "term with a reference", terms: { mode: "TERM", due_date: "2026-11-25", payment_reference: "S-9" },
                  text: "Vadeli · Vade: 25.11.2026 · Cari borç / alacak · Referans: S-9", warning: false },
                { tag: "cash by card", terms: { mode: "CASH", method: "CARD" },
                  text: "Tamamı tahsil / ödendi · Kredi kartı / POS", warning: false },
                { tag: "cash unknown method", terms: { mode: "CASH", method: "CRYPTO" },
                  text: "Tamamı tahsil / ödendi · Yöntem belirtilmedi", warning: false }
            ]
        }
        function test_summary(data) {
            const summary = createTemporaryObject(summaryComponent, scene, { terms: data.terms })
            compare(summary.text, data.text)
            compare(summary.textFormat, Text.PlainText)
            compare(summary.color, data.warning ? Theme.warning : Theme.ink)
            summary.active = false
            compare(summary.visible, false)
        }
    }
}
