import QtQuick
import QtQuick.Window
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the sign-in page at three widths and of its dialogs, saved in
// the artifacts folder.
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: backendComponent
        SignInBackend {}
    }
    Component {
        id: windowComponent
        Window {
            id: window
            required property var backend
            property alias page: loginPage
            visible: true
            color: Theme.panel

            LoginPage {
                id: loginPage
                anchors.fill: parent
                session: window.backend.session
                settings: window.backend.settings
                discovery: window.backend.discovery
                scanner: window.backend.scanner
            }
        }
    }

    TestCase {
        id: test
        name: "SignInScreenshot"
        when: windowShown

        property var backend: null
        property var window: null

        function init() {
            backend = createTemporaryObject(backendComponent, test)
            backend.setSearchWindow(300)
        }
        function cleanup() {
            if (window)
                window.destroy()
            window = null
            wait(0)
        }
        function show(w, h) {
            window = windowComponent.createObject(test, { backend: backend, width: w, height: h })
            tryCompare(window, "visible", true)
            Frames.next(window.contentItem)
        }
        function child(name) { return backend.find(window.page, "objectName", name) }
        function save(name) {
            const images = backend.findAll(window.page, "objectName", "loginBrandArtwork")
            for (const image of images)
                tryVerify(() => image.status !== Image.Loading)
            Settle.window(this, window.contentItem)
            grabImage(window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        function rememberAyse() {
            compare(backend.settings.selectServer("https://192.168.1.20:8443", "Merkez Depo"), "")
            backend.remember(backend.settings.serverUrl, "ayse", "gizli")
            backend.settings.lastUsername = "ayse"
        }

        function test_pages_data() {
            return [
                { tag: "signin-wide-empty", w: 1280, h: 820 },
                { tag: "signin-wide-remembered", w: 1280, h: 820, remembered: true },
                { tag: "signin-narrow", w: 820, h: 900, remembered: true },
                { tag: "signin-phone", w: 420, h: 900 },
            ]
        }
        function test_pages(data) {
            if (data.remembered)
                rememberAyse()
            show(data.w, data.h)
            if (data.remembered) {
                // A refused sign-in and a store that could not delete leave their banners.
                backend.setVaultFails(false, false, true)
                window.page.session.forgetSavedLogin()
                tryVerify(() => window.page.session.credentialMessage !== "")
                window.page.session.loginWithOptions(window.page.settings.serverUrl, "ayse", "", true)
                verify(window.page.session.error !== "")
            }
            save(data.tag)
        }

        function test_serverChooser() {
            backend.announce([
                { name: "Merkez Depo", url: "https://192.168.1.20:8443" },
                { name: "", url: "https://depo-2.local:9443" },
            ])
            compare(backend.settings.importTrustedCa(backend.fixtureUrl("certs/ca.pem")), "")
            show(1280, 900)
            window.page.caExpanded = true
            Clicks.at(this, child("chooseServerButton"))
            const dialog = child("serverSelectionDialog")
            tryCompare(dialog, "opened", true)
            tryCompare(child("discoveredServers"), "count", 2)
            tryCompare(backend.discovery, "searching", false)
            dialog.addressField.text = "depo sunucusu"
            waitForItemPolished(dialog.contentItem)
            Clicks.at(this, child("useServerButton"))
            compare(window.page.connectionError !== "", true)
            save("signin-server-chooser")
        }

        function test_profileDialog() {
            show(1280, 900)
            Clicks.at(this, child("openClientProfileButton"))
            const dialog = child("clientProfileDialog")
            tryCompare(dialog, "opened", true)
            dialog.inspect(backend.writeProfile("merkez.yclient"))
            save("signin-profile-preview")
            dialog.inspect(backend.writeProfile("bozuk.yclient", { ca: "expired-ca.pem" }))
            save("signin-profile-invalid")
        }

        function test_codeScanner() {
            show(1280, 900)
            Clicks.at(this, child("openClientProfileButton"))
            const dialog = child("clientProfileDialog")
            tryCompare(dialog, "opened", true)
            const scan = backend.find(dialog, "title", "QR / barkod oku")
            scan.open()
            tryCompare(scan, "opened", true)
            backend.setCameraPresent(false)
            Clicks.at(this, backend.find(scan, "iconName", "scan"))
            tryCompare(backend.scanner, "active", false)
            save("signin-code-scanner")
        }

        function test_aboutDialog() {
            show(1280, 900)
            Clicks.at(this, child("loginAboutButton"))
            const dialog = child("loginAboutDialog")
            tryCompare(dialog, "opened", true)
            save("signin-about")
        }
    }
}
