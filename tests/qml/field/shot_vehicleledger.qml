import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"
import "../support/Settle.js" as Settle

// Pictures of the vehicle ledger tab of the field workspace as a person sees
// them, wide and narrow: a period of entries with its totals, and the review
// of a fuel receipt. Saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 860
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    FieldFixture {
        id: fixture
        backend: backend
    }

    FieldWorkspace {
        id: workspace
        anchors.fill: parent
        anchors.margins: 8
        controller: backend.field
        inventory: backend.inventory
        lookup: backend.lookup
        session: backend.session
    }

    TestCase {
        name: "VehicleLedgerScreenshot"
        when: windowShown

        function part(name) { return findChild(workspace, name) }
        function inDialog(popup, name) {
            return findChild(popup.contentItem, name) || findChild(popup.footer, name)
        }
        function waitOpened(name) {
            tryVerify(() => part(name) !== null && part(name).opened, 5000, name + " opens")
        }
        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }

        function initTestCase() {
            fixture.signIn(this)
            workspace.showLedger({}, {})
            fixture.settle(this)
            tryVerify(() => part("vehicleLedgerTable").rows.length === fixture.entries.length)
        }

        function shoot(suffix) {
            save("vehicleledger-list-" + suffix)
            const ledger = part("vehicleLedgerPage")
            ledger.openContext(fixture.vehicles[0], {})
            fixture.settle(this)
            ledger.begin("FUEL")
            waitOpened("vehicleEntryDialog")
            const entry = part("vehicleEntryDialog")
            findChild(entry.form, "vehicleEntry_amount_total").text = "1850,00"
            findChild(entry.form, "vehicleEntry_liters").text = "38,4"
            findChild(entry.form, "vehicleEntry_merchant").text = "Shell Ümraniye"
            save("vehicleledger-entry-" + suffix)
            Clicks.press(this, inDialog(entry, "vehicleEntryPreview"))
            waitOpened("vehicleEntryReview")
            save("vehicleledger-review-" + suffix)
            part("vehicleEntryReview").reject()
            entry.cancelEntry()
            tryVerify(() => !entry.opened)
            ledger.openContext({}, {})
            fixture.settle(this)
        }

        function test_wide() {
            resizeScene(1280, 860)
            shoot("wide")
        }

        function test_narrow() {
            resizeScene(620, 900)
            shoot("narrow")
        }
    }
}
