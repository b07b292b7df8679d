import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the commerce page shows: the header of the current section, the tab
// bar in pairs (sales sections, purchasing sections), one busy bar and one
// banner for the controller of the shown pair, and the four section pages
// stacked and kept alive so each keeps its search, filters and draft (the
// other sections from the first time each is shown or needed).
ColumnLayout {
    id: view
    // A short window scrolls the page to give the directories' tables a few rows.
    readonly property real minimumHeight: implicitHeight

    required property CommercePage page

    // The section pages; null for one not built yet.
    readonly property var sections: [customers, quotesSection.item, suppliersSection.item, purchasesSection.item]
    readonly property int current: page.sectionIndex
    readonly property bool salesPair: current < 2
    // The controller of the shown pair.
    readonly property var pairController: salesPair ? page.controller : page.purchases
    readonly property bool known: current >= 0 && current < 4
    readonly property var subtitles: [
        "Müşteriyi arayın; kartını açın veya yeni kayıt oluşturun.",
        "Teklif hazırlama stok değiştirmez. Tutarı kontrol edip kaydedin.",
        "Tedarikçi firma bilgilerini arayın, düzenleyin veya yeni kart açın.",
        "Alış teslimi seçilen depoya stok ekler. Belge ve fiyatları kontrol edin."]
    readonly property var bannerTitles: ["Müşteri işlemi", "Teklif işlemi", "Tedarikçi işlemi", "Alış işlemi"]

    // The section page at `index`, built now if it was not yet.
    function section(index) {
        if (index === 0)
            return customers
        const loader = [quotesSection, suppliersSection, purchasesSection][index - 1]
        loader.active = true
        return loader.item
    }

    function resetDirectories() {
        customers.reset()
        if (suppliersSection.item)
            suppliersSection.item.reset()
    }

    spacing: 6
    Layout.minimumHeight: 0

    PageHeader {
        Layout.fillWidth: true
        section: view.salesPair ? "07 / SATIŞ VE BELGELER" : "07 / SATIN ALMA"
        title: view.page.sectionPage !== null && view.page.sectionPage.taskTitle !== ""
               ? view.page.sectionPage.taskTitle : "Ticari defter"
        subtitle: view.known ? view.subtitles[view.current] : ""
    }

    // The tabs stand in a plain row: a tab bar would add a list view and its
    // model to place four buttons.
    Row {
        id: tabs
        objectName: "commerceTabs"
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        // Free to shrink: the buttons share whatever width the row gets.
        Layout.preferredWidth: 0
        spacing: 0

        Repeater {
            model: view.page.session.canWrite ? ["Müşteriler", "Teklifler", "Tedarikçi", "Alışlar"]
                                              : ["Müşteriler", "Teklifler"]

            TabButton {
                id: tab
                required property string modelData
                required property int index

                objectName: "commerceTab" + index
                readonly property bool inPair: (index < 2) === (view.current < 2)
                visible: inPair
                width: inPair ? tabs.width / 2 : 0
                implicitHeight: 44
                text: modelData
                font.family: Theme.bodyFont
                font.pixelSize: 12
                // The section decides which tab is checked, not the click.
                checkable: false
                checked: index === view.current
                hoverEnabled: true
                onClicked: view.page.sectionIndex = index

                contentItem: Text {
                    text: tab.text
                    textFormat: Text.PlainText
                    font: tab.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: Theme.ink
                }
                background: Rectangle {
                    radius: 8
                    color: tab.checked ? Theme.accentLight : tab.hovered ? Theme.raised : Theme.panel
                    border.width: tab.activeFocus ? 2 : 1
                    border.color: tab.activeFocus ? Theme.focus : Theme.line
                }
            }
        }
    }

    ProgressBar {
        objectName: "commerceProgress"
        Layout.fillWidth: true
        visible: view.pairController.busy
        indeterminate: true
    }

    FeedbackBanner {
        objectName: "commerceMessage"
        Layout.fillWidth: true
        // Only the outcomes of the shown section's own requests.
        readonly property var outcome: view.known && view.sections[view.current]
                                       ? view.sections[view.current].outcome : null
        text: outcome ? outcome.message : ""
        title: view.known ? view.bannerTitles[view.current] : "Ticari defter"
        // A write that may have been carried out is no failure; another
        // write's outcome answered while one is held is told in its own tone.
        severity: (outcome !== null && outcome.held === true)
                  || (outcome !== null && view.sections[view.current].outcomeUnknown === true) ? "pending"
                  : outcome && outcome.failed ? "error" : "info"
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 0
        // The directories ask for room for a few rows of their tables; the
        // quotes and purchases scroll within their own pages. Said outright:
        // a layout takes the height an item has for one that asks for none,
        // and the page would then keep whatever height it had, growing with
        // every banner above it.
        Layout.preferredHeight: implicitHeight
        implicitHeight: view.current === 0 ? customers.implicitHeight
                      : view.current === 2 && suppliersSection.item ? suppliersSection.item.implicitHeight : 0

        CustomersPage {
            id: customers
            anchors.fill: parent
            visible: view.current === 0
            controller: view.page.controller
            canFinance: view.page.session.canWrite
            onAccountRequested: id => view.page.accountRequested(id)
        }
        // The quotes and purchases sections are built the first time each
        // shows or an entry function needs one, then kept.
        LazySection {
            id: quotesSection
            anchors.fill: parent
            shown: view.current === 1

            sourceComponent: QuotesPage {
                controller: view.page.controller
                inventory: view.page.inventory
                session: view.page.session
                lookup: view.page.lookup
                catalogs: view.page.catalogs
                scanner: view.page.scanner
                fx: view.page.fx
                canDeliver: view.page.session.canWrite
                onWizardExitRequested: view.page.wizardExitRequested()
            }
        }
        // The supplier cards are a second directory: built the first time
        // their section is shown, then kept with their search and editor.
        LazySection {
            id: suppliersSection
            anchors.fill: parent
            shown: view.current === 2

            sourceComponent: SuppliersPage {
                controller: view.page.purchases
                canFinance: view.page.session.canWrite
                onAccountRequested: id => view.page.accountRequested(id)
            }
        }
        LazySection {
            id: purchasesSection
            anchors.fill: parent
            shown: view.current === 3

            sourceComponent: PurchasesPage {
                controller: view.page.purchases
                inventory: view.page.inventory
                lookup: view.page.lookup
                fx: view.page.fx
                signedIn: view.page.session.authenticated
                onAccountRequested: id => view.page.accountRequested(id)
                onPaymentRequested: context => view.page.paymentRequested(context)
                onWizardExitRequested: view.page.wizardExitRequested()
                onSupplierDirectoryRequested: view.page.sectionIndex = 2
            }
        }
    }
}
