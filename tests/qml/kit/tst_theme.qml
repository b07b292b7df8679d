import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

TestCase {
    id: testCase
    name: "Theme"

    function test_colours_data() {
        return [
            { tag: "background", value: "#F3F6FA" },
            { tag: "panel", value: "#FFFFFF" },
            { tag: "paper", value: "#FFFFFF" },
            { tag: "ink", value: "#13273F" },
            { tag: "muted", value: "#53667C" },
            { tag: "line", value: "#CFD9E4" },
            { tag: "strongLine", value: "#9AAFC2" },
            { tag: "accent", value: "#067580" },
            { tag: "accentHover", value: "#066C78" },
            { tag: "accentPressed", value: "#055763" },
            { tag: "accentText", value: "#FFFFFF" },
            { tag: "accentLight", value: "#E5F3F3" },
            { tag: "raised", value: "#EAF0F5" },
            { tag: "selection", value: "#DDF2F0" },
            { tag: "focus", value: "#2563EB" },
            { tag: "disabled", value: "#E5EBF1" },
            { tag: "disabledText", value: "#5A6A7C" },
            { tag: "positive", value: "#15754F" },
            { tag: "positiveLight", value: "#E5F3F3" },
            { tag: "danger", value: "#BD3346" },
            { tag: "dangerHover", value: "#A3293A" },
            { tag: "dangerLight", value: "#FFF0F2" },
            { tag: "warning", value: "#80520D" },
            { tag: "warningLight", value: "#FFF5DF" },
        ]
    }
    function test_colours(data) {
        verify(Qt.colorEqual(Theme[data.tag], data.value), data.tag + " is " + Theme[data.tag])
    }

    // Every text colour reads at 4.5:1 or more on the surfaces it is drawn
    // on, disabled buttons and tool tips included.
    function test_textContrast_data() {
        return [
            ["ink", "panel"], ["ink", "background"], ["ink", "raised"], ["ink", "selection"],
            ["ink", "accentLight"], ["ink", "warningLight"], ["ink", "dangerLight"],
            ["muted", "paper"], ["muted", "background"], ["muted", "raised"],
            ["disabledText", "disabled"], ["disabledText", "paper"], ["muted", "disabled"],
            ["accentText", "accent"], ["accentText", "accentHover"], ["accentText", "accentPressed"],
            ["accentText", "danger"], ["accentText", "dangerHover"], ["accentText", "ink"],
            ["accent", "paper"], ["danger", "dangerLight"], ["danger", "paper"],
            ["warning", "warningLight"], ["positive", "positiveLight"]
        ].map(pair => ({ tag: pair[0] + " on " + pair[1], text: pair[0], surface: pair[1] }))
    }
    function test_textContrast(data) {
        const ratio = FitCheck.contrast(Theme[data.text], Theme[data.surface])
        verify(ratio >= 4.5, data.tag + ": " + ratio.toFixed(2) + ":1")
    }

    function test_fonts() {
        compare(Theme.bodyFont, "Google Sans Flex")
        compare(Theme.monoFont, Theme.bodyFont)
        // The family is installed from the resources, so text really uses it.
        verify(Qt.fontFamilies().indexOf(Theme.bodyFont) >= 0)
        verify(Qt.colorEqual(Theme.positiveLight, Theme.accentLight))
    }

    Component {
        id: metricsComponent
        TextMetrics {
            font.family: Theme.bodyFont
            font.pixelSize: 40
            text: "Sayım belgesini kaydet"
        }
    }

    // Each weight the client asks for has a face of its own: a heavier face
    // is wider, where a missing one would fall back to Regular (or a faked
    // Bold) with the same widths.
    function test_everyWeightHasItsFace() {
        const widths = [Font.Normal, Font.Medium, Font.DemiBold, Font.Bold].map(weight => {
            const metrics = createTemporaryObject(metricsComponent, testCase, { "font.weight": weight })
            return metrics.advanceWidth
        })
        for (let i = 1; i < widths.length; ++i)
            verify(widths[i] > widths[i - 1], "widths by weight: " + widths.join(", "))
    }

    function test_onlyFlagsAreWritable() {
        compare(Theme.inWorkspace, false)
        compare(Theme.helpVisible, false)
        Theme.helpVisible = true
        compare(Theme.helpVisible, true)
        Theme.inWorkspace = true
        Theme.inWorkspace = false
        // Signing in and out leaves the help flag as the user left it.
        compare(Theme.helpVisible, true)
        Theme.helpVisible = false
        let refused = false
        try {
            Theme.accent = "#000000"
        } catch (e) {
            refused = true
        }
        verify(refused)
        verify(Qt.colorEqual(Theme.accent, "#067580"))
    }
}
