import QtQuick
import QtQuick.Controls.Basic
import Yarnelit
import "Lists.js" as Lists

// What the server recorded for a saved finance operation.
DialogFrame {
    id: dialog

    property var record: ({})
    property var labels: ({})

    // A count the answer did not give is missing, never none.
    function countOf(value) {
        return value === undefined || value === null || value === "" ? ValueFormat.missing : value
    }

    objectName: "financeResultDialog"
    title: "Cari işlem kaydı"
    preferredWidth: 580
    preferredHeight: 480
    rejectText: "Kapat"
    rejectObjectName: "financeResultClose"

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        OutcomeCard {
            objectName: "financeResultCard"
            width: scroll.availableWidth
            badge: "KAYDEDİLDİ"
            severity: "success"
            iconName: "success"
            title: dialog.labels[dialog.record.kind] !== undefined ? dialog.labels[dialog.record.kind] : "Cari işlem"
            facts: [
                { "label": "İşlem kimliği", "value": dialog.record.id },
                { "label": "Tarih", "value": dialog.record.created_at, "format": "date" },
                { "label": "Para kaydı", "value": Lists.items(dialog.record.entries).length },
                { "label": "Belge dağıtımı", "value": dialog.countOf(dialog.record.allocation_count) },
                { "label": "Çek / senet olayı", "value": dialog.countOf(dialog.record.instrument_event_count) }
            ]
            nextStep: "Hesap ve vade listeleri yenilendi. Bu kayıt banka transferi veya mali cihaz işlemi başlatmaz."
        }
    }
}
