import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// A supplier's Excel workbook brought in through a server plan: the user
// picks the workbook and whether it creates products or only updates catalog
// prices, has the server preview it, pages through the rows and their facts,
// and applies the plan after a review. The upload, the plan, its pages, the
// apply, the retry and every message belong to the catalog controller; the
// page only binds and asks.
//
// The inputs, the outcome and the table are built the first time the page is
// shown, the review and the row facts the first time they are opened.
Item {
    id: root
    objectName: "supplierImportPage"

    required property CatalogController controller
    required property SessionManager session

    // The chosen workbook; empty until the user picks one.
    property url selectedFile: ""
    readonly property bool locked: controller.busy || controller.pending
    // The controller's plan while it is a workbook plan; another screen's
    // plan shows here as none.
    readonly property var plan: controller.plan.kind === "SUPPLIER_XLSX" ? controller.plan : ({})
    readonly property var meta: plan.parameters !== undefined && plan.parameters !== null
                                ? plan.parameters : ({})
    readonly property bool canRefresh: false
    readonly property bool refreshBusy: controller.busy

    readonly property bool hasPlan: plan.id !== undefined
    readonly property bool hasResult: plan.result !== undefined && plan.result !== null
    readonly property bool canApply: plan.can_apply === true && !locked

    signal pricesRequested()

    function closeDialogs() {
        if (body.item)
            body.item.closeChooser()
        if (reviewLoader.item)
            reviewLoader.item.close()
        if (rowFactsLoader.item)
            rowFactsLoader.item.close()
    }

    function openReview() {
        reviewLoader.active = true
        reviewLoader.item.open()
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
        const checks = [].concat(Array.isArray(row.errors) ? row.errors : [],
                                 Array.isArray(row.warnings) ? row.warnings : [])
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
        rowFactsLoader.active = true
        const dialog = rowFactsLoader.item
        dialog.heading = missing(row.name) ? "Excel satırı" : String(row.name)
        dialog.facts = rowFactsOf(row)
        dialog.open()
    }

    onVisibleChanged: {
        if (visible)
            body.active = true
        else
            closeDialogs()
    }
    Component.onCompleted: if (visible) body.active = true

    Connections {
        target: root.session
        function onSignedOut() {
            root.selectedFile = ""
            root.closeDialogs()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        PageHeader {
            section: "26 / TEDARİKÇİ KATALOĞU"
            title: "Excel tedarikçi kataloğu"
            subtitle: "Ürün, ortak kategori, tedarikçi fiyatı ve fotoğrafları aynı şablondan alın."
        }

        Loader {
            id: body
            objectName: "supplierWorkbookBody"
            active: false
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: bodyComponent
        }
    }

    Component {
        id: bodyComponent

        Item {
            function closeChooser() {
                chooser.close()
            }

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
                        enabled: !root.locked

                        FormSelect {
                            id: mode
                            objectName: "supplierWorkbookMode"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            Layout.preferredWidth: 1
                            model: ["Ürünleri ve kategorileri oluştur / güncelle",
                                    "Yalnız tedarikçi katalog fiyatlarını güncelle"]
                            onActivated: root.controller.invalidatePlan()
                        }
                        ActionButton {
                            objectName: "supplierWorkbookChoose"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            Layout.preferredWidth: 1
                            iconName: "upload"
                            wrapText: true
                            text: String(root.selectedFile) === "" ? "Excel dosyası seç (.xlsx)"
                                                                   : root.fileName(root.selectedFile)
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
                        enabled: String(root.selectedFile) !== "" && !root.locked
                        onClicked: root.controller.previewWorkbook(root.selectedFile,
                                                                   mode.currentIndex === 1 ? "PRICES" : "CATALOG")
                    }

                    ProgressBar {
                        objectName: "supplierWorkbookProgress"
                        Layout.fillWidth: true
                        indeterminate: true
                        visible: root.controller.busy
                    }

                    FeedbackBanner {
                        objectName: "supplierWorkbookBanner"
                        Layout.fillWidth: true
                        text: root.controller.message
                        severity: root.controller.pending ? "pending" : root.controller.failed ? "error" : "info"
                    }

                    ActionButton {
                        objectName: "supplierWorkbookRetry"
                        text: "Aynı işlemi tekrar kontrol et"
                        iconName: "refresh"
                        visible: root.controller.pending
                        enabled: !root.controller.busy
                        onClicked: root.controller.retry()
                    }

                    OutcomeCard {
                        objectName: "supplierWorkbookOutcome"
                        Layout.fillWidth: true
                        visible: root.hasResult
                        title: "Tedarikçi kataloğu kaydedildi"
                        severity: "success"
                        iconName: "success"
                        facts: root.hasResult ? root.resultFacts(root.plan.result) : []
                        nextStep: "Tedarikçi ve kâr oranınızı seçerek peşin / kart fiyatlarını hesaplayın."
                    }

                    Text {
                        objectName: "supplierWorkbookSummary"
                        Layout.fillWidth: true
                        visible: root.hasPlan && !root.hasResult
                        text: visible ? root.summaryText() : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Number(root.count(root.plan.error_count)) !== 0 ? Theme.danger : Theme.ink
                    }

                    RecordTable {
                        objectName: "supplierWorkbookTable"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumHeight: 360
                        Layout.preferredHeight: 420
                        rows: root.hasPlan && root.plan.items ? root.plan.items : []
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
                        total: root.missing(root.plan.total) ? 0 : Number(root.plan.total)
                        page: root.missing(root.plan.page) ? 1 : Number(root.plan.page)
                        pages: Math.max(1, Math.ceil(total / root.controller.pageSize))
                        pageSize: root.controller.pageSize
                        pageSizes: [20, 50, 100]
                        busy: root.controller.busy
                        openText: "İncele"
                        emptyTitle: "Önizlenen satır yok"
                        emptyHint: "Excel dosyasını seçip önizleyin."
                        onOpenRequested: record => root.openRow(record)
                        onPageRequested: number => root.controller.planPage(number)
                        onPageSizeRequested: size => {
                            root.controller.setPageSize(size)
                            root.controller.planPage(1)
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
                            visible: root.hasPlan && !root.hasResult
                            enabled: root.canApply
                            onClicked: root.openReview()
                        }
                        ActionButton {
                            objectName: "supplierWorkbookPrices"
                            text: "Toplu katalog fiyatı hesapla"
                            iconName: "currency-try"
                            visible: root.hasResult
                            enabled: !root.locked
                            onClicked: root.pricesRequested()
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
                    root.selectedFile = file
                    root.controller.invalidatePlan()
                }
            }
        }
    }

    Loader {
        id: reviewLoader
        active: false
        sourceComponent: ReviewDialog {
            objectName: "supplierWorkbookReview"
            title: "Tedarikçi kataloğunu kaydet"
            heading: root.missing(root.meta.filename) ? "Tedarikçi Excel dosyası" : String(root.meta.filename)
            facts: [
                { label: "Ürün", value: root.missing(root.plan.total) ? 0 : root.plan.total },
                { label: "İşlem", value: "Kaynak fiyatı ve eşleştirmeleri kaydet" }
            ]
            notice: "Stok miktarı, geçmiş belgeler ve kayıtlı satış fiyatları değişmez. "
                    + "Fiyat/ölçü teyidi isteyen ürünler satışa açılmaz."
            iconName: "supplier"
            confirmObjectName: "supplierWorkbookConfirm"
            confirmEnabled: root.canApply
            onAccepted: root.controller.applyPlan()
        }
    }

    Loader {
        id: rowFactsLoader
        active: false
        sourceComponent: RecordFactsDialog {
            objectName: "supplierWorkbookRowFacts"
        }
    }
}
