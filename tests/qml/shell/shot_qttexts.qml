import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtTest
import Yarnelit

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
            waitForRendering(scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
        }
        // The text of every visible button under `item`.
        function buttonTexts(item) {
            const button = item.visible && typeof item.text === "string" && typeof item.clicked === "function"
            let texts = button ? [item.text] : []
            for (let i = 0; i < item.children.length; ++i)
                texts = texts.concat(buttonTexts(item.children[i]))
            return texts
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
            files.reject()
            tryCompare(files, "visible", false)
        }
    }
}
