import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the catalogs page shows: the header, the tools, the open catalog's
// actions and status filter, the banner with the retry and the one table of
// catalogs or entries. Its dialogs are built when first opened.
Item {
    id: view

    required property CatalogsPage page
    // A short window scrolls the page to give the table a few rows.
    readonly property real minimumHeight: catalogColumn.implicitHeight
    readonly property var controller: page.controller
    readonly property var list: controller.data
    readonly property var statuses: [
        { text: "Tüm katalog", value: "" },
        { text: "Eşleşmeyenler", value: "UNMATCHED" },
        { text: "İnceleme bekleyenler", value: "REVIEW" },
        { text: "Eşlenenler", value: "MATCHED" }
    ]
    readonly property var entryColumns: [
        { key: "manufacturer_code", label: "ÜRETİCİ KODU", width: 130, mobile: true, mobileDetail: "name",
          mono: true },
        { key: "name", label: "ÜRÜN", width: 240 },
        { key: "category", label: "KATEGORİ", width: 180 },
        { key: "unit_price", label: "KATALOG / TEKLİ", width: 140, mobile: true, mobileDetail: "currency",
          mono: true },
        { key: "currency", label: "DÖVİZ", width: 70 },
        { key: "product_sku", label: "STOK KODUMUZ", width: 130, mono: true }
    ]
    readonly property var catalogColumns: [
        { key: "manufacturer_name", label: "ÜRETİCİ / MARKA", width: 200, mobile: true, mobileDetail: "filename" },
        { key: "row_count", label: "ÜRÜN", width: 100, mobile: true, mono: true },
        { key: "categories", label: "KATEGORİ", width: 100 },
        { key: "default_discount_rate", label: "İSKONTO %", width: 120, mobile: true, mono: true }
    ]

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    function statusIndex(status) {
        for (let i = 0; i < statuses.length; ++i) {
            if (statuses[i].value === status)
                return i
        }
        return 0
    }

    function subtitle() {
        if (!page.catalogOpen)
            return "Kategori, marka, tekli katalog fiyatı ve tedarikçi fiyat kuralları."
        const rate = page.catalog.default_discount_rate
        return (present(page.catalog.filename) ? String(page.catalog.filename) : "") + " · "
            + (rate === undefined || rate === null ? "İskonto belirlenmedi" : "%" + rate + " güncel iskonto")
    }

    function closeDialogs() {
        entryDialog.close()
        calculator.close()
        ruleDialog.close()
        manualDialog.close()
        priceReview.close()
        packagePreview.close()
        updateSetup.close()
        updatePreview.close()
        packageChooser.close()
        updateChooser.close()
    }

    function closeEntry() {
        entryDialog.close()
    }

    function openEntry(row) {
        page.entry = page.copy(row)
        page.entryCatalog = page.copy(page.catalog)
        page.linkedProduct = present(row.product_id)
            ? { id: row.product_id, name: row.product_name, unit_id: row.product_unit_id } : ({})
        entryDialog.ensure().prepare()
        entryDialog.open()
    }

    function openRule(product) {
        page.ruleProduct = page.copy(product)
        ruleDialog.open()
    }

    function openManual() {
        page.manualProduct = ({})
        manualDialog.open()
    }

    function openPackagePreview() {
        packagePreview.open()
    }

    function openUpdatePreview() {
        updatePreview.open()
    }

    function searchNow() {
        searchDelay.stop()
        page.reload()
    }

    // The selector shows the filter in force, also after an open or a restore.
    Connections {
        target: view.page
        function onEntryStatusChanged() {
            statusSelect.currentIndex = view.statusIndex(view.page.entryStatus)
        }
    }

    Timer {
        id: searchDelay
        objectName: "catalogSearchDelay"
        interval: 300
        onTriggered: view.page.reload()
    }

    ColumnLayout {
        id: catalogColumn
        anchors.fill: parent
        spacing: 8

        PageHeader {
            section: "23 / KATALOGLAR"
            title: view.page.catalogOpen ? String(view.page.catalog.manufacturer_name) + " · Katalog ürünleri"
                                         : "Üretici katalogları ve fiyatlar"
            subtitle: view.subtitle()
        }

        Flow {
            objectName: "catalogTools"
            Layout.fillWidth: true
            spacing: 8

            ActionButton {
                objectName: "catalogBack"
                text: "Kataloglar"
                iconName: "chevron-left"
                visible: view.page.catalogOpen
                enabled: view.page.heldReason === ""
                onClicked: {
                    searchDelay.stop()
                    view.page.showCatalogList()
                }
            }
            FormField {
                objectName: "catalogSearch"
                width: Math.min(320, view.width)
                maximumLength: 128
                placeholderText: view.page.catalogOpen ? "Üretici kodu, kategori veya ürün adı" : "Üretici / katalog ara"
                enabled: view.page.heldReason === ""
                text: view.page.search
                onTextEdited: {
                    view.page.search = text
                    searchDelay.restart()
                }
                onAccepted: view.searchNow()
            }
            ActionButton {
                objectName: "catalogFind"
                text: "Ara"
                iconName: "search"
                enabled: !view.page.locked
                onClicked: view.searchNow()
            }
            ActionButton {
                objectName: "catalogPackageUpload"
                text: "Katalog paketi yükle"
                iconName: "package-check"
                enabled: !view.page.locked
                onClicked: packageChooser.open()
            }
            ActionButton {
                objectName: "catalogXlsxUpload"
                text: "Excel kataloğu yükle"
                iconName: "upload"
                enabled: !view.page.locked
                onClicked: view.page.xlsxRequested()
            }
            ActionButton {
                objectName: "catalogUpdate"
                text: "Katalog güncelle"
                iconName: "upload"
                enabled: !view.page.locked
                onClicked: updateSetup.open()
            }
        }

        Flow {
            objectName: "catalogActions"
            Layout.fillWidth: true
            visible: view.page.catalogOpen
            spacing: 8

            ActionButton {
                objectName: "catalogRuleSettings"
                text: "Özel fiyat ayarları"
                iconName: "settings"
                visible: morePrices.checked
                enabled: !view.page.locked
                onClicked: view.openRule({})
            }
            ActionButton {
                objectName: "catalogPrices"
                text: "Fiyatları güncelle"
                iconName: "currency-try"
                enabled: !view.page.locked
                onClicked: view.page.pricesRequested(view.page.copy(view.page.catalog))
            }
            ActionButton {
                objectName: "catalogManualPrice"
                text: "Kart / peşin fiyatını ayrı belirle"
                visible: morePrices.checked
                enabled: !view.page.locked
                onClicked: view.openManual()
            }
            FormSelect {
                id: statusSelect
                objectName: "catalogStatus"
                width: 230
                model: view.statuses
                textRole: "text"
                valueRole: "value"
                enabled: view.page.heldReason === ""
                Component.onCompleted: currentIndex = view.statusIndex(view.page.entryStatus)
                onActivated: index => {
                    view.page.entryStatus = view.statuses[index].value
                    view.page.reload()
                }
            }
            FormCheckBox {
                id: morePrices
                objectName: "catalogMorePrices"
                text: "Diğer fiyat işlemleri"
            }
        }

        FeedbackBanner {
            objectName: "catalogBanner"
            Layout.fillWidth: true
            text: view.page.outcome.message
            severity: view.controller.pending ? "pending" : view.page.outcome.failed ? "error" : "info"
        }

        ActionButton {
            objectName: "catalogRetry"
            text: "Aynı işlemi tekrar kontrol et"
            iconName: "refresh"
            visible: view.controller.pending
            enabled: !view.controller.busy
            onClicked: view.controller.retry()
        }

        Text {
            objectName: "catalogHeldNote"
            Layout.fillWidth: true
            visible: text !== ""
            text: view.page.heldReason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }

        RecordTable {
            objectName: "catalogRecords"
            Layout.fillWidth: true
            Layout.fillHeight: true
            rows: view.page.rowsBelong && view.list.items ? view.list.items : []
            columns: view.page.catalogOpen ? view.entryColumns : view.catalogColumns
            total: view.page.rowsBelong && view.present(view.list.total) ? Number(view.list.total) : 0
            sent: Number(view.list.items_sent || 0)
            page: view.page.currentPage
            pageSize: view.controller.pageSize
            pages: Math.max(1, Math.ceil(total / view.controller.pageSize))
            pageSizes: [20, 50, 100]
            busy: view.controller.busy
            failed: view.page.outcome.failed
            read: view.controller.dataRead && view.page.rowsBelong
            openText: view.page.catalogOpen ? "Ürünü incele" : "Ürünler"
            openLockReason: !view.page.catalogOpen && view.page.heldReason !== ""
                            ? "“Ürünler”, bekleyen işlemin sonucu netleşene kadar kapalı." : ""
            pageLockReason: view.page.heldReason !== ""
                            ? "Sayfalar, bekleyen işlemin sonucu netleşince değiştirilebilir." : ""
            onPageRequested: number => view.page.reload(number)
            onPageSizeRequested: size => {
                view.controller.setPageSize(size)
                view.page.reload(1)
            }
            onOpenRequested: record => {
                if (view.page.catalogOpen)
                    view.openEntry(record)
                else
                    view.page.openCatalog(record)
            }
        }
    }

    FileChooser {
        id: packageChooser
        objectName: "catalogPackageChooser"
        title: "İsteğe bağlı katalog paketini seçin"
        nameFilters: ["Yarnelit katalog paketi (*.ycat *.zip)"]
        onChosen: file => {
            view.controller.invalidatePlan()
            view.page.awaitingPackage = true
            view.controller.previewPackage(file)
        }
    }

    FileChooser {
        id: updateChooser
        objectName: "catalogUpdateChooser"
        title: "Güncel üretici kataloğu"
        nameFilters: ["Katalog dosyaları (*.pdf *.json)"]
        onChosen: file => {
            view.controller.invalidatePlan()
            view.page.awaitingImport = true
            if (String(file).toLowerCase().endsWith(".pdf")) {
                const setup = updateSetup.ensure()
                view.controller.previewPdf(file, String(view.page.importManufacturer.code), setup.basisCode,
                                           setup.unitCode)
            } else {
                view.controller.previewImport(file)
            }
            updateSetup.close()
        }
    }

    LazyDialog {
        id: entryDialog
        CatalogEntryDialog {
            page: view.page
            onRuleRequested: {
                close()
                view.openRule({ id: view.page.entry.product_id, name: view.page.entry.product_name })
            }
            onCalculatorRequested: calculator.open()
        }
    }

    LazyDialog {
        id: calculator
        PricingCalculator {
            controller: view.controller
            fx: view.page.fx
            allowSelection: false
            // Opened only for an entry priced in its currency.
            initialPrice: view.present(view.page.entry.unit_price) ? String(view.page.entry.unit_price) : ""
            initialCurrency: view.present(view.page.entry.currency) ? String(view.page.entry.currency) : ""
            // The discount of the catalog the entry belongs to.
            initialDiscount: view.present(view.page.entryCatalog.default_discount_rate)
                             ? String(view.page.entryCatalog.default_discount_rate) : ""
        }
    }

    LazyDialog {
        id: ruleDialog
        CatalogRuleDialog {
            page: view.page
        }
    }

    LazyDialog {
        id: manualDialog
        CatalogManualPriceDialog {
            page: view.page
            onConfirmRequested: priceReview.open()
        }
    }

    LazyDialog {
        id: priceReview
        ReviewDialog {
            objectName: "catalogManualReview"
            title: "Fiyatları onayla"
            heading: "Ürün fiyatlarını güncelle"
            facts: [{ label: "Önizlenen ürün", value: view.controller.plan.total }]
            notice: "Önizlemedeki alış, kart ve peşin fiyatları atomik uygulanır. Geçmiş belge ve stok hareketleri değişmez."
            iconName: "currency-try"
            confirmObjectName: "catalogManualConfirm"
            confirmEnabled: !view.page.locked && view.controller.plan.can_apply === true
            onAccepted: view.controller.applyPlan()
        }
    }

    LazyDialog {
        id: packagePreview
        CatalogPackagePreview {
            page: view.page
        }
    }

    LazyDialog {
        id: updateSetup
        CatalogUpdateSetup {
            page: view.page
            onFileRequested: updateChooser.open()
        }
    }

    LazyDialog {
        id: updatePreview
        CatalogUpdatePreview {
            page: view.page
        }
    }
}
