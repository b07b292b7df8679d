import QtQuick
import QtQuick.Controls.Basic
import QtTest

// A tool tip that shows over a scrolled view lets the wheel through to it.
Item {
    id: scene
    width: 400
    height: 400

    Flickable {
        id: view
        anchors.fill: parent
        contentHeight: 2000
        boundsBehavior: Flickable.StopAtBounds

        Rectangle {
            id: row
            y: 150
            width: 400
            height: 60
            color: "#E5EBF1"

            ToolTip {
                id: tip
                text: "Kablo & Ortakları Ticaret Sanayi ve Dış Ticaret Anonim Şirketi"
            }
        }
    }

    TestCase {
        name: "ToolTipWheel"
        when: windowShown

        function test_wheelOverATipScrollsTheView() {
            tip.open()
            tryCompare(tip, "opened", true)
            const middle = tip.contentItem.mapToItem(scene, tip.contentItem.width / 2, tip.contentItem.height / 2)
            // The pointer is over the tip: the tip is the topmost item of the
            // window's overlay there, above the view.
            const shownTip = tip.contentItem.parent
            const overlay = shownTip.parent
            const inOverlay = scene.mapToItem(overlay, middle.x, middle.y)
            compare(overlay.childAt(inOverlay.x, inOverlay.y), shownTip)
            verify(view.contains(view.mapFromItem(scene, middle.x, middle.y)))
            mouseWheel(scene, middle.x, middle.y, 0, -120)
            tryVerify(() => view.contentY > 0, 2000, "the view scrolls under the tip")
            tip.close()
        }
    }
}
