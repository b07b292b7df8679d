import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The file chooser in both modes: the question the tests' answer receives,
// and the chooser window itself on a folder of the test's own: typed names,
// paths and picked files, the sentences for names that cannot be used, the
// question before a file is replaced, the folders it opens and the folder it
// remembers per kind of file.
Item {
    id: root
    width: 1000
    height: 800

    Component {
        id: backendComponent
        QmlTestBackend {}
    }
    Component {
        id: chooserComponent
        FileChooser {
            property var files: []
            onChosen: file => files = files.concat([String(file)])
        }
    }

    TestCase {
        id: test
        name: "FileChooser"
        when: windowShown

        property var backend: null

        function init() {
            // A fresh settings store and a folder of files for each test.
            backend = createTemporaryObject(backendComponent, test)
            backend.makeFolder("Faturalar")
            backend.writeFile("eski.pdf", "%PDF-eski")
            backend.writeFile("liste.xlsx", "PK")
            backend.writeFile("notlar.txt", "not")
        }

        function makeChooser(properties) {
            return createTemporaryObject(chooserComponent, root, properties)
        }
        function saveChooser(properties) {
            const chooser = makeChooser(Object.assign({ title: "Belge PDF kaydet", nameFilters: ["PDF dosyası (*.pdf)"],
                                                        saveMode: true, defaultSuffix: "pdf",
                                                        proposedFile: backend.fileUrl("onerilen.pdf") },
                                                      properties || {}))
            return ask(chooser)
        }
        // Opens the real chooser window and waits until it lists its folder.
        function ask(chooser) {
            chooser.open()
            tryCompare(chooser, "asking", true)
            const dialog = chooser._dialog
            tryCompare(dialog, "opened", true)
            tryVerify(() => findChild(dialog.contentItem, "fileChooserList").count > 0
                            || findChild(dialog.contentItem, "fileChooserEmpty").visible)
            return dialog
        }
        function part(dialog, name) {
            const item = findChild(dialog.contentItem, name)
            verify(item, name)
            return item
        }
        function accept(dialog) {
            Clicks.press(test, findChild(dialog.footer, "fileChooserAccept"))
        }
        function type(dialog, text) {
            const field = part(dialog, "fileChooserName")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const character of text)
                keyClick(character)
            compare(field.text, text)
        }
        // The row of the listed entry `name`.
        function row(dialog, name) {
            const list = part(dialog, "fileChooserList")
            let found = null
            tryVerify(() => {
                for (let index = 0; index < list.count; ++index) {
                    const item = list.itemAtIndex(index)
                    if (item && item.fileName === name)
                        found = item
                }
                return found !== null
            }, 5000, name + " is listed")
            return found
        }
        function names(dialog) {
            const list = part(dialog, "fileChooserList")
            const listed = []
            for (let index = 0; index < list.count; ++index)
                listed.push(list.model.get(index, "fileName"))
            return listed
        }

        function test_answerReceivesTheQuestion_data() {
            return [
                { tag: "open", properties: { title: "Sertifika seçin", nameFilters: ["PEM (*.pem)"] },
                  saveMode: false, defaultSuffix: "", proposedFile: "" },
                { tag: "save with a proposed file",
                  properties: { title: "Rapor PDF'ini kaydet", nameFilters: ["PDF (*.pdf)"], saveMode: true,
                                defaultSuffix: "pdf", proposedFile: "file:///tmp/rapor.pdf" },
                  saveMode: true, defaultSuffix: "pdf", proposedFile: "file:///tmp/rapor.pdf" },
                { tag: "save without a name",
                  properties: { title: "Excel raporunu kaydet", nameFilters: ["Excel (*.xlsx)"], saveMode: true,
                                defaultSuffix: "xlsx" },
                  saveMode: true, defaultSuffix: "xlsx", proposedFile: "" },
            ]
        }
        function test_answerReceivesTheQuestion(data) {
            const chooser = makeChooser(data.properties)
            let question = null
            chooser.answer = request => { question = request; return "file:///tmp/secilen.dosya" }
            chooser.open()
            compare(question.title, data.properties.title)
            compare(question.nameFilters, data.properties.nameFilters)
            compare(question.saveMode, data.saveMode)
            compare(question.defaultSuffix, data.defaultSuffix)
            compare(String(question.proposedFile), data.proposedFile)
            compare(chooser.files, ["file:///tmp/secilen.dosya"])
            compare(chooser.asking, false)
            verify(chooser._dialog === null, "the window is not built for an answer")
        }

        function test_emptyAnswerIsACancel_data() {
            return [ { tag: "empty text", file: "" }, { tag: "null", file: null },
                     { tag: "undefined", file: undefined } ]
        }
        function test_emptyAnswerIsACancel(data) {
            const chooser = makeChooser({ saveMode: true })
            chooser.answer = () => data.file
            chooser.open()
            compare(chooser.files, [])
        }

        // Without an answer the chooser window opens in the asked mode, in
        // Turkish, and closes without choosing.
        function test_windowOpensInItsMode_data() {
            return [
                { tag: "open", saveMode: false, accept: "Aç" },
                { tag: "save", saveMode: true, accept: "Kaydet" },
            ]
        }
        function test_windowOpensInItsMode(data) {
            const chooser = makeChooser({ title: "Excel dosyası", nameFilters: ["Excel (*.xlsx)"],
                                          saveMode: data.saveMode, defaultSuffix: "xlsx" })
            const dialog = ask(chooser)
            compare(dialog.title, "Excel dosyası")
            compare(findChild(dialog.footer, "fileChooserAccept").text, data.accept)
            compare(findChild(dialog.footer, "fileChooserCancel").text, "İptal")
            compare(part(dialog, "fileChooserType").displayText, "Excel (*.xlsx)")
            // The isolated home folder has no documents folder.
            compare(String(dialog.folder), String(FileChoice.startFolder("", "")))
            Clicks.press(test, findChild(dialog.footer, "fileChooserCancel"))
            tryCompare(chooser, "asking", false)
            compare(chooser.files, [])
        }

        function test_startsAtTheProposedName() {
            const dialog = saveChooser()
            compare(String(dialog.folder), String(backend.makeFolder("")))
            compare(dialog.fileName, "onerilen.pdf")
            const field = part(dialog, "fileChooserName")
            verify(field.activeFocus)
            compare(field.selectedText, "onerilen")
        }

        // What the name field holds, accepted with the button or Return.
        function test_typedNames_data() {
            return [
                { tag: "a new name by the button", typed: "yeni-belge", key: false, file: "yeni-belge.pdf" },
                { tag: "a new name by Return", typed: "yeni-belge", key: true, file: "yeni-belge.pdf" },
                { tag: "the suffix typed", typed: "mart.pdf", key: true, file: "mart.pdf" },
                { tag: "a path in a sub-folder", typed: "@/Faturalar/nisan", key: false, file: "Faturalar/nisan.pdf" },
            ]
        }
        function test_typedNames(data) {
            const chooser = makeChooser({ title: "Belge PDF kaydet", nameFilters: ["PDF dosyası (*.pdf)"],
                                          saveMode: true, defaultSuffix: "pdf",
                                          proposedFile: backend.fileUrl("onerilen.pdf") })
            const dialog = ask(chooser)
            const folder = FileChoice.localPath(backend.makeFolder(""))
            type(dialog, data.typed.replace("@", folder))
            if (data.key)
                keyClick(Qt.Key_Return)
            else
                accept(dialog)
            tryCompare(chooser, "asking", false)
            compare(chooser.files, [String(backend.fileUrl(data.file))])
        }

        // A name that cannot be used keeps the window open with the reason.
        function test_namesThatCannotBeUsed_data() {
            return [
                { tag: "a slash", typed: "FTS/2026/0007",
                  error: "Dosya adında \"/\" kullanılamaz. Başka bir klasör için tam yolu yazın ya da klasörü listeden açın." },
                { tag: "a missing folder", typed: "@/Yok/rapor", error: "\"@/Yok\" klasörü bulunamadı." },
                { tag: "empty", typed: "", error: "Dosya adı yazın." },
            ]
        }
        function test_namesThatCannotBeUsed(data) {
            const chooser = makeChooser({ saveMode: true, defaultSuffix: "pdf", nameFilters: ["PDF dosyası (*.pdf)"],
                                          proposedFile: backend.fileUrl("onerilen.pdf") })
            const dialog = ask(chooser)
            const folder = FileChoice.localPath(backend.makeFolder(""))
            const field = part(dialog, "fileChooserName")
            field.text = data.typed.replace("@", folder)
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(part(dialog, "fileChooserError").text, data.error.replace("@", folder))
            verify(part(dialog, "fileChooserError").visible)
            compare(field.errorText, part(dialog, "fileChooserError").text)
            verify(chooser.asking)
            compare(chooser.files, [])
            // Typing again clears the reason.
            keyClick("x")
            compare(part(dialog, "fileChooserError").visible, false)
        }

        // A picked existing file is replaced only after the question.
        function test_overwriteAsksFirst() {
            const chooser = makeChooser({ saveMode: true, defaultSuffix: "pdf", nameFilters: ["PDF dosyası (*.pdf)"],
                                          proposedFile: backend.fileUrl("onerilen.pdf") })
            const dialog = ask(chooser)
            Clicks.at(this, row(dialog, "eski.pdf"))
            compare(dialog.fileName, "eski.pdf")
            accept(dialog)
            const question = dialog.overwriteQuestion
            tryCompare(question, "opened", true)
            compare(findChild(question.contentItem, "fileChooserOverwriteQuestion").text,
                    "\"eski.pdf\" zaten var. Üzerine yazılsın mı?")
            Clicks.press(test, findChild(question.footer, "fileChooserOverwriteCancel"))
            tryCompare(question, "visible", false)
            verify(chooser.asking)
            compare(chooser.files, [])

            // Return on the typed name of an existing file asks as well.
            type(dialog, "eski")
            keyClick(Qt.Key_Return)
            tryCompare(question, "opened", true)
            Clicks.press(test, findChild(question.footer, "fileChooserOverwriteAccept"))
            tryCompare(chooser, "asking", false)
            compare(chooser.files, [String(backend.fileUrl("eski.pdf"))])
            compare(backend.fileText("eski.pdf"), "%PDF-eski", "the chooser itself writes nothing")
        }

        function test_doubleClickOnAFileChoosesIt() {
            const chooser = makeChooser({ nameFilters: ["Excel (*.xlsx)"] })
            const dialog = ask(chooser)
            dialog.openFolder(backend.makeFolder(""))
            mouseDoubleClickSequence(row(dialog, "liste.xlsx"))
            tryCompare(chooser, "asking", false)
            compare(chooser.files, [String(backend.fileUrl("liste.xlsx"))])
        }

        // Folders open by a double click, a typed name or Return on the row;
        // "Üst klasör" goes back up.
        function test_folders() {
            const dialog = saveChooser()
            const top = String(backend.makeFolder(""))
            mouseDoubleClickSequence(row(dialog, "Faturalar"))
            tryVerify(() => String(dialog.folder) === String(backend.makeFolder("Faturalar")))
            tryVerify(() => part(dialog, "fileChooserEmpty").visible)
            compare(part(dialog, "fileChooserFolder").text, FileChoice.localPath(backend.makeFolder("Faturalar")))
            Clicks.press(test, part(dialog, "fileChooserUp"))
            compare(String(dialog.folder), top)

            type(dialog, "Faturalar")
            keyClick(Qt.Key_Return)
            compare(String(dialog.folder), String(backend.makeFolder("Faturalar")))
            compare(dialog.fileName, "")
            verify(dialog.opened)

            dialog.openFolder(top)
            const list = part(dialog, "fileChooserList")
            Clicks.at(this, row(dialog, "Faturalar"))
            list.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(String(dialog.folder), String(backend.makeFolder("Faturalar")))
        }

        // The list shows folders first, then the files of the chosen type.
        function test_theFilterPicksTheFiles() {
            const chooser = makeChooser({ nameFilters: ["PDF dosyası (*.pdf)", "Tüm dosyalar (*)"] })
            const dialog = ask(chooser)
            dialog.openFolder(backend.makeFolder(""))
            tryVerify(() => names(dialog).join() === "Faturalar,eski.pdf")
            const select = part(dialog, "fileChooserType")
            select.currentIndex = 1
            tryVerify(() => names(dialog).join() === "Faturalar,eski.pdf,liste.xlsx,notlar.txt")
        }

        function test_openingAMissingFile() {
            const chooser = makeChooser({ nameFilters: ["PDF dosyası (*.pdf)"] })
            const dialog = ask(chooser)
            dialog.openFolder(backend.makeFolder(""))
            type(dialog, "yok.pdf")
            keyClick(Qt.Key_Return)
            compare(part(dialog, "fileChooserError").text, "\"yok.pdf\" bulunamadı.")
            type(dialog, "eski.pdf")
            keyClick(Qt.Key_Return)
            tryCompare(chooser, "asking", false)
            compare(chooser.files, [String(backend.fileUrl("eski.pdf"))])
        }

        // The next save of the same kind starts where the last file of that
        // kind was written; another kind does not. A chosen folder whose
        // write failed is not kept.
        function test_remembersTheFolderPerKind() {
            const chooser = makeChooser({ saveMode: true, defaultSuffix: "pdf", nameFilters: ["PDF dosyası (*.pdf)"],
                                          proposedFile: backend.fileUrl("onerilen.pdf") })
            const dialog = ask(chooser)
            type(dialog, FileChoice.localPath(backend.makeFolder("Faturalar")) + "/ocak")
            accept(dialog)
            tryCompare(chooser, "asking", false)
            compare(chooser.files, [String(backend.fileUrl("Faturalar/ocak.pdf"))])
            // Chosen, not yet written: the next chooser is not there yet.
            compare(String(saveChooser().folder), String(backend.makeFolder("")))
            verify(backend.saveThroughSaver(chooser.files[0], "%PDF-ocak"))

            const again = saveChooser()
            compare(String(again.folder), String(backend.makeFolder("Faturalar")))
            compare(again.fileName, "onerilen.pdf")
            const label = saveChooser({ saveKind: "label" })
            compare(String(label.folder), String(backend.makeFolder("")))
        }

        function test_aFailedWriteKeepsThePreviousFolder() {
            const first = makeChooser({ saveMode: true, defaultSuffix: "pdf", nameFilters: ["PDF dosyası (*.pdf)"] })
            const firstDialog = ask(first)
            type(firstDialog, FileChoice.localPath(backend.makeFolder("Faturalar")) + "/ocak")
            accept(firstDialog)
            tryCompare(first, "asking", false)
            verify(backend.saveThroughSaver(first.files[0], "%PDF-ocak"))

            const second = makeChooser({ saveMode: true, defaultSuffix: "pdf", nameFilters: ["PDF dosyası (*.pdf)"] })
            const secondDialog = ask(second)
            compare(String(secondDialog.folder), String(backend.makeFolder("Faturalar")))
            type(secondDialog, FileChoice.localPath(backend.makeFolder("Arsiv")) + "/subat")
            accept(secondDialog)
            tryCompare(second, "asking", false)
            // Something takes the file's place before the bytes arrive.
            backend.makeFolder("Arsiv/subat.pdf")
            verify(!backend.saveThroughSaver(second.files[0], "%PDF-subat"))

            const third = saveChooser()
            compare(String(third.folder), String(backend.makeFolder("Faturalar")))
        }
    }
}
