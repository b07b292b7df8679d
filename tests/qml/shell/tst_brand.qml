import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The product logo and symbol, the maker's wordmark, the about page and the
// workspace card. The test case itself is invisible; items live in the scene.
Item {
    id: scene
    width: 900
    height: 700

    TestCase {
        id: testCase
        name: "Brand"
        when: windowShown

        Component {
            id: logoComponent
            BrandLogo {}
        }
        Component {
            id: markComponent
            BrandMark {}
        }
        Component {
            id: zuvComponent
            ZuvBrand {}
        }
        Component {
            id: aboutComponent
            AboutPage {}
        }
        Component {
            id: cardComponent
            WorkspaceCard {}
        }

        readonly property string savedVersion: Qt.application.version

        function cleanup() {
            Qt.application.version = savedVersion
        }

        function test_logo_data() {
            return [
                { tag: "implicit", width: undefined, height: undefined, paintedWidth: 164, paintedHeight: 39.3 },
                { tag: "88 x 22", width: 88, height: 22, paintedWidth: 88, paintedHeight: 21.1 },
                { tag: "220 x 64", width: 220, height: 64, paintedWidth: 220, paintedHeight: 52.7 },
                { tag: "tall box", width: 100, height: 100, paintedWidth: 100, paintedHeight: 23.9 },
            ]
        }

        function test_logo(data) {
            const logo = createTemporaryObject(logoComponent, scene)
            compare(logo.implicitWidth, 164)
            compare(logo.implicitHeight, 48)
            if (data.width !== undefined) {
                logo.width = data.width
                logo.height = data.height
            }
            const image = findChild(logo, "brandLogoImage")
            tryCompare(image, "status", Image.Ready)
            // The picture for one device pixel per point, or on a denser
            // screen its "@2x" twin, which the picture provider reads instead.
            const dense = Screen.devicePixelRatio > 1
            compare(image.sourceSize.width, dense ? 618 : 309)
            compare(image.sourceSize.height, dense ? 148 : 74)
            compare(image.fillMode, Image.PreserveAspectFit)
            fuzzyCompare(image.paintedWidth, data.paintedWidth, 0.5)
            fuzzyCompare(image.paintedHeight, data.paintedHeight, 0.5)
            compare(image.horizontalAlignment, Image.AlignHCenter)
            compare(image.verticalAlignment, Image.AlignVCenter)
            compare(logo.Accessible.name, "Yarnelit")
            compare(logo.Accessible.role, Accessible.Graphic)
        }

        function test_mark() {
            const mark = createTemporaryObject(markComponent, scene)
            compare(mark.implicitWidth, 36)
            compare(mark.implicitHeight, 36)
            const image = findChild(mark, "brandMarkImage")
            tryCompare(image, "status", Image.Ready)
            compare(image.sourceSize.width, 128)
            compare(image.sourceSize.height, 128)
            compare(mark.Accessible.ignored, true)
        }

        function test_zuv_data() {
            return [
                { tag: "full", compact: false, height: 28, bar: 18, name: 18, suffix: 16, spacing: 6 },
                { tag: "compact", compact: true, height: 20, bar: 12, name: 11, suffix: 11, spacing: 4 },
            ]
        }

        function test_zuv(data) {
            const brand = createTemporaryObject(zuvComponent, scene, { compact: data.compact })
            compare(brand.objectName, "zuvSoftwareBrand")
            compare(brand.implicitHeight, data.height)
            const row = findChild(brand, "zuvBrandRow")
            compare(brand.implicitWidth, row.implicitWidth)
            compare(row.spacing, data.spacing)
            const bar = findChild(brand, "zuvBrandBar")
            compare(bar.width, 3)
            compare(bar.height, data.bar)
            verify(Qt.colorEqual(bar.color, Theme.accent))
            const name = findChild(brand, "zuvBrandName")
            compare(name.text, "ZUV")
            compare(name.font.pixelSize, data.name)
            compare(name.font.bold, true)
            verify(Qt.colorEqual(name.color, Theme.ink))
            const suffix = findChild(brand, "zuvBrandSuffix")
            compare(suffix.text, "Software")
            compare(suffix.font.pixelSize, data.suffix)
            compare(suffix.font.bold, false)
            verify(Qt.colorEqual(suffix.color, Theme.muted))
            compare(brand.Accessible.name, "ZUV Software")
            compare(brand.Accessible.role, Accessible.StaticText)
        }

        function test_aboutVersion_data() {
            return [
                { tag: "release", version: "0.39.0", text: "Yarnelit · Sürüm 0.39.0" },
                { tag: "development", version: "", text: "Yarnelit · Sürüm geliştirme derlemesi" },
            ]
        }

        function test_aboutVersion(data) {
            Qt.application.version = data.version
            const page = createTemporaryObject(aboutComponent, scene, { width: 600, height: 500 })
            compare(findChild(page, "aboutVersion").text, data.text)
        }

        function test_aboutPlatform_data() {
            return [
                { tag: "macOS", code: "osx", shown: "macOS" },
                { tag: "Windows", code: "windows", shown: "Windows" },
                { tag: "Android", code: "android", shown: "Android" },
                { tag: "Linux", code: "linux", shown: "Linux" },
                { tag: "unknown code", code: "qnx", shown: "qnx" },
            ]
        }

        function test_aboutPlatform(data) {
            const page = createTemporaryObject(aboutComponent, scene)
            compare(page.platformName(data.code), data.shown)
        }

        function test_aboutPage() {
            const page = createTemporaryObject(aboutComponent, scene, { width: 600, height: 500 })
            compare(page.objectName, "aboutPage")
            const header = findChild(page, "pageHeader")
            compare(header.section, "13 / HAKKINDA")
            compare(header.title, "Yarnelit hakkında")
            compare(header.subtitle, "Sürüm, yazılım firması ve destek iletişimi.")
            // This machine's platform.
            compare(findChild(page, "aboutPlatform").text, "Platform: Linux")
            const company = findChild(page, "aboutCompany")
            compare(company.textFormat, Text.PlainText)
            const lines = company.text.split("\n")
            compare(lines.length, 3)
            compare(lines[0], "Yazılım firması: ZUV Software")
            verify(/^Telefon: 0[0-9 ]+$/.test(lines[1]), lines[1])
            compare(lines[1].replace(/[^0-9]/g, "").length, 11, "eleven digits")
            compare(lines[2], "E-posta: " + page.makerEmail)
            // The contact addresses carry the same number and address.
            const national = lines[1].replace(/[^0-9]/g, "")
            compare(page.phoneUrl, "tel:+90" + national.slice(1))
            compare(page.mailUrl, "mailto:" + page.makerEmail)
            compare(findChild(page, "aboutPhoneButton").text, "Telefonla iletişim")
            compare(findChild(page, "aboutPhoneButton").iconName, "link")
            compare(findChild(page, "aboutMailButton").text, "E-posta hazırla")
            compare(findChild(page, "aboutMailButton").iconName, "mail")
            compare(findChild(page, "aboutDescription").text, "Merkezî stok, ticari işlemler, iş ve personel takibi.")
        }

        function test_aboutPageNeverScrollsSideways() {
            const page = createTemporaryObject(aboutComponent, scene, { width: 260, height: 300 })
            const scroll = findChild(page, "aboutScroll")
            Frames.next(page)
            compare(scroll.contentWidth, scroll.availableWidth)
            const version = findChild(page, "aboutVersion")
            verify(version.width <= scroll.availableWidth)
            verify(version.lineCount > 1, "the version line wraps")
            verify(scroll.contentHeight > scroll.availableHeight, "the page scrolls vertically")
        }

        function test_cardDefaults() {
            const card = createTemporaryObject(cardComponent, scene)
            compare(card.heading, "")
            compare(card.purpose, "")
            compare(card.iconName, "inventory")
            compare(card.number, "")
            compare(card.actionText, "Alanı aç ›")
            compare(card.implicitWidth, 300)
            compare(card.implicitHeight, 100, "a card with empty texts is still 100 px high")
            compare(card.padding, 8)
            compare(card.hoverEnabled, true)
            compare(card.Accessible.name, ". ")
        }

        function test_cardTexts() {
            const card = createTemporaryObject(cardComponent, scene, {
                heading: "<b>Depo</b> ve ürünler", purpose: "Ürün kartları & stok.", iconName: "cart",
                number: "01", actionText: "Ürün kartları  ›", width: 300 })
            compare(findChild(card, "workspaceCardHeading").text, "<b>Depo</b> ve ürünler")
            compare(findChild(card, "workspaceCardHeading").textFormat, Text.PlainText)
            compare(findChild(card, "workspaceCardPurpose").textFormat, Text.PlainText)
            compare(findChild(card, "workspaceCardAction").text, "Ürün kartları  ›")
            compare(findChild(card, "workspaceCardNumber").text, "01")
            compare(findChild(card, "workspaceCardIcon").name, "cart")
            compare(card.Accessible.name, "<b>Depo</b> ve ürünler. Ürün kartları & stok.")
        }

        function test_cardLongHeadingWraps() {
            const card = createTemporaryObject(cardComponent, scene, {
                heading: "Müşteri ve tedarikçi bakiyeleri, vadeler, çek ve senetler ile krediler",
                purpose: "Kısa açıklama.", number: "04", width: 260 })
            Frames.next(card)
            const heading = findChild(card, "workspaceCardHeading")
            const number = findChild(card, "workspaceCardNumber")
            verify(heading.lineCount > 1, "the heading wraps")
            compare(number.mapToItem(card, 0, 0).y, heading.mapToItem(card, 0, 0).y, "the number stays on the first line")
            verify(number.mapToItem(card, 0, 0).x + number.width <= card.width - card.rightPadding + 0.5)
            verify(card.implicitHeight > 100)
        }

        function test_cardLook() {
            const card = createTemporaryObject(cardComponent, scene, { heading: "Satış", x: 10, y: 10 })
            const background = findChild(card, "workspaceCardBackground")
            verify(Qt.colorEqual(background.color, Theme.paper))
            compare(background.border.width, 1)
            verify(Qt.colorEqual(background.border.color, Theme.line))
            compare(background.radius, 0)
            const stripe = findChild(card, "workspaceCardStripe")
            compare(stripe.width, 3)
            compare(stripe.height, card.height)
            verify(Qt.colorEqual(stripe.color, Theme.accent))

            mouseMove(card, card.width / 2, card.height / 2)
            tryCompare(card, "hovered", true)
            verify(Qt.colorEqual(background.color, Theme.accentLight))
            verify(Qt.colorEqual(background.border.color, Theme.accent))

            // Focus wins over hover for the border; the fill follows hover.
            card.forceActiveFocus()
            compare(background.border.width, 2)
            verify(Qt.colorEqual(background.border.color, Theme.focus))
            verify(Qt.colorEqual(background.color, Theme.accentLight))
            mouseMove(scene, scene.width - 1, scene.height - 1)
            tryCompare(card, "hovered", false)
            verify(Qt.colorEqual(background.color, Theme.paper))
            verify(Qt.colorEqual(background.border.color, Theme.focus))
        }

        SignalSpy {
            id: clickSpy
            signalName: "clicked"
        }

        function test_cardClick() {
            const card = createTemporaryObject(cardComponent, scene, { heading: "Raporlar" })
            clickSpy.target = card
            clickSpy.clear()
            Clicks.at(this, card)
            compare(clickSpy.count, 1)
            card.enabled = false
            Clicks.at(this, card)
            compare(clickSpy.count, 1, "a disabled card emits nothing")
        }
    }
}
