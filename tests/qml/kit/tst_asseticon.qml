import QtQuick
import QtQuick.Window
import QtTest
import Yarnelit

// Runs at several device pixel ratios (QT_SCALE_FACTOR).
TestCase {
    id: testCase
    name: "AssetIcon"
    when: windowShown
    width: 400
    height: 200

    // The ratio of the screen that shows the test's window.
    readonly property real ratio: Screen.devicePixelRatio

    readonly property var iconNames: [
        "arrow-down", "arrow-up", "barcode", "bell", "calendar", "cart", "check", "chevron-down",
        "chevron-left", "chevron-right", "chevron-up", "clock", "close", "copy", "currency-try",
        "customers", "dashboard", "delete", "download", "edit", "error", "eye", "filter", "help", "info",
        "inventory", "link", "lock", "logout", "mail", "menu", "minus", "moon", "package-check", "pdf",
        "plus", "print", "quote", "refresh", "reports", "save", "scan", "search", "send", "settings",
        "sort", "stock-in", "stock-out", "success", "sun", "supplier", "tag", "transfer", "upload",
        "warehouse", "warning"
    ]

    Component {
        id: iconComponent
        AssetIcon { name: "check" }
    }

    function imageOf(icon) {
        return findChild(icon, "assetIconImage")
    }

    function test_defaults() {
        const icon = createTemporaryObject(iconComponent, testCase)
        compare(icon.variant, "light")
        compare(icon.implicitWidth, 20)
        compare(icon.implicitHeight, 20)
        const image = imageOf(icon)
        compare(image.source, "qrc:/visual/icons/light/check.svg")
        compare(image.fillMode, Image.PreserveAspectFit)
        compare(image.width, icon.width)
        compare(image.height, icon.height)
        compare(image.Accessible.ignored, true)
    }

    function test_everyIconInEveryVariant_data() {
        const rows = []
        for (const variant of ["light", "white", "disabled"]) {
            for (const name of iconNames)
                rows.push({ tag: variant + "/" + name, name: name, variant: variant })
        }
        return rows
    }
    function test_everyIconInEveryVariant(data) {
        compare(iconNames.length, 56)
        const icon = createTemporaryObject(iconComponent, testCase, { name: data.name, variant: data.variant })
        const image = imageOf(icon)
        tryCompare(image, "status", Image.Ready)
        compare(image.source, "qrc:/visual/icons/" + data.variant + "/" + data.name + ".svg")
    }

    function test_drawsNothing_data() {
        return [
            { tag: "empty name", name: "", variant: "light", status: Image.Null, warning: "" },
            { tag: "unknown name", name: "rocket", variant: "light", status: Image.Error,
              warning: "qrc:/visual/icons/light/rocket.svg" },
            { tag: "unknown variant", name: "check", variant: "dark", status: Image.Error,
              warning: "qrc:/visual/icons/dark/check.svg" },
        ]
    }
    function test_drawsNothing(data) {
        if (data.warning !== "")
            ignoreWarning(new RegExp(data.warning.replace(/[.\/]/g, "\\$&")))
        const icon = createTemporaryObject(iconComponent, testCase, { name: data.name, variant: data.variant })
        const image = imageOf(icon)
        tryCompare(image, "status", data.status)
        compare(image.paintedWidth, 0)
        if (data.name === "")
            compare(String(image.source), "")
    }

    // The raster follows the item's size in physical pixels.
    function test_rasterSize_data() {
        return [
            { tag: "18 px", size: 18, expected: { "1": 18, "1.5": 27, "2": 36 } },
            { tag: "20 px", size: 20, expected: { "1": 20, "1.5": 30, "2": 40 } },
            { tag: "19 px rounds up", size: 19, expected: { "1": 19, "1.5": 29, "2": 38 } },
        ]
    }
    function test_rasterSize(data) {
        const ratio = String(testCase.ratio)
        verify(data.expected.hasOwnProperty(ratio), "unexpected device pixel ratio " + ratio)
        const icon = createTemporaryObject(iconComponent, testCase, { width: data.size, height: data.size })
        const image = imageOf(icon)
        tryCompare(image, "status", Image.Ready)
        compare(image.sourceSize.width, data.expected[ratio])
        compare(image.sourceSize.height, data.expected[ratio])
    }

    function test_rasterFollowsResize() {
        const icon = createTemporaryObject(iconComponent, testCase, { width: 18, height: 18 })
        const image = imageOf(icon)
        const ratio = testCase.ratio
        icon.width = 24
        icon.height = 24
        compare(image.sourceSize.width, Math.ceil(24 * ratio))
        compare(image.sourceSize.height, Math.ceil(24 * ratio))
        tryCompare(image, "status", Image.Ready)
    }
}
