import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// One record of a product card section, read-only: the record's facts and a
// closing note on how to read them, titled by the section it came from.
DialogFrame {
    id: dialog
    objectName: "productRecordDialog"

    required property ProductDetailsPage page

    readonly property var record: page.selectedRecord ? page.selectedRecord : ({})
    readonly property string section: page.recordSection
    readonly property bool reversed: record.reversed === true
    readonly property var listing: page.controller.listing ? page.controller.listing : ({})

    title: recordFacts.dialogTitle(section)
    titleObjectName: "productRecordTitle"
    preferredWidth: 680
    preferredHeight: 700
    rejectText: "Kapat"
    rejectObjectName: "productRecordClose"

    ProductRecordFacts {
        id: recordFacts
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        OutcomeCard {
            objectName: "productRecordCard"
            width: scroll.availableWidth
            title: recordFacts.raw(dialog.page.card.name) !== "" ? recordFacts.raw(dialog.page.card.name) : "Ürün"
            badge: dialog.section === "purchases" && dialog.reversed ? "HAREKET TERS KAYITLI" : "KAYIT AYRINTISI"
            severity: dialog.reversed ? "warning" : "info"
            amount: dialog.section === "purchases" ? recordFacts.raw(dialog.record.grand_total) : ""
            amountLabel: "ALIŞ SATIRI TOPLAMI"
            facts: dialog.page.factsForRecord()
            nextStep: recordFacts.note(dialog.record, dialog.section, dialog.listing.note)
        }
    }
}
