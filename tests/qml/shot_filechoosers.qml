import QtQuick
import QtQuick.Window
import QtTest
import Yarnelit
import YarnelitTest

// The real file choosers of the sign-in screens, each opened by its button on
// a folder of four files, pictured once it lists only the file its filter
// lets through, and closed: the CA file, the server profile file and the
// picture of a code. Nothing answers in place of the platform's chooser here,
// so a chooser that cannot be built (a missing QML module) fails this test.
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
            width: 1280
            height: 900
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
        name: "FileChoosers"
        when: windowShown

        property var backend: null
        property var window: null
        property string folder: ""

        function init() {
            backend = createTemporaryObject(backendComponent, test)
            backend.writeText("notlar.txt", "Sunucu bilgileri")
            backend.writeText("isletme-ca.pem", "-----BEGIN CERTIFICATE-----")
            backend.writeProfile("merkez.yclient")
            const picture = backend.writeCodesImage("kod.png", ["YARNELIT"])
            folder = picture.substring(0, picture.lastIndexOf("/"))
            window = windowComponent.createObject(test, { backend: backend })
            tryCompare(window, "visible", true)
            waitForRendering(window.contentItem)
        }
        function cleanup() {
            window.destroy()
            window = null
            wait(0)
        }
        function find(from, property, value) {
            const item = backend.find(from, property, value)
            verify(item, property + " " + value)
            return item
        }
        function openProfileDialog() {
            mouseClick(find(window.page, "objectName", "openClientProfileButton"))
            const dialog = find(window.page, "objectName", "clientProfileDialog")
            tryCompare(dialog, "opened", true)
            return dialog
        }
        // Clicks `button`, waits until `chooser` lists `file` alone, saves the
        // picture and closes the chooser again.
        function ask(button, chooser, file, name) {
            verify(chooser.answer === null)
            chooser._dialog.currentFolder = folder
            mouseClick(button)
            tryCompare(chooser, "asking", true)
            const list = find(window.contentItem, "objectName", "fileDialogListView")
            tryCompare(list, "count", 1)
            tryVerify(() => backend.find(list, "fileName", file) !== null)
            waitForItemPolished(window.contentItem)
            waitForRendering(window.contentItem)
            grabImage(window.contentItem).save(testArtifacts + "/" + name + ".png")
            chooser.close()
            tryCompare(chooser, "asking", false)
        }

        function test_caFile() {
            mouseClick(find(window.page, "objectName", "chooseServerButton"))
            const dialog = find(window.page, "objectName", "serverSelectionDialog")
            tryCompare(dialog, "opened", true)
            window.page.caExpanded = true
            ask(find(dialog, "objectName", "importCaButton"),
                find(dialog, "objectName", "caFileChooser"), "isletme-ca.pem",
                "chooser-ca-file")
        }

        function test_profileFile() {
            const dialog = openProfileDialog()
            ask(find(dialog, "objectName", "chooseClientProfileButton"),
                find(dialog, "objectName", "clientProfileFileChooser"), "merkez.yclient",
                "chooser-profile-file")
        }

        function test_codePicture() {
            const scanner = find(openProfileDialog(), "title", "QR / barkod oku")
            scanner.open()
            tryCompare(scanner, "opened", true)
            ask(find(scanner, "iconName", "upload"), find(scanner, "title", "Kod görselini seçin"),
                "kod.png", "chooser-code-picture")
        }
    }
}
