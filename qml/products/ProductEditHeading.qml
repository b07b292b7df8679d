import QtQuick
import QtQuick.Layouts
import Yarnelit

// The heading of a group of the product editor, across the whole form.
Text {
    Layout.fillWidth: true
    Layout.columnSpan: parent && parent.columns ? parent.columns : 1
    Layout.topMargin: 6
    textFormat: Text.PlainText
    font.family: Theme.monoFont
    font.pixelSize: 11
    font.letterSpacing: 1
    color: Theme.muted
}
