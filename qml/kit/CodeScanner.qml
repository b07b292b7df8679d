import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// Reads one QR code or barcode, live from the camera or from a picture, over
// the client's one code reader. The dialog keeps no state: what it shows
// follows the reader's `active`, `busy` and `message`. Only the instance on
// screen acts on a read code: it closes, then reports the code unchanged.
DialogFrame {
    id: dialog

    required property ScannerController controller

    signal codeScanned(string code)

    // Starts the camera into the picture area, which is built at the first start.
    function startCamera() {
        cameraView.active = true
        dialog.controller.start(cameraView.item ? cameraView.item.videoSink : null)
    }

    // It keeps 32 pixels free on each side of the overlay, not the usual 24.
    preferredWidth: 450
    preferredHeight: 590
    width: parent ? Math.min(preferredWidth, parent.width - 32) : preferredWidth
    height: parent ? Math.min(preferredHeight, parent.height - 32) : preferredHeight
    title: "QR / barkod oku"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    rejectText: "Kapat"

    onClosed: {
        pictureChooser.close()
        dialog.controller.stop()
    }

    Connections {
        target: dialog.controller
        function onDecoded(code) {
            if (!dialog.visible)
                return
            dialog.close()
            dialog.codeScanned(code)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 100
            color: Theme.ink
            radius: 8
            clip: true

            // The camera's picture. Qt Multimedia is loaded with it, at the
            // first start of a camera, not with the client.
            Loader {
                id: cameraView
                objectName: "cameraView"
                anchors.fill: parent
                active: false
                source: "CameraView.qml"
            }
        }

        FeedbackBanner {
            Layout.fillWidth: true
            title: "QR / barkod okuyucu"
            text: dialog.controller.message !== "" ? dialog.controller.message
                                                   : "Kamerayı başlatın veya kayıtlı bir kod görseli seçin."
        }

        ActionButton {
            Layout.fillWidth: true
            primary: true
            iconName: "scan"
            text: dialog.controller.active ? "Kamerayı durdur" : "Kamerayı başlat"
            enabled: !dialog.controller.busy
            onClicked: {
                if (dialog.controller.active)
                    dialog.controller.stop()
                else
                    dialog.startCamera()
            }
        }

        ActionButton {
            Layout.fillWidth: true
            iconName: "upload"
            text: "Fotoğraftan oku"
            enabled: !dialog.controller.busy
            onClicked: {
                dialog.controller.stop()
                pictureChooser.open()
            }
        }
    }

    FileChooser {
        id: pictureChooser
        title: "Kod görselini seçin"
        nameFilters: ["Görseller (*.png *.jpg *.jpeg)"]
        onChosen: file => dialog.controller.scanImage(file)
    }
}
