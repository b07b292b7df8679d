import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// The photos of one product: the count, the upload and image-search buttons
// for writers, the switch between active and archived photos, the gallery
// page by page, and a viewer per photo with its cover, restore and removal
// actions. Everything shown comes from the photo controller and every action
// is one call of it; the panel keeps only what the user points at.
//
// The host sets `productId` and shows the panel; the panel then makes sure
// that the controller holds this product (`activate()`).
//
// The controller serves the ZIP import and the image-search settings too:
// the panel, its viewer and its search show only the outcomes of this
// opening's requests about this product, and a kept write of this product
// with its retry, whichever of them sent it.
ColumnLayout {
    id: panel

    required property PhotoController controller
    required property SessionManager session
    // Opens source pages and the image service in the system's browser.
    required property FileOpener opener
    required property string productId
    property string productName: ""
    property string suggestedQuery: ""
    // The gallery item open in the viewer.
    property var selected: ({})
    // The chosen search result; -1 for none.
    property int candidateIndex: -1

    readonly property bool matching: controller.productId === productId
    readonly property var candidates: matching ? listOf(controller.searchResults.items) : []
    readonly property var candidate: candidateIndex >= 0 && candidateIndex < candidates.length
                                     ? candidates[candidateIndex] : ({})
    readonly property bool locked: controller.busy || controller.pending || !matching
    readonly property var photos: matching ? listOf(controller.gallery.items) : []
    readonly property int total: matching ? Number(controller.gallery.total || 0) : 0
    readonly property int pages: Math.max(1, Math.ceil(total / 20))
    // This opening of the panel; its viewer and search open under it.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: panel.controller
        name: "productPhotos"
        open: panel.visible && panel.productId !== ""
    }
    readonly property bool outcomeShown: shows(outcome.tag)
    readonly property bool heldShown: outcomeShown && controller.pending && matching
    readonly property string bannerText: outcomeShown ? text(controller.message) : ""
    readonly property string bannerSeverity: heldShown ? "pending"
                                           : outcomeShown && controller.failed ? "error" : "info"

    function listOf(value) {
        return Lists.items(value)
    }

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    // Whether the view of `tag` (the panel or a dialog of it) shows the
    // controller's outcome: one about this product, answering that view or a
    // dialog opened over it, or the kept write of this product.
    function shows(tag) {
        if (!controller || tag === "" || text(controller.outcomeProduct) !== productId)
            return false
        const owner = text(controller.outcomeOwner)
        if (owner === tag || owner.indexOf(tag + "/") === 0)
            return true
        return controller.pending === true && owner.replace(/#\d+/g, "").indexOf(outcome.name) === 0
    }

    // Opens the product in the controller while this panel is shown: when the
    // controller holds another product, or has no gallery of it yet.
    function activate() {
        if (!visible || productId === "" || !controller)
            return
        // What is asked from now on is this opening's.
        outcome.begin()
        if (controller.productId !== productId)
            controller.openProduct(productId)
        else if (!Object.prototype.hasOwnProperty.call(controller.gallery, "version")
                 && !controller.busy && !controller.pending)
            controller.openProduct(productId)
        else if (controller.pending)
            // Back on the product of a kept write: its sentence again.
            controller.openProduct(productId)
    }

    function closeDialogs() {
        viewer.close()
        searchDialog.close()
        fileChooser.close()
    }

    spacing: 6

    onVisibleChanged: {
        if (visible)
            activate()
        else
            closeDialogs()
    }
    onProductIdChanged: activate()
    Component.onCompleted: activate()

    Connections {
        target: panel.controller
        function onSaved() {
            viewer.close()
            if (panel.controller.result.kind === "REMOTE")
                searchDialog.close()
        }
    }
    Connections {
        target: panel.session
        function onSignedOut() {
            panel.closeDialogs()
            panel.selected = ({})
        }
    }

    Text {
        objectName: "productPhotoCount"
        Layout.fillWidth: true
        text: panel.total + " fotoğraf" + (panel.controller.archived ? " · Arşiv" : " · En fazla 12")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        color: Theme.muted
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8

        ActionButton {
            objectName: "productPhotoUploadButton"
            visible: panel.session.canWrite && !panel.controller.archived
            enabled: !panel.locked
            primary: true
            text: "Yükle…"
            onClicked: fileChooser.open()
        }
        ActionButton {
            objectName: "productPhotoSearchButton"
            visible: panel.session.canWrite && !panel.controller.archived
            enabled: !panel.locked
            text: "Fotoğraf bul…"
            onClicked: searchDialog.begin(panel.suggestedQuery !== "" ? panel.suggestedQuery : panel.productName)
        }
        ActionButton {
            objectName: "productPhotoArchiveButton"
            enabled: !panel.locked
            text: panel.controller.archived ? "Etkinler" : "Arşiv"
            onClicked: panel.controller.loadGallery(!panel.controller.archived)
        }
    }

    FeedbackBanner {
        objectName: "productPhotoBanner"
        Layout.fillWidth: true
        title: "Ürün fotoğrafları"
        text: panel.bannerText
        severity: panel.bannerSeverity
    }

    ActionButton {
        objectName: "productPhotoRetryButton"
        visible: panel.heldShown
        enabled: !panel.controller.busy
        text: "Aynı işlemi tekrar dene"
        onClicked: panel.controller.retry()
    }

    GridView {
        id: gallery
        objectName: "productPhotoGallery"
        readonly property int columns: Math.max(1, Math.floor(width / 160))

        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 90
        // Up to three rows of photos; a short page scrolls to give them room.
        implicitHeight: Math.min(3, Math.ceil(count / columns)) * cellHeight
        clip: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: width / columns
        cellHeight: 210
        model: panel.photos
        ScrollBar.vertical: ScrollBar {}

        delegate: PhotoTile {
            required property var modelData
            required property int index
            objectName: "productPhotoTile" + index
            width: gallery.cellWidth - 8
            height: gallery.cellHeight - 8
            // One picture at a time, read again at each change of the
            // controller (its product tells of every change).
            imageSource: {
                void panel.controller.productId
                return panel.controller.image(panel.text(modelData.id))
            }
            caption: panel.text(modelData.filename) !== "" ? panel.text(modelData.filename) : "Fotoğraf"
            detail: panel.text(modelData.width) + " × " + panel.text(modelData.height) + " · "
                    + panel.text(modelData.source)
            cover: modelData.is_cover === true
            onClicked: {
                panel.selected = modelData
                // Opened first: the picture's read is the viewer's own.
                viewer.open()
                panel.controller.viewPhoto(panel.text(modelData.id))
            }
        }

        Text {
            objectName: "productPhotoEmpty"
            anchors.centerIn: parent
            width: Math.min(420, parent.width)
            // Only a read of the gallery that found nothing says so; beside a
            // failure the banner says what happened.
            visible: gallery.count === 0 && !panel.controller.busy && panel.controller.galleryRead
                     && panel.bannerSeverity !== "error"
            text: panel.controller.archived ? "Arşivlenmiş fotoğraf yok."
                : "Bu ürüne henüz fotoğraf eklenmedi.\nDosyadan yükleyin veya internette görsel arayın."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.muted
        }
    }

    PageNavigation {
        objectName: "productPhotosPagination"
        Layout.fillWidth: true
        visible: panel.total > 20
        page: Number(panel.controller.gallery.page || 1)
        pages: panel.pages
        total: panel.total
        sent: Number(panel.controller.gallery.items_sent || 0)
        busy: panel.locked
        read: panel.controller.galleryRead
        onPageRequested: number => panel.controller.loadGallery(panel.controller.archived, number)
    }

    FileChooser {
        id: fileChooser
        objectName: "productPhotoFileDialog"
        title: "Ürün fotoğrafını seçin · En fazla 5 MB"
        nameFilters: ["Fotoğraflar (*.jpg *.jpeg *.png *.webp)"]
        onChosen: file => panel.controller.upload(file)
    }

    ProductPhotoViewer {
        id: viewer
        host: panel
    }

    ProductPhotoSearch {
        id: searchDialog
        host: panel
    }
}
