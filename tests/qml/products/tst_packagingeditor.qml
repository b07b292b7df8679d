import QtQuick
import QtQuick.Layouts
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// The packaging editor in a small host over the real packaging and inventory
// controllers and a fake server: the rows and their switches, the define
// dialog with its rules, and what closes it.
Item {
    id: root
    width: 1000
    height: 800

    QmlTestBackend {
        id: backend
    }

    // Stands in for the product editor: the product it loaded, the write
    // right and whether its base unit is still the saved one.
    Item {
        id: host
        anchors.fill: parent
        property var product: ({})
        property bool canWrite: true
        property bool unitUnchanged: true

        PackagingEditor {
            id: editor
            width: parent.width
            controller: backend.packaging
            inventory: backend.inventory
            product: host.product
            canWrite: host.canWrite
            unitUnchanged: host.unitUnchanged
        }
    }

    TestCase {
        id: packagingTest
        name: "PackagingEditor"
        when: windowShown

        readonly property string listPath: "/api/v1/products/P-1/packagings"
        readonly property var cable: ({ "id": "P-1", "sku": "KBL-NYM-325", "name": "NYM kablo", "unit_id": "u-m" })
        readonly property var roll: ({ "id": "pk-1", "code": "TOP-100", "is_active": true, "unit_code": "TOP",
                                       "base_quantity": "1.500", "base_unit_code": "M" })
        readonly property var box: ({ "id": "pk-2", "code": "KUTU-20", "is_active": false, "unit_code": "KUTU",
                                      "base_quantity": "20", "base_unit_code": "M" })
        readonly property var units: [
            { "id": "u-top", "code": "TOP", "name": "Top" },
            { "id": "u-m", "code": "M", "name": "Metre" },
            { "id": "u-kutu", "code": "KUTU", "name": "Kutu" }
        ]

        function part(name) { return findChild(editor, name) }
        function dialog() { return part("packagingEntryDialog") }
        function field(name) { return findChild(dialog().contentItem, name) }
        function saveButton() { return findChild(dialog(), "savePackagingButton") }
        function rowItems() {
            const list = part("packagingList")
            const out = []
            for (let i = 0; i < list.count; ++i)
                out.push(Settle.row(packagingTest, list, i))
            return out
        }
        function rowTexts() {
            return rowItems().map(row => findChild(row, "packagingRowText").text)
        }

        function settle() {
            tryCompare(backend.packaging, "busy", false, 15000)
            tryCompare(backend.inventory, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }

        function signIn(role, unitList) {
            backend.clearRoutes()
            backend.route("GET", "/api/v1/units", unitList === undefined ? units : unitList)
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", listPath, [roll, box])
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false, 15000)
            }
            backend.signIn("ayse", role === undefined ? "MASTER" : role)
            tryCompare(backend.inventory, "ready", true, 15000)
            settle()
        }

        // Signs in, opens the cable and loads its packagings as the host would.
        function openCable(role, unitList) {
            signIn(role, unitList)
            host.product = cable
            backend.packaging.load("P-1")
            settle()
            tryCompare(part("packagingList"), "count", 2, 15000)
            backend.clearRequests()
        }

        function press(item) {
            Clicks.press(this, item)
        }

        function openDialog() {
            press(part("openPackagingEditor"))
            tryCompare(dialog(), "opened", true)
        }

        function type(name, text) {
            const input = field(name)
            input.forceActiveFocus()
            input.selectAll()
            keyClick(Qt.Key_Delete)
            for (const character of text)
                keyClick(character)
        }

        function init() {
            host.product = ({})
            host.canWrite = true
            host.unitUnchanged = true
            host.visible = true
            editor.width = root.width
        }

        function cleanup() {
            // The dialog exists once it was first opened.
            if (!dialog())
                return
            if (dialog().opened)
                dialog().close()
            tryCompare(dialog(), "visible", false)
            field("packagingCode").clear()
            field("packagingFactor").clear()
        }

        function test_aProductNotSavedYetAsksToSaveFirst() {
            signIn()
            host.product = ({ "sku": "YENİ", "unit_id": "u-m" })
            compare(part("packagingNote").text, "Ambalaj tanımlamak için önce ürün kartını kaydedin.")
            compare(part("openPackagingEditor").visible, false)
            compare(part("packagingUnitWarning").visible, false)
            compare(part("packagingList").count, 0)
            compare(part("packagingSectionLabel").text, "04 / AMBALAJ DÖNÜŞÜMLERİ")
        }

        function test_rowsShowCodeStateAndConversion() {
            openCable()
            compare(part("packagingNote").text,
                    "Örn. 1 top = 100 m. Katsayılar değiştirilmez; farklı boy için yeni kod açın. Stok, temel birimde tutulur.")
            compare(rowTexts(), ["TOP-100 / ETKİN\n1 TOP = 1,500 M", "KUTU-20 / PASİF\n1 KUTU = 20 M"])
            const toggles = rowItems().map(row => findChild(row, "packagingToggle"))
            compare(toggles.map(button => button.text), ["Pasife al", "Etkinleştir"])
            compare(part("packagingList").Layout.preferredHeight, 168)
            for (const row of rowItems())
                verify(row.height >= 80)
        }

        function test_rowSwitchesSendTheOppositeState_data() {
            return [
                { tag: "active row is deactivated", row: 0, path: "/pk-1", active: false },
                { tag: "inactive row is activated", row: 1, path: "/pk-2", active: true }
            ]
        }

        function test_rowSwitchesSendTheOppositeState(data) {
            openCable()
            backend.route("PATCH", listPath + data.path, { "id": "x" })
            press(findChild(rowItems()[data.row], "packagingToggle"))
            settle()
            const patches = backend.requests().filter(request => request.method === "PATCH")
            compare(patches.length, 1)
            compare(patches[0].path, listPath + data.path)
            compare(patches[0].json, { "is_active": data.active })
            // The list is read again after the change.
            compare(backend.requestsTo(listPath).filter(request => request.method === "GET").length, 1)
        }

        function test_withoutTheWriteRightNothingCanBeChanged() {
            openCable("USER")
            host.canWrite = false
            compare(part("openPackagingEditor").visible, true)
            compare(part("openPackagingEditor").enabled, false)
            for (const row of rowItems())
                compare(findChild(row, "packagingToggle").enabled, false)
            compare(part("packagingUnitWarning").visible, false)
        }

        function test_aChangedBaseUnitBlocksOnlyTheDefinition() {
            openCable()
            host.unitUnchanged = false
            compare(part("openPackagingEditor").enabled, false)
            compare(part("packagingUnitWarning").visible, true)
            compare(part("packagingUnitWarning").text, "Ambalaj tanımlamadan önce temel birim değişikliğini kaydedin.")
            // The rows can still be switched.
            compare(findChild(rowItems()[0], "packagingToggle").enabled, true)
            host.unitUnchanged = true
            compare(part("openPackagingEditor").enabled, true)
            compare(part("packagingUnitWarning").visible, false)
        }

        function test_dialogOffersEveryUnitButTheBaseUnit() {
            openCable()
            openDialog()
            compare(dialog().title, "Ürüne ambalaj tanımla")
            compare(findChild(dialog(), "entryContextLine").text, "KBL-NYM-325 · NYM kablo")
            const unit = field("packagingUnit")
            compare(unit.count, 2)
            compare(unit.textAt(0), "Top")
            compare(unit.textAt(1), "Kutu")
            compare(unit.currentValue, "u-top")
            compare(field("packagingFactor").placeholderText, "1 ambalajdaki temel miktar · M")
            compare(field("packagingCode").maximumLength, 64)
            compare(saveButton().text, "Ambalajı kaydet")
        }

        function test_withOnlyTheBaseUnitNothingCanBeSaved() {
            openCable("MASTER", [{ "id": "u-m", "code": "M", "name": "Metre" }])
            openDialog()
            compare(field("packagingUnit").count, 0)
            type("packagingCode", "TOP-100")
            type("packagingFactor", "100")
            compare(saveButton().enabled, false)
        }

        function test_saveNeedsACodeAndAFactor_data() {
            return [
                { tag: "both given", code: "TOP-100", factor: "100", enabled: true },
                { tag: "code of spaces", code: "   ", factor: "100", enabled: false },
                { tag: "empty factor", code: "TOP-100", factor: "", enabled: false },
                { tag: "factor of spaces", code: "TOP-100", factor: "  ", enabled: false }
            ]
        }

        function test_saveNeedsACodeAndAFactor(data) {
            openCable()
            openDialog()
            type("packagingCode", data.code)
            type("packagingFactor", data.factor)
            compare(saveButton().enabled, data.enabled)
            compare(dialog().dirty, true)
        }

        function test_aDefinitionIsSentAsTypedAndClosesTheDialogOnSuccess() {
            openCable()
            const kutu = { "id": "pk-3", "code": " KUTU-50 ", "is_active": true, "unit_code": "KUTU",
                           "base_quantity": "2.500", "base_unit_code": "M" }
            backend.route("POST", listPath, kutu)
            backend.route("GET", listPath, [roll, box, kutu], { "held": true })
            openDialog()
            type("packagingCode", " KUTU-50 ")
            field("packagingUnit").currentIndex = 1
            type("packagingFactor", " 2,5 ")
            press(saveButton())
            tryCompare(dialog(), "visible", false)
            const post = backend.requests().filter(request => request.method === "POST")[0]
            compare(post.json, { "code": " KUTU-50 ", "unit_id": "u-kutu", "base_quantity": "2.5",
                                 "expected_unit_id": "u-m" })
            compare(field("packagingCode").text, "")
            compare(field("packagingFactor").text, "")
            compare(part("packagingBanner").text, "Ambalaj tanımı kaydedildi.")
            compare(part("packagingBanner").severity, "info")
            // The reload is under way: nothing can be started meanwhile.
            compare(part("openPackagingEditor").enabled, false)
            compare(findChild(rowItems()[0], "packagingToggle").enabled, false)
            backend.releaseAll()
            settle()
            tryCompare(part("packagingList"), "count", 3, 15000)
            compare(part("openPackagingEditor").enabled, true)
        }

        function test_aFailedDefinitionStaysOpenWithItsMessageTwice() {
            openCable()
            backend.routeError("POST", listPath, 409, "Bu ambalaj kodu kullanılıyor.")
            openDialog()
            type("packagingCode", "TOP-100")
            type("packagingFactor", "100")
            press(saveButton())
            settle()
            compare(dialog().opened, true)
            compare(findChild(dialog(), "entryErrorBanner").text, "Bu ambalaj kodu kullanılıyor.")
            compare(part("packagingBanner").text, "Bu ambalaj kodu kullanılıyor.")
            compare(part("packagingBanner").severity, "error")
            compare(field("packagingCode").text, "TOP-100")
            compare(saveButton().enabled, true)
        }

        // A definition carries no idempotency key: one that may have been
        // made closes the dialog, so that nothing invites a second press, and
        // says so, as no failure, until the list read again shows that it was
        // made: then it is told as made, and the fields empty as after a save.
        function test_aDefinitionOfUnknownOutcomeSendsThePersonToTheList_data() {
            return [
                { tag: "server error", status: 500 },
                { tag: "no answer", status: 0 },
            ]
        }
        function test_aDefinitionOfUnknownOutcomeSendsThePersonToTheList(data) {
            openCable()
            const kutu = { "id": "pk-3", "code": "KUTU-50", "is_active": true, "unit_id": "u-kutu",
                           "unit_code": "KUTU", "base_quantity": "50", "base_unit_code": "M" }
            if (data.status === 0)
                backend.route("POST", listPath, kutu, { "hangUp": true })
            else
                backend.routeError("POST", listPath, data.status, "Geçici sunucu hatası.")
            // The server made it.
            backend.route("GET", listPath, [roll, box, kutu], { "held": true })
            openDialog()
            type("packagingCode", "KUTU-50")
            field("packagingUnit").currentIndex = 1
            type("packagingFactor", "50")
            press(saveButton())
            tryCompare(dialog(), "visible", false)
            const sentence = (data.status === 0 ? "Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir."
                                                : "Geçici sunucu hatası. İşlem yine de kaydedilmiş olabilir.")
                             + " Ambalaj tanımının sonucu bilinmiyor; ambalaj listesi yeniden okundu."
            compare(part("packagingBanner").text, sentence)
            compare(part("packagingBanner").severity, "pending")
            tryVerify(() => backend.heldCount() === 1, 5000, "the list is read again")
            backend.releaseAll()
            settle()
            tryCompare(part("packagingList"), "count", 3, 15000)
            compare(rowTexts()[2], "KUTU-50 / ETKİN\n1 KUTU = 50 M")
            tryCompare(part("packagingBanner"), "text", "“KUTU-50” ambalajı tanımlanmış; ambalaj listesinde görünüyor.")
            compare(part("packagingBanner").severity, "info")
            compare(backend.requests().filter(request => request.method === "POST").length, 1)

            openDialog()
            compare(field("packagingCode").text, "")
            compare(findChild(dialog(), "entryErrorBanner").text, "", "an outcome of the closed dialog")
        }

        // The same definition asked again while its earlier send may have
        // been carried out and it is not listed: it is looked for first and
        // not sent; the dialog shows what was asked, locked, and the one
        // choice that sends it, a question that opens on "Vazgeç". Return
        // answers it so; only its "Yine de gönder" sends, after one more look.
        function test_aDefinitionAskedAgainIsLookedForFirst() {
            openCable()
            backend.route("POST", listPath, {}, { "hangUp": true })
            openDialog()
            type("packagingCode", "KOLI-10")
            field("packagingUnit").currentIndex = 1
            type("packagingFactor", "10")
            press(saveButton())
            tryCompare(dialog(), "visible", false)
            settle()
            compare(backend.requests().filter(request => request.method === "POST").length, 1)
            verify(part("packagingBanner").text.indexOf("“KOLI-10” ambalajı listede henüz görünmüyor") >= 0)

            openDialog()
            compare(field("packagingCode").text, "KOLI-10")
            backend.clearRequests()
            press(saveButton())
            settle()
            compare(backend.requests().filter(request => request.method === "POST").length, 0)
            compare(backend.requests().filter(request => request.method === "GET").length, 1)
            const banner = findChild(dialog(), "entryErrorBanner")
            verify(banner.text.indexOf("tanım gönderilmedi") >= 0, banner.text)
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            compare(field("packagingCode").enabled, false)
            const resend = findChild(dialog(), "packagingResendButton")
            verify(resend.visible)

            press(resend)
            const question = findChild(dialog(), "packagingResend")
            tryCompare(question, "opened", true)
            tryVerify(() => findChild(question.footer, "packagingResendCancel").activeFocus)
            keyClick(Qt.Key_Return)
            tryCompare(question, "visible", false)
            compare(backend.requests().filter(request => request.method === "POST").length, 0)

            press(resend)
            tryCompare(question, "opened", true)
            const kutu = { "id": "pk-3", "code": "KOLI-10", "is_active": true, "unit_code": "TOP",
                           "base_quantity": "10", "base_unit_code": "M" }
            backend.route("POST", listPath, kutu)
            press(findChild(question.footer, "packagingResendConfirm"))
            settle()
            compare(backend.requests().filter(request => request.method === "POST").length, 1)
            tryCompare(dialog(), "visible", false)
            compare(part("packagingBanner").text, "Ambalaj tanımı kaydedildi.")
        }

        function test_whileARequestRunsTheDialogCannotSave() {
            openCable()
            backend.route("POST", listPath, {}, { "held": true })
            openDialog()
            type("packagingCode", "TOP-100")
            type("packagingFactor", "100")
            press(saveButton())
            tryVerify(() => backend.heldCount() === 1)
            compare(saveButton().enabled, false)
            compare(findChild(dialog(), "packagingEntryCancel").enabled, false)
            backend.releaseAll()
            settle()
        }

        function test_anotherProductClosesTheDialogAndEmptiesIt() {
            openCable()
            openDialog()
            type("packagingCode", "TOP-100")
            // A fresher record of the same product keeps what was typed.
            host.product = Object.assign({}, cable, { "name": "NYM kablo 3x2,5" })
            compare(dialog().opened, true)
            compare(field("packagingCode").text, "TOP-100")
            host.product = ({ "id": "P-2", "sku": "S", "name": "Başka", "unit_id": "u-m" })
            tryCompare(dialog(), "visible", false)
            compare(field("packagingCode").text, "")
        }

        function test_hidingTheEditorClosesTheDialogButKeepsTheFields() {
            openCable()
            openDialog()
            type("packagingCode", "TOP-100")
            host.visible = false
            tryCompare(dialog(), "visible", false)
            compare(field("packagingCode").text, "TOP-100")
        }

        function test_cancellingEmptiesTheFields() {
            openCable()
            openDialog()
            type("packagingCode", "TOP-100")
            press(findChild(dialog(), "packagingEntryCancel"))
            const discard = findChild(dialog(), "packagingEntryDiscard")
            tryCompare(discard, "opened", true)
            press(findChild(discard, "discardConfirmButton"))
            tryCompare(dialog(), "visible", false)
            compare(field("packagingCode").text, "")
        }
    }
}
