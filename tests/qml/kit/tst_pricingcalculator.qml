import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// The pricing calculator in a test host, over the real catalog and
// exchange-rate controllers and the fake server.
Item {
    id: root
    width: 1000
    height: 900

    QmlTestBackend {
        id: backend
    }

    Component {
        id: calculatorComponent
        PricingCalculator {
            controller: backend.catalogs
            fx: backend.fx
        }
    }

    readonly property string examplePath: "/api/v1/catalogs/prices/example"
    readonly property var example: ({
        purchase_price_net: "85.00", purchase_price_gross: "102.00", card_price_net: "153.00",
        card_price_gross: "183.60", cash_price_net: "137.70", cash_price_gross: "165.24",
        gross_margin_percent: "44.44", request: { catalog_price: "100" }
    })

    TestCase {
        name: "PricingCalculator"
        when: windowShown

        property var dialog: null

        function today() {
            const now = new Date()
            const pad = n => (n < 10 ? "0" : "") + n
            return now.getFullYear() + "-" + pad(now.getMonth() + 1) + "-" + pad(now.getDate())
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/fx/rates", {})
            backend.route("POST", "/api/v1/fx/rates/refresh", {})
            verify(backend.catalogs !== null)
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
        }
        function cleanup() {
            if (dialog)
                dialog.close()
            dialog = null
            tryVerify(() => backend.repliesAwaited() === 0)
            backend.clearRequests()
        }

        function open(properties) {
            if (!dialog)
                dialog = createTemporaryObject(calculatorComponent, root, properties || {})
            else
                for (const key in properties || {})
                    dialog[key] = properties[key]
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }
        function reopen() {
            dialog.close()
            tryCompare(dialog, "visible", false)
            dialog.open()
            tryCompare(dialog, "opened", true)
        }
        function part(name) {
            return findChild(dialog, name)
        }
        function typeInto(name, text) {
            const field = part(name)
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function choose(name, index) {
            const select = part(name)
            select.currentIndex = index
            select.activated(index)
        }
        function calculated() {
            backend.route("POST", root.examplePath, root.example)
            part("ladderCalculate").clicked()
            tryVerify(() => part("ladderResult").visible)
        }
        function sent() {
            const requests = backend.requestsTo(root.examplePath)
            return requests[requests.length - 1].json
        }

        function test_openingFillsAndKeeps() {
            open({ initialPrice: "100", initialDiscount: "" })
            compare(part("ladderCatalogPrice").text, "100")
            compare(part("ladderDiscount").text, "0")
            compare(part("ladderCashDiscount").text, "10")
            verify(!part("ladderCalculate").enabled, "no markup yet")
            typeInto("ladderMarkup", "50")
            typeInto("ladderCashDiscount", "5")
            dialog.showSettings = true
            choose("ladderProfitBasis", 1)
            calculated()
            part("ladderBreakdownToggle").clicked()
            verify(part("ladderBreakdown").visible)

            typeInto("ladderCatalogPrice", "120")
            dialog.initialDiscount = "15"
            reopen()
            compare(part("ladderCatalogPrice").text, "100")
            compare(part("ladderDiscount").text, "15")
            compare(part("ladderMarkup").text, "50")
            compare(part("ladderCashDiscount").text, "5")
            compare(part("ladderProfitBasis").currentIndex, 1)
            compare(dialog.showSettings, false)
            compare(dialog.showCalculation, false)
            verify(!part("ladderResult").visible)
            compare(backend.catalogs.example, {})
        }

        function test_valuesAsSent() {
            open({ initialPrice: " 1.234,5 ", initialDiscount: "12,5", purchaseTaxPercent: "",
                   saleTaxPercent: "10" })
            typeInto("ladderMarkup", "12,5")
            dialog.showSettings = true
            choose("ladderProfitBasis", 2)
            calculated()
            compare(sent(), { catalog_price: "1.234.5", discount_rate: "12.5", markup_rate: "12.5",
                              profit_basis: "GROSS", cash_discount_rate: "10", purchase_tax: "", sale_tax: "10",
                              fx: null })
            compare(part("ladderBasisLine").text, "Kâr, KDV dahil alış fiyatına eklenir. Alış KDV — · Satış KDV %10")
            choose("ladderProfitBasis", 1)
            part("ladderCalculate").clicked()
            tryVerify(() => part("ladderResult").visible)
            compare(sent().profit_basis, "NET")
        }

        function test_chooseThenSelect() {
            open({ initialPrice: "100" })
            typeInto("ladderMarkup", "50")
            dialog.showSettings = true
            choose("ladderProfitBasis", 0)
            verify(!part("ladderCalculate").enabled)
            compare(part("ladderBasisLine").text, "Kâr, KDV dahil alış fiyatına eklenir. Alış KDV %20 · Satış KDV %20")
            choose("ladderProfitBasis", 2)
            verify(part("ladderCalculate").enabled)
        }

        function test_resultAndEdits_data() {
            return [{ tag: "catalog price", field: "ladderCatalogPrice" }, { tag: "discount", field: "ladderDiscount" },
                    { tag: "markup", field: "ladderMarkup" }, { tag: "cash discount", field: "ladderCashDiscount" }]
        }
        function test_resultAndEdits(data) {
            open({ initialPrice: "100" })
            typeInto("ladderMarkup", "50")
            calculated()
            compare(part("ladderResult").amount, "183,60 TL")
            verify(part("ladderUsePrices").enabled)
            const field = part(data.field)
            field.forceActiveFocus()
            field.cursorPosition = field.text.length
            keyClick(Qt.Key_1)
            verify(!part("ladderResult").visible)
            verify(!part("ladderUsePrices").enabled)
        }

        function test_pricesChosen() {
            open({ initialPrice: "100" })
            typeInto("ladderMarkup", "50")
            calculated()
            const chosen = []
            dialog.pricesChosen.connect(result => chosen.push(result))
            part("ladderUsePrices").clicked()
            compare(chosen.length, 1)
            compare(chosen[0].request, { catalog_price: "100" })
            compare(chosen[0].card_price_net, "153.00")
            tryCompare(dialog, "visible", false)
        }

        // The card price a document's line takes is in the document's
        // currency: a TRY answer goes into a foreign-currency document at the
        // document's rate, both figures told before it is taken; without a
        // usable rate it is refused; an answer stating the document's own
        // currency is taken as it stands.
        function test_offerInTheDocumentsCurrency_data() {
            const eur50 = { currency: "EUR", rate: "50", rate_date: "2026-03-02", side: "SELL",
                            source: "MANUAL", snapshot_id: null }
            return [
                { tag: "TRY document", document: null, stated: undefined, amount: "153.00",
                  card: "183,60 TL", cardCurrency: "TRY", title: "", note: "", refused: "" },
                { tag: "EUR document at 50", document: eur50, stated: undefined, amount: "3.0600",
                  card: "183,60 TL", cardCurrency: "TRY", title: "Belgeye 3.0600 EUR olarak alınır",
                  note: "Kart fiyatı · KDV hariç: 153.00 TRY → 3.0600 EUR · 1 EUR = 50 TRY", refused: "" },
                { tag: "USD document without its rate", document: { currency: "USD", rate: "" },
                  stated: undefined, amount: "", card: "183,60 TL", cardCurrency: "TRY", title: "", note: "",
                  refused: "Belgenin USD kuru girilmedi; 153.00 TRY fiyat USD olarak alınamaz. Önce belgenin "
                           + "kurunu girin ya da TCMB kurunu alın." },
                { tag: "answer in the document's currency", document: eur50,
                  stated: { currency: "EUR", rate: "50" }, amount: "153.00", card: "183,60 \u20AC",
                  cardCurrency: "EUR", title: "", note: "", refused: "" },
                { tag: "USD answer into a EUR document", document: { currency: "EUR", rate: "40" },
                  stated: { currency: "USD", rate: "36" }, amount: "137.7000", card: "183,60 $",
                  cardCurrency: "USD", title: "Belgeye 137.7000 EUR olarak alınır",
                  note: "Kart fiyatı · KDV hariç: 153.00 USD → 137.7000 EUR · 1 USD = 36 TRY, 1 EUR = 40 TRY",
                  refused: "" },
            ]
        }

        // An example whose currency record cannot be read is no example: no
        // price is shown under a currency it may not be in, none is offered,
        // and the banner says what was wrong with the answer.
        function test_answerWhoseCurrencyCannotBeRead() {
            open({ initialPrice: "100", documentFx: { currency: "EUR", rate: "50" } })
            typeInto("ladderMarkup", "50")
            const answer = Object.assign({}, root.example)
            answer.fx = "EUR"
            backend.route("POST", root.examplePath, answer)
            part("ladderCalculate").clicked()
            tryCompare(part("ladderBanner"), "text", "Sunucunun yanıtındaki Döviz bilgisi geçerli bir değer "
                       + "değil. Yanıt kullanılmadı; yeniden denemek bunu düzeltmez, sunucu yöneticinize bildirin.")
            verify(!part("ladderResult").visible)
            verify(!part("ladderOffer").visible)
            verify(!part("ladderUsePrices").enabled)
        }
        function test_offerInTheDocumentsCurrency(data) {
            open({ initialPrice: "100", documentFx: data.document })
            typeInto("ladderMarkup", "50")
            const answer = Object.assign({}, root.example)
            if (data.stated !== undefined)
                answer.fx = data.stated
            backend.route("POST", root.examplePath, answer)
            part("ladderCalculate").clicked()
            tryVerify(() => part("ladderResult").visible)
            compare(part("ladderResult").amount, data.card)
            compare(part("ladderResult").currency, data.cardCurrency)
            compare(part("ladderOffer").visible, data.title !== "")
            compare(part("ladderOffer").title, data.title)
            compare(part("ladderOffer").text, data.note)
            compare(part("ladderOfferRefused").visible, data.refused !== "")
            compare(part("ladderOfferRefused").text, data.refused)
            compare(part("ladderUsePrices").enabled, data.amount !== "")

            const chosen = []
            dialog.pricesChosen.connect(result => chosen.push({ result: result, offer: dialog.chosenOffer }))
            if (data.amount === "") {
                dialog.choose()
                compare(chosen.length, 0, "a refused price is not taken")
                verify(dialog.visible)
                return
            }
            part("ladderUsePrices").clicked()
            compare(chosen.length, 1)
            compare(chosen[0].result.card_price_net, "153.00")
            compare(chosen[0].offer.amount, data.amount)
            compare(chosen[0].offer.currency, data.document ? data.document.currency : "TRY")
            compare(chosen[0].offer.note, data.note.replace("Kart fiyatı · KDV hariç: ", ""))
            tryCompare(dialog, "visible", false)
        }

        // A price at or below zero is no price: the answer is not shown nor
        // offered, and the banner says what to check.
        function test_unusablePricesAreNotOffered_data() {
            return [
                { tag: "negative card price", key: "card_price_net", value: "-1.8750" },
                { tag: "negative gross card price", key: "card_price_gross", value: "-2.25" },
                { tag: "zero cash price", key: "cash_price_gross", value: "0.00" },
            ]
        }
        function test_unusablePricesAreNotOffered(data) {
            open({ initialPrice: "100", documentFx: { currency: "EUR", rate: "50" } })
            typeInto("ladderMarkup", "50")
            const answer = Object.assign({}, root.example)
            answer[data.key] = data.value
            backend.route("POST", root.examplePath, answer)
            part("ladderCalculate").clicked()
            tryCompare(part("ladderBanner"), "text",
                       "Hesaplanan satış fiyatı sıfır veya eksi çıktı; kullanılamaz. Tedarikçi indirimini, kâr "
                       + "oranını ve peşin indirimini kontrol edin.")
            compare(part("ladderBanner").severity, "error")
            verify(!part("ladderResult").visible)
            verify(!part("ladderOffer").visible)
            verify(!part("ladderUsePrices").enabled)
            compare(part("ladderUseReason").text, "“Bu fiyatları kullan”, fiyatlar hesaplanınca açılır.")
            verify(part("ladderUseReason").visible)
        }

        // "Fiyatları hesapla" off says why, one reason at a time.
        function test_calculateSaysWhyItIsOff() {
            open({ initialPrice: "", initialCurrency: "TRY" })
            const reason = part("ladderCalculateReason")
            verify(!part("ladderCalculate").enabled)
            compare(reason.text, "Hesaplamak için katalog fiyatını yazın.")
            typeInto("ladderCatalogPrice", "100")
            compare(reason.text, "Hesaplamak için kâr oranını yazın.")
            typeInto("ladderMarkup", "50")
            dialog.showSettings = true
            choose("ladderProfitBasis", 0)
            compare(reason.text, "Hesaplamak için kârın hangi alış fiyatına ekleneceğini seçin (Diğer ayarlar).")
            choose("ladderProfitBasis", 2)
            compare(reason.text, "")
            verify(!reason.visible)
            verify(part("ladderCalculate").enabled)
            // Before a calculation, the price cannot be used yet, and it says so.
            compare(part("ladderUseReason").text, "“Bu fiyatları kullan”, fiyatlar hesaplanınca açılır.")
            calculated()
            verify(part("ladderUsePrices").enabled)
            compare(part("ladderUseReason").text, "")

            // A foreign price without its rate.
            dialog.close()
            tryCompare(dialog, "visible", false)
            dialog.initialPrice = "14.20"
            dialog.initialCurrency = "USD"
            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(!part("ladderCalculate").enabled)
            compare(reason.text, "Hesaplamak için döviz kurunu yazın veya TCMB kurunu alın.")
        }

        function test_withoutSelectionOnlyClose() {
            open({ allowSelection: false })
            verify(!part("ladderUsePrices").visible)
            verify(part("ladderClose").visible)
        }

        function test_foreignCatalogPrice() {
            open({ initialPrice: "12", initialCurrency: "USD" })
            typeInto("ladderMarkup", "50")
            verify(findChild(dialog, "catalogCalcFxEditor").visible)
            compare(findChild(dialog, "catalogCalcFxEditor").currency, "USD")
            compare(findChild(dialog, "catalogCalcFxRate").text, "")
            compare(findChild(dialog, "catalogCalcFxRateDate").text, today())
            verify(!part("ladderCalculate").enabled)
            typeInto("catalogCalcFxRate", "35,5")
            verify(part("ladderCalculate").enabled)
            calculated()
            compare(sent().fx.currency, "USD")
            compare(sent().fx.rate, "35.5")
            compare(sent().fx.source, "MANUAL")
        }

        function test_currencyTheEditorCannotOffer_data() {
            return [{ tag: "CHF", currency: "CHF" }, { tag: "lower-case usd", currency: "usd" }]
        }
        function test_currencyTheEditorCannotOffer(data) {
            open({ initialPrice: "12", initialCurrency: data.currency })
            typeInto("ladderMarkup", "50")
            verify(part("ladderCurrencyNote").visible)
            verify(part("ladderCurrencyNote").text.indexOf(data.currency) >= 0)
            verify(!part("ladderCalculate").enabled)
            // Choosing a currency the editor offers lifts the hold.
            choose("catalogCalcFxCurrency", 0)
            verify(!part("ladderCurrencyNote").visible)
            verify(part("ladderCalculate").enabled)
        }

        // The catalog controller is shared: what another screen asked does
        // not show here, what the calculator asks does, until it opens again.
        function test_onlyItsOwnOutcomesShow() {
            backend.routeError("GET", "/api/v1/products/p-1/sale-prices", 404, "Ürün bulunamadı.")
            backend.catalogs.loadPrices("p-1")
            tryCompare(backend.catalogs, "failed", true)
            open({ initialPrice: "100" })
            compare(part("ladderBanner").visible, false)

            typeInto("ladderMarkup", "50")
            backend.routeError("POST", root.examplePath, 422, "Kâr oranı geçersiz.")
            part("ladderCalculate").clicked()
            tryCompare(part("ladderBanner"), "text", "Kâr oranı geçersiz.")
            compare(part("ladderBanner").severity, "error")
            reopen()
            compare(part("ladderBanner").visible, false)
        }
    }
}
