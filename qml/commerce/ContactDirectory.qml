import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The directory of contact cards, customers or suppliers: search, activity
// filter, the list with archive actions, and the card editor. It keeps no
// records: it shows the list page its host binds, asks for every read with
// `searchRequested` and every write with `saveRequested`, and closes its
// editor when the host calls clearForm() on the controller's saved signal.
Item {
    id: directory

    required property string noun
    required property string prefix
    readonly property string controlSuffix: prefix.charAt(0).toUpperCase() + prefix.slice(1)

    property var rows: []
    property int total: 0
    property int page: 1
    property int pages: 1
    property bool busy: false
    // The rows answer a read of the list (none included).
    property bool read: false
    // The cards the server sent for the page when it sent more than the page.
    property int sent: 0
    // The list's own failure while a write is held.
    property string listFailure: ""
    property bool canFinance: false
    property var selected: ({})
    property var archiveTarget: ({})
    property string initialValues: ""
    // The controller's last outcome and its severity ("info", "error",
    // "pending"). The editor shows it once a save was pressed in it, so the
    // answer to that save is not hidden under the editor's overlay.
    property string message: ""
    property string messageSeverity: "info"
    // The fields the server refused in the last outcome; the editor tells
    // them at their fields once a save was pressed in it.
    property var refusedFields: []
    property int refusals: 0
    property bool editorSaveSent: false
    // The archive question's "Onayla" was pressed: a refusal of it is told
    // in the question, where it was asked.
    property bool archiveSent: false
    // The outcome shown is a save's that may have been carried out.
    property bool outcomeUnknown: false
    // The new card's create may have been carried out and its card is not
    // listed: the editor shows what was sent, locked, and offers to look for
    // it again, or to send it again after a question that says a second card
    // may come of it. Return and Space never send it.
    property bool unresolved: false
    // A write of the card is held (a new card or a change whose outcome is
    // not known): the editor shows what was sent, locked, and its save is
    // the held write's retry; closing the editor lets it go.
    property bool held: false
    // The card as the server lists it now, when a change sent again met
    // another change and was not saved ({} otherwise): the editor offers it
    // beside the edit while it shows that card.
    property var newer: ({})
    readonly property bool newerOffered: editorOpen && present(newer.id) && present(selected.id)
                                         && String(newer.id) === String(selected.id)
                                         && String(newer.updated_at) !== String(selected.updated_at)
    // A new card's look found a card of its name that may be the one sent,
    // changed since, or another: shown beside what was sent.
    readonly property bool foundOffered: editorOpen && unresolved && !present(selected.id)
                                         && present(newer.id)
    // The card last saved from the editor ({} when none), until the person
    // asks for another list: a search or filter that leaves it out of the
    // list read again after the save is said beside the list.
    property var lastSaved: ({})
    readonly property bool savedOutside: present(lastSaved.id) && read && !busy && !listed(lastSaved.id)
                                         && (search.text !== ""
                                             || (activityValues[activity.currentIndex] !== ""
                                                 && activityValues[activity.currentIndex] !== lastSaved.active))

    readonly property bool editorOpen: editor.opened
    readonly property bool dirty: editorOpen && editor.item.form.loaded
                                  && editor.item.form.currentValues !== initialValues
    readonly property var activityValues: ["true", "false", ""]
    readonly property bool savedCard: present(selected.id)
    readonly property string taskTitle: !editorOpen ? noun + " defteri"
                                      : savedCard ? noun + " kartını düzenle"
                                      : "Yeni " + noun.toLocaleLowerCase(Qt.locale("tr_TR"))
    readonly property bool canRefresh: !editorOpen
    readonly property bool refreshBusy: busy

    readonly property var formFields: {
        const list = [
            { "key": "name", "label": "Ad / unvan *", "maxLength": 255 },
            { "key": "type", "label": "Kayıt türü", "initial": "COMPANY",
              "choices": [{ "label": "İşletme", "value": "COMPANY" }, { "label": "Bireysel", "value": "PERSON" }] },
            { "key": "phone", "label": "Telefon", "maxLength": 64 },
            { "key": "email", "label": "E-posta", "maxLength": 254 },
            { "key": "tax_office", "label": "Vergi dairesi", "maxLength": 120 },
            { "key": "tax_number", "label": "Vergi / kimlik numarası", "maxLength": 32 },
            { "key": "address", "label": "Adres", "multiline": true, "maxLength": 2000 }
        ]
        if (prefix === "customer")
            list.push({ "key": "city", "label": "İl" }, { "key": "district", "label": "İlçe" },
                      { "key": "country", "label": "Ülke", "initial": "Türkiye" })
        return list
    }
    readonly property var columns: [
        { "key": "name", "label": "AD / UNVAN", "width": 250, "mobile": true, "mobileDetail": "phone" },
        { "key": "phone", "label": "TELEFON", "width": 120 },
        { "key": "tax_number", "label": "VERGİ NO", "width": 120 },
        { "key": "balance", "label": "BAKİYE · TRY", "width": 150, "mobile": true, "mono": true },
        { "key": "is_active", "label": "DURUM", "width": 90, "labels": { "true": "Etkin", "false": "Arşiv" } }
    ]

    signal searchRequested(string query, int number, string activity)
    signal saveRequested(string id, var fields)
    signal accountRequested(string id)
    // The unresolved card: look for it again; send it again as it was sent;
    // its editor closed.
    signal lookRequested()
    signal resendRequested()
    signal unresolvedLeft()

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    // Whether the rows shown hold the card with `id`.
    function listed(id) {
        const list = rows || []
        for (let i = 0; i < list.length; ++i) {
            if (list[i] && String(list[i].id) === String(id))
                return true
        }
        return false
    }

    // The host calls this with the controller's saved card before it closes
    // the editor; only a save from the editor counts, not an archiving.
    function noteSaved(card) {
        lastSaved = editorOpen && card && present(card.id)
                    ? { "id": String(card.id), "name": present(card.name) ? String(card.name) : "",
                        "active": card.is_active === false ? "false" : "true" }
                    : ({})
    }

    // Lists the saved card: searched by its name among all cards.
    function showSaved() {
        const name = lastSaved.name
        search.text = name
        activity.currentIndex = 2
        reload(1)
    }

    function reload(number) {
        lastSaved = ({})
        searchTimer.stop()
        searchRequested(search.text, number === undefined ? 1 : number, activityValues[activity.currentIndex])
    }
    function refreshPage() {
        reload(page)
    }

    function fields(record) {
        const source = record ? record : ({})
        const result = {}
        for (const key of ["name", "type", "tax_office", "tax_number", "phone", "email", "address", "city",
                           "district", "country", "is_active"]) {
            if (Object.prototype.hasOwnProperty.call(source, key))
                result[key] = source[key]
        }
        if (present(selected.updated_at))
            result.expected_updated_at = selected.updated_at
        return result
    }

    function edit(record) {
        // Another record in the editor lets the held write go.
        if (held)
            unresolvedLeft()
        selected = record ? record : ({})
        const form = editor.ensure().form
        form.load(selected)
        initialValues = JSON.stringify(form.values())
        editorSaveSent = false
        editor.open()
    }

    function save() {
        const form = editor.item.form
        const values = fields(form.values())
        values.is_active = selected.is_active !== undefined ? selected.is_active : true
        if (!form.validate())
            return
        // A key the card came without, left as the form started it, says
        // nothing about the card: it is not sent.
        if (savedCard) {
            const started = JSON.parse(initialValues)
            for (const key of Object.keys(values)) {
                if (key === "expected_updated_at" || Object.prototype.hasOwnProperty.call(selected, key))
                    continue
                if (key === "is_active" || JSON.stringify(started[key]) === JSON.stringify(values[key]))
                    delete values[key]
            }
        }
        editorSaveSent = true
        saveRequested(present(selected.id) ? String(selected.id) : "", values)
    }

    // The card as it is now replaces the edit, once the person lets it go.
    function openNewer() {
        if (dirty)
            newerDiscard.open()
        else
            edit(newer)
    }

    function requestClose() {
        if (busy)
            return
        // What a held card holds was sent: closing drops no draft.
        if (dirty && !held)
            discard.open()
        else
            clearForm()
    }

    function clearForm() {
        if (held)
            unresolvedLeft()
        resend.close()
        newerDiscard.close()
        selected = ({})
        if (editor.built)
            editor.item.form.load({})
        editor.close()
        discard.close()
        archive.close()
        archiveTarget = ({})
    }

    function reset() {
        lastSaved = ({})
        searchTimer.stop()
        search.clear()
        activity.currentIndex = 0
        clearForm()
    }

    function askArchive(record) {
        archiveTarget = Object.assign({}, record)
        archiveSent = false
        archive.open()
    }
    function confirmArchive() {
        const row = archiveTarget
        archiveSent = true
        selected = row
        const values = fields(row)
        values.is_active = !(row.is_active === true)
        saveRequested(present(row.id) ? String(row.id) : "", values)
    }

    function openAccount() {
        const account = present(selected.finance_account_id) ? String(selected.finance_account_id) : ""
        clearForm()
        accountRequested(account)
    }

    Layout.minimumHeight: 0

    Timer {
        id: searchTimer
        interval: 300
        onTriggered: directory.reload()
    }

    // What the directory needs to show its table with a few rows; a short
    // window scrolls the page to give it that.
    implicitHeight: directoryColumn.implicitHeight

    ColumnLayout {
        id: directoryColumn
        anchors.fill: parent
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            FormField {
                id: search
                objectName: directory.prefix + "Search"
                Layout.fillWidth: true
                maximumLength: 128
                placeholderText: "Ad, vergi no veya telefon ara"
                onTextEdited: searchTimer.restart()
                onAccepted: directory.reload()
            }
            ActionButton {
                objectName: directory.prefix + "SearchClear"
                visible: search.text !== ""
                text: "Temizle"
                onClicked: {
                    search.clear()
                    directory.reload()
                }
            }
            ActionButton {
                objectName: "new" + directory.controlSuffix + "Button"
                iconName: "plus"
                primary: true
                text: "Yeni " + directory.noun.toLocaleLowerCase(Qt.locale("tr_TR"))
                enabled: !directory.busy
                onClicked: directory.edit({})
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            FormSelect {
                id: activity
                objectName: directory.prefix + "Activity"
                // A fixed width: one bound to the directory's width leaves
                // the row laid out for a zero width on the first show.
                Layout.preferredWidth: 180
                model: ["Etkin kayıtlar", "Arşiv / pasif", "Tüm kayıtlar"]
                Accessible.name: "Kayıt durumu"
                onActivated: directory.reload()
            }
            Text {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: "Satırdan açın veya arşivleyin."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 11
                color: Theme.muted
            }
            ActionButton {
                objectName: directory.prefix + "Refresh"
                text: "Yenile"
                enabled: !directory.busy
                onClicked: directory.refreshPage()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            visible: directory.savedOutside
            spacing: 6

            FeedbackBanner {
                objectName: directory.prefix + "SavedOutside"
                Layout.fillWidth: true
                title: "Kayıt listede görünmüyor"
                text: directory.savedOutside
                      ? "“" + directory.lastSaved.name + "” kaydedildi; bu arama ve durum filtresiyle "
                        + "listede görünmüyor."
                      : ""
            }
            ActionButton {
                objectName: directory.prefix + "ShowSaved"
                text: "Kaydı listede göster"
                enabled: !directory.busy
                onClicked: directory.showSaved()
            }
        }

        RecordTable {
            objectName: directory.prefix + "Table"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            rows: directory.rows
            columns: directory.columns
            total: directory.total
            page: directory.page
            pages: directory.pages
            busy: directory.busy
            failed: directory.messageSeverity === "error"
            read: directory.read
            sent: directory.sent
            failure: directory.listFailure
            archiveActions: true
            archiveField: "is_active"
            emptyTitle: search.text !== "" ? "Aramaya uyan kayıt yok" : directory.noun + " listesi boş"
            emptyHint: "Yeni kayıt oluşturun veya durum filtresini değiştirin."
            onOpenRequested: record => directory.edit(record)
            onArchiveRequested: record => directory.askArchive(record)
            onPageRequested: number => directory.reload(number)
        }
    }

    LazyDialog {
        id: editor
        DialogFrame {
            readonly property alias form: form
            objectName: directory.prefix + "Editor"
            title: directory.savedCard ? directory.noun + " kartını düzenle"
                                       : "Yeni " + directory.noun.toLocaleLowerCase(Qt.locale("tr_TR"))
            preferredWidth: 720
            preferredHeight: 650
            closePolicy: Popup.NoAutoClose
            guardedReject: true
            rejectText: "Vazgeç"
            rejectObjectName: directory.prefix + "CancelButton"
            rejectEnabled: !directory.busy
            onRejectRequested: directory.requestClose()
            footerButtons: [
                ActionButton {
                    objectName: directory.prefix + "ResendButton"
                    visible: directory.unresolved
                    text: "Yeniden gönder…"
                    enabled: !directory.busy
                    onClicked: resend.open()
                },
                // While the card is unresolved the main button only looks:
                // Return and Space send nothing a second time.
                ActionButton {
                    objectName: "save" + directory.controlSuffix + "Button"
                    primary: true
                    iconName: directory.unresolved ? "search" : "save"
                    text: directory.unresolved ? "Kartı yeniden ara" : "Kaydet"
                    enabled: !directory.busy
                    onClicked: {
                        if (directory.unresolved)
                            directory.lookRequested()
                        else
                            directory.save()
                    }
                }
            ]

            Flickable {
                id: editorScroll
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: editorColumn.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: editorColumn
                    width: editorScroll.width
                    spacing: 8

                    FeedbackBanner {
                        objectName: directory.prefix + "EditorMessage"
                        Layout.fillWidth: true
                        text: directory.editorSaveSent ? directory.message : ""
                        severity: directory.messageSeverity
                        onTextChanged: if (text !== "") editorScroll.contentY = 0
                    }
                    FeedbackBanner {
                        objectName: directory.prefix + "NewerBanner"
                        Layout.fillWidth: true
                        severity: "warning"
                        title: "Kartın güncel hâli"
                        text: !directory.newerOffered ? ""
                              : ["name", "phone", "email", "tax_number", "city"]
                                .filter(key => directory.present(directory.newer[key]))
                                .map(key => String(directory.newer[key])).join(" · ")
                                + (directory.outcomeUnknown
                                   ? ". Düzenlemeniz bu kartta yok; kaydedilip kaydedilmediği bilinmiyor."
                                   : ". Düzenlemeniz bu kartta yok ve kaydedilmedi.")
                    }
                    FeedbackBanner {
                        objectName: directory.prefix + "FoundBanner"
                        Layout.fillWidth: true
                        severity: "warning"
                        title: "Listede bulunan kart"
                        text: !directory.foundOffered ? ""
                              : ["name", "phone", "email", "tax_number", "city"]
                                .filter(key => directory.present(directory.newer[key]))
                                .map(key => String(directory.newer[key])).join(" · ")
                                + ". Bu kart sizin gönderdiğiniz olabilir; başka bir kartsa “Yeniden gönder…” ile kendi kartınızı gönderin."
                    }
                    ActionButton {
                        objectName: directory.prefix + "OpenNewer"
                        visible: directory.newerOffered
                        iconName: "refresh"
                        text: "Kartın güncel hâlini aç (düzenlemeyi bırak)"
                        enabled: !directory.busy
                        onClicked: directory.openNewer()
                    }
                    Text {
                        objectName: directory.prefix + "EditorLead"
                        Layout.fillWidth: true
                        text: directory.savedCard
                              ? String(directory.selected.name === undefined || directory.selected.name === null
                                       ? "" : directory.selected.name) + " · Mevcut kartı düzenliyorsunuz."
                              : "Önce ad / unvanı girin, iletişim ve vergi bilgilerini tamamlayın."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        color: Theme.muted
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: directory.present(directory.selected.finance_account_id)
                        spacing: 8

                        Text {
                            objectName: directory.prefix + "Balance"
                            Layout.fillWidth: true
                            readonly property var unreviewed: Number(directory.selected.finance_unreviewed) || 0
                            text: "Bakiye: " + (directory.present(directory.selected.balance)
                                                ? String(directory.selected.balance) : ValueFormat.missing) + " TRY"
                                  + (unreviewed !== 0 ? " · " + unreviewed + " belge incelenmeli" : "")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.monoFont
                            font.pixelSize: 13
                            color: Theme.ink
                        }
                        ActionButton {
                            objectName: directory.prefix + "AccountButton"
                            visible: directory.canFinance
                            text: "Cari hesap"
                            enabled: !directory.busy && !directory.dirty
                            onClicked: directory.openAccount()
                        }
                    }
                    // What was sent stays as sent while its write is held.
                    HrForm {
                        id: form
                        Layout.fillWidth: true
                        enabled: !directory.held
                        prefix: directory.prefix
                        fields: directory.formFields
                        refused: directory.editorSaveSent ? directory.refusedFields : []
                        refusals: directory.refusals
                    }
                }
            }
        }
    }

    // The one choice that sends an unresolved card again.
    LazyDialog {
        id: resend
        ResendQuestion {
            objectName: directory.prefix + "Resend"
            title: "Kartı yeniden gönder"
            busy: directory.busy || !directory.unresolved
            text: directory.foundOffered
                  ? "Listede bulunan “" + String(directory.newer.name) + "” kartı sizin önceki gönderiminiz "
                    + "olabilir, sonradan değiştirilmiş. Göndermek, bunun başka bir kart olduğunu söyler: "
                    + "ikinci bir " + directory.noun.toLocaleLowerCase(Qt.locale("tr_TR")) + " kartı oluşur."
                  : "Önceki gönderim sunucuda kaydedilmiş olabilir; sunucu onu geç tamamlarsa ikinci bir "
                    + directory.noun.toLocaleLowerCase(Qt.locale("tr_TR")) + " kartı oluşur. "
                    + "Göndermeden önce kart listede bir kez daha aranır; bulunursa gönderilmez."
            onConfirmed: directory.resendRequested()
        }
    }

    LazyDialog {
        id: discard
        DiscardDraftDialog {
            objectName: directory.prefix + "DiscardDialog"
            subject: directory.noun + " kartında"
            onDiscardConfirmed: directory.clearForm()
        }
    }

    LazyDialog {
        id: newerDiscard
        DiscardDraftDialog {
            objectName: directory.prefix + "NewerDiscardDialog"
            subject: directory.noun + " kartında"
            onDiscardConfirmed: directory.edit(directory.newer)
        }
    }

    LazyDialog {
        id: archive
        DialogFrame {
            objectName: directory.prefix + "ArchiveDialog"
            title: directory.archiveTarget.is_active === true ? "Listeden kaldır / arşivle" : "Etkin listeye geri al"
            titleObjectName: directory.prefix + "ArchiveTitle"
            preferredWidth: 440
            preferredHeight: directory.archiveSent && directory.messageSeverity === "error" ? 400 : 280
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            rejectText: "Vazgeç"
            footerButtons: ActionButton {
                objectName: "confirm" + directory.controlSuffix + "ArchiveButton"
                primary: true
                text: "Onayla"
                enabled: !directory.busy
                onClicked: directory.confirmArchive()
            }

            Flickable {
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: archiveColumn.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: archiveColumn
                    width: parent.width
                    spacing: 8

                    // Refused where it was asked, with where to go first.
                    FeedbackBanner {
                        objectName: directory.prefix + "ArchiveRefusal"
                        width: parent.width
                        severity: "error"
                        text: directory.archiveSent && directory.messageSeverity === "error" ? directory.message : ""
                    }
                    Text {
                        width: parent.width
                        text: (directory.present(directory.archiveTarget.name) ? String(directory.archiveTarget.name) : "")
                              + "\n\nKart ve bağlı belgeler korunur. Arşivlenen kayıt yeni işlemlerde seçilemez; arşiv filtresinden geri alınabilir."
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
