import QtQuick
import QtQuick.Controls.Basic

// The slip of one recorded stock movement, read-only: the movement as the
// host handed it over when it opened the dialog, with every fact listed and
// a dash for the values that older records lack.
DialogFrame {
    id: dialog
    objectName: "stockHistoryDetailDialog"

    // A copy of the stock movement record.
    property var movement: ({})

    function text(key) {
        const value = movement ? movement[key] : undefined
        return value === undefined || value === null ? "" : String(value)
    }

    title: "Stok işlem fişi"
    titleObjectName: "stockHistoryDetailTitle"
    preferredWidth: 780
    preferredHeight: 720
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    rejectText: ""
    footerButtons: ActionButton {
        objectName: "stockHistoryDetailClose"
        text: "Kapat"
        onClicked: dialog.close()
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        OutcomeCard {
            objectName: "stockHistoryDetailCard"
            width: scroll.availableWidth
            badge: dialog.text("type_label") + " / KAYITLI HAREKET"
            iconName: dialog.text("quantity_delta").startsWith("-") ? "stock-out" : "stock-in"
            title: dialog.text("product_name") !== "" ? dialog.text("product_name") : "Stok fişi"
            subtitle: dialog.text("product_sku")
            amountLabel: "İŞLENEN MİKTAR"
            amount: dialog.text("quantity_delta")
            currency: dialog.text("unit_code")
            facts: [
                { "label": "Depo", "value": dialog.movement.warehouse_code },
                { "label": "Kayıt zamanı · Europe/Istanbul", "value": dialog.movement.time_label },
                { "label": "Kaydeden", "value": dialog.movement.created_by_username },
                { "label": "Önceki bakiye", "value": dialog.movement.balance_before, "mono": true },
                { "label": "Sonraki bakiye", "value": dialog.movement.balance_after, "mono": true },
                { "label": "Temel birim için net maliyet / TRY", "value": dialog.movement.unit_cost_net,
                  "mono": true },
                { "label": "Ambalaj girişi", "value": dialog.movement.packaging_label },
                { "label": "Referans belge", "value": dialog.movement.reference_number },
                { "label": "Not", "value": dialog.movement.note },
                { "label": "Hareket kimliği", "value": dialog.movement.id, "mono": true },
                { "label": "Tersine çevrilen hareket", "value": dialog.movement.reverses_movement_id,
                  "mono": true }
            ]
            nextStep: "Bu fiş kayıtlı hareketin ayrıntısıdır. Bakiyeler hareket anındaki değerlerdir; "
                      + "eski kayıtlarda bulunmayan değerler — olarak gösterilir."
        }
    }
}
