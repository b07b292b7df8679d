import QtQuick
import QtQuick.Layouts

// The selling prices of the product on a document line: its cover thumbnail,
// the card and cash prices in large type (with tax where the server gave a
// gross price), and on request the calculation behind them. It shows what
// its host feeds it and changes nothing.
ColumnLayout {
    id: panel

    // The product on screen ("id", "sku").
    property var product: ({})
    // The sale prices record of that product; empty until it is loaded.
    property var prices: ({})
    // Product id to the image source of its cover thumbnail.
    property var thumbnails: ({})
    // The calculation card is open; closed whenever another product is set.
    property bool expanded: false

    readonly property string productId: present(product && product.id) ? String(product.id) : ""
    readonly property string thumbnail: productId !== "" && thumbnails && present(thumbnails[productId])
                                        ? String(thumbnails[productId]) : ""
    // The product's card waits for its catalog price, as its record or its
    // prices say: it has no purchase, card or cash price.
    readonly property bool pricePending: (!!product && product.catalog_pending === true)
                                         || (!!prices && prices.catalog_pending === true)
    readonly property string pendingText: "Fiyat bekliyor"
    readonly property var facts: factsOf(prices || ({}))

    function present(value) {
        return value !== undefined && value !== null && value !== ""
    }
    // The gross price when the server gave one, else the net price.
    function shownPrice(gross, net) {
        return gross !== undefined && gross !== null ? { amount: gross, taxed: true }
                                                     : { amount: net, taxed: false }
    }

    // The fourteen facts of the calculation card, in their order.
    function factsOf(record) {
        const ladder = record.ladder_matches_current === true && record.pricing_ladder
                       ? record.pricing_ladder : null
        const ladderCatalog = ladder !== null && present(ladder.catalog_price)
        const catalogs = record.catalog_prices
        const source = ladderCatalog
                ? { currency: ladder.currency, price: ladder.catalog_price,
                    discount_rate: ladder.rule ? ladder.rule.discount_rate : undefined }
                : catalogs && catalogs.length > 0 ? catalogs[0] : null
        const manual = ladder !== null && !!ladder.manual_prices
        const formula = ladder === null ? null : manual ? ladder.calculated : ladder["new"]
        const cashFirst = !!formula && formula.pricing_mode === "CASH_BASE"
        const rule = formula || ({})

        let method = ""
        if (ladder !== null && present(ladder.kind))
            method = manual ? "Katalog hesabı + elle değiştirilen satış fiyatı"
                   : ladder.kind === "MANUAL" ? "Elle belirlenen satış fiyatı"
                   : cashFirst ? "Peşin fiyat + kart farkı"
                   : "Kart fiyatı + peşin indirimi"
        const basis = !present(rule.profit_basis) ? ""
                    : rule.profit_basis === "NET" ? "KDV hariç alış" : "KDV dahil alış"
        const sourceCurrency = source && present(source.currency) ? String(source.currency)
                                                                  : ValueFormat.missing
        // The card's own prices, none while it waits for its catalog price.
        const own = key => pricePending ? pendingText : record[key]
        return [
            { label: "Fiyat hesabı", value: method },
            { label: (ladderCatalog ? "Hesabın katalog kaynağı / " : "Güncel katalog / ") + sourceCurrency,
              value: source ? source.price : "" },
            { label: "Tedarikçi iskontosu (%)",
              value: present(rule.discount_rate) ? rule.discount_rate : source ? source.discount_rate : "" },
            { label: "Net alış / TRY", value: own("purchase_price_net") },
            { label: "Alış KDV (%)", value: record.purchase_tax_percent },
            { label: "Alış · KDV dahil / TRY", value: own("purchase_price_gross") },
            { label: manual ? "Hesap kârı · elle değişiklik öncesi (%)" : "Maliyet üstü kâr (%)",
              value: rule.markup_rate },
            { label: "Kârın tabanı", value: basis },
            { label: "Kart · KDV hariç / TRY", value: own("card_price_net") },
            { label: "Satış KDV (%)", value: record.sale_tax_percent },
            { label: "Kart · KDV dahil / TRY", value: own("card_price_gross") },
            { label: cashFirst ? (manual ? "Hesap kart farkı · elle değişiklik öncesi (%)" : "Kart farkı (%)")
                               : "Peşin indirimi (%)",
              value: cashFirst ? rule.card_markup_rate : rule.cash_discount_rate },
            { label: "Peşin · KDV hariç / TRY", value: own("cash_price_net") },
            { label: "Peşin · KDV dahil / TRY", value: own("cash_price_gross") }
        ]
    }

    spacing: 8

    onProductChanged: expanded = false

    Image {
        objectName: "priceFactsThumbnail"
        Layout.fillWidth: true
        Layout.preferredHeight: 80
        visible: panel.thumbnail !== ""
        source: panel.thumbnail
        fillMode: Image.PreserveAspectFit
        cache: false
    }

    CellGrid {
        id: priceCards
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 8
        itemCount: 2

        // The model never changes, so new prices never replace the cards.
        Repeater {
            model: [
                { name: "card", title: "Kart fiyatı" },
                { name: "cash", title: "Peşin fiyatı" }
            ]
            delegate: Rectangle {
                id: priceCard
                required property var modelData
                required property int index
                readonly property var shown: modelData.name === "card"
                    ? panel.shownPrice(panel.prices && panel.prices.card_price_gross,
                                       panel.prices && panel.prices.card_price_net)
                    : panel.shownPrice(panel.prices && panel.prices.cash_price_gross,
                                       panel.prices && panel.prices.cash_price_net)
                objectName: "priceFactsCard_" + modelData.name
                width: priceCards.cellWidth(index)
                implicitHeight: cardColumn.implicitHeight + 20
                radius: 8
                color: Theme.paper
                border.width: 1
                border.color: Theme.line

                Column {
                    id: cardColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 10
                    spacing: 4

                    Text {
                        width: parent.width
                        text: modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.bodyFont
                        font.pixelSize: 12
                        color: Theme.muted
                    }
                    Text {
                        objectName: "priceFactsAmount_" + modelData.name
                        width: parent.width
                        text: panel.pricePending ? panel.pendingText : ValueFormat.money(priceCard.shown.amount)
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAnywhere
                        font.family: Theme.bodyFont
                        font.pixelSize: panel.width < 500 ? 18 : 23
                        font.bold: true
                        color: Theme.ink
                    }
                    Text {
                        objectName: "priceFactsTax_" + modelData.name
                        width: parent.width
                        text: panel.pricePending ? "Henüz kaydedilmedi"
                              : priceCard.shown.taxed ? "KDV dahil" : "KDV hariç"
                        textFormat: Text.PlainText
                        font.family: Theme.bodyFont
                        font.pixelSize: 12
                        color: Theme.muted
                    }
                }
            }
        }
    }

    ActionButton {
        objectName: "priceFactsToggle"
        text: panel.expanded ? "Ayrıntıları gizle" : "Alış ve fiyat ayrıntıları"
        onClicked: panel.expanded = !panel.expanded
    }

    OutcomeCard {
        objectName: "priceFactsCard"
        Layout.fillWidth: true
        visible: panel.expanded && panel.productId !== ""
        title: "Fiyat ayrıntıları"
        badge: panel.product && panel.present(panel.product.sku) ? String(panel.product.sku) : ""
        iconName: "inventory"
        facts: panel.facts
    }
}
