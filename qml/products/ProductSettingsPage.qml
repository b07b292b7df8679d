import QtQuick
import Yarnelit

// Product and stock definitions: categories, warehouses, stock units and tax
// rates, one kind at a time as a searchable list of twenty, with one editor
// for new and existing definitions and a result after every save. The
// reference-data controller reads and writes; the page keeps only the state
// of the current draft.
//
// The root keeps the draft and the search text, so that the window's refresh,
// a sign-out and a save can be answered before the body is ever shown; the
// body (ProductSettingsPageBody) is built the first time the page is shown.
Item {
    id: page
    objectName: "productSettingsPage"

    required property ReferenceController controller
    required property LookupController lookup
    required property SessionManager session
    // No refresh-busy state of its own: the refresh button never shows busy here.
    readonly property bool canRefresh: !controller.busy && !controller.pending

    // Each opening of the page, with its editor, shows only the outcomes of
    // its own requests; a held write, which locks the page, is shown at every
    // opening until it is resolved.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: page.controller
        name: "references"
        showHeld: true
        open: page.visible
    }

    readonly property var sections: [
        { "key": "categories", "title": "Kategoriler", "singular": "Kategori",
          "hint": "Ürünleri ana ve alt kategorilerle gruplandırın." },
        { "key": "warehouses", "title": "Depolar", "singular": "Depo",
          "hint": "Stok giriş, çıkış ve sayımında kullanılacak depoları tanımlayın." },
        { "key": "units", "title": "Stok birimleri", "singular": "Stok birimi",
          "hint": "Adet, metre, kilogram gibi temel birimleri ve miktar hassasiyetini belirleyin." },
        { "key": "tax-rates", "title": "Vergi tanımları", "singular": "Vergi tanımı",
          "hint": "Ürünlerin alış ve satışında seçilecek vergi oranlarını tanımlayın." }
    ]
    readonly property var section: sections.find(entry => entry.key === controller.kind) || sections[0]
    readonly property var notes: ({
        "categories": "Kategoriler ürünleri gruplandırır. Ad veya üst kategori düzenlemek ürünün stok ve fiyatını değiştirmez.",
        "warehouses": "Depo tanımı stok oluşturmaz. Miktarlar giriş, çıkış ve sayım işlemleriyle kaydedilir.",
        "units": "Temel birim miktarın nasıl kaydedileceğini belirler. Farklı miktar hassasiyeti için yeni birim ekleyin.",
        "tax-rates": "Farklı bir vergi oranı için yeni tanım ekleyin. Geçmiş belgelerin vergi ve tutarları korunur."
    })

    // The record being edited; empty for a new definition.
    property var editing: ({})
    // The record the last successful save returned.
    property var savedRecord: ({})
    // A draft has begun and has not been saved, cancelled or reset.
    property bool draftActive: false
    // The editor's form is loaded from `editing` the next time it opens.
    property bool loadOnOpen: false
    // The editor fields of the current draft.
    property var entryFields: []
    // The parent category the edited record had; empty when none.
    property string initialParent: ""
    // The parent picker's selection.
    property var parentSelection: ({})
    // The search field's text.
    property string searchText: ""

    readonly property bool editingExisting: text(editing ? editing.id : undefined) !== ""
    // Guards of the controls that start something.
    readonly property bool idle: !controller.busy && !controller.pending && !draftActive

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    // Upper and lower case by the Turkish rules (i ↔ İ, ı ↔ I), whatever the
    // machine's locale.
    function upper(value) {
        return text(value).replace(/i/g, "İ").toUpperCase()
    }
    function lower(value) {
        return text(value).replace(/I/g, "ı").replace(/İ/g, "i").toLowerCase()
    }

    function refreshPage() {
        controller.load(controller.kind, searchText, controller.page)
    }

    function showKind(key) {
        searchText = ""
        controller.load(key, "", 1)
    }

    // A keystroke in the search field: the search goes after a pause.
    function editSearch(value) {
        searchText = value
        searchDelay.restart()
    }

    // Enter in the search field: the search goes at once.
    function submitSearch(value) {
        searchText = value
        searchDelay.stop()
        controller.load(controller.kind, searchText, 1)
    }

    function showPage(number) {
        controller.load(controller.kind, searchText, number)
    }

    function fields() {
        const kind = controller.kind
        const singular = section.singular
        const existing = editingExisting
        const list = [{ "key": "name", "label": singular + " adı *", "required": true,
                        "maxLength": kind === "units" ? 64 : 120 }]
        if (existing || kind === "categories")
            return list
        const placeholders = { "units": "Örn. m2", "warehouses": "Örn. DEPO-02", "tax-rates": "Örn. KDV20" }
        list.push({ "key": "code", "label": "Tanım kodu *", "required": true,
                    "maxLength": kind === "units" ? 16 : 32, "placeholder": placeholders[kind] })
        if (kind === "units")
            list.push({ "key": "decimal_places", "label": "Miktar hassasiyeti", "initial": 0, "choices": [
                { "value": 0, "label": "Tam sayı · 1, 2, 3" },
                { "value": 1, "label": "1 ondalık · 1,5" },
                { "value": 2, "label": "2 ondalık · 1,25" },
                { "value": 3, "label": "3 ondalık · 1,125" }] })
        if (kind === "tax-rates")
            list.push({ "key": "rate_percent", "label": "Vergi oranı · % *", "required": true, "maxLength": 8,
                        "numeric": true, "scale": 4, "maximum": "100", "placeholder": "Örn. 20 veya 7,5" })
        return list
    }

    function begin(record) {
        if (controller.busy || controller.pending || draftActive)
            return
        editing = record ? record : ({})
        entryFields = fields()
        loadOnOpen = true
        initialParent = text(editing.parent_id)
        parentSelection = initialParent === "" ? ({})
            : { "id": initialParent, "name": text(editing.parent_name) !== "" ? text(editing.parent_name) : "Üst kategori" }
        draftActive = true
        controller.clearMessage()
        body.ensure().openEditor()
    }

    function save() {
        if (!body.built)
            return
        const values = body.item.formValues()
        if (values === null)
            return
        // The form checks its texts without their surrounding blanks; that is
        // what is stored, so that " DEPO-09 " cannot stand beside "DEPO-09".
        for (const key of ["name", "code", "rate_percent"]) {
            if (typeof values[key] === "string")
                values[key] = values[key].trim()
        }
        const held = key => Object.prototype.hasOwnProperty.call(editing, key)
        if (controller.kind === "categories") {
            const parent = text(parentSelection ? parentSelection.id : undefined)
            // A category handed over without its parent keeps the one it has
            // unless a parent was picked here.
            if (!editingExisting || held("parent_id") || parent !== initialParent)
                values.parent_id = parent === "" ? null : parent
        } else if (editingExisting) {
            // The fixed values go back as they are; one the record came
            // without is not sent at all.
            const fixed = controller.kind === "units" ? ["code", "decimal_places"]
                        : controller.kind === "tax-rates" ? ["code", "rate_percent"] : ["code"]
            for (const key of fixed) {
                if (held(key))
                    values[key] = editing[key]
            }
        }
        controller.save(editing, values)
    }

    function resumeDraft() {
        body.ensure().openEditor()
    }

    // The editor's cancel: the draft is dropped.
    function cancelDraft() {
        draftActive = false
        editing = ({})
        parentSelection = ({})
        if (body.built)
            body.item.resetForm()
    }

    onVisibleChanged: {
        // The visit starts before the reload it owns is sent: the binding of
        // its `open` may follow this handler.
        if (visible)
            outcome.begin()
        else
            outcome.end()
        if (visible) {
            if (session.authenticated && !controller.pending && !draftActive)
                refreshPage()
            return
        }
        searchDelay.stop()
        if (body.built)
            body.item.closeDialogs()
    }

    Timer {
        id: searchDelay
        objectName: "referenceSearchDelay"
        interval: 300
        onTriggered: page.controller.load(page.controller.kind, page.searchText, 1)
    }

    Connections {
        target: page.controller
        function onSaved(record) {
            page.savedRecord = record
            page.draftActive = false
            if (body.built) {
                body.item.closeEditor()
                body.item.resetForm()
            }
            Qt.callLater(() => {
                if (page.visible)
                    body.ensure().openResult()
            })
        }
    }

    Connections {
        target: page.session
        function onSignedOut() {
            searchDelay.stop()
            if (body.built) {
                body.item.closeDialogs()
                body.item.resetForm()
            }
            page.editing = ({})
            page.savedRecord = ({})
            page.draftActive = false
            page.initialParent = ""
            page.parentSelection = ({})
            page.searchText = ""
        }
    }

    PageBody {
        id: body
        objectName: "productSettingsBody"
        file: Qt.resolvedUrl("ProductSettingsPageBody.qml")
    }
}
