import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the Excel stock import shows: the header, the step strip, the banner,
// the source panel, the review list with its plan, error or result card, the
// buttons and the dialogs. Built when the page is first shown.
Item {
    id: view

    required property ExcelImportPage page
    // The page scrolls to give the review three entries in a short window.
    readonly property real minimumHeight: bodyColumn.implicitHeight
    readonly property ImportController controller: page.controller
    readonly property bool narrow: width < 650
    readonly property alias applyDialog: confirm
    readonly property var entries: page.step === 1 && page.reviewFilter === 0 ? controller.errors : controller.rows

    function count(value) {
        return view.page.present(value) ? String(value) : "0"
    }
    function decodedName(name) {
        try {
            return decodeURIComponent(name)
        } catch (error) {
            return name
        }
    }

    function showReviewStart() {
        Qt.callLater(function() {
            const review = reviewSection.item
            if (!review)
                return
            review.forceLayout()
            // The header's top, not the first entry's.
            review.contentY = review.originY
        })
    }
    function openApplyDialog() {
        confirm.open()
    }
    function closeDialogs() {
        fileChooser.close()
        templateChooser.close()
        confirm.close()
    }

    onWidthChanged: {
        if (page && page.step > 0)
            showReviewStart()
    }
    onEntriesChanged: showReviewStart()

    Connections {
        target: view.page
        function onReferenceChanged() {
            if (referenceField.text !== view.page.reference)
                referenceField.text = view.page.reference
        }
        function onReviewFilterChanged() { view.showReviewStart() }
        function onStepChanged() { view.showReviewStart() }
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 6

        PageHeader {
            Layout.fillWidth: true
            section: "05 / EXCEL AKTARIMI"
            title: "Dosyadan depo defterine"
            subtitle: "Dosyayı seçin, etkilenecek kayıtları inceleyin ve tüm satırları birlikte onaylayın."

            ActionButton {
                objectName: "supplierImportButton"
                enabled: view.page.idle
                text: "Ürün / tedarikçi kataloğunu Excel'den al"
                onClicked: view.page.supplierImportRequested()
            }
        }

        // Its "Vazgeç" stands in the row of the template and preview
        // buttons, so that the row check keeps its buttons in view in the
        // window the client opens with.
        WizardSteps {
            Layout.fillWidth: true
            visible: view.page.step < 2
            actionHost: cancelHost
            steps: ["Dosya / işlem", "Satır kontrolü", "Tamamlandı"]
            currentStep: view.page.step
            cancelAvailable: view.page.step < 2
            cancelObjectName: "excelImportPageCancelWizard"
            cancelBusy: !view.page.idle
            cancelDirty: view.page.hasFile || referenceField.text !== ""
            onLeaveRequested: view.page.wizardExitRequested()
            onCancelRequested: {
                view.page.startNew()
                view.page.wizardExitRequested()
            }
        }

        ProgressBar {
            Layout.fillWidth: true
            visible: view.controller.busy
            indeterminate: true
        }

        FeedbackBanner {
            objectName: "importMessage"
            Layout.fillWidth: true
            text: view.page.outcome.message
            title: view.controller.busy ? "İşlem sürüyor"
                 : view.controller.errors.length > 0 ? "Dosyada düzeltilecek satırlar var"
                 : "Excel aktarımı"
            severity: view.controller.pending ? "pending" : view.page.outcome.failed ? "error" : "info"
        }

        PageScroll {
            objectName: "importSourcePanel"
            Layout.fillWidth: true
            Layout.fillHeight: view.page.step === 0
            Layout.preferredHeight: view.page.step === 0 ? -1 : 200
            visible: view.page.step < 2
            clip: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                width: parent.width
                spacing: 8

                GridLayout {
                    Layout.fillWidth: true
                    columns: view.narrow ? 1 : 2
                    columnSpacing: 8
                    rowSpacing: 8
                    enabled: view.page.idle

                    ImportInput {
                        label: "Aktarılacak kayıt"
                        FormSelect {
                            objectName: "importKind"
                            Layout.fillWidth: true
                            model: ["Stok miktarları"]
                            onActivated: view.page.inputChanged()
                        }
                    }
                    ImportInput {
                        label: "Dosyadaki miktarın anlamı"
                        FormSelect {
                            objectName: "importMode"
                            Layout.fillWidth: true
                            model: ["Son bakiye · sayım sonucu", "Yeni giriş · mevcut stoğa ekle"]
                            currentIndex: view.page.modeIndex
                            onActivated: index => {
                                view.page.modeIndex = index
                                view.page.inputChanged()
                            }
                        }
                    }
                    ImportInput {
                        label: "Belge / sayım numarası *"
                        FormField {
                            id: referenceField
                            objectName: "importReference"
                            Layout.fillWidth: true
                            maximumLength: 64
                            placeholderText: "Örn. SAYIM-2026-10-23"
                            onTextEdited: {
                                view.page.reference = text
                                view.page.inputChanged()
                            }
                        }
                    }
                    ImportInput {
                        label: "Excel dosyası · en fazla 500 satır / 5 MB"
                        ActionButton {
                            objectName: "chooseImportFile"
                            Layout.fillWidth: true
                            text: view.page.hasFile ? "Dosyayı değiştir" : ".xlsx dosyası seç"
                            onClicked: fileChooser.open()
                        }
                    }
                }

                TaskContext {
                    objectName: "importFileContext"
                    Layout.fillWidth: true
                    badge: "EXCEL DOSYASI"
                    title: view.page.hasFile ? view.decodedName(view.page.selectedFileName) : "Henüz dosya seçilmedi"
                    notice: "En fazla 500 satır / 5 MB. Stok kodu ve barkodu metin hücresi olarak tutun. Formül "
                            + "yerine değer yapıştırın; makro ve dış bağlantı içeren dosyalar kabul edilmez."
                }
            }
        }

        LazySection {
            Layout.fillWidth: true
            shown: view.page.step === 1 && view.controller.errors.length > 0
            sourceComponent: Flow {
                spacing: 8

                ActionButton {
                    objectName: "importErrorsTab"
                    primary: view.page.reviewFilter === 0
                    text: "Hatalar (" + view.controller.errors.length + ")"
                    onClicked: view.page.reviewFilter = 0
                }
                ActionButton {
                    objectName: "importValidTab"
                    primary: view.page.reviewFilter === 1
                    text: "Geçerli (" + view.controller.rows.length + ")"
                    onClicked: view.page.reviewFilter = 1
                }
            }
        }

        // The review is built once a file was previewed.
        LazySection {
            id: reviewSection
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Three entries of a few lines each, or less when the header and
            // the entries take less: a short review leaves its room to the
            // buttons below it.
            Layout.preferredHeight: item ? Math.min(3 * 100 + 2 * 6, Math.ceil(item.contentHeight))
                                         : 3 * 100 + 2 * 6
            shown: view.page.step > 0
            sourceComponent: ListView {
                id: review
                objectName: "importReviewList"
                clip: true
                spacing: 6
                reuseItems: true
                cacheBuffer: 0
                boundsBehavior: Flickable.StopAtBounds
                model: view.entries
                ScrollBar.vertical: ScrollBar {}

                header: ImportReviewHeader {
                    width: review.width
                    page: view.page
                    // Wrapping at another width changes its height: keep its top in view.
                    onHeightChanged: view.showReviewStart()
                }
                delegate: ImportReviewRow {
                    width: review.width
                    page: view.page
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: view.page.step < 2
            spacing: 8

            Item {
                id: cancelHost
                Layout.preferredWidth: cancelMeasure.implicitWidth
                Layout.preferredHeight: cancelMeasure.implicitHeight
            }
            ActionButton {
                objectName: "downloadTemplateButton"
                enabled: view.page.idle
                text: "Şablonu indir"
                onClicked: templateChooser.open()
            }
            Item {
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "previewImportButton"
                iconName: "eye"
                primary: true
                enabled: view.page.idle && view.page.reference.trim() !== "" && view.page.hasFile
                text: "Önizle"
                onClicked: view.page.previewFile()
            }
        }

        LazySection {
            Layout.fillWidth: true
            shown: view.page.step > 0
            sourceComponent: GridLayout {
                columns: view.width < 620 ? 1 : 2
                columnSpacing: 8
                rowSpacing: 8

                ActionButton {
                    objectName: "editImportSource"
                    Layout.fillWidth: true
                    enabled: view.page.idle
                    text: view.page.step === 1 ? "Dosya / ayarları düzelt" : "Yeni aktarım"
                    onClicked: view.page.step === 1 ? view.page.editSource() : view.page.startNew()
                }
                ActionButton {
                    objectName: "applyImportButton"
                    Layout.fillWidth: true
                    visible: view.page.step === 1
                    iconName: "upload"
                    primary: true
                    enabled: view.controller.canApply
                    retry: view.controller.pending
                    text: view.controller.pending ? "Aynı aktarımı yeniden dene" : "Tüm satırları uygula"
                    onClicked: view.page.requestApply()
                }
            }
        }

        FileChooser {
            id: fileChooser
            objectName: "importFileDialog"
            title: "Yarnelit Excel dosyasını seç"
            nameFilters: ["Excel dosyası (*.xlsx)"]
            onChosen: file => {
                view.page.selectedFile = file
                view.page.inputChanged()
            }
        }
        FileChooser {
            id: templateChooser
            objectName: "importTemplateDialog"
            saveMode: true
            title: "Excel şablonunu kaydet"
            nameFilters: ["Excel dosyası (*.xlsx)"]
            defaultSuffix: "xlsx"
            onChosen: file => view.controller.downloadTemplate(file)
        }
    }

    // The size of the strip's "Vazgeç", which the strip places in `cancelHost`.
    ActionButton {
        id: cancelMeasure
        visible: false
        text: "Vazgeç"
    }

    LazyDialog {
        id: confirm
        objectName: "importConfirmHolder"

        ReviewDialog {
            objectName: "importConfirmDialog"
            title: "Excel aktarımını onayla"
            heading: view.page.text(view.page.plan.reference) !== "" ? String(view.page.plan.reference)
                                                                     : "Excel aktarımı"
            iconName: "upload"
            confirmText: "Tüm satırları uygula"
            confirmObjectName: "importConfirmButton"
            confirmEnabled: view.controller.canApply && !view.controller.pending
            facts: [
                { label: "Dosya", value: view.page.plan.file_name },
                { label: "Geçerli satır", value: view.page.plan.valid_rows },
                { label: "Açılacak / güncellenecek ürün kartı",
                  value: view.count(view.page.plan.created) + " / " + view.count(view.page.plan.updated) },
                { label: "Planlanan stok satırı", value: view.page.plan.stock_rows }
            ]
            notice: view.page.effect
                    + " Tüm dosya tek işlemde uygulanır; aynı belge yeniden denendiğinde tekrar stok yazılmaz."
            onAccepted: view.controller.apply()
        }
    }
}
