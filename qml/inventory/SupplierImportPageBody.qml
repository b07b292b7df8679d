import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// What the supplier workbook page shows: the header, the mode and the file,
// the preview, the banner and the retry, the outcome, the summary and the rows
// of the plan with its apply. Built when the page is first shown; the review
// and the row facts when first opened.
Item {
    id: view

    required property SupplierImportPage page
    readonly property var plan: view.page.plan
    readonly property var meta: view.page.meta
    readonly property bool hasPlan: plan.id !== undefined
    readonly property bool hasResult: plan.result !== undefined && plan.result !== null
    readonly property bool canApply: plan.can_apply === true && !view.page.locked

    function closeDialogs() {
        chooser.close()
        review.close()
        rowFacts.close()
    }

    function openReview() {
        review.open()
    }

    // The chosen file's name: the URL's last path segment, decoded.
    function fileName(file) {
        const text = String(file).replace(/[?#].*$/, "")
        const last = text.substring(text.lastIndexOf("/") + 1)
        try {
            return decodeURIComponent(last)
        } catch (error) {
            return last
        }
    }

    function missing(value) {
        return value === undefined || value === null || value === ""
    }
    function count(value) {
        return missing(value) ? "0" : String(value)
    }
    function orUnknown(value) {
        return missing(value) ? "Belirtilmedi" : String(value)
    }

    function summaryText() {
        return count(meta.product_count) + " ürün · " + count(meta.supplier_count) + " tedarikçi · "
            + count(meta.category_count) + " alt kategori · " + count(meta.photo_count) + " fotoğraf\n"
            + count(meta.new_count) + " yeni · " + count(meta.updated_count) + " eşleşen · "
            + count(plan.error_count) + " hatalı · " + count(plan.review_count) + " inceleme uyarılı"
    }

    function resultFacts(result) {
        return [
            { label: "Ürün", value: result.products },
            { label: "Tedarikçi", value: result.suppliers },
            { label: "Teyit bekleyen", value: missing(result.review) ? 0 : result.review },
            { label: "İşlem", value: result.already_imported === true ? "Bu dosya daha önce alındı"
                                                                      : "Ürün ve kaynak fiyatları kaydedildi" }
        ]
    }

    function rowFactsOf(row) {
        const checks = [].concat(Lists.items(row.errors), Lists.items(row.warnings))
        const attributes = row.attributes !== undefined && row.attributes !== null ? row.attributes : ({})
        return [
            { label: "Tekil kayıt anahtarı", value: row.source_record_key },
            { label: "Eşleşme", value: row.operation === "REVIEW" ? "Teyit kuyruğu · ürün açılmaz"
                                     : row.operation === "UPDATE" ? "Mevcut ürüne bağlı" : "Yeni ürün" },
            { label: "Kod", value: row.manufacturer_code },
            { label: "Kod / varyant", value: row.duplicate_code === true
                                             ? "Aynı kodlu ayrı varyant; tekil anahtarla ayrılır" : "Tekil" },
            { label: "Kontrol", value: checks.length > 0 ? checks.join("\n") : "Aktarıma uygun" },
            { label: "Kaynak notu", value: orUnknown(attributes.review_note) },
            { label: "Paket / kutu adedi", value: orUnknown(attributes.package_count) + " / "
                                                  + orUnknown(attributes.box_count) }
        ]
    }

    function openRow(row) {
        const dialog = rowFacts.ensure()
        dialog.heading = missing(row.name) ? "Excel satırı" : String(row.name)
        dialog.facts = rowFactsOf(row)
        dialog.open()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        PageHeader {
            section: "26 / TEDARİKÇİ KATALOĞU"
            title: "Excel tedarikçi kataloğu"
            subtitle: "Ürün, ortak kategori, tedarikçi fiyatı ve fotoğrafları aynı şablondan alın."
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: scroll
                objectName: "supplierWorkbookScroll"
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: Math.max(height, column.implicitHeight)
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: column
                    width: scroll.width
                    height: scroll.contentHeight
                    spacing: 8

                    GridLayout {
                        objectName: "supplierWorkbookInputs"
                        Layout.fillWidth: true
                        columns: width < 650 ? 1 : 2
                        columnSpacing: 8
                        rowSpacing: 8
                        enabled: !view.page.locked

                        FormSelect {
                            id: mode
                            objectName: "supplierWorkbookMode"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            Layout.preferredWidth: 1
                            model: ["Ürünleri ve kategorileri oluştur / güncelle",
                                    "Yalnız tedarikçi katalog fiyatlarını güncelle"]
                            onActivated: view.page.controller.invalidatePlan()
                        }
                        ActionButton {
                            objectName: "supplierWorkbookChoose"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            Layout.preferredWidth: 1
                            iconName: "upload"
                            wrapText: true
                            text: String(view.page.selectedFile) === "" ? "Excel dosyası seç (.xlsx)"
                                                                   : view.fileName(view.page.selectedFile)
                            onClicked: chooser.open()
                        }
                    }

                    Text {
                        objectName: "supplierWorkbookNote"
                        Layout.fillWidth: true
                        text: "Son kaynak eşleşmeli Excel veya önceki tedarikçi şablonu · En fazla 5000 kaynak satırı / 10 MB. "
                              + "Teyit bekleyenler ayrı tutulur; satış fiyatları ayrıca hesaplanıp kaydedilir."
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 12
                        color: Theme.muted
                    }

                    ActionButton {
                        objectName: "supplierWorkbookPreview"
                        text: "Dosyayı önizle"
                        primary: true
                        enabled: String(view.page.selectedFile) !== "" && !view.page.locked
                        onClicked: view.page.controller.previewWorkbook(view.page.selectedFile,
                                                                   mode.currentIndex === 1 ? "PRICES" : "CATALOG")
                    }

                    ProgressBar {
                        objectName: "supplierWorkbookProgress"
                        Layout.fillWidth: true
                        indeterminate: true
                        visible: view.page.controller.busy
                    }

                    FeedbackBanner {
                        objectName: "supplierWorkbookBanner"
                        Layout.fillWidth: true
                        text: view.page.outcome.message
                        severity: view.page.controller.pending ? "pending" : view.page.outcome.failed ? "error" : "info"
                    }

                    ActionButton {
                        objectName: "supplierWorkbookRetry"
                        text: "Aynı işlemi tekrar kontrol et"
                        iconName: "refresh"
                        visible: view.page.controller.pending
                        enabled: !view.page.controller.busy
                        onClicked: view.page.controller.retry()
                    }

                    OutcomeCard {
                        objectName: "supplierWorkbookOutcome"
                        Layout.fillWidth: true
                        visible: view.hasResult
                        title: "Tedarikçi kataloğu kaydedildi"
                        severity: "success"
                        iconName: "success"
                        // Read from the plan itself, which `hasResult` may
                        // not have followed yet.
                        facts: view.plan.result !== undefined && view.plan.result !== null
                               ? view.resultFacts(view.plan.result) : []
                        nextStep: "Tedarikçi ve kâr oranınızı seçerek peşin / kart fiyatlarını hesaplayın."
                    }

                    Text {
                        objectName: "supplierWorkbookSummary"
                        Layout.fillWidth: true
                        visible: view.hasPlan && !view.hasResult
                        text: visible ? view.summaryText() : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Number(view.count(view.plan.error_count)) !== 0 ? Theme.danger : Theme.ink
                    }

                    RecordTable {
                        objectName: "supplierWorkbookTable"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        // Three rows at least, the narrow ones too.
                        Layout.minimumHeight: Math.max(360, implicitHeight)
                        Layout.preferredHeight: Math.max(420, implicitHeight)
                        rows: view.hasPlan && view.plan.items ? view.plan.items : []
                        columns: [
                            { key: "excel_row", label: "SATIR", width: 65, mobile: true, mono: true },
                            { key: "supplier", label: "TEDARİKÇİ", width: 110, mobile: true },
                            { key: "manufacturer_code", label: "ÜRÜN KODU", width: 125, mobile: true,
                              mobileDetail: "name", mono: true },
                            { key: "name", label: "ÜRÜN", width: 260 },
                            { key: "category", label: "ORTAK KATEGORİ", width: 200 },
                            { key: "unit_price", label: "KAYNAK FİYAT", width: 120, mono: true },
                            { key: "currency", label: "DÖVİZ", width: 65 }
                        ]
                        total: view.missing(view.plan.total) ? 0 : Number(view.plan.total)
                        sent: Number(view.plan.items_sent || 0)
                        page: view.missing(view.plan.page) ? 1 : Number(view.plan.page)
                        pages: Math.max(1, Math.ceil(total / view.page.controller.pageSize))
                        pageSize: view.page.controller.pageSize
                        pageSizes: [20, 50, 100]
                        busy: view.page.controller.busy
                        read: view.hasPlan
                        openText: "İncele"
                        emptyTitle: "Önizlenen satır yok"
                        emptyHint: "Excel dosyasını seçip önizleyin."
                        onOpenRequested: record => view.openRow(record)
                        onPageRequested: number => view.page.controller.planPage(number)
                        onPageSizeRequested: size => {
                            view.page.controller.setPageSize(size)
                            view.page.controller.planPage(1)
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        ActionButton {
                            objectName: "supplierWorkbookApply"
                            text: "Kataloğu kaydet"
                            iconName: "save"
                            primary: true
                            visible: view.hasPlan && !view.hasResult
                            enabled: view.canApply
                            onClicked: view.openReview()
                        }
                        ActionButton {
                            objectName: "supplierWorkbookPrices"
                            text: "Toplu katalog fiyatı hesapla"
                            iconName: "currency-try"
                            visible: view.hasResult
                            enabled: !view.page.locked
                            onClicked: view.page.pricesRequested()
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
            }

            FileChooser {
                id: chooser
                objectName: "supplierWorkbookChooser"
                title: "Tedarikçi ürün şablonunu seçin"
                nameFilters: ["Tedarikçi Excel şablonu (*.xlsx)"]
                onChosen: file => {
                    view.page.selectedFile = file
                    view.page.controller.invalidatePlan()
                }
            }
        }
    }

    LazyDialog {
        id: review
        ReviewDialog {
            objectName: "supplierWorkbookReview"
            title: "Tedarikçi kataloğunu kaydet"
            heading: view.missing(view.meta.filename) ? "Tedarikçi Excel dosyası" : String(view.meta.filename)
            facts: [
                { label: "Ürün", value: view.missing(view.plan.total) ? 0 : view.plan.total },
                { label: "İşlem", value: "Kaynak fiyatı ve eşleştirmeleri kaydet" }
            ]
            notice: "Stok miktarı, geçmiş belgeler ve kayıtlı satış fiyatları değişmez. "
                    + "Fiyat/ölçü teyidi isteyen ürünler satışa açılmaz."
            iconName: "supplier"
            confirmObjectName: "supplierWorkbookConfirm"
            confirmEnabled: view.canApply
            onAccepted: view.page.controller.applyPlan()
        }
    }

    LazyDialog {
        id: rowFacts
        RecordFactsDialog {
            objectName: "supplierWorkbookRowFacts"
        }
    }
}
