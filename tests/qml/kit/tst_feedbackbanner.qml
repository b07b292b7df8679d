import QtQuick
import QtQuick.Layouts
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

Item {
    id: scene
    width: 700
    height: 500

    TestCase {
        name: "FeedbackBanner"
        when: windowShown

        Component {
            id: bannerComponent
            FeedbackBanner { width: 400 }
        }
        Component {
            id: narrowComponent
            ColumnLayout {
                property alias banner: narrowBanner
                width: 40
                FeedbackBanner {
                    id: narrowBanner
                    Layout.fillWidth: true
                    severity: "error"
                    text: "Bağlantı kurulamadı, lütfen yeniden deneyin."
                }
            }
        }
        Component {
            id: spyComponent
            SignalSpy { signalName: "dismissed" }
        }

        function make(properties) {
            const banner = createTemporaryObject(bannerComponent, scene, properties || {})
            verify(banner !== null)
            return banner
        }
        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function test_severity_data() {
            return [
                { tag: "error", severity: "error", attention: true, icon: "error", background: "dangerLight",
                  tone: "danger", heading: "İşlem tamamlanamadı", headingShown: true },
                { tag: "warning", severity: "warning", attention: true, icon: "warning", background: "warningLight",
                  tone: "warning", heading: "Kontrol gerekiyor", headingShown: true },
                { tag: "pending", severity: "pending", attention: true, icon: "clock", background: "warningLight",
                  tone: "warning", heading: "Sonuç henüz doğrulanmadı", headingShown: true },
                { tag: "success", severity: "success", attention: false, icon: "check", background: "accentLight",
                  tone: "positive", heading: "İşlem tamamlandı", headingShown: false },
                { tag: "info", severity: "info", attention: false, icon: "info", background: "accentLight",
                  tone: "accent", heading: "Bilgilendirme", headingShown: false },
                { tag: "empty", severity: "", attention: false, icon: "info", background: "accentLight",
                  tone: "accent", heading: "Bilgilendirme", headingShown: false },
                { tag: "capitalised Error", severity: "Error", attention: false, icon: "info",
                  background: "accentLight", tone: "accent", heading: "Bilgilendirme", headingShown: false },
                { tag: "unknown word", severity: "fatal", attention: false, icon: "info", background: "accentLight",
                  tone: "accent", heading: "Bilgilendirme", headingShown: false },
            ]
        }
        function test_severity(data) {
            const banner = make({ text: "Mesaj", severity: data.severity })
            compare(banner.visible, true)
            compare(banner.needsAttention, data.attention)
            compare(banner.heading, data.heading)
            compare(findChild(banner, "feedbackIcon").name, data.icon)
            compare(findChild(banner, "feedbackIcon").variant, "light")
            compare(findChild(banner, "feedbackIcon").width, 20)
            sameColour(banner.color, Theme[data.background], "background")
            sameColour(banner.tone, Theme[data.tone], "tone")
            sameColour(findChild(banner, "feedbackStrip").color, Theme[data.tone], "strip")
            compare(findChild(banner, "feedbackStrip").width, 3)
            const border = banner.border.color
            sameColour(Qt.rgba(border.r, border.g, border.b, 1), Theme[data.tone], "border colour")
            fuzzyCompare(border.a, 0.22, 0.01)
            const heading = findChild(banner, "feedbackHeading")
            compare(heading.visible, data.headingShown)
            compare(heading.text, data.heading)
            sameColour(heading.color, Theme[data.tone], "heading")
        }

        function test_title_data() {
            return [
                { tag: "info with a title", severity: "info", tone: "accent" },
                { tag: "error with a title", severity: "error", tone: "danger" },
                { tag: "success with a title", severity: "success", tone: "positive" },
            ]
        }
        function test_title(data) {
            const banner = make({ text: "Mesaj", title: "Parola kaydı", severity: data.severity })
            compare(banner.heading, "Parola kaydı")
            const heading = findChild(banner, "feedbackHeading")
            compare(heading.visible, true)
            compare(heading.text, "Parola kaydı")
            compare(heading.font.pixelSize, 11)
            compare(heading.font.bold, true)
            sameColour(heading.color, Theme[data.tone], "heading")
        }

        function test_visibility_data() {
            return [
                { tag: "no text", props: {}, visible: false },
                { tag: "no text with a title", props: { title: "Başlık" }, visible: false },
                { tag: "no text, error", props: { severity: "error" }, visible: false },
                { tag: "no text, dismissible", props: { dismissible: true }, visible: false },
                { tag: "one character", props: { text: "x" }, visible: true },
            ]
        }
        function test_visibility(data) {
            compare(make(data.props).visible, data.visible)
        }

        function test_ownerMayBindVisibility() {
            const banner = make({ visible: true })
            compare(banner.visible, true)
            banner.text = "Mesaj"
            banner.visible = false
            compare(banner.visible, false)
        }

        function test_textIsPlain() {
            const banner = make({ text: "<b>kalın</b> & <a href='x'>bağlantı</a>\nikinci satır\nüçüncü", title: "<i>t</i>" })
            const message = findChild(banner, "feedbackText")
            compare(message.text, "<b>kalın</b> & <a href='x'>bağlantı</a>\nikinci satır\nüçüncü")
            compare(message.textFormat, Text.PlainText)
            compare(message.font.pixelSize, 13)
            sameColour(message.color, Theme.ink, "message")
            tryCompare(message, "lineCount", 3)
            compare(findChild(banner, "feedbackHeading").textFormat, Text.PlainText)
        }

        function test_dismissible() {
            const plain = make({ text: "Mesaj" })
            compare(findChild(plain, "feedbackClose").visible, false)

            const banner = make({ text: "Mesaj", dismissible: true })
            const close = findChild(banner, "feedbackClose")
            compare(close.visible, true)
            compare(close.text, "×")
            compare(close.Accessible.name, "Bildirimi kapat")
            const spy = createTemporaryObject(spyComponent, scene, { target: banner })
            Clicks.at(this, close)
            compare(spy.count, 1)
            // Closing is the owner's business: the banner keeps its message.
            compare(banner.visible, true)
            compare(banner.text, "Mesaj")
            Clicks.at(this, close)
            compare(spy.count, 2)
            banner.text = ""
            compare(banner.visible, false)
        }

        // A page holds many banners that never speak: an empty one is only its
        // frame, and what it says is built with its first message and kept.
        function test_emptyBannerBuildsItsMessageOnFirstText() {
            const banner = make()
            compare(banner.visible, false)
            compare(findChild(banner, "feedbackText"), null)
            compare(findChild(banner, "feedbackIcon"), null)
            banner.severity = "error"
            banner.text = "Kayıt bulunamadı."
            const message = findChild(banner, "feedbackText")
            verify(message !== null)
            compare(message.text, "Kayıt bulunamadı.")
            compare(findChild(banner, "feedbackIcon").name, "error")
            compare(banner.visible, true)
            banner.text = ""
            compare(banner.visible, false)
            compare(findChild(banner, "feedbackText"), message)
            banner.text = "Yeniden denendi."
            compare(message.text, "Yeniden denendi.")
            compare(banner.implicitHeight, message.parent.parent.implicitHeight + 16)
        }

        function test_size() {
            const banner = make({ text: "Kısa" })
            compare(banner.implicitWidth, 320)
            const row = findChild(banner, "feedbackTextColumn").parent
            compare(banner.implicitHeight, row.implicitHeight + 16)
            compare(row.y, 8)
            compare(row.x, 8)
        }

        function test_narrowLayoutWraps() {
            const holder = createTemporaryObject(narrowComponent, scene)
            const banner = holder.banner
            compare(banner.width, 40)
            const column = findChild(banner, "feedbackTextColumn")
            compare(column.width, 0)
            banner.parent.width = 200
            compare(banner.width, 200)
            const message = findChild(banner, "feedbackText")
            tryVerify(function() { return message.lineCount > 1 })
            compare(column.width, 200 - 16 - 20 - 6)
            tryCompare(banner, "implicitHeight", findChild(banner, "feedbackTextColumn").parent.implicitHeight + 16)
            compare(banner.height, banner.implicitHeight)
        }
    }
}
