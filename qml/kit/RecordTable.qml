import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import "Lists.js" as Lists
import "WholeValues.js" as WholeValues

// One page of server records: a header row, one plain-text row per record
// with open (and optionally archive) buttons, an empty state and the pager.
// It loads nothing; every request goes up as a signal. Below 700 px of its own
// width it keeps only the columns marked `mobile`, with taller rows and an
// optional detail line in chosen cells.
Item {
    id: table

    property var rows: []
    property var columns: []
    property int narrowRowHeight: 124
    property int total: 0
    property int page: 1
    property int pages: 1
    property bool busy: false
    property int pageSize: 20
    property var pageSizes: []
    property bool archiveActions: false
    property string openText: "Ayrıntı"
    property string archiveField: "is_archived"
    property string emptyTitle: "Kayıt bulunamadı"
    property string emptyHint: "Aramayı veya filtreleri değiştirin."
    // The read that should have filled the table failed: the page's banner
    // says so, and the table claims no empty list beside it.
    property bool failed: false
    // The rows given answer a read of the list (none included). Before that
    // (the list not asked yet, or waiting on another read) and after a read
    // of another query failed, the table says nothing of an empty list and
    // its pager claims no count.
    property bool read: false
    // The list's own failure while the page's banner tells something else (a
    // held write): said above the rows, in the list's place.
    property string failure: ""
    // How many records the server sent for the page when it sent more than
    // the page holds; the pager says that only the page is shown.
    property int sent: 0
    // Why a row's open button would do nothing now (a write held that it
    // would start another of): while set, the open buttons are disabled and
    // a line above the rows says why.
    property string openLockReason: ""
    // Why the pages cannot be changed now (see PageNavigation).
    property string pageLockReason: ""
    readonly property bool narrow: width < 700

    // Plain arrays, also when a controller hands over another kind of list.
    // Rows that read the same as those shown keep their items: a page that
    // reads its list again at each showing rebuilds nothing while the answer
    // is the same.
    property var rowList: []
    onRowsChanged: _takeRows()
    Component.onCompleted: _takeRows()
    readonly property var columnList: listOf(columns)
    // The open button shows its whole text, a longer one than "Ayrıntı" too.
    readonly property int actionWidth: archiveActions && !narrow
                                       ? 190 : Math.max(88, Math.ceil(openMetrics.advanceWidth) + 28) + 6

    signal pageSizeRequested(int size)
    signal openRequested(var record)
    signal archiveRequested(var record)
    signal pageRequested(int number)

    implicitWidth: 720
    // Three rows with the header, the pager and the rules: a page gives the
    // table at least this much, scrolling as a whole in a shorter window.
    implicitHeight: tableColumn.implicitHeight

    // The faces of the cells, to measure what must stay on one line.
    FontMetrics {
        id: bodyMetrics
        font.family: Theme.bodyFont
        font.pixelSize: 12
    }
    FontMetrics {
        id: monoMetrics
        font.family: Theme.monoFont
        font.pixelSize: 12
    }

    TextMetrics {
        id: openMetrics
        font.family: Theme.bodyFont
        font.pixelSize: 13
        font.weight: Font.DemiBold
        text: table.openText
    }

    function listOf(value) {
        return Lists.items(value)
    }

    function _takeRows() {
        if (!_same(rows, rowList))
            rowList = ValueFormat.records(rows)
    }

    // Whether two values read the same: lists item by item, records key by
    // key, whatever order they list their keys in. Compared in place, so
    // that a list read again costs no copies.
    function _same(a, b) {
        if (a === b)
            return true
        if (!a || !b || typeof a !== "object" || typeof b !== "object")
            return false
        if (a instanceof Date || b instanceof Date)
            return a instanceof Date && b instanceof Date && a.getTime() === b.getTime()
        const list = Lists.isList(a)
        if (list !== Lists.isList(b))
            return false
        if (list) {
            if (a.length !== b.length)
                return false
            for (let i = 0; i < a.length; ++i) {
                if (!_same(a[i], b[i]))
                    return false
            }
            return true
        }
        let keys = 0
        for (const key in a) {
            if (!Object.prototype.hasOwnProperty.call(b, key) || !_same(a[key], b[key]))
                return false
            ++keys
        }
        for (const key in b)
            --keys
        return keys === 0
    }

    function isMissing(value) {
        return value === undefined || value === null || value === ""
    }

    // The entry of a label map for a value's text; the text itself when the
    // map has no (or an empty) entry of its own for it.
    function labelFor(labels, text) {
        if (labels && typeof labels === "object" && Object.prototype.hasOwnProperty.call(labels, text)) {
            const label = labels[text]
            if (!isMissing(label))
                return String(label)
        }
        return text
    }

    function cell(record, column) {
        if (!record || !column)
            return ""
        const key = column.key
        // A value of a kind no cell can show (a record, a list) is missing too.
        const value = ValueFormat.text(record[key], "")
        let main
        if (isMissing(value))
            main = DateFormat.missing
        else if (column.labels)
            main = labelFor(column.labels, value)
        else if (column.format === "date")
            main = DateFormat.day(value)
        else if (column.format === "period" || DateFormat.isTemporalKey(key))
            main = DateFormat.display(value)
        else
            main = value

        if (narrow && column.mobileDetail) {
            const detail = ValueFormat.text(record[column.mobileDetail], "")
            if (!isMissing(detail)) {
                const detailText = column.mobileLabels ? labelFor(column.mobileLabels, detail)
                                 : DateFormat.isTemporalKey(column.mobileDetail) ? DateFormat.display(detail)
                                 : detail
                main += "\n" + detailText + (isMissing(column.suffix) ? "" : String(column.suffix))
            }
        }
        return main
    }

    function archived(record) {
        if (archiveField === "is_active")
            return !record || record.is_active === false || record.is_active === undefined
        return !!record && record.is_archived === true
    }

    function columnShown(column) {
        return !narrow || !!(column && column.mobile)
    }

    function columnWidth(column) {
        return column && typeof column.width === "number" ? column.width : 120
    }

    // The data cells sit on positioners, not layouts: a change of columns
    // replaces the cells, and a layout that is arranging while its items are
    // replaced can keep pointing at the removed ones.
    readonly property int cellSpacing: 6
    readonly property var shownColumns: columnList.filter(column => columnShown(column))
    // The widest a column grows to keep one value whole; a longer one wraps.
    readonly property int widestValue: 400

    // The least width that shows every value of a column without breaking
    // one inside itself.
    function leastWidth(column) {
        const metrics = column && column.mono ? monoMetrics : bodyMetrics
        return Math.min(WholeValues.widest(metrics, rowList.map(record => cell(record, column))), widestValue)
    }

    // The least widths of the shown columns, measured once for the rows
    // and columns shown: the layout is worked out again at every change of
    // the table's width, and measuring every value's text is its cost.
    readonly property var leastWidths: shownColumns.map(column => leastWidth(column))

    // Shares `room` among the columns `open` (indexes into `shown`) by
    // their preferred widths, each at least its `least`, into `widths`.
    function shareRoom(shown, least, widths, open, room) {
        // Columns whose share is below their least take their least; the
        // others share what is left, until every share is enough.
        for (let settled = false; !settled && open.length > 0;) {
            settled = true
            let preferred = 0
            for (const i of open)
                preferred += columnWidth(shown[i])
            // Every share of a round comes from the same room.
            const shared = Math.max(0, room)
            const left = []
            for (const i of open) {
                const share = preferred > 0 ? shared * columnWidth(shown[i]) / preferred : 0
                if (share < least[i]) {
                    widths[i] = least[i]
                    room -= least[i]
                    settled = false
                } else {
                    widths[i] = share
                    left.push(i)
                }
            }
            open = left
        }
    }

    // Each shown column's width in `cellsRoom`: its share of the room by its
    // preferred width, but never less than its values need whole. When the
    // columns need more than the room, the table scrolls sideways: the
    // first columns that fit whole share the room, and the others follow
    // beyond its edge, so that no column is cut there before the person
    // scrolls.
    function layoutColumns(cellsRoom) {
        const shown = shownColumns
        const least = leastWidths
        const widths = shown.map(() => 0)
        let needed = cellSpacing * Math.max(0, shown.length - 1)
        for (const width of least)
            needed += width
        let fitting = shown.length
        if (needed > cellsRoom + 0.5) {
            fitting = WholeValues.fitting(least, cellSpacing, cellsRoom)
            for (let i = fitting; i < shown.length; ++i)
                widths[i] = Math.max(least[i], columnWidth(shown[i]))
        }
        const first = []
        for (let i = 0; i < fitting; ++i)
            first.push(i)
        shareRoom(shown, least, widths, first, cellsRoom - cellSpacing * Math.max(0, fitting - 1))
        const byColumn = columnList.map(column => {
            const i = shown.indexOf(column)
            return i >= 0 ? widths[i] : 0
        })
        let total = cellSpacing * Math.max(0, shown.length - 1)
        for (const width of widths)
            total += width
        return { "widths": byColumn, "total": total, "wider": total > cellsRoom + 0.5 }
    }

    // The room of the cells beside the buttons, in a row `rowWidth` wide.
    function cellsWidth(rowWidth) {
        return Math.max(0, rowWidth - actionWidth - cellSpacing)
    }

    readonly property var columnLayout: layoutColumns(cellsWidth(list.width - 16))
    // How far the rows are scrolled sideways.
    readonly property real sideX: list.contentX - list.originX
    // A row is as wide as the list, or wider when its columns need more:
    // the list then scrolls sideways.
    readonly property real rowWidth: columnLayout.wider
                                     ? Math.max(list.width, Math.ceil(columnLayout.total) + cellSpacing + actionWidth + 16)
                                     : list.width

    function partName(suffix) {
        return objectName + suffix
    }

    ColumnLayout {
        id: tableColumn
        anchors.fill: parent
        spacing: 0

        FeedbackBanner {
            objectName: table.partName("Failure")
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 6 : 0
            title: "Liste okunamadı"
            text: table.failure
            severity: "error"
        }

        Text {
            objectName: table.partName("OpenLock")
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 6 : 0
            visible: table.openLockReason !== "" && table.rowList.length > 0
            text: table.openLockReason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 2
            color: Theme.ink
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 16

            // The column titles scroll sideways with the cells; the title
            // of the actions stays above them.
            Flickable {
                id: header
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.margins: 8
                width: table.cellsWidth(list.width - 16)
                implicitHeight: Math.max(headerCells.implicitHeight, actionsTitle.implicitHeight)
                clip: table.rowWidth > list.width
                interactive: false
                contentWidth: headerCells.width
                contentHeight: height
                contentX: table.sideX

                Row {
                    id: headerCells
                    width: table.cellsWidth(table.rowWidth - 16)
                    spacing: table.cellSpacing

                    Repeater {
                        model: table.columnList
                        delegate: Text {
                            required property var modelData
                            required property int index
                            visible: table.columnShown(modelData)
                            width: table.columnLayout.widths[index] || 0
                            text: modelData && !table.isMissing(modelData.label) ? String(modelData.label) : ""
                            textFormat: Text.PlainText
                            // Cut short, the whole text shows on hover.
                            HoverHandler { id: headerHover }
                            PlainToolTip {
                                shown: headerHover.hovered && parent.truncated
                                text: parent.text
                            }
                            elide: Text.ElideRight
                            font.family: Theme.monoFont
                            font.pixelSize: 10
                            color: Theme.muted
                        }
                    }
                }
            }
            // More columns beyond the cells' right edge: the tab over the
            // titles, the shadow along the rows below.
            SidewaysMark {
                view: list
                x: header.x + header.width - width
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                bandHeight: height
            }
            Text {
                id: actionsTitle
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 8
                width: table.actionWidth
                text: "İŞLEMLER"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.bodyFont
                font.pixelSize: 10
                color: Theme.muted
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.line
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Room for the sideways scroll bar too, whether it shows or not:
            // a height that followed it would move the layouts around the
            // table while they arrange.
            implicitHeight: 3 * (table.narrow ? table.narrowRowHeight : 58) + sideways.implicitHeight

            ListView {
                id: list
                objectName: table.partName("List")
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: sideways.visible ? sideways.top : parent.bottom
                clip: true
                reuseItems: true
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: table.rowWidth
                flickableDirection: table.rowWidth > width + 0.5 ? Flickable.HorizontalAndVerticalFlick
                                                                  : Flickable.VerticalFlick
                model: table.rowList
                ScrollBar.vertical: ScrollBar {}
                ScrollBar.horizontal: sideways

                delegate: Rectangle {
                    id: rowItem
                    required property var modelData
                    required property int index

                    width: table.rowWidth
                    height: table.narrow ? table.narrowRowHeight : 58
                    color: index % 2 === 0 ? Theme.panel : Theme.background

                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: Theme.line
                    }

                    Item {
                        id: rowContent
                        anchors.fill: parent
                        anchors.margins: 8

                        Row {
                            id: rowCells
                            width: table.cellsWidth(rowContent.width)
                            height: parent.height
                            spacing: table.cellSpacing

                            Repeater {
                                model: table.columnList
                                delegate: Text {
                                    required property var modelData
                                    required property int index
                                    visible: table.columnShown(modelData)
                                    width: table.columnLayout.widths[index] || 0
                                    height: rowCells.height
                                    readonly property string value: table.cell(rowItem.modelData, modelData)
                                    text: ValueFormat.leftToRight(value)
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    // Cut short, the whole text shows on hover.
                                    HoverHandler { id: cellHover }
                                    PlainToolTip {
                                        shown: cellHover.hovered && parent.truncated
                                        text: parent.value
                                    }
                                    maximumLineCount: table.narrow ? 4 : 2
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                    font.family: modelData && modelData.mono ? Theme.monoFont : Theme.bodyFont
                                    font.pixelSize: 12
                                    color: Theme.ink
                                }
                            }
                        }

                        // The buttons stay at the list's right edge while the cells
                        // scroll sideways under them, on the row's own colour.
                        Rectangle {
                            visible: table.rowWidth > list.width
                            x: actions.x - table.cellSpacing
                            y: -8
                            width: table.actionWidth + table.cellSpacing + 8
                            height: rowItem.height - 1
                            color: rowItem.color
                        }

                        GridLayout {
                            id: actions
                            // The data cells give way first; the buttons keep their column.
                            x: table.sideX + list.width - 16 - width
                            anchors.verticalCenter: parent.verticalCenter
                            width: table.actionWidth
                            columns: table.archiveActions && !table.narrow ? 2 : 1
                            rowSpacing: 6
                            columnSpacing: 6

                            ActionButton {
                                objectName: table.partName("Open" + rowItem.index)
                                Layout.fillWidth: true
                                Layout.preferredHeight: 44
                                implicitWidth: 88
                                text: table.openText
                                enabled: !table.busy && table.openLockReason === ""
                                onClicked: table.openRequested(rowItem.modelData)
                            }
                            Loader {
                                active: table.archiveActions
                                visible: active
                                Layout.fillWidth: true
                                Layout.preferredHeight: 44
                                sourceComponent: ActionButton {
                                    objectName: table.partName("Archive" + rowItem.index)
                                    implicitWidth: table.narrow ? 94 : 88
                                    text: table.archived(rowItem.modelData) ? "Geri al" : "Arşivle"
                                    enabled: !table.busy
                                    onClicked: table.archiveRequested(rowItem.modelData)
                                }
                            }
                        }
                    }
                }
            }

            SidewaysMark {
                view: list
                x: list.x + 8 + table.cellsWidth(list.width - 16) - width
                anchors.top: list.top
                anchors.bottom: list.bottom
                bandHeight: 0
            }

            // Shown while the columns need more than the list's width, under
            // the rows rather than over the last of them.
            ScrollBar {
                id: sideways
                objectName: table.partName("Sideways")
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                orientation: Qt.Horizontal
                visible: table.rowWidth > list.width + 0.5
                policy: ScrollBar.AlwaysOn
            }

            Column {
                objectName: table.partName("Empty")
                anchors.centerIn: parent
                width: Math.min(list.width - 24, 360)
                spacing: 6
                visible: table.read && !table.busy && !table.failed && table.failure === ""
                         && table.rowList.length === 0

                Text {
                    width: parent.width
                    text: table.emptyTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font.family: Theme.bodyFont
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    color: Theme.ink
                }
                Text {
                    width: parent.width
                    text: table.emptyHint
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font.family: Theme.bodyFont
                    font.pixelSize: 13
                    color: Theme.muted
                }
            }

            BusyIndicator {
                objectName: table.partName("Busy")
                anchors.centerIn: parent
                running: table.busy && table.rowList.length === 0
                visible: running
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.strongLine
        }

        PageNavigation {
            objectName: table.partName("Pagination")
            Layout.fillWidth: true
            Layout.topMargin: 6
            page: table.page
            pages: table.pages
            total: table.total
            pageSize: table.pageSize
            pageSizes: table.pageSizes
            busy: table.busy
            read: table.read
            sent: table.sent
            lockReason: table.pageLockReason
            failed: (table.failed || table.failure !== "") && table.rowList.length === 0
            onPageRequested: (number) => table.pageRequested(number)
            onPageSizeRequested: (size) => table.pageSizeRequested(size)
        }
    }
}
