import QtQuick
import QtQuick.Layouts
import Yarnelit

// The review of a field form before it is saved (step 2) and its result
// (step 3): for a task the server's preview with one warning per conflicting
// task and the crew, for a card or membership the values under review.
ColumnLayout {
    id: review

    required property FieldPage page
    required property Item view

    readonly property bool dispatch: page.task === "dispatches"
    readonly property var preview: page.reviewedPreview
    readonly property bool canSave: preview.can_save === true
    readonly property var conflicts: page.listOf(preview.conflicts)
    readonly property var saved: page.controller.lastSaved

    spacing: 8

    OutcomeCard {
        objectName: "fieldPreviewText"
        Layout.fillWidth: true
        visible: review.page.step === 2 && review.dispatch
        iconName: "calendar"
        title: "Görev özeti"
        badge: review.canSave ? "SAHA PLANI / KONTROL" : "ÇAKIŞMA KONTROLÜ"
        severity: review.canSave ? "info" : "warning"
        facts: review.page.dispatchFacts(review.preview)
        nextStep: review.canSave
                  ? "Plan kaydedildiğinde aşağıdaki ekip kadrosu ve müşteri adresi korunacak. Bu adım stok, puantaj veya satış oluşturmaz."
                  : "Saatleri, ekip üyelerini veya aracı değiştirip yeniden kontrol edin. Çakışan görev kaydedilemez."
    }
    Column {
        id: conflictList
        Layout.fillWidth: true
        visible: conflictBanners.count > 0
        spacing: review.spacing

        Repeater {
            id: conflictBanners
            model: review.page.step === 2 && review.dispatch ? review.conflicts : []
            FeedbackBanner {
                required property var modelData
                required property int index
                objectName: "fieldConflict" + index
                width: conflictList.width
                severity: "warning"
                title: "Çakışan görev · " + review.page.text(modelData.dispatch_no)
                text: DateFormat.display(modelData.period) + "\n" + review.page.text(modelData.team_name) + " · "
                      + review.page.text(modelData.plate)
            }
        }
    }
    OutcomeCard {
        objectName: "fieldPreviewCrew"
        Layout.fillWidth: true
        visible: review.page.step === 2 && review.dispatch
        iconName: "customers"
        title: "Görevdeki personel"
        badge: "EKİP KADROSU"
        facts: review.page.crewFacts(review.preview.crew)
    }

    OutcomeCard {
        objectName: "fieldReviewCard"
        Layout.fillWidth: true
        visible: review.page.step === 2 && !review.dispatch
        iconName: review.page.task === "vehicles" ? "transfer" : "customers"
        title: review.page.taskName
        badge: "KAYDETME ÖNCESİ KONTROL"
        facts: review.page.step === 2 && !review.dispatch ? review.view.reviewFacts() : []
        nextStep: "Bilgileri kontrol edip kaydedin. Tarihli üyelik ve görev geçmişi korunur."
    }

    OutcomeCard {
        objectName: "fieldResultCard"
        Layout.fillWidth: true
        visible: review.page.step === 3
        severity: "success"
        badge: "SAHA KAYDI TAMAMLANDI"
        iconName: review.dispatch ? "calendar" : review.page.task === "vehicles" ? "transfer" : "customers"
        title: review.page.text(review.saved.dispatch_no) || review.page.text(review.saved.name)
               || review.page.text(review.saved.plate) || "Ekip üyeliği"
        subtitle: review.page.taskName
        facts: review.dispatch ? review.page.dispatchFacts(review.saved.snapshot)
             : [{ "label": "Kayıt kimliği", "value": review.page.text(review.saved.id), "mono": true },
                { "label": "Durum", "value": review.saved.is_active === false ? "Pasif" : "Kaydedildi" }]
        nextStep: review.dispatch
                  ? "Görev planlandı. Ayrıntıdan sahaya çıkışı başlatıp tamamlanmasını kaydedebilirsiniz. Stok, personel hakedişi ve satış kendiliğinden oluşturulmadı."
                  : "Listeye dönebilir veya ekibin tarihli personel üyeliklerini düzenleyebilirsiniz."
    }
    ActionButton {
        objectName: "fieldResultMembersButton"
        visible: review.page.step === 3 && (review.page.task === "teams" || review.page.task === "memberships")
        enabled: !review.page.locked
        text: "Ekip üyelerine git"
        onClicked: review.page.showMembers()
    }
}
