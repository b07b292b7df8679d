import QtQuick
import QtQuick.Controls.Basic
import QtTest
import YarnelitTest
import Yarnelit
import "../support/Settle.js" as Settle

// Pictures of the shared document parts: a quote's lines (labour, calculated
// lines with stock balances, page 2 of 7 with a revealed row), line pricing
// in its modes and the payment terms in both modes, wide and at the narrow
// width of each. Saved as document-lines-*.png, line-pricing-*.png and
// payment-terms-*.png.
Rectangle {
    id: scene
    width: 1100
    height: 900
    color: Theme.background

    readonly property var quoteLines: {
        const lines = [
            { line_type: "LABOR", description: "Pano montajı ve devreye alma", quantity: "6", unit_code: "SAAT",
              unit_price_net: "850.00", discount_rate: "0", tax_rate_snapshot: "20", grand_total: "6120.00",
              price_source: "Özel fiyat" },
            { description_snapshot: "NYM kablo 3x2,5 mm²", sku: "KBL-NYM-325", brand_snapshot: "Öznur",
              model_snapshot: "NYM", unit_snapshot: "MT", quantity: "150", unit_price_net: "38.40",
              discount_rate: "5", tax_rate_snapshot: "20", grand_total: "6566.40", balance_before: "820.000",
              balance_after: "670.000", price_source: "Kart fiyatı" },
            { description_snapshot: "Sıva altı buat 70 mm", sku: "BUA-70", unit_snapshot: "ADET", quantity: "40",
              unit_price_net: "12.75", discount_rate: "10", tax_rate_snapshot: "20", grand_total: "550.80",
              balance_before: "35.000", balance_after: "-5.000" }
        ]
        const names = ["Anahtarlı otomat 16A", "Kaçak akım rölesi 40A", "Priz grubu 3'lü", "Kablo kanalı 40x40",
                       "LED panel 60x60", "Topraklama çubuğu", "Klemens 4 mm²", "Pano 24 modül", "Spiral boru 16 mm",
                       "Etiket seti <b>A&B</b>", "Sigorta kutusu", "Buton set", "Kablo bağı 200 mm",
                       "Duy E27", "Dimmer 600W", "Hareket sensörü", "Zil trafosu", "Uç yüksük seti",
                       "Ray klemens", "Son kapak", "Kablo pabucu 6 mm²", "Ek kutusu", "Multimetre", "Pense seti",
                       "Test kalemi", "Kontaktör 25A", "Termik röle", "Zaman rölesi", "Faz koruma rölesi",
                       "Kumanda trafosu", "Sinyal lambası", "Acil stop butonu"]
        for (let i = 0; i < names.length; ++i)
            lines.push({ name: names[i], sku: "URN-" + (1001 + i), unit_code: "ADET", quantity: String(2 + i % 5) })
        return lines
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        Column {
            id: column
            x: 12
            y: 12
            spacing: 16
            width: scene.width - 24

            DocumentLines {
                id: lines
                objectName: "quoteLines"
                width: Math.min(column.width, 860)
                lines: scene.quoteLines
                editable: true
                canEdit: true
                highlightInterval: 600000
            }
            Rectangle {
                width: pricing.width + 24
                height: pricing.implicitHeight + 24
                color: Theme.panel
                border.color: Theme.line
                radius: 8
                LinePricing {
                    id: pricing
                    x: 12
                    y: 12
                    width: Math.min(column.width - 24, 700)
                    prefix: "quoteLine"
                    separatePaymentPrices: true
                    showPaymentSummary: true
                    cardPrice: "38.40"
                    cashPrice: "36.00"
                    cardGross: "46.08"
                    cashGross: "43.20"
                }
            }
            Rectangle {
                width: terms.width + 24
                height: terms.implicitHeight + 24
                color: Theme.panel
                border.color: Theme.line
                radius: 8
                PaymentTermsEditor {
                    id: terms
                    x: 12
                    y: 12
                    width: Math.min(column.width - 24, 860)
                    prefix: "saleTerms"
                }
            }
            PaymentTermsSummary {
                width: Math.min(column.width, 860)
                terms: ({ mode: "TERM", due_date: "2026-12-31", payment_reference: "SZL-2026-118" })
            }
            PaymentTermsSummary {
                width: Math.min(column.width, 860)
                terms: ({ mode: "UNREVIEWED" })
            }
        }
    }

    TestCase {
        name: "DocumentPartsShots"
        when: windowShown

        function save(name) {
            mouseMove(scene, 2, 2)
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        function choose(select, index) {
            select.currentIndex = index
            select.activated(index)
        }

        function test_pictures() {
            scene.Window.window.width = scene.width
            scene.Window.window.height = scene.height
            // Page 2 of 7 with its second row just revealed.
            lines.reveal(6)
            compare(lines.pages, 7)
            const price = findChild(pricing, "quoteLinePrice")
            save("document-parts-wide")

            // The editors on their own.
            lines.visible = false
            save("document-parts-editors")
            choose(findChild(pricing, "quoteLinePriceMode"), 2)
            price.text = "35.50"
            choose(findChild(pricing, "quoteLineDiscountPreset"), 6)
            findChild(pricing, "quoteLineDiscount").text = "7,5"
            choose(findChild(terms, "saleTermsMode"), 1)
            findChild(terms, "saleTermsDueDateInput").text = "31.02.2026"
            terms.dueDate = ""
            save("document-parts-typed-term")

            choose(findChild(terms, "saleTermsMode"), 0)
            choose(findChild(terms, "saleTermsMethod"), 1)
            terms.showDetails = true
            pricing.labor = true
            price.text = ""
            verify(!pricing.validate())
            save("document-parts-labour-cash-details")

            // Each at its narrow width.
            scene.width = 480
            scene.Window.window.width = 480
            save("document-parts-editors-narrow")
            lines.visible = true
            lines.reveal(0)
            save("document-parts-lines-narrow")
        }
    }
}
