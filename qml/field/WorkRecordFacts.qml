import QtQuick
import Yarnelit

// One record of the opened work order, read-only: an entry of the material or
// labour section, or an event of its history. An entry that can still be
// corrected offers "Ters kayıt oluştur", which starts its reversal.
RecordFactsDialog {
    id: dialog

    required property WorkOrdersPage page

    readonly property var record: page.reverseEntry || ({})
    readonly property bool event: page.tab === 5
    readonly property var details: record.details || ({})
    readonly property var snapshot: record.snapshot || ({})
    readonly property bool reversible: page.writable && !event && page.present(record.id)
                                       && record.reversed !== true && !page.present(record.reversal_of_id)

    function text(value) {
        return page.present(value) ? String(value) : ""
    }

    function eventFacts() {
        const description = text(details.reason)
                            || page.workStates[details.to] || page.actions[details.action] || "Dosya kaydı"
        return [
            { "label": "İşlem", "value": page.eventLabels[record.action] || text(record.action) },
            { "label": "Tarih", "value": DateFormat.day(record.created_at) },
            { "label": "Açıklama", "value": description }
        ]
    }

    function entryFacts() {
        const quantity = text(record.quantity)
        return [
            { "label": "Malzeme / hizmet", "value": record.label },
            { "label": "Miktar", "value": quantity !== "" && text(record.unit) !== ""
                                          ? quantity + " " + record.unit : quantity },
            { "label": "Ticari tutar · TRY", "value": record.total },
            // Whether it is billed is told only as the entry says it.
            { "label": "Faturalanır", "value": record.billable === true ? "Evet"
                                               : record.billable === false ? "Hayır" : "" },
            { "label": "Gerekçe", "value": snapshot.reason },
            { "label": "Ters kayıt", "value": record.reversed === true ? "Bu kayıt ters çevrilmiş"
                                            : page.present(record.reversal_of_id) ? "Düzeltme kaydı" : "Yok" }
        ]
    }

    objectName: "workRecordFacts"
    title: "Saha kaydı"
    heading: event ? "Dosya hareketi" : (page.actions[record.action] || "Saha kaydı")
    facts: event ? eventFacts() : entryFacts()
    footerButtons: ActionButton {
        objectName: "workReverse"
        visible: dialog.reversible
        enabled: !dialog.page.locked
        text: "Ters kayıt oluştur"
        onClicked: {
            const record = dialog.record
            dialog.close()
            dialog.page.beginEntry("REVERSE", record)
        }
    }
}
