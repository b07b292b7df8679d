import QtQuick
import QtQuick.Layouts
import Yarnelit

// An opened field task as the server kept it when it was planned: its facts,
// its crew and the history of its status changes.
ColumnLayout {
    id: detail

    required property FieldPage page
    readonly property var dispatch: page.controller.dispatch
    readonly property string status: page.text(dispatch.status)

    spacing: 8

    OutcomeCard {
        objectName: "fieldDispatchDetails"
        Layout.fillWidth: true
        iconName: "calendar"
        title: detail.page.text(detail.dispatch.dispatch_no) || "Saha görevi"
        badge: detail.page.statusLabel(detail.status) || "GÖREV AYRINTISI"
        severity: detail.status === "COMPLETED" ? "success" : detail.status === "CANCELLED" ? "warning" : "info"
        facts: detail.page.dispatchFacts(detail.dispatch.snapshot)
        nextStep: "Ekip, plaka ve adres görev kaydedildiği andaki bilgilerdir. Durum değişiklikleri gerekçeleriyle aşağıdaki geçmişte korunur."
    }
    OutcomeCard {
        objectName: "fieldDispatchCrew"
        Layout.fillWidth: true
        iconName: "customers"
        title: "Görevdeki personel"
        badge: "EKİP KADROSU"
        facts: detail.page.crewFacts(detail.dispatch.snapshot ? detail.dispatch.snapshot.crew : [])
    }
    Text {
        Layout.fillWidth: true
        text: "İŞLEM GEÇMİŞİ"
        textFormat: Text.PlainText
        font.family: Theme.monoFont
        font.pixelSize: 11
        font.letterSpacing: 1
        color: Theme.muted
    }
    EventTimeline {
        objectName: "fieldEventTimeline"
        Layout.fillWidth: true
        entries: detail.page.timelineEntries(detail.dispatch.events)
    }
}
