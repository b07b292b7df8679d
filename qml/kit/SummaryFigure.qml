import QtQuick

// One figure of the start page's warehouse summary: a large value over its
// caption. A positioner, not a layout: a layout nested in the page's layouts
// keeps the caption's first, too narrow wrap (and so the figures of one row
// at different heights) until the page is shown again.
Column {
    id: figure

    property string value: ValueFormat.missing
    property string caption: ""

    spacing: 4

    Text {
        objectName: "summaryFigureValue"
        width: figure.width
        height: 32
        text: figure.value
        textFormat: Text.PlainText
        // A long figure gets smaller; it is never cut.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 8
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.monoFont
        font.pixelSize: 25
        font.bold: true
        color: Theme.ink
    }
    Text {
        objectName: "summaryFigureCaption"
        width: figure.width
        text: figure.caption
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 11
        color: Theme.muted
    }
}
