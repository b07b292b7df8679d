import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the company page shows: the header, the two settings buttons, the
// banner, the identity, contact and integration forms with the integrator
// account (step 0) or the saved result with the integration test (step 4),
// the button row, and the review, point-of-sale and image-search dialogs.
Item {
    id: view
    objectName: "companyView"

    required property CompanyPage page
    readonly property BusinessController controller: page.controller
    readonly property var company: controller.company
    readonly property bool credentialsConfigured: company.credentials_configured === true
    readonly property bool locked: controller.busy || controller.pending
    // Unsaved edits, a typed account or a ticked removal.
    readonly property bool dirty: identityForm.dirty || contactForm.dirty || integrationForm.dirty
                                  || usernameField.text !== "" || passwordField.text !== "" || clearBox.checked
    // The settings the server holds, offered beside an edit that a resend
    // found not saved.
    readonly property var newerCompany: controller.newerCompany ? controller.newerCompany : ({})
    readonly property bool newer: Object.keys(newerCompany).length > 0
    // The sentence under both account fields when only one of them is typed.
    property string credentialError: ""

    readonly property string credentialHint: "Değiştirmek için iki alanı da girin; boş bırakınca korunur."
    readonly property var booleanChoices: [{ "label": "Kapalı", "value": false }, { "label": "Açık", "value": true }]
    readonly property var identityFields: [
        { "key": "legal_name", "label": "Firma ticari unvanı", "maxLength": 255 },
        { "key": "tax_number", "label": "Vergi numarası / TCKN", "maxLength": 11 },
        { "key": "tax_office", "label": "Vergi dairesi" },
        { "key": "is_demo", "label": "Veri türü", "initial": false,
          "choices": [{ "label": "Gerçek işletme", "value": false },
                      { "label": "Örnek / eğitim firması", "value": true }] }
    ]
    readonly property var contactFields: [
        { "key": "address", "label": "Açık adres", "multiline": true, "maxLength": 2000 },
        { "key": "city", "label": "İl" },
        { "key": "district", "label": "İlçe" },
        { "key": "postal_code", "label": "Posta kodu" },
        { "key": "country", "label": "Ülke", "initial": "Türkiye" },
        { "key": "phone", "label": "Telefon" },
        { "key": "email", "label": "E-posta" },
        { "key": "website", "label": "Web sitesi" }
    ]
    readonly property var integrationFields: [
        { "key": "provider", "label": "Entegratör", "initial": "NONE",
          "choices": [{ "label": "Henüz bağlanmadı", "value": "NONE" },
                      { "label": "Uyumsoft / Integration servisi", "value": "UYUMSOFT" }] },
        { "key": "environment", "label": "Ortam", "initial": "TEST",
          "choices": [{ "label": "Test ortamı", "value": "TEST" }, { "label": "Canlı ortam", "value": "LIVE" }] },
        { "key": "efatura_enabled", "label": "E-Fatura", "initial": false, "choices": booleanChoices },
        { "key": "earsiv_enabled", "label": "E-Arşiv", "initial": false, "choices": booleanChoices },
        { "key": "invoice_prefix", "label": "Entegratör fatura serisi · 3 büyük harf", "maxLength": 3,
          "initial": "YRN" },
        { "key": "sender_alias", "label": "Gönderici birimi etiketi · bilgi alanı" }
    ]

    function record(value) {
        return value !== undefined && value !== null && typeof value === "object" ? value : ({})
    }

    // Reads the controller itself: `company` follows only its next `changed`.
    function load() {
        const settings = record(controller.company)
        identityForm.load(record(settings.profile))
        contactForm.load(record(settings.profile))
        integrationForm.load(record(settings.integration))
        clearAccount()
        clearBox.checked = false
    }

    // The settings read again replace the edit, once the person lets it go.
    function openNewer() {
        if (dirty)
            newerDiscard.open()
        else
            page.refresh()
    }

    function clearAccount() {
        usernameField.clear()
        passwordField.clear()
        credentialError = ""
    }

    function profileValues() {
        return Object.assign({}, identityForm.values(), contactForm.values())
    }

    // "Kaydet": the forms and the account are checked, then the review opens.
    function reviewSave() {
        const formsValid = [identityForm.validate(), contactForm.validate(), integrationForm.validate()]
                           .every(valid => valid)
        // Both would be sent, and the empty one would replace the stored account.
        const oneTyped = (usernameField.text !== "") !== (passwordField.text !== "")
        credentialError = oneTyped ? credentialHint : ""
        if (formsValid && oneTyped) {
            (usernameField.text === "" ? usernameField : passwordField).forceActiveFocus()
            // The columns place the sentence now, not on their next pass.
            editSection.forceLayout()
            formColumn.forceLayout()
            view.reveal(credentialSentence)
        }
        if (!formsValid || oneTyped)
            return
        page.reviewProfile = profileValues()
        page.reviewIntegration = integrationForm.values()
        review.open()
    }

    function confirmSave() {
        page.submitting = true
        page.save(page.reviewProfile, page.reviewIntegration, usernameField.text, passwordField.text,
                  clearBox.checked)
        clearAccount()
    }

    // Scrolls the form so that `item` is in view.
    function reveal(item) {
        if (!item || !item.visible)
            return
        const flick = scroll.contentItem
        const top = item.mapToItem(flick.contentItem, 0, 0).y
        const bottom = top + item.height
        if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(bottom - flick.height + 8, Math.max(0, flick.contentHeight - flick.height))
        else if (top < flick.contentY)
            flick.contentY = Math.max(0, top - 8)
    }

    // The settings are read by the dialog's own opening, which tells the outcome.
    function openPosSettings() {
        posSettings.open()
        page.pos.loadSettings()
    }
    function closePosSettings() {
        posSettings.close()
    }
    function hidden() {
        photoSearch.close()
        review.close()
        newerDiscard.close()
        clearAccount()
    }

    Component.onCompleted: load()

    Connections {
        target: view.page
        function onStepChanged() {
            Qt.callLater(() => scroll.contentItem.contentY = 0)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        PageHeader {
            Layout.fillWidth: true
            section: "12 / FİRMA"
            title: "Firma ve entegrasyon ayarları"
            subtitle: "İşletme bilgileri bütün cihazlar için sunucuda saklanır. Yalnız Master düzenler."
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8

            ActionButton {
                objectName: "posSettingsButton"
                text: "Yazarkasa POS ayarları…"
                iconName: "settings"
                onClicked: view.openPosSettings()
            }
            ActionButton {
                objectName: "photoSearchSettingsButton"
                text: "İnternetten görsel arama ayarları…"
                iconName: "settings"
                onClicked: photoSearch.open()
            }
        }

        WizardSteps {
            Layout.fillWidth: true
            actionHost: cancelHost
            cancelObjectName: "companyPageCancelWizard"
            cancelAvailable: view.page.step === 0
            cancelBusy: view.locked
            cancelDirty: view.dirty
            onCancelRequested: {
                view.load()
                view.page.step = 0
                view.page.wizardExitRequested()
            }
            onLeaveRequested: view.page.wizardExitRequested()
        }

        FeedbackBanner {
            objectName: "companyBanner"
            Layout.fillWidth: true
            text: view.page.bannerText
            title: view.controller.busy ? "İşlem sürüyor" : "Firma ayarları"
            severity: view.controller.pending ? "pending" : view.controller.failed ? "error" : "info"
        }

        // A save whose outcome is not known is sent again as it was.
        ActionButton {
            objectName: "companyRetry"
            Layout.fillWidth: true
            visible: view.controller.pending
            enabled: !view.controller.busy
            text: "Kaydı kontrol et / aynı isteği tekrar dene"
            onClicked: view.page.retry()
        }

        // Beside an edit that a resend found not saved: the settings the
        // server holds now, and the way to them, which drops the edit.
        FeedbackBanner {
            objectName: "companyNewerBanner"
            Layout.fillWidth: true
            severity: "warning"
            title: "Sunucudaki güncel ayarlar"
            text: !view.newer ? ""
                  : "Firma ticari unvanı: “" + view.page.textOf(view.record(view.newerCompany.profile).legal_name)
                    + "” · " + view.page.profileFacts(view.record(view.newerCompany.profile),
                                                      view.record(view.newerCompany.integration))
                                   .concat([{ "label": "Servis kullanıcı adı",
                                              "value": view.page.textOf(view.newerCompany.username) }])
                                   .filter(fact => fact.value !== "")
                                   .map(fact => fact.label + ": " + fact.value).join(" · ")
                    + (view.controller.newerCompanyUnknown
                       ? ". Formdaki düzenlemenizin kaydedilip kaydedilmediği bilinmiyor."
                       : ". Formdaki düzenlemeniz bu ayarlarda yok ve kaydedilmedi.")
        }
        ActionButton {
            objectName: "companyOpenNewer"
            visible: view.newer
            enabled: !view.locked
            iconName: "refresh"
            text: "Güncel ayarları aç (düzenlemeyi bırak)"
            onClicked: view.openNewer()
        }

        PageScroll {
            id: scroll
            objectName: "companyScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            enabled: !view.controller.busy
            clip: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            // Positioners, not layouts: a layout nested in another inside the
            // scroll area stops following its children in Qt 6.4 (a sentence
            // shown later takes no place, a form keeps a stale height).
            Column {
                id: formColumn
                objectName: "companyColumn"
                width: scroll.availableWidth
                spacing: 10

                // A save held with an unknown outcome carries every field
                // here: they stay locked until it is settled, so nothing is
                // typed that the retry would not send.
                Column {
                    id: editSection
                    objectName: "companyEditSection"
                    width: parent.width
                    visible: view.page.step === 0
                    enabled: !view.controller.companySaveHeld
                    spacing: 10

                    FormSectionTitle {
                        width: parent.width
                        topPadding: 4
                        text: "Firma kimliği"
                    }
                    HrForm {
                        id: identityForm
                        width: parent.width
                        onRevealRequested: control => view.reveal(control)
                        prefix: "company"
                        fields: view.identityFields
                        refused: view.page.outcome.refusedFields
                        refusals: view.page.outcome.refusals
                    }

                    FormSectionTitle {
                        width: parent.width
                        topPadding: 4
                        text: "Adres ve iletişim"
                    }
                    HrForm {
                        id: contactForm
                        width: parent.width
                        onRevealRequested: control => view.reveal(control)
                        prefix: "company"
                        fields: view.contactFields
                        refused: view.page.outcome.refusedFields
                        refusals: view.page.outcome.refusals
                    }

                    FormSectionTitle {
                        width: parent.width
                        topPadding: 4
                        text: "E-belge entegrasyonu"
                    }
                    HrForm {
                        id: integrationForm
                        width: parent.width
                        onRevealRequested: control => view.reveal(control)
                        prefix: "integration"
                        fields: view.integrationFields
                        refused: view.page.outcome.refusedFields
                        refusals: view.page.outcome.refusals
                    }

                    Text {
                        objectName: "integrationHint"
                        width: parent.width
                        text: view.credentialsConfigured
                              ? "Servis bilgileri kayıtlı. Değiştirmek için iki alanı da girin; boş bırakınca korunur."
                              : "Sağlayıcının verdiği web servis hesabını girin."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        color: Theme.muted
                    }

                    // Side by side like the forms' fields; one above the
                    // other below 640 pixels.
                    Grid {
                        id: accountFields
                        objectName: "integrationAccount"
                        width: parent.width
                        columns: width < 640 ? 1 : 2
                        columnSpacing: 8
                        rowSpacing: 6
                        readonly property real fieldWidth: columns === 1 ? width : (width - columnSpacing) / 2

                        FormField {
                            id: usernameField
                            objectName: "integrationUsername"
                            width: accountFields.fieldWidth
                            placeholderText: "Servis kullanıcı adı"
                            maximumLength: 255
                            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                            errorText: view.credentialError
                            onTextEdited: view.credentialError = ""
                        }
                        FormField {
                            id: passwordField
                            objectName: "integrationPassword"
                            width: accountFields.fieldWidth
                            placeholderText: "Servis parolası"
                            maximumLength: 512
                            echoMode: TextInput.Password
                            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                            errorText: view.credentialError
                            onTextEdited: view.credentialError = ""
                        }
                    }

                    Text {
                        id: credentialSentence
                        objectName: "integrationCredentialError"
                        width: parent.width
                        visible: view.credentialError !== ""
                        text: view.credentialError
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 12
                        color: Theme.danger
                    }

                    FormCheckBox {
                        id: clearBox
                        objectName: "integrationClearCredentials"
                        width: parent.width
                        text: "Kayıtlı entegratör servis bilgilerini sil"
                    }

                    Text {
                        objectName: "integrationNote"
                        width: parent.width
                        text: "Ayar kaydı belge göndermez. Bağlantıyı kaydettikten sonra sınayın; gönderim fatura taslağından ayrıca onaylanır."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        color: Theme.muted
                    }
                }

                // The saved result, built the first time a save completes.
                LazySection {
                    width: parent.width
                    shown: view.page.step === 4

                    sourceComponent: Column {
                        spacing: 10

                        OutcomeCard {
                            objectName: "companyResultCard"
                            width: parent.width
                            iconName: "settings"
                            severity: "success"
                            badge: "FİRMA AYARLARI KAYDEDİLDİ"
                            title: view.page.present(view.record(view.company.profile).legal_name)
                                   ? String(view.company.profile.legal_name) : "Firma"
                            facts: view.page.profileFacts(view.record(view.company.profile),
                                                          view.record(view.company.integration))
                            nextStep: "E-belge kullanacaksanız entegratör bağlantısını sınayın. Ayarların kaydedilmesi bağlantının veya belge kabulünün doğrulandığı anlamına gelmez."
                        }
                        ActionButton {
                            objectName: "companyTestConnection"
                            text: "Entegratör bağlantısını sına"
                            iconName: "refresh"
                            enabled: !view.controller.busy && view.credentialsConfigured
                            onClicked: view.page.testConnection()
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Item {
                id: cancelHost
                visible: view.page.step === 0
                Layout.preferredWidth: cancelMeasure.implicitWidth
                Layout.preferredHeight: cancelMeasure.implicitHeight
            }
            ActionButton {
                objectName: "companyEditButton"
                visible: view.page.step === 4
                text: "Ayarları düzenle"
                enabled: !view.controller.busy
                onClicked: view.page.step = 0
            }
            ActionButton {
                objectName: "companyRefreshButton"
                text: "Yenile"
                iconName: "refresh"
                enabled: !view.controller.busy
                onClicked: view.page.refresh()
            }
            Item {
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "companyNextButton"
                visible: view.page.step === 0
                primary: true
                iconName: "save"
                text: "Kaydet"
                // While a write is held its retry above is the way on: the
                // controller saves nothing before it is settled.
                enabled: !view.locked
                onClicked: view.reviewSave()
            }
        }
    }

    // The size of the strip's "Vazgeç", which the strip places in `cancelHost`.
    ActionButton {
        id: cancelMeasure
        visible: false
        text: "Vazgeç"
    }

    LazyDialog {
        id: newerDiscard
        DiscardDraftDialog {
            objectName: "companyNewerDiscard"
            subject: "Firma ayarlarında"
            onDiscardConfirmed: view.page.refresh()
        }
    }

    LazyDialog {
        id: review

        ReviewDialog {
            objectName: "companyReviewDialog"
            title: "Firma bilgilerini kaydet"
            heading: view.page.present(view.page.reviewProfile.legal_name)
                     ? String(view.page.reviewProfile.legal_name) : "Firma"
            iconName: "settings"
            facts: view.page.profileFacts(view.page.reviewProfile, view.page.reviewIntegration)
            notice: "Yeni belgeler bu firma bilgilerini kullanacak."
            confirmText: "Kaydet"
            confirmObjectName: "companyReviewConfirm"
            confirmEnabled: !view.locked
            onAccepted: view.confirmSave()
        }
    }

    LazyDialog {
        id: posSettings

        DialogFrame {
            id: posDialog
            objectName: "posSettingsDialog"
            title: "Yazarkasa POS / Token kablolu bağlantı"
            titleObjectName: "posSettingsTitle"
            preferredWidth: 780
            preferredHeight: 720
            rejectText: "Kapat"
            rejectObjectName: "posSettingsClose"

            ScrollView {
                id: posScroll
                anchors.fill: parent
                clip: true
                contentWidth: availableWidth
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                PosSettingsPanel {
                    width: posScroll.availableWidth
                    controller: view.page.pos
                    onWizardExitRequested: posDialog.close()
                }
            }
        }
    }

    LazyDialog {
        id: photoSearch

        PhotoSearchSettingsDialog {
            controller: view.page.photos
            opener: view.page.opener
        }
    }
}
