import QtQuick
import QtQuick.Layouts
import QtTest
import YarnelitTest
import Yarnelit
import "../support/Settle.js" as Settle

// Pictures of the brand marks, the workspace cards (at rest, under the
// pointer and with keyboard focus) and the about page in a wide and a narrow
// box, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1200
    height: 900
    color: Theme.background

    Column {
        x: 16
        y: 16
        spacing: 16

        Row {
            spacing: 24
            BrandLogo {}
            BrandLogo { width: 88; height: 22 }
            BrandMark {}
            ZuvBrand {}
            ZuvBrand { compact: true }
        }

        Grid {
            columns: 2
            columnSpacing: 8
            rowSpacing: 6
            WorkspaceCard {
                id: restingCard
                width: 380
                heading: "Depo ve ürünler"
                purpose: "Ürün kartları, stok hareketleri, sayım ve etiketler."
                iconName: "inventory"
                number: "01"
                actionText: "Ürün kartları  ›"
            }
            WorkspaceCard {
                id: hoveredCard
                width: 380
                heading: "Satış ve belgeler"
                purpose: "Müşteriler, teklifler, hızlı satış ve muhasebe belgeleri."
                iconName: "cart"
                number: "02"
                actionText: "Hızlı satış ve faturalar  ›"
            }
            WorkspaceCard {
                id: focusedCard
                width: 380
                heading: "Finans ve Cari"
                purpose: "Müşteri ve tedarikçi bakiyeleri, vadeler, çek/senet ve krediler."
                iconName: "currency-try"
                number: "04"
                actionText: "Bölümü aç ›"
            }
            WorkspaceCard {
                width: 380
                heading: "Müşteri ve tedarikçi bakiyeleri, vadeler, çek ve senetler ile uzun bir başlık"
                purpose: ""
                iconName: "reports"
                number: "06"
            }
        }

        Row {
            spacing: 16
            Rectangle {
                width: 640
                height: 420
                color: Theme.background
                border.color: Theme.line
                AboutPage { anchors.fill: parent; anchors.margins: 8 }
            }
            Rectangle {
                width: 300
                height: 420
                color: Theme.background
                border.color: Theme.line
                AboutPage { anchors.fill: parent; anchors.margins: 8 }
            }
        }
    }

    TestCase {
        name: "BrandShots"
        when: windowShown

        function test_brand() {
            Qt.application.version = "0.39.0"
            Settle.window(this, scene)
            mouseMove(hoveredCard, hoveredCard.width / 2, hoveredCard.height / 2)
            tryCompare(hoveredCard, "hovered", true)
            focusedCard.forceActiveFocus()
            Settle.window(this, scene)
            grabImage(scene.Window.contentItem).save(testArtifacts + "/brand-and-cards.png")
            const unfit = FitCheck.check(scene.Window.contentItem, "brand-and-cards")
            verify(unfit.length === 0, unfit.join("\n"))
        }
    }
}
