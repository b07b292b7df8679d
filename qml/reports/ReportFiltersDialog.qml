import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The period and the record filters of the report book. Every field writes
// straight into the page's filters and marks them changed; nothing loads
// until "Raporu getir".
DialogFrame {
    id: dialog

    required property ReportsPage page

    // The customer picker belongs to the sales report, and so does the
    // project picker, which also needs HR rights.
    function pickerShown(record) {
        if (record === "customer")
            return page.kind === "sales"
        if (record === "project")
            return page.kind === "sales" && page.session.canHr
        return true
    }

    objectName: "reportFiltersDialog"
    title: "Rapor dönemi ve kayıt filtreleri"
    preferredWidth: 760
    preferredHeight: 710
    rejectText: "Kapat"
    rejectObjectName: "reportFiltersClose"

    footerButtons: [
        ActionButton {
            objectName: "reportClearButton"
            text: "Seçimleri temizle"
            onClicked: dialog.page.clearSelections()
        },
        ActionButton {
            objectName: "reportApplyButton"
            primary: true
            text: "Raporu getir"
            enabled: !dialog.page.controller.busy
            onClicked: {
                dialog.close()
                dialog.page.apply()
            }
        }
    ]

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            FieldCaption {
                text: "01 / DÖNEM · İki tarih de dahil · Türkiye saati"
            }

            CellGrid {
                id: presets
                Layout.fillWidth: true
                columns: 3
                columnSpacing: 6
                itemCount: 3

                Repeater {
                    model: ["Bugün", "Bu ay", "Son 30 gün"]
                    ActionButton {
                        required property string modelData
                        required property int index
                        objectName: "reportPreset" + index
                        width: presets.cellWidth(index)
                        text: modelData
                        onClicked: dialog.page.preset(index)
                    }
                }
            }

            GridLayout {
                Layout.fillWidth: true
                columns: dialog.width < 560 ? 1 : 2
                columnSpacing: 6
                rowSpacing: 6

                DateField {
                    id: startField
                    objectName: "reportStartDate"
                    Layout.fillWidth: true
                    placeholderText: "Başlangıç · GG.AA.YYYY"
                    onTextChanged: dialog.page.startDate = text
                    onTextEdited: dialog.page.dirty = true
                    Binding on text {
                        value: dialog.page.startDate
                    }
                }
                DateField {
                    id: endField
                    objectName: "reportEndDate"
                    Layout.fillWidth: true
                    placeholderText: "Bitiş · GG.AA.YYYY"
                    onTextChanged: dialog.page.endDate = text
                    onTextEdited: dialog.page.dirty = true
                    Binding on text {
                        value: dialog.page.endDate
                    }
                }
            }

            FieldCaption {
                visible: dialog.page.kind === "sales"
                text: "Satış gruplaması"
            }
            FormSelect {
                objectName: "reportGrouping"
                Layout.fillWidth: true
                visible: dialog.page.kind === "sales"
                model: ["Günlük", "Aylık"]
                currentIndex: dialog.page.grouping
                onActivated: index => {
                    dialog.page.grouping = index
                    dialog.page.dirty = true
                }
            }

            FieldCaption {
                visible: dialog.page.kind === "stock"
                text: "Stok görünümü"
            }
            FormSelect {
                objectName: "reportStockFilter"
                Layout.fillWidth: true
                visible: dialog.page.kind === "stock"
                model: ["Bütün ürünler", "Kritik stok", "Dönemde hareketsiz"]
                currentIndex: dialog.page.stockView
                onActivated: index => {
                    dialog.page.stockView = index
                    dialog.page.dirty = true
                }
            }

            FieldCaption {
                text: "02 / KAYITLAR · Boş seçim bütün kayıtları kapsar"
            }

            FormField {
                objectName: "reportSearch"
                Layout.fillWidth: true
                placeholderText: "Ürün adı / kodu / belge veya müşteri ara"
                maximumLength: 120
                text: dialog.page.searchText
                onTextEdited: {
                    dialog.page.searchText = text
                    dialog.page.dirty = true
                }
            }

            // The pickers; the warehouse and product pickers are always shown.
            Column {
                id: pickers
                Layout.fillWidth: true
                spacing: 8

                Repeater {
                    model: [
                        { name: "reportWarehouse", kind: "warehouses", record: "warehouse",
                          title: "Depo ara · seçilmezse tüm depolar" },
                        { name: "reportProduct", kind: "products", record: "product",
                          title: "Ürün ara · seçilmezse tüm ürünler" },
                        { name: "reportCategory", kind: "categories", record: "category", title: "Kategori ara" },
                        { name: "reportCustomer", kind: "customers", record: "customer", title: "Müşteri ara" },
                        { name: "reportProject", kind: "jobs", record: "project",
                          title: "İş / proje ara · yalnız bağlı teklif teslimleri" },
                    ]

                    SearchPicker {
                        required property var modelData
                        objectName: modelData.name
                        width: pickers.width
                        visible: dialog.pickerShown(modelData.record)
                        lookup: dialog.page.lookup
                        kind: modelData.kind
                        title: modelData.title
                        clearable: true
                        initialSelection: dialog.page[modelData.record]
                        followInitial: true
                        onPicked: record => {
                            dialog.page[modelData.record] = record
                            dialog.page.dirty = true
                        }
                    }
                }
            }
        }
    }
}
