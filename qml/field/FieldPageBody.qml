import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists
import "HeldWrites.js" as HeldWrites

// What the field plan shows: the header, the banner with its retry, the
// top row, then by mode the list (tabs, search, filter line, table), the
// members of a team, the form with its review and result, a team or vehicle
// card, or a dispatch with its crew, history and status buttons. Built when
// the page is first shown; the dialogs when first opened.
Item {
    id: view

    required property FieldPage page
    // A list scrolls with the page in a short window, to keep three rows in
    // view; the form scrolls on its own.
    readonly property real minimumHeight: mode === "list" || mode === "members" ? bodyColumn.implicitHeight : 0
    readonly property FieldController controller: page.controller
    readonly property string mode: page.mode
    readonly property bool inForm: mode === "form"

    readonly property var planColumns: [
        { "key": "period", "label": "Tarih / saat", "width": 170, "format": "period" },
        { "key": "team_name", "label": "Ekip / araç", "width": 160, "mobile": true, "mobileDetail": "plate" },
        { "key": "customer_name", "label": "Müşteri / iş", "width": 230, "mobile": true,
          "mobileDetail": "job_name" },
        { "key": "status", "label": "Durum", "width": 90, "labels": view.page.statusLabels }
    ]
    readonly property var activeLabels: ({ "true": "Etkin", "false": "Pasif" })
    readonly property var teamColumns: [
        { "key": "code", "label": "Kod", "width": 100 },
        { "key": "name", "label": "Ekip", "width": 230, "mobile": true, "mobileDetail": "code" },
        { "key": "is_active", "label": "Durum", "width": 90, "mobile": true, "labels": activeLabels }
    ]
    readonly property var vehicleColumns: [
        { "key": "plate", "label": "Plaka", "width": 130, "mobile": true, "mono": true },
        { "key": "name", "label": "Araç", "width": 230, "mobile": true },
        { "key": "is_active", "label": "Durum", "width": 90, "labels": activeLabels }
    ]
    readonly property var memberColumns: [
        { "key": "name", "label": "Personel", "width": 220, "mobile": true, "mobileDetail": "employee_no" },
        { "key": "start_date", "label": "Başlangıç", "width": 100, "mobile": true, "mobileDetail": "end_date",
          "format": "date" },
        { "key": "duty", "label": "Görev", "width": 120, "labels": dutyLabels }
    ]
    readonly property var dutyLabels: ({ "LEADER": "Ekip sorumlusu", "MEMBER": "Üye" })

    readonly property var teamFields: [
        { "key": "code", "label": "Ekip kodu", "maxLength": 64 },
        { "key": "name", "label": "Ekip adı", "maxLength": 255 },
        { "key": "is_active", "label": "Durum", "initial": true,
          "choices": [{ "label": "Etkin", "value": true }, { "label": "Pasif", "value": false }] }
    ]
    readonly property var vehicleFields: [
        { "key": "plate", "label": "Plaka · boşluk / tireler kaldırılır", "maxLength": 32 },
        { "key": "name", "label": "Araç adı", "maxLength": 255 },
        { "key": "vehicle_type", "label": "Araç türü", "initial": "VAN",
          "choices": [{ "label": "Servis / panelvan", "value": "VAN" }, { "label": "Kamyonet", "value": "PICKUP" },
                      { "label": "Otomobil", "value": "CAR" }, { "label": "Kamyon", "value": "TRUCK" },
                      { "label": "Diğer", "value": "OTHER" }] },
        { "key": "is_active", "label": "Durum", "initial": true,
          "choices": [{ "label": "Etkin", "value": true }, { "label": "Pasif", "value": false }] }
    ]
    // Rebuilt with the business day at each form start.
    property string formDay: ""
    readonly property var memberFields: [
        { "key": "start_date", "label": "Üyelik başlangıcı · GG.AA.YYYY", "format": "date", "maxLength": 10,
          "initial": formDay },
        { "key": "end_date", "label": "Üyelik bitişi · boşsa devam ediyor", "format": "date", "maxLength": 10 },
        { "key": "duty", "label": "Ekip görevi", "initial": "MEMBER",
          "choices": [{ "label": "Üye", "value": "MEMBER" }, { "label": "Ekip sorumlusu", "value": "LEADER" }] }
    ]
    readonly property var dispatchFields: [
        { "key": "work_date", "label": "Görev tarihi · GG.AA.YYYY", "format": "date", "maxLength": 10,
          "initial": formDay },
        { "key": "start_time", "label": "Başlangıç · SS:DD", "maxLength": 5, "initial": "08:00" },
        { "key": "end_time", "label": "Bitiş · SS:DD · aynı gün", "maxLength": 5, "initial": "18:00" },
        { "key": "note", "label": "Operasyon notu", "multiline": true }
    ]

    function form() {
        return editor.formOf(view.page.task)
    }

    function formDirty() {
        const p = view.page
        const f = form()
        if (f.dirty)
            return true
        if (p.task === "dispatches")
            return p.present(p.selectedTeam.id) || p.present(p.selectedVehicle.id) || p.present(p.selectedJob.id)
        if (p.task === "memberships")
            return p.present(p.selectedEmployee.id)
                    && p.text(p.selectedEmployee.id) !== p.text(p.editing.employee_id)
        return false
    }

    function loadForms(record) {
        formDay = view.controller.today
        editor.teamForm.load(record)
        editor.vehicleForm.load(record)
        editor.memberForm.load(record)
        editor.dispatchForm.load({ "work_date": view.controller.today, "start_time": "08:00", "end_time": "18:00",
                            "note": "" })
    }

    function askDiscard() {
        discardDialog.open()
    }
    function openStatus() {
        const dialog = statusDialog.ensure()
        dialog.note = ""
        dialog.open()
    }
    function resetView() {
        discardDialog.close()
        filterDialog.close()
        statusDialog.close()
        helpDialog.close()
        if (statusDialog.built)
            statusDialog.item.note = ""
        loadForms({})
    }

    function reviewFacts() {
        const p = view.page
        const fields = form().fields
        const facts = []
        if (p.task === "memberships") {
            facts.push({ "label": "Ekip", "value": p.text(view.controller.team.name) })
            facts.push({ "label": "Personel", "value": p.text(p.selectedEmployee.name) })
        }
        for (const field of fields) {
            let value = p.reviewed[field.key]
            if (Lists.isList(field.choices)) {
                const choice = Lists.items(field.choices).find(entry => entry.value === value)
                if (choice)
                    value = choice.label
            }
            facts.push({ "label": field.label, "value": p.text(value) })
        }
        return facts
    }

    readonly property string headerTitle: mode === "list" ? ["Günlük saha planı", "Ekip defteri", "Araç defteri"][view.page.section]
        : mode === "members" ? "Ekip üyeleri"
        : mode === "detail" ? "Saha görevi · " + view.page.statusLabel(view.controller.dispatch.status)
        : view.page.taskName
    readonly property string headerSubtitle: mode === "list" ? "Ekip · personel · plaka · müşteri / iş"
        : mode === "members" ? view.page.text(view.controller.team.name)
        : mode === "form" ? ["Seçim", "Bilgileri girin", "Kaydetmeden önce kontrol edin", "Kayıt sonucu"][view.page.step]
        : "Kayıt anındaki bilgiler ve işlem geçmişi"

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 8

        PageHeader {
            section: "16 / SAHA PLANLAMASI"
            title: view.headerTitle
            subtitle: view.headerSubtitle
        }

        FeedbackBanner {
            objectName: "fieldBanner"
            Layout.fillWidth: true
            text: view.page.outcome.message
            title: view.controller.busy ? "İşlem sürüyor" : "Saha işlemi"
            severity: view.controller.pending ? "pending" : view.page.outcome.failed ? "error" : "info"
        }
        ActionButton {
            objectName: "fieldRetryButton"
            visible: view.controller.pending
            enabled: !view.controller.busy
            text: "Aynı kaydı kontrol et / tekrar dene"
            onClicked: view.controller.retry()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ActionButton {
                objectName: "fieldReturnButton"
                visible: view.mode !== "list"
                enabled: !view.page.locked
                text: view.page.returnLabel
                onClicked: view.page.returnToList()
            }
            Text {
                Layout.fillWidth: true
                text: view.mode === "list" ? "Çalışma planı · Türkiye saati" : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.bodyFont
                font.pixelSize: 11
                color: Theme.muted
            }
            ActionButton {
                objectName: "fieldHelpButton"
                text: "Kullanım"
                enabled: !view.page.locked
                onClicked: helpDialog.open()
            }
        }

        // The list.
        ShownTabBar {
            id: tabs
            objectName: "fieldTabs"
            Layout.fillWidth: true
            visible: view.mode === "list"
            enabled: !view.page.locked
            shown: view.page.section
            background: Rectangle { color: Theme.background }
            Repeater {
                model: ["01 · Plan", "02 · Ekip", "03 · Araç"]
                TabButton {
                    id: tab
                    required property string modelData
                    required property int index
                    objectName: "fieldTab" + index
                    height: 42
                    text: modelData
                    onClicked: view.page.changeSection(index)
                    contentItem: Text {
                        text: tab.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        font.weight: tab.checked ? Font.DemiBold : Font.Normal
                        color: tab.checked ? Theme.ink : Theme.muted
                    }
                    background: Rectangle {
                        color: tab.checked ? Theme.panel : Theme.background
                        border.width: tab.visualFocus ? 2 : 0
                        border.color: Theme.focus
                        Rectangle {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: tab.checked ? 3 : 1
                            color: tab.checked ? Theme.accent : Theme.line
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: view.mode === "list"
            spacing: 6
            FormField {
                objectName: "fieldSearch"
                Layout.fillWidth: true
                maximumLength: 128
                enabled: !view.controller.pending
                placeholderText: ["Ekip, plaka, müşteri veya iş ara", "Ekip adı / kodu ara",
                                  "Plaka veya araç adı ara"][view.page.section]
                text: view.page.searchText
                onTextEdited: view.page.editSearch(text)
                onAccepted: view.page.searchNow()
            }
            ActionButton {
                objectName: "fieldFiltersButton"
                text: "Filtreler"
                iconName: "filter"
                enabled: !view.page.locked
                onClicked: filterDialog.open()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: view.mode === "list"
            spacing: 6
            Text {
                objectName: "fieldFilterState"
                Layout.fillWidth: true
                text: view.page.filterDirty ? "Filtreler değişti; listeyi yenileyin."
                    : view.page.section === 0 ? view.page.filterStart + " / " + view.page.filterEnd + " · Europe/Istanbul"
                    : "Etkin ve pasif kartlar aramayla listelenir."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 11
                color: Theme.muted
            }
            ActionButton {
                objectName: "fieldNewButton"
                primary: true
                iconName: "plus"
                enabled: !view.page.locked
                text: ["Görev planla", "Yeni ekip", "Yeni araç"][view.page.section]
                onClicked: view.page.begin(view.page.listKind, ({}))
            }
        }
        RecordTable {
            objectName: "fieldTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.mode === "list"
            readonly property bool current: !view.page.filterDirty
                                            && view.page.text(view.page.directory.kind) === view.page.listKind
            columns: [view.planColumns, view.teamColumns, view.vehicleColumns][view.page.section]
            rows: current && view.page.directory.items ? view.page.directory.items : []
            total: current && view.page.directory.total !== undefined ? Number(view.page.directory.total) : 0
            sent: current ? Number(view.page.directory.items_sent || 0) : 0
            page: current && view.page.directory.page !== undefined ? Number(view.page.directory.page) : 1
            pages: current && view.page.directory.pages !== undefined ? Number(view.page.directory.pages) : 1
            busy: view.controller.busy
            // While a write is held, a row's button waits, and says so.
            openLockReason: HeldWrites.rowLock(view.controller, "Ayrıntı", "Aynı kaydı kontrol et / tekrar dene")
            failed: view.page.outcome.failed
            // Filters changed and not applied yet say so in place of the rows.
            read: view.page.filterDirty || (current && view.controller.directoryRead)
            emptyTitle: view.page.filterDirty ? "Filtreleri uygulayın" : "Bu seçimde kayıt yok"
            emptyHint: view.page.section === 0 ? "Ekip, üyelik ve araç hazırlayıp Görev planla ile başlayın."
                                               : "Aramayı değiştirin veya yeni kart oluşturun."
            onPageRequested: number => view.controller.page(number)
            onOpenRequested: record => view.page.openRecord(record)
        }

        // The members of a team.
        RecordTable {
            objectName: "fieldMembersTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.mode === "members"
            readonly property var answer: view.controller.memberships
            columns: view.memberColumns
            rows: answer.items ? answer.items : []
            total: answer.total !== undefined ? Number(answer.total) : 0
            sent: Number(answer.items_sent || 0)
            page: answer.page !== undefined ? Number(answer.page) : 1
            pages: answer.pages !== undefined ? Number(answer.pages) : 1
            busy: view.controller.busy
            // While a write is held, a row's button waits, and says so.
            openLockReason: HeldWrites.rowLock(view.controller, "Ayrıntı", "Aynı kaydı kontrol et / tekrar dene")
            failed: view.page.outcome.failed
            read: view.controller.membershipsRead
            emptyTitle: "Ekipte henüz üyelik yok"
            emptyHint: "Mevcut personeli tarih aralığıyla ekleyin."
            onPageRequested: number => view.controller.members(view.page.text(view.controller.team.id), number)
            onOpenRequested: record => view.page.begin("memberships", record)
        }
        ActionButton {
            objectName: "fieldAddMemberButton"
            visible: view.mode === "members"
            Layout.fillWidth: view.page.narrow
            primary: true
            text: "Personele ekip üyeliği ekle"
            enabled: !view.page.locked && view.controller.team.is_active === true
            onClicked: view.page.begin("memberships", ({}))
        }

        // The form, the card and the dispatch detail.
        PageScroll {
            id: scroll
            objectName: "fieldEditorScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.mode === "form" || view.mode === "card" || view.mode === "detail"
            clip: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 10

                FieldPlanEditor {
                    id: editor
                    Layout.fillWidth: true
                    visible: view.inForm && view.page.step < 2
                    enabled: !view.page.locked
                    page: view.page
                    view: view
                    teamFields: view.teamFields
                    vehicleFields: view.vehicleFields
                    memberFields: view.memberFields
                    dispatchFields: view.dispatchFields
                }

                FieldPlanReview {
                    Layout.fillWidth: true
                    visible: view.inForm && view.page.step >= 2
                    page: view.page
                    view: view
                }

                FieldCardView {
                    Layout.fillWidth: true
                    visible: view.mode === "card"
                    page: view.page
                }

                FieldDispatchView {
                    Layout.fillWidth: true
                    visible: view.mode === "detail"
                    page: view.page
                }
            }
        }

        // The status changes of a dispatch.
        GridLayout {
            Layout.fillWidth: true
            visible: view.mode === "detail"
            columns: view.page.narrow ? 1 : 3
            columnSpacing: 8
            rowSpacing: 6
            readonly property string status: view.page.text(view.controller.dispatch.status)
            ActionButton {
                objectName: "fieldStartButton"
                Layout.fillWidth: true
                text: "Sahaya çıkışı başlat"
                enabled: !view.page.locked && parent.status === "PLANNED"
                onClicked: view.page.openStatus("IN_PROGRESS")
            }
            ActionButton {
                objectName: "fieldCompleteButton"
                Layout.fillWidth: true
                text: "Görevi tamamla"
                enabled: !view.page.locked && parent.status === "IN_PROGRESS"
                onClicked: view.page.openStatus("COMPLETED")
            }
            ActionButton {
                objectName: "fieldCancelButton"
                Layout.fillWidth: true
                destructive: true
                text: "Görevi iptal et"
                enabled: !view.page.locked && (parent.status === "PLANNED" || parent.status === "IN_PROGRESS")
                onClicked: view.page.openStatus("CANCELLED")
            }
        }

        // The bottom row of a form.
        RowLayout {
            Layout.fillWidth: true
            visible: view.inForm
            spacing: 8
            Item {
                id: cancelSlot
                objectName: "fieldCancelSlot"
                visible: view.page.step < 3
                Layout.preferredWidth: 96
                Layout.preferredHeight: 44
            }
            ActionButton {
                objectName: "fieldBackButton"
                visible: view.page.step === 2
                enabled: !view.page.locked
                text: "Bilgileri düzenle"
                onClicked: view.page.editAgain()
            }
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "fieldNextButton"
                primary: true
                readonly property bool picked: view.page.task === "dispatches" ? view.page.dispatchPicked
                    : view.page.task === "memberships" ? view.page.present(view.page.selectedEmployee.id) : true
                text: view.page.step < 2 ? "Kontrol et" : view.page.step === 2 ? "Kaydet" : view.page.returnLabel
                enabled: view.page.step < 2 ? !view.page.locked && picked
                       : view.page.step === 2 ? !view.page.locked && picked
                                                && (view.page.task !== "dispatches"
                                                    || (view.controller.canPost && view.page.previewCurrent))
                       : !view.page.locked
                onClicked: view.page.step < 2 ? view.page.next()
                         : view.page.step === 2 ? view.page.post() : view.page.returnToList()
            }
        }
    }

    WizardSteps {
        objectName: "fieldWizard"
        visible: view.inForm
        actionHost: cancelSlot
        showProgress: false
        cancelAvailable: view.page.step < 3
        cancelObjectName: "fieldPageCancelWizard"
        cancelBusy: view.page.locked
        cancelDirty: view.page.dirty
        onCancelRequested: view.page.finishReturnToList()
        onLeaveRequested: view.page.wizardExitRequested()
    }

    LazyDialog {
        id: discardDialog
        DiscardDraftDialog {
            objectName: "fieldDiscardDialog"
            subject: "Saha formunda"
            onDiscardConfirmed: view.page.finishReturnToList()
        }
    }
    LazyDialog {
        id: filterDialog
        FieldFilterDialog { page: view.page }
    }
    LazyDialog {
        id: statusDialog
        FieldStatusDialog { page: view.page }
    }
    LazyDialog {
        id: helpDialog
        FieldHelpDialog { page: view.page }
    }
}
