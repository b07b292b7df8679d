import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Yarnelit

// The client's file chooser window, for a file to open or the place to save
// one: the folder with its sub-folders and the files that its filter lets
// through, the "Dosya adı" field and the file type. Saving, a typed name (the
// suffix is added when it is missing), a typed absolute path or a picked file
// gives the file, and an existing file is replaced only after a question;
// opening, a picked or typed existing file. A name that cannot be used is
// explained under the field and nothing is chosen. A typed folder, or a
// double-clicked one, is opened. Pages use it through FileChooser, which
// builds it when it first asks.
DialogFrame {
    id: dialog

    property bool saveMode: false
    property var nameFilters: []
    // Saving: added (without the dot) to a name that does not end with it.
    property string defaultSuffix: ""
    // Saving: the kind of file whose folder the chooser remembers.
    property string saveKind: ""
    // The folder shown, a local file URL.
    property url folder: ""
    // Why the typed name cannot be used; empty when nothing is wrong.
    property string error: ""
    readonly property alias fileName: nameField.text
    // The patterns of the chosen file type.
    readonly property var globs: _globs(nameFilters.length > 0 ? nameFilters[Math.max(0, typeSelect.currentIndex)] : "")
    readonly property alias overwriteQuestion: overwrite

    signal chosen(url file)

    // Opens the window on `startFolder` with `name` in the name field.
    function start(startFolder, name) {
        folder = startFolder
        nameField.text = name
        error = ""
        typeSelect.currentIndex = 0
        list.currentIndex = -1
        open()
    }

    function openFolder(url) {
        if (String(url) === "")
            return
        folder = url
        error = ""
        list.currentIndex = -1
    }

    // What the name field holds: a folder is opened, a usable file chosen
    // (after the question, when saving over an existing file), anything else
    // explained.
    function acceptName() {
        const target = FileChoice.target(folder, nameField.text, saveMode ? defaultSuffix : "", saveMode)
        if (target.folder) {
            openFolder(target.file)
            nameField.text = ""
        } else if (target.error !== "") {
            error = target.error
        } else if (saveMode && target.exists) {
            error = ""
            overwrite.file = target.file
            overwrite.open()
        } else {
            finish(target.file)
        }
    }

    function finish(file) {
        // The folder is the kind's once the file was written there.
        if (saveMode)
            FileChoice.expect(saveKind, file)
        close()
        chosen(file)
    }

    // A row of the list was picked: a file's name goes into the field.
    function pick(index) {
        list.currentIndex = index
        const row = list.currentItem
        if (row && !row.fileIsDir) {
            nameField.text = row.fileName
            error = ""
        }
    }

    // A row was double-clicked, or Return pressed on it: a folder opens, a
    // file is chosen.
    function activate(index) {
        pick(index)
        const row = list.currentItem
        if (!row)
            return
        if (row.fileIsDir)
            openFolder(row.fileUrl)
        else
            acceptName()
    }

    // "PDF dosyası (*.pdf)" → ["*.pdf"]; a filter without patterns lets every file through.
    function _globs(filter) {
        const found = /\(([^()]*)\)\s*$/.exec(String(filter))
        const patterns = found ? found[1].split(/\s+/).filter(pattern => pattern !== "") : []
        return patterns.length > 0 ? patterns : ["*"]
    }

    function _size(bytes) {
        if (bytes < 1024)
            return bytes + " bayt"
        const units = ["KB", "MB", "GB"]
        let value = bytes / 1024
        let unit = 0
        while (value >= 1024 && unit < units.length - 1) {
            value /= 1024
            ++unit
        }
        return value.toFixed(1).replace(".", ",") + " " + units[unit]
    }

    objectName: "fileChooserDialog"
    preferredWidth: 780
    preferredHeight: 600
    rejectText: "İptal"
    rejectObjectName: "fileChooserCancel"
    footerButtons: ActionButton {
        objectName: "fileChooserAccept"
        text: dialog.saveMode ? "Kaydet" : "Aç"
        primary: true
        onClicked: dialog.acceptName()
    }

    onOpened: {
        nameField.forceActiveFocus()
        // The name without its suffix is ready to be typed over.
        const text = nameField.text
        const dot = text.lastIndexOf(".")
        nameField.select(0, dialog.saveMode && dot > 0 ? dot : text.length)
    }
    onClosed: overwrite.close()

    FolderListModel {
        id: folderModel
        folder: dialog.folder
        nameFilters: dialog.globs
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: false
        caseSensitive: false
        sortCaseSensitive: false
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                text: "Klasör"
                textFormat: Text.PlainText
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
                Layout.preferredWidth: 72
            }
            Text {
                objectName: "fileChooserFolder"
                text: FileChoice.localPath(dialog.folder)
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font.family: Theme.bodyFont
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.ink
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "fileChooserUp"
                text: "Üst klasör"
                iconName: "arrow-up"
                enabled: String(FileChoice.parentFolder(dialog.folder)) !== ""
                onClicked: dialog.openFolder(FileChoice.parentFolder(dialog.folder))
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 120
            color: Theme.paper
            border.color: Theme.line
            radius: 8

            ListView {
                id: list
                objectName: "fileChooserList"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                currentIndex: -1
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: true
                model: folderModel
                ScrollBar.vertical: ScrollBar {}

                Keys.onReturnPressed: dialog.activate(currentIndex)
                Keys.onEnterPressed: dialog.activate(currentIndex)

                delegate: Rectangle {
                    id: row

                    required property int index
                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    required property var fileSize
                    required property var fileModified

                    // A narrow list gives the name the row's width and puts
                    // its size and date on a line below it.
                    readonly property bool narrow: width < 440

                    objectName: "fileChooserRow"
                    width: ListView.view.width
                    height: narrow ? 50 : 36
                    color: ListView.isCurrentItem ? Theme.selection : rowMouse.containsMouse ? Theme.raised : "transparent"

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 12

                        Column {
                            Layout.fillWidth: true
                            spacing: 2

                            Text {
                                objectName: "fileChooserRowName"
                                width: parent.width
                                text: row.fileName
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                font.family: Theme.bodyFont
                                font.pixelSize: 13
                                font.weight: row.fileIsDir ? Font.DemiBold : Font.Normal
                                color: Theme.ink
                            }
                            Text {
                                objectName: "fileChooserRowDetails"
                                width: parent.width
                                visible: row.narrow
                                text: (row.fileIsDir ? "Klasör" : dialog._size(row.fileSize)) + " · "
                                      + Qt.formatDateTime(row.fileModified, "dd.MM.yyyy HH:mm")
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: Theme.bodyFont
                                font.pixelSize: 12
                                color: Theme.muted
                            }
                        }
                        Text {
                            visible: !row.narrow
                            text: row.fileIsDir ? "Klasör" : dialog._size(row.fileSize)
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignRight
                            font.family: Theme.bodyFont
                            font.pixelSize: 12
                            color: Theme.muted
                            Layout.preferredWidth: 84
                        }
                        Text {
                            visible: !row.narrow
                            text: Qt.formatDateTime(row.fileModified, "dd.MM.yyyy HH:mm")
                            textFormat: Text.PlainText
                            font.family: Theme.bodyFont
                            font.pixelSize: 12
                            color: Theme.muted
                            Layout.preferredWidth: 112
                        }
                        AssetIcon {
                            name: "chevron-right"
                            opacity: row.fileIsDir ? 1 : 0
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 16
                        }
                    }

                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        // Return then acts on the picked row.
                        onClicked: {
                            list.forceActiveFocus()
                            dialog.pick(row.index)
                        }
                        onDoubleClicked: dialog.activate(row.index)
                    }
                }

                Text {
                    objectName: "fileChooserEmpty"
                    anchors.centerIn: parent
                    width: parent.width - 32
                    visible: list.count === 0 && folderModel.status === FolderListModel.Ready
                    text: "Bu klasörde uygun dosya yok."
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 13
                    color: Theme.muted
                }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 8
            rowSpacing: 6

            Text {
                text: "Dosya adı"
                textFormat: Text.PlainText
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
                Layout.preferredWidth: 72
            }
            FormField {
                id: nameField
                objectName: "fileChooserName"
                floatingLabel: false
                errorText: dialog.error
                Layout.fillWidth: true
                onTextEdited: dialog.error = ""
                onAccepted: dialog.acceptName()
            }

            Text {
                visible: typeSelect.visible
                text: "Dosya türü"
                textFormat: Text.PlainText
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
                Layout.preferredWidth: 72
            }
            FormSelect {
                id: typeSelect
                objectName: "fileChooserType"
                visible: dialog.nameFilters.length > 0
                model: dialog.nameFilters
                Layout.fillWidth: true
            }
        }

        Text {
            objectName: "fileChooserError"
            visible: dialog.error !== ""
            text: dialog.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.danger
            Layout.fillWidth: true
        }
    }

    DialogFrame {
        id: overwrite

        // The existing file that the answer replaces.
        property url file: ""

        objectName: "fileChooserOverwrite"
        title: "Dosya zaten var"
        preferredWidth: 460
        rejectText: "Vazgeç"
        rejectObjectName: "fileChooserOverwriteCancel"
        onClosed: nameField.forceActiveFocus()
        footerButtons: ActionButton {
            objectName: "fileChooserOverwriteAccept"
            text: "Üzerine yaz"
            destructive: true
            onClicked: {
                overwrite.close()
                dialog.finish(overwrite.file)
            }
        }

        Text {
            objectName: "fileChooserOverwriteQuestion"
            width: parent.width
            topPadding: 6
            bottomPadding: 14
            text: "\"" + FileChoice.localPath(overwrite.file).split("/").pop() + "\" zaten var. Üzerine yazılsın mı?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 14
            color: Theme.ink
        }
    }
}
