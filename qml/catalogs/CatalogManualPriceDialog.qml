import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// One product's own card and cash prices, set apart from any rule: the server
// previews them as a plan and the page applies it after a review. Every edit
// drops the plan shown, so what is confirmed is always what was previewed.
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
        name: dialog.page.outcome.tag + "/manualPrice"
        open: dialog.visible
    }
    // The write held is this dialog's.
    readonly property bool heldHere: controller.pending && outcome.owned
    readonly property var plan: controller.plan
    readonly property bool hasPlan: present(plan.id)
    readonly property var firstNew: {
        const items = plan.items
        const first = items && items.length > 0 ? items[0] : null
        return first && first["new"] ? first["new"] : null
    }
    // The chosen product's sale prices are held, so the preview carries its
    // price version and no other product's.
    readonly property bool pricesHeld: present(page.manualProduct.id)
                                       && String(controller.prices.product_id) === String(page.manualProduct.id)
                                       && present(controller.prices.price_version)
    // The product whose sale tax the tax picker takes once its prices arrive.
    property string taxFromProduct: ""
    readonly property bool canPreview: !page.locked && present(page.manualProduct.id) && tax.currentValue !== ""
                                       && card.text.trim() !== "" && pricesHeld

    signal confirmRequested()

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }
    function decimalText(text) {
        return text.trim().replace(",", ".")
    }

    function pick(record) {
        page.manualProduct = page.copy(record)
        card.text = textOf(record.sale_price_net)
        cash.text = textOf(record.cash_sale_price_net)
        taxFromProduct = textOf(record.id)
        controller.loadPrices(textOf(record.id))
        controller.invalidatePlan()
    }

    // The picked product's own sale tax becomes the tax choice; a product
    // without one leaves the last choice in place.
    function takeProductTax() {
        if (!pricesHeld || taxFromProduct === "" || taxFromProduct !== String(page.manualProduct.id))
            return
        taxFromProduct = ""
        const prices = controller.prices
        if (!present(prices.sale_tax_rate_id))
            return
        const percent = textOf(prices.sale_tax_percent)
        tax.selection = { "id": String(prices.sale_tax_rate_id),
                          "name": percent !== "" ? "KDV %" + percent : "Ürünün satış vergisi" }
    }
    onPricesHeldChanged: takeProductTax()

    function preview() {
        if (!canPreview)
            return
        const cashText = decimalText(cash.text)
        controller.previewManual({
            product_id: page.manualProduct.id,
            expected_price_version: controller.prices.price_version,
            card_price_net: decimalText(card.text),
            cash_price_net: cashText === "" ? null : cashText,
            sale_tax_rate_id: tax.currentValue
        })
    }

    objectName: "catalogManualDialog"
    title: "Bağımsız kart ve peşin fiyatı"
    preferredWidth: 650
    preferredHeight: 720
    rejectText: "Kapat"
    rejectObjectName: "catalogManualClose"
    footerButtons: ActionButton {
        objectName: "catalogManualApply"
        text: "Fiyatları onayla"
        iconName: "check"
        primary: true
        enabled: !dialog.page.locked && dialog.plan.can_apply === true
        onClicked: dialog.confirmRequested()
    }

    onAboutToShow: {
        outcome.begin()
        controller.invalidatePlan()
        card.text = ""
        cash.text = ""
    }

    ScrollView {
        id: scroll
        objectName: "catalogManualScroll"
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            // A held apply carries the product, the prices and the tax:
            // they stay locked until it is settled.
            SearchPicker {
                objectName: "catalogManualProduct"
                Layout.fillWidth: true
                enabled: !dialog.controller.pending
                lookup: dialog.page.lookup
                kind: "products"
                title: "Ürün seç"
                showSalePrice: true
                initialSelection: dialog.page.manualProduct
                followInitial: true
                onPicked: record => dialog.pick(record)
            }
            FieldCaption { text: "Kart fiyatı · KDV hariç TRY" }
            FormField {
                id: card
                objectName: "catalogManualCard"
                Layout.fillWidth: true
                enabled: !dialog.controller.pending
                maximumLength: 24
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onTextEdited: dialog.controller.invalidatePlan()
            }
            FieldCaption { text: "Peşin fiyatı · KDV hariç TRY / boşsa ayrı fiyat yok" }
            FormField {
                id: cash
                objectName: "catalogManualCash"
                Layout.fillWidth: true
                enabled: !dialog.controller.pending
                maximumLength: 24
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onTextEdited: dialog.controller.invalidatePlan()
            }
            SearchPicker {
                id: tax
                objectName: "catalogManualTax"
                Layout.fillWidth: true
                enabled: !dialog.controller.pending
                lookup: dialog.page.lookup
                kind: "tax-rates"
                title: "Satış vergisi seç"
                onPicked: dialog.controller.invalidatePlan()
            }
            ActionButton {
                objectName: "catalogManualPreview"
                text: "Fiyatları önizle"
                iconName: "eye"
                enabled: dialog.canPreview
                onClicked: dialog.preview()
            }
            OutcomeCard {
                objectName: "catalogManualSummary"
                Layout.fillWidth: true
                visible: dialog.hasPlan
                title: "Onaylanacak bağımsız satış fiyatları"
                iconName: "currency-try"
                facts: dialog.firstNew === null ? [] : [
                    { label: "Kart · KDV dahil TRY", value: dialog.firstNew.card_price_gross, mono: true },
                    { label: "Peşin · KDV dahil TRY", value: dialog.firstNew.cash_price_gross, mono: true }
                ]
                nextStep: "Kaydetmeden önce yeni tutarları kontrol edin."
            }
            // A write whose outcome is not known is held, not failed; the same
            // request's retry is here, where the user is.
            FeedbackBanner {
                objectName: "catalogManualBanner"
                Layout.fillWidth: true
                text: dialog.outcome.message
                severity: dialog.heldHere ? "pending" : dialog.outcome.failed ? "error" : "info"
            }
            ActionButton {
                objectName: "catalogManualRetry"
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
