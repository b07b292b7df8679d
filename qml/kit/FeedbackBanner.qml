import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// Tells how an operation went or what needs attention: a tinted box with a
// strip in the severity's tone, an icon, an optional heading and the message.
// It shows itself only while it has text; closing it is the owner's business
// (the close button only emits `dismissed`).
Rectangle {
    id: banner

    property string text: ""
    property string title: ""
    // "info" (default), "success", "warning", "pending" or "error"; any
    // other value is drawn as "info".
    property string severity: "info"
    property bool dismissible: false

    readonly property bool needsAttention: severity === "error" || severity === "warning" || severity === "pending"
    readonly property color tone: severity === "error" ? Theme.danger
                                : severity === "warning" || severity === "pending" ? Theme.warning
                                : severity === "success" ? Theme.positive
                                : Theme.accent
    readonly property string heading: title !== "" ? title
                                    : severity === "error" ? "İşlem tamamlanamadı"
                                    : severity === "warning" ? "Kontrol gerekiyor"
                                    : severity === "pending" ? "Sonuç henüz doğrulanmadı"
                                    : severity === "success" ? "İşlem tamamlandı"
                                    : "Bilgilendirme"

    signal dismissed()

    visible: text.length > 0
    implicitWidth: 320
    implicitHeight: content.item ? content.item.row.implicitHeight + 16 : 16
    Layout.minimumWidth: 0

    color: severity === "error" ? Theme.dangerLight
         : severity === "warning" || severity === "pending" ? Theme.warningLight
         : Theme.accentLight
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.22)

    Rectangle {
        objectName: "feedbackStrip"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 3
        color: banner.tone
    }

    // What the banner says is built the first time it has something to say:
    // most banners of a page stay empty, and a page builds dozens of them.
    // Once built it stays, so a message that comes back shows at once.
    LazySection {
        id: content
        anchors.fill: parent
        shown: banner.text.length > 0
        sourceComponent: contentComponent
    }

    Component {
        id: contentComponent

        Item {
            property alias row: row

            Row {
                id: row
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 8
                spacing: 6

                AssetIcon {
                    objectName: "feedbackIcon"
                    name: banner.severity === "error" ? "error"
                        : banner.severity === "warning" ? "warning"
                        : banner.severity === "pending" ? "clock"
                        : banner.severity === "success" ? "check"
                        : "info"
                }

                Column {
                    objectName: "feedbackTextColumn"
                    width: Math.max(0, row.width - 20 - row.spacing
                                       - (closeButton.visible ? closeButton.width + row.spacing : 0))
                    spacing: 4

                    Text {
                        objectName: "feedbackHeading"
                        width: parent.width
                        visible: banner.needsAttention || banner.title !== ""
                        text: banner.heading
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 11
                        font.bold: true
                        color: banner.tone
                    }
                    Text {
                        objectName: "feedbackText"
                        width: parent.width
                        text: banner.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        color: Theme.ink
                    }
                }

                ToolButton {
                    id: closeButton
                    objectName: "feedbackClose"
                    visible: banner.dismissible
                    width: 28
                    height: 28
                    padding: 0
                    hoverEnabled: true
                    text: "×"
                    Accessible.name: "Bildirimi kapat"
                    onClicked: banner.dismissed()

                    contentItem: Text {
                        text: closeButton.text
                        textFormat: Text.PlainText
                        font.family: Theme.bodyFont
                        font.pixelSize: 20
                        color: banner.tone
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 6
                        color: closeButton.down ? Qt.rgba(banner.tone.r, banner.tone.g, banner.tone.b, 0.22)
                             : closeButton.hovered ? Qt.rgba(banner.tone.r, banner.tone.g, banner.tone.b, 0.12)
                             : "transparent"
                        border.width: closeButton.visualFocus ? 2 : 0
                        border.color: Theme.focus
                    }
                }
            }
        }
    }
}
