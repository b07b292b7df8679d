import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the question asked before a logout while a treasury posting's
// outcome is unknown, in a wide window and in the narrowest one.
TestCase {
    id: testCase
    name: "LogoutConfirmShots"
    when: windowShown

    QmlTestBackend { id: server }
    PendingWrites { id: pendingWrites }

    Component {
        id: mainComponent
        Main {}
    }

    function shoot(window, width, tag) {
        window.width = width
        tryCompare(window.contentItem, "width", width)
        window.requestLogout()
        const dialog = findChild(window, "logoutConfirm")
        tryCompare(dialog, "opened", true)
        compare(dialog.width, Math.min(width - 32, 420))
        // The pointer rests away from the buttons.
        mouseMove(window.contentItem, 4, 4)
        Settle.window(testCase, window.contentItem)
        grabImage(window.contentItem.parent).save(testArtifacts + "/" + tag + ".png")
        const unfit = FitCheck.check(window.contentItem.parent, tag)
        verify(unfit.length === 0, unfit.join("\n"))
        dialog.reject()
        tryCompare(dialog, "visible", false)
    }

    function test_question() {
        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        const app = findChild(window, "appController")
        server.route("POST", "/api/v1/auth/login", { access_token: "tok-shot", expires_in: 900 })
        server.route("GET", "/api/v1/auth/me", { username: "yonetici", role: "MASTER", id: "u-1" })
        app.session.login(server.serverAddress, "yonetici", "parola")
        tryCompare(app.session, "authenticated", true)
        tryVerify(() => !app.inventory.busy && !app.fx.ratesBusy)
        window.navigate(22)
        verify(pendingWrites.set(app, "treasury", true))
        window.height = 820
        shoot(window, 1280, "logout-confirm-wide")
        window.height = 760
        shoot(window, 360, "logout-confirm-narrow")
        verify(pendingWrites.set(app, "treasury", false))
        app.session.logout()
    }
}
