import QtQuick
import QtQuick.Layouts
import Yarnelit

// Records a status change of the open field task with its note: every
// change, start and completion included, carries one.
DialogFrame {
    id: dialog

    required property FieldPage page
    property alias note: reason.text
    readonly property var dispatch: page.controller.dispatch
    readonly property var snapshot: dispatch.snapshot ? dispatch.snapshot : null

    objectName: "fieldStatusDialog"
    title: "Saha görevini " + page.statusLabel(page.requestedStatus) + " olarak kaydet"
    preferredWidth: 650
    preferredHeight: 420
    rejectText: "Vazgeç"
    rejectObjectName: "fieldStatusBack"
    rejectEnabled: !page.locked
    footerButtons: ActionButton {
        objectName: "fieldPostStatusButton"
        text: "Durumu kaydet"
        primary: true
        enabled: !dialog.page.locked && reason.text.trim() !== ""
        onClicked: {
            const note = reason.text
            dialog.close()
            dialog.page.postStatus(note)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Text {
            objectName: "fieldStatusSubject"
            Layout.fillWidth: true
            text: [dialog.page.text(dialog.dispatch.dispatch_no)]
                  .concat(dialog.snapshot ? [DateFormat.display(dialog.snapshot.period),
                                             dialog.page.text(dialog.snapshot.team_name) + " · "
                                             + dialog.page.text(dialog.snapshot.plate)] : [])
                  .join("\n")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.ink
        }
        FormField {
            id: reason
            objectName: "fieldStatusReason"
            Layout.fillWidth: true
            maximumLength: 500
            placeholderText: "Durum notu / iptal gerekçesi"
        }
        Text {
            Layout.fillWidth: true
            text: "Bu işlem stok, satış, hakediş veya ödeme kaydı oluşturmaz."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }
        Item { Layout.fillHeight: true }
    }
}
