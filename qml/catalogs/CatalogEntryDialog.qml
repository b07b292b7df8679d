import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// One catalog entry: its source facts, source text and warnings, and the link
// of its manufacturer code to a stock product after an explicit tick. From
// here the user also moves on to the product's own price rule or to the
// pricing calculator.
DialogFrame {
    id: dialog

    required property CatalogsPage page
    readonly property var entry: page.entry
    readonly property bool linked: present(entry.product_id)
    // A price counts only in its currency.
    readonly property bool priced: present(entry.unit_price) && present(entry.currency)
    // The link was sent from this opening and its answer is awaited.
    readonly property bool linkAwaited: linkSent && page.confirmingLink
    property bool linkSent: false
    readonly property var warnings: Lists.items(entry.warnings)

    signal ruleRequested()
    signal calculatorRequested()

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    // Before each opening: the picker shows the product the code goes to,
    // and the tick is taken again.
    function prepare() {
        picker.selection = page.linkedProduct
        acknowledged.checked = false
        linkSent = false
    }

    function link() {
        page.controller.link(page.entry, page.linkedProduct)
        page.confirmingLink = true
        linkSent = true
    }

    objectName: "catalogEntryDialog"
    title: present(entry.manufacturer_code) ? String(entry.manufacturer_code) : "Katalog ürünü"
    preferredWidth: 760
    preferredHeight: 820
    rejectText: "Kapat"
    rejectObjectName: "catalogEntryClose"

    ScrollView {
        id: scroll
        objectName: "catalogEntryScroll"
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            // The link sent from here: a refusal, or a link whose outcome is not
            // known, which the same request's retry completes.
            FeedbackBanner {
                objectName: "catalogEntryOutcome"
                Layout.fillWidth: true
                visible: dialog.linkAwaited && text !== ""
                text: dialog.page.outcome.failed || dialog.page.controller.pending
                      ? dialog.page.outcome.message : ""
                severity: dialog.page.controller.pending ? "pending" : "error"
            }
            ActionButton {
                objectName: "catalogEntryRetry"
                Layout.fillWidth: true
                visible: dialog.linkAwaited && dialog.page.controller.pending
                enabled: !dialog.page.controller.busy
                wrapText: true
                text: "Aynı işlemi tekrar kontrol et"
                onClicked: dialog.page.controller.retry()
            }

            OutcomeCard {
                objectName: "catalogEntryCard"
                Layout.fillWidth: true
                title: dialog.present(dialog.entry.name) ? String(dialog.entry.name) : ""
                badge: dialog.present(dialog.entry.category) ? String(dialog.entry.category) : ""
                iconName: "tag"
                amount: dialog.priced ? String(dialog.entry.unit_price) : ""
                amountLabel: "Tekli katalog fiyatı · " + (dialog.present(dialog.entry.currency)
                                                          ? String(dialog.entry.currency) : "")
                currency: dialog.present(dialog.entry.currency) ? String(dialog.entry.currency) : ""
                facts: [
                    { label: "Kaynak PDF sayfası", value: dialog.entry.page },
                    { label: "KDV bilgisi", value: dialog.entry.price_basis === "NET" ? "KDV hariç" : "İnceleme gerekli" },
                    { label: "Stok ürünü", value: dialog.present(dialog.entry.product_sku)
                                                 ? String(dialog.entry.product_sku) : "Henüz eşlenmedi" }
                ]
                nextStep: "Üretici kodu bizim SKU veya barkodumuz değildir. Stok ürünüyle eşleştirmeyi ve temel birimi kontrol edin."
            }

            Text {
                objectName: "catalogEntryEvidence"
                Layout.fillWidth: true
                visible: text !== ""
                text: dialog.present(dialog.entry.evidence) ? String(dialog.entry.evidence) : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.monoFont
                font.pixelSize: 12
                color: Theme.muted
            }

            FeedbackBanner {
                objectName: "catalogEntryWarnings"
                Layout.fillWidth: true
                severity: "warning"
                text: dialog.warnings.join("\n")
            }

            // A held link carries the product: locked until it is settled.
            SearchPicker {
                id: picker
                objectName: "catalogLinkProduct"
                Layout.fillWidth: true
                enabled: !dialog.page.controller.pending
                lookup: dialog.page.lookup
                kind: "products"
                title: "Mevcut stok ürününü ara ve seç"
                onPicked: record => dialog.page.linkedProduct = dialog.page.copy(record)
            }

            FormCheckBox {
                id: acknowledged
                objectName: "catalogLinkAcknowledged"
                Layout.fillWidth: true
                enabled: !dialog.page.controller.pending
                text: "Kaynak ürün, fiyat uyarıları ve temel birim eşleştirmesini kontrol ettim"
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8

                ActionButton {
                    objectName: "catalogLink"
                    text: "Üretici kodunu bu ürüne bağla"
                    iconName: "link"
                    primary: true
                    wrapText: true
                    enabled: dialog.present(dialog.page.linkedProduct.id) && acknowledged.checked
                             && !dialog.page.locked
                    onClicked: dialog.link()
                }
                ActionButton {
                    objectName: "catalogEntryRule"
                    text: "Bu ürün için özel kâr / iskonto"
                    iconName: "settings"
                    wrapText: true
                    enabled: dialog.linked && !dialog.page.locked
                    onClicked: dialog.ruleRequested()
                }
                ActionButton {
                    objectName: "catalogEntryCalculator"
                    text: "Katalog fiyatından tekli hesapla"
                    iconName: "currency-try"
                    wrapText: true
                    enabled: dialog.priced
                    onClicked: dialog.calculatorRequested()
                }
            }
        }
    }
}
