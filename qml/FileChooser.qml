import QtQuick
import QtQuick.Dialogs

// Asks the user for one file to open through the platform's file chooser and
// reports the accepted file through `chosen`; a cancelled question reports
// nothing. Tests answer in place of the chooser by setting `answer`: open()
// then calls it with the question (title and filters) and takes what it
// returns as the chosen file, an empty value as a cancel.
QtObject {
    id: chooser

    property string title: ""
    property var nameFilters: []
    property var answer: null
    // True from open() until the question has been answered either way.
    readonly property bool asking: _dialog.visible

    signal chosen(url file)

    function open() {
        if (typeof answer === "function") {
            const file = answer({ title: chooser.title, nameFilters: chooser.nameFilters })
            if (file !== undefined && file !== null && String(file) !== "")
                chosen(file)
            return
        }
        _dialog.open()
    }
    function close() {
        if (_dialog.visible)
            _dialog.reject()
    }

    readonly property FileDialog _dialog: FileDialog {
        title: chooser.title
        nameFilters: chooser.nameFilters
        fileMode: FileDialog.OpenFile
        onAccepted: chooser.chosen(selectedFile)
    }
}
