import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// The supplier directory over the purchase controller and a fake server: a
// supplier card has no address-place fields of its own, yet archiving a row
// sends the row's own values, those included, with is_active flipped.
Item {
    id: root
    width: 1000
    height: 800

    QmlTestBackend {
        id: backend
    }

    SuppliersPage {
        id: page
        width: root.width
        height: root.height
        controller: backend.purchases
        canFinance: true
    }

    SignalSpy {
        id: saveSpy
        target: page
        signalName: "saveRequested"
    }

    TestCase {
        name: "SuppliersPage"
        when: windowShown

        readonly property var card: ({
            "id": "sup-ege", "name": "Ege Hırdavat & Ticaret A.Ş.", "type": "COMPANY", "phone": "0232 444 10 20",
            "email": "", "tax_office": "Konak", "tax_number": "3210987654", "address": "Alsancak",
            "city": "İzmir", "district": "Konak", "country": "Türkiye", "is_active": true,
            "updated_at": "2026-10-01T08:00:00+03:00", "balance": "-1200.00", "finance_account_id": "acc-ege" })

        function control(name) {
            const found = findChild(page, name)
            if (found !== null)
                return found
            for (const dialog of ["supplierEditor", "supplierArchiveDialog"]) {
                const frame = findChild(page, dialog)
                const inside = frame === null ? null
                             : findChild(frame.contentItem, name) || findChild(frame.footer, name)
                if (inside)
                    return inside
            }
            return null
        }
        function settle() {
            tryVerify(() => !backend.purchases.busy && backend.repliesAwaited() === 0, 15000)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/suppliers", { "items": [card], "total": 1 })
            backend.route("GET", "/api/v1/purchase-receipts", { "items": [], "total": 0 })
            backend.route("POST", "/api/v1/suppliers", Object.assign({}, card, { "id": "sup-2" }), { "held": true })
            backend.route("PATCH", "/api/v1/suppliers/sup-ege", Object.assign({}, card, { "is_active": false }),
                          { "held": true })
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            settle()
            tryCompare(page, "total", 1, 15000)
        }
        function init() {
            backend.clearRequests()
            saveSpy.clear()
        }
        function cleanup() {
            backend.releaseAll()
            settle()
            page.reset()
        }

        // The supplier list that could not be read shows its error alone,
        // not the sentence of an empty list.
        function test_failedFirstReadShowsOnlyTheError() {
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            backend.routeError("GET", "/api/v1/suppliers", 500, "Liste okunamadı.")
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            page.reload(1)
            settle()
            compare(control("supplierTable").rows.length, 0)
            compare(page.messageSeverity, "error")
            compare(control("supplierTableEmpty").visible, false)
            backend.route("GET", "/api/v1/suppliers", { "items": [card], "total": 1 })
            page.reload(1)
            settle()
            compare(control("supplierTable").rows.length, 1)
        }

        function test_newCardHasNoPlaceFields() {
            page.edit({})
            tryCompare(control("supplierEditor"), "opened", true)
            compare(control("supplier_city"), null)
            compare(control("supplier_country"), null)
            compare(page.taskTitle, "Yeni tedarikçi")
            control("supplier_name").text = "Trakya Kereste"
            control("saveSupplierButton").clicked()
            compare(saveSpy.count, 1)
            const fields = saveSpy.signalArguments[0][1]
            compare(fields.country, undefined)
            compare(fields.is_active, true)
            tryVerify(() => backend.heldCount() === 1, 15000)
            const sent = backend.requestsTo("/api/v1/suppliers").filter(request => request.method === "POST")[0]
            compare(sent.json.name, "Trakya Kereste")
            compare(sent.json.is_active, undefined, "a create carries no is_active")
            backend.releaseAll()
            tryCompare(control("supplierEditor"), "opened", false, 15000)
        }

        // A card saved from the editor that the list read again leaves out:
        // the page says so while a search (or a filter the card does not
        // match) narrows the list, and lists the card on request. An
        // archiving, or a list that nothing narrows, says nothing.
        function test_savedCardOutsideTheSearch_data() {
            return [
                { tag: "a search holds text", search: "zzqx", shown: true },
                { tag: "nothing narrows the list", search: "", shown: false }
            ]
        }
        function test_savedCardOutsideTheSearch(data) {
            control("supplierSearch").text = data.search
            page.edit({})
            tryCompare(control("supplierEditor"), "opened", true)
            control("supplier_name").text = "Trakya Kereste"
            control("saveSupplierButton").clicked()
            tryVerify(() => backend.heldCount() === 1, 15000)
            backend.releaseAll()
            tryCompare(control("supplierEditor"), "opened", false, 15000)
            settle()
            compare(page.savedOutside, data.shown)
            compare(control("supplierSavedOutside").visible, data.shown)
            if (!data.shown)
                return
            // The card as the server saved it.
            compare(control("supplierSavedOutside").text,
                    "“Ege Hırdavat & Ticaret A.Ş.” kaydedildi; bu arama ve durum filtresiyle listede görünmüyor.")
            backend.clearRequests()
            control("supplierShowSaved").clicked()
            settle()
            compare(control("supplierSearch").text, "Ege Hırdavat & Ticaret A.Ş.")
            compare(control("supplierActivity").currentIndex, 2)
            const asked = backend.requestsTo("/api/v1/suppliers")
            compare(asked.length, 1)
            verify(asked[0].target.indexOf("is_active") < 0, asked[0].target)
            compare(page.savedOutside, false)
        }

        function test_archivingUnderASearchSaysNothing() {
            control("supplierSearch").text = "ege"
            page.askArchive(page.rows[0])
            tryCompare(control("supplierArchiveDialog"), "opened", true)
            control("confirmSupplierArchiveButton").clicked()
            tryVerify(() => backend.heldCount() === 1, 15000)
            backend.releaseAll()
            tryCompare(control("supplierArchiveDialog"), "opened", false, 15000)
            settle()
            compare(page.savedOutside, false)
        }

        function test_archiveSendsTheRowsPlace() {
            page.askArchive(page.rows[0])
            const dialog = control("supplierArchiveDialog")
            tryCompare(dialog, "opened", true)
            control("confirmSupplierArchiveButton").clicked()
            tryVerify(() => backend.heldCount() === 1, 15000)
            const sent = backend.requestsTo("/api/v1/suppliers/sup-ege")[0].json
            compare(sent.is_active, false)
            compare(sent.city, "İzmir")
            compare(sent.district, "Konak")
            compare(sent.country, "Türkiye")
            compare(sent.expected_updated_at, card.updated_at)
            compare(sent.email, null, "a blank email goes as null")
            compare(dialog.opened, true, "the question stays until the card is saved")
            backend.releaseAll()
            tryCompare(dialog, "opened", false, 15000)
        }
    }
}
