import QtQuick
import QtTest
import YarnelitTest
import Yarnelit
import "../support/Settle.js" as Settle

// A picture of the form controls in their states and of the whole icon set in
// its three variants, saved as kit-controls.png in the artifacts folder.
Rectangle {
    id: scene
    width: 1180
    height: 670
    color: Theme.background

    readonly property var iconNames: [
        "arrow-down", "arrow-up", "barcode", "bell", "calendar", "cart", "check", "chevron-down",
        "chevron-left", "chevron-right", "chevron-up", "clock", "close", "copy", "currency-try",
        "customers", "dashboard", "delete", "download", "edit", "error", "eye", "filter", "help", "info",
        "inventory", "link", "lock", "logout", "mail", "menu", "minus", "moon", "package-check", "pdf",
        "plus", "print", "quote", "refresh", "reports", "save", "scan", "search", "send", "settings",
        "sort", "stock-in", "stock-out", "success", "sun", "supplier", "tag", "transfer", "upload",
        "warehouse", "warning"
    ]

    Column {
        x: 24
        y: 20
        spacing: 14

        Text {
            text: "Düğmeler"
            font.family: Theme.bodyFont
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.ink
        }
        Row {
            spacing: 12
            ActionButton { text: "Vazgeç" }
            ActionButton { id: hoveredButton; text: "Üzerinde"; iconName: "refresh" }
            ActionButton { text: "Kaydet"; iconName: "save"; primary: true }
            ActionButton { id: hoveredPrimary; text: "Gönder"; iconName: "send"; primary: true }
            ActionButton { text: "Taslağı at"; iconName: "delete"; destructive: true }
            ActionButton { id: hoveredDestructive; text: "Çıkış yap"; iconName: "logout"; destructive: true }
            ActionButton { text: "Kapalı"; iconName: "lock"; primary: true; enabled: false }
            ActionButton { text: "Kapalı"; iconName: "delete"; destructive: true; enabled: false }
        }
        Row {
            spacing: 12
            ActionButton { id: focusedButton; text: "Klavye odağı"; iconName: "check" }
            ActionButton { width: 130; text: "Bu metin tek satıra sığmayacak kadar uzun" }
            ActionButton { width: 130; wrapText: true; text: "Bu metin iki satıra kaydırılır" }
            ActionButton { text: "Ok" }
        }

        Text {
            text: "Alanlar"
            font.family: Theme.bodyFont
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.ink
        }
        Row {
            spacing: 12
            FormField { width: 200; placeholderText: "Ürün kodu" }
            FormField { width: 200; placeholderText: "Ürün adı"; text: "Pamuk iplik 20/1" }
            FormField { id: focusedField; width: 200; placeholderText: "Miktar"; text: "1.250,500" }
            FormField { width: 200; placeholderText: "Birim fiyat"; text: "12,34567"; errorText: "En fazla 4 ondalık basamak kullanın; binlik ayırıcı eklemeyin." }
            FormField { width: 200; placeholderText: "Kapalı alan"; text: "Salt okunur"; enabled: false }
        }
        Row {
            spacing: 12
            FormSelect { width: 200; model: ["Türk lirası", "ABD doları", "Euro"] }
            FormSelect { id: focusedSelect; width: 200; model: ["Ana depo", "Şube deposu"] }
            FormSelect { width: 200; model: ["Kapalı seçim"]; enabled: false }
            FormCheckBox { text: "Beni hatırla" }
            FormCheckBox { text: "Hesap etkin"; checked: true }
            FormCheckBox { id: focusedCheck; text: "Odakta" }
            FormCheckBox { text: "Kapalı"; enabled: false }
        }

        Text {
            text: "Simgeler: light, white, disabled (24 ve 18 piksel)"
            font.family: Theme.bodyFont
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.ink
        }
        Repeater {
            model: [
                { variant: "light", surface: Theme.paper },
                { variant: "white", surface: Theme.accent },
                { variant: "disabled", surface: Theme.disabled }
            ]
            delegate: Rectangle {
                required property var modelData
                width: 1132
                height: 84
                radius: 8
                color: modelData.surface
                border.color: Theme.line
                Grid {
                    x: 10
                    y: 8
                    columns: 28
                    spacing: 16
                    rowSpacing: 10
                    Repeater {
                        model: scene.iconNames
                        delegate: AssetIcon {
                            required property string modelData
                            required property int index
                            name: modelData
                            variant: parent.parent.modelData.variant
                            width: index % 2 ? 18 : 24
                            height: width
                        }
                    }
                }
            }
        }
    }

    TestCase {
        name: "KitScreenshot"
        when: windowShown

        // Only one control at a time has the pointer or the keyboard focus, so
        // each picture shows another pair of them.
        function test_saveScreenshots_data() {
            return [
                { tag: "kit-controls", hover: hoveredButton, focus: focusedField, reason: Qt.OtherFocusReason },
                { tag: "kit-controls-button-focus", hover: hoveredPrimary, focus: focusedButton,
                  reason: Qt.TabFocusReason },
                { tag: "kit-controls-select-focus", hover: hoveredDestructive, focus: focusedSelect,
                  reason: Qt.TabFocusReason },
                { tag: "kit-controls-check-focus", hover: hoveredButton, focus: focusedCheck,
                  reason: Qt.TabFocusReason },
            ]
        }
        function test_saveScreenshots(data) {
            Settle.window(this, scene)
            mouseMove(data.hover, 10, 10)
            tryCompare(data.hover, "hovered", true)
            data.focus.forceActiveFocus(data.reason)
            tryCompare(data.focus, "activeFocus", true)
            Settle.window(this, scene)
            grabImage(scene).save(testArtifacts + "/" + data.tag + ".png")
            const unfit = FitCheck.check(scene, data.tag)
            verify(unfit.length === 0, unfit.join("\n"))
        }
    }
}
