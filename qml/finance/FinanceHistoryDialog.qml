import QtQuick
import QtQuick.Layouts
import Yarnelit

// A paged history of the finance controller's `events` answer (an
// instrument's events or a settlement's allocations) in a table whose row
// button and pager go up as signals.
DialogFrame {
    id: dialog

    // The list answer: "items", "total" and "page".
    property var answer: ({})
    property var columns: []
    property bool busy: false
    property string openText: ""
    // Why the rows' button waits now ("" while it does not).
    property string openLockReason: ""
    property int narrowRowHeight: 124
    property string tableObjectName: ""
    // The failure of the history's read, said above the table, which then
    // claims no empty history.
    property string failure: ""
    // The rows of `answer` answer a read of the history (none included).
    property bool read: false

    signal pageRequested(int number)
    signal openRequested(var record)

    rejectText: "Kapat"
    rejectObjectName: tableObjectName + "Close"

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        FeedbackBanner {
            objectName: dialog.tableObjectName + "Banner"
            Layout.fillWidth: true
            text: dialog.failure
            severity: "error"
        }

        RecordTable {
            objectName: dialog.tableObjectName
            Layout.fillWidth: true
            Layout.fillHeight: true
            failed: dialog.failure !== ""
            read: dialog.read
            rows: dialog.answer.items || []
            columns: dialog.columns
            narrowRowHeight: dialog.narrowRowHeight
            total: Number(dialog.answer.total) || 0
            sent: Number(dialog.answer.items_sent) || 0
            page: Number(dialog.answer.page) || 1
            pages: Math.max(1, Math.ceil(total / 20))
            busy: dialog.busy
            openText: dialog.openText
            openLockReason: dialog.openLockReason
            onPageRequested: number => dialog.pageRequested(number)
            onOpenRequested: record => dialog.openRequested(record)
        }
    }
}
