import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the start page shows: the warehouse figures, the rates and the area
// cards, and the timer that refreshes the rates while the page is shown.
// Built when the page is first shown.
ColumnLayout {
    id: view

    required property DashboardPage page

    readonly property var summary: page.controller && page.controller.summary ? page.controller.summary : ({})
    readonly property var groups: page.catalog && page.catalog.visibleGroups ? page.catalog.visibleGroups : []

    spacing: 8

    // A figure of the summary as plain text: "—" when the summary lacks it.
    function figureText(key) {
        const value = summary[key]
        if (value === undefined || value === null)
            return ValueFormat.missing
        return String(value)
    }

    function areaCards() {
        const cards = []
        for (let i = 0; i < groups.length; ++i) {
            const group = groups[i]
            const landing = view.page.catalog.landingFor(group.key)
            cards.push({
                "objectName": "workspaceArea_" + group.key,
                "heading": group.title,
                "purpose": group.purpose,
                "iconName": group.icon,
                "actionText": (landing ? landing.title : "") + "  ›"
            })
        }
        return cards
    }

    Timer {
        id: rateTimer
        objectName: "rateRefreshTimer"
        interval: view.page.rateRefreshInterval
        repeat: true
        running: view.page.visible
        onTriggered: view.page.fx.loadRates(true)
    }

    PageHeader {
        section: "00 / BAŞLANGIÇ"
        title: "Başlangıç"
        subtitle: "Kayıtlarınıza doğrudan ulaşın. Ekran bul ile arayın, sık kullandıklarınızı favorilere ekleyin."
    }

    PageScroll {
        id: scroller
        objectName: "dashboardScroll"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 0
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            id: content
            objectName: "dashboardContent"
            width: scroller.availableWidth
            spacing: 8

            Rectangle {
                objectName: "dashboardSummary"
                Layout.fillWidth: true
                implicitHeight: summaryColumn.implicitHeight + 16
                color: Theme.panel
                border.width: 1
                border.color: Theme.line

                // Positioners, not layouts: the figures of the row keep one
                // height from the first show on.
                Column {
                    id: summaryColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 8
                    spacing: 8

                    Text {
                        objectName: "dashboardSummaryCaption"
                        width: parent.width
                        text: "SEÇİLİ DEPONUN ÖZETİ"
                        textFormat: Text.PlainText
                        font.family: Theme.monoFont
                        font.pixelSize: 10
                        color: Theme.muted
                    }

                    CellGrid {
                        id: summaryFigures
                        width: parent.width
                        columns: 3
                        columnSpacing: 6
                        verticalItemAlignment: Grid.AlignTop
                        itemCount: 3

                        SummaryFigure {
                            objectName: "summaryActiveProducts"
                            width: summaryFigures.cellWidth(0)
                            value: view.figureText("active_products")
                            caption: "Aktif ürün"
                        }
                        SummaryFigure {
                            objectName: "summaryCriticalProducts"
                            width: summaryFigures.cellWidth(1)
                            value: view.figureText("critical_products")
                            caption: "Kritik stok"
                        }
                        SummaryFigure {
                            objectName: "summaryMovementCount"
                            width: summaryFigures.cellWidth(2)
                            value: view.figureText("movement_count")
                            caption: "Hareket"
                        }
                    }

                    // The figures wait on the inventory's reference data.
                    ReferenceWait {
                        objectName: "dashboardReferenceWait"
                        width: parent.width
                        inventory: view.page.controller
                        subject: "Depo özeti"
                    }
                }
            }

            CurrencyRates {
                Layout.fillWidth: true
                controller: view.page.fx
            }

            WorkspaceCardGrid {
                objectName: "dashboardAreaGrid"
                Layout.fillWidth: true
                cards: view.areaCards()
                onChosen: index => view.page.areaRequested(view.groups[index].key)
            }
        }
    }
}
