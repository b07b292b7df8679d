import QtQuick
import QtQuick.Layouts

// One figure of the start page's warehouse summary: a large value over its
// caption.
ColumnLayout {
    id: figure

    property string value: ValueFormat.missing
    property string caption: ""

    spacing: 4

    Text {
        objectName: "summaryFigureValue"
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        text: figure.value
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Theme.monoFont
        font.pixelSize: 25
        font.bold: true
        color: Theme.ink
    }
    Text {
        objectName: "summaryFigureCaption"
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        text: figure.caption
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 11
        color: Theme.muted
    }
}
