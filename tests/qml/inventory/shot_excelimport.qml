import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the Excel stock import as a person sees it: the row check of a
// file with errors, the row check with the plan card, and the done step,
// wide and narrow, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 900
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    ExcelImportPage {
        id: page
        anchors.fill: parent
        anchors.margins: 16
        controller: backend.imports
        session: backend.session
    }

    readonly property var rows: [
        { "row": 2, "sku": "ELK-NYM-325", "operation": "BALANCE", "warehouse": "MERKEZ", "unit_code": "ADET",
          "before": "18.000", "after": "42.000", "delta": "24.000" },
        { "row": 3, "sku": "ELK-NYM-325", "operation": "RECEIPT", "warehouse": "SUBE-1", "unit_code": "",
          "before": "4.000", "after": "10.000", "delta": "6.000" },
        { "row": 4, "sku": "ELK-BUAT-100", "operation": "CREATE", "warehouse": "", "unit_code": "ADET",
          "before": {}, "after": { "name": "Buat 100x100 IP55", "purchase_price_net": "38.50",
                                   "sale_price_net": "54.90", "min_stock": "20", "brand": "Öznur" } },
        { "row": 5, "sku": "ELK-SIG-8", "operation": "UPDATE", "warehouse": "",
          "before": { "name": "Sigorta kutusu 8'li", "sale_price_net": "310.00" },
          "after": { "name": "Sigorta kutusu 8'li & kapaklı <yeni>", "sale_price_net": "329.00" } }
    ]

    TestCase {
        name: "ExcelImportScreenshot"
        when: windowShown

        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
            Frames.next(scene)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        function saveBoth(name) {
            resizeScene(1280, 900)
            save(name)
            resizeScene(600, 900)
            save(name + "-narrow")
            resizeScene(1280, 900)
        }
        function preview(answer) {
            backend.route("POST", "/api/v1/imports/preview", answer)
            const file = backend.writeFile("sayım ekim.xlsx", "PK workbook")
            findChild(page, "importFileDialog").answer = () => file
            Clicks.at(this, findChild(page, "chooseImportFile"))
            const field = findChild(page, "importReference")
            field.forceActiveFocus()
            for (const c of "SAYIM-2026-10-23")
                keyClick(c)
            Clicks.at(this, findChild(page, "previewImportButton"))
            tryCompare(backend.imports, "busy", false)
            tryCompare(page, "step", 1)
        }

        function initTestCase() {
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            tryVerify(() => findChild(page, "previewImportButton") !== null)
        }

        function test_1_errors() {
            preview({ "can_apply": false, "rows": scene.rows, "errors": [
                { "row": 7, "message": "Stok kodu ELK-YOK-1 bulunamadı." },
                { "row": 9, "message": "Miktar sayı değil: \"on iki\"." }] })
            saveBoth("excel-import-step1-errors")
            page.editSource()
        }

        function test_2_plan() {
            page.startNew()
            preview({ "id": "imp-nym-0001", "can_apply": true, "rows": scene.rows, "errors": [] })
            saveBoth("excel-import-step1-plan")
        }

        function test_3_done() {
            backend.route("POST", "/api/v1/imports/imp-nym-0001/apply",
                          { "created": 1, "updated": 1, "movements": [{}, {}], "replayed": false })
            backend.imports.apply()
            tryCompare(page, "step", 2)
            saveBoth("excel-import-step2")
        }
    }
}
