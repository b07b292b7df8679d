import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the users page shows: the account list with its search and pager,
// the account editor and its review and discard questions. Built when the
// page is first shown; the dialogs when first opened.
Item {
    id: view
    objectName: "usersView"

    required property UsersPage page
    // The page scrolls to give the list three rows in a short window.
    readonly property real minimumHeight: bodyColumn.implicitHeight

    // The record being edited; an empty object while a new account is made.
    property var selected: ({})
    // The editor sent a write since it was filled, so a failure is its own.
    property bool editorWriteSent: false
    // A typed search waits for its pause before it loads.
    readonly property bool searchPending: searchTimer.running
    // The editor holds changes that closing it would drop.
    readonly property bool accountDirty: editor.item !== null && editor.item.accountDirty

    // Copies of the session's values that notify only on a real change, so
    // that the lists built from them are not rebuilt at every session change.
    readonly property string sessionRole: view.page.session.role
    readonly property string sessionUserId: view.page.session.userId
    readonly property bool masterSession: sessionRole === "MASTER"

    readonly property bool busy: view.page.controller.busy
    // The new account's create may have been carried out and the account is
    // not listed: the editor shows what was sent, locked, and its main
    // button only looks again; a second send asks first. Return and Space
    // never send it.
    readonly property bool unresolved: !existing && view.page.controller.createUnresolved
    readonly property bool existing: selected !== null && selected !== undefined
                                     && Object.keys(selected).length > 0
    // The account found under a new account's name whose create may not be
    // the person's; null when none.
    readonly property var foundAccount: {
        const found = view.page.controller.foundAccount
        return found && found.id !== undefined && found.id !== null && String(found.id) !== "" ? found : null
    }
    readonly property bool ownAccount: existing && sessionUserId !== ""
                                       && String(selected.id) === sessionUserId
    // The open account as the list read last shows it: a write whose answer
    // was lost is told by the list read after it, not by the row opened.
    readonly property var listedSelected: {
        if (!existing)
            return null
        const users = view.page.controller.users
        for (let i = 0; i < users.length; ++i) {
            if (String(users[i].id) === String(selected.id))
                return users[i]
        }
        return null
    }
    readonly property bool selectedHr: existing
        && (listedSelected !== null ? listedSelected.hr_access === true : selected.hr_access === true)
    readonly property string selectedRole: existing && selected.role !== undefined && selected.role !== null
                                           ? String(selected.role) : ""
    readonly property var roles: masterSession ? ["USER", "SELLER", "ADMIN", "MASTER"] : ["USER", "SELLER"]
    readonly property bool editable: !existing || masterSession
        || (!selectedHr && ["USER", "SELLER", "SALES", "TECHNICIAN"].indexOf(selectedRole) >= 0)

    readonly property var tableRows: {
        const users = view.page.controller.users
        const list = []
        for (let i = 0; i < users.length; ++i)
            list.push(decorate(users[i]))
        return list
    }

    function roleName(value) {
        if (value === "MASTER")
            return "Master"
        if (value === "ADMIN" || value === "MANAGER")
            return "Yönetici"
        if (value === "SELLER" || value === "SALES")
            return "Satıcı"
        return "Kullanıcı"
    }

    // Older role codes as the current ones they stand for.
    function currentRole(value) {
        if (value === "MANAGER")
            return "ADMIN"
        if (value === "SALES")
            return "SELLER"
        if (value === "TECHNICIAN")
            return "USER"
        return value
    }

    function decorate(user) {
        const record = Object.assign({}, user)
        const name = user.username === undefined || user.username === null ? "" : String(user.username)
        const own = sessionUserId !== "" && String(user.id) === sessionUserId
        record.displayName = own ? name + " · siz" : name
        record.roleName = roleName(user.role)
        record.stateName = user.is_active === true ? "Etkin" : "Pasif"
        record.accessName = user.role === "MASTER" || user.hr_access === true ? "İK / ücret yetkili"
                                                                                : "İK erişimi yok"
        record.summary = record.roleName + " · " + record.stateName + "\n" + record.accessName
        return record
    }

    function requestClose() {
        if (busy)
            return
        if (accountDirty)
            discard.open()
        else
            clearForm()
    }

    function search() {
        searchTimer.stop()
        view.page.controller.load(searchField.text)
    }

    function clearForm() {
        editor.close()
        review.close()
        discard.close()
        resend.close()
        resendChange.close()
        view.page.controller.dropResend()
        view.page.controller.leaveUnresolvedAccount()
        selected = ({})
        editorWriteSent = false
        if (editor.item)
            editor.item.clearFields()
    }

    function edit(user) {
        selected = user
        editorWriteSent = false
        editor.ensure().load(user)
    }

    Connections {
        target: view.page.controller
        function onSaved() {
            view.clearForm()
        }
        // A change sent again on an account that moved since the person read
        // it waits for the person's word, in the editor it was asked from.
        function onChanged() {
            if (view.page.controller.resendQuestion !== "" && editor.opened)
                resendChange.ensure().open()
        }
    }

    Connections {
        target: view.page.session
        function onSignedOut() {
            view.clearForm()
            searchTimer.stop()
            searchField.clear()
        }
    }

    Timer {
        id: searchTimer
        interval: 300
        repeat: false
        onTriggered: view.page.controller.load(searchField.text)
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 8

        PageHeader {
            section: "06 / ERİŞİM YÖNETİMİ"
            title: "Kullanıcı defteri"
            subtitle: "Hesap, rol ve etkinlik değişiklikleri sunucuda denetlenir."
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            FormField {
                id: searchField
                objectName: "accountSearch"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                placeholderText: "Kullanıcı ara"
                maximumLength: 128
                onTextEdited: searchTimer.restart()
                onAccepted: view.search()
            }
            ActionButton {
                objectName: "accountSearchButton"
                text: "Ara"
                iconName: "search"
                enabled: !view.busy
                onClicked: view.search()
            }
            ActionButton {
                objectName: "newAccountButton"
                text: "Yeni hesap"
                iconName: "plus"
                primary: true
                enabled: !view.busy
                onClicked: {
                    view.clearForm()
                    editor.open()
                }
            }
        }

        ProgressBar {
            objectName: "accountsProgress"
            Layout.fillWidth: true
            indeterminate: true
            visible: view.busy
        }

        FeedbackBanner {
            objectName: "accountsBanner"
            Layout.fillWidth: true
            text: view.page.outcome.message
            title: view.busy ? "İşlem sürüyor" : "Hesap yönetimi"
            // A write that may have been carried out is not told as refused.
            severity: !view.page.outcome.failed ? "info"
                      : view.page.controller.outcomeUnknown ? "pending" : "error"
        }

        RecordTable {
            id: table
            objectName: "accountsTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            rows: view.tableRows
            columns: [
                { key: "displayName", label: "KULLANICI", width: 240, mobile: true, mobileDetail: "summary" },
                { key: "roleName", label: "ROL", width: 120 },
                { key: "stateName", label: "DURUM", width: 90 },
                { key: "accessName", label: "İK / ÜCRET", width: 150 }
            ]
            total: view.page.controller.total
            sent: view.page.controller.sent
            page: view.page.controller.page
            pages: view.page.controller.pages
            busy: view.busy
            failed: view.page.outcome.failed
            read: view.page.controller.usersRead
            openText: "Hesabı aç"
            emptyTitle: searchField.text.length > 0 ? "Bu aramayla hesap bulunamadı" : "Henüz kullanıcı yok"
            emptyHint: "Kullanıcı adını değiştirin veya yeni bir hesap oluşturun."
            onOpenRequested: (record) => view.edit(record)
            onPageRequested: (number) => view.page.controller.load(searchField.text, number)
        }
    }

    LazyDialog {
        id: editor

        DialogFrame {
            id: form
            objectName: "accountEditor"

            // JSON text of accountFields() when the editor was last filled or cleared.
            property string accountBaseline: ""
            readonly property bool accountDirty: passwordField.text.length > 0
                                                 || JSON.stringify(accountFields()) !== accountBaseline
            readonly property string username: usernameField.text
            readonly property var role: roleSelect.currentValue
            readonly property bool active: activeBox.checked

            // A typed password is sent: a new account needs one, an existing one may
            // get one with its rights; either way it must be long enough.
            readonly property bool passwordTyped: passwordField.text.length > 0
            readonly property bool passwordLongEnough: passwordField.text.length >= 16
            readonly property bool passwordAcceptable: passwordTyped ? passwordLongEnough : view.existing
            readonly property bool saveEnabled: view.editable && !view.ownAccount && !view.busy
                                                && usernameField.text.length >= 3 && passwordAcceptable
            readonly property bool resetEnabled: view.existing && view.editable && !view.ownAccount
                                                 && passwordLongEnough && !view.busy

            function accountFields() {
                return { "username": usernameField.text, "role": roleSelect.currentValue, "active": activeBox.checked }
            }

            function clearFields() {
                usernameField.clear()
                passwordField.clear()
                roleSelect.currentIndex = 0
                activeBox.checked = true
                accountBaseline = JSON.stringify(accountFields())
            }

            // Fills the editor from `user` and opens it.
            function load(user) {
                usernameField.text = user.username === undefined || user.username === null ? "" : String(user.username)
                passwordField.clear()
                activeBox.checked = user.is_active === true
                open()
                const index = view.roles.indexOf(view.currentRole(user.role))
                roleSelect.currentIndex = index >= 0 ? index : 0
                accountBaseline = JSON.stringify(accountFields())
            }

            function saveAccount() {
                if (view.existing)
                    view.page.controller.update(String(view.selected.id), roleSelect.currentValue, activeBox.checked,
                                           passwordField.text)
                else
                    view.page.controller.create(usernameField.text, passwordField.text, roleSelect.currentValue)
                view.editorWriteSent = true
                passwordField.clear()
            }

            function resetAccountPassword() {
                view.page.controller.resetPassword(String(view.selected.id), passwordField.text)
                view.editorWriteSent = true
                passwordField.clear()
            }

            Component.onCompleted: accountBaseline = JSON.stringify(accountFields())

            // Each opening of the editor shows what its own writes were told.
            readonly property OutcomeVisit outcome: OutcomeVisit {
                controller: view.page.controller
                within: view.page.outcome
                name: "accountEditor"
                open: form.visible
            }

            preferredWidth: 660
            preferredHeight: 650
            closePolicy: Popup.NoAutoClose
            title: view.existing ? "Hesap ve yetkiler" : "Yeni hesap"
            titleObjectName: "accountEditorTitle"
            topPadding: 8
            // "Kapat" and Escape ask first when the editor holds changes.
            guardedReject: true
            rejectText: "Kapat"
            rejectObjectName: "closeAccountEditor"

            onRejectRequested: view.requestClose()

            onAboutToShow: editorScroll.contentY = 0
            onOpened: {
                if (view.existing)
                    editorContent.forceActiveFocus()
                else
                    usernameField.forceActiveFocus()
            }
            onClosed: passwordField.clear()

            FocusScope {
                id: editorContent
                anchors.fill: parent

                Flickable {
                    id: editorScroll
                    objectName: "accountEditorScroll"
                    anchors.fill: parent
                    clip: true
                    contentWidth: width
                    contentHeight: editorColumn.implicitHeight
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}

                    ColumnLayout {
                        id: editorColumn
                        objectName: "accountEditorColumn"
                        width: editorScroll.width
                        spacing: 8

                        FeedbackBanner {
                            objectName: "accountEditorError"
                            Layout.fillWidth: true
                            severity: view.page.controller.outcomeUnknown ? "pending" : "error"
                            text: view.editorWriteSent && form.outcome.failed ? form.outcome.message : ""
                        }

                        Text {
                            objectName: "accountHrNote"
                            Layout.fillWidth: true
                            text: view.selectedRole === "MASTER" ? "Master her zaman İK erişimine sahiptir."
                                : view.selectedHr ? "Bu hesapta İK/ücret yetkisi var; hesabı yalnız Master yönetebilir."
                                : "İK erişimi ayrıca Master tarafından verilir."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 13
                            color: Theme.muted
                        }

                        Text {
                            objectName: "accountOwnNote"
                            Layout.fillWidth: true
                            visible: view.ownAccount
                            text: "Bu sizin hesabınız. Kendi rolünüzü veya etkinliğinizi değiştiremezsiniz. Parolanızı Sunucu ve oturum ekranından değiştirebilirsiniz."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 13
                            color: Theme.ink
                        }

                        ActionButton {
                            objectName: "accountHrButton"
                            Layout.fillWidth: true
                            visible: view.masterSession && view.existing && view.selectedRole !== "MASTER" && !view.ownAccount
                            enabled: !view.busy
                            text: view.selectedHr ? "İK/ücret yetkisini kaldır" : "İK/ücret yetkisi ver"
                            onClicked: {
                                view.page.controller.setHrAccess(String(view.selected.id), !view.selectedHr)
                                view.editorWriteSent = true
                            }
                        }

                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 2
                            color: Theme.ink
                        }

                        GridLayout {
                            objectName: "accountFields"
                            Layout.fillWidth: true
                            columns: view.width < 650 ? 1 : 2
                            columnSpacing: 12
                            rowSpacing: 8
                            enabled: view.editable && !view.busy && !view.unresolved

                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                Layout.alignment: Qt.AlignTop
                                spacing: 4
                                Text {
                                    text: "Kullanıcı adı"
                                    textFormat: Text.PlainText
                                    font.family: Theme.bodyFont
                                    font.pixelSize: 12
                                    color: Theme.muted
                                }
                                FormField {
                                    id: usernameField
                                    objectName: "accountUsername"
                                    Layout.fillWidth: true
                                    maximumLength: 64
                                    enabled: !view.existing
                                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                                    Accessible.name: "Kullanıcı adı"
                                }
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                Layout.alignment: Qt.AlignTop
                                spacing: 4
                                Text {
                                    text: "Rol"
                                    textFormat: Text.PlainText
                                    font.family: Theme.bodyFont
                                    font.pixelSize: 12
                                    color: Theme.muted
                                }
                                FormSelect {
                                    id: roleSelect
                                    objectName: "accountRole"
                                    Layout.fillWidth: true
                                    visible: !view.ownAccount
                                    enabled: !view.ownAccount
                                    model: view.roles.map(code => ({ "value": code, "text": view.roleName(code) }))
                                    textRole: "text"
                                    valueRole: "value"
                                    Accessible.name: "Rol"
                                }
                                Text {
                                    objectName: "accountOwnRole"
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: 46
                                    visible: view.ownAccount
                                    text: view.roleName(view.selectedRole)
                                    textFormat: Text.PlainText
                                    verticalAlignment: Text.AlignVCenter
                                    font.family: Theme.bodyFont
                                    font.pixelSize: 14
                                    color: Theme.ink
                                }
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                Layout.alignment: Qt.AlignTop
                                spacing: 4
                                Text {
                                    text: view.existing ? "Yeni parola · yalnız yenileme için" : "Parola · 16–128 karakter"
                                    textFormat: Text.PlainText
                                    font.family: Theme.bodyFont
                                    font.pixelSize: 12
                                    color: Theme.muted
                                }
                                FormField {
                                    id: passwordField
                                    objectName: "accountPassword"
                                    Layout.fillWidth: true
                                    echoMode: TextInput.Password
                                    maximumLength: 128
                                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                    errorText: form.passwordTyped && !form.passwordLongEnough ? "Parola en az 16 karakter olmalı." : ""
                                    Accessible.name: view.existing ? "Yeni parola" : "Parola"
                                }
                                Text {
                                    objectName: "accountPasswordNote"
                                    Layout.fillWidth: true
                                    visible: form.passwordTyped && !form.passwordLongEnough
                                    text: "Parola en az 16 karakter olmalı."
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.family: Theme.bodyFont
                                    font.pixelSize: 12
                                    color: Theme.danger
                                }
                            }

                            // A cell like the others, so that both columns share the width equally.
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                Layout.alignment: Qt.AlignTop
                                visible: view.existing
                                spacing: 4
                                Text {
                                    text: "Durum"
                                    textFormat: Text.PlainText
                                    font.family: Theme.bodyFont
                                    font.pixelSize: 12
                                    color: Theme.muted
                                }
                                FormCheckBox {
                                    id: activeBox
                                    objectName: "accountActive"
                                    enabled: !view.ownAccount
                                    checked: true
                                    text: "Hesap etkin"
                                }
                            }
                        }

                        Text {
                            objectName: "accountMasterOnlyNote"
                            Layout.fillWidth: true
                            visible: !view.editable
                            text: "Bu hesabı yalnız Master düzenleyebilir."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 13
                            font.bold: true
                            color: Theme.warning
                        }

                        // A new account found under its name whose create may
                        // not be the person's: opened here, its password is
                        // set with "Parolayı yenile" once the person knows it
                        // is theirs.
                        ActionButton {
                            objectName: "openFoundAccountButton"
                            Layout.fillWidth: true
                            visible: !view.existing && view.foundAccount !== null
                            enabled: !view.busy
                            wrapText: true
                            text: "Hesabı aç: " + (view.foundAccount ? String(view.foundAccount.username) : "")
                            iconName: "customers"
                            onClicked: view.edit(view.foundAccount)
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6

                            ActionButton {
                                objectName: "resetPasswordButton"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                visible: view.existing
                                enabled: form.resetEnabled
                                text: "Parolayı yenile"
                                iconName: "lock"
                                onClicked: form.resetAccountPassword()
                            }
                            ActionButton {
                                objectName: "accountResendButton"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                visible: view.unresolved
                                enabled: !view.busy
                                text: "Yeniden gönder…"
                                onClicked: resend.open()
                            }
                            ActionButton {
                                objectName: "saveAccountButton"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                primary: true
                                enabled: view.unresolved ? !view.busy : form.saveEnabled
                                text: view.unresolved ? "Hesabı yeniden ara"
                                    : view.existing ? "Yetkileri kaydet" : "Hesabı oluştur"
                                iconName: view.unresolved ? "search" : "save"
                                onClicked: {
                                    if (view.unresolved) {
                                        view.editorWriteSent = true
                                        view.page.controller.lookForAccount()
                                    } else {
                                        review.open()
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    LazyDialog {
        id: review

        ReviewDialog {
            readonly property var form: editor.item

            objectName: "accountReviewDialog"
            title: "Kullanıcı hesabını kaydet"
            heading: form ? form.username : ""
            iconName: "customers"
            confirmEnabled: view.editable && !view.busy
            facts: {
                if (!form)
                    return []
                const list = [
                    { "label": "Yetki", "value": view.roleName(form.role) },
                    { "label": "Durum", "value": !view.existing || form.active ? "Etkin" : "Pasif" }
                ]
                if (view.existing && form.passwordTyped)
                    list.push({ "label": "Parola", "value": "Yeni parola da kaydedilecek" })
                return list
            }
            onAccepted: form.saveAccount()
        }
    }

    // The one choice that sends an unresolved new account again.
    LazyDialog {
        id: resend

        ResendQuestion {
            objectName: "accountResend"
            title: "Hesabı yeniden gönder"
            busy: view.busy || !view.unresolved
            text: "Önceki gönderim sunucuda kaydedilmiş olabilir; sunucu onu geç tamamlarsa ikinci bir "
                  + "hesap oluşabilir. Göndermeden önce hesap listede bir kez daha aranır; bulunursa gönderilmez."
            onConfirmed: {
                view.editorWriteSent = true
                view.page.controller.sendAccountAgain()
            }
        }
    }

    // A change of an account whose earlier send's outcome was not known,
    // asked for again after the account moved: what it holds now and what
    // the send would change; "Vazgeç" is the choice at rest.
    LazyDialog {
        id: resendChange

        ResendQuestion {
            objectName: "accountResendChange"
            title: "Hesap siz düzenlerken değişti"
            confirmText: "Yine de kaydet"
            busy: view.busy || view.page.controller.resendQuestion === ""
            text: view.page.controller.resendQuestion
            onConfirmed: {
                view.editorWriteSent = true
                view.page.controller.confirmResend()
            }
            onRejected: view.page.controller.dropResend()
        }
    }

    LazyDialog {
        id: discard

        DiscardDraftDialog {
            objectName: "accountDiscard"
            onDiscardConfirmed: view.clearForm()
        }
    }
}
