import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtTest
import YarnelitTest
import "../support/Clicks.js" as Clicks
import Yarnelit
import "../support/Settle.js" as Settle

// Qt's own texts in a Turkish interface: the standard buttons of the logout
// question and the file dialog's buttons, as Qt's Turkish catalog has them.
// Pictures saved as qt-texts-logout.png and qt-texts-file-dialog.png.
Rectangle {
    id: scene
    width: 900
    height: 640
    color: Theme.background

    LogoutConfirmDialog {
        id: logout
        objectName: "logoutConfirm"
        preferredWidth: 420
    }
    FileDialog {
        id: files
        parentWindow: scene.Window.window
        title: "Excel dosyası seçin"
        nameFilters: ["Excel dosyaları (*.xlsx)"]
        currentFolder: "file://" + testArtifacts
    }

    TestCase {
        name: "QtTextsScreenshot"
        when: windowShown

        function save(name) {
            // The pointer rests away from the buttons.
            mouseMove(scene, 2, 2)
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        // The text of every visible button under `item`.
        function buttonTexts(item) {
            const button = item.visible && typeof item.text === "string" && typeof item.clicked === "function"
            let texts = button ? [item.text] : []
            for (let i = 0; i < item.children.length; ++i)
                texts = texts.concat(buttonTexts(item.children[i]))
            return texts
        }

        // The window has the client's palette, as the main window has.
        function initTestCase() {
            Theme.applyPalette(scene.Window.window.palette)
        }

        // The visible button under `item` that reads `text`.
        function button(item, text) {
            if (item.visible && item.text === text && typeof item.clicked === "function")
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = button(item.children[i], text)
                if (found)
                    return found
            }
            return null
        }

        function test_logoutQuestion() {
            logout.open()
            tryCompare(logout, "opened", true)
            compare(findChild(logout.footer, "logoutConfirmOk").text, "Tamam")
            compare(findChild(logout.footer, "logoutConfirmCancel").text, "İptal")
            save("qt-texts-logout")
            logout.reject()
            tryCompare(logout, "visible", false)
        }

        function test_fileDialog() {
            files.open()
            tryCompare(files, "visible", true)
            const overlay = scene.Window.window.contentItem
            let texts = []
            tryVerify(() => {
                texts = buttonTexts(overlay)
                return texts.indexOf("Aç") >= 0
            }, 5000, "the file dialog's buttons: " + texts)
            verify(texts.indexOf("İptal") >= 0, texts)
            verify(texts.indexOf("Open") < 0 && texts.indexOf("Cancel") < 0, texts)
            save("qt-texts-file-dialog")
            // Closed by its own "İptal", as a person closes it.
            Clicks.at(this, button(overlay, "İptal"))
            tryCompare(files, "visible", false)
            tryVerify(() => button(overlay, "Aç") === null, 5000, "the file dialog is gone")
        }
    }
}
