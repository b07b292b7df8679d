import QtQuick

// One period of the sales chart: its day or month with the total, and under
// it a bar filled from the left over `percent` per cent of the width.
Item {
    id: row

    property var period
    property var total
    property var percent

    // 0..100; anything that is no number draws no fill.
    readonly property real share: {
        const value = Number(percent)
        return isFinite(value) ? Math.max(0, Math.min(100, value)) : 0
    }

    implicitHeight: 58

    Text {
        objectName: "reportChartText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        text: DateFormat.display(row.period === undefined || row.period === null ? "" : String(row.period))
              + " · " + (row.total === undefined || row.total === null ? "—" : String(row.total)) + " TRY"
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Theme.monoFont
        font.pixelSize: 12
        color: Theme.ink
    }

    Rectangle {
        objectName: "reportChartBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        height: 12
        radius: 3
        color: Theme.line

        Rectangle {
            objectName: "reportChartFill"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width * row.share / 100
            radius: 3
            color: Theme.accent
        }
    }
}
