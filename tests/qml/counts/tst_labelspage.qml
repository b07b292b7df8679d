import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The labels page over the real label controller and the fake server.
Item {
    id: scene
    width: 1100
    height: 900

    Component {
        id: backendComponent
        QmlTestBackend {}
    }
    Component {
        id: pageComponent
        LabelsPage { anchors.fill: parent }
    }

    readonly property string previewPath: "/api/v1/product-labels/preview"
    readonly property string pdfPath: "/api/v1/product-labels/pdf"
    readonly property string onePixel: "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="

    function product(id) {
        return { "id": id, "sku": "SKU-" + id, "name": "Ürün " + id, "is_active": true }
    }

    TestCase {
        name: "LabelsPage"
        when: windowShown

        property var backend: null
        property var page: null
        property var exits: 0

        function setup() {
            backend = backendComponent.createObject(scene)
            verify(backend !== null)
            backend.signIn("ayse", "USER")
            tryCompare(backend.session, "authenticated", true)
            page = pageComponent.createObject(scene, { session: backend.session, lookup: backend.lookup,
                                                       controller: backend.labels, inventory: backend.inventory })
            verify(page !== null)
            exits = 0
            page.wizardExitRequested.connect(() => ++exits)
            backend.route("POST", scene.previewPath, { "preview_png": scene.onePixel, "label_count": 3,
                                                        "page_count": 1, "expected_hash": "h-1" })
        }
        function cleanup() {
            Theme.inWorkspace = false
            if (page)
                page.destroy()
            if (backend)
                backend.destroy()
            page = null
            backend = null
        }
        function labels() { return backend.labels }
        function child(name) { return findChild(page, name) }
        function idle() {
            tryCompare(labels(), "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }
        function typeInto(name, text) {
            const field = child(name)
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const character of text)
                keyClick(character)
        }
        function previewed() {
            page.beginForProduct(scene.product("p-1"))
            Clicks.at(this, child("previewLabelsButton"))
            idle()
            compare(page.step, 2)
        }

        function test_beginForProduct() {
            setup()
            verify(page.beginForProduct(scene.product("p-1")))
            labels().setCopies(0, 4)
            verify(page.beginForProduct(scene.product("p-1")))
            compare(labels().items[0].copies, 4, "a listed product keeps its copies")
            compare(page.originProduct.id, "p-1")

            for (let i = 2; i <= 50; ++i)
                labels().addProduct(scene.product("p-" + i))
            verify(!page.beginForProduct(scene.product("p-51")))
            compare(labels().message, "En fazla 50 ürün seçilebilir.")
            compare(page.originProduct.id, "p-1")

            backend.route("POST", scene.previewPath, {}, { held: true })
            labels().prepare(page.options())
            tryCompare(labels(), "busy", true)
            verify(!page.beginForProduct(scene.product("p-2")))
            backend.releaseAll()
            idle()
        }

        function test_thermalHidesMarginAndGap() {
            setup()
            typeInto("labelMargin", "7")
            compare(page.options().margin_mm, "7")
            const paper = child("labelPaper")
            paper.currentIndex = 1
            paper.activated(1)
            verify(!child("labelMargin").visible)
            verify(!child("labelGap").visible)
            compare(page.options().margin_mm, "0")
            compare(page.options().gap_mm, "0")
            compare(page.options().paper, "THERMAL")
            paper.currentIndex = 0
            paper.activated(0)
            verify(child("labelMargin").visible)
            compare(page.options().margin_mm, "7")
            compare(page.options().gap_mm, "2")
            page.resetOptions()
            compare(child("labelMargin").text, "5")
            verify(!page.dirty)
        }

        function test_cancel() {
            setup()
            verify(!page.dirty)
            Clicks.at(this, child("labelsPageCancelWizard"))
            compare(exits, 1, "nothing to lose: the page leaves at once")

            typeInto("labelHeight", "50")
            verify(page.dirty)
            Clicks.at(this, child("labelsPageCancelWizard"))
            compare(exits, 1, "a changed size asks first")
            const confirm = child("discardConfirmButton")
            verify(confirm !== null)
            tryCompare(confirm, "visible", true)
            Clicks.at(this, confirm)
            tryVerify(() => exits === 2, 15000)
            compare(page.heightText, "40")
        }

        function test_badWidthFocusesItsField() {
            setup()
            page.beginForProduct(scene.product("p-1"))
            typeInto("labelWidth", "30")
            child("labelsScroll").forceActiveFocus()
            Clicks.at(this, child("previewLabelsButton"))
            compare(labels().invalidField, "width_mm")
            compare(child("labelsBanner").text,
                    "Etiket eni 40–150 mm aralığında ve en fazla üç ondalık basamak olmalı.")
            compare(child("labelsBanner").severity, "error")
            compare(page.step, 1)
            tryVerify(() => child("labelWidth").activeFocus)
            compare(backend.requestsTo(scene.previewPath).length, 0)
        }

        function test_previewThenEditAndSave() {
            setup()
            previewed()
            const image = child("labelPreviewImage")
            verify(image.visible)
            tryCompare(image, "status", Image.Ready, 15000)
            verify(child("labelPreviewCard").visible)
            verify(child("saveLabelsButton").visible && child("saveLabelsButton").enabled)

            // An option edit drops the preview.
            const code = child("labelCodeType")
            code.currentIndex = 1
            code.activated(1)
            compare(page.step, 1)
            verify(!image.visible)
            verify(!child("saveLabelsButton").visible)

            Clicks.at(this, child("previewLabelsButton"))
            idle()
            compare(backend.requestsTo(scene.previewPath)[1].json.code_type, "CODE128")
            backend.route("POST", scene.pdfPath, null, { "body": "%PDF-1.7\n%%EOF\n", "contentType": "application/pdf" })
            const target = backend.fileUrl("Raf etiketleri.pdf")
            child("labelsSaveChooser").answer = function (question) {
                compare(question.title, "Etiket PDF dosyasını kaydet")
                compare(question.defaultSuffix, "pdf")
                compare(String(question.proposedFile), "")
                return target
            }
            Clicks.at(this, child("saveLabelsButton"))
            idle()
            compare(page.step, 3)
            const card = child("labelExportCard")
            verify(card.visible)
            compare(card.badge, "PDF KAYDEDİLDİ")
            compare(card.title, "Raf etiketleri.pdf")
            compare(card.facts[0].value, FileChoice.localPath(target), "the location is a path, not an address")
            verify(!card.facts[0].value.startsWith("file:"))
            compare(backend.fileText("Raf etiketleri.pdf"), "%PDF-1.7\n%%EOF\n")
        }

        function test_labelCountLimit() {
            setup()
            page.beginForProduct(scene.product("p-1"))
            page.beginForProduct(scene.product("p-2"))
            labels().setCopies(0, 100)
            labels().setCopies(1, 100)
            const line = child("labelSelectionCount")
            compare(line.text, "2 / 50 ürün · 200 / 200 etiket")
            verify(child("previewLabelsButton").enabled)
            compare(line.color, Theme.muted)
            page.beginForProduct(scene.product("p-3"))
            compare(line.text, "3 / 50 ürün · 201 / 200 etiket")
            compare(line.color, Theme.danger)
            verify(!child("previewLabelsButton").enabled)
        }

        function test_removingTheOriginShowsTheListButton() {
            setup()
            page.beginForProduct(scene.product("p-1"))
            labels().addProduct(scene.product("p-2"))
            verify(child("productLabelsBackToCard").visible)
            verify(!child("productLabelsBackToList").visible)
            labels().remove(0)
            verify(!child("productLabelsBackToCard").visible)
            verify(child("productLabelsBackToList").visible)
            labels().clear()
            compare(page.step, 0)
            compare(page.originProduct, {})
        }

        function test_signOutResets() {
            setup()
            previewed()
            typeInto("labelWidth", "70")
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(page.step, 0)
            compare(page.widthText, "64")
            compare(labels().items.length, 0)
            compare(page.originProduct, {})
        }
    }
}
