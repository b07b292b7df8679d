import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "Lists.js" as Lists

// The lines of one commercial document, five to a page. It shows what it is
// given and changes nothing: an edit or a removal is announced with the
// line's index in `lines`, and the page changes its own list. Values are
// shown as the text they carry, never parsed or reformatted.
Column {
    id: view

    property string currency: "TRY"
    property var lines: []
    property bool editable: false
    property bool canEdit: false
    property bool locked: false
    // The lines are the server's own (a calculation or a stored document):
    // a value such a line lacks has none, so it shows as missing, never as
    // still to be calculated.
    property bool calculated: false
    // The server's calculation of `lines`, line for line. While it holds one
    // line for each of `lines`, a row takes the values it lacks (unit price,
    // tax rate, total) from the calculated line at its index.
    property var computedLines: []
    // What the page says under each line, by its index in `lines`:
    // {text, severity} ("error", "warning" or "" for a plain remark), null
    // for nothing; with `action` (a button's text) and `actionName` (its
    // object name), the note offers that button, which announces
    // `noteActionRequested`. A converted price tells here how it follows the
    // document's rate, a card price that moved what it moved to.
    property var notes: []
    readonly property var noteList: Lists.items(notes)
    property int page: 0
    property int recentIndex: -1
    // The line whose calculation or save was refused because it lacks the
    // price it must carry (the controller's `unpricedLine`): it is shown,
    // and says so. -1 when none.
    property int unpricedLine: -1
    // How long a revealed row stays highlighted (tests shorten it).
    property int highlightInterval: 4000
    readonly property int pageSize: 5
    // The lines as an Array, whether a page or a controller hands them over.
    readonly property var lineList: Lists.items(lines)
    readonly property int count: lineList.length
    readonly property int pages: Math.max(1, Math.ceil(count / pageSize))
    readonly property var pageLines: lineList.slice(page * pageSize, (page + 1) * pageSize)
    readonly property var computedList: {
        const list = Lists.items(computedLines)
        return list.length > 0 && list.length === count ? list : []
    }

    signal editRequested(int sourceIndex, var record)
    signal removeRequested(int sourceIndex)
    signal noteActionRequested(int sourceIndex)

    function reveal(sourceIndex) {
        page = Math.max(0, Math.floor(sourceIndex / pageSize))
        recentIndex = sourceIndex
        highlight.restart()
    }
    function revealLast() {
        reveal(count - 1)
    }
    function display(value, missing) {
        const mark = missing === undefined ? ValueFormat.missing : missing
        return value === undefined || value === null || value === "" ? mark : String(value)
    }

    onUnpricedLineChanged: {
        if (unpricedLine >= 0 && unpricedLine < count)
            reveal(unpricedLine)
    }

    // A page that no longer exists gives way one turn later, once the new
    // list has settled.
    onPagesChanged: Qt.callLater(function () { view.page = Math.min(view.page, view.pages - 1) })

    Timer {
        id: highlight
        interval: view.highlightInterval
        onTriggered: view.recentIndex = -1
    }

    Text {
        objectName: "documentLinesHeader"
        width: view.width
        bottomPadding: 8
        text: "BELGE SATIRLARI / " + view.count
        textFormat: Text.PlainText
        font.family: Theme.monoFont
        font.pixelSize: 11
        color: Theme.muted
    }

    Text {
        objectName: "documentLinesEmpty"
        visible: view.count === 0
        width: view.width
        bottomPadding: 8
        text: view.editable ? "Henüz kalem eklenmedi." : "Bu belgede kalem yok."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        color: Theme.muted
    }

    Repeater {
        model: view.pageLines
        DocumentLineRow {
            required property var modelData
            required property int index
            width: view.width
            lines: view
            line: modelData
            computed: view.computedList.length > 0 ? view.computedList[sourceIndex] : null
            position: index
            sourceIndex: view.page * view.pageSize + index
        }
    }

    Item {
        visible: view.count > view.pageSize
        width: view.width
        height: visible ? pager.implicitHeight + 6 : 0
        PageNavigation {
            id: pager
            objectName: "documentLines"
            y: 6
            width: parent.width
            page: view.page + 1
            pages: view.pages
            total: view.count
            pageSize: view.pageSize
            busy: view.locked
            // The document's own lines, all at hand.
            read: true
            onPageRequested: (number) => {
                if (!view.locked)
                    view.page = Math.min(Math.max(number, 1), view.pages) - 1
            }
        }
    }
}
