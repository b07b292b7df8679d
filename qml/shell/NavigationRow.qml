import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// One row of the workspace navigation: the sidebar's and the drawer's entries
// and the screen search's results. An icon, a title and an optional detail
// line; a marked look for the current screen; an icon-only compact form and
// an indented form for the tasks under a group; and an optional small tool
// button at the end that acts on its own. Texts are always shown literally.
Button {
    id: row

    property string iconName: ""
    property string detail: ""
    property bool selected: false
    property bool compact: false
    property bool indented: false
    property string trailing: ""
    property bool trailingVisible: false
    property bool trailingEnabled: true
    property int trailingWidth: 36
    property int trailingFontSize: 18
    property string trailingName: ""

    // The trailing tool button is never part of the compact form.
    readonly property bool trailingShown: trailingVisible && !compact
    readonly property bool titleElided: title.truncated
    // The title as a tooltip, where the row does not show it whole.
    readonly property bool detailElided: detailText.visible && detailText.truncated
    readonly property bool tooltipShown: hovered && text !== "" && (compact || titleElided || detailElided)

    signal trailingClicked()

    implicitWidth: 200
    implicitHeight: detail !== "" ? 62 : 44
    hoverEnabled: true
    activeFocusOnTab: true
    focusPolicy: Qt.StrongFocus
    leftPadding: compact ? 12 : indented ? 18 : 10
    rightPadding: trailingShown ? trailingWidth + 2 : 10
    topPadding: 4
    bottomPadding: 4

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: detail

    PlainToolTip {
        shown: row.tooltipShown
        text: row.detailElided ? row.text + "\n" + row.detail : row.text
    }

    background: Rectangle {
        objectName: "navigationRowBackground"
        implicitWidth: 200
        implicitHeight: 44
        radius: 7
        color: row.selected ? Theme.accentLight
             : row.down ? Theme.raised
             : row.hovered ? Theme.background
             : "transparent"
        border.width: row.activeFocus ? 2 : 0
        border.color: Theme.focus

        Rectangle {
            objectName: "navigationRowMarker"
            visible: row.selected
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 3
            height: 20
            radius: 1
            color: Theme.accent
        }
    }

    contentItem: RowLayout {
        spacing: 6

        // A screen row under its group has no icon: built only where one shows.
        LazySection {
            shown: !row.indented || row.compact
            Layout.preferredWidth: 19
            Layout.preferredHeight: 19
            Layout.alignment: Qt.AlignVCenter
            sourceComponent: AssetIcon {
                objectName: "navigationRowIcon"
                name: row.iconName
            }
        }

        ColumnLayout {
            objectName: "navigationRowTexts"
            visible: !row.compact
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 3

            Text {
                id: title
                objectName: "navigationRowTitle"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: ValueFormat.leftToRight(row.text)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.bodyFont
                font.pixelSize: row.indented ? 12 : 13
                font.weight: row.selected ? Font.DemiBold : Font.Normal
                color: row.selected ? Theme.accentPressed : Theme.ink
            }
            Text {
                id: detailText
                objectName: "navigationRowDetail"
                visible: row.detail !== ""
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: ValueFormat.leftToRight(row.detail)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.bodyFont
                font.pixelSize: 11
                color: Theme.muted
            }
        }
    }

    // Takes the presses on the trailing button's place while the button is
    // disabled, so that they never reach the row underneath.
    // The trailing button and its guard, built the first time the row
    // shows one (most screen rows never do).
    LazySection {
        shown: row.trailingShown
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: row.trailingWidth
        height: 36
        sourceComponent: Item {
            MouseArea {
                objectName: "navigationRowTrailingGuard"
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }

            NavigationToolButton {
                objectName: "navigationRowTrailing"
                enabled: row.trailingEnabled
                anchors.fill: parent
                leftPadding: 0
                rightPadding: 0
                text: row.trailing
                font.pixelSize: row.trailingFontSize

                Accessible.name: row.trailingName

                PlainToolTip {
                    shown: parent.hovered
                    text: row.trailingName
                    delay: 0
                }

                onClicked: row.trailingClicked()
            }
        }
    }
}
