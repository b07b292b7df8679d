import QtQuick
import QtTest
import Yarnelit

// Line pricing: the modes and their outputs, validation with the shared
// field rules, loading an existing line and the user's edits.
Item {
    id: scene
    width: 900
    height: 700

    Component {
        id: pricingComponent
        LinePricing { prefix: "quoteLine"; width: 700 }
    }

    TestCase {
        name: "LinePricing"
        when: windowShown

        function make(properties) {
            const pricing = createTemporaryObject(pricingComponent, scene, properties || {})
            verify(pricing !== null)
            return pricing
        }
        function part(pricing, suffix) {
            return findChild(pricing, "quoteLine" + suffix)
        }
        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function choose(select, index) {
            select.currentIndex = index
            select.activated(index)
        }

        function test_foreignCurrencyNeedsATypedPrice() {
            const pricing = make({ currency: "USD", separatePaymentPrices: false })
            compare(part(pricing, "PriceMode").parent.visible, false)
            compare(part(pricing, "Price").parent.visible, true)
            compare(pricing.priceMode, "")
            compare(pricing.valid, false)
            typeInto(part(pricing, "Price"), "12,5")
            compare(pricing.unitPrice, "12.5")
            compare(pricing.valid, true)
            compare(part(pricing, "Price").placeholderText, "Fiyat (USD) *")
        }

        // A price converted into the document's currency is taken as a
        // typed price with no discount, the conversion told under it until
        // the person changes the price; it never stays under another
        // currency than the one it was converted into.
        function test_offeredPrice() {
            const pricing = make({ currency: "EUR", rate: "50", separatePaymentPrices: false })
            const offered = CurrencyConversion.offer("75.0000", null, { currency: "EUR", rate: "50" })
            choose(part(pricing, "DiscountPreset"), 2)
            pricing.takeOffer(offered)
            compare(part(pricing, "Price").text, "1.5000")
            compare(pricing.unitPrice, "1.5000")
            compare(pricing.discountRate, "0")
            compare(pricing.takenOffer.source_amount, "75.0000")
            compare(part(pricing, "OfferNote").visible, true)
            compare(part(pricing, "OfferNote").text,
                    "Hesaplanan fiyattan çevrildi: 75.0000 TRY → 1.5000 EUR · 1 EUR = 50 TRY")
            typeInto(part(pricing, "Price"), "1.6")
            compare(part(pricing, "OfferNote").visible, false)
            compare(pricing.takenOffer, null)

            pricing.takeOffer(offered)
            pricing.currency = "USD"
            compare(part(pricing, "Price").text, "", "an EUR price never stands as USD")
            compare(pricing.valid, false)
            compare(part(pricing, "OfferNote").visible, false)
            compare(pricing.validationMessage, "Belgenin para birimi değişti; hesaplanan fiyatı yeniden alın.")
            compare(pricing.takenOffer, null)

            // Already in the document's currency: taken with nothing to tell.
            pricing.takeOffer(CurrencyConversion.offer("425.0000", { currency: "USD" }, { currency: "USD", rate: "50" }))
            compare(pricing.unitPrice, "425.0000")
            compare(part(pricing, "OfferNote").visible, false)
            compare(pricing.validationMessage, "")
            compare(pricing.takenOffer, null, "nothing for a line to keep")
            pricing.reset()
            compare(pricing.offerCurrency, "")
        }

        // The taken price follows the document's rate while it is the
        // price shown: converted again from its source at a new rate, both
        // figures told; taken out while the rate cannot be read, and back
        // from its source once it can. A line opened again keeps following.
        function test_offeredPriceFollowsTheRate() {
            const pricing = make({ currency: "EUR", rate: "3.7589", separatePaymentPrices: false })
            pricing.takeOffer(CurrencyConversion.offer("75.0000", null, { currency: "EUR", rate: "3.7589" }))
            compare(pricing.unitPrice, "19.9526")

            pricing.rate = "37.5890"
            compare(pricing.unitPrice, "1.9953")
            compare(part(pricing, "OfferNote").text,
                    "Belgenin kuru değişti; fiyat yeniden çevrildi: 75.0000 TRY → 1.9953 EUR · "
                    + "1 EUR = 37.5890 TRY (önceki kurla 19.9526 EUR).")
            compare(pricing.valid, true)

            pricing.rate = ""
            compare(pricing.unitPrice, "")
            compare(pricing.valid, false)
            compare(part(pricing, "OfferNote").text,
                    "Belgenin EUR kuru girilmedi; 75.0000 TRY fiyat EUR olarak alınamaz. Önce belgenin kurunu "
                    + "girin ya da TCMB kurunu alın. Fiyat, geçerli bir kur girildiğinde yeniden çevrilir.")
            compare(part(pricing, "OfferNote").color, Theme.danger)

            pricing.rate = "40"
            compare(pricing.unitPrice, "1.8750")
            compare(pricing.valid, true)

            // The line's kept figure, loaded with its price.
            const taken = pricing.takenOffer
            pricing.reset()
            compare(pricing.unitPrice, "")
            pricing.load("1.8750", "5", "", taken)
            compare(pricing.discountRate, "5")
            pricing.rate = "50"
            compare(pricing.unitPrice, "1.5000")

            // The person's own price is theirs: no rate changes it.
            typeInto(part(pricing, "Price"), "2")
            pricing.rate = "45"
            compare(pricing.unitPrice, "2")
            compare(part(pricing, "OfferNote").visible, false)
        }

        function test_labourLine() {
            const pricing = make({ labor: true, showPaymentSummary: false, currency: "TRY" })
            compare(part(pricing, "CardPrice").visible, true)
            compare(part(pricing, "CardPrice").text, "İşçilik birim fiyatını TRY olarak girin. KDV hariçtir.")
            compare(part(pricing, "PriceMode").parent.visible, false)
            compare(pricing.customPrice, true)
            compare(pricing.valid, false)
        }

        // The cash price of a product without one: the line cannot be
        // taken, and the reason stands under the fields while it is chosen,
        // before any check runs, since the button that would run it is off.
        // A cash price still to be read is no reason yet.
        function test_cashWithoutACashPrice() {
            const sentence = "Bu ürünün ayrı peşin fiyatı henüz belirlenmedi."
            const pricing = make({ separatePaymentPrices: true, cardPrice: "100.00", cashPrice: "",
                                   pricesKnown: false })
            const message = part(pricing, "ValidationMessage")
            compare(pricing.priceMode, "CARD")
            choose(part(pricing, "PriceMode"), 1)
            compare(pricing.priceMode, "CASH")
            compare(pricing.valid, false)
            compare(message.visible, false)
            pricing.pricesKnown = true
            compare(pricing.valid, false)
            compare(message.visible, true)
            compare(message.text, sentence)
            choose(part(pricing, "PriceMode"), 0)
            compare(message.visible, false)
            choose(part(pricing, "PriceMode"), 1)
            compare(message.text, sentence)
            compare(pricing.validate(), false)
            compare(pricing.validationMessage, sentence)
            pricing.cashPrice = "95.00"
            compare(pricing.valid, true)
            compare(pricing.validate(), true)
            compare(message.visible, false)
        }

        function test_typedPriceRules_data() {
            return [
                { tag: "comma", text: "1,5", price: "1.5", message: "" },
                { tag: "zero", text: "0", price: "0", message: "" },
                { tag: "group separator", text: "1.234,56", price: "1.234.56",
                  message: "Birim fiyat: En fazla 4 ondalık basamak kullanın; binlik ayırıcı eklemeyin." },
                { tag: "empty", text: "", price: "", message: "Birim fiyat: Bu alanı doldurun." },
                { tag: "above the maximum", text: "999999999999999", price: "999999999999999",
                  message: "Birim fiyat: En fazla 99999999999999.9999 girin." }
            ]
        }
        function test_typedPriceRules(data) {
            const pricing = make()
            choose(part(pricing, "PriceMode"), 1)
            compare(pricing.customPrice, true)
            if (data.text !== "")
                typeInto(part(pricing, "Price"), data.text)
            compare(pricing.unitPrice, data.price)
            compare(pricing.validate(), data.message === "")
            compare(pricing.validationMessage, data.message)
        }

        function test_discountRules_data() {
            return [
                { tag: "hundred", text: "100", rate: "100", message: "" },
                { tag: "over a hundred", text: "100.0001", rate: "100.0001", message: "İskonto: En fazla 100 girin." },
                { tag: "comma", text: "12,5", rate: "12.5", message: "" },
                { tag: "emptied", text: "", rate: "0", message: "" }
            ]
        }
        function test_discountRules(data) {
            const pricing = make()
            choose(part(pricing, "DiscountPreset"), 6)
            compare(part(pricing, "Discount").parent.visible, true)
            typeInto(part(pricing, "Discount"), data.text)
            compare(pricing.discountRate, data.rate)
            compare(pricing.validate(), data.message === "")
            compare(pricing.validationMessage, data.message)
        }

        function test_load_data() {
            return [
                { tag: "typed price and a preset", separate: false, args: ["12.5000", "5"],
                  mode: 1, price: "12.5000", preset: 1, discount: "5" },
                { tag: "stored price and another rate", separate: false, args: ["", "7.5"],
                  mode: 0, price: "", preset: 6, discount: "7.5" },
                { tag: "a preset only by its exact text", separate: false, args: [null, "5.0000"],
                  mode: 0, price: "", preset: 6, discount: "5.0000" },
                { tag: "cash with separate prices", separate: true, args: [undefined, undefined, "CASH"],
                  mode: 1, price: "", preset: 0, discount: "0" },
                { tag: "cash without separate prices", separate: false, args: [undefined, undefined, "CASH"],
                  mode: 0, price: "", preset: 0, discount: "0" },
                { tag: "typed price with separate prices", separate: true, args: ["40", "10"],
                  mode: 2, price: "40", preset: 2, discount: "10" }
            ]
        }
        function test_load(data) {
            const pricing = make({ separatePaymentPrices: data.separate, cashPrice: "9.00" })
            pricing.load(data.args[0], data.args[1], data.args[2])
            compare(part(pricing, "PriceMode").currentIndex, data.mode)
            compare(part(pricing, "Price").text, data.price)
            compare(part(pricing, "DiscountPreset").currentIndex, data.preset)
            compare(part(pricing, "Discount").text, data.discount)
        }

        function test_userEdits() {
            const pricing = make()
            choose(part(pricing, "PriceMode"), 1)
            compare(pricing.validate(), false)
            verify(part(pricing, "Price").errorText !== "")
            typeInto(part(pricing, "Price"), "5")
            compare(pricing.validationMessage, "")
            compare(part(pricing, "Price").errorText, "")
            // Choosing a mode, even the same one, empties the typed price.
            choose(part(pricing, "PriceMode"), 1)
            compare(part(pricing, "Price").text, "")
            // A preset writes its rate; typing a rate selects "Başka oran".
            choose(part(pricing, "DiscountPreset"), 3)
            compare(pricing.discountRate, "15")
            choose(part(pricing, "DiscountPreset"), 6)
            typeInto(part(pricing, "Discount"), "3")
            compare(part(pricing, "DiscountPreset").currentIndex, 6)
            pricing.reset()
            compare(pricing.discountRate, "0")
            compare(part(pricing, "PriceMode").currentIndex, 0)
            compare(pricing.unitPrice, "")
        }

        function test_cardPriceLine_data() {
            return [
                { tag: "with a card price", props: { cardPrice: "12.50" },
                  text: "Kart satış fiyatı: 12.50 TRY / temel birim · KDV hariç" },
                { tag: "without", props: {}, text: "Kart satış fiyatı: Kontrol adımında hesaplanır" },
                { tag: "purchase title in a foreign currency", props: { priceTitle: "Kart alış fiyatı", cardPrice: "3", currency: "EUR" },
                  text: "Kart alış fiyatı: 3 TRY / temel birim · KDV hariç" }
            ]
        }
        function test_cardPriceLine(data) {
            const pricing = make(data.props)
            compare(part(pricing, "CardPrice").text, data.text)
        }

        function test_summaryAndGrid() {
            const pricing = make({ separatePaymentPrices: true, cardGross: "120.00" })
            compare(part(pricing, "PaymentSummary").visible, true)
            compare(part(pricing, "PaymentSummary").text,
                    "Kart · KDV dahil: 120.00 TRY\nPeşin · KDV dahil: Belirlenmedi TRY")
            compare(part(pricing, "PricingGrid").columns, 2)
            pricing.width = 559
            compare(part(pricing, "PricingGrid").columns, 1)
        }
    }
}
