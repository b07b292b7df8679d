import QtQuick
import QtQuick.Dialogs
import QtTest
import Yarnelit

// The file chooser in both modes: the question the tests' answer receives,
// and the platform's chooser that opens without an answer.
Item {
    id: root
    width: 1000
    height: 800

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

        function makeChooser(properties) {
            return createTemporaryObject(chooserComponent, root, properties)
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

        // Without an answer the platform's chooser opens in the asked mode.
        function test_realChooserOpensInItsMode_data() {
            return [
                { tag: "open", saveMode: false, fileMode: FileDialog.OpenFile, suffix: "" },
                { tag: "save", saveMode: true, fileMode: FileDialog.SaveFile, suffix: "xlsx" },
            ]
        }
        function test_realChooserOpensInItsMode(data) {
            const chooser = makeChooser({ title: "Excel raporunu kaydet", nameFilters: ["Excel (*.xlsx)"],
                                          saveMode: data.saveMode, defaultSuffix: "xlsx" })
            chooser.open()
            tryCompare(chooser, "asking", true)
            compare(chooser._dialog.fileMode, data.fileMode)
            compare(chooser._dialog.title, "Excel raporunu kaydet")
            compare(chooser._dialog.nameFilters, ["Excel (*.xlsx)"])
            compare(chooser._dialog.defaultSuffix, data.suffix)
            chooser.close()
            tryCompare(chooser, "asking", false)
            compare(chooser.files, [])
        }

        function test_realSaveChooserStartsAtTheProposedFile() {
            const folder = "file://" + testArtifacts
            const chooser = makeChooser({ saveMode: true, nameFilters: ["PDF (*.pdf)"], defaultSuffix: "pdf",
                                          proposedFile: folder + "/onerilen.pdf" })
            chooser.open()
            tryCompare(chooser, "asking", true)
            compare(String(chooser._dialog.currentFolder), folder)
            compare(String(chooser._dialog.selectedFile), folder + "/onerilen.pdf")
            chooser.close()
            tryCompare(chooser, "asking", false)
        }
    }
}
