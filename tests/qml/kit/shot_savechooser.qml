import QtQuick
import QtQuick.Window
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// The save chooser as a person uses it, in a real window: "PDF kaydet" of an
// opened sale, a new name typed and accepted with "Kaydet" or Return, a typed
// absolute path, an existing file picked and replaced after the question;
// and the document centre's proposed name when the documents folder is
// missing. Each time the downloaded bytes must be in the file. The pictures
// show the chooser and its question; every text on them is Turkish.
Item {
    id: root
    width: 1280
    height: 860

    QmlTestBackend {
        id: backend
    }

    SalesPage {
        id: sales
        anchors.fill: parent
        catalogs: backend.catalogs
        scanner: backend.scanner
        fx: backend.fx
        pos: backend.pos
        lookup: backend.lookup
        controller: backend.business
        session: backend.session
    }

    DocumentsPage {
        id: documents
        anchors.fill: parent
        visible: false
        controller: backend.documents
        lookup: backend.lookup
        inventory: backend.inventory
        session: backend.session
    }

    TestCase {
        id: test
        name: "SaveChooserScreenshot"
        when: windowShown

        readonly property string pdf: "%PDF-1.7 FTS/2026/0007 satış faturası"
        readonly property var invoice: ({
            "id": "fat-0007", "kind": "INVOICE", "document_no": "FTS/2026/0007", "grand_total": "18432.50",
            "snapshot": { "customer_snapshot": { "name": "Anadolu Yapı Market Ltd. Şti.", "tax_number": "0680412345" } }
        })

        function signIn() {
            if (backend.session.authenticated)
                return
            backend.route("GET", "/api/v1/company/settings", { "revision": 1 })
            backend.route("GET", "/api/v1/company/profile", {})
            backend.route("GET", "/api/v1/sales", { "items": [], "page": 1, "total": 0 })
            backend.route("GET", "/api/v1/documents/types", { "items": [] })
            backend.route("GET", "/api/v1/documents", { "items": [], "total": 0, "page": 1 })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true, 15000)
        }
        function idle() {
            tryCompare(backend.business, "busy", false, 15000)
            tryCompare(backend.documents, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }
        function init() {
            signIn()
            idle()
            backend.forgetSaveFolders()
            backend.route("GET", "/api/v1/sales/fat-0007", invoice)
            backend.route("GET", "/api/v1/sales/fat-0007/e-document", {}, { "status": 404, "error": "Yok." })
            backend.route("GET", "/api/v1/sales/fat-0007/pdf", null, { "body": pdf, "contentType": "application/pdf" })
            documents.visible = false
            sales.visible = true
            sales.step = 5
            backend.business.openDocument("fat-0007")
            idle()
            compare(backend.business.document.id, "fat-0007")
            Frames.next(sales)
        }

        // Presses "PDF kaydet" of the opened sale and returns the chooser
        // window once it lists its folder.
        function askFromTheSale() {
            const chooser = findChild(sales, "salePdfChooser")
            verify(chooser.answer === null)
            Clicks.press(test, findChild(sales, "saleSavePdf"))
            return shown(chooser)
        }
        function shown(chooser) {
            tryCompare(chooser, "asking", true)
            const dialog = chooser._dialog
            tryCompare(dialog, "opened", true)
            tryVerify(() => part(dialog, "fileChooserList").count > 0 || part(dialog, "fileChooserEmpty").visible)
            return dialog
        }
        function part(dialog, name) {
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }
        function type(text) {
            for (const character of text)
                keyClick(character)
        }
        function picture(name) {
            // The pointer rests away from the buttons.
            mouseMove(root, 2, 2)
            const window = root.Window.window
            Settle.window(this, window.contentItem)
            grabImage(window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        // Every text the window shows, rows of the list left out (they are
        // file names, sizes and dates).
        function texts(item) {
            if (!item || !item.visible || item.objectName === "fileChooserRow")
                return []
            let found = typeof item.text === "string" && item.text !== "" ? [item.text] : []
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(texts(item.children[i]))
            return found
        }
        function shownTexts(dialog) {
            const all = [dialog.title].concat(texts(dialog.contentItem), texts(dialog.footer))
            return all.filter((text, index) => all.indexOf(text) === index)
        }
        function savedTo(dialog, name) {
            return FileChoice.localPath(dialog.folder) + "/" + name
        }
        function written(path) {
            idle()
            compare(backend.textAt("file://" + path), pdf)
            compare(backend.business.failed, false)
            compare(backend.business.message, "PDF kaydedildi.")
        }

        function test_aTypedNewName_data() {
            return [ { tag: "button", key: false }, { tag: "Return", key: true } ]
        }
        function test_aTypedNewName(data) {
            const dialog = askFromTheSale()
            // No documents folder in the test's home folder: the chooser opens
            // in the home folder, not in the working folder.
            compare(String(dialog.folder), String(FileChoice.startFolder("", "")))
            const field = part(dialog, "fileChooserName")
            verify(field.activeFocus)
            type("yeni-belge-" + data.tag)
            compare(field.text, "yeni-belge-" + data.tag)
            const accept = part(dialog, "fileChooserAccept")
            verify(accept.enabled)
            compare(shownTexts(dialog), ["Belge PDF kaydet", "Klasör", FileChoice.localPath(dialog.folder),
                                         "Üst klasör", "Dosya adı", "yeni-belge-" + data.tag, "Dosya türü",
                                         "PDF (*.pdf)", "İptal", "Kaydet"])
            if (data.key) {
                picture("save-chooser-typed-name")
                keyClick(Qt.Key_Return)
            } else {
                Clicks.press(test, accept)
            }
            tryCompare(dialog, "visible", false)
            written(savedTo(dialog, "yeni-belge-" + data.tag + ".pdf"))
        }

        function test_aTypedAbsolutePath() {
            const folder = FileChoice.localPath(backend.makeFolder("Muhasebe/Subat"))
            const dialog = askFromTheSale()
            keyClick(Qt.Key_Delete)
            type(folder + "/fatura-0007.pdf")
            Clicks.press(test, part(dialog, "fileChooserAccept"))
            tryCompare(dialog, "visible", false)
            written(folder + "/fatura-0007.pdf")

            // The next PDF starts where this one went.
            const again = askFromTheSale()
            compare(FileChoice.localPath(again.folder), folder)
            Clicks.press(test, part(again, "fileChooserCancel"))
            tryCompare(again, "visible", false)
        }

        function test_anExistingFileAfterTheQuestion() {
            backend.makeFolder("Arşiv")
            backend.writeFile("Arşiv/FTS-2026-0007.pdf", "%PDF-1.4 eski")
            backend.writeFile("Arşiv/notlar.txt", "not")
            const dialog = askFromTheSale()
            dialog.openFolder(backend.makeFolder("Arşiv"))
            const list = part(dialog, "fileChooserList")
            tryCompare(list, "count", 1)
            Clicks.at(this, Settle.row(this, list, 0))
            compare(part(dialog, "fileChooserName").text, "FTS-2026-0007.pdf")
            Clicks.press(test, part(dialog, "fileChooserAccept"))
            const question = dialog.overwriteQuestion
            tryCompare(question, "opened", true)
            compare(shownTexts(question), ["Dosya zaten var", "\"FTS-2026-0007.pdf\" zaten var. Üzerine yazılsın mı?",
                                           "Vazgeç", "Üzerine yaz"])
            picture("save-chooser-overwrite")
            compare(backend.fileText("Arşiv/FTS-2026-0007.pdf"), "%PDF-1.4 eski")
            Clicks.press(test, findChild(question.footer, "fileChooserOverwriteAccept"))
            tryCompare(dialog, "visible", false)
            written(FileChoice.localPath(backend.fileUrl("Arşiv/FTS-2026-0007.pdf")))
        }

        // The document centre proposes the document's number in the documents
        // folder; without that folder the chooser opens in the home folder and
        // the proposal is written there.
        function test_aMissingDocumentsFolder() {
            backend.route("GET", "/api/v1/documents/sales/sat-0042", {
                "family": "sales", "id": "sat-0042", "kind": "INVOICE", "document_no": "FTR/2026/0042",
                "grand_total": "18432.50", "reversed_by": null,
                "snapshot": { "customer_snapshot": { "name": "Anadolu Yapı Market Ltd. Şti." } } })
            backend.route("GET", "/api/v1/documents/sales/sat-0042/pdf", null,
                          { "body": pdf, "contentType": "application/pdf" })
            sales.visible = false
            documents.visible = true
            idle()
            documents.openRecord("sales", "sat-0042")
            idle()
            tryCompare(documents, "mode", "detail")
            Frames.next(documents)
            const proposal = FileChoice.localPath(backend.documents.suggestedPdfUrl())
            Clicks.press(test, findChild(documents, "saveAccountingPdf"))
            const dialog = shown(findChild(documents, "accountingPdfChooser"))
            compare(String(dialog.folder), String(FileChoice.startFolder("", "")))
            verify(FileChoice.localPath(dialog.folder) !== proposal.substring(0, proposal.lastIndexOf("/")),
                   "the proposal's folder " + proposal + " does not exist")
            compare(part(dialog, "fileChooserName").text, "FTR-2026-0042.pdf")
            picture("save-chooser-proposal")
            Clicks.press(test, part(dialog, "fileChooserAccept"))
            tryCompare(dialog, "visible", false)
            idle()
            compare(backend.textAt("file://" + savedTo(dialog, "FTR-2026-0042.pdf")), pdf)
            compare(backend.documents.failed, false)
            compare(backend.documents.exportResult.file_name, "FTR-2026-0042.pdf")
        }
    }
}
