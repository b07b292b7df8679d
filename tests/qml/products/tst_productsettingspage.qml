import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The definitions page over the real reference-data controller and a fake
// server: kinds, search and paging, the editor's checks and the bodies it
// sends, a save whose outcome is unknown, and the end of a session. Runs under
// the C locale, so that the Turkish casing cannot come from the machine.
Item {
    id: root
    width: 1100
    height: 820

    QmlTestBackend {
        id: backend
    }

    ProductSettingsPage {
        id: page
        width: root.width
        height: root.height
        visible: false
        controller: backend.references
        lookup: backend.lookup
        session: backend.session
    }

    TestCase {
        name: "ProductSettingsPage"
        when: windowShown

        readonly property string base: "/api/v1/reference-data/"

        readonly property var categories: [
            { "id": "cat-1", "name": "Kablo", "parent_id": null, "usage_count": 12, "updated_at": "2026-01-02T08:00:00Z" },
            { "id": "cat-2", "name": "NYM kablolar", "parent_id": "cat-1", "parent_name": null,
              "updated_at": "2026-01-03T08:00:00Z" }
        ]
        readonly property var units: [
            { "id": "u-1", "name": "Adet", "code": "ADET", "decimal_places": 0, "updated_at": "2026-01-01T08:00:00Z" },
            { "id": "u-2", "name": "Metre", "code": "MT", "decimal_places": 2, "usage_count": 40 }
        ]
        readonly property var taxRates: [
            { "id": "t-20", "name": "KDV %20", "code": "KDV20", "rate_percent": "20.0000", "is_active": true,
              "usage_count": 140, "updated_at": "2026-02-01T09:30:00Z" }
        ]

        function routeLists() {
            backend.route("GET", base + "categories", { "items": categories, "total": 2 })
            backend.route("GET", base + "warehouses", { "items": [], "total": 0 })
            backend.route("GET", base + "units", { "items": units, "total": 2 })
            backend.route("GET", base + "tax-rates", { "items": taxRates, "total": 1 })
        }
        function listRequests(kind) {
            return backend.requests().filter(request => request.method === "GET" && request.path === base + kind)
        }
        function writes() {
            return backend.requests().filter(request => request.method !== "GET" && request.path.indexOf(base) === 0)
        }
        function part(name) {
            const item = findChild(page, name)
            verify(item !== null, name)
            return item
        }
        function editor() {
            return findChild(page, "referenceEntryDialog")
        }
        function field(key) {
            const item = findChild(editor().contentItem, "reference_" + key)
            verify(item !== null, key)
            return item
        }
        function fieldMessage(key) {
            const item = findChild(editor().contentItem, "reference_" + key + "Message")
            return item && item.visible ? item.text : ""
        }
        function idle() {
            tryCompare(backend.references, "busy", false, 15000)
        }
        function signedIn() {
            if (!backend.session.authenticated) {
                backend.signIn("ayse", "MASTER")
                tryCompare(backend.session, "authenticated", true, 15000)
            }
        }
        // The page shown on `kind`, its list loaded.
        function shown(kind) {
            signedIn()
            routeLists()
            page.visible = true
            idle()
            if (kind && backend.references.kind !== kind) {
                Clicks.at(this, part("referenceTab_" + kind))
                idle()
            }
        }
        function type(item, text) {
            item.forceActiveFocus()
            item.selectAll()
            for (const character of text)
                keyClick(character)
        }
        function startNew() {
            Clicks.at(this, part("newReferenceButton"))
            tryVerify(() => editor() !== null && editor().opened, 15000)
        }
        function retryButton() {
            const button = findChild(editor().contentItem, "referenceEntryRetry")
            verify(button !== null)
            return button
        }
        function submit() {
            Clicks.at(this, findChild(editor().footer, "saveReferenceButton"))
        }

        function cleanup() {
            const dialog = editor()
            if (dialog && dialog.opened)
                dialog.close()
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            page.visible = false
            backend.clearRoutes()
            backend.clearRequests()
        }

        function test_kindsAndComingBack() {
            shown()
            compare(findChild(page, "pageHeader").title, "Kategoriler")
            let requests = listRequests("categories")
            compare(requests.length, 1)
            compare(requests[0].query.page, "1")
            compare(requests[0].query.search, "")
            compare(requests[0].query.page_size, "20")

            const search = part("referenceSearch")
            type(search, "kab")
            keyClick(Qt.Key_Return)
            idle()
            Clicks.at(this, part("referenceTab_warehouses"))
            compare(search.text, "")
            idle()
            requests = listRequests("warehouses")
            compare(requests.length, 1)
            compare(requests[0].query.search, "")
            compare(requests[0].query.page, "1")
            tryVerify(() => findChild(part("referenceTable"), "referenceTableEmpty") !== null
                      && findChild(part("referenceTable"), "referenceTableEmpty").visible)

            // Away and back: the same kind and page, with the field's text.
            type(search, "merkez")
            page.visible = false
            compare(part("referenceSearchDelay").running, false)
            backend.clearRequests()
            page.visible = true
            idle()
            compare(listRequests("warehouses").length, 1)
            compare(listRequests("warehouses")[0].query.search, "merkez")
            compare(backend.requests().length, 1)
        }

        function test_searchWaitsForAPause() {
            shown()
            backend.clearRequests()
            const search = part("referenceSearch")
            type(search, "ny")
            compare(listRequests("categories").length, 0)
            tryVerify(() => listRequests("categories").length === 1, 15000)
            compare(listRequests("categories")[0].query.search, "ny")
            idle()

            backend.clearRequests()
            type(search, "kablo")
            keyClick(Qt.Key_Return)
            compare(part("referenceSearchDelay").running, false)
            tryVerify(() => listRequests("categories").length === 1)
            wait(450)
            compare(listRequests("categories").length, 1)
            idle()

            // A kind button leaves a waiting search alone: it fires on the new kind.
            backend.clearRequests()
            type(search, "x")
            Clicks.at(this, part("referenceTab_units"))
            tryVerify(() => listRequests("units").length === 2, 15000)
            compare(listRequests("units")[0].query.search, "")
            compare(listRequests("units")[1].query.search, "")
        }

        function test_textsFollowTheKindInTurkishCase_data() {
            return [
                { tag: "categories", kind: "categories", header: "KATEGORİ", button: "Yeni kategori",
                  placeholder: "Kategori adıyla ara", usage: "ÜRÜN SAYISI" },
                { tag: "warehouses", kind: "warehouses", header: "DEPO", button: "Yeni depo",
                  placeholder: "Ad veya kod ile ara", usage: "STOK KALEMİ" },
                { tag: "units", kind: "units", header: "STOK BİRİMİ", button: "Yeni stok birimi",
                  placeholder: "Ad veya kod ile ara", usage: "ÜRÜN SAYISI" },
                { tag: "tax rates", kind: "tax-rates", header: "VERGİ TANIMI", button: "Yeni vergi tanımı",
                  placeholder: "Ad veya kod ile ara", usage: "ÜRÜN SAYISI" }
            ]
        }
        function test_textsFollowTheKindInTurkishCase(data) {
            shown(data.kind)
            const columns = part("referenceTable").columnList
            compare(columns[0].label, data.header)
            compare(columns[columns.length - 1].label, data.usage)
            compare(part("newReferenceButton").text, data.button)
            compare(part("referenceSearch").placeholderText, data.placeholder)
        }

        function test_unitListAndResult() {
            shown("units")
            const table = part("referenceTable")
            const precision = table.columnList.find(column => column.key === "decimal_places")
            const usage = table.columnList.find(column => column.key === "usage_count")
            compare(table.cell(units[0], precision), "Tam sayı")
            compare(table.cell(units[1], precision), "2 basamak")
            compare(table.cell(units[0], usage), "—")

            // A new unit keeps the precision it starts with: the number 0.
            startNew()
            type(field("name"), "Koli")
            type(field("code"), "KOLI")
            backend.route("POST", base + "units", { "id": "u-3", "name": "Koli", "code": "KOLI", "decimal_places": 0 })
            submit()
            tryVerify(() => writes().length === 1)
            const body = writes()[0].json
            compare(body.decimal_places, 0)
            compare(typeof body.decimal_places, "number")
            compare(body.name, "Koli")
            verify(body.idempotency_key.length > 30)

            tryVerify(() => findChild(page, "referenceResultDialog") !== null, 15000)
            const result = findChild(page, "referenceResultDialog")
            tryCompare(result, "opened", true, 15000)
            compare(editor().opened, false)
            const card = findChild(result.contentItem, "referenceResultCard")
            compare(card.badge, "STOK BİRİMLERİ")
            const facts = card.visibleFacts
            compare(DateFormat.factValue(facts.find(fact => fact.label === "Miktar hassasiyeti")), "0")
            compare(DateFormat.factValue(facts.find(fact => fact.label === "Bağlı ürün")), "—")
            verify(facts.find(fact => fact.label === "Üst kategori") === undefined)
            // The list comes again, same kind, search and page.
            tryVerify(() => listRequests("units").length === 2)
            Clicks.at(this, findChild(result.footer, "closeReferenceResult"))
            tryCompare(result, "opened", false)
        }

        function test_taxRateInput_data() {
            return [
                { tag: "decimal comma", input: "7,5", sent: "7.5" },
                { tag: "the maximum", input: "100", sent: "100" },
                { tag: "point as decimal mark", input: "1.000", sent: "1.000" },
                { tag: "blanks around", input: " 8,5 ", sent: "8.5" },
                { tag: "above the maximum", input: "100,5", error: "En fazla 100 girin." },
                { tag: "five decimals", input: "12,34567",
                  error: "En fazla 4 ondalık basamak kullanın; binlik ayırıcı eklemeyin." },
                { tag: "negative", input: "-5",
                  error: "En fazla 4 ondalık basamak kullanın; binlik ayırıcı eklemeyin." }
            ]
        }
        function test_taxRateInput(data) {
            shown("tax-rates")
            backend.route("POST", base + "tax-rates", { "id": "t-new", "name": "KDV", "code": "KDVX",
                                                        "rate_percent": "7.5000" })
            startNew()
            compare(editor().contentItem !== null, true)
            type(field("name"), "KDV indirimli")
            type(field("code"), "KDVX")
            type(field("rate_percent"), data.input)
            submit()
            if (data.error !== undefined) {
                tryCompare(editor(), "errorText", "İşaretlenen alanları kontrol edin.")
                compare(editor().errorTitle, "Tanım kaydedilemedi")
                compare(fieldMessage("rate_percent"), data.error)
                wait(0)
                compare(writes().length, 0)
                return
            }
            tryVerify(() => writes().length === 1)
            compare(writes()[0].json.rate_percent, data.sent)
            compare(writes()[0].json.code, "KDVX")
        }

        // What the form checked is what is stored: the texts without their
        // surrounding blanks, so no code can differ from another by blanks alone.
        function test_typedTextsAreSentTrimmed() {
            shown("warehouses")
            backend.route("POST", base + "warehouses", { "id": "wh-9", "name": "Yeni Depo <b>&", "code": "DEPO-09" })
            startNew()
            type(field("name"), "  Yeni Depo <b>&  ")
            type(field("code"), " DEPO-09 ")
            submit()
            tryVerify(() => writes().length === 1)
            compare(writes()[0].json.name, "Yeni Depo <b>&")
            compare(writes()[0].json.code, "DEPO-09")
            const result = findChild(page, "referenceResultDialog")
            tryCompare(result, "opened", true, 15000)
            result.close()
            tryCompare(result, "opened", false)
            idle()

            // A renamed definition too.
            backend.clearRequests()
            shown("tax-rates")
            page.begin(taxRates[0])
            tryVerify(() => editor() !== null && editor().opened, 15000)
            type(field("name"), " KDV genel  ")
            backend.route("PATCH", base + "tax-rates/t-20", copyWith(taxRates[0], { "name": "KDV genel" }))
            submit()
            tryVerify(() => writes().length === 1)
            compare(writes()[0].json.name, "KDV genel")
            compare(writes()[0].json.code, "KDV20")
        }

        function test_editingATaxRateChangesTheNameOnly() {
            shown("tax-rates")
            tryVerify(() => findChild(part("referenceTable"), "referenceTableOpen0") !== null)
            Clicks.at(this, findChild(part("referenceTable"), "referenceTableOpen0"))
            tryVerify(() => editor() !== null && editor().opened, 15000)
            compare(editor().title, "Düzenle · Vergi tanımı")
            compare(page.entryFields.map(entry => entry.key).join(","), "name")
            compare(findChild(editor().contentItem, "referenceFixedValues").text, "Kod: KDV20 · Oran: %20.0000")
            compare(field("name").text, "KDV %20")
            type(field("name"), "KDV genel")
            backend.route("PATCH", base + "tax-rates/t-20", copyWith(taxRates[0], { "name": "KDV genel" }))
            submit()
            tryVerify(() => writes().length === 1)
            const request = writes()[0]
            compare(request.method, "PATCH")
            compare(request.json.name, "KDV genel")
            compare(request.json.code, "KDV20")
            compare(request.json.rate_percent, "20.0000")
            compare(request.json.expected_updated_at, "2026-02-01T09:30:00Z")
        }

        function copyWith(record, changes) {
            const copy = JSON.parse(JSON.stringify(record))
            for (const key in changes)
                copy[key] = changes[key]
            return copy
        }

        function test_categoryParent() {
            shown("categories")
            page.begin(categories[1])
            tryVerify(() => editor() !== null && editor().opened, 15000)
            const picker = findChild(editor().contentItem, "referenceParent")
            compare(picker.currentText, "Üst kategori")
            compare(picker.currentValue, "cat-1")
            compare(editor().dirty, false)
            picker.choose({})
            compare(editor().dirty, true)
            backend.route("PATCH", base + "categories/cat-2", copyWith(categories[1], { "parent_id": null }))
            submit()
            tryVerify(() => writes().length === 1)
            compare(writes()[0].json.parent_id, null)
            verify("parent_id" in writes()[0].json)
            compare(writes()[0].json.name, "NYM kablolar")
            tryVerify(() => findChild(page, "referenceResultDialog") !== null, 15000)
            const result = findChild(page, "referenceResultDialog")
            tryCompare(result, "opened", true, 15000)
            compare(findChild(result.contentItem, "referenceResultCard").badge, "KATEGORİLER")
            result.close()
        }

        // A record handed over without some keys: the save leaves them out
        // rather than sending them empty.
        function test_missingKeysAreNotSent_data() {
            return [
                { tag: "category without its parent", kind: "categories", record: () => categories[1],
                  drop: ["parent_id", "parent_name"], path: "categories/cat-2", absent: ["parent_id"] },
                { tag: "tax rate without code and rate", kind: "tax-rates", record: () => taxRates[0],
                  drop: ["code", "rate_percent"], path: "tax-rates/t-20", absent: ["code", "rate_percent"] },
            ]
        }
        function test_missingKeysAreNotSent(data) {
            shown(data.kind)
            const record = copyWith(data.record(), {})
            for (const key of data.drop)
                delete record[key]
            page.begin(record)
            tryVerify(() => editor() !== null && editor().opened, 15000)
            type(field("name"), "Yeni ad")
            backend.route("PATCH", base + data.path, copyWith(data.record(), { "name": "Yeni ad" }))
            submit()
            tryVerify(() => writes().length === 1)
            compare(writes()[0].json.name, "Yeni ad")
            for (const key of data.absent)
                verify(!(key in writes()[0].json), key + " is not sent")
            tryVerify(() => findChild(page, "referenceResultDialog") !== null, 15000)
            const result = findChild(page, "referenceResultDialog")
            tryCompare(result, "opened", true, 15000)
            result.close()
        }

        function test_uncertainSaveCanBeLeftAndResumed() {
            shown("warehouses")
            backend.route("POST", base + "warehouses", null, { "hangUp": true })
            startNew()
            type(field("name"), "Ankara depo")
            type(field("code"), "ANK")
            submit()
            tryCompare(backend.references, "pending", true, 15000)
            idle()
            verify(!field("name").enabled)
            verify(editor().errorText.indexOf("Sonuç belirsiz; aynı işlemi tekrar kontrol edin.") > 0,
                   editor().errorText)
            compare(editor().errorTitle, "Sonuç henüz doğrulanmadı")
            Clicks.at(this, retryButton())
            tryVerify(() => writes().length === 2, 15000)
            idle()
            compare(writes()[1].json.idempotency_key, writes()[0].json.idempotency_key)
            compare(writes()[1].body, writes()[0].body)

            // Leaving through the confirmation keeps the draft.
            Clicks.at(this, findChild(editor().footer, "referenceEntryCancel"))
            const leave = Array.prototype.slice.call(editor().contentItem.data).find(item => item.objectName === "referenceEntryPending")
            tryCompare(leave, "opened", true)
            Clicks.at(this, findChild(leave.footer, "confirmReviewButton"))
            tryCompare(editor(), "opened", false)
            compare(page.draftActive, true)
            const banner = part("referenceBanner")
            verify(banner.visible)
            compare(banner.severity, "pending")
            const resume = part("resumeReferenceButton")
            verify(resume.visible)
            compare(resume.text, "Sonucu belirsiz işlemi aç")
            for (const name of ["referenceTab_units", "referenceSearch", "referenceTable", "referenceRefreshButton",
                                "newReferenceButton"])
                verify(!part(name).enabled, name)
            compare(page.canRefresh, false)

            // Coming back to the page loads nothing while the write is unknown.
            backend.clearRequests()
            page.visible = false
            page.visible = true
            wait(0)
            compare(backend.requests().length, 0)

            Clicks.at(this, resume)
            tryVerify(() => editor() !== null && editor().opened, 15000)
            compare(field("name").text, "Ankara depo")
            compare(field("code").text, "ANK")

            // A definite answer at last.
            backend.route("POST", base + "warehouses", { "id": "w-9", "name": "Ankara depo", "code": "ANK" })
            Clicks.at(this, retryButton())
            tryCompare(backend.references, "pending", false, 15000)
            tryVerify(() => findChild(page, "referenceResultDialog") !== null
                      && findChild(page, "referenceResultDialog").opened, 15000)
            compare(page.draftActive, false)
            findChild(page, "referenceResultDialog").close()
        }

        function test_definiteFailureLeavesTheDialogEditable() {
            shown("units")
            backend.routeError("POST", base + "units", 409, "Bu kod başka bir birimde kullanılıyor.")
            startNew()
            type(field("name"), "Metre")
            type(field("code"), "MT")
            submit()
            tryCompare(editor(), "errorText", "Bu kod başka bir birimde kullanılıyor.", 15000)
            compare(editor().errorTitle, "Tanım kaydedilemedi")
            compare(backend.references.pending, false)
            verify(field("name").enabled)
            verify(editor().opened)
        }

        function test_resultOnlyWhileVisible() {
            shown("categories")
            backend.route("POST", base + "categories", { "id": "cat-9", "name": "Aydinlatma" }, { "held": true })
            startNew()
            type(field("name"), "Aydinlatma")
            submit()
            tryVerify(() => backend.heldCount() === 1, 15000)
            page.visible = false
            backend.releaseAll()
            tryCompare(backend.references, "pending", false, 15000)
            idle()
            wait(0)
            const result = findChild(page, "referenceResultDialog")
            verify(result === null || !result.opened)
            compare(page.draftActive, false)
            compare(page.savedRecord.id, "cat-9")
        }

        function test_signOutDropsTheDraft() {
            shown("warehouses")
            backend.route("POST", base + "warehouses", null, { "hangUp": true })
            type(part("referenceSearch"), "depo")
            keyClick(Qt.Key_Return)
            idle()
            startNew()
            type(field("name"), "Bursa depo")
            type(field("code"), "BRS")
            submit()
            tryCompare(backend.references, "pending", true, 15000)
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            tryCompare(editor(), "opened", false)
            compare(page.draftActive, false)
            compare(page.searchText, "")
            compare(part("referenceSearch").text, "")
            compare(Object.keys(page.editing).length, 0)
            compare(backend.references.kind, "categories")
            verify(!part("resumeReferenceButton").visible)
        }
    }
}
