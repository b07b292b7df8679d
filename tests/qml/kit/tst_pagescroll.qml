import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit

// The scrolled part of a page inside a page that scrolls too: a mouse drag
// moves its content, the wheel moves it while it has further to go and then
// the page around it.
Item {
    id: scene
    width: 400
    height: 400

    Flickable {
        id: outer
        anchors.fill: parent
        contentHeight: 1400
        boundsBehavior: Flickable.StopAtBounds

        Column {
            width: outer.width

            Rectangle { width: parent.width; height: 60; color: "#E5EBF1" }
            PageScroll {
                id: inner
                width: parent.width
                height: 200

                Column {
                    width: inner.availableWidth
                    Repeater {
                        model: 12
                        ActionButton { width: parent.width; height: 50; text: "Satır " + index }
                    }
                }
            }
            Rectangle { width: parent.width; height: 1140; color: "#FFFFFF" }
        }
    }

    TestCase {
        name: "PageScroll"
        when: windowShown

        function init() {
            outer.contentY = 0
            inner.contentItem.contentY = 0
            wait(0)
        }
        function settle(view) {
            tryVerify(() => !view.moving, 3000)
        }

        // Over its buttons too, as a person drags a page.
        function test_dragMovesTheContent() {
            mouseDrag(inner, 100, 150, 0, -100, Qt.LeftButton, Qt.NoModifier, 20)
            settle(inner.contentItem)
            verify(inner.contentItem.contentY > 50, "moved by " + inner.contentItem.contentY)
            compare(outer.contentY, 0)
        }

        function test_wheelMovesItThenThePage_data() {
            return [
                { tag: "with further to go", start: 0, innerMoves: true, outerMoves: false },
                { tag: "at its end", start: -1, innerMoves: false, outerMoves: true }
            ]
        }
        function test_wheelMovesItThenThePage(data) {
            const view = inner.contentItem
            const end = view.contentHeight - view.height
            view.contentY = data.start < 0 ? end : data.start
            const before = view.contentY
            mouseWheel(inner, 100, 100, 0, -120)
            settle(view)
            settle(outer)
            compare(view.contentY > before, data.innerMoves, "the scroll view at " + view.contentY)
            compare(outer.contentY > 0, data.outerMoves, "the page at " + outer.contentY)
        }
    }
}
