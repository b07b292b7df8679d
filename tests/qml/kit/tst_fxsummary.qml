import QtQuick
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

// The currency snapshot panel: its texts, the line list twenty to a page, the
// line dialog, and hiding.
Item {
    id: root
    width: 1000
    height: 800

    Component {
        id: summaryComponent
        FxSummary {
            width: 600
            tryTotal: "3.520,00"
        }
    }

    TestCase {
        name: "FxSummary"
        when: windowShown

        function lines(count) {
            const out = []
            for (let i = 1; i <= count; ++i)
                out.push({ position: i, quantity: "2", unit_price_net: "10.00", discount_total: "0.00",
                           net_total: "20.00", tax_total: "4.00", grand_total: "24.00" })
            return out
        }
        function snapshot(extra) {
            return Object.assign({ currency: "USD", rate: "35.2100", source: "TCMB", side: "SELL",
                                   rate_date: "2025-01-31", original_totals: { grand_total: "100.00" },
                                   original_lines: lines(41) }, extra || {})
        }
        function make(value) {
            const panel = createTemporaryObject(summaryComponent, root, { snapshot: value })
            verify(panel !== null)
            return panel
        }
        function part(panel, name) {
            return findChild(panel, name)
        }

        function test_texts_data() {
            return [
                { tag: "central bank sale", snapshot: snapshot(),
                  totals: "100.00 USD  →  3.520,00 TRY", rate: "1 USD = 35.2100 TRY · TCMB satış · 31.01.2025" },
                { tag: "central bank purchase", snapshot: snapshot({ side: "BUY" }),
                  totals: "100.00 USD  →  3.520,00 TRY", rate: "1 USD = 35.2100 TRY · TCMB alış · 31.01.2025" },
                { tag: "typed, no side, no totals", snapshot: { currency: "EUR", rate: "36", source: "MANUAL",
                                                                 rate_date: "2025-02-03" },
                  totals: " EUR  →  3.520,00 TRY", rate: "1 EUR = 36 TRY · Elle girilen kur · 03.02.2025" },
                { tag: "missing side reads as sale", snapshot: { currency: "GBP", rate: "44", source: "TCMB" },
                  totals: " GBP  →  3.520,00 TRY", rate: "1 GBP = 44 TRY · TCMB satış · " }
            ]
        }
        function test_texts(data) {
            const panel = make(data.snapshot)
            verify(panel.visible)
            compare(part(panel, "fxSummaryHeading").text, "Dövizli belge · " + data.snapshot.currency)
            compare(part(panel, "fxSummaryTotals").text, data.totals)
            compare(part(panel, "fxSummaryRate").text, data.rate)
        }

        function test_hiddenWithoutCurrency_data() {
            return [{ tag: "empty", snapshot: {} }, { tag: "null", snapshot: null },
                    { tag: "blank currency", snapshot: { currency: "", rate: "1" } }]
        }
        function test_hiddenWithoutCurrency(data) {
            verify(!make(data.snapshot).visible)
        }

        function test_linesPageByTwenty() {
            const panel = make(snapshot())
            Clicks.at(this, part(panel, "fxSummaryLines"))
            const list = part(panel, "fxSummaryLineList")
            tryCompare(list, "opened", true)
            const table = part(panel, "fxSummaryLineTable")
            compare(table.pages, 3)
            compare(table.rows.length, 20)
            compare(table.rows[0].position, 1)
            table.pageRequested(2)
            compare(table.rows.length, 20)
            compare(table.rows[0].position, 21)
            table.pageRequested(3)
            compare(table.rows.length, 1)
            compare(table.rows[0].position, 41)
            list.close()
            tryCompare(list, "visible", false)

            // Reopened, the list starts again on its first page.
            Clicks.at(this, part(panel, "fxSummaryLines"))
            tryCompare(list, "opened", true)
            compare(table.page, 1)
            compare(table.rows[0].position, 1)
        }

        function test_withoutLinesOnePageOfNone() {
            const panel = make(snapshot({ original_lines: undefined }))
            panel.openLines()
            compare(part(panel, "fxSummaryLineTable").pages, 1)
            compare(part(panel, "fxSummaryLineTable").rows.length, 0)
            panel.closeDialogs()
        }

        function test_lineFactsAndHiding() {
            const panel = make(snapshot())
            panel.openLines()
            const table = part(panel, "fxSummaryLineTable")
            table.openRequested(table.rows[1])
            const facts = part(panel, "fxSummaryLineFacts")
            tryCompare(facts, "opened", true)
            compare(facts.heading, "Özgün döviz kalemi")
            compare(facts.badge, "USD")
            compare(facts.facts.map(fact => fact.label),
                    ["Kalem", "Miktar", "Net birim fiyat", "İskonto", "Net tutar", "KDV", "Genel toplam"])
            compare(facts.facts[0].value, 2)

            // A snapshot without currency hides the panel and both dialogs.
            panel.snapshot = ({})
            tryCompare(facts, "visible", false)
            tryCompare(part(panel, "fxSummaryLineList"), "visible", false)
            compare(panel.selectedRow, {})
        }
    }
}
