import QtQuick
import QtQuick.Dialogs

// Asks the user for one file to open through the platform's file chooser and
// reports the accepted file through `chosen`; a cancelled question reports
// nothing. Tests answer in place of the chooser by setting `answer`: open()
// then calls it with the question (title and filters) and takes what it
// returns as the chosen file, an empty value as a cancel.
//
// An invisible item, so that layouts leave it out, and the chooser opens over
// the window the item is in.
Item {
    id: chooser

    property string title: ""
    property var nameFilters: []
    property var answer: null
    // True while the platform's chooser is open.
    readonly property bool asking: _dialog.visible
    readonly property alias _dialog: dialog

    signal chosen(url file)

    function open() {
        if (typeof answer === "function") {
            const file = answer({ title: chooser.title, nameFilters: chooser.nameFilters })
            if (file !== undefined && file !== null && String(file) !== "")
                chosen(file)
            return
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
        fileMode: FileDialog.OpenFile
        onAccepted: chooser.chosen(selectedFile)
    }
}
