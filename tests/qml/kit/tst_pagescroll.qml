import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit

// The scrolled part of a page inside a page that scrolls too: a mouse drag
// moves its content, the wheel moves it while it has further to go and then
// the page around it. One turning of the wheel stays with the view it moves:
// a page turned beside a long list goes on past it.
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
            Rectangle { width: parent.width; height: 140; color: "#FFFFFF" }
            ListView {
                id: rows
                width: parent.width
                height: 300
                clip: true
                model: 5000
                delegate: Rectangle { width: ListView.view.width; height: 40; color: index % 2 ? "#F4F6F8" : "#FFFFFF" }
            }
            Rectangle { width: parent.width; height: 700; color: "#FFFFFF" }
        }
    }

    TestCase {
        name: "PageScroll"
        when: windowShown

        function init() {
            outer.contentY = 0
            inner.contentItem.contentY = 0
            rows.contentY = 0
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

        // Turned over the strip above the list, the page moves, the list
        // comes under the pointer, and the page goes on to its end: the list
        // is not moved. Turned afresh over the list (the pointer moved), the
        // list moves.
        function test_oneTurningStaysWithThePage() {
            const strip = outer.contentItem.mapToItem(scene, 100, 60 + 200 + 70)
            for (let notch = 0; notch < 40; ++notch)
                mouseWheel(scene, strip.x, strip.y, 0, -120)
            settle(outer)
            compare(outer.contentY, outer.contentHeight - outer.height, "the page at its end")
            compare(rows.contentY, 0, "the list left where it was")

            outer.contentY = 300
            const overList = rows.mapToItem(scene, 200, 150)
            verify(overList.y > 0 && overList.y < scene.height, "the list in view")
            mouseWheel(scene, overList.x, overList.y, 0, -120)
            settle(rows)
            verify(rows.contentY > 0, "a turning over the list moves the list")
        }
    }
}
