import QtQuick
import Yarnelit

// Asks the user for one file through the client's file chooser window
// (FileChooserDialog) and reports the accepted file, always a local file,
// through `chosen`; a cancelled question reports nothing. By default it asks
// for an existing file to open; with `saveMode` it asks where to save a new
// one, adds `defaultSuffix` to a name typed without it, asks before an
// existing file is replaced and proposes the name of `proposedFile` when that
// is set. A save starts in the folder where the last file of the same kind was
// written (the saving helper tells; a chosen folder whose write failed is not
// kept) when
// that still exists, else in the folder of `proposedFile`, the documents
// folder or the home folder; an open starts in the documents folder or the
// home folder.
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
// An invisible item, so that layouts leave it out; the window is built the
// first time it is asked for and opens over the window the item is in.
Item {
    id: chooser

    property string title: ""
    property var nameFilters: []
    property bool saveMode: false
    // Save mode: the suffix (without the dot) added to a name typed without one.
    property string defaultSuffix: ""
    // Save mode: the file the chooser proposes; empty for none.
    property url proposedFile: ""
    // Save mode: the kind of file ("pdf", "xlsx", "label", …) whose last
    // folder the chooser starts in.
    property string saveKind: defaultSuffix
    property var answer: null
    // True while the chooser window is open.
    readonly property bool asking: window.item !== null && window.item.visible
    // The chooser window once it has been built, else null.
    readonly property alias _dialog: window.item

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
        const proposed = saveMode ? String(proposedFile) : ""
        const name = proposed === "" ? "" : decodeURIComponent(proposed.substring(proposed.lastIndexOf("/") + 1))
        window.ensure().start(FileChoice.startFolder(saveMode ? saveKind : "", saveMode ? proposedFile : ""), name)
    }
    function close() {
        window.close()
    }

    visible: false
    width: 0
    height: 0

    LazyDialog {
        id: window

        FileChooserDialog {
            title: chooser.title
            nameFilters: chooser.nameFilters
            saveMode: chooser.saveMode
            defaultSuffix: chooser.saveMode ? chooser.defaultSuffix : ""
            saveKind: chooser.saveKind
            onChosen: file => chooser.chosen(file)
        }
    }
}
