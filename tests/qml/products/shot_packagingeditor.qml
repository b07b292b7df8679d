import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the packaging editor in a small host as a person sees it: the
// rows of a cable with an active roll, a box and an inactive roll, and the
// define dialog, wide and in a narrow window where its fields stack.
Rectangle {
    id: scene
    width: 1100
    height: 760
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    PackagingEditor {
        id: editor
        x: 24
        y: 24
        width: scene.width - 48
        controller: backend.packaging
        inventory: backend.inventory
        product: ({})
        canWrite: true
        unitUnchanged: true
    }

    readonly property string listPath: "/api/v1/products/prd-nym-3x25/packagings"

    TestCase {
        name: "PackagingEditorScreenshot"
        when: windowShown

        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        function dialog() { return findChild(editor, "packagingEntryDialog") }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [
                { "id": "unit-mt", "code": "MT", "name": "Metre" },
                { "id": "unit-rulo", "code": "RULO", "name": "Rulo" },
                { "id": "unit-kutu", "code": "KUTU", "name": "Kutu" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "wh-merkez", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", scene.listPath, [
                { "id": "pkg-1", "code": "TOP-100", "is_active": true, "unit_code": "RULO",
                  "base_quantity": "100.000", "base_unit_code": "MT" },
                { "id": "pkg-2", "code": "KUTU-20 & yedek", "is_active": true, "unit_code": "KUTU",
                  "base_quantity": "20.000", "base_unit_code": "MT" },
                { "id": "pkg-3", "code": "TOP-50", "is_active": false, "unit_code": "RULO",
                  "base_quantity": "50.000", "base_unit_code": "MT" }])
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.inventory, "ready", true)
            tryCompare(backend.inventory, "busy", false)
            editor.product = { "id": "prd-nym-3x25", "sku": "KBL-NYM-325", "name": "NYM kablo 3x2,5 mm²",
                               "unit_id": "unit-mt" }
            backend.packaging.load("prd-nym-3x25")
            tryCompare(backend.packaging, "busy", false)
            tryCompare(findChild(editor, "packagingList"), "count", 3)
        }

        function cleanup() {
            // The dialog exists once it was first opened.
            if (dialog()) {
                dialog().close()
                tryCompare(dialog(), "visible", false)
            }
            resizeScene(1100, 760)
        }

        function test_rows() {
            save("packaging-editor")
        }

        function test_dialog_data() {
            return [
                { tag: "wide", width: 1100, height: 760, name: "packaging-editor-dialog" },
                { tag: "narrow", width: 560, height: 760, name: "packaging-editor-dialog-narrow" }
            ]
        }

        function test_dialog(data) {
            resizeScene(data.width, data.height)
            Clicks.at(this, findChild(editor, "openPackagingEditor"))
            tryCompare(dialog(), "opened", true)
            // Hiding the dialog keeps what was typed: start each picture empty.
            for (const [name, text] of [["packagingCode", "KUTU-50"], ["packagingFactor", "50"]]) {
                const input = findChild(dialog().contentItem, name)
                input.clear()
                input.forceActiveFocus()
                for (const character of text)
                    keyClick(character)
            }
            save(data.name)
        }

        // A definition whose answer was lost and that the list read again
        // does not show, asked again: the dialog says it was not sent, keeps
        // what was asked, and offers the one choice that sends it, in a
        // narrow window.
        function test_unresolvedDefinition() {
            resizeScene(560, 760)
            backend.route("POST", scene.listPath, {}, { "hangUp": true })
            Clicks.at(this, findChild(editor, "openPackagingEditor"))
            tryCompare(dialog(), "opened", true)
            for (const [name, text] of [["packagingCode", "KOLI-10"], ["packagingFactor", "10"]]) {
                const input = findChild(dialog().contentItem, name)
                input.clear()
                input.forceActiveFocus()
                for (const character of text)
                    keyClick(character)
            }
            Clicks.at(this, findChild(dialog(), "savePackagingButton"))
            tryCompare(dialog(), "visible", false)
            tryCompare(backend.packaging, "busy", false)
            Clicks.at(this, findChild(editor, "openPackagingEditor"))
            tryCompare(dialog(), "opened", true)
            Clicks.at(this, findChild(dialog(), "savePackagingButton"))
            tryCompare(backend.packaging, "definitionUnresolved", true)
            tryCompare(backend.packaging, "busy", false)
            verify(findChild(dialog(), "packagingResendButton").visible)
            save("packaging-editor-unresolved-narrow")
            backend.packaging.leaveUnresolvedDefinition()
        }
    }
}
