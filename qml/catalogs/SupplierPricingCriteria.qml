import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// The pricing criteria above the supplier worksheet: the supplier's discount
// (saved on its own), purchase and sale VAT, markup over cost, card price
// difference, profit basis, validity period and the exchange rates. The
// values live on the page; every edit by the user drops the plan on screen.
ScrollView {
    id: panel
    objectName: "supplierPricingCriteria"

    required property var page
    // The page's height, for the panel's share of it.
    property real pageHeight: 800
    readonly property var rates: page.fx ? page.fx.rates : ({})
    readonly property var currencies: Lists.items(page.worksheet.currencies)
    readonly property bool showUsd: currencies.indexOf("USD") >= 0 || page.usdText !== ""
    readonly property bool showEur: currencies.indexOf("EUR") >= 0 || page.eurText !== ""
    // A missing rate shows its field, whatever "Diğer ayarlar" says.
    readonly property bool showRates: page.missingRatesText !== "" || page.moreSettings
        && (currencies.some(code => code !== "TRY") || page.usdText !== "" || page.eurText !== "")

    clip: true
    // Dragged like the page, and the wheel goes on to the page at its ends.
    Component.onCompleted: ScrollViewMouse.allow(panel)
    contentWidth: availableWidth
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    // The wheel scrolls the panel only while it has more to show; otherwise
    // it goes on to the page around it.
    wheelEnabled: contentHeight > availableHeight
    implicitHeight: Math.min(column.implicitHeight,
                             width < 700 ? 220 : Math.max(220, pageHeight * 0.38))

    function sourceText() {
        if (page.manualRates)
            return "Elle girilen kur"
        if (page.rateSnapshot.rate_date !== undefined && page.rateSnapshot.rate_date !== null
                && String(page.rateSnapshot.rate_date) !== "")
            return "TCMB · " + DateFormat.day(page.rateSnapshot.rate_date) + " · döviz satış / günlük gösterge"
        return "Kur bekleniyor"
    }

    ColumnLayout {
        id: column
        width: panel.availableWidth
        spacing: 8
        enabled: !panel.page.locked

        GridLayout {
            id: criteriaGrid
            Layout.fillWidth: true
            // The columns and their shares come from the panel's width, not
            // from the grid's own: that one changes while the grid arranges,
            // and a Qt Quick layout then keeps the cells of an earlier width
            // (after a narrowing, fields lay over one another).
            columns: panel.availableWidth < 650 ? 1 : 2
            readonly property real cellWidth: (panel.availableWidth - columnSpacing * (columns - 1)) / columns
            columnSpacing: 12
            rowSpacing: 8

            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: criteriaGrid.cellWidth
                Layout.alignment: Qt.AlignTop
                spacing: 4
                FieldCaption { text: "Tedarikçinin son iskontosu (%)" }
                RowLayout {
                    Layout.fillWidth: true
                    FormField {
                        objectName: "supplierDiscount"
                        Layout.fillWidth: true
                        maximumLength: 8
                        placeholderText: "Örn. 50"
                        text: panel.page.discountText
                        onTextEdited: {
                            panel.page.discountText = text
                            panel.page.touchSettings()
                        }
                    }
                    ActionButton {
                        objectName: "saveSupplierDiscountButton"
                        text: "İskontoyu kaydet"
                        enabled: !panel.page.locked && panel.page.supplierDataReady && panel.page.discountChanged
                                 && panel.page.discountText.trim() !== ""
                        onClicked: panel.page.saveDiscount()
                    }
                }
                Text {
                    objectName: "storedDiscount"
                    Layout.fillWidth: true
                    text: panel.page.storedDiscount === undefined || panel.page.storedDiscount === null
                          ? "Kayıtlı iskonto yok" : "Kayıtlı iskonto: " + ValueFormat.percent(panel.page.storedDiscount)
                    textFormat: Text.PlainText
                    font.family: Theme.bodyFont
                    font.pixelSize: 11
                    color: Theme.muted
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: criteriaGrid.cellWidth
                Layout.alignment: Qt.AlignTop
                spacing: 4
                FieldCaption { text: "Tedarikçi KDV (%)" }
                SearchPicker {
                    objectName: "supplierPurchaseTax"
                    Layout.fillWidth: true
                    lookup: panel.page.lookup
                    kind: "tax-rates"
                    title: "KDV oranı seçin"
                    followInitial: true
                    initialSelection: panel.page.purchaseTax
                    onPicked: record => {
                        panel.page.purchaseTax = panel.page.copy(record)
                        panel.page.saleTax = panel.page.copy(record)
                        panel.page.touchSettings()
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: criteriaGrid.cellWidth
                Layout.alignment: Qt.AlignTop
                spacing: 4
                FieldCaption { text: "Maliyet üstü kâr (%)" }
                RowLayout {
                    Layout.fillWidth: true
                    FormField {
                        objectName: "supplierMarkup"
                        Layout.fillWidth: true
                        maximumLength: 8
                        placeholderText: "Örn. 50"
                        text: panel.page.markupText
                        onTextEdited: {
                            panel.page.markupText = text
                            panel.page.touchSettings()
                        }
                    }
                    FormSelect {
                        objectName: "supplierMarkupChoice"
                        Layout.preferredWidth: 94
                        model: ["Oran seç", "%10", "%20", "%25", "%30", "%40", "%50", "%75", "%100"]
                        onActivated: index => {
                            if (index <= 0)
                                return
                            panel.page.markupText = ["", "10", "20", "25", "30", "40", "50", "75", "100"][index]
                            panel.page.touchSettings()
                        }
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: criteriaGrid.cellWidth
                Layout.alignment: Qt.AlignTop
                spacing: 4
                FieldCaption { text: "Kartlı fiyat farkı (%)" }
                FormField {
                    objectName: "supplierCardMarkup"
                    Layout.fillWidth: true
                    maximumLength: 8
                    placeholderText: "Örn. 5 · fark yoksa 0"
                    text: panel.page.cardMarkupText
                    onTextEdited: {
                        panel.page.cardMarkupText = text
                        panel.page.touchSettings()
                    }
                }
            }
        }

        FormCheckBox {
            objectName: "supplierMoreSettings"
            text: "Diğer ayarlar"
            checked: panel.page.moreSettings
            onToggled: panel.page.moreSettings = checked
        }

        // Built the first time rates are asked for.
        LazySection {
            Layout.fillWidth: true
            shown: panel.showRates
            sourceComponent: GridLayout {
                id: rateGrid
                objectName: "supplierRateFields"
                // From the panel's width, as the criteria above.
                columns: panel.availableWidth < 600 ? 1 : 3
                readonly property real cellWidth: (panel.availableWidth - columnSpacing * (columns - 1)) / columns
                columnSpacing: 12
                rowSpacing: 8
                FormField {
                    objectName: "supplierUsdRate"
                    Layout.fillWidth: true
                    Layout.preferredWidth: rateGrid.cellWidth
                    visible: panel.showUsd
                    maximumLength: 18
                    placeholderText: "Dolar kuru · 1 $ kaç TL?"
                    text: panel.page.usdText
                    onTextEdited: {
                        panel.page.usdText = text
                        panel.page.touchRates()
                    }
                }
                FormField {
                    objectName: "supplierEurRate"
                    Layout.fillWidth: true
                    Layout.preferredWidth: rateGrid.cellWidth
                    visible: panel.showEur
                    maximumLength: 18
                    placeholderText: "Euro kuru · 1 € kaç TL?"
                    text: panel.page.eurText
                    onTextEdited: {
                        panel.page.eurText = text
                        panel.page.touchRates()
                    }
                }
                DateField {
                    objectName: "supplierRateDate"
                    Layout.fillWidth: true
                    Layout.preferredWidth: rateGrid.cellWidth
                    placeholderText: "Kur tarihi"
                    text: panel.page.rateDate
                    onTextEdited: {
                        panel.page.rateDate = text
                        panel.page.touchRates()
                    }
                }
            }
        }

        Text {
            objectName: "supplierMissingRates"
            Layout.fillWidth: true
            visible: text !== ""
            text: panel.page.missingRatesText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.danger
        }

        RowLayout {
            Layout.fillWidth: true
            visible: panel.page.fx !== null
            spacing: 8
            ActionButton {
                objectName: "supplierTakeRates"
                text: "Güncel TCMB kurunu al"
                iconName: "refresh"
                enabled: !panel.page.locked && panel.page.fx !== null && !panel.page.fx.ratesBusy
                onClicked: panel.page.takeCurrentRates()
            }
            Text {
                objectName: "supplierRateSource"
                Layout.fillWidth: true
                text: panel.sourceText()
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
        }

        FeedbackBanner {
            objectName: "supplierRateBanner"
            Layout.fillWidth: true
            severity: "warning"
            text: panel.page.fx ? panel.page.fx.rateMessage : ""
            visible: text !== ""
        }

        // Built the first time "Diğer ayarlar" is ticked.
        LazySection {
            Layout.fillWidth: true
            shown: panel.page.moreSettings
            sourceComponent: ScrollView {
                id: moreScroll
                objectName: "supplierMoreSection"
                Component.onCompleted: ScrollViewMouse.allow(moreScroll)
                implicitHeight: Math.min(260, more.implicitHeight + 12)
                clip: true
                contentWidth: availableWidth
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                wheelEnabled: contentHeight > availableHeight

                ColumnLayout {
                    id: more
                    width: parent.width
                    spacing: 8
                    GridLayout {
                        id: moreGrid
                        Layout.fillWidth: true
                        // From the section's width, as the criteria above.
                        columns: moreScroll.availableWidth < 650 ? 1 : 4
                        readonly property real cellWidth: (moreScroll.availableWidth - columnSpacing * (columns - 1)) / columns
                        columnSpacing: 12
                        rowSpacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: moreGrid.cellWidth
                            Layout.alignment: Qt.AlignTop
                            spacing: 4
                            FieldCaption { text: "Kâr hangi fiyatın üstüne eklensin?" }
                            FormSelect {
                                objectName: "supplierProfitBasis"
                                Layout.fillWidth: true
                                model: ["Seçin", "KDV hariç alış fiyatı", "KDV dahil alış fiyatı"]
                                currentIndex: panel.page.profitBasis
                                onActivated: index => {
                                    panel.page.profitBasis = index
                                    panel.page.touchSettings()
                                }
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: moreGrid.cellWidth
                            Layout.alignment: Qt.AlignTop
                            spacing: 4
                            FieldCaption { text: "Satış KDV (%)" }
                            SearchPicker {
                                objectName: "supplierSaleTax"
                                Layout.fillWidth: true
                                lookup: panel.page.lookup
                                kind: "tax-rates"
                                title: "Satış vergisi seç"
                                followInitial: true
                                initialSelection: panel.page.saleTax
                                onPicked: record => {
                                    panel.page.saleTax = panel.page.copy(record)
                                    panel.page.touchSettings()
                                }
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: moreGrid.cellWidth
                            Layout.alignment: Qt.AlignTop
                            spacing: 4
                            FieldCaption { text: "Geçerlilik başlangıcı" }
                            DateField {
                                objectName: "supplierValidFrom"
                                Layout.fillWidth: true
                                text: panel.page.validFrom
                                onTextEdited: {
                                    panel.page.validFrom = text
                                    panel.page.touchSettings()
                                }
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: moreGrid.cellWidth
                            Layout.alignment: Qt.AlignTop
                            spacing: 4
                            FieldCaption { text: "Geçerlilik bitişi" }
                            DateField {
                                objectName: "supplierValidUntil"
                                Layout.fillWidth: true
                                placeholderText: "Dönem bitişi · isteğe bağlı"
                                text: panel.page.validUntil
                                onTextEdited: {
                                    panel.page.validUntil = text
                                    panel.page.touchSettings()
                                }
                            }
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 12
                        FormCheckBox {
                            objectName: "supplierSaveGeneralRule"
                            text: "Genel kuralı da kaydet"
                            checked: panel.page.saveGeneralRule
                            onToggled: {
                                panel.page.saveGeneralRule = checked
                                panel.page.touchSettings()
                            }
                        }
                        FormCheckBox {
                            objectName: "supplierMatchedOnly"
                            text: "Yalnız eşleştirmesi incelenmiş ürünler"
                            checked: panel.page.matchedOnly
                            onToggled: {
                                panel.page.matchedOnly = checked
                                panel.page.touchSettings()
                            }
                        }
                    }
                }
            }
        }
    }
}
