import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the stock movement page shows: the product header, the purpose
// choice, the manual wizard with its form, the check's confirmation, the
// pending state and the outcome. Built when the page is first shown.
Item {
    id: view

    required property StockMovementPage page

    readonly property bool narrow: width < 600
    readonly property bool manual: page.manualChosen
    readonly property bool receipt: page.directionIndex === 0
    readonly property string sameHint: "Bu işlem yalnız stok değiştirir. Satın alma veya satış belgesi, cari borç ve para hareketi oluşturmaz."

    // The packaging controller serves the product editor too: each opening
    // of the page shows only the outcomes of its own checks and reads, about
    // the product chosen.
    readonly property OutcomeVisit packagingOutcome: OutcomeVisit {
        controller: view.page.packaging
        name: "stockMovement"
        open: view.visible
    }
    readonly property bool packagingFailed: packagingOutcome.failed
                                            && view.page.text(view.page.packaging.outcomeProduct) === view.page.productId
                                            && view.page.productId !== ""

    function askDiscard() {
        discardDialog.open()
    }

    function openConfirmation() {
        const dialog = confirmation.ensure()
        dialog.open()
    }

    function closeDialogs() {
        discardDialog.close()
        confirmation.close()
    }

    function fact(label, value, mono) {
        return { "label": label, "value": value, "mono": mono === true }
    }

    function orMissing(value) {
        const text = view.page.text(value)
        return text !== "" ? text : ValueFormat.missing
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        ProductWorkspaceHeader {
            id: header
            objectName: "productStockHeader"
            Layout.fillWidth: true
            prefix: "productStock"
            product: view.page.selectedProduct
            taskName: "Stok işlemi"
            canWrite: view.page.session.canWrite
            busy: view.page.busy
            task: !view.manual ? "" : view.page.step === 3 ? "saved" : view.receipt ? "receipt" : "issue"
            heading: !view.manual ? "Stok işlemi başlat"
                   : view.page.step === 3 ? "Manuel stok işlemi kaydedildi"
                   : view.receipt ? "Belgesiz stok açılışı / düzeltmesi" : "Fire / belgesiz stok çıkışı"
            hint: !view.manual ? "İşlemin amacını seçin. Satın alma ve satış, stok ile mali kayıtları birlikte oluşturur."
                               : view.sameHint
            onCardRequested: product => view.page.cardRequested(product)
            onListRequested: view.page.listRequested()
            onCommandRequested: (command, product) => view.page.actionRequested(command, product)
        }

        ActionButton {
            objectName: "stockChooseFlowButton"
            visible: view.manual
            enabled: !view.page.locked
            text: view.page.step === 3 ? "Yeni işlem · aynı ürün" : "‹ İşlem türünü değiştir"
            onClicked: view.page.chooseFlow()
        }

        FeedbackBanner {
            objectName: "stockCheckBanner"
            Layout.fillWidth: true
            severity: "error"
            title: "Miktar / ambalaj kontrolü"
            text: view.packagingFailed ? view.packagingOutcome.message : ""
        }

        WizardSteps {
            objectName: "stockWizard"
            Layout.fillWidth: true
            // Nothing is left to cancel once the movement is recorded.
            visible: view.manual && view.page.step < 3
            steps: ["Ürün seç", "İşlem bilgileri", "Kontrol", "Tamamlandı"]
            currentStep: view.page.step
            showProgress: false
            cancelAvailable: view.page.step < 3
            cancelObjectName: "stockMovementPageCancelWizard"
            cancelBusy: view.page.busy
            cancelDirty: view.page.dirty
            onCancelRequested: {
                view.page.resetForm()
                view.page.wizardExitRequested()
            }
            onLeaveRequested: view.page.wizardExitRequested()
        }

        PageScroll {
            id: scroll
            objectName: "stockScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 10

                // The purpose choice.
                GridLayout {
                    objectName: "stockPurposeChoice"
                    Layout.fillWidth: true
                    visible: !view.manual
                    columns: view.narrow ? 1 : 2
                    columnSpacing: 8
                    rowSpacing: 8

                    WorkspaceCard {
                        objectName: "stockPurchaseButton"
                        Layout.fillWidth: true
                        number: "01 / GİRİŞ"
                        heading: "Tedarikçiden satın alma"
                        purpose: "Tedarikçi + alış belgesi + depoya giriş + cari borç + ödeme koşulu. Peşinse kasa / banka / kart aynı işlemde kaydedilir. Ayrı stok girişi yapmayın."
                        actionText: "Alış belgesini hazırla ›"
                        iconName: "stock-in"
                        enabled: !view.page.locked
                        onClicked: view.page.purchaseRequested(Object.assign({}, view.page.selectedProduct))
                    }
                    WorkspaceCard {
                        objectName: "stockSaleButton"
                        Layout.fillWidth: true
                        number: "02 / ÇIKIŞ"
                        heading: "Müşteriye satış"
                        purpose: "Müşteri + satış kalemleri + depodan çıkış + cari alacak + tahsilat koşulu. Ürünü ayrıca manuel çıkışla düşmeyin."
                        actionText: "Satışı hazırla ›"
                        iconName: "cart"
                        enabled: view.page.session.canCommerce && !view.page.locked
                        onClicked: view.page.saleRequested(Object.assign({}, view.page.selectedProduct))
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.columnSpan: view.narrow ? 1 : 2
                        Layout.topMargin: 6
                        text: "DİĞER STOK İŞLEMLERİ"
                        textFormat: Text.PlainText
                        font.family: Theme.bodyFont
                        font.pixelSize: 11
                        font.bold: true
                        color: Theme.muted
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.columnSpan: view.narrow ? 1 : 2
                        text: "Yalnız belgesiz açılış, fire veya stok düzeltmesi için. Tedarikçi / müşteri borcu ve kasa kaydı oluşturmaz."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 12
                        color: Theme.muted
                    }
                    ActionButton {
                        objectName: "stockManualReceiptButton"
                        Layout.fillWidth: true
                        text: "Belgesiz açılış / giriş düzeltmesi"
                        iconName: "stock-in"
                        enabled: !view.page.locked
                        onClicked: view.page.chooseManual(true)
                    }
                    ActionButton {
                        objectName: "stockManualIssueButton"
                        Layout.fillWidth: true
                        text: "Fire / belgesiz çıkış düzeltmesi"
                        iconName: "stock-out"
                        enabled: !view.page.locked
                        onClicked: view.page.chooseManual(false)
                    }
                }

                SearchPicker {
                    objectName: "stockProductChooser"
                    Layout.fillWidth: true
                    visible: view.manual && view.page.step < 3
                    enabled: !view.page.busy
                    lookup: view.page.lookup
                    kind: "products"
                    title: "Ürün ara ve seç"
                    placeholder: "Ürün adı, stok kodu, barkod veya QR"
                    initialSelection: view.page.selectedProduct
                    followInitial: true
                    onPicked: record => view.page.selectProduct(record)
                }

                // The direction is set by the path buttons and the product commands only.
                FormSelect {
                    objectName: "stockType"
                    visible: false
                    Accessible.name: "İşlem"
                    model: ["Manuel stok girişi / açılış (+)", "Manuel stok çıkışı (−)"]
                    currentIndex: view.page.directionIndex
                }

                // The manual form is built once the manual path is chosen.
                LazySection {
                    Layout.fillWidth: true
                    shown: view.manual && view.page.step < 3
                    sourceComponent: GridLayout {
                        objectName: "stockForm"
                        enabled: view.page.session.canWrite && !view.page.busy
                        columns: view.narrow ? 1 : 2
                        columnSpacing: 8
                        rowSpacing: 8

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            spacing: 4
                            FieldCaption { text: "Miktar · Seçilen birim" }
                            FormField {
                                objectName: "stockQuantity"
                                Layout.fillWidth: true
                                floatingLabel: false
                                placeholderText: "Örn. 25,000"
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                Accessible.name: "Stok miktarı"
                                text: view.page.quantityText
                                onTextChanged: view.page.quantityText = text
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            spacing: 4
                            FieldCaption { text: "Giriş birimi / ambalaj" }
                            FormSelect {
                                id: measureSelect
                                objectName: "stockMeasure"
                                Layout.fillWidth: true
                                model: view.page.measures
                                textRole: "name"
                                valueRole: "id"
                                currentIndex: view.page.measureIndex
                                // Each reload brings a new list: once it is in place,
                                // show the kept choice at its new position.
                                onModelChanged: Qt.callLater(() => {
                                    measureSelect.currentIndex = Qt.binding(() => view.page.measureIndex)
                                })
                                Accessible.name: "Giriş birimi / ambalaj"
                                onActivated: index => view.page.measureId = view.page.measures[index].id
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            spacing: 4
                            FieldCaption {
                                objectName: "stockCostCaption"
                                text: "1 " + view.page.unitText + " için net maliyet · TRY (isteğe bağlı)"
                            }
                            FormField {
                                objectName: "stockCost"
                                Layout.fillWidth: true
                                floatingLabel: false
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                Accessible.name: "Birim net maliyet"
                                text: view.page.costText
                                onTextChanged: view.page.costText = text
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            spacing: 4
                            FieldCaption { text: "Not" }
                            FormField {
                                objectName: "stockNote"
                                Layout.fillWidth: true
                                floatingLabel: false
                                placeholderText: "Teslimat, saha veya işlem açıklaması"
                                Accessible.name: "Not"
                                text: view.page.noteText
                                onTextChanged: view.page.noteText = text
                            }
                        }
                    }
                }

                Text {
                    objectName: "stockReadOnlyNotice"
                    Layout.fillWidth: true
                    visible: !view.page.session.canWrite
                    text: "Rolünüz stok işlemlerini görüntüleyebilir. Kayıt için yetkili bir kullanıcı gerekir."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 12
                    color: Theme.muted
                }

                LazySection {
                    Layout.fillWidth: true
                    shown: view.page.controller.movementPending && !view.page.controller.saving
                    sourceComponent: FeedbackBanner {
                        objectName: "stockPendingBanner"
                        severity: "pending"
                        title: "Stok işleminin sonucu bekleniyor"
                        text: "Aynı işlem bilgileri korunuyor. Yeniden deneyerek sonucunu öğrenebilirsiniz. Yeni bir stok fişi oluşturmayın."
                    }
                }

                // "Kontrol et" waits on the reference data: why, and the way to read them.
                ReferenceWait {
                    objectName: "stockReferenceWait"
                    Layout.fillWidth: true
                    inventory: view.page.controller
                    subject: "Stok kaydı"
                }

                ActionButton {
                    objectName: "submitStockButton"
                    primary: true
                    visible: view.manual && view.page.step < 3
                             && (!view.page.controller.movementPending || view.page.controller.saving)
                    iconName: view.receipt ? "stock-in" : "stock-out"
                    text: view.page.controller.saving ? "Kaydediliyor…" : "Kontrol et"
                    enabled: view.page.session.canWrite && view.page.controller.ready
                             && !view.page.controller.saving && !view.page.packaging.busy
                             && view.page.productId !== "" && view.page.quantityText.trim() !== ""
                    onClicked: view.page.prepare()
                }

                LazySection {
                    Layout.fillWidth: true
                    shown: view.page.step === 3
                    sourceComponent: OutcomeCard {
                        objectName: "stockResultCard"
                        severity: "success"
                        readonly property bool wasReceipt: view.page.savedMovement.movement_type === "RECEIPT"
                        readonly property string savedUnit: view.page.text(view.page.savedProduct.unit_code) !== ""
                                                            ? view.page.text(view.page.savedProduct.unit_code) : "temel birim"
                        iconName: wasReceipt ? "stock-in" : "stock-out"
                        badge: "STOK DEFTERİNE İŞLENDİ"
                        title: view.page.text(view.page.savedProduct.name) !== "" ? view.page.text(view.page.savedProduct.name)
                                                                                 : "Stok hareketi"
                        subtitle: wasReceipt ? "Depoya giriş" : "Depodan çıkış"
                        facts: [
                            view.fact("Stok kodu", view.orMissing(view.page.savedProduct.sku), true),
                            view.fact("Depo", view.orMissing(view.page.savedWarehouse)),
                            view.fact("İşlenen miktar · " + savedUnit, view.orMissing(view.page.savedMovement.quantity_delta), true),
                            view.fact("Önceki bakiye", view.orMissing(view.page.savedMovement.balance_before), true),
                            view.fact("Yeni bakiye · " + savedUnit, view.orMissing(view.page.savedMovement.balance_after), true),
                            view.fact("Hareket kimliği", view.orMissing(view.page.savedMovement.id), true)
                        ]
                        nextStep: "Hareket stok geçmişine kaydedildi. Yeni bir stok işlemi başlatabilirsiniz; düzeltmeler geçmişte ters kayıtla izlenir."
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    ActionButton {
                        objectName: "stockChangeProductButton"
                        visible: view.page.step > 0 && !view.page.controller.movementPending
                        enabled: !view.page.controller.saving && !view.page.packaging.busy
                        text: view.page.step === 3 ? "Başka ürünle yeni işlem" : "Başka ürün seç"
                        onClicked: view.page.runWithDraftGuard(() => view.page.resetForm())
                    }
                    ActionButton {
                        objectName: "retryStockButton"
                        primary: true
                        visible: view.page.controller.movementPending && !view.page.controller.saving
                        text: "Aynı işlemi yeniden dene"
                        onClicked: view.page.controller.retryMovement()
                    }
                }
            }
        }
    }

    LazyDialog {
        id: confirmation
        ReviewDialog {
            objectName: "stockConfirmDialog"
            readonly property bool receipt: view.page.draft.receipt === true
            readonly property var conversion: view.page.packaging.conversion
            title: receipt ? "Belgesiz stok girişini onayla" : "Fire / belgesiz çıkışı onayla"
            iconName: receipt ? "stock-in" : "stock-out"
            confirmText: receipt ? "Girişi kaydet" : "Çıkışı kaydet"
            confirmObjectName: "stockConfirmButton"
            confirmEnabled: !view.page.locked && !view.page.packaging.busy
            heading: view.page.text(view.page.draft.product_name)
            notice: receipt
                    ? "Cari borç ve kasa hareketi oluşmaz. Sunucunun doğruladığı temel miktar depoya eklenecek. Hareket stok geçmişinde değişmez bir fiş olarak saklanır."
                    : "Satış veya tahsilat oluşmaz. Sunucunun doğruladığı temel miktar depodan düşülecek. Yetersiz stokta kayıt yapılmaz. Hareket stok geçmişinde saklanır."
            facts: [
                view.fact("Depo", view.orMissing(view.page.warehouseName(view.page.controller.warehouseId))),
                view.fact("Girilen miktar", view.page.text(conversion.quantity_input) + " " + view.page.text(conversion.unit_input), true),
                view.fact("Stoka işlenecek temel miktar", view.page.text(conversion.quantity_base) + " " + view.page.text(conversion.unit_base), true),
                view.fact("Temel birim net maliyeti / TRY",
                          view.page.text(view.page.draft.cost) !== "" ? view.page.text(view.page.draft.cost) : "Belirtilmedi", true),
                view.fact("Açıklama", view.page.text(view.page.draft.note) !== "" ? view.page.text(view.page.draft.note) : "Belirtilmedi")
            ]
            onAccepted: view.page.confirm()
            onRejected: view.page.step = 1
        }
    }

    LazyDialog {
        id: discardDialog
        DiscardDraftDialog {
            objectName: "stockDiscardDialog"
            subject: "Stok işleminde"
            onDiscardConfirmed: view.page.answerDiscard(true)
            onRejected: view.page.answerDiscard(false)
        }
    }
}
