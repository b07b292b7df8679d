import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// One movement of a treasury ledger, read-only: what it is linked to, its
// amount and source, and the ways on from it (the party's current account, the
// purchase receipt, a linked reversal).
DialogFrame {
    id: dialog
    objectName: "treasuryDetail"

    // A copy of the ledger row.
    property var movement: ({})
    property bool locked: false
    // Why the reversal waits while `locked`.
    property string lockReason: ""

    readonly property bool reversal: present(movement.reversal_of_id)
    readonly property bool linked: present(movement.finance_entry_id)
    readonly property bool reversible: present(movement.operation_id) && !reversal

    signal partyRequested(string id)
    signal purchaseRequested(string id)
    signal reverseRequested()

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    function text(value, missing) {
        return present(value) ? String(value) : missing
    }

    title: "Para hareketi ayrıntısı"
    preferredWidth: 620
    preferredHeight: 610
    rejectText: "Kapat"
    rejectObjectName: "treasuryDetailClose"
    footerButtons: [
        ActionButton {
            objectName: "treasuryDetailParty"
            visible: dialog.present(dialog.movement.party_account_id)
            text: "Cari hesabı aç"
            onClicked: {
                const id = String(dialog.movement.party_account_id)
                dialog.close()
                dialog.partyRequested(id)
            }
        },
        ActionButton {
            objectName: "treasuryDetailPurchase"
            visible: dialog.text(dialog.movement.family, "") === "PURCHASE"
            text: "Alış belgesini aç"
            onClicked: {
                const id = dialog.text(dialog.movement.source_id, "")
                dialog.close()
                dialog.purchaseRequested(id)
            }
        },
        ActionButton {
            objectName: "treasuryReverse"
            visible: dialog.reversible
            enabled: !dialog.locked
            destructive: true
            text: "Bağlantılı ters kayıt"
            onClicked: {
                dialog.close()
                dialog.reverseRequested()
            }
        }
    ]

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        Column {
            width: scroll.availableWidth
            spacing: 8

            // Above the card, in view: why the reversal below waits.
            Text {
                objectName: "treasuryReverseWait"
                width: parent.width
                visible: dialog.reversible && dialog.locked && dialog.lockReason !== ""
                text: dialog.lockReason
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.warning
            }

            OutcomeCard {
                objectName: "treasuryDetailCard"
                width: parent.width
                title: dialog.text(dialog.movement.description, "Para hareketi")
                badge: dialog.reversal ? "TERS KAYIT" : dialog.linked ? "CARİYE BAĞLI" : "KASA KAYDI"
                amount: dialog.text(dialog.movement.amount, ValueFormat.missing)
                currency: "TRY"
                facts: [
                    { "label": "Tarih", "value": dialog.movement.entry_date, "format": "date" },
                    { "label": "Cari", "value": dialog.text(dialog.movement.party_name, "Bağımsız kasa işlemi") },
                    { "label": "Kaynak belge", "value": dialog.text(dialog.movement.document_no, ValueFormat.missing) },
                    { "label": "Dekont / fiş", "value": dialog.text(dialog.movement.reference, ValueFormat.missing) }
                ]
                nextStep: dialog.linked ? "Bu ödeme cari hesapta düzeltildiğinde kasa hareketi de birlikte terslenir."
                                        : "Yanlış kayıt bağlantılı ters işlemle düzeltilebilir."
            }
        }
    }
}
