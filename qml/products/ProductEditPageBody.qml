import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the product editor shows: the product header, the wizard strip, the
// check banner, the form in three groups with the packagings of a saved
// product, the result card after a save and the footer; the discard question
// and the pricing calculator are built when first opened.
Item {
    id: view

    required property ProductEditPage page
    readonly property InventoryController controller: page.controller
    readonly property bool canWrite: page.session.canWrite
    readonly property bool narrow: width < 700
    readonly property bool editing: page.step < 4

    function askDiscard() {
        discardDialog.open()
    }

    function closeDialogs() {
        discardDialog.close()
        resendQuestion.close()
        calculator.close()
    }

    // Focuses the field of `key` and returns it.
    function focusField(key) {
        const fields = {
            "sku": skuField.field, "name": nameField.field, "unit_id": unitPicker,
            "purchase_price_net": purchaseField.field, "sale_price_net": saleField.field,
            "cash_sale_price_net": cashField.field, "min_stock": minimumField.field,
            "barcode": barcodeField.field, "brand": brandField.field, "model": modelField.field,
            "description": descriptionArea
        }
        const control = fields[key] || null
        if (control === unitPicker)
            unitPicker.focusPicker()
        else if (control)
            control.forceActiveFocus()
        return control
    }

    // Scrolls the form so that `control` and 40 px below it are in view.
    function revealField(control) {
        for (let item = control; item && item !== grid; item = item.parent)
            item.ensurePolished()
        grid.ensurePolished()
        const flick = scroll.contentItem
        const top = control.mapToItem(grid, 0, 0).y
        const bottom = top + control.height + 40
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top - 12)
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height,
                                                  bottom - flick.height + 12))
    }

    function errorOf(key) {
        const errors = view.page.fieldErrors
        return errors.hasOwnProperty(key) ? String(errors[key]) : ""
    }

    function fact(label, value, mono) {
        return { "label": label, "value": value, "mono": mono === true }
    }
    function orMissing(value) {
        const text = view.page.text(value)
        return text !== "" ? text : ValueFormat.missing
    }

    Connections {
        target: view.page
        // A new step starts at the top of the form, before any reveal.
        function onStepChanged() {
            Qt.callLater(() => scroll.contentItem.contentY = 0)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        ProductWorkspaceHeader {
            objectName: "productEditorHeader"
            Layout.fillWidth: true
            prefix: "productEditor"
            product: view.editing ? view.page.original : view.page.savedProduct
            task: view.editing ? "edit" : "saved"
            taskName: view.editing ? "Kart düzenleme" : "Kayıt sonucu"
            heading: !view.editing ? "Ürün kartı kaydedildi" : view.page.hasOriginal ? "Ürünü düzenle" : "Yeni ürün"
            hint: "Fiyatlar vergi hariçtir. Stok miktarı hareket kaydıyla değişir."
            canWrite: view.canWrite
            busy: view.controller.saving
            stockHeld: view.controller.movementPending
            onCardRequested: product => view.page.cardRequested(product)
            onListRequested: view.page.listRequested()
            onCommandRequested: (command, product) => view.page.actionRequested(command, product)
        }

        WizardSteps {
            objectName: "productEditorWizard"
            Layout.fillWidth: true
            steps: ["Malzeme", "Fiyat / vergi", "Ek bilgiler", "Kontrol", "Tamamlandı"]
            currentStep: view.page.step
            showProgress: false
            actionHost: cancelSlot
            cancelAvailable: view.editing
            cancelObjectName: "productEditPageCancelWizard"
            cancelBusy: view.page.locked
            cancelDirty: view.page.dirty
            onCancelRequested: {
                view.page.loadProduct(view.page.original)
                view.page.cancelled()
            }
            onLeaveRequested: view.page.wizardExitRequested()
        }

        FeedbackBanner {
            objectName: "productEditorCheckBanner"
            Layout.fillWidth: true
            severity: "error"
            title: "Ürün bilgilerini kontrol edin"
            text: view.page.validationMessage
        }

        // The save was refused because the record had changed meanwhile: the
        // server's record is opened, and the person's changes are offered.
        ProductDraftOffer {
            Layout.fillWidth: true
            page: view.page
            visible: view.editing && (view.page.stale || view.page.offer !== null)
        }

        // The whole record of the product is on its way, or could not be read.
        FeedbackBanner {
            objectName: "productRecordLoading"
            Layout.fillWidth: true
            severity: "pending"
            title: "Ürün kartı okunuyor"
            text: view.editing && view.page.recordLoading ? "Ürünün tüm bilgileri sunucudan alınıyor…" : ""
        }
        ColumnLayout {
            objectName: "productRecordFailure"
            Layout.fillWidth: true
            visible: view.editing && view.page.recordError !== ""
            spacing: 4
            FeedbackBanner {
                objectName: "productRecordError"
                Layout.fillWidth: true
                severity: "error"
                title: "Ürün kartı okunamadı"
                text: view.page.recordError
            }
            ActionButton {
                objectName: "productRecordRetry"
                text: "Yeniden dene"
                iconName: "refresh"
                enabled: view.controller.ready
                onClicked: view.page.retryRecord()
            }
        }

        PageScroll {
            id: scroll
            objectName: "productEditorScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 8

                GridLayout {
                    id: grid
                    objectName: "productEditorGrid"
                    Layout.fillWidth: true
                    visible: view.editing && view.page.recordReady
                    // Locked while its save runs or is held.
                    enabled: !view.page.locked
                    columns: view.narrow ? 1 : 2
                    columnSpacing: 8
                    // Every cell takes an even share of the width. The share
                    // comes from the scrolled area, not from the grid's own
                    // width: that one changes while the grid arranges, and a
                    // Qt Quick layout ignores what its cells change then,
                    // keeping the cells of an earlier width.
                    readonly property real cellWidth: (scroll.availableWidth - columnSpacing * (columns - 1)) / columns
                    rowSpacing: 8

                    ProductEditHeading { text: "01 / MALZEME TANIMI" }

                    ProductTextField {
                        id: skuField
                        fieldName: "editSku"
                        label: "Stok kodu *"
                        accessibleName: "Stok kodu"
                        cap: 64
                        value: view.page.skuText
                        error: view.errorOf("sku")
                        hint: "Örn. NYM-325"
                        onEdited: text => { view.page.skuText = text; view.page.clearFieldError("sku") }
                    }
                    ProductTextField {
                        id: nameField
                        fieldName: "editName"
                        label: "Ürün adı *"
                        accessibleName: "Ürün adı"
                        cap: 255
                        value: view.page.nameText
                        error: view.errorOf("name")
                        onEdited: text => { view.page.nameText = text; view.page.clearFieldError("name") }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: grid.cellWidth
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        ProductEditCaption { text: "Birim *" }
                        SearchPicker {
                            id: unitPicker
                            objectName: "editUnit"
                            Layout.fillWidth: true
                            lookup: view.page.lookup
                            kind: "units"
                            title: "Temel stok birimi ara ve seç"
                            initialSelection: view.page.unitPick
                            followInitial: true
                            Accessible.name: "Temel stok birimi"
                            onPicked: record => {
                                view.page.unitPick = record
                                view.page.clearFieldError("unit_id")
                            }
                        }
                        ProductEditError { text: view.errorOf("unit_id"); objectName: "editUnitError" }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: grid.cellWidth
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        ProductEditCaption { text: "Kategori" }
                        SearchPicker {
                            objectName: "editCategory"
                            Layout.fillWidth: true
                            lookup: view.page.lookup
                            kind: "categories"
                            title: "Kategori ara ve seç"
                            clearable: true
                            initialSelection: view.page.categoryPick
                            followInitial: true
                            onPicked: record => view.page.categoryPick = record
                        }
                        ActionButton {
                            objectName: "productDefinitionsButton"
                            visible: view.canWrite
                            text: "Kategori / birim tanımlarını yönet"
                            onClicked: view.page.definitionsRequested()
                        }
                    }

                    ProductEditHeading { text: "02 / FİYAT VE VERGİ" }

                    ProductTextField {
                        id: purchaseField
                        fieldName: "editPurchase"
                        label: "Alış fiyatı · KDV hariç TL"
                        accessibleName: "Net alış fiyatı"
                        cap: 24
                        numeric: true
                        value: view.page.purchaseText
                        error: view.errorOf("purchase_price_net")
                        onEdited: text => view.page.editPrice("purchase_price_net", text)
                    }
                    ProductTextField {
                        id: saleField
                        fieldName: "editSale"
                        label: "Kart fiyatı · KDV hariç TL"
                        accessibleName: "Net satış fiyatı"
                        cap: 24
                        numeric: true
                        value: view.page.saleText
                        error: view.errorOf("sale_price_net")
                        onEdited: text => view.page.editPrice("sale_price_net", text)
                    }
                    ProductTextField {
                        id: cashField
                        fieldName: "editCashSale"
                        label: "Peşin fiyatı · KDV hariç TL"
                        cap: 24
                        numeric: true
                        value: view.page.cashText
                        error: view.errorOf("cash_sale_price_net")
                        hint: "Boşsa ayrı peşin fiyatı yok"
                        onEdited: text => view.page.editPrice("cash_sale_price_net", text)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: grid.cellWidth
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        ProductEditCaption { text: "Alış KDV" }
                        SearchPicker {
                            objectName: "editPurchaseTax"
                            Layout.fillWidth: true
                            lookup: view.page.lookup
                            kind: "tax-rates"
                            title: "Alış vergisi ara ve seç"
                            clearable: true
                            initialSelection: view.page.purchaseTaxPick
                            followInitial: true
                            onPicked: record => view.page.pickTax(true, record)
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: grid.cellWidth
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        ProductEditCaption { text: "Satış KDV" }
                        SearchPicker {
                            objectName: "editSaleTax"
                            Layout.fillWidth: true
                            lookup: view.page.lookup
                            kind: "tax-rates"
                            title: "Satış vergisi ara ve seç"
                            clearable: true
                            initialSelection: view.page.saleTaxPick
                            followInitial: true
                            onPicked: record => view.page.pickTax(false, record)
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: grid.cellWidth
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: "Kart ve peşin fiyatlarını ayrı girebilir veya katalog iskontosu ve maliyet üstü kâr ile hesaplayabilirsiniz."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 11
                            color: Theme.muted
                        }
                        ActionButton {
                            objectName: "productPricingButton"
                            text: "Fiyat hesapla"
                            enabled: view.page.idOf(view.page.purchaseTaxPick) !== ""
                                     && view.page.idOf(view.page.saleTaxPick) !== ""
                            onClicked: {
                                const dialog = calculator.ensure()
                                dialog.purchaseTaxPercent = view.page.taxPercent(view.page.purchaseTaxPick)
                                dialog.saleTaxPercent = view.page.taxPercent(view.page.saleTaxPick)
                                dialog.open()
                            }
                        }
                    }

                    ProductEditHeading { text: "03 / DEPO VE EK BİLGİLER" }

                    ProductTextField {
                        id: minimumField
                        fieldName: "editMinimum"
                        label: "Az stok uyarısı"
                        cap: 24
                        numeric: true
                        value: view.page.minimumText
                        error: view.errorOf("min_stock")
                        onEdited: text => { view.page.minimumText = text; view.page.clearFieldError("min_stock") }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: grid.cellWidth
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        ProductTextField {
                            id: barcodeField
                            fieldName: "editBarcode"
                            label: "Barkod"
                            cap: 128
                            value: view.page.barcodeText
                            error: view.errorOf("barcode")
                            onEdited: text => { view.page.barcodeText = text; view.page.clearFieldError("barcode") }
                        }
                        ActionButton {
                            objectName: "productGs1Button"
                            text: "GS1 ürün doğrulamasını aç"
                            enabled: view.page.barcodeText !== ""
                            onClicked: view.page.openGs1()
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "Otomatik ürün bilgisi için GS1 API erişimi gerekir."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 11
                            color: Theme.muted
                        }
                    }
                    ProductTextField {
                        id: brandField
                        fieldName: "editBrand"
                        label: "Marka"
                        cap: 120
                        value: view.page.brandText
                        error: view.errorOf("brand")
                        onEdited: text => { view.page.brandText = text; view.page.clearFieldError("brand") }
                    }
                    ProductTextField {
                        id: modelField
                        fieldName: "editModel"
                        label: "Model"
                        cap: 120
                        value: view.page.modelText
                        error: view.errorOf("model")
                        onEdited: text => { view.page.modelText = text; view.page.clearFieldError("model") }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        Layout.columnSpan: grid.columns
                        Layout.preferredWidth: scroll.availableWidth
                        spacing: 4
                        ProductEditCaption { text: "Açıklama" }
                        TextArea {
                            id: descriptionArea
                            objectName: "editDescription"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Math.max(96, implicitHeight)
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            text: view.page.descriptionText
                            font.family: Theme.bodyFont
                            font.pixelSize: 14
                            color: Theme.fieldText(enabled)
                            Accessible.name: "Ürün açıklaması"
                            background: Rectangle {
                                radius: 8
                                color: Theme.fieldFill(descriptionArea.enabled)
                                border.width: 1
                                border.color: view.errorOf("description") !== "" ? Theme.danger
                                            : descriptionArea.activeFocus ? Theme.focus : Theme.strongLine
                            }
                            onTextChanged: {
                                if (text !== view.page.descriptionText) {
                                    view.page.descriptionText = text
                                    view.page.clearFieldError("description")
                                }
                            }
                        }
                        Text {
                            objectName: "editDescriptionCounter"
                            Layout.fillWidth: true
                            text: descriptionArea.length + " / 2000 karakter"
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignRight
                            font.family: Theme.monoFont
                            font.pixelSize: 11
                            color: descriptionArea.length > 2000 ? Theme.danger : Theme.muted
                        }
                        ProductEditError { text: view.errorOf("description"); objectName: "editDescriptionError" }
                    }
                    FormCheckBox {
                        objectName: "editActive"
                        Layout.alignment: Qt.AlignTop
                        text: "Ürün aktif"
                        checked: view.page.activeChecked
                        onToggled: view.page.activeChecked = checked
                    }
                    PackagingEditor {
                        objectName: "productPackagingEditor"
                        Layout.fillWidth: true
                        Layout.columnSpan: grid.columns
                        controller: view.page.packaging
                        inventory: view.controller
                        product: view.page.original
                        canWrite: view.canWrite
                        unitUnchanged: view.page.unitId === view.page.text(view.page.original.unit_id)
                    }
                }

                // Built after the first save.
                LazySection {
                    Layout.fillWidth: true
                    shown: !view.editing
                    sourceComponent: OutcomeCard {
                        objectName: "productResultCard"
                        severity: "success"
                        iconName: "inventory"
                        badge: "ÜRÜN KARTI KAYDEDİLDİ"
                        title: view.page.text(view.page.savedProduct.name) !== "" ? view.page.text(view.page.savedProduct.name)
                                                                                 : "Ürün"
                        facts: [
                            view.fact("Stok kodu", view.orMissing(view.page.savedProduct.sku), true),
                            view.fact("Temel birim", view.orMissing(view.page.listed(view.controller.units,
                                      view.page.text(view.page.savedProduct.unit_id), "name"))),
                            view.fact("Alış net / TRY", view.orMissing(view.page.savedProduct.purchase_price_net), true),
                            view.fact("Satış net / TRY", view.orMissing(view.page.savedProduct.sale_price_net), true),
                            view.fact("Barkod", view.orMissing(view.page.savedProduct.barcode), true),
                            view.fact("Durum", view.page.savedProduct.is_active === true ? "Etkin" : "Pasif")
                        ]
                        nextStep: "Kart kaydedildi; stok hareketi oluşturulmadı. Ürün listesine dönebilir, ambalaj tanımlamak için bu ürünü düzenleyebilir veya yeni kart açabilirsiniz."
                    }
                }
            }
        }

        // "Kaydet" waits on the reference data: why, and the way to read them.
        ReferenceWait {
            objectName: "productEditReferenceWait"
            Layout.fillWidth: true
            inventory: view.controller
            subject: "Ürün kartı kaydı"
        }

        GridLayout {
            objectName: "productEditorFooter"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 8

            Item {
                id: cancelSlot
                objectName: "productEditorCancelSlot"
                visible: view.editing
                Layout.preferredWidth: 96
                Layout.preferredHeight: 44
            }
            RowLayout {
                visible: view.editing
                Layout.fillWidth: true
                spacing: 8

                // The one way to send again a new product that may have been
                // saved: it asks first.
                ActionButton {
                    objectName: "productResendButton"
                    visible: view.page.unresolved
                    text: "Yeniden gönder…"
                    enabled: !view.controller.saving
                    onClicked: resendQuestion.open()
                }
                // While the new product is unresolved the main button only
                // looks: Return and Space send nothing a second time.
                ActionButton {
                    objectName: "saveProductButton"
                    Layout.fillWidth: true
                    primary: true
                    iconName: view.page.unresolved ? "search" : "save"
                    retry: view.page.held && !view.page.unresolved
                    text: view.controller.saving ? "Kaydediliyor…"
                        : view.page.unresolved ? "Ürünü yeniden ara"
                        : view.page.held ? "Aynı kaydı yeniden dene" : "Kaydet"
                    // After a conflict it waits for the person's choice: the
                    // server's record opened, and their changes taken or left.
                    enabled: view.controller.ready && !view.controller.saving && view.page.recordReady
                             && !view.page.stale && view.page.offer === null
                    onClicked: view.page.save()
                }
            }
            ActionButton {
                objectName: "productEditorBackButton"
                visible: !view.editing
                Layout.fillWidth: true
                text: "Ürün listesine dön"
                enabled: !view.controller.saving
                onClicked: view.page.listRequested()
            }
            ActionButton {
                objectName: "newProductAfterSaveButton"
                visible: !view.editing
                Layout.fillWidth: true
                primary: true
                text: "Yeni ürün"
                enabled: !view.controller.saving
                onClicked: view.page.loadProduct({})
            }
        }
    }

    LazyDialog {
        id: discardDialog
        DiscardDraftDialog {
            objectName: "productDiscardDialog"
            subject: "Ürün kartında"
            onDiscardConfirmed: view.page.answerDiscard(true)
            onRejected: view.page.answerDiscard(false)
        }
    }

    LazyDialog {
        id: resendQuestion
        ResendQuestion {
            objectName: "productResend"
            title: "Ürünü yeniden gönder"
            busy: view.controller.saving || !view.page.unresolved
            text: "Önceki gönderim sunucuda kaydedilmiş olabilir; sunucu onu geç tamamlarsa ikinci bir "
                  + "ürün kartı oluşur. Göndermeden önce ürün listede bir kez daha aranır; bulunursa gönderilmez."
            onConfirmed: view.page.sendAgain()
        }
    }

    LazyDialog {
        id: calculator
        PricingCalculator {
            controller: view.page.catalogs
            fx: view.page.fx
            onPricesChosen: result => view.page.takePrices(result)
        }
    }
}
