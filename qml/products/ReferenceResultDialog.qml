import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// The definition the server saved, as a result card.
DialogFrame {
    id: dialog
    objectName: "referenceResultDialog"

    property var record: ({})
    // The record as the list shows it now, when another change followed the
    // one saved (a write sent again by its key is answered as first saved).
    property var changedSince: ({})
    readonly property bool moved: changedSince !== null && changedSince !== undefined
                                  && Object.keys(changedSince).length > 0
    property string badge: ""
    // The label of the record's usage count, by kind.
    property string usageLabel: "Bağlı ürün"

    readonly property var saved: record ? record : ({})

    title: "Tanım kaydedildi"
    preferredWidth: 650
    preferredHeight: Math.min(540, card.implicitHeight + 100)
    rejectText: "Listeye dön"
    rejectObjectName: "closeReferenceResult"

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        OutcomeCard {
            id: card
            objectName: "referenceResultCard"
            width: scroll.availableWidth
            badge: dialog.badge
            severity: dialog.moved ? "warning" : "success"
            iconName: "check"
            title: dialog.saved.name === undefined || dialog.saved.name === null ? "" : String(dialog.saved.name)
            subtitle: !dialog.moved ? "Tanım sunucuya kaydedildi."
                      : "Tanım kaydedilmiş; ardından başka bir işlemle yeniden değişti. Şimdiki hâli: “"
                        + String(dialog.changedSince.name) + "”."
            facts: [
                { "label": "Kod", "value": dialog.saved.code, "optional": true },
                { "label": "Üst kategori", "value": dialog.saved.parent_name, "optional": true },
                { "label": "Miktar hassasiyeti", "value": dialog.saved.decimal_places, "optional": true },
                { "label": "Vergi oranı · %", "value": dialog.saved.rate_percent, "optional": true },
                { "label": dialog.usageLabel, "value": dialog.saved.usage_count }
            ]
            nextStep: "Bu tanımı ürün kartında veya ilgili stok işleminde seçebilirsiniz."
        }
    }
}
