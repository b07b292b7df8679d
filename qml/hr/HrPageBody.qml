import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the HR page shows: the banner and the retry of a pending write, the
// directory, the account task, and the operation, review, result and
// correction dialogs. The page keeps the task's state; the body draws it.
Item {
    id: view

    required property HrPage page
    // The page scrolls to give the list three rows in a short window.
    readonly property real minimumHeight: bodyColumn.implicitHeight
    readonly property HrController controller: page.controller
    property alias directory: directoryItem
    readonly property bool taskDialogOpen: operation.opened || review.opened || result.opened

    function operationDialog() {
        return operation.ensure()
    }
    function beginOperation() {
        operation.ensure().begin()
    }
    function openOperation() {
        operation.open()
    }
    function closeOperation() {
        operation.close()
    }
    function openReview() {
        review.open()
    }
    function closeReview() {
        review.close()
    }
    function openResult() {
        result.open()
    }
    // Closes the task's dialogs without ending the task.
    function closeTaskDialogs() {
        operation.close()
        review.close()
        result.close()
    }
    function closeAllDialogs() {
        closeTaskDialogs()
        correction.close()
        if (correction.built)
            correction.item.clearReason()
    }
    function resetForms() {
        if (operation.built)
            operation.item.resetForms()
    }
    // A load of the controller's employee, job or assignment refills its form.
    function loadOperation(what) {
        if (!operation.built)
            return
        if (what === "employee")
            operation.item.loadEmployee()
        else if (what === "job")
            operation.item.loadJob()
        else
            operation.item.loadAssignment()
    }

    function balanceRows(balanceAfterLabel) {
        const calculation = page.reviewedCalculation
        return [{ "label": "Önceki bakiye / TRY", "value": calculation.balance_before, "mono": true },
                { "label": balanceAfterLabel, "value": calculation.balance_after, "mono": true }]
    }
    // The statement row of the entry a posting saved, as the statement read
    // after the save shows it ({} until it is read, or when it is not on
    // its first page).
    function savedEntry() {
        const record = page.savedRecord
        const items = view.controller.statement && view.controller.statement.items
                      ? view.controller.statement.items : []
        for (let i = 0; i < items.length; ++i) {
            const row = items[i]
            if ((page.present(record.entry_id) && String(row.id) === String(record.entry_id))
                || (page.present(record.id) && String(row.source_id) === String(record.id)))
                return row
        }
        return ({})
    }
    // What the result card tells of the balance: the saved record's, never
    // the review's. Where the record's balance is not the one reviewed,
    // other entries moved it since the review: both are named.
    function savedBalanceRows() {
        const entry = savedEntry()
        const saved = page.present(entry.balance_after) ? String(entry.balance_after) : ValueFormat.missing
        const reviewed = page.reviewedCalculation
        if (!balanceMoved())
            return [{ "label": "Önceki bakiye / TRY", "value": reviewed.balance_before, "mono": true },
                    { "label": "Kaydedilen işlem sonrası bakiye / TRY", "value": saved, "mono": true }]
        return [{ "label": "İncelemedeki işlem sonrası bakiye / TRY", "value": reviewed.balance_after, "mono": true },
                { "label": "Kaydedilen işlem sonrası bakiye / TRY", "value": saved, "mono": true }]
    }
    function balanceMoved() {
        const entry = savedEntry()
        return page.present(entry.balance_after) && page.present(page.reviewedCalculation.balance_after)
               && FormValidation.compareDecimal(entry.balance_after, page.reviewedCalculation.balance_after) !== 0
    }
    function amountNet() {
        const value = page.reviewedCalculation.amount_net
        return value === undefined || value === null ? "" : String(value)
    }

    // The correction of a history row: a payroll row reverses the entry it posted.
    function correct(row) {
        const attendance = page.sectionIndex === 2
        page.reversalTarget = {
            "type": attendance ? "attendance" : "entry",
            "data": page.sectionIndex === 3 ? { "id": row.entry_id } : row
        }
        correction.open()
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 6

        PageHeader {
            visible: false
            section: "11 / PERSONEL"
            title: view.page.task === -1 ? directoryItem.title : view.page.tasks[view.page.task]
        }

        FeedbackBanner {
            objectName: "hrBanner"
            Layout.fillWidth: true
            // What the last operation said, a saved correction included: the
            // reads that follow a write keep its sentence.
            text: view.page.outcome.message
            title: view.controller.busy ? "İşlem sürüyor" : "Personel işlemi"
            severity: view.controller.pending ? "pending" : view.page.outcome.failed ? "error" : "info"
        }

        ActionButton {
            objectName: "retryHrButton"
            Layout.fillWidth: true
            visible: view.controller.pending
            enabled: !view.controller.busy
            // The operation dialog's retry reads the same: the held write's
            // sentence names it.
            text: "Aynı kaydı kontrol et / tekrar dene"
            onClicked: view.controller.retry()
        }

        ActionButton {
            objectName: "resumeHrOperation"
            Layout.fillWidth: true
            visible: view.page.compactTask && !view.taskDialogOpen
            enabled: !view.controller.busy
            primary: true
            text: "Personel işlemine dön"
            onClicked: view.page.resumeOperation()
        }

        WizardSteps {
            Layout.fillWidth: true
            visible: view.page.task === 7
            showProgress: false
            cancelObjectName: "hrPageCancelWizard"
            cancelAvailable: view.page.step < 4
            cancelBusy: view.page.locked
            onCancelRequested: view.page.returnToTasks()
            onLeaveRequested: view.page.wizardExitRequested()
        }

        HrDirectory {
            id: directoryItem
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.page.task !== 7
            enabled: view.page.task === -1
            controller: view.controller
            failed: view.page.outcome.failed
            onTaskRequested: (index, fresh) => view.page.chooseTask(index, fresh)
        }

        // The account task is built the first time it is chosen and kept.
        LazySection {
            objectName: "hrAccountTaskLoader"
            Layout.fillWidth: true
            Layout.fillHeight: true
            shown: view.page.task === 7

            sourceComponent: HrAccountTask {
                page: view.page
                directory: directoryItem
                onCorrectionRequested: row => view.correct(row)
            }
        }
    }

    LazyDialog {
        id: operation

        HrOperationDialog {
            controller: view.controller
            outcome: view.page.operationOutcome
            lookup: view.page.lookup
            task: view.page.task
            onSubmitRequested: {
                if (validate())
                    view.page.review()
            }
            onCancelled: view.page.returnToTasks()
        }
    }

    LazyDialog {
        id: review

        ReviewDialog {
            objectName: "hrOperationReview"
            title: "Personel kaydını kontrol et"
            heading: view.page.tasks[view.page.task] || "Personel işlemi"
            iconName: "customers"
            facts: opened ? view.page.reviewFacts().concat(
                       view.page.posting ? view.balanceRows("İşlem sonrası bakiye / TRY") : []) : []
            amount: view.page.posting ? view.amountNet() : ""
            amountLabel: view.page.task === 6 ? "ÖDEME / AVANS TUTARI" : "NET HAKEDİŞ"
            notice: !view.page.posting ? (operation.built ? operation.item.operationHint : "")
                  : view.page.present(view.page.reviewedCalculation.message)
                    ? String(view.page.reviewedCalculation.message)
                    : "Pozitif bakiye firmanın personele borcudur. Avansla bakiye negatif olabilir."
            confirmText: "Onayla ve kaydet"
            confirmObjectName: "postHrOperation"
            confirmEnabled: !view.page.locked && (!view.page.posting || view.controller.canPost)
            onAccepted: view.page.save()
            onRejected: {
                view.page.step = 2
                view.controller.invalidate()
            }
        }
    }

    LazyDialog {
        id: result

        DialogFrame {
            id: resultDialog
            objectName: "hrOperationResult"
            title: "Personel işlemi kaydedildi"
            preferredWidth: 660
            preferredHeight: Math.min(700, resultCard.implicitHeight + 110)
            rejectText: view.directory.profile ? "Karta dön" : "Listeye dön"
            rejectObjectName: "closeHrOperationResult"
            rejectEnabled: !view.page.locked
            onRejected: view.page.returnToTasks()

            PageScroll {
                id: resultScroll
                anchors.fill: parent
                clip: true
                contentWidth: availableWidth
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                OutcomeCard {
                    id: resultCard
                    objectName: "hrResultCard"
                    width: resultScroll.availableWidth
                    iconName: "customers"
                    // Read again after an answer replayed by its key, the
                    // record may have changed since: the card says so.
                    severity: view.controller.changedSince ? "warning" : "success"
                    badge: view.controller.changedSince ? "KAYDEDİLDİ · SONRADAN DEĞİŞTİ" : "PERSONEL KAYDI TAMAMLANDI"
                    title: view.page.tasks[view.page.task] || "İşlem sonucu"
                    facts: resultDialog.opened ? view.page.reviewFacts().concat([
                        { "label": "Kayıt kimliği", "value": view.page.savedRecord.id, "mono": true }]) : []
                    totals: view.page.posting ? view.savedBalanceRows() : []
                    amount: view.page.posting ? view.amountNet() : ""
                    amountLabel: view.page.task === 6 ? "KAYDEDİLEN ÖDEME / AVANS" : "KAYDEDİLEN HAKEDİŞ"
                    nextStep: {
                        if (view.controller.changedSince)
                            return view.controller.message
                        if (view.page.posting && view.balanceMoved())
                            return "Bakiye, incelemeden sonra başka kayıtlarla değişti: kaydedilen işlem "
                                   + "sonrası bakiye incelemedekinden farklı. Hesap ve geçmişteki kayıtları kontrol edin."
                        switch (view.page.task) {
                        case 0: return "Personel kartı kaydedildi. Ücret, puantaj ve ödeme işlemlerini bu karttan başlatabilirsiniz."
                        case 1: return "İş kartı kaydedildi. Personele görev verebilir; saha dosyasında ekip, malzeme ve ziyaretleri yönetebilirsiniz."
                        case 2: return "Görevlendirme kaydedildi. Çalışma günleri ve hakedişler puantaj üzerinden ayrıca kaydedilir."
                        case 5: return "Maaş ve SGK bilgileri kaydedildi. SGK alanları bilgi kaydıdır; otomatik prim hesabı veya resmî bordro değildir."
                        default: return "Kayıt personelin geçmişine eklendi. Karta dönerek hesabı ve geçmişi inceleyebilirsiniz."
                        }
                    }
                }
            }
        }
    }

    LazyDialog {
        id: correction

        HrCorrectionDialog {
            page: view.page
        }
    }
}
