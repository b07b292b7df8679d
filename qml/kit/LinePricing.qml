import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// How one document line is priced and discounted: the product's card price,
// its separate cash price, or a typed price, and a discount preset or rate.
// A card waiting for its catalog price has neither: its line goes only at a
// typed price.
// It calculates nothing; the caller writes `unitPrice`, `discountRate` and
// `priceMode` into the line, and the server prices it. Prices and rates stay
// decimal strings: only trimmed, their first comma turned into a point.
ColumnLayout {
    id: pricing

    property string currency: "TRY"
    property string prefix: "line"
    property string priceTitle: "Kart satış fiyatı"
    property string cardOption: "Kart satış fiyatını kullan"
    property string cardPrice: ""
    property string cashPrice: ""
    property string cardGross: ""
    property string cashGross: ""
    property bool separatePaymentPrices: false
    property bool showPaymentSummary: true
    property bool labor: false
    // The product's prices are in: an empty `cashPrice` is then the
    // product's own, not one still to come.
    property bool pricesKnown: true
    // The product's card waits for its catalog price: it has no card, cash
    // or purchase price to offer.
    property bool pricePending: false
    property string validationMessage: ""
    // The document's rate (TRY for one unit of `currency`, as its currency
    // editor gives it); "" in TRY.
    property string rate: ""
    // A price offered in the document's currency and taken (the pricing
    // calculator's, CurrencyConversion.offer), kept while the price is the
    // one it gave: the price follows the document's rate (converted again
    // from its source, or dropped while the rate cannot be read), and a
    // change of the document's currency drops it. The person's own price, a
    // mode or a reset lets it go.
    property var offer: null
    readonly property string offerCurrency: offer ? String(offer.currency) : ""
    // The taken figure at the document's currency and rate now.
    readonly property var followed: offer ? CurrencyConversion.follow(
                                                offer, currency === "TRY" ? null : { currency: currency, rate: rate })
                                          : null
    // What is said under the price: how it was converted (again), or why
    // it cannot stand at the document's rate.
    readonly property string offerNote: followed ? String(followed.told) : ""
    readonly property string offerError: followed ? String(followed.error) : ""
    // The converted figure the price came from, for the line to keep; null
    // when the price went through no rate.
    readonly property var takenOffer: offer && offer.converted === true ? offer : null

    readonly property int typedEntry: separatePaymentPrices ? 2 : 1
    readonly property bool customPrice: labor || pricePending || currency !== "TRY"
                                        || modeBox.currentIndex === typedEntry
    readonly property string priceMode: separatePaymentPrices && !customPrice
                                        ? (modeBox.currentIndex === 1 ? "CASH" : "CARD") : ""
    readonly property string unitPrice: customPrice ? decimalText(priceField.text) : ""
    readonly property string discountRate: decimalText(discountField.text) || "0"
    readonly property bool valid: (!customPrice || unitPrice !== "")
                                  && (priceMode !== "CASH" || cashPrice !== "")
    // Why the line cannot be taken at the cash price, said while it is
    // chosen: the submit button bound to `valid` is off meanwhile.
    readonly property string cashMissing: pricesKnown && priceMode === "CASH" && cashPrice === ""
                                          ? "Bu ürünün ayrı peşin fiyatı henüz belirlenmedi." : ""
    readonly property string shownMessage: validationMessage !== "" ? validationMessage : cashMissing

    readonly property string pendingText: "Fiyat bekliyor"

    // A person changed a value of the block: the price mode, the price or
    // the discount.
    signal edited()

    readonly property var presetRates: ["0", "5", "10", "15", "20", "30"]
    readonly property int otherRate: 6

    function decimalText(text) {
        return String(text).trim().replace(",", ".")
    }

    function validate() {
        const priceError = FormValidation.errorFor(
            { required: customPrice, scale: 4, maximum: "99999999999999.9999" }, unitPrice)
        const discountError = FormValidation.errorFor({ required: true, scale: 4, maximum: "100" }, discountRate)
        priceField.errorText = priceError
        discountField.errorText = discountError
        validationMessage = priceError !== "" ? "Birim fiyat: " + priceError
                          : discountError !== "" ? "İskonto: " + discountError : ""
        if (priceMode === "CASH" && cashPrice === "")
            validationMessage = "Bu ürünün ayrı peşin fiyatı henüz belirlenmedi."
        if (validationMessage !== "") {
            if (priceError !== "")
                priceField.forceActiveFocus()
            else if (discountError !== "")
                discountField.forceActiveFocus()
        }
        return validationMessage === ""
    }

    function reset() {
        dropOffer()
        validationMessage = ""
        priceField.errorText = ""
        discountField.errorText = ""
        modeBox.currentIndex = 0
        priceField.text = ""
        presetBox.currentIndex = 0
        discountField.text = "0"
    }

    // `taken`: the converted figure the line's price came from (a line's
    // kept `takenOffer`), which the price goes on following.
    function load(unitPrice, discountRate, selection, taken) {
        reset()
        if (unitPrice !== undefined && unitPrice !== null && unitPrice !== "") {
            modeBox.currentIndex = typedEntry
            priceField.text = String(unitPrice)
        } else if (separatePaymentPrices && selection === "CASH") {
            modeBox.currentIndex = 1
        }
        discountField.text = discountRate === undefined || discountRate === null ? "0" : String(discountRate)
        const preset = presetRates.indexOf(discountField.text)
        presetBox.currentIndex = preset >= 0 ? preset : otherRate
        if (taken)
            offer = taken
    }

    // A price offered in the document's currency (CurrencyConversion.offer):
    // taken as a typed price with no discount, the conversion told beside it.
    function takeOffer(taken) {
        load(taken.amount, "0", "")
        offer = taken
    }

    function dropOffer() {
        offer = null
    }

    spacing: 8

    // The taken price at the document's rate of the moment.
    onFollowedChanged: {
        if (followed && String(followed.currency) === offerCurrency) {
            priceField.text = String(followed.amount)
            priceField.errorText = ""
        }
    }

    // A converted price stands only in the currency it was converted into.
    onCurrencyChanged: {
        if (offerCurrency === "" || currency === offerCurrency)
            return
        dropOffer()
        modeBox.currentIndex = 0
        priceField.text = ""
        priceField.errorText = ""
        validationMessage = "Belgenin para birimi değişti; hesaplanan fiyatı yeniden alın."
    }

    Text {
        objectName: pricing.prefix + "PaymentSummary"
        visible: pricing.separatePaymentPrices && pricing.showPaymentSummary && !pricing.labor
        Layout.fillWidth: true
        text: pricing.pricePending
              ? "Kart · KDV dahil: " + pricing.pendingText + "\nPeşin · KDV dahil: " + pricing.pendingText
              : "Kart · KDV dahil: " + (pricing.cardGross !== "" ? pricing.cardGross : "Belirlenmedi") + " TRY\n"
                + "Peşin · KDV dahil: " + (pricing.cashGross !== "" ? pricing.cashGross : "Belirlenmedi") + " TRY"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.monoFont
        font.pixelSize: 13
        font.weight: Font.Bold
        color: Theme.accent
    }

    Text {
        objectName: pricing.prefix + "CardPrice"
        // Said also where the line's own summary is not shown: the person
        // learns why no card or cash price is offered.
        visible: pricing.showPaymentSummary || pricing.labor || pricing.pricePending
        Layout.fillWidth: true
        text: pricing.labor
              ? "İşçilik birim fiyatını " + pricing.currency + " olarak girin. KDV hariçtir."
              : pricing.pricePending
                ? pricing.priceTitle + ": " + pricing.pendingText
                  + " · kartın fiyatları henüz kaydedilmedi; satırın fiyatını yazın."
              : pricing.priceTitle + ": " + (pricing.cardPrice !== ""
                                             ? pricing.cardPrice + " TRY / temel birim · KDV hariç"
                                             : "Kontrol adımında hesaplanır")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        color: Theme.ink
    }

    // A positioner, not a grid layout: the cells come and go with the price
    // mode, and a grid layout of this Qt left them stacked on one another.
    Flow {
        id: pricingGrid
        objectName: pricing.prefix + "PricingGrid"
        Layout.fillWidth: true
        width: pricing.width
        readonly property int columns: pricing.width < 560 ? 1 : 2
        readonly property real cellWidth: Math.max(0, Math.floor((width - spacing * (columns - 1)) / columns))
        spacing: 8

        ColumnLayout {
            visible: !pricing.labor && pricing.currency === "TRY" && !pricing.pricePending
            width: pricingGrid.cellWidth
            spacing: 4
            FieldCaption { text: "Satış fiyatı"; color: Theme.muted }
            FormSelect {
                id: modeBox
                objectName: pricing.prefix + "PriceMode"
                Layout.fillWidth: true
                model: pricing.separatePaymentPrices
                       ? ["Kart fiyatı", "Peşin fiyatı", "Farklı fiyat gireceğim"]
                       : [pricing.cardOption, "Farklı fiyat gireceğim"]
                onActivated: {
                    priceField.text = ""
                    pricing.dropOffer()
                    pricing.edited()
                }
            }
        }

        ColumnLayout {
            visible: pricing.customPrice
            width: pricingGrid.cellWidth
            spacing: 4
            FieldCaption { text: "Fiyat · KDV hariç *"; color: Theme.muted }
            FormField {
                id: priceField
                objectName: pricing.prefix + "Price"
                Layout.fillWidth: true
                placeholderText: "Fiyat (" + pricing.currency + ") *"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                maximumLength: 24
                onTextEdited: {
                    errorText = ""
                    pricing.validationMessage = ""
                    pricing.dropOffer()
                    pricing.edited()
                }
            }
            FieldMessage {
                objectName: pricing.prefix + "PriceMessage"
                field: priceField
            }
        }

        ColumnLayout {
            width: pricingGrid.cellWidth
            spacing: 4
            FieldCaption { text: "İndirim"; color: Theme.muted }
            FormSelect {
                id: presetBox
                objectName: pricing.prefix + "DiscountPreset"
                Layout.fillWidth: true
                model: ["İndirim yok", "%5 indirim", "%10 indirim", "%15 indirim", "%20 indirim",
                        "%30 indirim", "Başka oran"]
                onActivated: (index) => {
                    if (index < pricing.otherRate)
                        discountField.text = pricing.presetRates[index]
                    else
                        Qt.callLater(discountField.forceActiveFocus)
                    pricing.edited()
                }
            }
        }

        ColumnLayout {
            visible: presetBox.currentIndex === pricing.otherRate
            width: pricingGrid.cellWidth
            spacing: 4
            FieldCaption { text: "İndirim oranı (%)"; color: Theme.muted }
            FormField {
                id: discountField
                objectName: pricing.prefix + "Discount"
                Layout.fillWidth: true
                text: "0"
                placeholderText: "İskonto oranı % (0–100)"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                maximumLength: 8
                onTextEdited: {
                    presetBox.currentIndex = pricing.otherRate
                    errorText = ""
                    pricing.validationMessage = ""
                    pricing.edited()
                }
            }
            FieldMessage {
                objectName: pricing.prefix + "DiscountMessage"
                field: discountField
            }
        }
    }

    // What no field tells (a cash price the product lacks); a field's own
    // refusal stands under the field.
    Text {
        objectName: pricing.prefix + "OfferNote"
        visible: text !== "" && pricing.customPrice
        Layout.fillWidth: true
        text: pricing.offerError !== "" ? pricing.offerError : pricing.offerNote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: pricing.offerError !== "" ? Theme.danger : Theme.muted
    }

    Text {
        objectName: pricing.prefix + "ValidationMessage"
        visible: pricing.shownMessage !== "" && priceField.errorText === "" && discountField.errorText === ""
        Layout.fillWidth: true
        text: pricing.shownMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        color: Theme.danger
    }
}
