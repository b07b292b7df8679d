import QtQuick
import QtQuick.Layouts
import Yarnelit

// The editor of one work-order entry: material loaded onto a vehicle, used in
// the job or returned to a warehouse, a commercial labour line, or the
// reversal of an earlier entry. It shows only what the page's action needs;
// "Önizle ve kontrol et" asks the server for a preview and the page opens the
// review on its answer. The picked records live on the page, the form values,
// the pricing, the tax choice and the billable box here.
LineEntryDialog {
    id: dialog

    required property WorkOrdersPage page

    // Each opening shows what its own requests were told, or the sentence of
    // a held write that keeps it locked: nothing its page was told before.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.page.controller
        within: dialog.page.outcome
        name: "workEntry"
        showHeld: true
        open: dialog.visible
    }

    readonly property string action: page.entryAction
    readonly property bool material: action === "LOAD" || action === "USE" || action === "RETURN"
    readonly property bool priced: action === "USE" || action === "LABOR"
    readonly property bool fromWarehouse: action === "LOAD" || action === "RETURN"
    // One form per field set: a form whose fields change rebuilds its rows
    // under a live grid layout.
    readonly property HrForm form: action === "LABOR" ? laborForm : action === "REVERSE" ? reverseForm : materialForm
    readonly property string reasonText: {
        form.revision
        const reason = form.values().reason
        return reason === undefined || reason === null ? "" : String(reason)
    }
    readonly property var taxes: page.inventory.taxes || []
    // The chosen tax rate's id; empty for "Vergi yok".
    property string taxId: ""
    readonly property int taxIndex: taxes.findIndex(tax => String(tax.id) === taxId) + 1

    readonly property var hints: ({
        "LOAD": "Malzemeyi ana depodan araca aktarın. Bu işlem satış oluşturmaz.",
        "USE": "İşte kullanılan miktarı kaydedin. Stok şimdi düşer; faturada ikinci kez düşmez.",
        "RETURN": "Dosyaya ayrılan kullanılmamış malzemeyi ana depoya iade edin.",
        "LABOR": "Müşteriye sunulan hizmeti miktar, fiyat ve iskonto ile kaydedin.",
        "REVERSE": "Kaynak kaydı silmeden gerekçeli bir düzeltme oluşturun."
    })

    function quantityField(label) {
        return { "key": "quantity", "label": label, "required": true, "scale": 3, "positive": true,
                 "maximum": "999999999999999.999", "maxLength": 20, "numeric": true }
    }
    function reasonField(label) {
        return { "key": "reason", "label": label, "required": true, "minLength": 5, "maxLength": 4000,
                 "multiline": true }
    }

    // Every input afresh: nothing of an earlier entry carries over.
    function prepare(quantity) {
        materialForm.load({ "quantity": quantity, "reason": "" })
        laborForm.load({ "quantity": quantity, "description": "", "unit": "saat", "reason": "" })
        reverseForm.load({ "reason": "" })
        linePricing.reset()
        billableBox.checked = true
        taxId = ""
    }

    function chooseProduct(record) {
        page.selectedProduct = record
        const taxRate = record ? record.sale_tax_rate_id : undefined
        const match = taxes.find(tax => page.present(taxRate) && String(tax.id) === String(taxRate))
        taxId = match ? String(match.id) : ""
    }

    // What the entry's fields are built from: the form's values, the
    // pricing, the tax rate and the billable box.
    function inputs() {
        return { "form": form.values(), "unitPrice": linePricing.unitPrice,
                 "discountRate": linePricing.discountRate, "taxId": taxId, "billable": billableBox.checked }
    }

    // Checks every input and shows every message; true when all pass.
    function validate() {
        const formValid = form.validate()
        const pricingValid = !priced || linePricing.validate()
        return formValid && pricingValid
    }

    // The review card's content for an entry preview.
    function review(preview) {
        const answer = preview || ({})
        const snapshot = answer.snapshot || ({})
        const line = snapshot.line
        const billed = answer.billable === true
        const grandTotal = line && page.present(line.grand_total) ? String(line.grand_total) : ""
        return {
            "heading": page.actions[action] || "Saha kaydı",
            "amount": line ? (billed ? grandTotal : "Faturalanmayacak") : "",
            "currency": line && billed ? "TRY" : "",
            "facts": [
                { "label": "Dosya", "value": page.work.work_no },
                { "label": "Miktar", "value": answer.quantity },
                { "label": "Araçta ayrılmış · önce", "value": snapshot.allocated_before },
                { "label": "Araçta ayrılmış · sonra", "value": snapshot.allocated_after },
                { "label": "Faturaya aktar", "value": billed ? "Evet" : "Hayır" },
                { "label": "Gerekçe", "value": snapshot.reason }
            ],
            "notice": "Onayla birlikte kayıt ve varsa stok hareketleri birlikte kaydedilir."
        }
    }

    prefix: "workEntry"
    discardSubject: "Saha formunda"
    title: page.actions[action] || "Saha kaydı"
    context: page.present(page.work.work_no) ? String(page.work.work_no) : ""
    hint: hints[action] || ""
    submitText: "Önizle ve kontrol et"
    submitIcon: ""
    submitObjectName: "workEntryPreview"
    valid: reasonText !== ""
           && (!material || (page.present(page.selectedVehicle.warehouse_id) && page.present(page.selectedProduct.id)))
           && (!fromWarehouse || page.present(page.selectedWarehouse.id))
           && (!priced || linePricing.valid)
    busy: page.controller.busy
    pending: page.controller.pending
    retryAvailable: true
    errorText: outcome.failed || page.controller.pending ? outcome.message : ""
    dirty: form.dirty || page.present(page.selectedVehicle.id) || page.present(page.selectedProduct.id)

    onSubmitRequested: page.submitEntry()
    onRetryRequested: page.controller.retry()
    onCancelled: page.controller.invalidate()

    Text {
        objectName: "workEntrySource"
        Layout.fillWidth: true
        visible: dialog.action === "REVERSE"
        text: "Kaynak: " + (dialog.page.present(dialog.page.reverseEntry.label) ? dialog.page.reverseEntry.label
                                                                               : (dialog.page.reverseEntry.id || ""))
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        font.bold: true
        color: Theme.ink
    }

    SearchPicker {
        objectName: "workEntryVisit"
        Layout.fillWidth: true
        visible: dialog.action !== "REVERSE"
        lookup: dialog.page.lookup
        kind: "fieldWorkVisits"
        scopeId: dialog.page.present(dialog.page.work.id) ? String(dialog.page.work.id) : ""
        title: "Ziyarete bağla · isteğe bağlı"
        clearable: true
        initialSelection: dialog.page.selectedVisit
        followInitial: true
        onPicked: record => dialog.page.selectedVisit = record
    }

    SearchPicker {
        objectName: "workEntryVehicle"
        Layout.fillWidth: true
        visible: dialog.material
        lookup: dialog.page.lookup
        kind: "fieldVehicles"
        title: "Araç ara / seç *"
        initialSelection: dialog.page.selectedVehicle
        followInitial: true
        onPicked: record => dialog.page.selectedVehicle = record
    }

    ActionButton {
        objectName: "workCreateVehicleWarehouse"
        Layout.fillWidth: true
        visible: dialog.material && dialog.page.present(dialog.page.selectedVehicle.id)
                 && !dialog.page.present(dialog.page.selectedVehicle.warehouse_id)
        enabled: !dialog.page.locked
        text: "Araç deposunu oluştur"
        onClicked: dialog.page.controller.bindVehicle(dialog.page.selectedVehicle)
    }

    SearchPicker {
        objectName: "workEntryProduct"
        Layout.fillWidth: true
        visible: dialog.material
        lookup: dialog.page.lookup
        kind: "products"
        title: "Ürün ara / barkodla seç *"
        showSalePrice: dialog.action === "USE"
        initialSelection: dialog.page.selectedProduct
        followInitial: true
        onPicked: record => dialog.chooseProduct(record)
    }

    SearchPicker {
        objectName: "workEntryWarehouse"
        Layout.fillWidth: true
        visible: dialog.fromWarehouse
        lookup: dialog.page.lookup
        kind: "warehouses"
        title: dialog.action === "RETURN" ? "İade deposu *" : "Çıkış deposu *"
        initialSelection: dialog.page.selectedWarehouse
        followInitial: true
        onPicked: record => dialog.page.selectedWarehouse = record
    }

    HrForm {
        id: materialForm
        Layout.fillWidth: true
        visible: dialog.form === this
        prefix: "workEntry"
        refused: dialog.outcome.refusedFields
        refusals: dialog.outcome.refusals
        fields: [dialog.quantityField("Temel birimde miktar *"), dialog.reasonField("İşlem açıklaması *")]
        onRevealRequested: control => dialog.revealField(control)
    }
    HrForm {
        id: laborForm
        Layout.fillWidth: true
        visible: dialog.form === this
        prefix: "workEntry"
        refused: dialog.outcome.refusedFields
        refusals: dialog.outcome.refusals
        fields: [
            dialog.quantityField("İşçilik miktarı *"),
            { "key": "description", "label": "Ticari hizmet açıklaması *", "required": true, "maxLength": 255 },
            { "key": "unit", "label": "Hizmet birimi",
              "choices": [{ "label": "Saat", "value": "saat" }, { "label": "Gün", "value": "gün" },
                          { "label": "Adet", "value": "adet" }] },
            dialog.reasonField("İşlem açıklaması *")
        ]
        onRevealRequested: control => dialog.revealField(control)
    }
    HrForm {
        id: reverseForm
        Layout.fillWidth: true
        visible: dialog.form === this
        prefix: "workEntry"
        refused: dialog.outcome.refusedFields
        refusals: dialog.outcome.refusals
        fields: [dialog.reasonField("Düzeltme gerekçesi *")]
        onRevealRequested: control => dialog.revealField(control)
    }

    LinePricing {
        id: linePricing
        Layout.fillWidth: true
        visible: dialog.priced
        prefix: "workEntryPricing"
        labor: dialog.action === "LABOR"
        // A card waiting for its catalog price has no sale price to bill.
        pricePending: dialog.action === "USE" && dialog.page.selectedProduct.catalog_pending === true
        cardPrice: dialog.action === "USE" && dialog.page.present(dialog.page.selectedProduct.sale_price_net)
                   ? String(dialog.page.selectedProduct.sale_price_net) : ""
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: dialog.priced
        spacing: 4

        FieldCaption { text: "KDV oranı"; color: Theme.muted }
        FormSelect {
            objectName: "workEntryTax"
            Layout.fillWidth: true
            Accessible.name: "KDV oranı"
            model: ["Vergi yok"].concat(dialog.taxes.map(tax => String(tax.name)))
            currentIndex: dialog.taxIndex
            onActivated: index => dialog.taxId = index > 0 ? String(dialog.taxes[index - 1].id) : ""
        }
    }

    FormCheckBox {
        id: billableBox
        objectName: "workEntryBillable"
        Layout.fillWidth: true
        visible: dialog.priced
        text: "Müşteriye faturalanacak"
        checked: true
    }

    Text {
        objectName: "workEntryLaborNote"
        Layout.fillWidth: true
        visible: dialog.action === "LABOR"
        text: "Bu tutar müşteriye sunulan hizmet bedelidir. Personel maaşı/SGK veya hakediş kaydı oluşturmaz."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.muted
    }
}
