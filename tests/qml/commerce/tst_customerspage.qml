import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// The customer directory over the commerce controller and a fake server:
// the search pause, the fields a new, a saved and an archived card send,
// the editor's clean state and discard question, the account button, the
// values a card shows, and the reset.
Item {
    id: root
    width: 1000
    height: 800

    QmlTestBackend {
        id: backend
    }

    CustomersPage {
        id: page
        width: root.width
        height: root.height
        controller: backend.commerce
        canFinance: true
    }

    SignalSpy {
        id: saveSpy
        target: page
        signalName: "saveRequested"
    }
    SignalSpy {
        id: accountSpy
        target: page
        signalName: "accountRequested"
    }

    TestCase {
        name: "CustomersPage"
        when: windowShown

        readonly property var card: ({
            "id": "cus-anadolu", "name": "Anadolu Yapı Market Ltd. Şti.", "type": "COMPANY",
            "phone": "0216 555 01 02", "email": "satinalma@anadoluyapi.com.tr", "tax_office": "Kadıköy",
            "tax_number": "0680412345", "address": "Rasimpaşa Mah. No: 14", "city": "İstanbul",
            "district": "Kadıköy", "country": "Türkiye", "is_active": true,
            "updated_at": "2025-02-18T11:42:10+03:00", "balance": "18450.75",
            "finance_account_id": "acc-anadolu", "finance_unreviewed": 1 })

        function control(name) {
            const found = findChild(page, name)
            if (found !== null)
                return found
            for (const dialog of ["customerEditor", "customerDiscardDialog", "customerArchiveDialog"]) {
                const frame = findChild(page, dialog)
                const inside = frame === null ? null
                             : findChild(frame.contentItem, name) || findChild(frame.footer, name)
                if (inside)
                    return inside
            }
            return null
        }
        function editor(key) {
            return control("customer_" + key)
        }
        function listLoads() {
            return backend.requestsTo("/api/v1/customers").filter(request => request.method === "GET")
        }
        function settle() {
            tryVerify(() => !backend.commerce.busy && backend.repliesAwaited() === 0, 15000)
        }
        function openCard(record) {
            page.edit(record)
            tryCompare(control("customerEditor"), "opened", true)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/customers", { "items": [card], "total": 1 })
            backend.route("GET", "/api/v1/quotes", { "items": [], "total": 0 })
            backend.route("POST", "/api/v1/customers", Object.assign({}, card, { "id": "cus-9" }), { "held": true })
            backend.route("PATCH", "/api/v1/customers/cus-anadolu", card, { "held": true })
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            settle()
        }
        function init() {
            backend.clearRequests()
            saveSpy.clear()
            accountSpy.clear()
        }
        function cleanup() {
            backend.releaseAll()
            settle()
            page.reset()
        }

        function test_enterWithinThePause() {
            const search = control("customerSearch")
            search.forceActiveFocus()
            keyClick("e")
            keyClick("g")
            keyClick(Qt.Key_Return)
            tryVerify(() => listLoads().length === 1, 15000)
            wait(400)
            compare(listLoads().length, 1, "one request, not two")
            compare(listLoads()[0].query.search, "eg")
        }

        function test_newCard() {
            openCard({})
            compare(editor("type").currentText, "İşletme")
            compare(editor("country").text, "Türkiye")
            editor("name").text = "Marmara Ahşap"
            control("saveCustomerButton").clicked()
            compare(saveSpy.count, 1)
            compare(saveSpy.signalArguments[0][0], "")
            const fields = saveSpy.signalArguments[0][1]
            compare(fields.is_active, true)
            compare(fields.expected_updated_at, undefined)
            compare(fields.type, "COMPANY")
            tryVerify(() => backend.heldCount() === 1, 15000)
            const sent = backend.requestsTo("/api/v1/customers").filter(request => request.method === "POST")[0]
            compare(sent.json.is_active, undefined, "a create carries no is_active")
            compare(sent.json.name, "Marmara Ahşap")
            compare(control("customerEditor").opened, true, "the editor waits for the saved card")
            backend.releaseAll()
            tryCompare(control("customerEditor"), "opened", false, 15000)
        }

        function test_savedCardVersions_data() {
            return [
                { tag: "with updated_at", record: card, expected: "2025-02-18T11:42:10+03:00" },
                { tag: "without updated_at", record: Object.assign({}, card, { "updated_at": undefined }),
                  expected: undefined }
            ]
        }
        function test_savedCardVersions(data) {
            const record = JSON.parse(JSON.stringify(data.record))
            openCard(record)
            control("saveCustomerButton").clicked()
            compare(saveSpy.count, 1)
            compare(saveSpy.signalArguments[0][0], "cus-anadolu")
            compare(saveSpy.signalArguments[0][1].expected_updated_at, data.expected)
            tryVerify(() => backend.heldCount() === 1, 15000)
            backend.releaseAll()
            tryCompare(control("customerEditor"), "opened", false, 15000)
        }

        // A card handed over without some keys: those left alone are not
        // sent, one the person set is.
        function test_missingKeysLeftAloneAreNotSent() {
            const record = JSON.parse(JSON.stringify(card))
            for (const key of ["type", "country", "email", "is_active"])
                delete record[key]
            openCard(record)
            editor("email").text = "bilgi@anadoluyapi.com.tr"
            control("saveCustomerButton").clicked()
            compare(saveSpy.count, 1)
            const fields = saveSpy.signalArguments[0][1]
            compare(fields.type, undefined)
            compare(fields.country, undefined)
            compare(fields.is_active, undefined)
            compare(fields.email, "bilgi@anadoluyapi.com.tr")
            compare(fields.name, card.name)
            tryVerify(() => backend.heldCount() === 1, 15000)
            backend.releaseAll()
            tryCompare(control("customerEditor"), "opened", false, 15000)
        }

        function test_cleanAgainAndDiscard() {
            openCard(card)
            compare(page.dirty, false)
            compare(page.taskTitle, "Müşteri kartını düzenle")
            compare(page.canRefresh, false)
            const name = editor("name")
            name.text = card.name + "x"
            tryCompare(page, "dirty", true)
            compare(control("customerAccountButton").enabled, false)
            name.text = card.name
            tryCompare(page, "dirty", false)
            compare(control("customerAccountButton").enabled, true)

            name.text = "Başka"
            tryCompare(page, "dirty", true)
            control("customerCancelButton").clicked()
            const question = control("customerDiscardDialog")
            tryCompare(question, "opened", true)
            compare(findChild(question.contentItem, "discardQuestion").text.indexOf("Müşteri kartında"), 0)
            findChild(question.footer, "discardConfirmButton").clicked()
            tryCompare(control("customerEditor"), "opened", false)
            compare(page.selected, ({}))
        }

        function test_accountButton() {
            openCard(card)
            compare(control("customerBalance").text, "Bakiye: 18450.75 TRY · 1 belge incelenmeli")
            control("customerAccountButton").clicked()
            tryCompare(control("customerEditor"), "opened", false)
            compare(accountSpy.count, 1)
            compare(accountSpy.signalArguments[0][0], "acc-anadolu")

            openCard(Object.assign({}, card, { "balance": "" }))
            compare(control("customerBalance").text, "Bakiye: — TRY · 1 belge incelenmeli")
            page.canFinance = false
            compare(control("customerAccountButton").visible, false)
            page.canFinance = true
            page.clearForm()
            openCard(Object.assign({}, card, { "finance_account_id": null }))
            compare(control("customerAccountButton").visible, false)
            page.clearForm()
        }

        function test_shownValues_data() {
            return [
                { tag: "no country", changes: { "country": undefined }, key: "country", shown: "Türkiye" },
                { tag: "null country", changes: { "country": null }, key: "country", shown: "" },
                { tag: "unknown type", changes: { "type": "PARTNER" }, key: "type", shown: "İşletme" }
            ]
        }
        function test_shownValues(data) {
            const record = Object.assign({}, card, data.changes)
            if (data.changes.country === undefined && data.key === "country")
                delete record.country
            openCard(record)
            const field = editor(data.key)
            compare(data.key === "type" ? field.currentText : field.text, data.shown)
            if (data.key === "type") {
                control("saveCustomerButton").clicked()
                compare(saveSpy.signalArguments[0][1].type, "COMPANY")
                tryVerify(() => backend.heldCount() === 1, 15000)
                backend.releaseAll()
                tryCompare(control("customerEditor"), "opened", false, 15000)
            } else {
                page.clearForm()
            }
        }

        function test_archiveSendsTheRow() {
            const row = Object.assign({}, card, { "city": "İzmir" })
            page.askArchive(row)
            const dialog = control("customerArchiveDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Listeden kaldır / arşivle")
            control("confirmCustomerArchiveButton").clicked()
            compare(saveSpy.count, 1)
            const fields = saveSpy.signalArguments[0][1]
            compare(fields.is_active, false)
            compare(fields.city, "İzmir")
            compare(fields.expected_updated_at, card.updated_at)
            tryVerify(() => backend.heldCount() === 1, 15000)
            compare(dialog.opened, true, "the question stays until the card is saved")
            compare(control("confirmCustomerArchiveButton").enabled, false)
            backend.releaseAll()
            tryCompare(dialog, "opened", false, 15000)
        }

        // The outcome of a save pressed in the editor shows in the editor,
        // not only in the page's banner under the dialog's overlay; what the
        // controller said before the editor opened stays out of it.
        function test_saveOutcomeInTheEditor_data() {
            return [
                { tag: "version conflict", status: 409, severity: "error",
                  message: "Kart başka bir kullanıcı tarafından değiştirildi." }
            ]
        }
        function test_saveOutcomeInTheEditor(data) {
            if (data.hangUp)
                backend.route("PATCH", "/api/v1/customers/cus-anadolu", card, { "hangUp": true })
            else
                backend.routeError("PATCH", "/api/v1/customers/cus-anadolu", data.status, data.message)
            backend.routeError("GET", "/api/v1/customers", 500, "Liste okunamadı.")
            page.reload(1)
            tryVerify(() => backend.commerce.message !== "", 15000)
            backend.route("GET", "/api/v1/customers", { "items": [card], "total": 1 })
            settle()
            openCard(card)
            const banner = control("customerEditorMessage")
            verify(banner !== null)
            compare(banner.visible, false, "an earlier message is not the editor's")
            control("saveCustomerButton").clicked()
            tryCompare(banner, "severity", data.severity, 15000)
            compare(banner.visible, true)
            compare(banner.text, backend.commerce.message)
            if (data.message !== "")
                verify(banner.text.indexOf(data.message) >= 0, banner.text)
            compare(control("customerEditor").opened, true)
            backend.route("GET", "/api/v1/customers", { "items": [card], "total": 1 })
            backend.route("PATCH", "/api/v1/customers/cus-anadolu", card, { "held": true })
            page.clearForm()
            tryCompare(control("customerEditor"), "opened", false, 15000)
        }

        // A first read of the list that fails leaves the table empty under
        // the error: the table adds no sentence of an empty list beside it,
        // until a read answers with one.
        function test_failedFirstReadShowsOnlyTheError_data() {
            return [
                { tag: "server error", status: 500, body: null },
                { tag: "not a page", status: 200, body: ["cus-anadolu"] },
                { tag: "rows of the wrong type", status: 200, body: { "items": "yok", "total": 1 } }
            ]
        }
        function test_failedFirstReadShowsOnlyTheError(data) {
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            if (data.body === null)
                backend.routeError("GET", "/api/v1/customers", data.status, "Liste okunamadı.")
            else
                backend.route("GET", "/api/v1/customers", data.body)
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            page.reload(1)
            settle()
            compare(control("customerTable").rows.length, 0)
            compare(page.messageSeverity, "error")
            verify(page.message !== "")
            compare(control("customerTableEmpty").visible, false)
            backend.route("GET", "/api/v1/customers", { "items": [], "total": 0 })
            page.reload(1)
            settle()
            compare(page.messageSeverity, "info")
            compare(control("customerTableEmpty").visible, true)
            backend.route("GET", "/api/v1/customers", { "items": [card], "total": 1 })
            page.reload(1)
            settle()
        }

        function test_busyKeepsSearching() {
            openCard(card)
            control("saveCustomerButton").clicked()
            tryVerify(() => backend.heldCount() === 1, 15000)
            compare(backend.commerce.busy, true)
            compare(control("saveCustomerButton").enabled, false)
            compare(control("customerCancelButton").enabled, false)
            compare(control("newCustomerButton").enabled, false)
            compare(control("customerRefresh").enabled, false)
            const activity = control("customerActivity")
            activity.currentIndex = 1
            activity.activated(1)
            tryVerify(() => listLoads().length === 1, 15000)
            compare(listLoads()[0].query.is_active, "false")
            backend.releaseAll()
            tryCompare(control("customerEditor"), "opened", false, 15000)
        }
    }
}
