import QtQuick
import QtQuick.Layouts
import Yarnelit

// The counted total of the chosen product. The page saves it through the
// count controller and closes the editor once the save is answered; a failed
// save leaves it open with the error and the typed quantity, and a save whose
// outcome is not known leaves it pending, with the same request's retry.
LineEntryDialog {
    id: editor

    required property CountsPage page
    readonly property CountController controller: page.controller
    readonly property var product: controller.product || ({})
    property alias quantityText: quantity.text

    // Each opening shows only what its own save was told, or the sentence of
    // a held write that keeps it locked: nothing the page was told before.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: editor.controller
        within: editor.page.outcome
        name: "countLine"
        showHeld: true
        open: editor.visible
    }

    signal recountRequested()

    function field(key) {
        const value = product[key]
        return value === undefined || value === null ? "" : String(value)
    }

    // The product's unit: its own code, else the code of its unit id.
    function unitCode() {
        if (field("unit_code") !== "")
            return field("unit_code")
        const units = page.inventory.units || []
        for (let i = 0; i < units.length; ++i) {
            if (units[i] && field("unit_id") !== "" && String(units[i].id) === field("unit_id"))
                return String(units[i].code)
        }
        return ""
    }

    prefix: "countLineEditor"
    title: "Ürün sayım miktarı"
    context: controller.documentHeader.count_no === undefined
             || controller.documentHeader.count_no === null
             ? "" : String(controller.documentHeader.count_no)
    hint: "Ürünün saydığınız toplam miktarını kaydedin. Stok değişikliği sayım farkları onaylandığında yapılır."
    submitText: "Sayımı kaydet"
    submitIcon: "save"
    submitObjectName: "saveCountLineButton"
    busy: controller.busy
    pending: controller.pending
    retryAvailable: true
    dirty: quantity.text !== page.countLineBaseline
    errorText: outcome.failed || controller.pending ? outcome.message : ""
    valid: page.openDocument && field("product_id") !== "" && quantity.text.trim() !== ""

    onSubmitRequested: {
        page.savingLine = true
        controller.save(quantity.text)
    }
    onRetryRequested: controller.retry()
    onCancelled: quantity.text = page.countLineBaseline

    Text {
        objectName: "countLineProduct"
        Layout.fillWidth: true
        text: (editor.field("sku_snapshot") || editor.field("sku") || "Ürün seçin") + " · "
              + (editor.field("name_snapshot") || editor.field("name"))
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 14
        color: Theme.ink
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        FormField {
            id: quantity
            objectName: "countQuantity"
            Layout.fillWidth: true
            placeholderText: "Sayılan toplam miktar"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
        }
        Text {
            objectName: "countQuantityUnitCode"
            text: editor.unitCode()
            textFormat: Text.PlainText
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.muted
        }
    }

    ActionButton {
        objectName: "recountCountLineButton"
        text: "Bu ürünü yeniden say"
        onClicked: editor.recountRequested()
    }
}
