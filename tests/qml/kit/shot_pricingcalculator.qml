import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the pricing calculator with a result and its breakdown, for a
// catalog price in dollars, wide and narrow, as a signed-in writer sees it.
TestCase {
    id: testCase
    name: "PricingCalculatorShots"
    when: windowShown

    QmlTestBackend {
        id: server
    }

    Component {
        id: hostComponent
        ApplicationWindow {
            width: 1280
            height: 900
            visible: true
            color: Theme.background
            property alias calculator: calculator

            PricingCalculator {
                id: calculator
                controller: server.catalogs
                fx: server.fx
                initialPrice: "0.6200"
                initialCurrency: "USD"
                initialDiscount: "15"
            }
        }
    }

    readonly property var rates: ({
        id: "fx-snap-20250131", available: true, rate_date: "2025-01-31", stale: false,
        rates: [{ currency: "USD", buy: "35.6421", sell: "35.7063" }]
    })

    function save(window, name) {
        mouseMove(window.contentItem, 5, 5)
        Settle.window(testCase, window.contentItem)
        grabImage(window.contentItem.parent).save(testArtifacts + "/" + name + ".png")
        const unfit = FitCheck.check(window.contentItem.parent, name)
        verify(unfit.length === 0, unfit.join("\n"))
    }

    function resize(window, width, height) {
        window.width = width
        window.height = height
        tryCompare(window.contentItem, "width", width)
        Frames.next(window.contentItem)
    }

    function scrollToEnd(calculator) {
        const flick = findChild(calculator, "ladderScroll").contentItem
        Frames.next(flick)
        flick.contentY = Math.max(0, flick.contentHeight - flick.height)
    }

    function test_calculator() {
        server.route("GET", "/api/v1/fx/rates", rates)
        server.route("POST", "/api/v1/fx/rates/refresh", rates)
        server.route("POST", "/api/v1/catalogs/prices/example", {
            purchase_price_net: "18.8196", purchase_price_gross: "22.5835", card_price_net: "28.2294",
            card_price_gross: "33.8753", cash_price_net: "25.4065", cash_price_gross: "30.4878",
            gross_margin_percent: "33.33", request: { catalog_price: "0.6200" } })
        // Built before the sign-in, so that it reads the rates as it starts.
        verify(server.fx !== null && server.catalogs !== null)
        server.signIn("yonetici", "MASTER")
        tryCompare(server.session, "authenticated", true)
        tryVerify(() => server.requestsTo("/api/v1/fx/rates/refresh").length === 1 && !server.fx.ratesBusy)

        const window = createTemporaryObject(hostComponent, null)
        verify(window !== null)
        Frames.next(window.contentItem)
        const calculator = window.calculator
        calculator.open()
        tryCompare(calculator, "opened", true)
        findChild(calculator, "catalogCalcFxTakeSell").clicked()
        findChild(calculator, "ladderMarkup").text = "50"
        findChild(calculator, "ladderCalculate").clicked()
        tryVerify(() => findChild(calculator, "ladderResult").visible)
        findChild(calculator, "ladderBreakdownToggle").clicked()
        save(window, "pricing-calculator-result-wide")
        scrollToEnd(calculator)
        save(window, "pricing-calculator-breakdown-wide")
        resize(window, 620, 900)
        scrollToEnd(calculator)
        save(window, "pricing-calculator-breakdown-narrow")
        calculator.close()
    }
}
