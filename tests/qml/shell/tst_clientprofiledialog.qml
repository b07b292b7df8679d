import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The server-profile dialog over the real settings and code reader: profile
// files and QR pictures made by the fixture.
Item {
    id: root
    width: 1000
    height: 800

    Component {
        id: backendComponent
        SignInBackend {}
    }
    Component {
        id: dialogComponent
        ClientProfileDialog {
            property int importedCount: 0
            onProfileImported: importedCount += 1
        }
    }

    TestCase {
        id: test
        name: "ClientProfileDialog"
        when: windowShown

        readonly property string checkText: "Sunucu adı, adresi ve sertifika kimliğini kontrol edin."
        property var backend: null
        property var dialog: null

        function init() {
            backend = createTemporaryObject(backendComponent, test)
            dialog = dialogComponent.createObject(root, { settings: backend.settings, scanner: backend.scanner })
        }
        function cleanup() {
            dialog.destroy()
            wait(0)
        }

        function child(name) { return findChild(dialog, name) }
        function banner() { return child("clientProfileMessage") }
        function card() { return child("clientProfilePreview") }
        function apply() { return child("applyClientProfileButton") }
        function scannerDialog() { return backend.find(dialog, "title", "QR / barkod oku") }
        function openDialog() {
            dialog.open()
            tryCompare(dialog, "opened", true)
        }
        function click(item) {
            waitForItemPolished(dialog.contentItem)
            Clicks.at(this, item)
        }
        // Answers the profile chooser with `url` ("" cancels).
        function pickFile(url) {
            let question = null
            child("clientProfileFileChooser").answer = function (request) {
                question = request
                return url
            }
            click(child("chooseClientProfileButton"))
            return question
        }
        // Reads the picture at `url` through the scanner dialog.
        function scanPicture(url) {
            click(child("scanClientProfileButton"))
            tryCompare(scannerDialog(), "opened", true)
            backend.find(scannerDialog(), "title", "Kod görselini seçin").answer = () => url
            Clicks.at(this, backend.find(scannerDialog(), "iconName", "upload"))
        }
        function verifyEmpty() {
            compare(dialog.source, "")
            compare(dialog.message, "")
            compare(banner().visible, false)
            compare(card().visible, false)
            compare(apply().enabled, false)
        }

        function test_layout() {
            openDialog()
            compare(dialog.title, "Sunucu kurulum profili")
            compare(dialog.width, 660)
            compare(dialog.height, 720)
            compare(child("chooseClientProfileButton").text, "Profil dosyası seç…")
            compare(child("scanClientProfileButton").text, "Sunucu QR kodunu oku…")
            compare(child("cancelClientProfileButton").text, "Vazgeç")
            compare(apply().text, "Bu sunucuyu kullan")
            verifyEmpty()
        }

        function test_fileProfilePreviewAndImport() {
            openDialog()
            const url = backend.writeProfile("merkez.yclient")
            const question = pickFile(url)
            compare(question.title, "Yarnelit sunucu profilini seçin")
            compare(question.nameFilters, ["Yarnelit sunucu profili (*.yclient)"])

            compare(dialog.source, url)
            compare(dialog.message, checkText)
            compare(banner().severity, "info")
            verify(banner().visible)
            verify(card().visible)
            compare(card().title, "Merkez Depo")
            compare(card().badge, "BAĞLANTI PROFİLİ")
            const caSha = backend.fingerprintOf("ca.pem").replace(/:/g, "")
            compare(card().facts, [
                { label: "HTTPS adresi", value: "https://depo.local:9443" },
                { label: "CA SHA-256", value: caSha },
                { label: "Kurulum kimliği", value: "6f1c2a9e-4b7d-4e8a-9c3b-2d5e7f901a2b" },
            ])
            verify(apply().enabled)

            click(apply())
            compare(dialog.importedCount, 1)
            tryCompare(dialog, "visible", false)
            compare(backend.settings.serverUrl, "https://depo.local:9443")
            compare(backend.settings.serverName, "Merkez Depo")
            compare(backend.settings.trustedCaFingerprint, backend.fingerprintOf("ca.pem"))
            verifyEmpty()
        }

        function test_profileChangedAfterPreview() {
            openDialog()
            const url = backend.writeProfile("merkez.yclient")
            pickFile(url)
            backend.writeProfile("merkez.yclient", { server_name: "Başka Depo" })
            click(apply())
            compare(dialog.message, "Sunucu profili incelemeden sonra değişmiş; yeniden açın.")
            compare(banner().severity, "info")
            verify(card().visible)
            compare(card().title, "Merkez Depo")
            verify(apply().enabled)
            compare(dialog.importedCount, 0)
            compare(dialog.visible, true)
            compare(backend.settings.serverUrl, "")
            compare(backend.settings.trustedCaFingerprint, "")

            // Choosing the file again gives a fresh preview that imports.
            pickFile(url)
            compare(card().title, "Başka Depo")
            compare(dialog.message, checkText)
            click(apply())
            compare(dialog.importedCount, 1)
            compare(backend.settings.serverName, "Başka Depo")
        }

        function test_invalidProfiles_data() {
            return [
                { tag: "expired authority", changes: { ca: "expired-ca.pem" },
                  error: "Profilin CA süresi veya SHA-256 kimliği doğrulanamadı." },
                { tag: "fingerprint of another certificate", changes: { ca_sha256: "AB".repeat(32) },
                  error: "Profilin CA süresi veya SHA-256 kimliği doğrulanamadı." },
                { tag: "plain http address", changes: { server_url: "http://depo.local:9443" },
                  error: "Sunucu profili doğrulanmış HTTPS adresi gerektirir." },
                { tag: "unknown format", changes: { format: "baska" },
                  error: "Yarnelit sunucu profili tanınmadı." },
                { tag: "over 64 KB", changes: { server_name: "x", padding: "p".repeat(66000) },
                  error: "Sunucu profili 64 KB sınırını aşıyor." },
            ]
        }
        function test_invalidProfiles(data) {
            openDialog()
            pickFile(backend.writeProfile("bozuk.yclient", data.changes))
            compare(dialog.message, data.error)
            compare(banner().severity, "error")
            compare(banner().heading, "İşlem tamamlanamadı")
            compare(card().visible, false)
            compare(apply().enabled, false)
        }

        function test_cancelledChooserChangesNothing() {
            openDialog()
            pickFile(backend.writeProfile("merkez.yclient"))
            pickFile("")
            compare(dialog.message, checkText)
            verify(card().visible)
        }

        function test_closingResets_data() {
            return [ { tag: "Vazgeç" }, { tag: "escape" } ]
        }
        function test_closingResets(data) {
            openDialog()
            pickFile(backend.writeProfile("merkez.yclient"))
            if (data.tag === "escape")
                keyClick(Qt.Key_Escape)
            else
                click(child("cancelClientProfileButton"))
            tryCompare(dialog, "visible", false)
            compare(dialog.importedCount, 0)
            openDialog()
            verifyEmpty()
            compare(backend.settings.serverUrl, "")
        }

        function test_qrProfileFromAPicture() {
            openDialog()
            const text = backend.profileQrText()
            scanPicture(backend.writeCodesImage("profil-qr.png", [text]))
            tryCompare(dialog, "source", text)
            tryCompare(scannerDialog(), "visible", false)
            compare(dialog.message, checkText)
            compare(card().title, "Merkez Depo")
            click(apply())
            compare(dialog.importedCount, 1)
            compare(backend.settings.serverUrl, "https://depo.local:9443")
        }

        // A scanned text is a profile only with the profile prefix; a file
        // address in a QR code is never read.
        function test_scannedTextIsNeverAFilePath_data() {
            return [
                { tag: "file address of a valid profile", text: () => backend.writeProfile("gizli.yclient") },
                { tag: "product barcode", text: () => "8690000000017" },
                { tag: "web address", text: () => "https://ornek.com.tr/profil.yclient" },
            ]
        }
        function test_scannedTextIsNeverAFilePath(data) {
            const text = data.text()
            compare(backend.settings.inspectClientProfile(text).ok, text.startsWith("file:"))
            openDialog()
            scanPicture(backend.writeCodesImage("kod.png", [text]))
            tryCompare(dialog, "source", text)
            compare(dialog.message, "Yerel .yclient sunucu profilini seçin.")
            compare(banner().severity, "error")
            compare(card().visible, false)
            compare(apply().enabled, false)
        }

        function test_badQrProfile() {
            openDialog()
            scanPicture(backend.writeCodesImage("bozuk-qr.png", ["yarnelit:client:***"]))
            tryCompare(dialog, "message", "Sunucu QR kodu okunamadı.")
            compare(apply().enabled, false)
        }

        function test_closingClosesTheScanner() {
            openDialog()
            click(child("scanClientProfileButton"))
            tryCompare(scannerDialog(), "opened", true)
            Clicks.at(this, backend.find(scannerDialog(), "iconName", "scan"))
            tryCompare(backend.scanner, "active", true)
            dialog.close()
            tryCompare(scannerDialog(), "visible", false)
            compare(backend.scanner.active, false)
            compare(backend.cameraOn(), false)
        }

        function test_inspectBeforeOpening() {
            const url = backend.writeProfile("merkez.yclient")
            dialog.inspect(url)
            openDialog()
            compare(dialog.message, checkText)
            verify(card().visible)
            verify(apply().enabled)
        }
    }
}
