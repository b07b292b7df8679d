import QtQuick
import QtQuick.Window
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// The real file choosers of the sign-in screens, each opened by its button,
// turned to a folder of four files, pictured once it lists only the file its
// filter lets through, and closed: the CA file, the server profile file and
// the picture of a code. Every text they show is Turkish. Nothing answers in
// place of the chooser here, so a chooser that cannot be built (a missing QML
// module) fails this test.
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
            Frames.next(window.contentItem)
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
            Clicks.at(this, find(window.page, "objectName", "openClientProfileButton"))
            const dialog = find(window.page, "objectName", "clientProfileDialog")
            tryCompare(dialog, "opened", true)
            return dialog
        }
        // Every text under `item` that is shown, rows of the list left out
        // unless `rows` is set.
        function texts(item, rows) {
            if (!item || !item.visible || (item.objectName === "fileChooserRow" && !rows))
                return []
            let found = typeof item.text === "string" && item.text !== "" ? [item.text] : []
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(texts(item.children[i], rows))
            return found
        }
        // Clicks `button`, turns `chooser` to the folder of files, waits until
        // it lists `file` alone, checks its texts, saves the picture and
        // closes the chooser with "İptal".
        function ask(button, chooser, file, name) {
            verify(chooser.answer === null)
            Clicks.at(this, button)
            tryCompare(chooser, "asking", true)
            const dialog = chooser._dialog
            tryCompare(dialog, "opened", true)
            dialog.openFolder(folder)
            const list = find(dialog.contentItem, "objectName", "fileChooserList")
            tryCompare(list, "count", 1)
            // The list makes its row when it next lays itself out.
            tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).fileName === file,
                      5000, "the list shows " + file)
            const all = [dialog.title].concat(texts(dialog.contentItem), texts(dialog.footer))
            compare(all.filter((text, index) => all.indexOf(text) === index),
                    [chooser.title, "Klasör", FileChoice.localPath(folder), "Üst klasör", "Dosya adı", "Dosya türü",
                     chooser.nameFilters[0], "İptal", "Aç"])
            // The row: the name, the size in bytes and the day and time.
            const row = texts(list.itemAtIndex(0), true)
            compare(row.length, 3, row)
            compare(row[0], file)
            verify(/^\d+(,\d)? (bayt|KB|MB)$/.test(row[1]), row[1])
            verify(/^\d\d\.\d\d\.\d{4} \d\d:\d\d$/.test(row[2]), row[2])
            Settle.window(this, window.contentItem)
            grabImage(window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
            Clicks.at(this, find(dialog.footer, "objectName", "fileChooserCancel"))
            tryCompare(chooser, "asking", false)
        }

        function test_caFile() {
            Clicks.at(this, find(window.page, "objectName", "chooseServerButton"))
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
