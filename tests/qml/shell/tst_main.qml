import QtQuick
import QtTest
import Yarnelit

TestCase {
    name: "Main"

    Component {
        id: mainComponent
        Main {}
    }

    function test_mainWindowHoldsOneApplicationObject() {
        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        compare(window.visible, true)
        compare(window.objectName, "mainWindow")
        const backend = findChild(window, "appController")
        verify(backend !== null)
        const members = ["fx", "catalogs", "references", "photos", "finance", "treasury", "documents",
                         "business", "field", "reports", "pos", "settings", "session", "inventory",
                         "productDetails", "imports", "discovery", "accounts", "commerce", "purchases",
                         "packaging", "labels", "hr", "lookup", "counts", "scanner"]
        for (const name of members)
            verify(backend[name] !== null && backend[name] !== undefined, name)
        compare(backend.session.authenticated, false)
        compare(Theme.inWorkspace, false)
        verify(window.title.endsWith(" · Güvenli giriş | ZUV Software"), window.title)
    }
}
