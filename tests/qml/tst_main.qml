import QtQuick
import QtTest
import Yarnelit

TestCase {
    name: "Main"

    Component {
        id: mainComponent
        Main {}
    }

    function test_mainWindowLoads() {
        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        compare(window.visible, true)
    }
}
