import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The viewer of one gallery photo of the product photos panel: the full
// picture (decoded at most 1600 × 1600 pixels, never cached), its file name
// and credit, the link to its source page, and for writers "Kapak yap" or
// "Geri al" and "Kaldır…", which archives the photo after a confirmation.
// Closing it in any way drops the full picture from the controller.
DialogFrame {
    id: viewer

    // The product photos panel that opened it.
    required property Item host
    readonly property var photo: host.selected
    readonly property bool photoArchived: photo.archived === true || host.controller.archived
    // Each opening shows only what was asked from it, or the kept write of
    // the product with its retry.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: viewer.host.controller
        name: viewer.host.outcome.tag + "/viewer"
        open: viewer.visible && viewer.host.outcome.tag !== ""
    }
    readonly property bool outcomeShown: host.shows(outcome.tag)
    readonly property bool heldShown: outcomeShown && host.controller.pending && host.matching
    readonly property string credit: [photo.attribution, photo.license_name]
        .filter(value => typeof value === "string" && value !== "").join(" · ")

    objectName: "productPhotoDialog"
    title: "Fotoğraf ayrıntısı"
    titleObjectName: "productPhotoDialogTitle"
    preferredWidth: 760
    preferredHeight: 720
    rejectText: "Kapat"
    rejectObjectName: "productPhotoDialogClose"

    onAboutToShow: outcome.begin()
    onClosed: {
        removal.close()
        host.controller.viewPhoto("")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        // What became of a cover, restore or removal sent from here: one whose
        // outcome is not known is held, and the same request's retry is here.
        Column {
            Layout.fillWidth: true
            spacing: 6

            FeedbackBanner {
                objectName: "productPhotoDialogBanner"
                width: parent.width
                text: viewer.heldShown || (viewer.outcomeShown && viewer.host.controller.failed)
                      ? viewer.host.text(viewer.host.controller.message) : ""
                severity: viewer.heldShown ? "pending" : "error"
            }
            ActionButton {
                objectName: "productPhotoDialogRetry"
                width: parent.width
                visible: viewer.heldShown
                enabled: !viewer.host.controller.busy
                text: "Aynı işlemi tekrar dene"
                onClicked: viewer.host.controller.retry()
            }
        }

        Image {
            id: full
            objectName: "productPhotoFull"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 90
            source: viewer.host.controller.selectedImage
            fillMode: Image.PreserveAspectFit
            sourceSize: Qt.size(1600, 1600)
            cache: false

            // The archive shows no pictures: the viewer says so in the
            // picture's place, and how to see it again.
            Text {
                objectName: "productPhotoArchivedNote"
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 24)
                visible: viewer.photoArchived && full.status !== Image.Ready
                text: viewer.host.session.canWrite
                      ? "Arşivdeki fotoğraf burada gösterilmez. Görmek için “Geri al” ile galeriye geri alın."
                      : "Arşivdeki fotoğraf burada gösterilmez; galeriye geri alındığında görünür."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.bodyFont
                font.pixelSize: 13
                color: Theme.muted
            }
        }
        Text {
            objectName: "productPhotoName"
            Layout.fillWidth: true
            text: typeof viewer.photo.filename === "string" && viewer.photo.filename !== ""
                  ? viewer.photo.filename : "Fotoğraf"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 14
            font.bold: true
            color: Theme.ink
        }
        Text {
            objectName: "productPhotoCredit"
            Layout.fillWidth: true
            visible: viewer.credit !== ""
            text: viewer.credit
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }
        // Positioners, not layouts: the buttons appear and disappear while
        // the viewer is closed, which a layout inside a closed dialog misses.
        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(sourceButton.visible ? sourceButton.implicitHeight : 0,
                                     actions.implicitHeight)

            SourceLinkButton {
                id: sourceButton
                objectName: "productPhotoSourceButton"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "Kaynak sayfa ↗"
                address: viewer.photo.source_url
                opener: viewer.host.opener
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                ActionButton {
                    objectName: "productPhotoCoverButton"
                    visible: viewer.host.session.canWrite
                    enabled: !viewer.host.locked && (viewer.photoArchived || viewer.photo.is_cover !== true)
                    text: viewer.photoArchived ? "Geri al" : "Kapak yap"
                    onClicked: viewer.host.controller.action(String(viewer.photo.id),
                                                              viewer.photoArchived ? "RESTORE" : "COVER")
                }
                ActionButton {
                    objectName: "productPhotoRemoveButton"
                    visible: viewer.host.session.canWrite && !viewer.photoArchived
                    enabled: !viewer.host.locked
                    destructive: true
                    text: "Kaldır…"
                    onClicked: removal.open()
                }
            }
        }
    }

    DialogFrame {
        id: removal
        objectName: "productPhotoRemoveDialog"
        title: "Fotoğraf kaldırılsın mı?"
        titleObjectName: "productPhotoRemoveTitle"
        preferredWidth: 480
        preferredHeight: 240
        rejectObjectName: "productPhotoRemoveBack"
        footerButtons: ActionButton {
            objectName: "productPhotoRemoveConfirm"
            text: "Kaldır"
            destructive: true
            onClicked: removal.accept()
        }
        onAccepted: viewer.host.controller.action(String(viewer.photo.id), "ARCHIVE")

        Text {
            anchors.fill: parent
            text: "Fotoğraf ürün galerisinden kaldırılacak. Arşiv bölümünden geri alabilirsiniz."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.ink
        }
    }
}
