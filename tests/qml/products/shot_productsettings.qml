import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the definitions page as a person sees it: the tax rates with
// an inactive one, and the editor of a new tax rate whose rate fails its
// check, wide and narrow, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 820
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    ProductSettingsPage {
        id: page
        anchors.fill: parent
        anchors.margins: 8
        visible: false
        controller: backend.references
        lookup: backend.lookup
        session: backend.session
    }

    TestCase {
        name: "ProductSettingsScreenshot"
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

        function initTestCase() {
            backend.route("GET", "/api/v1/reference-data/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/reference-data/tax-rates", { "items": [
                { "id": "tax-20", "code": "KDV20", "name": "KDV %20", "rate_percent": "20.0000", "is_active": true,
                  "usage_count": 1196 },
                { "id": "tax-10", "code": "KDV10", "name": "KDV %10", "rate_percent": "10.0000", "is_active": true,
                  "usage_count": 72 },
                { "id": "tax-1", "code": "KDV1", "name": "KDV %1", "rate_percent": "1.0000", "is_active": true,
                  "usage_count": 16 },
                { "id": "tax-0", "code": "KDV0", "name": "KDV istisna %0", "rate_percent": "0.0000",
                  "is_active": true, "usage_count": 3 },
                { "id": "tax-8", "code": "KDV8", "name": "KDV %8 (eski oran)", "rate_percent": "8.0000",
                  "is_active": false, "usage_count": null }], "total": 5 })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true, 15000)
            page.visible = true
            tryCompare(backend.references, "busy", false, 15000)
            Clicks.at(this, findChild(page, "referenceTab_tax-rates"))
            tryVerify(() => backend.references.kind === "tax-rates" && !backend.references.busy
                      && backend.references.rows.length === 5, 15000)
        }

        function test_taxRatesAndTheirEditor() {
            save("productsettings-taxrates")
            resizeScene(620, 820)
            save("productsettings-taxrates-narrow")
            resizeScene(1280, 820)

            page.begin({})
            const editor = findChild(page, "referenceEntryDialog")
            tryCompare(editor, "opened", true)
            const name = findChild(editor.contentItem, "reference_name")
            name.text = "KDV indirimli"
            findChild(editor.contentItem, "reference_code").text = "KDV7-5"
            findChild(editor.contentItem, "reference_rate_percent").text = "12,34567"
            Clicks.at(this, findChild(editor.footer, "saveReferenceButton"))
            tryCompare(editor, "errorText", "İşaretlenen alanları kontrol edin.")
            save("productsettings-editor")
            resizeScene(620, 820)
            save("productsettings-editor-narrow")
            resizeScene(1280, 820)
            editor.close()
        }
    }
}
