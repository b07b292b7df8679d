import QtQuick
import QtQuick.Window
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The code-scanner dialog over the real code reader, with a fake camera and
// pictures drawn by the barcode library.
Item {
    id: root
    width: 800
    height: 700

    Component {
        id: backendComponent
        SignInBackend {}
    }

    // Two hosts, each with its own dialog over the one reader.
    Component {
        id: hostsComponent
        Window {
            id: window
            property alias first: firstScanner
            property alias second: secondScanner
            property var firstCodes: []
            property var secondCodes: []
            required property var reader
            width: 800
            height: 700
            visible: true

            CodeScanner {
                id: firstScanner
                controller: window.reader
                onCodeScanned: code => window.firstCodes = window.firstCodes.concat([code])
            }
            CodeScanner {
                id: secondScanner
                controller: window.reader
                onCodeScanned: code => window.secondCodes = window.secondCodes.concat([code])
            }
        }
    }

    TestCase {
        id: test
        name: "CodeScanner"
        when: windowShown

        readonly property string hint: "Kamerayı başlatın veya kayıtlı bir kod görseli seçin."
        readonly property string showCode: "Kodu kameraya gösterin. Tek okuma sonrası kamera kapanır."
        property var backend: null
        property var host: null
        property var dialog: null

        function init() {
            backend = createTemporaryObject(backendComponent, test)
            host = hostsComponent.createObject(test, { reader: backend.scanner })
            dialog = host.first
            tryCompare(host, "active", true)
        }
        // The dialogs go before the reader they show.
        function cleanup() {
            Theme.inWorkspace = false
            host.destroy()
            wait(0)
        }

        function cameraButton(d) { return backend.find(d || dialog, "iconName", "scan") }
        function pictureButton(d) { return backend.find(d || dialog, "iconName", "upload") }
        function bannerText(d) {
            return backend.find(d || dialog, "title", "QR / barkod okuyucu").text
        }
        function chooser(d) { return backend.find(d || dialog, "title", "Kod görselini seçin") }
        function openDialog(d) {
            (d || dialog).open()
            tryCompare(d || dialog, "opened", true)
        }
        function startCamera() {
            Clicks.at(this, cameraButton())
            tryCompare(backend.scanner, "active", true)
        }
        // Picks `url` in the picture chooser of the open dialog.
        function pickPicture(url) {
            chooser().answer = function () { return url }
            Clicks.at(this, pictureButton())
        }

        function test_size_data() {
            return [
                { tag: "small overlay", w: 400, h: 500, dw: 368, dh: 468 },
                { tag: "large overlay", w: 1200, h: 900, dw: 450, dh: 590 },
            ]
        }
        function test_size(data) {
            host.width = data.w
            host.height = data.h
            openDialog()
            tryCompare(dialog, "width", data.dw)
            tryCompare(dialog, "height", data.dh)
            compare(dialog.title, "QR / barkod oku")
        }

        function test_openingStartsNothing() {
            openDialog()
            compare(backend.scanner.active, false)
            compare(backend.cameraOn(), false)
            compare(bannerText(), hint)
            compare(cameraButton().text, "Kamerayı başlat")
            compare(pictureButton().text, "Fotoğraftan oku")
            verify(cameraButton().enabled && pictureButton().enabled)
            compare(chooser().nameFilters, ["Görseller (*.png *.jpg *.jpeg)"])
        }

        function test_cameraReadsOneCodeAndCloses() {
            openDialog()
            startCamera()
            verify(backend.cameraOn())
            compare(cameraButton().text, "Kamerayı durdur")
            compare(bannerText(), showCode)

            verify(backend.showCodes([]))
            // A frame without a code changes nothing.
            tryCompare(backend.scanner, "busy", false)
            compare(dialog.visible, true)
            compare(bannerText(), showCode)

            verify(backend.showCodes(["  Ürün 8690000000017 "]))
            tryCompare(host, "firstCodes", ["  Ürün 8690000000017 "])
            compare(dialog.visible, false)
            compare(backend.cameraOn(), false)
            compare(backend.scanner.message, "Kod okundu.")
            compare(host.secondCodes, [])

            // Opening again shows the last sentence with the camera off.
            openDialog()
            compare(bannerText(), "Kod okundu.")
            compare(cameraButton().text, "Kamerayı başlat")
        }

        function test_twoCodesInAFrameKeepTheCameraRunning() {
            openDialog()
            startCamera()
            verify(backend.showCodes(["A-1", "B-2"]))
            tryCompare(backend.scanner, "message", "Birden fazla kod var; tek koda yaklaşın veya görseli kırpın.")
            tryCompare(backend.scanner, "busy", false)
            compare(dialog.visible, true)
            verify(backend.cameraOn())
            compare(host.firstCodes, [])
        }

        function test_stopButtonKeepsTheSentence() {
            openDialog()
            startCamera()
            Clicks.at(this, cameraButton())
            compare(backend.scanner.active, false)
            compare(backend.cameraOn(), false)
            compare(bannerText(), showCode)
        }

        function test_closingStopsTheCamera_data() {
            return [ { tag: "close button" }, { tag: "escape" }, { tag: "press outside" } ]
        }
        function test_closingStopsTheCamera(data) {
            openDialog()
            startCamera()
            if (data.tag === "close button")
                Clicks.at(this, backend.find(dialog, "text", "Kapat"))
            else if (data.tag === "escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(host.contentItem, 5, 5)
            tryCompare(dialog, "visible", false)
            compare(backend.scanner.active, false)
            compare(backend.cameraOn(), false)
        }

        // Signing out closes a scanner left open over a page, and with it
        // the camera.
        function test_sessionEndClosesAndStopsTheCamera() {
            Theme.inWorkspace = true
            openDialog()
            startCamera()
            Theme.inWorkspace = false
            tryCompare(dialog, "visible", false)
            compare(backend.scanner.active, false)
            compare(backend.cameraOn(), false)
        }

        function test_cameraRefusals_data() {
            return [
                { tag: "no camera", permission: "granted", absent: true,
                  message: "Kamera bulunamadı. Fotoğraftan veya klavye okuyucudan okuyabilirsiniz." },
                { tag: "permission off", permission: "denied",
                  message: "Kamera izni kapalı. Sistem ayarlarından izin verin veya fotoğraf seçin." },
                { tag: "refused at the prompt", permission: "undetermined", answer: false,
                  message: "Kamera izni verilmedi. Sistem ayarlarından izin verebilir veya fotoğraf seçebilirsiniz." },
                { tag: "not in the foreground", permission: "granted", inactive: true,
                  message: "Uygulamaya dönüp kamerayı yeniden başlatın." },
            ]
        }
        function test_cameraRefusals(data) {
            backend.setCameraPermission(data.permission)
            if (data.absent)
                backend.setCameraPresent(false)
            if (data.inactive)
                backend.setApplicationActive(false)
            openDialog()
            Clicks.at(this, cameraButton())
            if (data.answer !== undefined) {
                // While the prompt is open the scan counts as running.
                compare(backend.scanner.active, true)
                compare(bannerText(), showCode)
                backend.answerCameraPermission(data.answer)
            }
            tryCompare(backend.scanner, "message", data.message)
            compare(bannerText(), data.message)
            compare(backend.scanner.active, false)
            compare(cameraButton().text, "Kamerayı başlat")
            compare(dialog.visible, true)
        }

        function test_cameraErrorAndLeavingTheForeground() {
            openDialog()
            startCamera()
            backend.failCamera("Aygıt meşgul")
            tryCompare(backend.scanner, "message", "Kamera açılamadı: Aygıt meşgul")
            compare(backend.scanner.active, false)

            startCamera()
            backend.setApplicationActive(false)
            tryCompare(backend.scanner, "active", false)
            compare(cameraButton().text, "Kamerayı başlat")
            compare(bannerText(), showCode)
            compare(dialog.visible, true)
        }

        function test_pictureButtonStopsTheCameraFirst() {
            openDialog()
            startCamera()
            let cameraWhenAsked = true
            let question = null
            chooser().answer = function (request) {
                cameraWhenAsked = backend.cameraOn()
                question = request
                return ""
            }
            Clicks.at(this, pictureButton())
            compare(cameraWhenAsked, false)
            compare(question.title, "Kod görselini seçin")
            // Cancelled: the camera stays off and the sentence stays.
            compare(backend.scanner.active, false)
            compare(bannerText(), showCode)
            compare(dialog.visible, true)
        }

        function test_pictures_data() {
            return [
                { tag: "one code", codes: ["yarnelit:client:QUJD"], read: "yarnelit:client:QUJD" },
                { tag: "the same code twice", codes: ["8690000000017", "8690000000017"], read: "8690000000017" },
                { tag: "two codes", codes: ["A-1", "B-2"],
                  message: "Birden fazla kod var; tek koda yaklaşın veya görseli kırpın." },
                { tag: "no code", codes: [], message: "Görselde desteklenen kod bulunamadı." },
            ]
        }
        function test_pictures(data) {
            openDialog()
            pickPicture(backend.writeCodesImage("codes.png", data.codes))
            if (data.read !== undefined) {
                tryCompare(host, "firstCodes", [data.read])
                compare(dialog.visible, false)
                compare(backend.scanner.message, "Kod okundu.")
            } else {
                tryCompare(backend.scanner, "message", data.message)
                tryCompare(backend.scanner, "busy", false)
                compare(dialog.visible, true)
                compare(host.firstCodes, [])
            }
        }

        function test_pictureBusyDisablesTheButtons() {
            openDialog()
            pickPicture(backend.writeCodesImage("one.png", ["X-42"]))
            // The decode runs in the background; both buttons wait for it.
            compare(backend.scanner.busy, true)
            compare(bannerText(), "Kod okunuyor…")
            verify(!cameraButton().enabled && !pictureButton().enabled)
            tryCompare(host, "firstCodes", ["X-42"])
            verify(cameraButton().enabled && pictureButton().enabled)
        }

        function test_pictureFileBounds_data() {
            return [
                { tag: "exactly 10 MiB", bytes: 10485760, read: true },
                { tag: "one byte more", bytes: 10485761, read: false },
            ]
        }
        function test_pictureFileBounds(data) {
            openDialog()
            pickPicture(backend.writePaddedCodeImage("big.png", "BIG-1", data.bytes))
            if (data.read) {
                tryCompare(host, "firstCodes", ["BIG-1"], 10000)
            } else {
                compare(backend.scanner.message, "En fazla 10 MB yerel bir görsel seçin.")
                compare(bannerText(), "En fazla 10 MB yerel bir görsel seçin.")
                compare(backend.scanner.busy, false)
                compare(dialog.visible, true)
            }
        }

        function test_unreadablePictures_data() {
            return [
                { tag: "missing file", make: () => backend.fixtureUrl("yok.png"),
                  message: "En fazla 10 MB yerel bir görsel seçin." },
                { tag: "not a picture", make: () => backend.writeText("not.png", "metin"),
                  message: "Görsel okunamadı." },
            ]
        }
        function test_unreadablePictures(data) {
            openDialog()
            pickPicture(data.make())
            tryCompare(backend.scanner, "message", data.message)
            compare(dialog.visible, true)
        }

        function test_closingDuringADecodeDropsTheResult() {
            openDialog()
            pickPicture(backend.writeCodesImage("late.png", ["LATE-1"]))
            compare(backend.scanner.busy, true)
            dialog.close()
            tryCompare(dialog, "visible", false)
            tryCompare(backend.scanner, "busy", false)
            compare(host.firstCodes, [])
            openDialog()
            verify(cameraButton().enabled && pictureButton().enabled)
        }

        function test_onlyTheOpenDialogReceivesTheCode() {
            openDialog(host.second)
            Clicks.at(this, cameraButton(host.second))
            tryCompare(backend.scanner, "active", true)
            verify(backend.showCodes(["İKİNCİ"]))
            tryCompare(host, "secondCodes", ["İKİNCİ"])
            compare(host.firstCodes, [])
            compare(host.first.visible, false)
            compare(host.second.visible, false)
        }

        function test_signOutEmptiesTheSentence() {
            openDialog()
            pickPicture(backend.writeCodesImage("none.png", []))
            tryCompare(backend.scanner, "message", "Görselde desteklenen kod bulunamadı.")
            backend.session.logout()
            compare(bannerText(), hint)
        }
    }
}
