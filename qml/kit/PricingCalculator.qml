import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// Works out one product's card and cash prices from a supplier's catalog
// price, the supplier's discount, the markup and the cash discount. The
// server does the arithmetic (the catalog controller's price example); the
// dialog collects the inputs, asks, shows, and hands the result to its host.
DialogFrame {
    id: calculator

    required property CatalogController controller
    required property FxController fx
    property string initialPrice: ""
    property string initialCurrency: "TRY"
    property string initialDiscount: ""
    property string purchaseTaxPercent: "20"
    property string saleTaxPercent: "20"
    property bool allowSelection: true
    property bool showSettings: false
    property bool showCalculation: false
    // The catalog price's currency when the currency editor cannot offer it;
    // no price is worked out while it stands.
    property string unsupportedCurrency: ""
    // The currency object of the document whose line takes the chosen price
    // (its currency editor's values()); null for a TRY document and for a
    // host that keeps no document.
    property var documentFx: null

    readonly property var example: controller.example
    readonly property bool hasResult: textOf(example.card_price_gross) !== ""
    // The currency the example's prices are in: the one its answer states,
    // TRY where it states none.
    readonly property string resultCurrency: {
        const stated = example.fx
        return stated && typeof stated === "object" && typeof stated.currency === "string"
               && stated.currency !== "" ? stated.currency : "TRY"
    }
    // The card net price as the document's line takes it: in the document's
    // currency, converted at its rate, or refused with the reason.
    readonly property var offer: allowSelection && textOf(example.card_price_net) !== ""
                                 ? CurrencyConversion.offer(example.card_price_net, example.fx, documentFx)
                                 : ({})
    // A figure at or below zero (a conversion may round a small one down to
    // nothing) is never offered.
    readonly property bool offerUsable: above(offer.amount)
    readonly property bool offerTaken: offerUsable && textOf(offer.error) === ""
    // Why the offer cannot be taken, "" when it can or nothing is offered.
    readonly property string offerRefusal: textOf(offer.error) !== "" ? textOf(offer.error)
                                           : textOf(offer.amount) !== "" && !offerUsable
                                             ? "Belgeye alınacak fiyat sıfır veya eksi; kullanılamaz. İndirim ve "
                                               + "kâr oranlarını kontrol edin."
                                             : ""
    // Why "Fiyatları hesapla" is off, "" while it is on.
    readonly property string calculateReason: {
        if (unsupportedCurrency !== "")
            return "Fiyat, katalog fiyatının para birimi seçilince hesaplanır."
        if (catalogPrice.text.trim() === "")
            return "Hesaplamak için katalog fiyatını yazın."
        if (markup.text.trim() === "")
            return "Hesaplamak için kâr oranını yazın."
        if (profitBasis.currentIndex === 0)
            return "Hesaplamak için kârın hangi alış fiyatına ekleneceğini seçin (Diğer ayarlar)."
        if (!editor.valid)
            return "Hesaplamak için döviz kurunu yazın veya TCMB kurunu alın."
        return ""
    }
    readonly property bool canCalculate: calculateReason === ""
    // Why "Bu fiyatları kullan" is off, "" while it is on or not offered.
    readonly property string useReason: !allowSelection || offerTaken || offerRefusal !== "" ? ""
                                        : "“Bu fiyatları kullan”, fiyatlar hesaplanınca açılır."

    // The card net price of the example last chosen, in the document's
    // currency (CurrencyConversion.offer): what a document's line takes.
    property var chosenOffer: ({})

    // `result` is the example as the server sent it; a document's line takes
    // `chosenOffer`.
    signal pricesChosen(var result)

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    // Whether `value` is a decimal string above zero, judged on its digits.
    function above(value) {
        const text = textOf(value).trim()
        return /^\+?[0-9]*\.?[0-9]*$/.test(text) && /[1-9]/.test(text)
    }

    function decimalText(value) {
        return value.trim().replace(",", ".")
    }

    function values() {
        return {
            catalog_price: decimalText(catalogPrice.text),
            discount_rate: decimalText(discount.text),
            markup_rate: decimalText(markup.text),
            profit_basis: profitBasis.currentIndex === 1 ? "NET" : "GROSS",
            cash_discount_rate: decimalText(cashDiscount.text),
            purchase_tax: purchaseTaxPercent,
            sale_tax: saleTaxPercent,
            fx: editor.values()
        }
    }

    function invalidate() {
        controller.invalidateExample()
    }

    function calculate() {
        if (canCalculate)
            controller.calculate(values())
    }

    function choose() {
        if (!offerTaken)
            return
        chosenOffer = Object.assign({}, offer)
        pricesChosen(controller.example)
        close()
    }

    objectName: "pricingCalculator"
    title: "Fiyat hesapla"
    preferredWidth: 700
    preferredHeight: 850
    rejectText: "Kapat"
    rejectObjectName: "ladderClose"
    footerButtons: ActionButton {
        objectName: "ladderUsePrices"
        text: "Bu fiyatları kullan"
        primary: true
        visible: calculator.allowSelection
        enabled: calculator.offerTaken
        onClicked: calculator.choose()
    }

    // The catalog controller serves other screens too: each opening of the
    // calculator shows only the outcomes of its own requests.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: calculator.controller
        name: "pricingCalculator"
        open: calculator.visible
    }

    onAboutToShow: {
        outcome.begin()
        catalogPrice.text = initialPrice
        discount.text = initialDiscount !== "" ? initialDiscount : "0"
        showSettings = false
        showCalculation = false
        invalidate()
        unsupportedCurrency = ""
        if (initialCurrency === "" || initialCurrency === "TRY") {
            editor.reset()
        } else {
            editor.load({ currency: initialCurrency, source: "MANUAL", rate_date: editor.today() })
            if (editor.currency !== initialCurrency)
                unsupportedCurrency = initialCurrency
        }
    }

    ScrollView {
        id: scroll
        objectName: "ladderScroll"
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 6

            Text {
                Layout.fillWidth: true
                text: "Alış bilgilerini ve kâr oranınızı yazın. Kart ve peşin fiyatını birlikte hesaplayın."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 14
                font.weight: Font.Bold
                color: Theme.ink
            }

            FxEditor {
                id: editor
                Layout.fillWidth: true
                controller: calculator.fx
                prefix: "catalogCalcFx"
                visible: calculator.showSettings || currency !== "TRY" || calculator.unsupportedCurrency !== ""
                onEdited: {
                    calculator.unsupportedCurrency = ""
                    calculator.invalidate()
                }
            }

            Text {
                objectName: "ladderCurrencyNote"
                Layout.fillWidth: true
                visible: calculator.unsupportedCurrency !== ""
                text: "Katalog fiyatı " + calculator.unsupportedCurrency + " para biriminde; fiyat yalnız TRY, "
                      + "USD, EUR veya GBP ile hesaplanır. Para birimini seçin."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.warning
            }

            GridLayout {
                Layout.fillWidth: true
                columns: width < 500 ? 1 : 2
                columnSpacing: 8
                rowSpacing: 6

                FieldCaption { text: "Katalog fiyatı · KDV hariç" }
                FormField {
                    id: catalogPrice
                    objectName: "ladderCatalogPrice"
                    Layout.fillWidth: true
                    maximumLength: 24
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: calculator.invalidate()
                }
                FieldCaption { text: "Tedarikçi indirimi (%)" }
                FormField {
                    id: discount
                    objectName: "ladderDiscount"
                    Layout.fillWidth: true
                    text: "0"
                    maximumLength: 8
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: calculator.invalidate()
                }
                FieldCaption { text: "Kâr oranı (%) · 10–200" }
                FormField {
                    id: markup
                    objectName: "ladderMarkup"
                    Layout.fillWidth: true
                    placeholderText: "Örn. 50"
                    maximumLength: 8
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: calculator.invalidate()
                }
                FieldCaption { text: "Peşin indirimi (%)" }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    FormField {
                        id: cashDiscount
                        objectName: "ladderCashDiscount"
                        Layout.fillWidth: true
                        text: "10"
                        maximumLength: 8
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        onTextEdited: calculator.invalidate()
                    }
                    FormSelect {
                        objectName: "ladderCashPreset"
                        Layout.preferredWidth: 96
                        model: ["%10", "%20", "%30"]
                        onActivated: index => {
                            cashDiscount.text = ["10", "20", "30"][index]
                            calculator.invalidate()
                        }
                    }
                }
            }

            FormCheckBox {
                objectName: "ladderSettings"
                text: "Diğer ayarlar"
                checked: calculator.showSettings
                onToggled: calculator.showSettings = checked
            }

            Text {
                Layout.fillWidth: true
                visible: calculator.showSettings
                text: "Kâr hangi fiyatın üstüne eklensin?"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                color: Theme.ink
            }
            FormSelect {
                id: profitBasis
                objectName: "ladderProfitBasis"
                Layout.fillWidth: true
                visible: calculator.showSettings
                model: ["Seçin", "KDV hariç alış fiyatı", "KDV dahil alış fiyatı"]
                currentIndex: 2
                onActivated: calculator.invalidate()
            }

            Text {
                objectName: "ladderBasisLine"
                Layout.fillWidth: true
                text: "Kâr, " + (profitBasis.currentIndex === 1 ? "KDV hariç" : "KDV dahil")
                      + " alış fiyatına eklenir. Alış KDV " + ValueFormat.percent(calculator.purchaseTaxPercent)
                      + " · Satış KDV " + ValueFormat.percent(calculator.saleTaxPercent)
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }

            ActionButton {
                objectName: "ladderCalculate"
                text: "Fiyatları hesapla"
                primary: true
                enabled: calculator.canCalculate
                onClicked: calculator.calculate()
            }

            Text {
                objectName: "ladderCalculateReason"
                Layout.fillWidth: true
                visible: text !== ""
                text: calculator.calculateReason
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }

            FeedbackBanner {
                objectName: "ladderBanner"
                Layout.fillWidth: true
                // Its own refusal while a write of the page is held comes
                // apart from that write's sentence, which the page shows.
                text: calculator.outcome.listFailure !== "" ? calculator.outcome.listFailure
                                                            : calculator.outcome.message
                severity: calculator.outcome.listFailure !== "" || calculator.outcome.failed ? "error" : "info"
            }

            OutcomeCard {
                objectName: "ladderResult"
                Layout.fillWidth: true
                visible: calculator.hasResult
                badge: "KDV DAHİL"
                title: "Satış fiyatlarınız"
                severity: "success"
                iconName: calculator.resultCurrency === "TRY" ? "currency-try" : "tag"
                amountLabel: "Kart fiyatı"
                amount: calculator.hasResult
                        ? ValueFormat.money(calculator.textOf(calculator.example.card_price_gross),
                                            calculator.resultCurrency) : ""
                currency: calculator.resultCurrency
                facts: [{ label: "Peşin fiyatı",
                          value: ValueFormat.money(calculator.textOf(calculator.example.cash_price_gross),
                                                   calculator.resultCurrency) }]
            }

            // The line's price in the document's currency, with the figure
            // it came from and the rate, before it is taken.
            FeedbackBanner {
                objectName: "ladderOffer"
                Layout.fillWidth: true
                severity: "info"
                title: calculator.offerTaken && calculator.offer.converted
                       ? "Belgeye " + calculator.offer.amount + " " + calculator.offer.currency + " olarak alınır" : ""
                text: calculator.offerTaken && calculator.offer.converted
                      ? "Kart fiyatı · KDV hariç: " + calculator.offer.note : ""
            }
            FeedbackBanner {
                objectName: "ladderOfferRefused"
                Layout.fillWidth: true
                severity: "warning"
                title: "Fiyat belgeye alınamaz"
                text: calculator.offerRefusal
            }

            Text {
                objectName: "ladderUseReason"
                Layout.fillWidth: true
                visible: text !== ""
                text: calculator.useReason
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }

            ActionButton {
                objectName: "ladderBreakdownToggle"
                visible: calculator.hasResult
                text: calculator.showCalculation ? "Hesabı gizle" : "Hesabın ayrıntısını göster"
                onClicked: calculator.showCalculation = !calculator.showCalculation
            }

            OutcomeCard {
                objectName: "ladderBreakdown"
                Layout.fillWidth: true
                visible: calculator.showCalculation && calculator.hasResult
                title: "Fiyatın hesabı"
                iconName: "currency-try"
                facts: [
                    { label: "İskonto sonrası net alış", value: calculator.example.purchase_price_net },
                    { label: "Alış · KDV dahil", value: calculator.example.purchase_price_gross },
                    { label: "Kart · KDV hariç", value: calculator.example.card_price_net },
                    { label: "Peşin · KDV hariç", value: calculator.example.cash_price_net },
                    { label: "Peşin · KDV dahil", value: calculator.example.cash_price_gross },
                    { label: "Brüt kâr marjı (%)", value: calculator.example.gross_margin_percent }
                ]
            }
        }
    }
}
