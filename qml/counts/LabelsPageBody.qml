import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the labels page shows: the product header, the banner, the product
// search and the list with copies, the options, the preview picture with its
// print plan, the saved file and the bottom bar. Built when the page is first
// shown.
Item {
    id: view

    required property LabelsPage page
    readonly property var controller: page.controller
    readonly property bool narrow: width < 560
    readonly property var items: controller.items
    // The origin product while it is still listed.
    readonly property var headerProduct: items.some(item => item.product_id === page.originProduct.id)
                                         ? page.originProduct : ({})
    readonly property var result: controller.exportResult
    readonly property bool readerFailed: result.reader_requested === true && result.reader_opened !== true

    function closeDialogs() {
        productSearch.dismiss()
        saveChooser.close()
    }

    function scrollToTop() {
        scroll.contentY = 0
    }

    function focusField(key) {
        const field = { "width_mm": widthField, "height_mm": heightField, "margin_mm": marginField,
                        "gap_mm": gapField }[key]
        if (!field)
            return
        field.forceActiveFocus()
        const top = field.mapToItem(scroll.contentItem, 0, 0).y
        scroll.contentY = Math.max(0, Math.min(top - 50, scroll.contentHeight - scroll.height))
    }

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }
    function codeName(index) {
        return ["QR", "Code 128", "EAN-13"][index]
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        ProductWorkspaceHeader {
            Layout.fillWidth: true
            prefix: "productLabels"
            product: view.headerProduct
            task: "labels"
            taskName: "Etiket listesi · " + view.items.length + " ürün"
            heading: "QR / barkod etiketleri"
            hint: "Ürünleri seçin, ölçüyü belirleyin ve sunucu önizlemesini kontrol ederek PDF hazırlayın."
            canWrite: view.page.session.canWrite
            busy: view.controller.busy
            stockHeld: view.page.inventory.movementPending
            onCardRequested: product => view.page.cardRequested(product)
            onListRequested: view.page.listRequested()
            onCommandRequested: (command, product) => view.page.actionRequested(command, product)
        }

        FeedbackBanner {
            objectName: "labelsBanner"
            Layout.fillWidth: true
            visible: text !== ""
            text: view.page.outcome.message
            title: view.controller.busy ? "İşlem sürüyor" : "Etiket işlemi"
            severity: view.readerFailed ? "warning" : view.page.outcome.failed ? "error" : "info"
        }

        Flickable {
            id: scroll
            objectName: "labelsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 8
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column
                width: scroll.width
                spacing: 8
                enabled: !view.controller.busy

                SearchPicker {
                    id: productSearch
                    objectName: "labelProduct"
                    Layout.fillWidth: true
                    lookup: view.page.lookup
                    kind: "products"
                    title: "Etiket için ürün ara"
                    followInitial: true
                    onPicked: record => view.controller.addProduct(record)
                }

                Text {
                    objectName: "labelSelectionCount"
                    Layout.fillWidth: true
                    text: view.items.length + " / 50 ürün · " + view.controller.totalCopies + " / 200 etiket"
                    textFormat: Text.PlainText
                    font.family: Theme.monoFont
                    font.pixelSize: 13
                    color: view.controller.totalCopies > 200 ? Theme.danger : Theme.muted
                }

                Text {
                    Layout.fillWidth: true
                    visible: view.items.length === 0
                    text: "Ürün adı, stok kodu veya barkodla arayın. Ürün kartındaki QR / barkod etiketi eylemi de bu listeye ekler."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 12
                    color: Theme.muted
                }

                ListView {
                    id: list
                    objectName: "labelSelectedProducts"
                    readonly property bool stacked: width < 500
                    Layout.fillWidth: true
                    // Three stacked rows, or four side by side, then it scrolls.
                    Layout.preferredHeight: Math.min(stacked ? 3 * 134 : 360, view.items.length * (stacked ? 134 : 90))
                    visible: view.items.length > 0
                    clip: true
                    spacing: 4
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    model: view.items
                    ScrollBar.vertical: ScrollBar {}
                    delegate: LabelItemRow {
                        width: ListView.view.width
                        stacked: list.stacked
                        onCopiesChosen: (index, copies) => view.controller.setCopies(index, copies)
                        onRemoveRequested: index => view.controller.remove(index)
                    }
                }

                ActionButton {
                    objectName: "labelClearList"
                    visible: view.items.length > 0
                    text: "Listeyi temizle"
                    onClicked: view.controller.clear()
                }

                TaskContext {
                    Layout.fillWidth: true
                    badge: "ETİKET SEÇİMİ"
                    facts: [{ label: "Ürün", value: view.items.length },
                            { label: "Toplam etiket", value: view.controller.totalCopies }]
                    notice: "Kod ve kağıt ölçüsünü belirleyin. Ölçüler mm, fiyat temel birim için net TRY'dir."
                }

                GridLayout {
                    objectName: "labelOptions"
                    Layout.fillWidth: true
                    columns: width < 560 ? 1 : 2
                    columnSpacing: 12
                    rowSpacing: 6

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        FieldCaption { text: "Kod türü" }
                        FormSelect {
                            objectName: "labelCodeType"
                            Layout.fillWidth: true
                            model: ["QR · Kalıcı ürün kimliği", "Barkod · Code 128", "Barkod · EAN-13"]
                            currentIndex: view.page.codeTypeIndex
                            onActivated: index => {
                                view.page.codeTypeIndex = index
                                view.page.optionEdited()
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        FieldCaption { text: "Kağıt / yazıcı düzeni" }
                        FormSelect {
                            objectName: "labelPaper"
                            Layout.fillWidth: true
                            model: ["A4 · Çoklu etiket", "Termal · Tek etiket / sayfa"]
                            currentIndex: view.page.paperIndex
                            onActivated: index => {
                                view.page.paperIndex = index
                                view.page.optionEdited()
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        FieldCaption { text: "Etiket eni · 40–150 mm" }
                        FormField {
                            id: widthField
                            objectName: "labelWidth"
                            Layout.fillWidth: true
                            maximumLength: 16
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            text: view.page.widthText
                            onTextChanged: {
                                if (text !== view.page.widthText) {
                                    view.page.widthText = text
                                    view.page.optionEdited()
                                }
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        FieldCaption { text: "Etiket boyu · 30–100 mm" }
                        FormField {
                            id: heightField
                            objectName: "labelHeight"
                            Layout.fillWidth: true
                            maximumLength: 16
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            text: view.page.heightText
                            onTextChanged: {
                                if (text !== view.page.heightText) {
                                    view.page.heightText = text
                                    view.page.optionEdited()
                                }
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        visible: !view.page.thermal
                        FieldCaption { text: "Sayfa kenarı · 0–20 mm" }
                        FormField {
                            id: marginField
                            objectName: "labelMargin"
                            Layout.fillWidth: true
                            maximumLength: 16
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            text: view.page.marginText
                            onTextChanged: {
                                if (text !== view.page.marginText) {
                                    view.page.marginText = text
                                    view.page.optionEdited()
                                }
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        visible: !view.page.thermal
                        FieldCaption { text: "Etiket arası · 0–10 mm" }
                        FormField {
                            id: gapField
                            objectName: "labelGap"
                            Layout.fillWidth: true
                            maximumLength: 16
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            text: view.page.gapText
                            onTextChanged: {
                                if (text !== view.page.gapText) {
                                    view.page.gapText = text
                                    view.page.optionEdited()
                                }
                            }
                        }
                    }
                }

                FormCheckBox {
                    objectName: "labelIncludePrice"
                    text: "Net satış fiyatını göster · TRY / temel birim"
                    checked: view.page.includePrice
                    onToggled: {
                        view.page.includePrice = checked
                        view.page.optionEdited()
                    }
                }

                Text {
                    objectName: "labelPaperNote"
                    Layout.fillWidth: true
                    text: view.page.thermal
                          ? "Termalde her etiket ayrı sayfadır. Sayfa kenarı ve etiket arası boşluk uygulanmaz."
                          : "A4 yerleşimi sunucuda hesaplanır; ilk etiket görseli ve sayfa adedi önizlemede gösterilir."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 12
                    color: Theme.muted
                }

                Image {
                    objectName: "labelPreviewImage"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 200
                    visible: view.page.step === 2 && view.text(view.controller.preview.preview_png) !== ""
                    // Read from the preview itself, which `visible` may not
                    // have followed yet.
                    source: view.page.step === 2 && view.text(view.controller.preview.preview_png) !== ""
                            ? "data:image/png;base64," + view.controller.preview.preview_png : ""
                    fillMode: Image.PreserveAspectFit
                    cache: false
                    Accessible.name: "İlk etiket önizlemesi"
                }

                // The preview and the saved file's card are built when they first show.
                LazySection {
                    Layout.fillWidth: true
                    shown: view.page.step === 2 && Number(view.controller.preview.label_count) > 0
                    sourceComponent: OutcomeCard {
                        objectName: "labelPreviewCard"
                        iconName: "tag"
                        title: "Etiket baskı planı"
                        badge: "SUNUCU ÖNİZLEMESİ"
                        facts: visible ? [
                            { label: "Etiket adedi", value: view.controller.preview.label_count },
                            { label: "Sayfa adedi", value: view.controller.preview.page_count },
                            { label: "Kod / kâğıt", value: view.codeName(view.page.codeTypeIndex) + " / "
                                                           + (view.page.thermal ? "Termal" : "A4") },
                            { label: "Etiket ölçüsü / mm", value: view.page.widthText + " × " + view.page.heightText }
                        ] : []
                        nextStep: "Görsel ilk etiketi gösterir. PDF tüm seçili ürün ve kopyaları içerir; kaydetmeden önce ölçü ve kodu kontrol edin."
                    }
                }

                LazySection {
                    Layout.fillWidth: true
                    shown: view.page.step === 3 && view.text(view.result.file_name) !== ""
                    sourceComponent: OutcomeCard {
                        objectName: "labelExportCard"
                        iconName: "pdf"
                        title: view.text(view.result.file_name)
                        severity: view.readerFailed ? "warning" : "success"
                        badge: view.readerFailed ? "DOSYA KAYDEDİLDİ / OKUYUCU AÇILAMADI" : "PDF KAYDEDİLDİ"
                        facts: visible ? [
                            { label: "Dosya konumu", value: view.text(view.result.url) !== "" ? FileChoice.location(view.result.url) : "" },
                            { label: "Etiket / sayfa", value: (view.text(view.result.label_count) || "0") + " / "
                                                              + (view.text(view.result.page_count) || "0") },
                            { label: "Kod / kâğıt", value: view.text(view.result.code_type) + " / "
                                                           + view.text(view.result.paper) },
                            { label: "Kaydedilen etiket ölçüsü / mm", value: view.text(view.result.width_mm) + " × "
                                                                              + view.text(view.result.height_mm) }
                        ] : []
                        nextStep: "PDF kaydedildi; fiziksel baskı tamamlanmış sayılmaz. PDF okuyucuda gerçek boyut / %100 ölçekle yazdırın ve ilk baskıyı kontrol edin."
                    }
                }
            }
        }

        GridLayout {
            objectName: "labelsBottomBar"
            Layout.fillWidth: true
            columns: view.narrow ? 2 : 4
            columnSpacing: 8
            rowSpacing: 6

            Item {
                id: cancelSlot
                Layout.preferredWidth: 96
                Layout.preferredHeight: 44
            }
            ActionButton {
                objectName: "previewLabelsButton"
                Layout.fillWidth: true
                text: "Önizle"
                iconName: "eye"
                primary: true
                enabled: !view.controller.busy && view.page.selectionReady
                onClicked: view.controller.prepare(view.page.options())
            }
            ActionButton {
                objectName: "saveLabelsButton"
                Layout.fillWidth: true
                text: "PDF kaydet"
                iconName: "pdf"
                visible: view.page.step >= 2
                enabled: view.controller.canExport
                onClicked: saveChooser.open()
            }
            ActionButton {
                objectName: "printLabelsButton"
                Layout.fillWidth: true
                text: "Aç / yazdır"
                iconName: "print"
                visible: view.page.step >= 2
                enabled: view.controller.canExport
                onClicked: view.controller.openForPrinting()
            }
        }
    }

    WizardSteps {
        steps: ["Ürünleri seç", "Ölçü / kod", "Önizleme", "PDF / yazdır"]
        currentStep: view.page.step
        actionHost: cancelSlot
        cancelAvailable: true
        cancelBusy: view.controller.busy
        cancelDirty: view.page.dirty
        cancelObjectName: "labelsPageCancelWizard"
        onCancelRequested: view.page.cancelTask()
        onLeaveRequested: view.page.wizardExitRequested()
    }

    FileChooser {
        id: saveChooser
        objectName: "labelsSaveChooser"
        saveMode: true
        title: "Etiket PDF dosyasını kaydet"
        nameFilters: ["PDF dosyası (*.pdf)"]
        defaultSuffix: "pdf"
        saveKind: "label"
        onChosen: file => view.controller.savePdf(file)
    }
}
