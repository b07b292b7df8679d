import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The exchange-rate card over the real exchange-rate controller and a fake
// server: title, rows as the server writes them, footer and its colour, and
// the refresh button through both requests of a sign-in.
Item {
    id: root
    width: 900
    height: 500

    QmlTestBackend {
        id: backend
    }

    CurrencyRates {
        id: card
        width: root.width
        controller: backend.fx
    }

    TestCase {
        name: "CurrencyRates"
        when: windowShown

        readonly property string fallback: "Kurlar henüz alınmadı. Kurları yenile seçin."

        function part(name) {
            return findChild(card, name)
        }

        function row(currency, buy, sell, buyDisplay, sellDisplay) {
            const record = { "currency": currency, "buy": buy, "sell": sell }
            if (buyDisplay !== undefined)
                record.buy_display = buyDisplay
            if (sellDisplay !== undefined)
                record.sell_display = sellDisplay
            return record
        }

        // Answers both rate requests with `answer` and waits for a refresh.
        function answer(answer) {
            backend.route("GET", "/api/v1/fx/rates", answer)
            backend.route("POST", "/api/v1/fx/rates/refresh", answer)
            backend.fx.loadRates(true)
            tryCompare(backend.fx, "ratesBusy", false)
        }

        function init() {
            if (!backend.session.authenticated) {
                backend.route("GET", "/api/v1/fx/rates", {})
                backend.route("POST", "/api/v1/fx/rates/refresh", {})
                backend.clearRequests()
                backend.signIn("ayse", "USER")
                tryCompare(backend.session, "authenticated", true)
                tryVerify(() => backend.requestsTo("/api/v1/fx/rates/refresh").length === 1 && !backend.fx.ratesBusy)
            }
        }

        function test_beforeAnyAnswer() {
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(part("currencyRatesTitle").text, "Döviz kurları")
            compare(part("currencyRatesGrid").visible, false)
            compare(findChild(card, "currencyRate0"), null)
            compare(part("currencyRatesFooter").text, fallback)
            verify(Qt.colorEqual(part("currencyRatesFooter").color, Theme.muted))
            const button = part("refreshExchangeRatesButton")
            compare(button.text, "Kurları yenile")
            compare(button.enabled, true)
        }

        function test_title_data() {
            return [
                { tag: "available with a date", answer: { "available": true, "rate_date": "2025-01-31" },
                  title: "TCMB · 31.01.2025" },
                { tag: "available without a date", answer: { "available": true }, title: "TCMB · —" },
                { tag: "not available", answer: { "available": false, "rate_date": "2025-01-31" },
                  title: "Döviz kurları" },
                { tag: "available as text", answer: { "available": "true", "rate_date": "2025-01-31" },
                  title: "Döviz kurları" },
            ]
        }

        function test_title(data) {
            answer(data.answer)
            compare(part("currencyRatesTitle").text, data.title)
            compare(part("currencyRatesTitle").textFormat, Text.PlainText)
        }

        function test_rowsAsTheServerWritesThem() {
            answer({ "available": true, "rate_date": "2025-01-31", "rates": [
                row("USD", "35.6421", "35.7063", "35,6421", "35,7063"),
                row("EUR", "37.0198", "37.0865", "", ""),
                row("GBP", "44.2310", "44.4616"),
                row("<b>CHF</b>", "0.10000000000000000555", "39.3602", null, "39,3602"),
            ] })
            const expected = [
                ["USD", "Alış 35,6421", "Satış 35,7063"],
                ["EUR", "Alış 37.0198", "Satış 37.0865"],
                ["GBP", "Alış 44.2310", "Satış 44.4616"],
                ["<b>CHF</b>", "Alış 0.10000000000000000555", "Satış 39,3602"],
            ]
            for (let i = 0; i < expected.length; ++i) {
                const cell = findChild(card, "currencyRate" + i)
                verify(cell !== null, "cell " + i)
                compare(findChild(cell, "currencyRateCode").text, expected[i][0])
                compare(findChild(cell, "currencyRateCode").textFormat, Text.PlainText)
                compare(findChild(cell, "currencyRateBuy").text, expected[i][1])
                compare(findChild(cell, "currencyRateSell").text, expected[i][2])
                verify(Qt.colorEqual(findChild(cell, "currencyRateCode").color, Theme.accent))
            }
            // Three equal columns; the fourth row starts a second line.
            const grid = part("currencyRatesGrid")
            const first = findChild(card, "currencyRate0")
            const second = findChild(card, "currencyRate1")
            const fourth = findChild(card, "currencyRate3")
            tryVerify(() => fourth.y > first.y)
            compare(fourth.x, first.x)
            compare(first.width, (grid.width - 12) / 3)
            compare(second.x, first.width + 6)
        }

        function test_emptyOrMissingListLeavesTheGridEmpty_data() {
            return [
                { tag: "empty list", answer: { "available": true, "rate_date": "2025-01-31", "rates": [] } },
                { tag: "no list", answer: { "available": true, "rate_date": "2025-01-31", "message": "Kur yok." } },
                { tag: "not a list", answer: { "available": true, "rate_date": "2025-01-31", "rates": "USD" } },
            ]
        }

        function test_emptyOrMissingListLeavesTheGridEmpty(data) {
            answer(data.answer)
            compare(part("currencyRatesGrid").visible, false)
            compare(findChild(card, "currencyRate0"), null)
            compare(part("currencyRatesTitle").text, "TCMB · 31.01.2025")
            verify(part("currencyRatesFooter").text !== "")
        }

        function test_footer_data() {
            return [
                { tag: "stale with a message", answer: { "stale": true, "message": "Eski kurlar gösteriliyor." },
                  text: "Eski kurlar gösteriliyor.", warning: true },
                { tag: "stale without a message", answer: { "stale": true },
                  text: "Kurlar henüz alınmadı. Kurları yenile seçin.", warning: true },
                { tag: "fresh with a message", answer: { "stale": false, "message": "Güncel." },
                  text: "Güncel.", warning: false },
                { tag: "neither", answer: { "available": false }, text: "Kurlar henüz alınmadı. Kurları yenile seçin.",
                  warning: false },
                { tag: "markup stays text", answer: { "message": "<i>eğik</i>" }, text: "<i>eğik</i>", warning: false },
            ]
        }

        function test_footer(data) {
            answer(data.answer)
            const footer = part("currencyRatesFooter")
            compare(footer.text, data.text)
            compare(footer.textFormat, Text.PlainText)
            compare(footer.font.pixelSize, 11)
            verify(Qt.colorEqual(footer.color, data.warning ? Theme.warning : Theme.muted))
        }

        function test_failureKeepsTheRatesAndWarns() {
            answer({ "available": true, "rate_date": "2025-01-30", "message": "Sunucu notu.",
                     "rates": [row("USD", "35.0000", "35.1000")] })
            backend.routeError("POST", "/api/v1/fx/rates/refresh", 502, "Kur servisi yanıt vermedi.")
            Clicks.at(this, part("refreshExchangeRatesButton"))
            tryCompare(backend.fx, "ratesBusy", false)
            compare(part("currencyRatesTitle").text, "TCMB · 30.01.2025")
            compare(findChild(findChild(card, "currencyRate0"), "currencyRateBuy").text, "Alış 35.0000")
            const footer = part("currencyRatesFooter")
            compare(footer.text, "Kur servisi yanıt vermedi. Son kayıt varsa tarihiyle gösteriliyor.")
            verify(Qt.colorEqual(footer.color, Theme.warning))
            // The next good answer clears the warning.
            answer({ "available": true, "rate_date": "2025-01-31", "rates": [] })
            compare(footer.text, fallback)
            verify(Qt.colorEqual(footer.color, Theme.muted))
        }

        function test_buttonWhileBusy() {
            answer({ "available": true, "rate_date": "2025-01-30", "rates": [row("USD", "35.0000", "35.1000")] })
            backend.route("POST", "/api/v1/fx/rates/refresh",
                          { "available": true, "rate_date": "2025-01-31", "rates": [row("USD", "36.0000", "36.1000")] },
                          { "held": true })
            const before = backend.requestsTo("/api/v1/fx/rates/refresh").length
            const button = part("refreshExchangeRatesButton")
            Clicks.at(this, button)
            compare(backend.fx.ratesBusy, true)
            compare(button.text, "Alınıyor…")
            compare(button.enabled, false)
            tryVerify(() => backend.heldCount() === 1)
            // A second click asks for nothing; the last rows stay on screen.
            Clicks.at(this, button)
            compare(findChild(findChild(card, "currencyRate0"), "currencyRateBuy").text, "Alış 35.0000")
            backend.releaseAll()
            tryCompare(backend.fx, "ratesBusy", false)
            compare(backend.requestsTo("/api/v1/fx/rates/refresh").length, before + 1)
            compare(button.text, "Kurları yenile")
            compare(button.enabled, true)
            compare(findChild(findChild(card, "currencyRate0"), "currencyRateBuy").text, "Alış 36.0000")
            compare(part("currencyRatesTitle").text, "TCMB · 31.01.2025")
        }

        function test_look() {
            verify(Qt.colorEqual(card.color, Theme.paper))
            compare(card.radius, 8)
            compare(card.border.width, 1)
            verify(Qt.colorEqual(card.border.color, Theme.line))
        }
    }
}
