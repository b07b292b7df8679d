import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../../../qml/kit/Refusals.js" as Refusals

// A card waiting for its catalog price has no card, cash or purchase price.
// Every shared piece that offers a line the card's price says "Fiyat
// bekliyor" for it and offers none: the line pricing of the sale, quote,
// proforma, document-centre and field editors, the price facts with their
// calculation card, and a line of the lines view, also the line whose card
// price the server found gone at the calculation.
Item {
    id: scene
    width: 900
    height: 900

    // The controllers whose lists the lines view reads.
    QmlTestBackend {
        id: backend
    }

    Component {
        id: pricingComponent
        LinePricing { prefix: "line"; width: 700 }
    }
    Component {
        id: factsComponent
        ProductPriceFacts { width: 700 }
    }
    Component {
        id: linesComponent
        DocumentLines { objectName: "draftLines"; width: 800 }
    }

    TestCase {
        name: "PendingCardPrices"
        when: windowShown

        // A card that the Noas price list opened, as the product search and
        // its prices answer it: the zero figures the card was opened with are
        // no prices.
        readonly property var pendingCard: ({ "id": "prd-led", "sku": "NS-DL-12-RND", "name": "Downlight 12W",
                                              "sale_price_net": "0.0000", "purchase_price_net": "0.0000",
                                              "catalog_pending": true })
        readonly property var pendingPrices: ({ "product_id": "prd-led", "price_version": 0, "catalog_pending": true,
                                                "card_price_net": null, "cash_price_net": null,
                                                "purchase_price_net": null, "sale_tax_percent": "20",
                                                "purchase_tax_percent": "20", "catalog_prices": [] })

        function make(component, properties) {
            const item = createTemporaryObject(component, scene, properties)
            verify(item !== null)
            return item
        }
        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const character of text)
                keyClick(character)
        }
        function factsOf(card) {
            const grid = findChild(card, "outcomeFacts")
            const shown = {}
            for (let i = 0; i < grid.children.length; ++i) {
                const row = grid.children[i]
                if (row.fact !== undefined)
                    shown[findChild(row, "outcomeFactLabel").text] = findChild(row, "outcomeFactValue").text
            }
            return shown
        }
        function cellValue(view, index, cell) {
            const row = findChild(view, "documentLine" + index)
            return findChild(findChild(row, "documentLineCell" + cell), "documentLineValue").text
        }

        // The line pricing as each editor sets it up: the card's price line
        // reads "Fiyat bekliyor", the price mode (card, cash or typed) is not
        // offered, the line is not valid until a price is typed, and then
        // goes at that price with no price mode. A line loaded at the card
        // price, and one whose prices came before the card was found
        // waiting, go the same way.
        function test_linePricing_data() {
            return [
                { tag: "quote or sale in TRY: card and cash prices",
                  properties: { separatePaymentPrices: true, showPaymentSummary: false,
                                cardPrice: "0.0000", cashPrice: "" },
                  price: "Kart satış fiyatı: Fiyat bekliyor" },
                { tag: "sale with the payment summary",
                  properties: { separatePaymentPrices: true, showPaymentSummary: true, cardPrice: "0.0000",
                                cardGross: "0.00", cashGross: "0.00" },
                  price: "Kart satış fiyatı: Fiyat bekliyor",
                  summary: "Kart · KDV dahil: Fiyat bekliyor\nPeşin · KDV dahil: Fiyat bekliyor" },
                { tag: "document centre sale: card sale price",
                  properties: { cardPrice: "0.0000" }, price: "Kart satış fiyatı: Fiyat bekliyor" },
                { tag: "document centre purchase: card purchase price",
                  properties: { cardPrice: "0.0000", priceTitle: "Kart alış fiyatı",
                                cardOption: "Kart alış fiyatını kullan" },
                  price: "Kart alış fiyatı: Fiyat bekliyor" },
                { tag: "field use at the card sale price",
                  properties: { cardPrice: "0.0000" }, price: "Kart satış fiyatı: Fiyat bekliyor" },
                { tag: "a line loaded at the card price",
                  properties: { separatePaymentPrices: true, showPaymentSummary: false, cardPrice: "0.0000" },
                  load: ["", "0", "CARD"], price: "Kart satış fiyatı: Fiyat bekliyor" },
                { tag: "a line loaded at the cash price",
                  properties: { separatePaymentPrices: true, showPaymentSummary: false, cardPrice: "0.0000" },
                  load: ["", "0", "CASH"], price: "Kart satış fiyatı: Fiyat bekliyor" },
                { tag: "the card found waiting after its price was shown",
                  properties: { separatePaymentPrices: true, showPaymentSummary: false, cardPrice: "27.9000",
                                cashPrice: "26.5000" },
                  later: true, price: "Kart satış fiyatı: Fiyat bekliyor" },
            ]
        }
        function test_linePricing(data) {
            const properties = Object.assign({ pricePending: !data.later }, data.properties)
            const pricing = make(pricingComponent, properties)
            if (data.later) {
                compare(pricing.priceMode, "CARD", "a priced card goes at its card price")
                compare(pricing.valid, true)
                pricing.pricePending = true
            }
            if (data.load)
                pricing.load(data.load[0], data.load[1], data.load[2])
            const priceLine = findChild(pricing, "lineCardPrice")
            verify(priceLine.visible)
            verify(priceLine.text.startsWith(data.price), priceLine.text)
            verify(priceLine.text.indexOf("TRY") < 0, "no figure of the card is offered")
            if (data.summary !== undefined) {
                verify(findChild(pricing, "linePaymentSummary").visible)
                compare(findChild(pricing, "linePaymentSummary").text, data.summary)
            }
            compare(findChild(pricing, "linePriceMode").parent.visible, false, "no card or cash price to choose")
            compare(findChild(pricing, "linePrice").parent.visible, true)
            compare(pricing.priceMode, "")
            compare(pricing.valid, false, "no line without a typed price")
            compare(pricing.validate(), false)
            compare(findChild(pricing, "linePrice").errorText, "Bu alanı doldurun.")

            typeInto(findChild(pricing, "linePrice"), "12,5")
            compare(pricing.valid, true)
            compare(pricing.unitPrice, "12.5")
            compare(pricing.priceMode, "")
            compare(pricing.validate(), true)

            // A card priced again offers its prices once more.
            pricing.pricePending = false
            pricing.reset()
            verify(findChild(pricing, "linePriceMode").parent.visible)
        }

        // The price facts say the card waits for its prices, whether the
        // picked record or the prices read say so: its two price cards and
        // every figure of the card in the calculation card, never the zero
        // figures the card was opened with.
        function test_priceFacts_data() {
            return [
                { tag: "the picked record says so",
                  product: pendingCard,
                  prices: Object.assign({}, pendingPrices, { "catalog_pending": undefined,
                                                             "card_price_net": "0.0000", "card_price_gross": "0.00",
                                                             "purchase_price_net": "0.0000" }) },
                { tag: "the prices say so", product: { "id": "prd-led", "sku": "NS-DL-12-RND" },
                  prices: pendingPrices },
            ]
        }
        function test_priceFacts(data) {
            const facts = make(factsComponent, { product: data.product, prices: data.prices })
            for (const name of ["card", "cash"]) {
                compare(findChild(facts, "priceFactsAmount_" + name).text, "Fiyat bekliyor")
                compare(findChild(facts, "priceFactsTax_" + name).text, "Henüz kaydedilmedi")
            }
            facts.expanded = true
            const shown = factsOf(findChild(facts, "priceFactsCard"))
            for (const label of ["Net alış / TRY", "Alış · KDV dahil / TRY", "Kart · KDV hariç / TRY",
                                 "Kart · KDV dahil / TRY", "Peşin · KDV hariç / TRY", "Peşin · KDV dahil / TRY"])
                compare(shown[label], "Fiyat bekliyor", label)
        }

        // A line of the lines view: a line of a waiting card without a
        // price of its own says so where its card price would stand; a
        // line at the card price that the server refused at the calculation
        // because the card waits tells the server's sentence at the line.
        function test_linesView_data() {
            const sentence = "NS-DL-12-RND kartı katalog fiyatını bekliyor; kartın fiyatı yok. Satırın fiyatını yazın."
            return [
                { tag: "a waiting card's line without a price",
                  line: { "name": "Downlight 12W", "quantity": "2", "catalog_pending": true, "discount_rate": "0" },
                  fields: [], cell: "Fiyat bekliyor", note: "" },
                { tag: "found waiting at the calculation",
                  line: { "name": "Downlight 12W", "quantity": "2", "unit_price_net": "27.9000",
                          "discount_rate": "0" },
                  fields: ["lines.0.unit_price_net"], message: sentence, cell: "Fiyat bekliyor", note: sentence },
                { tag: "a line at a price of its own",
                  line: { "name": "Downlight 12W", "quantity": "2", "unit_price_net": "12.5",
                          "discount_rate": "0", "catalog_pending": true },
                  fields: ["lines.0.unit_price_net"], message: sentence, own: true, cell: "12.5", note: "" },
                { tag: "a refusal of another line",
                  line: { "name": "Downlight 12W", "quantity": "2", "unit_price_net": "27.9000",
                          "discount_rate": "0" },
                  fields: ["lines.1.unit_price_net"], message: sentence, cell: "27.9000", note: "" },
            ]
        }
        function test_linesView(data) {
            const note = Refusals.priceNote(data.fields, data.message || "", 0, data.own === true)
            const view = make(linesComponent, { lines: [data.line], notes: [note] })
            tryVerify(() => findChild(view, "documentLine0") !== null)
            compare(cellValue(view, 0, 1), data.cell)
            const shown = findChild(findChild(view, "documentLine0"), "documentLineNote")
            compare(shown.visible, data.note !== "")
            if (data.note !== "") {
                compare(shown.text, data.note)
                verify(Qt.colorEqual(shown.color, Theme.danger))
            }
        }
    }
}
