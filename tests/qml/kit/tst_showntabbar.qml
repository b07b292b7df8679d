import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

// The tab bar marks the tab its page shows, also when it is built between
// frames (its buttons come one by one after its index was set, as a page's
// body is built), and takes back a press on a tab the page did not show.
Item {
    id: root
    width: 600
    height: 200

    // The tab the page shows, and whether it shows a tab pressed.
    property int shown: 0
    property bool follows: true

    Component {
        id: bar
        ShownTabBar {
            width: 600
            shown: root.shown
            Repeater {
                model: ["01 · Satış", "02 · Stok", "03 · Maliyet"]
                TabButton {
                    required property int index
                    required property string modelData
                    objectName: "tab" + index
                    text: modelData
                    onClicked: if (root.follows) root.shown = index
                }
            }
        }
    }

    Loader {
        id: loader
        active: false
        asynchronous: true
        sourceComponent: bar
    }

    TestCase {
        name: "ShownTabBar"
        when: windowShown

        function checkedTabs() {
            const marked = []
            for (let i = 0; i < 3; ++i)
                if (findChild(loader.item, "tab" + i).checked)
                    marked.push(i)
            return marked
        }

        function built() {
            loader.active = true
            tryCompare(loader, "status", Loader.Ready)
            tryCompare(loader.item, "count", 3)
            return loader.item
        }

        function cleanup() {
            loader.active = false
            root.shown = 0
            root.follows = true
        }

        function test_builtBetweenFrames_data() {
            return [{ tag: "first tab", shown: 0 }, { tag: "middle tab", shown: 1 },
                    { tag: "last tab", shown: 2 }]
        }
        function test_builtBetweenFrames(data) {
            root.shown = data.shown
            const tabs = built()
            tryCompare(tabs, "currentIndex", data.shown)
            compare(checkedTabs(), [data.shown])
        }

        function test_followsThePage() {
            const tabs = built()
            Clicks.press(this, findChild(tabs, "tab1"))
            tryCompare(tabs, "currentIndex", 1)
            root.shown = 2
            tryCompare(tabs, "currentIndex", 2)
            compare(checkedTabs(), [2])
        }

        function test_aPressThePageDoesNotTakeIsTakenBack() {
            const tabs = built()
            root.follows = false
            Clicks.press(this, findChild(tabs, "tab2"))
            tryCompare(tabs, "currentIndex", 0)
            compare(checkedTabs(), [0])
        }
    }
}
