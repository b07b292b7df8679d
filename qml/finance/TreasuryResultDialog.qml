import QtQuick
import QtQuick.Controls.Basic
import Yarnelit
import "Lists.js" as Lists

// The answer of a saved treasury operation: its id and how many ledger rows
// it wrote.
DialogFrame {
    id: dialog
    objectName: "treasuryResult"

    // The operation answer.
    property var answer: ({})
    // Titles of the operation kinds.
    property var titles: ({})

    readonly property string kind: answer.kind === undefined || answer.kind === null ? "" : String(answer.kind)

    title: "Kasa işlemi kaydedildi"
    preferredWidth: 560
    preferredHeight: 430
    rejectText: "Kapat"
    rejectObjectName: "treasuryResultClose"

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        OutcomeCard {
            objectName: "treasuryResultCard"
            width: scroll.availableWidth
            title: dialog.titles[dialog.kind] !== undefined ? dialog.titles[dialog.kind] : "Kasa işlemi"
            badge: "KAYDEDİLDİ"
            severity: "success"
            facts: [
                { "label": "İşlem kimliği", "value": dialog.answer.id },
                { "label": "Defter satırı",
                  "value": String(Lists.items(dialog.answer.entries).length) }
            ]
            nextStep: "Hesap bakiyeleri güncellendi. Bağlantılı geçmiş korunur."
        }
    }
}
