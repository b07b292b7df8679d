import QtQuick
import QtQuick.Controls.Basic

// The client's text field. Once it holds text, its placeholder moves up into a
// small floating label; a non-empty `errorText` marks the value as wrong with
// a danger border (the page shows the sentence itself).
TextField {
    id: control

    property bool floatingLabel: true
    property string errorText: ""
    readonly property bool labelVisible: floatingLabel && text.length > 0 && placeholderText.length > 0
    // Takes typing: neither disabled (a held write locks its fields so) nor
    // read-only.
    readonly property bool takesInput: enabled && !readOnly

    implicitHeight: 46
    leftPadding: 8
    rightPadding: 8
    topPadding: labelVisible ? 18 : 8
    bottomPadding: labelVisible ? 4 : 8

    font.family: Theme.bodyFont
    font.pixelSize: 14
    color: Theme.fieldText(takesInput)
    placeholderTextColor: Theme.muted
    selectionColor: Theme.selection
    selectedTextColor: Theme.ink
    selectByMouse: true

    Accessible.name: placeholderText
    Accessible.description: errorText

    // A text that the page puts in (a record that was read) shows from its
    // start, as a person reads it; one being typed keeps its cursor. Taking
    // the focus puts the cursor at the end, where typing goes on (a click
    // then puts it where it lands); leaving the field shows the text from
    // its start again.
    onTextChanged: {
        if (!activeFocus)
            cursorPosition = 0
    }
    onActiveFocusChanged: cursorPosition = activeFocus ? length : 0

    // A hint longer than a narrow field is cut short; the whole hint shows
    // on hover while the field is empty.
    TextMetrics {
        id: hintMetrics
        font: control.font
        text: control.placeholderText
    }
    HoverHandler {
        id: hintHover
    }
    PlainToolTip {
        shown: hintHover.hovered && control.text.length === 0
               && hintMetrics.advanceWidth > control.width - control.leftPadding - control.rightPadding
        text: control.placeholderText
    }

    Text {
        objectName: "formFieldLabel"
        visible: control.labelVisible
        x: 8
        y: 3
        width: control.width - 16
        text: control.placeholderText
        textFormat: Text.PlainText
        font.family: Theme.bodyFont
        font.pixelSize: 9
        elide: Text.ElideRight
        color: control.activeFocus ? Theme.accent : Theme.muted
    }

    background: Rectangle {
        objectName: "formFieldBackground"
        implicitWidth: 200
        implicitHeight: 46
        radius: 8
        color: Theme.fieldFill(control.takesInput)
        border.width: 1
        border.color: control.errorText !== "" ? Theme.danger
                    : control.activeFocus ? Theme.focus
                    : Theme.fieldBorder(control.takesInput)

        // The bottom 3 pixels of a rounded shape like the field's own, so
        // that the bar follows the field's rounded corners.
        Item {
            objectName: "formFieldFocusBar"
            visible: control.activeFocus
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 3
            clip: true
            readonly property color color: Theme.focus

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 2 * radius
                radius: 8
                color: parent.color
            }
        }
    }
}
