import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Yarnelit

// Reads one QR code or barcode, live from the camera or from a picture, over
// the client's one code reader. The dialog keeps no state: what it shows
// follows the reader's `active`, `busy` and `message`. Only the instance on
// screen acts on a read code: it closes, then reports the code unchanged.
Dialog {
    id: dialog

    required property ScannerController controller

    signal codeScanned(string code)

    // Starts the camera into the picture area, which is built at the first start.
    function startCamera() {
        cameraView.active = true
        dialog.controller.start(cameraView.item ? cameraView.item.videoSink : null)
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(450, parent.width - 32) : 450
    height: parent ? Math.min(590, parent.height - 32) : 590
    modal: true
    title: "QR / barkod oku"
    standardButtons: Dialog.Close
    padding: 12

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

    background: Rectangle {
        color: Theme.panel
        border.color: Theme.line
        radius: 8
    }

    // The platform's own Close button, drawn as the client's buttons are.
    footer: DialogButtonBox {
        padding: 12
        topPadding: 0
        background: Item {}
        delegate: ActionButton {}
    }

    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        padding: 12
        bottomPadding: 0
        font.family: Theme.bodyFont
        font.pixelSize: 15
        font.bold: true
        color: Theme.ink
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
