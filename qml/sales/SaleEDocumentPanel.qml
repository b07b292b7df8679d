import QtQuick
import QtQuick.Layouts
import Yarnelit

// The electronic document of an invoice draft: its kind and receiver alias,
// prepared once; the status card; the confirmed send while it is prepared
// and the status query after it. An uncertain send is never repeated here:
// its status is "UNKNOWN" and only the query is offered.
ColumnLayout {
    id: panel
    objectName: "saleEDocumentPanel"
    spacing: 6

    required property SalesPage page
    readonly property var eDocument: page.record(page.controller.eDocument)
    readonly property bool exists: page.present(eDocument.id)
    readonly property string status: page.textOf(eDocument.status)
    readonly property bool live: eDocument.environment === "LIVE"
    readonly property var states: ({
        "PREPARED": { "title": "Gönderime hazır", "severity": "info",
                      "next": "Tutarı, alıcıyı ve ortamı kontrol ederek gönderim için ayrıca onay verin." },
        "SENDING": { "title": "Gönderim sonucu bekleniyor", "severity": "pending",
                     "next": "Aynı ETTN ile durumu sorgulayın. Yeni belge hazırlayıp tekrar göndermeyin." },
        "UNKNOWN": { "title": "Sonuç belirsiz", "severity": "pending",
                     "next": "Aynı ETTN ile durumu sorgulayın. Yeni belge hazırlayıp tekrar göndermeyin." },
        "SUBMITTED": { "title": "Entegratöre iletildi", "severity": "info",
                       "next": "Entegratöre iletilmesi GİB kabulü anlamına gelmez. Durum sorgulamasından takip edin." },
        "REJECTED": { "title": "Belge reddedildi", "severity": "error",
                      "next": "Entegratör yanıtını ve alıcı bilgilerini kontrol edin." }
    })
    // A prepare whose answer was lost is held until the document is read.
    readonly property bool prepareHeld: page.controller.retryLooks
    readonly property var card: prepareHeld && !exists
        ? { "title": "Hazırlama sonucu bilinmiyor", "severity": "pending",
            "next": "E-belge hazırlanmış olabilir. Yukarıdaki “E-belge durumunu yeniden oku” ile bakın; e-belgeyi yeniden hazırlamayın." }
        : !exists
        ? { "title": "E-belge bağlantısı", "severity": "info",
            "next": "Entegrasyonu Firma ayarlarından etkinleştirin. Hazırlama, gönderme ve durum sorgulama ayrı adımlardır." }
        : states[status] !== undefined ? states[status]
        : { "title": "E-belge", "severity": "info",
            "next": "Tutarı, alıcıyı ve ortamı kontrol ederek gönderim için ayrıca onay verin." }

    // The person's own choices for an invoice without an e-document: they
    // stay from one invoice to the next. An invoice whose e-document exists
    // shows that record's kind and alias instead.
    property int chosenKind: 0
    property string typedAlias: ""
    property bool showingRecord: false
    // The select's entry of the record's kind; -1 for a kind it does not list.
    readonly property int recordKindIndex: eDocument.kind === "EFATURA" ? 0
                                           : eDocument.kind === "EARSIV" ? 1 : -1

    signal sendRequested()

    function clearAlias() {
        typedAlias = ""
        chosenKind = 0
        showRecord()
    }

    // The controls show the e-document of the invoice shown, or, while it has
    // none, what the person chose for it.
    function showRecord() {
        const record = page.record(page.controller.eDocument)
        const has = page.present(record.id)
        showingRecord = true
        kindSelect.currentIndex = !has ? chosenKind
                                : record.kind === "EFATURA" ? 0 : record.kind === "EARSIV" ? 1 : -1
        const shown = has ? page.textOf(record.receiver_alias) : typedAlias
        if (alias.text !== shown)
            alias.text = shown
        showingRecord = false
    }

    onEDocumentChanged: showRecord()
    Component.onCompleted: showRecord()

    Text {
        Layout.fillWidth: true
        text: "E-BELGE / ENTEGRATÖR"
        textFormat: Text.PlainText
        font.family: Theme.monoFont
        font.pixelSize: 11
        color: Theme.muted
    }

    FormSelect {
        id: kindSelect
        objectName: "eDocumentKind"
        Layout.fillWidth: true
        model: ["E-Fatura", "E-Arşiv"]
        enabled: !panel.exists
        // A kind the select does not list is shown as the record names it.
        displayText: panel.exists && panel.recordKindIndex < 0 ? panel.page.textOf(panel.eDocument.kind)
                                                                : currentText
        onActivated: index => panel.chosenKind = index
    }

    FormField {
        id: alias
        objectName: "eDocumentAlias"
        Layout.fillWidth: true
        placeholderText: "Alıcı posta kutusu etiketi · E-Fatura"
        maximumLength: 255
        enabled: !panel.exists
        onTextChanged: {
            if (!panel.showingRecord && !panel.exists)
                panel.typedAlias = text
        }
    }

    ActionButton {
        objectName: "prepareEDocumentButton"
        text: "E-belgeyi hazırla"
        iconName: "quote"
        enabled: !panel.page.locked && !panel.exists
        onClicked: panel.page.controller.prepareEDocument(kindSelect.currentIndex === 0 ? "EFATURA" : "EARSIV",
                                                          alias.text)
    }

    OutcomeCard {
        objectName: "eDocumentCard"
        Layout.fillWidth: true
        iconName: "send"
        title: panel.card.title
        severity: panel.card.severity
        nextStep: panel.card.next
        badge: panel.live ? "CANLI ORTAM" : panel.exists ? "TEST ORTAMI" : "ENTEGRATÖR AYARLARI"
        facts: !panel.exists ? [] : [
            { "label": "Belge türü", "value": panel.eDocument.kind === "EFATURA" ? "E-Fatura" : "E-Arşiv" },
            { "label": "ETTN", "value": panel.eDocument.external_id, "mono": true },
            { "label": "Sağlayıcı belge no", "value": panel.page.present(panel.eDocument.provider_number)
                                                     ? String(panel.eDocument.provider_number) : "Henüz yok" }
        ]
    }

    ActionButton {
        objectName: "sendEDocumentButton"
        visible: panel.exists && panel.status === "PREPARED"
        primary: true
        iconName: "send"
        text: panel.live ? "Canlı gönderimi onayla…" : "Test gönderimini onayla…"
        enabled: !panel.page.locked
        onClicked: panel.sendRequested()
    }

    ActionButton {
        objectName: "queryEDocumentButton"
        visible: panel.exists && panel.status !== "PREPARED"
        iconName: "refresh"
        text: "Durumu sorgula"
        enabled: !panel.page.locked
        onClicked: panel.page.controller.queryEDocument()
    }
}
