import QtQuick
import QtQuick.Dialogs

// Asks the user for one file through the platform's file chooser and reports
// the accepted file through `chosen`; a cancelled question reports nothing.
// By default it asks for an existing file to open; with `saveMode` it asks
// where to save a new one, adds `defaultSuffix` to a name typed without one
// and starts from `proposedFile` when that is set.
//
//     FileChooser {
//         id: pdfChooser
//         saveMode: true
//         title: "PDF'i kaydet"
//         nameFilters: ["PDF (*.pdf)"]
//         defaultSuffix: "pdf"
//         onChosen: file => controller.savePdf(file)
//     }
//
// Tests answer in place of the chooser by setting `answer`: open() then
// calls it with the question (title, nameFilters, saveMode, defaultSuffix and
// proposedFile) and takes what it returns as the chosen file, an empty value
// as a cancel.
//
// An invisible item, so that layouts leave it out, and the chooser opens over
// the window the item is in.
Item {
    id: chooser

    property string title: ""
    property var nameFilters: []
    property bool saveMode: false
    // Save mode: the suffix (without the dot) added to a name typed without one.
    property string defaultSuffix: ""
    // Save mode: the file the chooser starts from, in its folder; empty for none.
    property url proposedFile: ""
    property var answer: null
    // True while the platform's chooser is open.
    readonly property bool asking: _dialog.visible
    readonly property alias _dialog: dialog

    signal chosen(url file)

    function open() {
        if (typeof answer === "function") {
            const file = answer({ title: chooser.title, nameFilters: chooser.nameFilters,
                                  saveMode: chooser.saveMode, defaultSuffix: chooser.defaultSuffix,
                                  proposedFile: chooser.proposedFile })
            if (file !== undefined && file !== null && String(file) !== "")
                chosen(file)
            return
        }
        if (saveMode && String(proposedFile) !== "") {
            const text = String(proposedFile)
            dialog.currentFolder = text.substring(0, text.lastIndexOf("/"))
            dialog.selectedFile = proposedFile
        }
        dialog.open()
    }
    function close() {
        if (dialog.visible)
            dialog.reject()
    }

    visible: false
    width: 0
    height: 0

    FileDialog {
        id: dialog
        parentWindow: chooser.Window.window
        title: chooser.title
        nameFilters: chooser.nameFilters
        fileMode: chooser.saveMode ? FileDialog.SaveFile : FileDialog.OpenFile
        defaultSuffix: chooser.saveMode ? chooser.defaultSuffix : ""
        onAccepted: chooser.chosen(selectedFile)
    }
}
