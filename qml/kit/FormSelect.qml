import QtQuick
import QtQuick.Controls.Basic

// The client's choice list: the chosen entry's text and a chevron; its pop-up
// list is the style's own, coloured by the window's palette. Choices are data:
// every label is plain text, and a "&" in it is shown as itself.
ComboBox {
    id: control

    implicitHeight: 46
    padding: 8
    // The gap between the text and the chevron's box.
    spacing: 5

    font.family: Theme.bodyFont
    font.pixelSize: 13

    // A choice cut short shows whole on hover.
    hoverEnabled: true
    PlainToolTip {
        shown: control.hovered && !control.popup.visible && selectText.truncated
        text: control.displayText
    }

    contentItem: Text {
        id: selectText
        objectName: "formSelectText"
        leftPadding: 0
        rightPadding: 4
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        color: Theme.fieldText(control.enabled)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    // The label lives only in the content item, so the delegate carries no
    // text that markup or a mnemonic could be read from.
    delegate: ItemDelegate {
        id: choice
        required property int index
        readonly property string label: control.textAt(index)
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
        font.family: control.font.family
        font.pixelSize: control.font.pixelSize
        font.weight: control.currentIndex === index ? Font.DemiBold : Font.Normal
        Accessible.name: label

        contentItem: Text {
            objectName: "formSelectChoice"
            text: choice.label
            textFormat: Text.PlainText
            font: choice.font
            color: Theme.ink
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }

    indicator: Item {
        objectName: "formSelectChevron"
        x: control.width - 13 - width
        y: (control.height - height) / 2
        width: 10
        height: 6

        Rectangle {
            x: 0
            y: 2
            width: 7
            height: 2
            rotation: 45
            antialiasing: true
            color: Theme.fieldText(control.enabled)
        }
        Rectangle {
            x: 4
            y: 2
            width: 7
            height: 2
            rotation: -45
            antialiasing: true
            color: Theme.fieldText(control.enabled)
        }
    }

    background: Rectangle {
        objectName: "formSelectBackground"
        implicitWidth: 140
        implicitHeight: 46
        radius: 8
        color: Theme.fieldFill(control.enabled)
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.focus : Theme.fieldBorder(control.enabled)
    }
}
