import QtQuick
import Yarnelit

// Why a list or a choice that waits on the inventory's reference data (units,
// categories, tax rates, warehouses) shows nothing: the sentence of their
// failed read and the way to read them again. It shows while the data are
// not in and their last read failed, in the place of what waits, and stays
// when the window's notice is closed.
Column {
    id: wait

    property var inventory: null
    // What waits, as the sentence names it ("Ürün listesi").
    property string subject: ""

    readonly property string reason: inventory && inventory.referenceError ? String(inventory.referenceError) : ""
    readonly property bool shown: !!inventory && inventory.ready !== true && reason !== ""

    visible: shown
    spacing: 6

    Text {
        objectName: wait.objectName + "Text"
        width: parent.width
        text: wait.subject + " depo tanımlarını bekliyor."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: Theme.bodyFont
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.ink
    }
    Text {
        objectName: wait.objectName + "Reason"
        width: parent.width
        text: wait.reason
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.muted
    }
    ActionButton {
        objectName: wait.objectName + "Retry"
        anchors.horizontalCenter: parent.horizontalCenter
        iconName: "refresh"
        text: wait.inventory && wait.inventory.busy ? "Tanımlar okunuyor…" : "Tanımları yeniden oku"
        enabled: !!wait.inventory && wait.inventory.busy !== true
        onClicked: wait.inventory.refresh()
    }
}
