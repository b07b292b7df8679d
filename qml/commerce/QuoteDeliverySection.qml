import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// The delivery of an accepted quote, at the foot of the editor: the record
// of the delivery once it is made (its card and one label per stock line),
// or the form that makes it, with its confirmation. The write, its retry
// and its pending state are the commerce controller's.
Rectangle {
    id: section
    objectName: "quoteDeliverySection"

    required property QuotesPage page

    readonly property CommerceController controller: page.controller
    readonly property var quote: page.quote
    readonly property var record: quote.delivery && typeof quote.delivery === "object" ? quote.delivery : ({})
    readonly property bool delivered: Object.keys(record).length > 0
    readonly property var deliveryLines: Lists.items(record.lines)
    readonly property bool formShown: !delivered && !page.archived && page.canDeliver
    readonly property var workingWarehouse: {
        const id = page.inventory.warehouseId
        const list = page.inventory.warehouses
        for (let i = 0; i < list.length; ++i) {
            if (list[i] && id !== "" && String(list[i].id) === id)
                return list[i]
        }
        return ({})
    }
    readonly property bool ready: !controller.busy && !controller.dirty && warehouse.currentValue !== ""
                                  && terms.valid

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    // Another quote or revision: new terms, reference and note; the
    // warehouse stays.
    function resetForm() {
        terms.reset()
        reference.text = ""
        note.text = ""
    }
    function closeDialogs() {
        confirm.close()
    }
    function deliver() {
        controller.deliverQuote(warehouse.currentValue, reference.text, note.text, terms.values())
    }

    visible: page.saved && quote.status === "ACCEPTED"
    implicitHeight: visible ? content.implicitHeight + 32 : 0
    color: Theme.paper
    border.color: Theme.ink
    border.width: 1

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 6

        Text {
            objectName: "quoteDeliveryTitle"
            Layout.fillWidth: true
            text: section.delivered ? "TESLİM KAYDI / " + section.textOf(section.record.delivery_no) : "SATIŞ TESLİMİ"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.monoFont
            font.pixelSize: 13
            font.bold: true
            color: Theme.ink
        }

        OutcomeCard {
            objectName: "quoteDeliveryCard"
            Layout.fillWidth: true
            visible: section.delivered
            iconName: "package-check"
            badge: "KAYITLI SATIŞ TESLİMİ"
            severity: "success"
            title: section.textOf(section.record.delivery_no) || "Teslim"
            facts: [
                { "label": "Teklif sürümü", "value": section.record.revision },
                { "label": "Çıkış deposu", "value": section.textOf(section.record.warehouse_code) + " / "
                                                    + section.textOf(section.record.warehouse_name) },
                { "label": "Referans", "value": section.record.reference_number },
                { "label": "Teslim notu", "value": section.record.note }
            ]
            nextStep: "Teslimin malzeme çıkışları kaydedildi. Aynı teklif ikinci kez teslim edilmez; aşağıda önceki ve sonraki stok bakiyeleri görünür."
        }

        Column {
            id: deliveryLines
            Layout.fillWidth: true
            visible: deliveryLineRepeater.count > 0
            spacing: content.spacing

            Repeater {
                id: deliveryLineRepeater
                model: section.delivered ? section.deliveryLines : []
                Text {
                    required property var modelData
                    objectName: "quoteDeliveryLine"
                    width: deliveryLines.width
                    text: section.textOf(modelData.sku) + " · \u2212" + section.textOf(modelData.quantity) + " "
                          + section.textOf(modelData.unit) + "\n" + section.textOf(modelData.balance_before) + " → "
                          + section.textOf(modelData.balance_after) + " " + section.textOf(modelData.unit)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.monoFont
                    font.pixelSize: 12
                    color: Theme.ink
                }
            }
        }

        Text {
            objectName: "quoteDeliveryHint"
            Layout.fillWidth: true
            visible: !section.delivered
            text: section.page.archived ? "Teslim için güncel kabul edilmiş sürümü açın."
                : section.page.canDeliver ? "Teklifin malzemelerinin tamamı seçilen depodan çıkar. İşçilik stok hareketi oluşturmaz. Teslim tek sefer yapılır."
                : "Teslim kaydını master veya yönetici oluşturur."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.muted
        }

        ColumnLayout {
            objectName: "quoteDeliveryForm"
            Layout.fillWidth: true
            visible: section.formShown
            enabled: !section.page.locked
            spacing: 8

            SearchPicker {
                id: warehouse
                objectName: "deliveryWarehouse"
                Layout.fillWidth: true
                lookup: section.page.lookup
                kind: "warehouses"
                title: "Teslim deposunu ara"
                initialSelection: section.workingWarehouse
            }
            PaymentTermsEditor {
                id: terms
                Layout.fillWidth: true
                prefix: "deliveryTerms"
                lookup: section.page.lookup
            }
            FormField {
                id: reference
                objectName: "deliveryReference"
                Layout.fillWidth: true
                maximumLength: 120
                placeholderText: "Haricî belge numarası · isteğe bağlı"
            }
            FormField {
                id: note
                objectName: "deliveryNote"
                Layout.fillWidth: true
                maximumLength: 2000
                placeholderText: "Teslim açıklaması · isteğe bağlı"
            }
        }

        ActionButton {
            objectName: "deliverQuoteButton"
            Layout.fillWidth: true
            visible: section.formShown
            iconName: "package-check"
            primary: true
            retry: section.controller.deliveryPending
            // A held delivery whose quote could not be read is only looked at again.
            text: !section.controller.deliveryPending ? "Teslimi kaydet ve stoktan düş"
                  : section.controller.retryLooks ? "Teslimi yeniden kontrol et" : "Aynı teslimi yeniden dene"
            enabled: section.ready
            onClicked: {
                if (section.controller.deliveryPending)
                    section.controller.retryQuote()
                else if (section.formShown && !section.controller.pending)
                    confirm.open()
            }
        }
    }

    LazyDialog {
        id: confirm
        ReviewDialog {
            objectName: "deliveryConfirmDialog"
            title: "Satış teslimini kaydet"
            heading: section.textOf(section.quote.customer_snapshot ? section.quote.customer_snapshot.name : "")
                     || "Teklif teslimi"
            iconName: "package-check"
            amount: section.textOf(section.quote.grand_total)
            facts: [
                { "label": "Teklif / sürüm",
                  "value": section.textOf(section.quote.quote_no) + " / " + section.textOf(section.quote.revision) },
                { "label": "Çıkış deposu", "value": warehouse.currentText },
                { "label": "Haricî belge", "value": reference.text.trim() !== "" ? reference.text : "Belirtilmedi" }
            ]
            notice: "Malzemelerin tamamı bu depodan düşülecek. İşçilik stok hareketi oluşturmaz. Yetersiz stokta teslimin tamamı reddedilir; kayıt tek sefer yapılır."
            confirmText: "Teslimi kaydet"
            confirmObjectName: "confirmDeliveryButton"
            confirmEnabled: section.ready && !section.controller.pending && section.formShown
            onAccepted: section.deliver()
        }
    }
}
