import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "HeldWrites.js" as HeldWrites

// The home view of staff and pay: the employee and job lists, searchable and
// paged, and the card of the loaded employee (with four history sections) or
// job (with its assignments). It starts no task itself; it asks for one with
// `taskRequested`, which the HR page answers. Everything comes from the HR
// controller; the directory keeps only what it shows.
Item {
    id: directory
    objectName: "hrDirectory"

    required property HrController controller
    // "employees" or "jobs": which list, or which kind of card.
    property string kind: "employees"
    // false: the list of `kind`; true: the card of the loaded employee or job.
    property bool profile: false
    // The employee card's section: "statement", "attendance", "payroll" or "rates".
    property string section: "statement"
    // The page last asked for, per list.
    property var listPages: ({ "employees": 1, "jobs": 1 })
    // The row shown in the details dialog.
    property var detailRecord: ({})
    // The page's banner tells of a failure: the table claims no empty list beside it.
    property bool failed: false

    readonly property bool locked: controller.busy || controller.pending
    readonly property var person: controller.employee
    readonly property var job: controller.job
    readonly property bool jobCard: profile && kind === "jobs"
    readonly property bool employeeCard: profile && kind !== "jobs"
    readonly property bool narrow: width < 600

    readonly property string title: {
        if (!profile)
            return kind === "jobs" ? "İş listesi" : "Personel listesi"
        if (kind === "jobs")
            return textOf(job, "name") || "İş yükleniyor"
        return textOf(person, "full_name") || "Personel yükleniyor"
    }
    readonly property string channel: !profile ? (kind === "jobs" ? "jobs" : "employees")
                                     : kind === "jobs" ? "assignments" : section
    readonly property var rows: {
        switch (channel) {
        case "employees": return controller.employees
        case "jobs": return controller.jobs
        case "assignments": return controller.assignments
        case "attendance": return controller.attendance
        case "payroll": return controller.payroll
        case "rates": return controller.rates
        default: {
            const items = controller.statement ? controller.statement.items : undefined
            return items ? items : []
        }
        }
    }
    readonly property var columns: columnSets[channel] || []

    // The task titles; the HR page names its tasks the same way.
    readonly property var taskTitles: ["Personel kartı", "İş kartı", "İşe personel ata", "Ücret tanımla",
        "Günlük puantaj", "Aylık maaş / SGK", "Ödeme / avans", "Hesap ve geçmiş"]
    readonly property var sections: [
        { "key": "statement", "label": "Hesap" }, { "key": "attendance", "label": "Puantaj" },
        { "key": "payroll", "label": "Maaş / SGK" }, { "key": "rates", "label": "Ücretler" }]
    // The primary action of each view: its text and the task it asks for.
    readonly property var primaryAction: !profile
        ? (kind === "jobs" ? { "text": "Yeni iş", "task": 1 } : { "text": "Yeni personel", "task": 0 })
        : (kind === "jobs" ? { "text": "Personel ata", "task": 2 } : { "text": "Ödeme / avans", "task": 6 })
    readonly property var menuTasks: !profile ? [0, 1, 2, 3, 4, 5, 6, 7]
                                    : kind === "jobs" ? [1, 2] : [0, 2, 3, 4, 5, 6, 7]

    readonly property var columnSets: ({
        "employees": [
            { "key": "full_name", "label": "PERSONEL", "mobile": true, "width": 240, "mobileDetail": "employee_no" },
            { "key": "employment_type", "label": "ÇALIŞAN TÜRÜ", "mobile": true,
              "labels": { "PERMANENT": "Daimi", "PROJECT": "Proje" } },
            { "key": "start_date", "label": "İŞE GİRİŞ", "format": "date" },
            { "key": "is_active", "label": "DURUM", "labels": { "true": "Etkin", "false": "Pasif" } }],
        "jobs": [
            { "key": "name", "label": "İŞ", "mobile": true, "width": 260, "mobileDetail": "code" },
            { "key": "status", "label": "DURUM", "mobile": true,
              "labels": { "OPEN": "Açık", "IN_PROGRESS": "Devam ediyor", "COMPLETED": "Tamamlandı",
                          "CANCELLED": "İptal" } },
            { "key": "start_date", "label": "BAŞLANGIÇ", "format": "date" }],
        "assignments": [
            { "key": "full_name", "label": "PERSONEL / NO", "mobile": true, "width": 240,
              "mobileDetail": "employee_no" },
            { "key": "duty", "label": "GÖREV", "mobile": true },
            { "key": "start_date", "label": "BAŞLANGIÇ", "format": "date" },
            { "key": "end_date", "label": "BİTİŞ", "format": "date" }],
        "statement": [
            { "key": "entry_date", "label": "TARİH", "mobile": true, "format": "date" },
            { "key": "kind", "label": "İŞLEM", "mobile": true,
              "labels": { "EARNING": "Hakediş", "PAYMENT": "Ödeme", "ADVANCE": "Avans", "REVERSAL": "Ters kayıt" } },
            { "key": "amount_delta", "label": "TUTAR · TRY", "mobile": true, "mono": true },
            { "key": "balance_after", "label": "İŞLEM SONRASI BAKİYE", "mono": true }],
        "attendance": [
            { "key": "work_date", "label": "TARİH", "mobile": true, "format": "date" },
            { "key": "job_code", "label": "İŞ", "mobile": true },
            { "key": "days", "label": "GÜN", "mono": true },
            { "key": "amount_net", "label": "HAKEDİŞ · TRY", "mobile": true, "mono": true }],
        "payroll": [
            { "key": "period", "label": "DÖNEM", "mobile": true, "format": "date" },
            { "key": "net_salary", "label": "NET · TRY", "mobile": true, "mono": true },
            { "key": "gross_salary", "label": "BRÜT · TRY", "mono": true },
            { "key": "sgk_days", "label": "SGK GÜN", "mobile": true }],
        "rates": [
            { "key": "effective_from", "label": "BAŞLANGIÇ", "mobile": true, "format": "date" },
            { "key": "basis", "label": "ÜCRET TÜRÜ", "mobile": true,
              "labels": { "DAILY": "Günlük", "HOURLY": "Saatlik", "MONTHLY": "Aylık" } },
            { "key": "net_rate", "label": "NET · TRY", "mobile": true, "mono": true },
            { "key": "gross_monthly", "label": "BRÜT AYLIK · TRY", "mono": true }]
    })

    // The lines of the details dialog per section, and their labels and words.
    readonly property var detailKeys: ({
        "statement": ["entry_date", "kind", "amount_delta", "balance_after", "note", "is_reversed"],
        "attendance": ["work_date", "job_code", "status", "days", "hours", "amount_net", "is_void"],
        "payroll": ["period", "net_salary", "gross_salary", "sgk_days", "sgk_number_snapshot",
                    "sgk_employee_premium", "sgk_employer_premium", "is_void"],
        "rates": ["effective_from", "basis", "net_rate", "gross_monthly"]
    })
    readonly property var fieldNames: ({
        "entry_date": "Tarih", "kind": "İşlem", "amount_delta": "Tutar · TRY",
        "balance_after": "İşlem sonrası bakiye", "note": "Açıklama", "is_reversed": "Ters kayıtlı",
        "work_date": "Çalışma tarihi", "job_code": "İş kodu", "status": "Durum", "days": "Gün",
        "hours": "Saat", "amount_net": "Net hakediş", "is_void": "İptal edilmiş", "period": "Dönem",
        "net_salary": "Net maaş", "gross_salary": "Brüt maaş", "sgk_days": "SGK gün",
        "sgk_number_snapshot": "SGK sicili", "sgk_employee_premium": "SGK personel primi",
        "sgk_employer_premium": "SGK işveren primi", "effective_from": "Başlangıç",
        "basis": "Ücret türü", "net_rate": "Net ücret", "gross_monthly": "Brüt aylık"
    })
    readonly property var codeWords: ({
        "DAILY": "Günlük", "HOURLY": "Saatlik", "MONTHLY": "Aylık", "WORKED": "Çalıştı",
        "PAID_LEAVE": "Ücretli izin", "UNPAID_LEAVE": "Ücretsiz izin", "ABSENT": "Devamsız",
        "EARNING": "Hakediş", "PAYMENT": "Ödeme", "ADVANCE": "Avans", "REVERSAL": "Ters kayıt"
    })

    signal taskRequested(int index, bool fresh)

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    function textOf(record, key) {
        return record && present(record[key]) ? String(record[key]) : ""
    }

    function fieldName(key) {
        return Object.prototype.hasOwnProperty.call(fieldNames, key) ? fieldNames[key] : String(key)
    }

    function detailValue(value, key) {
        if (value === undefined || value === null)
            return ValueFormat.missing
        if (value === true || value === false)
            return value ? "Evet" : "Hayır"
        const text = String(value)
        if (Object.prototype.hasOwnProperty.call(codeWords, text))
            return codeWords[text]
        if (DateFormat.isTemporalKey(String(key)))
            return DateFormat.display(text)
        return text
    }

    function detailLines(record) {
        const keys = detailKeys[section] || []
        return keys.map(key => fieldName(key) + ": " + detailValue(record ? record[key] : undefined, key))
    }

    function paginationValue(suffix, fallback) {
        const value = controller.pagination[channel + suffix]
        return typeof value === "number" ? value : fallback
    }

    // Loads the list of `kind` at `number`, or page `number` of the card's history.
    function refresh(number) {
        const page = number === undefined ? 1 : number
        if (profile) {
            controller.history(channel, page)
            return
        }
        const pages = Object.assign({}, listPages)
        pages[kind] = page
        listPages = pages
        if (kind === "jobs")
            controller.loadJobs(searchField.text, page)
        else
            controller.loadEmployees(searchField.text, page)
    }

    // Opens the card of a list row; the controller loads it and its histories.
    function open(record) {
        if (locked || !record || !present(record.id))
            return
        controller.clearEmployee()
        controller.clearJob()
        profile = true
        section = "statement"
        if (kind === "jobs")
            controller.openJob(String(record.id))
        else
            controller.openEmployee(String(record.id))
    }

    // Back to the list at the page last asked for, with the search typed before.
    function leaveProfile() {
        if (locked)
            return
        profile = false
        refresh(listPages[kind] || 1)
    }

    function showList(listKind) {
        searchDelay.stop()
        kind = listKind
        profile = false
        searchField.clear()
        refresh(1)
    }

    function showSection(key) {
        section = key
        refresh(1)
    }

    function openRow(record) {
        if (!profile) {
            open(record)
        } else if (kind === "jobs") {
            // The assigned employee's card; its back button leads to the employee list.
            if (locked || !record || !present(record.employee_id))
                return
            kind = "employees"
            open({ "id": record.employee_id })
        } else {
            detailRecord = record || ({})
            details.open()
        }
    }

    function reset() {
        searchDelay.stop()
        taskMenu.close()
        details.close()
        detailRecord = ({})
        kind = "employees"
        profile = false
        section = "statement"
        listPages = ({ "employees": 1, "jobs": 1 })
        searchField.clear()
    }

    onVisibleChanged: {
        if (visible)
            return
        searchDelay.stop()
        taskMenu.close()
        details.close()
    }

    Timer {
        id: searchDelay
        objectName: "hrSearchDelay"
        interval: 300
        onTriggered: directory.refresh(1)
    }

    implicitHeight: directoryColumn.implicitHeight

    ColumnLayout {
        id: directoryColumn
        anchors.fill: parent
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            visible: !directory.profile
            spacing: 6

            ActionButton {
                objectName: "hrEmployeesTab"
                text: "Personeller"
                primary: directory.kind !== "jobs"
                enabled: !directory.locked
                onClicked: directory.showList("employees")
            }
            ActionButton {
                objectName: "hrJobsTab"
                text: "İşler"
                primary: directory.kind === "jobs"
                enabled: !directory.locked
                onClicked: directory.showList("jobs")
            }
            Item { Layout.fillWidth: true }
        }

        ActionButton {
            objectName: "hrBackToList"
            visible: directory.profile
            text: directory.kind === "jobs" ? "‹ İş listesi" : "‹ Personel listesi"
            enabled: !directory.locked
            onClicked: directory.leaveProfile()
        }

        // The cards are built the first time one opens, then kept.
        LazySection {
            Layout.fillWidth: true
            shown: directory.employeeCard

            sourceComponent: PersonnelContext {
                objectName: "hrProfileContext"
                employee: directory.person
                task: 7
                badge: "PERSONEL KARTI"
                facts: [
                    { "label": "Personel no", "value": textOf(employee, "employee_no") },
                    { "label": "Çalışan türü", "value": employee && employee.employment_type === "PERMANENT" ? "Daimi"
                               : employee && employee.employment_type === "PROJECT" ? "Proje" : "" },
                    balanceFact]
            }
        }

        LazySection {
            Layout.fillWidth: true
            shown: directory.jobCard

            sourceComponent: TaskContext {
                objectName: "hrJobContext"
                title: directory.textOf(directory.job, "name") || "İş yükleniyor"
                badge: "İŞ KARTI"
                facts: [
                    { "label": "Kod", "value": directory.textOf(directory.job, "code") },
                    { "label": "Başlangıç", "value": directory.textOf(directory.job, "start_date"), "format": "date" },
                    { "label": "Adres", "value": directory.textOf(directory.job, "address") }]
            }
        }

        LazySection {
            Layout.fillWidth: true
            shown: directory.employeeCard

            sourceComponent: CellGrid {
                id: sectionButtons
                columns: directory.narrow ? 2 : 4
                columnSpacing: 6
                rowSpacing: 6
                itemCount: sectionButtonRepeater.count

                Repeater {
                    id: sectionButtonRepeater
                    model: directory.sections
                    delegate: ActionButton {
                        required property var modelData
                        required property int index
                        objectName: "hrSection_" + modelData.key
                        width: sectionButtons.cellWidth(index)
                        text: modelData.label
                        primary: directory.section === modelData.key
                        enabled: !directory.locked
                        onClicked: directory.showSection(modelData.key)
                    }
                }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: directory.narrow ? 2 : 3
            columnSpacing: 6
            rowSpacing: 6

            ActionButton {
                objectName: "hrPrimaryAction"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: directory.primaryAction.text
                iconName: "plus"
                primary: true
                enabled: !directory.locked
                onClicked: directory.taskRequested(directory.primaryAction.task, !directory.profile)
            }
            ActionButton {
                objectName: "hrActionsButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Diğer işlemler"
                enabled: !directory.locked
                onClicked: taskMenu.ensure().popup()
            }
            // The free third column of the wide grid.
            Item {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                visible: !directory.narrow
            }
        }

        FormField {
            id: searchField
            objectName: "hrDirectorySearch"
            Layout.fillWidth: true
            visible: !directory.profile
            placeholderText: directory.kind === "jobs" ? "İş adı veya kodu ara" : "Ad veya personel numarası ara"
            maximumLength: 128
            onTextEdited: searchDelay.restart()
            onAccepted: {
                searchDelay.stop()
                directory.refresh(1)
            }
        }

        RecordTable {
            objectName: "hrDirectoryTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            rows: directory.rows
            columns: directory.columns
            total: directory.paginationValue("Total", 0)
            pageSize: directory.paginationValue("PageSize", 20)
            sent: directory.paginationValue("Sent", 0)
            page: directory.paginationValue("Page", 1)
            pages: directory.paginationValue("Pages", 1)
            busy: directory.locked
            // While a write is held, a row's button waits, and says so.
            openLockReason: HeldWrites.rowLock(directory.controller, directory.employeeCard ? "Ayrıntı" : "Kartı aç", "Aynı kaydı kontrol et / tekrar dene")
            failed: directory.failed
            read: directory.controller.listsRead[directory.channel] === true
            narrowRowHeight: 96
            openText: directory.employeeCard ? "Ayrıntı" : "Kartı aç"
            emptyTitle: directory.profile ? "Bu bölümde kayıt yok" : "Aramanıza uygun kayıt yok"
            emptyHint: directory.profile ? "İlgili işlemi personel veya iş kartından başlatabilirsiniz."
                                         : "Aramayı değiştirin veya yeni kayıt ekleyin."
            onPageRequested: number => directory.refresh(number)
            onOpenRequested: record => directory.openRow(record)
        }
    }

    // The task menu is built the first time it opens.
    LazyDialog {
        id: taskMenu

        Menu {
            id: menu
            objectName: "hrTaskMenu"
            width: 240
            // Within the window, also when the button sits near its foot.
            margins: 8

            Instantiator {
                model: directory.menuTasks
                delegate: PlainMenuItem {
                    required property var modelData
                    objectName: "hrTask" + modelData
                    height: 40
                    text: directory.taskTitles[modelData]
                    onTriggered: directory.taskRequested(modelData, false)
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }

    LazyDialog {
        id: details

        DialogFrame {
            objectName: "hrDetailsDialog"
            title: "Personel kaydı ayrıntısı"
            titleObjectName: "hrDetailsTitle"
            preferredWidth: parent ? Math.min(600, parent.width - 32) : 600
            preferredHeight: parent ? Math.min(650, parent.height - 40) : 650
            rejectText: "Kapat"
            rejectObjectName: "hrDetailsClose"

            Flickable {
                id: detailScroll
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: detailColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: detailColumn
                    width: detailScroll.width
                    spacing: 8

                    Repeater {
                        model: directory.detailLines(directory.detailRecord)
                        delegate: Text {
                            required property var modelData
                            required property int index
                            objectName: "hrDetailLine" + index
                            width: detailColumn.width
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 14
                            color: Theme.ink
                        }
                    }
                }
            }
        }
    }
}
