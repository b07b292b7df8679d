import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The internet image search of the product photos panel: a provider, a query
// of at least two characters, the server's results as tiles, and the adding
// of one chosen result. A result is added only after the user has chosen it
// and then confirmed its usage rights; choosing another result, searching
// again or closing the dialog clears that confirmation. Closing it also lets
// the controller forget the results (unless a search or write still runs).
DialogFrame {
    id: dialog

    // The product photos panel that opened it; it keeps the chosen result.
    required property Item host
    readonly property var controller: host.controller
    readonly property bool chosen: host.candidateIndex >= 0 && host.candidateIndex < host.candidates.length
    // Each opening shows only what was asked from it, or the kept write of
    // the product with its retry.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.controller
        name: dialog.host.outcome.tag + "/search"
        open: dialog.visible && dialog.host.outcome.tag !== ""
    }
    readonly property bool outcomeShown: host.shows(outcome.tag)
    readonly property bool heldShown: outcomeShown && controller.pending && host.matching
    readonly property bool canSearch: !host.locked && query.text.trim().length >= 2
    readonly property string choiceCredit: chosen
        ? [host.candidate.title, host.candidate.attribution, host.candidate.license_name]
              .filter(value => typeof value === "string" && value !== "").join(" · ")
        : ""

    // Opens the dialog with `text` in the query field and nothing chosen.
    function begin(text) {
        query.text = text
        host.candidateIndex = -1
        rights.checked = false
        open()
        outcome.begin()
    }

    function search() {
        if (!canSearch)
            return
        host.candidateIndex = -1
        rights.checked = false
        controller.search(provider.currentValue, query.text)
    }

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    objectName: "productPhotoSearchDialog"
    title: "İnternetten ürün görseli bul"
    titleObjectName: "productPhotoSearchTitle"
    preferredWidth: 1000
    preferredHeight: 820
    rejectText: "Kapat"
    rejectObjectName: "productPhotoSearchClose"

    onClosed: {
        controller.clearSearch()
        rights.checked = false
        host.candidateIndex = -1
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            FormSelect {
                id: provider
                objectName: "productPhotoSearchProvider"
                Layout.preferredWidth: 160
                textRole: "text"
                valueRole: "value"
                model: [
                    { text: "Wikimedia Commons", value: "COMMONS" },
                    { text: "Yandex Images", value: "YANDEX" }
                ]
            }
            FormField {
                id: query
                objectName: "productPhotoSearchQuery"
                Layout.fillWidth: true
                maximumLength: 200
                placeholderText: "Üretici, ürün veya model"
                onAccepted: dialog.search()
            }
            ActionButton {
                objectName: "productPhotoSearchSubmit"
                enabled: dialog.canSearch
                text: "Ara"
                onClicked: dialog.search()
            }
        }

        FeedbackBanner {
            objectName: "productPhotoSearchBanner"
            Layout.fillWidth: true
            text: dialog.outcomeShown ? dialog.text(dialog.controller.message) : ""
            severity: dialog.heldShown ? "pending" : dialog.outcomeShown && dialog.controller.failed ? "error" : "info"
        }

        GridView {
            id: results
            objectName: "productPhotoSearchResults"
            readonly property int columns: Math.max(1, Math.floor(width / 160))

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 80
            clip: true
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: width / columns
            cellHeight: 190
            model: dialog.host.candidates
            ScrollBar.vertical: ScrollBar {}

            delegate: PhotoTile {
                required property var modelData
                required property int index
                objectName: "productPhotoSearchResult" + index
                width: results.cellWidth - 8
                height: results.cellHeight - 8
                imageSource: {
                    void dialog.controller.productId
                    return dialog.controller.searchImage(index)
                }
                caption: dialog.text(modelData.title) !== "" ? dialog.text(modelData.title) : "Arama sonucu"
                detail: dialog.text(modelData.license_name) !== "" ? dialog.text(modelData.license_name)
                                                                   : "Kaynakta izin kontrolü gerekli"
                selected: index === dialog.host.candidateIndex
                onClicked: {
                    dialog.host.candidateIndex = index
                    rights.checked = false
                }
            }
        }

        Text {
            objectName: "productPhotoSearchChoice"
            Layout.fillWidth: true
            visible: dialog.choiceCredit !== ""
            text: dialog.choiceCredit
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }

        FormCheckBox {
            id: rights
            objectName: "productPhotoSearchRights"
            Layout.fillWidth: true
            enabled: dialog.chosen && !dialog.host.locked
            text: "Seçtiğim görselin kullanım iznini kontrol ettim."
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8

            SourceLinkButton {
                objectName: "productPhotoSearchSource"
                text: "Kaynağı aç ↗"
                address: dialog.host.candidate.source_url
                opener: dialog.host.opener
            }
            ActionButton {
                objectName: "productPhotoSearchYandex"
                text: "Yandex'te aç ↗"
                onClicked: dialog.host.opener.open("https://yandex.com.tr/images/search?text="
                                                   + encodeURIComponent(query.text.trim()))
            }
            ActionButton {
                objectName: "productPhotoSearchAdd"
                primary: true
                enabled: !dialog.host.locked && dialog.chosen && rights.checked
                text: "Seçileni ürüne ekle"
                onClicked: dialog.controller.addSearchImage(dialog.host.candidateIndex, true)
            }
            ActionButton {
                objectName: "productPhotoSearchRetry"
                visible: dialog.heldShown
                enabled: !dialog.controller.busy
                text: "Aynı işlemi tekrar dene"
                onClicked: dialog.controller.retry()
            }
        }
    }
}
