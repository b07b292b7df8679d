import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// A supplier's price rule for the open catalog's manufacturer, for all of its
// linked products or for one product. The fields are filled from the rule
// this dialog loaded and from the rule its own save returned; nothing else
// overwrites what the user is typing, so a refused save keeps the values to
// correct.
DialogFrame {
    id: dialog

    required property CatalogsPage page
    readonly property var controller: page.controller

    // Each opening is a visit of its own within the page's: the dialog shows
    // only what its own requests answered, and the page only what the page's
    // requests answered. A held write's sentence and retry stay where it was
    // sent.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.page.controller
        name: dialog.page.outcome.tag + "/rule"
        open: dialog.visible
    }
    // The write held is this dialog's. Its retry sends the values it holds,
    // so they cannot be changed under it.
    readonly property bool heldHere: controller.pending && outcome.owned
    readonly property bool forProduct: present(page.ruleProduct.id)
    readonly property var basisChoices: ["Seçin", "KDV hariç alış maliyeti", "KDV dahil alış tutarı"]
    readonly property bool canSave: !page.locked && present(page.supplier.id) && basis.currentIndex > 0
                                    && discount.text.trim() !== "" && markup.text.trim() !== ""
                                    && purchaseTax.currentValue !== "" && saleTax.currentValue !== ""
    // The rule this dialog asked for, and its own save, are on their way.
    property bool awaitingRule: false
    property bool awaitingSave: false

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }
    function decimalText(text) {
        return text.trim().replace(",", ".")
    }

    function loadRule() {
        awaitingRule = false
        if (!present(page.supplier.id))
            return
        controller.loadRule(String(page.supplier.id), textOf(page.catalog.manufacturer_id),
                            forProduct ? String(page.ruleProduct.id) : "")
        awaitingRule = true
    }

    function fill(rule) {
        discount.text = textOf(rule.discount_rate)
        markup.text = textOf(rule.markup_rate)
        basis.currentIndex = rule.profit_basis === "NET" ? 1 : 2
        cashDiscount.text = textOf(rule.cash_discount_rate)
        validFrom.text = textOf(rule.valid_from)
        validUntil.text = textOf(rule.valid_until)
        purchaseTax.selection = { id: rule.purchase_tax_rate_id, name: "Seçili alış vergisi" }
        saleTax.selection = { id: rule.sale_tax_rate_id, name: "Seçili satış vergisi" }
    }

    function values() {
        const until = validUntil.text.trim()
        return {
            expected_revision: present(controller.rule.revision) ? controller.rule.revision : 0,
            product_id: forProduct ? page.ruleProduct.id : null,
            discount_rate: decimalText(discount.text),
            markup_rate: decimalText(markup.text),
            profit_basis: basis.currentIndex === 1 ? "NET" : "GROSS",
            cash_discount_rate: decimalText(cashDiscount.text),
            purchase_tax_rate_id: purchaseTax.currentValue,
            sale_tax_rate_id: saleTax.currentValue,
            valid_from: validFrom.text.trim(),
            valid_until: until === "" ? null : until
        }
    }

    function save() {
        if (!canSave)
            return
        awaitingRule = false
        controller.saveRule(String(page.supplier.id), textOf(page.catalog.manufacturer_id), values())
        awaitingSave = controller.busy
    }

    objectName: "supplierRuleDialog"
    title: forProduct ? "Ürüne özel fiyat kuralı" : "Tedarikçi / üretici fiyat kuralı"
    preferredWidth: 720
    preferredHeight: 820
    rejectText: "Kapat"
    rejectObjectName: "supplierRuleClose"
    footerButtons: ActionButton {
        objectName: "supplierRuleSave"
        text: "Fiyat kuralını kaydet"
        iconName: "save"
        primary: true
        enabled: dialog.canSave
        onClicked: dialog.save()
    }

    onAboutToShow: {
        // The rule read below is this opening's.
        outcome.begin()
        discount.text = textOf(page.catalog.default_discount_rate)
        markup.text = ""
        basis.currentIndex = 0
        awaitingSave = false
        loadRule()
    }
    onClosed: {
        awaitingRule = false
        awaitingSave = false
    }

    Connections {
        target: dialog.controller
        function onChanged() {
            const rule = dialog.controller.rule
            if (dialog.awaitingRule && dialog.present(rule.id)) {
                dialog.awaitingRule = false
                dialog.fill(rule)
            }
            if (dialog.awaitingSave && !dialog.controller.busy && !dialog.controller.pending) {
                dialog.awaitingSave = false
                if (!dialog.controller.failed && dialog.present(rule.id))
                    dialog.fill(rule)
            }
        }
    }

    ScrollView {
        id: scroll
        objectName: "supplierRuleScroll"
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            Text {
                objectName: "supplierRuleScope"
                Layout.fillWidth: true
                text: dialog.textOf(dialog.page.catalog.manufacturer_name)
                      + (dialog.forProduct ? " · " + dialog.textOf(dialog.page.ruleProduct.name)
                                           : " · Bu üreticinin tüm eşlenen ürünleri")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 14
                font.weight: Font.Bold
                color: Theme.ink
            }

            SearchPicker {
                objectName: "supplierRuleSupplier"
                Layout.fillWidth: true
                enabled: !dialog.heldHere
                lookup: dialog.page.lookup
                kind: "suppliers"
                title: "Tedarikçi seç"
                initialSelection: dialog.page.supplier
                followInitial: true
                onPicked: record => {
                    dialog.page.supplier = dialog.page.copy(record)
                    dialog.loadRule()
                }
            }

            GridLayout {
                objectName: "supplierRuleGrid"
                Layout.fillWidth: true
                enabled: !dialog.heldHere
                columns: width < 520 ? 1 : 2
                columnSpacing: 8
                rowSpacing: 4

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldCaption { text: "Katalog iskontosu (%)" }
                    FormField {
                        id: discount
                        objectName: "supplierRuleDiscount"
                        Layout.fillWidth: true
                        maximumLength: 8
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldCaption { text: "Maliyet üstü kâr (%) · 10–200" }
                    FormField {
                        id: markup
                        objectName: "supplierRuleMarkup"
                        Layout.fillWidth: true
                        maximumLength: 8
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldCaption { text: "Kâr hesabının tabanı" }
                    FormSelect {
                        id: basis
                        objectName: "supplierRuleBasis"
                        Layout.fillWidth: true
                        model: dialog.basisChoices
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldCaption { text: "Peşin indirimi (%)" }
                    FormField {
                        id: cashDiscount
                        objectName: "supplierRuleCashDiscount"
                        Layout.fillWidth: true
                        maximumLength: 8
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: "10"
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldCaption { text: "Alış vergisi" }
                    SearchPicker {
                        id: purchaseTax
                        objectName: "supplierRulePurchaseTax"
                        Layout.fillWidth: true
                        lookup: dialog.page.lookup
                        kind: "tax-rates"
                        title: "Alış vergisini seç"
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldCaption { text: "Satış vergisi" }
                    SearchPicker {
                        id: saleTax
                        objectName: "supplierRuleSaleTax"
                        Layout.fillWidth: true
                        lookup: dialog.page.lookup
                        kind: "tax-rates"
                        title: "Satış vergisini seç"
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldCaption { text: "Başlangıç · dahil" }
                    DateField {
                        id: validFrom
                        objectName: "supplierRuleValidFrom"
                        Layout.fillWidth: true
                        text: Qt.formatDate(new Date(), "yyyy-MM-dd")
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    FieldCaption { text: "Bitiş · dahil / isteğe bağlı" }
                    DateField {
                        id: validUntil
                        objectName: "supplierRuleValidUntil"
                        Layout.fillWidth: true
                    }
                }
            }

            FeedbackBanner {
                objectName: "supplierRuleInfo"
                Layout.fillWidth: true
                text: "Ürüne özel kural genel kuralın önüne geçer. Kural kaydı ürün fiyatlarını değiştirmez; toplu veya tekli önizlemeyi onaylayın."
            }

            // A write whose outcome is not known is held, not failed; the same
            // request's retry is here, where the user is.
            FeedbackBanner {
                objectName: "supplierRuleBanner"
                Layout.fillWidth: true
                text: dialog.outcome.message
                severity: dialog.heldHere ? "pending" : dialog.outcome.failed ? "error" : "info"
            }
            ActionButton {
                objectName: "supplierRuleRetry"
                Layout.fillWidth: true
                visible: dialog.heldHere
                enabled: !dialog.controller.busy
                wrapText: true
                text: "Aynı işlemi tekrar kontrol et"
                onClicked: dialog.controller.retry()
            }
        }
    }
}
