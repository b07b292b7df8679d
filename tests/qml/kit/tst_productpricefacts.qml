import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The price facts panel fed with sale prices records: the two price cards,
// the fourteen facts derived from the price calculation, and when the
// details and the thumbnail show.
Item {
    id: host
    width: 900
    height: 900

    ProductPriceFacts {
        id: panel
        width: 700
    }

    TestCase {
        name: "ProductPriceFacts"
        when: windowShown

        readonly property var product: ({ "id": "prd-1", "sku": "MTK-8" })
        readonly property string thumbnail:
            "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="

        function part(name) {
            const item = findChild(panel, name)
            verify(item !== null, name)
            return item
        }
        // The facts as the card shows them, "label=value" in their order.
        function shownFacts() {
            const grid = findChild(part("priceFactsCard"), "outcomeFacts")
            const shown = []
            for (let i = 0; i < grid.children.length; ++i) {
                const row = grid.children[i]
                if (row.fact === undefined)
                    continue
                shown.push(findChild(row, "outcomeFactLabel").text + "=" + findChild(row, "outcomeFactValue").text)
            }
            return shown
        }
        function ladderRecord(ladder, matches) {
            return {
                "card_price_net": "1000.00", "card_price_gross": "1200.00",
                "cash_price_net": "950.00", "cash_price_gross": "1140.00",
                "purchase_price_net": "700.00", "purchase_price_gross": "840.00",
                "purchase_tax_percent": "20", "sale_tax_percent": "20",
                "catalog_prices": [{ "price": "12.50", "currency": "USD", "discount_rate": "10" }],
                "pricing_ladder": ladder, "ladder_matches_current": matches
            }
        }

        function init() {
            panel.product = product
            panel.prices = ({})
            panel.thumbnails = ({})
            panel.expanded = false
        }

        function test_emptyRecord() {
            for (const name of ["card", "cash"]) {
                compare(part("priceFactsAmount_" + name).text, ValueFormat.missing)
                compare(part("priceFactsTax_" + name).text, "KDV hariç")
            }
            compare(part("priceFactsToggle").text, "Alış ve fiyat ayrıntıları")
            Clicks.at(this, part("priceFactsToggle"))
            compare(part("priceFactsToggle").text, "Ayrıntıları gizle")
            verify(part("priceFactsCard").visible)
            compare(part("priceFactsCard").badge, "MTK-8")
            const facts = shownFacts()
            compare(facts.length, 14)
            for (const fact of facts)
                verify(fact.endsWith("=" + ValueFormat.missing), fact)
        }

        // Each card prefers the gross price on its own.
        function test_grossPreferredPerCard() {
            panel.prices = { "card_price_gross": null, "card_price_net": "1250.5",
                             "cash_price_gross": "1400", "cash_price_net": "1166.67" }
            compare(part("priceFactsAmount_card").text, "1.250,50 TL")
            compare(part("priceFactsTax_card").text, "KDV hariç")
            compare(part("priceFactsAmount_cash").text, "1.400,00 TL")
            compare(part("priceFactsTax_cash").text, "KDV dahil")
            // A number is no decimal string.
            panel.prices = { "card_price_gross": 1200 }
            compare(part("priceFactsAmount_card").text, ValueFormat.missing)
            compare(part("priceFactsTax_card").text, "KDV dahil")
        }

        function test_ladder_data() {
            const cardFirst = { "pricing_mode": "CARD_BASE", "discount_rate": "15", "markup_rate": "30",
                                "profit_basis": "NET", "card_markup_rate": "5", "cash_discount_rate": "4" }
            const cashFirst = { "pricing_mode": "CASH_BASE", "discount_rate": "15", "markup_rate": "25",
                                "profit_basis": "GROSS", "card_markup_rate": "6", "cash_discount_rate": "3" }
            const ladder = { "kind": "CATALOG", "catalog_price": "11.00", "currency": "EUR",
                             "rule": { "discount_rate": "12" }, "calculated": cashFirst, "new": cardFirst }
            const manual = Object.assign({}, ladder, { "manual_prices": true })
            const cashLadder = Object.assign({}, ladder, { "new": cashFirst })
            const byHand = { "kind": "MANUAL", "new": {} }
            return [
                { tag: "card first", ladder: ladder, matches: true, facts: {
                    "Fiyat hesabı": "Kart fiyatı + peşin indirimi", "Hesabın katalog kaynağı / EUR": "11.00",
                    "Tedarikçi iskontosu (%)": "15", "Maliyet üstü kâr (%)": "30",
                    "Kârın tabanı": "KDV hariç alış", "Peşin indirimi (%)": "4" } },
                { tag: "cash first", ladder: cashLadder, matches: true, facts: {
                    "Fiyat hesabı": "Peşin fiyat + kart farkı", "Maliyet üstü kâr (%)": "25",
                    "Kârın tabanı": "KDV dahil alış", "Kart farkı (%)": "6" } },
                // Changed by hand afterwards: the calculation before the change.
                { tag: "manual prices", ladder: manual, matches: true, facts: {
                    "Fiyat hesabı": "Katalog hesabı + elle değiştirilen satış fiyatı",
                    "Hesap kârı · elle değişiklik öncesi (%)": "25",
                    "Hesap kart farkı · elle değişiklik öncesi (%)": "6" } },
                { tag: "set by hand", ladder: byHand, matches: true, facts: {
                    "Fiyat hesabı": "Elle belirlenen satış fiyatı", "Güncel katalog / USD": "12.50",
                    "Tedarikçi iskontosu (%)": "10", "Kârın tabanı": ValueFormat.missing } },
                // A ladder of earlier prices is ignored.
                { tag: "stale", ladder: ladder, matches: false, facts: {
                    "Fiyat hesabı": ValueFormat.missing, "Güncel katalog / USD": "12.50",
                    "Tedarikçi iskontosu (%)": "10", "Maliyet üstü kâr (%)": ValueFormat.missing,
                    "Kârın tabanı": ValueFormat.missing, "Peşin indirimi (%)": ValueFormat.missing } }
            ]
        }
        function test_ladder(data) {
            panel.prices = ladderRecord(data.ladder, data.matches)
            panel.expanded = true
            const facts = shownFacts()
            compare(facts.length, 14)
            for (const label in data.facts)
                verify(facts.indexOf(label + "=" + data.facts[label]) >= 0, label + " in " + facts.join(" | "))
            verify(facts.indexOf("Net alış / TRY=700.00") >= 0)
            compare(facts[facts.length - 1], "Peşin · KDV dahil / TRY=1140.00")
        }

        function test_detailsFollowTheProduct() {
            panel.expanded = true
            verify(part("priceFactsCard").visible)
            panel.product = { "id": "prd-2", "sku": "MTK-10" }
            verify(!panel.expanded)
            verify(!part("priceFactsCard").visible)
            panel.product = { "sku": "KODSUZ" }
            panel.expanded = true
            verify(!part("priceFactsCard").visible)
        }

        function test_thumbnailTakesHeightOnlyWhenThere() {
            const image = part("priceFactsThumbnail")
            const toggle = part("priceFactsToggle")
            const without = toggle.y
            panel.thumbnails = { "prd-9": thumbnail }
            Frames.next(panel)
            compare(toggle.y, without)
            verify(!image.visible)
            panel.thumbnails = { "prd-1": thumbnail }
            tryCompare(image, "height", 80)
            verify(image.visible)
            tryVerify(() => toggle.y >= without + 80)
        }
    }
}
