import QtQuick

// An editable cell of the supplier worksheet: a text field on the accent-light
// colour. It shows `shown` (what the draft or the row holds) but leaves what
// the user is typing alone while it means the same value, so "12," stays
// "12," although the draft holds "12.".
Rectangle {
    id: cell

    property string shown: ""
    property alias fieldName: field.objectName
    property alias placeholderText: field.placeholderText
    property alias maximumLength: field.maximumLength
    property real fieldWidth: width - 16
    property bool editable: true

    signal edited(string text)

    function same(typed, value) {
        return typed.trim().replace(",", ".") === value
    }

    implicitHeight: 72
    color: Theme.accentLight
    border.color: Theme.line
    border.width: 1

    onShownChanged: {
        if (!same(field.text, shown))
            field.text = shown
    }

    FormField {
        id: field
        anchors.centerIn: parent
        width: cell.fieldWidth
        floatingLabel: false
        enabled: cell.editable
        font.family: Theme.monoFont
        font.pixelSize: 13
        onTextEdited: cell.edited(text)
        Component.onCompleted: text = cell.shown
    }
}
