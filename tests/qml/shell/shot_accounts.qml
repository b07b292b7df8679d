import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the users page and the settings page as a person sees them,
// wide and narrow, with their dialogs, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 820
    color: Theme.background

    Component {
        id: backendComponent
        QmlTestBackend {
            // Built with the fixture, the accounts controller sees the
            // sign-in as the application's does.
            readonly property AccountsController controller: accounts
        }
    }
    Component {
        id: usersComponent
        UsersPage { anchors.fill: parent; anchors.margins: 8 }
    }
    Component {
        id: settingsComponent
        SettingsPage { anchors.fill: parent; anchors.margins: 8 }
    }

    readonly property var accounts: [
        { "id": "u-self", "username": "ayse.kaya", "role": "ADMIN", "is_active": true, "hr_access": false },
        { "id": "u-2", "username": "mehmet.demir", "role": "SELLER", "is_active": true, "hr_access": false },
        { "id": "u-3", "username": "zeynep.ak", "role": "MASTER", "is_active": true, "hr_access": false },
        { "id": "u-4", "username": "<b>depo</b> sorumlusu", "role": "TECHNICIAN", "is_active": false,
          "hr_access": false },
        { "id": "u-5", "username": "insan.kaynaklari", "role": "USER", "is_active": true, "hr_access": true },
        { "id": "u-6", "username": "eski.yonetici", "role": "MANAGER", "is_active": true, "hr_access": false },
    ]

    TestCase {
        name: "AccountsScreenshot"
        when: windowShown

        property var backend: null
        property var page: null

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
        function signIn(role, remember) {
            backend = backendComponent.createObject(scene)
            backend.setUsers(accounts, 46)
            backend.signIn("ayse", role, { id: "u-self", remember: remember === true })
            tryCompare(backend.session, "authenticated", true)
            tryCompare(backend.session, "busy", false)
            tryCompare(backend.controller, "busy", false)
        }
        function usersPage(role) {
            signIn(role)
            page = usersComponent.createObject(scene, { controller: backend.controller, session: backend.session })
            tryCompare(view().tableRows, "length", accounts.length)
        }
        function settingsPage(role, remember) {
            signIn(role, remember)
            page = settingsComponent.createObject(scene, { session: backend.session, settings: backend.settings,
                                                           accounts: backend.controller })
        }
        function cleanup() {
            if (page)
                page.destroy()
            if (backend)
                backend.destroy()
            page = null
            backend = null
            resizeScene(1280, 820)
        }
        // What the users page shows, built with it.
        function view() { return findChild(page, "usersView") }
        function openRow(index) {
            view().edit(view().tableRows[index])
            const editor = findChild(page, "accountEditor")
            tryCompare(editor, "opened", true)
            waitForItemPolished(findChild(editor.contentItem, "accountEditorColumn"))
            return editor
        }

        function test_usersList() {
            usersPage("ADMIN")
            backend.route("PATCH", "/api/v1/users/u-2", {})
            page.controller.update("u-2", "SELLER", true)
            tryCompare(backend.controller, "busy", false)
            save("accounts-users-list")
        }

        function test_usersListFailed() {
            usersPage("MASTER")
            backend.routeError("GET", "/api/v1/users", 503, "")
            page.controller.load("mehmet", 2)
            tryCompare(backend.controller, "failed", true)
            save("accounts-users-failed")
        }

        function test_usersEmpty() {
            signIn("MASTER")
            backend.setUsers([], 0)
            page = usersComponent.createObject(scene, { controller: backend.controller, session: backend.session })
            findChild(page, "accountSearch").text = "bulunmayan"
            page.controller.load("bulunmayan")
            tryCompare(backend.controller, "busy", false)
            save("accounts-users-empty")
        }

        function test_editorNewAccount() {
            usersPage("MASTER")
            view().clearForm()
            const button = findChild(page, "newAccountButton")
            waitForItemPolished(button.parent)
            Clicks.at(this, button)
            const editor = findChild(page, "accountEditor")
            tryCompare(editor, "opened", true)
            findChild(editor.contentItem, "accountUsername").text = "yeni.kullanici"
            findChild(editor.contentItem, "accountPassword").text = "kisa"
            save("accounts-editor-new")
        }

        function test_editorLimitedForAdmin() {
            usersPage("ADMIN")
            openRow(4)
            save("accounts-editor-admin-limited")
        }

        function test_editorOwnAccount() {
            usersPage("ADMIN")
            openRow(0)
            save("accounts-editor-own")
        }

        function test_editorMasterWithFailure() {
            usersPage("MASTER")
            const editor = openRow(1)
            backend.route("PATCH", "/api/v1/users/u-2", {})
            backend.routeError("POST", "/api/v1/users/u-2/password", 422, "Parola en az 16 karakter olmalı.")
            page.controller.update("u-2", "SELLER", true, "x".repeat(16))
            view().editorWriteSent = true
            tryCompare(backend.controller, "failed", true)
            tryCompare(backend.controller, "busy", false)
            save("accounts-editor-master-failure")
        }

        function test_review() {
            usersPage("MASTER")
            const editor = openRow(1)
            findChild(editor.contentItem, "accountPassword").text = "x".repeat(20)
            findChild(editor.contentItem, "accountActive").checked = false
            const saveButton = findChild(editor.contentItem, "saveAccountButton")
            waitForItemPolished(saveButton.parent)
            Clicks.at(this, saveButton)
            const review = findChild(page, "accountReviewDialog")
            tryCompare(review, "opened", true)
            save("accounts-review")
        }

        function test_usersNarrow() {
            resizeScene(380, 760)
            usersPage("MASTER")
            save("accounts-users-narrow")
            openRow(1)
            save("accounts-editor-narrow")
        }

        function test_settings() {
            settingsPage("ADMIN", true)
            save("accounts-settings")
        }

        function test_settingsWithCaAndBanner() {
            settingsPage("SELLER", true)
            compare(backend.settings.importTrustedCa("file://" + testFixtures + "/certs/ca.pem"), "")
            backend.setVaultFails(false, false, true)
            backend.session.forgetSavedLogin()
            tryCompare(backend.session, "busy", false)
            const scroll = findChild(page, "settingsScroll")
            scroll.contentY = Math.max(0, scroll.contentHeight - scroll.height)
            save("accounts-settings-ca-banner")
        }

        function test_passwordDialog() {
            settingsPage("USER", false)
            backend.routeError("POST", "/api/v1/auth/change-password", 400, "Mevcut parola hatalı.")
            Settle.layOut(scene)
            Clicks.at(this, findChild(page, "openPasswordDialog"))
            const dialog = findChild(page, "passwordEditorDialog")
            tryCompare(dialog, "opened", true)
            page.accounts.changePassword("yanlis", "y".repeat(16))
            tryCompare(backend.controller, "failed", true)
            findChild(dialog.contentItem, "currentPassword").text = "eski"
            findChild(dialog.contentItem, "newPassword").text = "y".repeat(16)
            findChild(dialog.contentItem, "repeatPassword").text = "y".repeat(15)
            save("accounts-password-dialog")
            dialog.close()
        }

        function test_settingsNarrow() {
            resizeScene(380, 760)
            settingsPage("MASTER", false)
            save("accounts-settings-narrow")
        }
    }
}
