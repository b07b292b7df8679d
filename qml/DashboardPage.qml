import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The start page: three figures of the working warehouse, the latest exchange
// rates, and one card for each work area the user may open. While it is
// shown it asks for fresh rates every 15 minutes.
ColumnLayout {
    id: page
    spacing: 8

    required property FxController fx
    required property InventoryController controller
    // The navigation catalog; null until the window has one.
    required property var catalog

    // How often the shown page asks for fresh exchange rates.
    property int rateRefreshInterval: 15 * 60 * 1000

    signal areaRequested(string area)

    readonly property var summary: controller && controller.summary ? controller.summary : ({})
    readonly property var groups: catalog && catalog.visibleGroups ? catalog.visibleGroups : []

    // A figure of the summary as plain text: "—" when the summary lacks it.
    function figureText(key) {
        const value = summary[key]
        if (value === undefined || value === null)
            return "—"
        return String(value)
    }

    function areaCards() {
        const cards = []
        for (let i = 0; i < groups.length; ++i) {
            const group = groups[i]
            const landing = catalog.landingFor(group.key)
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
        interval: page.rateRefreshInterval
        repeat: true
        running: page.visible
        onTriggered: page.fx.loadRates(true)
    }

    PageHeader {
        section: "00 / BAŞLANGIÇ"
        title: "Başlangıç"
        subtitle: "Kayıtlarınıza doğrudan ulaşın. Ekran bul ile arayın, sık kullandıklarınızı favorilere ekleyin."
    }

    ScrollView {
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
                implicitHeight: summaryColumn.implicitHeight + 24
                color: Theme.panel
                border.width: 1
                border.color: Theme.line

                ColumnLayout {
                    id: summaryColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 8
                    spacing: 8

                    Text {
                        objectName: "dashboardSummaryCaption"
                        Layout.fillWidth: true
                        text: "SEÇİLİ DEPONUN ÖZETİ"
                        textFormat: Text.PlainText
                        font.family: Theme.monoFont
                        font.pixelSize: 10
                        color: Theme.muted
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6

                        SummaryFigure {
                            objectName: "summaryActiveProducts"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.minimumWidth: 0
                            value: page.figureText("active_products")
                            caption: "Aktif ürün"
                        }
                        SummaryFigure {
                            objectName: "summaryCriticalProducts"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.minimumWidth: 0
                            value: page.figureText("critical_products")
                            caption: "Kritik stok"
                        }
                        SummaryFigure {
                            objectName: "summaryMovementCount"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.minimumWidth: 0
                            value: page.figureText("movement_count")
                            caption: "Hareket"
                        }
                    }
                }
            }

            CurrencyRates {
                Layout.fillWidth: true
                controller: page.fx
            }

            WorkspaceCardGrid {
                objectName: "dashboardAreaGrid"
                Layout.fillWidth: true
                cards: page.areaCards()
                onChosen: index => page.areaRequested(page.groups[index].key)
            }
        }
    }
}
