import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// The currency block over the real exchange-rate controller, its rates from
// the fake server. Runs in several time zones: today is the machine's day.
Item {
    id: root
    width: 900
    height: 400

    QmlTestBackend {
        id: backend
    }

    Component {
        id: editorComponent
        FxEditor {
            width: root.width
            controller: backend.fx
            prefix: "testFx"
        }
    }

    readonly property var usdRates: ({
        id: "snap-7", available: true, rate_date: "2025-01-31",
        rates: [{ currency: "EUR", buy: "36.1000", sell: "36.2000" },
                { currency: "USD", buy: "35.0000", sell: "35.2100" }]
    })

    TestCase {
        name: "FxEditor"
        when: windowShown

        property var editor: null
        property var edits: 0

        function today() {
            const now = new Date()
            const pad = n => (n < 10 ? "0" : "") + n
            return now.getFullYear() + "-" + pad(now.getMonth() + 1) + "-" + pad(now.getDate())
        }

        // The controller's rates, as the server answers them.
        function serveRates(answer) {
            backend.route("POST", "/api/v1/fx/rates/refresh", answer)
            backend.fx.loadRates(true)
            tryCompare(backend.fx, "ratesBusy", false)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/fx/rates", {})
            backend.route("POST", "/api/v1/fx/rates/refresh", {})
            // Built before the sign-in, so that it reads the rates as it starts.
            verify(backend.fx !== null)
            backend.signIn("ayse", "USER")
            tryCompare(backend.session, "authenticated", true)
            tryVerify(() => backend.requestsTo("/api/v1/fx/rates/refresh").length === 1 && !backend.fx.ratesBusy)
        }

        function init() {
            serveRates(root.usdRates)
            editor = createTemporaryObject(editorComponent, root)
            edits = 0
            editor.edited.connect(() => ++edits)
        }

        function part(name) {
            return findChild(editor, "testFx" + name)
        }
        function pick(index) {
            const select = part("Currency")
            select.currentIndex = index
            select.activated(index)
        }
        function typeRate(text) {
            const field = part("Rate")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function typeDate(text) {
            const field = part("RateDateInput")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_startsInLiraWithToday() {
            compare(editor.objectName, "testFxEditor")
            compare(editor.currency, "TRY")
            compare(editor.values(), null)
            verify(editor.valid)
            compare(part("RateDate").text, today())
            verify(!part("Rate").visible)
            compare(part("Hint").text, "Belgedeki fiyatlar TRY olarak girilir.")
        }

        function test_rateText_data() {
            return [
                { tag: "blanks and a decimal comma", typed: " 35,1234 ", rate: "35.1234" },
                { tag: "only the first comma", typed: "1,234,5", rate: "1.234,5" },
                { tag: "a point stays", typed: "35.5", rate: "35.5" }
            ]
        }
        function test_rateText(data) {
            editor.load({ currency: "USD", rate: data.typed, rate_date: "2025-02-03" })
            compare(editor.values().rate, data.rate)
        }

        function test_pickTakesTheSellRate() {
            pick(1)
            compare(editor.currency, "USD")
            compare(edits, 2)
            compare(editor.values(), { currency: "USD", rate: "35.2100", rate_date: "2025-01-31", side: "SELL",
                                       source: "TCMB", snapshot_id: "snap-7" })
            compare(part("Hint").text, "Kalemlerin net fiyatını USD olarak girin. Kur kaynağı: TCMB · 2025-01-31. "
                                       + "Cari bakiye ve stok maliyeti TRY karşılığıyla kaydedilir.")
            verify(editor.valid)
        }

        function test_pickWithoutATakeableRate_data() {
            return [
                { tag: "no USD row", rates: { id: "snap-8", available: true, rate_date: "2025-01-31",
                                              rates: [{ currency: "EUR", buy: "1", sell: "2" }] } },
                { tag: "no snapshot id", rates: { available: true, rate_date: "2025-01-31",
                                                  rates: [{ currency: "USD", buy: "1", sell: "2" }] } }
            ]
        }
        function test_pickWithoutATakeableRate(data) {
            serveRates(data.rates)
            editor.load({ currency: "USD", rate: "34", rate_date: "2025-01-01", source: "TCMB", snapshot_id: "x" })
            pick(1)
            compare(edits, 1)
            const values = editor.values()
            compare(values.rate, "")
            compare(values.source, "MANUAL")
            compare(values.snapshot_id, null)
            verify(!editor.valid)
        }

        // Rates that state no rate of one side: taking that side leaves the
        // rate as it was, says so, and the other side is still taken.
        function test_sideWithoutARateLeavesTheRate_data() {
            return [
                { tag: "sell null", side: "SELL", button: "TakeSell", other: "TakeBuy",
                  row: { currency: "USD", buy: "35.0000", sell: null }, otherRate: "35.0000",
                  said: "TCMB USD döviz satış kuru okunamadı; kur alanı değiştirilmedi. "
                        + "Kuru elle girin veya kurları yenileyin." },
                { tag: "buy missing", side: "BUY", button: "TakeBuy", other: "TakeSell",
                  row: { currency: "USD", sell: "35.2100" }, otherRate: "35.2100",
                  said: "TCMB USD döviz alış kuru okunamadı; kur alanı değiştirilmedi. "
                        + "Kuru elle girin veya kurları yenileyin." }
            ]
        }
        function test_sideWithoutARateLeavesTheRate(data) {
            editor.load({ currency: "USD", rate: "34.5000", rate_date: "2025-01-30", source: "MANUAL" })
            serveRates({ id: "snap-10", available: true, rate_date: "2025-01-31", rates: [data.row] })
            part(data.button).clicked()
            compare(edits, 0)
            compare(editor.values(), { currency: "USD", rate: "34.5000", rate_date: "2025-01-30", side: "SELL",
                                       source: "MANUAL", snapshot_id: null })
            verify(editor.valid)
            const said = part("TakeMessage")
            verify(said.visible)
            compare(said.text, data.said)
            part(data.other).clicked()
            compare(editor.values().rate, data.otherRate)
            verify(!said.visible)
        }
        function test_pickWithoutASellRateSaysSo() {
            serveRates({ id: "snap-10", available: true, rate_date: "2025-01-31",
                         rates: [{ currency: "USD", buy: "35.0000", sell: null }] })
            pick(1)
            compare(editor.values().rate, "")
            verify(!editor.valid)
            verify(part("TakeMessage").visible)
            typeRate("35,5")
            verify(!part("TakeMessage").visible)
            compare(editor.values().rate, "35.5")
        }

        function test_typingAfterTheBuyRateIsManual() {
            pick(1)
            part("TakeBuy").clicked()
            compare(editor.values().rate, "35.0000")
            compare(editor.values().side, "BUY")
            edits = 0
            part("Rate").forceActiveFocus()
            part("Rate").cursorPosition = part("Rate").text.length
            keyClick(Qt.Key_1)
            compare(edits, 1)
            const values = editor.values()
            compare(values.rate, "35.00001")
            compare(values.source, "MANUAL")
            compare(values.snapshot_id, null)
            compare(values.side, "BUY")
        }

        function test_editingTheDateIsManual() {
            pick(1)
            edits = 0
            typeDate("03.02.2025")
            verify(edits > 0)
            compare(editor.values().rate_date, "2025-02-03")
            compare(editor.values().source, "MANUAL")
            compare(editor.values().snapshot_id, null)
        }

        function test_refreshKeepsATakenRate() {
            pick(1)
            serveRates({ id: "snap-9", available: true, rate_date: "2025-02-01",
                         rates: [{ currency: "USD", buy: "36", sell: "37" }] })
            compare(editor.values().snapshot_id, "snap-7")
            compare(editor.values().rate, "35.2100")
        }

        function test_loadOfNothingIsAReset_data() {
            return [{ tag: "null", value: null }, { tag: "empty", value: {} }, { tag: "no currency", value: { rate: "3" } }]
        }
        function test_loadOfNothingIsAReset(data) {
            pick(2)
            const picked = edits
            editor.load(data.value)
            compare(editor.currency, "TRY")
            compare(editor.values(), null)
            compare(editor.manual, true)
            compare(editor.snapshotId, "")
            compare(editor.side, "SELL")
            compare(part("RateDate").text, today())
            compare(edits, picked, "nothing from the load")
        }

        function test_loadedValues_data() {
            return [
                { tag: "TCMB without snapshot id",
                  value: { currency: "EUR", rate: "36.2", rate_date: "2025-01-31", side: "BUY", source: "TCMB" },
                  values: { currency: "EUR", rate: "36.2", rate_date: "2025-01-31", side: "BUY", source: "TCMB",
                            snapshot_id: "" } },
                { tag: "manual without side",
                  value: { currency: "GBP", rate: "44", rate_date: "2025-01-30", source: "MANUAL", snapshot_id: "s" },
                  values: { currency: "GBP", rate: "44", rate_date: "2025-01-30", side: "SELL", source: "MANUAL",
                            snapshot_id: null } },
                { tag: "a currency outside the four", value: { currency: "CHF", rate: "40" }, values: null },
                { tag: "lower-case code", value: { currency: "usd", rate: "40" }, values: null }
            ]
        }
        function test_loadedValues(data) {
            editor.load(data.value)
            compare(editor.values(), data.values)
            compare(edits, 0)
        }

        function test_loadWithoutDateIsNotValid() {
            editor.load({ currency: "USD", rate: "35" })
            compare(part("RateDate").text, "")
            verify(!editor.valid)
        }

        function test_valid_data() {
            return [
                { tag: "wire form of no real day", date: "2025-02-30", rate: "35", valid: true },
                { tag: "typed day", date: "03.02.2025", rate: "35", valid: true },
                { tag: "partial day", date: "03.02.20", rate: "35", valid: false },
                { tag: "typed form of no real day", date: "30.02.2025", rate: "35", valid: false },
                { tag: "blank rate", date: "03.02.2025", rate: "   ", valid: false }
            ]
        }
        function test_valid(data) {
            pick(1)
            typeRate(data.rate)
            typeDate(data.date)
            compare(editor.valid, data.valid)
        }

        function test_linesLockTheCurrency() {
            editor.lineCount = 2
            verify(!part("Currency").enabled)
            compare(part("Hint").text, "Para birimini değiştirmek için önce kalemleri kaldırın.")
            editor.load({ currency: "USD", rate: "35", rate_date: "2025-01-31" })
            verify(!part("Currency").enabled)
            verify(part("Rate").enabled)
            verify(part("TakeSell").enabled)
        }

        function test_buttonsFollowTheRates() {
            pick(1)
            verify(part("TakeSell").enabled)
            serveRates({ id: "snap-9", available: false })
            verify(!part("TakeSell").enabled)
            verify(!part("TakeBuy").enabled)
            backend.route("POST", "/api/v1/fx/rates/refresh", root.usdRates, { held: true })
            part("ReloadRates").clicked()
            verify(backend.fx.ratesBusy)
            verify(!part("ReloadRates").enabled)
            tryVerify(() => backend.heldCount() === 1)
            backend.releaseAll()
            tryCompare(backend.fx, "ratesBusy", false)
            verify(part("ReloadRates").enabled)
        }
    }
}
