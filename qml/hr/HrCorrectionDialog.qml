import QtQuick
import QtQuick.Layouts
import Yarnelit

// The linked correction of a posted HR record: an attendance record is
// voided, an account entry reversed by a counter-entry. The reason goes as
// typed; the controller trims it and the server judges it. A cancelled
// reason stays for the next correction.
DialogFrame {
    id: dialog
    objectName: "hrReverseDialog"

    required property HrPage page

    function clearReason() {
        reason.clear()
    }

    title: "Bağlantılı düzeltme"
    titleObjectName: "hrReverseTitle"
    preferredWidth: parent ? Math.min(450, parent.width - 32) : 450
    preferredHeight: 270
    rejectText: "İptal"
    rejectObjectName: "hrReverseCancel"
    footerButtons: ActionButton {
        objectName: "hrReverseConfirm"
        text: "Tamam"
        primary: true
        onClicked: dialog.accept()
    }

    onAccepted: {
        const target = page.reversalTarget
        const record = target.data || ({})
        if (target.type === "attendance")
            page.controller.voidAttendance(page.present(record.id) ? String(record.id) : "", reason.text)
        else
            page.controller.reverse(record, reason.text)
        reason.clear()
        page.reversalTarget = ({})
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: "Eski kayıt silinmez. Puantaj iptal edilir veya tutar ters kayıtla düzeltilir; doğru yeni kayıt ayrıca girilir."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.ink
        }
        FormField {
            id: reason
            objectName: "hrReversalReason"
            Layout.fillWidth: true
            placeholderText: "Düzeltme nedeni · en az 3 karakter"
            maximumLength: 2000
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
