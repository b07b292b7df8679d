import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The supplier workbook page against the real catalog controller and the
// fake server.
Item {
    id: scene
    width: 1100
    height: 900

    Component {
        id: backendComponent
        QmlTestBackend {}
    }
    Component {
        id: pageComponent
        SupplierImportPage { anchors.fill: parent }
    }

    readonly property string workbookName: "Tedarikçi şablonu.xlsx"
    readonly property string workbookUrl: "file://" + encodeURI(testFixtures) + "/catalogs/"
                                          + encodeURIComponent(workbookName)
    readonly property string xlsxPath: "/api/v1/catalogs/imports/xlsx"

    function row(number, extra) {
        const base = { excel_row: number, supplier: "Anadolu Hırdavat", manufacturer_code: "KOD-" + number,
                       name: "Ürün " + number, category: "El Aletleri", unit_price: "10.50", currency: "TRY",
                       source_record_key: "ANH-" + number, operation: "NEW" }
        return Object.assign(base, extra || {})
    }
    function plan(extra) {
        const base = { id: "x-1", kind: "SUPPLIER_XLSX", can_apply: true, expected_hash: "h-1", total: 45,
                       page: 1, page_size: 20, error_count: 0, review_count: 1,
                       parameters: { filename: "Tedarikçi şablonu.xlsx", product_count: 45, supplier_count: 2,
                                     category_count: 7, photo_count: 5, new_count: 30, updated_count: 14 },
                       items: [row(2), row(3, { operation: "UPDATE" }), row(4, { operation: "REVIEW" })] }
        return Object.assign(base, extra || {})
    }

    TestCase {
        name: "SupplierImportPage"
        when: windowShown

        property var backend: null
        property var page: null
        property var questions: []

        function setup(role) {
            // Made and destroyed by hand: the page goes before its backend.
            backend = backendComponent.createObject(scene)
            verify(backend !== null)
            backend.signIn("ayse", role || "MASTER")
            tryCompare(backend.session, "authenticated", true)
            page = pageComponent.createObject(scene, { controller: backend.catalogs, session: backend.session })
            verify(page !== null)
            questions = []
            child("supplierWorkbookChooser").answer = function (question) {
                questions.push(question)
                return scene.workbookUrl
            }
        }
        function cleanup() {
            // Dialogs live in the window's overlay; none may outlive its test.
            if (page) {
                page.closeDialogs()
                page.destroy()
            }
            if (backend)
                backend.destroy()
            page = null
            backend = null
        }

        function child(name) { return findChild(page, name) }
        function click(name) {
            const item = child(name)
            verify(item !== null, name)
            verify(item.visible, name + " is visible")
            // Layouts place a button that has just appeared on their next polish.
            for (let parent = item.parent; parent && parent !== page; parent = parent.parent)
                waitForItemPolished(parent)
            // The page scrolls: bring the button into view as a person would.
            const flick = child("supplierWorkbookScroll")
            const top = item.mapToItem(flick.contentItem, 0, 0).y
            flick.contentY = Math.max(0, Math.min(top - 20, flick.contentHeight - flick.height))
            Clicks.at(this, item)
        }
        function controller() { return backend.catalogs }
        function idle() {
            tryCompare(controller(), "busy", false)
            tryVerify(() => backend.repliesAwaited() === 0)
        }
        // A chosen workbook previewed against `answer`.
        function previewed(answer) {
            backend.route("POST", scene.xlsxPath, answer)
            click("supplierWorkbookChoose")
            click("supplierWorkbookPreview")
            idle()
        }
        function chooseMode(index) {
            const select = child("supplierWorkbookMode")
            select.currentIndex = index
            select.activated(index)
        }
        function table() { return child("supplierWorkbookTable") }
        function review() { return child("supplierWorkbookReview") }
        function rowFacts() { return child("supplierWorkbookRowFacts") }
        function factValue(facts, label) {
            const found = facts.filter(fact => fact.label === label)
            return found.length === 1 ? found[0].value : undefined
        }

        // -------------------------------------------------------------------

        function test_contract() {
            setup()
            compare(page.objectName, "supplierImportPage")
            compare(page.canRefresh, false)
            compare(page.refreshBusy, false)
            compare(findChild(page, "pageHeader").title, "Excel tedarikçi kataloğu")
            compare(findChild(page, "pageHeader").subtitle,
                    "Ürün, ortak kategori, tedarikçi fiyatı ve fotoğrafları aynı şablondan alın.")
            compare(child("supplierWorkbookMode").currentText, "Ürünleri ve kategorileri oluştur / güncelle")
        }

        function test_bodyAndDialogsAreBuiltWhenFirstNeeded() {
            backend = backendComponent.createObject(scene)
            page = pageComponent.createObject(scene, { controller: backend.catalogs, session: backend.session,
                                                       visible: false })
            verify(page !== null)
            compare(findChild(page, "supplierWorkbookBody").item, null)
            compare(findChild(page, "pageHeader"), null)
            page.closeDialogs()
            compare(findChild(page, "supplierWorkbookBody").item, null, "closing builds nothing")
            page.visible = true
            compare(findChild(page, "pageHeader").title, "Excel tedarikçi kataloğu")
            verify(child("supplierWorkbookChoose") !== null)
            compare(review(), null)
            compare(rowFacts(), null)
            page.openReview()
            verify(review() !== null)
            tryCompare(review(), "opened", true)
            verify(rowFacts() === null)
        }

        function test_fileChoice() {
            setup()
            compare(child("supplierWorkbookChoose").text, "Excel dosyası seç (.xlsx)")
            verify(!child("supplierWorkbookPreview").enabled)

            // A cancelled choice changes nothing.
            child("supplierWorkbookChooser").answer = () => ""
            click("supplierWorkbookChoose")
            compare(String(page.selectedFile), "")
            compare(child("supplierWorkbookChoose").text, "Excel dosyası seç (.xlsx)")

            child("supplierWorkbookChooser").answer = function (question) {
                questions.push(question)
                return scene.workbookUrl
            }
            click("supplierWorkbookChoose")
            compare(questions.length, 1)
            compare(questions[0].title, "Tedarikçi ürün şablonunu seçin")
            compare(questions[0].nameFilters, ["Tedarikçi Excel şablonu (*.xlsx)"])
            compare(page.selectedFile, Qt.url(scene.workbookUrl))
            compare(child("supplierWorkbookChoose").text, "Tedarikçi şablonu.xlsx")
            verify(child("supplierWorkbookPreview").enabled)
            compare(backend.requestsTo(scene.xlsxPath).length, 0)
        }

        function test_fileNameShownDecoded_data() {
            return [
                { tag: "spaces and Turkish letters", url: scene.workbookUrl, name: "Tedarikçi şablonu.xlsx" },
                { tag: "percent sign and hash", url: "file:///tmp/Fiyat%2520%20%232.xlsx", name: "Fiyat%20 #2.xlsx" },
                { tag: "content address", url: "content://belgeler/primary%3AIndirilenler%2Fliste.xlsx",
                  name: "primary:Indirilenler/liste.xlsx" },
            ]
        }
        function test_fileNameShownDecoded(data) {
            setup()
            child("supplierWorkbookChooser").answer = () => data.url
            click("supplierWorkbookChoose")
            compare(child("supplierWorkbookChoose").text, data.name)
        }

        function test_fileChooserOpensThePlatformDialog() {
            setup()
            const chooser = child("supplierWorkbookChooser")
            chooser.answer = null
            click("supplierWorkbookChoose")
            tryCompare(chooser, "asking", true)
            // Leaving the page closes it.
            page.visible = false
            tryCompare(chooser, "asking", false)
            page.visible = true
            click("supplierWorkbookChoose")
            tryCompare(chooser, "asking", true)
            backend.signOut()
            tryCompare(chooser, "asking", false)
        }

        function test_modes_data() {
            return [
                { tag: "first entry", index: 0, mode: "CATALOG" },
                { tag: "second entry", index: 1, mode: "PRICES" },
            ]
        }
        function test_modes(data) {
            setup()
            chooseMode(data.index)
            previewed(plan())
            const sent = backend.requestsTo(scene.xlsxPath)
            compare(sent.length, 1)
            compare(sent[0].query.mode, data.mode)
            compare(sent[0].query.filename, scene.workbookName)
            compare(sent[0].body.length > 0, true)
        }

        function test_previewShowsSummaryAndRows() {
            setup()
            previewed(plan())
            compare(page.plan.id, "x-1")
            compare(page.meta.product_count, 45)
            const summary = child("supplierWorkbookSummary")
            verify(summary.visible)
            compare(summary.text, "45 ürün · 2 tedarikçi · 7 alt kategori · 5 fotoğraf\n"
                    + "30 yeni · 14 eşleşen · 0 hatalı · 1 inceleme uyarılı")
            compare(summary.color, Theme.ink)
            compare(table().rows.length, 3)
            compare(table().total, 45)
            compare(table().pages, 3)
            verify(child("supplierWorkbookApply").visible)
            verify(child("supplierWorkbookApply").enabled)
            verify(!child("supplierWorkbookPrices").visible)
            verify(!child("supplierWorkbookOutcome").visible)
        }

        function test_summaryCountsAndColour_data() {
            return [
                { tag: "counts missing", extra: { parameters: {} }, missing: true,
                  text: "0 ürün · 0 tedarikçi · 0 alt kategori · 0 fotoğraf\n0 yeni · 0 eşleşen · 0 hatalı · 0 inceleme uyarılı",
                  danger: false },
                { tag: "rows with errors", extra: { error_count: 2 },
                  text: "45 ürün · 2 tedarikçi · 7 alt kategori · 5 fotoğraf\n30 yeni · 14 eşleşen · 2 hatalı · 1 inceleme uyarılı",
                  danger: true },
            ]
        }
        function test_summaryCountsAndColour(data) {
            setup()
            const answer = plan(data.extra)
            if (data.missing) {
                delete answer.error_count
                delete answer.review_count
            }
            previewed(answer)
            const summary = child("supplierWorkbookSummary")
            compare(summary.text, data.text)
            compare(summary.color, data.danger ? Theme.danger : Theme.ink)
        }

        function test_pagerOfAPlanWithoutPageOrRows() {
            setup()
            const answer = plan({ total: 0, items: [] })
            delete answer.page
            previewed(answer)
            compare(table().page, 1)
            compare(table().pages, 1)
            compare(table().total, 0)
        }

        function test_planOfAnotherKindShowsNothing() {
            setup()
            backend.route("POST", "/api/v1/catalogs/prices/preview", plan({ kind: "PRICES" }))
            controller().previewPrices({ supplier_id: "s-1" })
            idle()
            compare(controller().plan.kind, "PRICES")
            compare(Object.keys(page.plan).length, 0)
            compare(Object.keys(page.meta).length, 0)
            verify(!child("supplierWorkbookSummary").visible)
            compare(table().rows.length, 0)
            compare(table().total, 0)
            verify(!child("supplierWorkbookApply").visible)
            verify(!child("supplierWorkbookOutcome").visible)
        }

        function test_canApplyFalseDisablesBothApplyButtons() {
            setup()
            previewed(plan({ can_apply: false }))
            const apply = child("supplierWorkbookApply")
            verify(apply.visible)
            verify(!apply.enabled)
            page.openReview()
            tryCompare(review(), "opened", true)
            verify(!findChild(review().footer, "supplierWorkbookConfirm").enabled)
        }

        function test_reviewAndApply() {
            setup()
            previewed(plan())
            backend.route("POST", scene.xlsxPath + "/x-1/apply",
                          { products: 44, suppliers: 2, review: 1, already_imported: false })
            click("supplierWorkbookApply")
            tryCompare(review(), "opened", true)
            compare(review().title, "Tedarikçi kataloğunu kaydet")
            compare(review().heading, "Tedarikçi şablonu.xlsx")
            compare(factValue(review().facts, "Ürün"), 45)
            compare(factValue(review().facts, "İşlem"), "Kaynak fiyatı ve eşleştirmeleri kaydet")
            compare(review().notice, "Stok miktarı, geçmiş belgeler ve kayıtlı satış fiyatları değişmez. "
                    + "Fiyat/ölçü teyidi isteyen ürünler satışa açılmaz.")
            const confirm = findChild(review().footer, "supplierWorkbookConfirm")
            verify(confirm.enabled)
            Clicks.at(this, confirm)
            idle()
            const sent = backend.requestsTo(scene.xlsxPath + "/x-1/apply")
            compare(sent.length, 1)
            compare(sent[0].json.expected_hash, "h-1")

            const outcome = child("supplierWorkbookOutcome")
            verify(outcome.visible)
            compare(outcome.title, "Tedarikçi kataloğu kaydedildi")
            compare(outcome.severity, "success")
            compare(factValue(outcome.facts, "Ürün"), 44)
            compare(factValue(outcome.facts, "Tedarikçi"), 2)
            compare(factValue(outcome.facts, "Teyit bekleyen"), 1)
            compare(factValue(outcome.facts, "İşlem"), "Ürün ve kaynak fiyatları kaydedildi")
            compare(outcome.nextStep, "Tedarikçi ve kâr oranınızı seçerek peşin / kart fiyatlarını hesaplayın.")
            verify(!child("supplierWorkbookSummary").visible)
            verify(!child("supplierWorkbookApply").visible)
            compare(table().rows.length, 3)
            compare(child("supplierWorkbookBanner").text, "İşlem kaydedildi.")
            compare(child("supplierWorkbookBanner").severity, "info")

            let asked = 0
            page.pricesRequested.connect(() => ++asked)
            click("supplierWorkbookPrices")
            compare(asked, 1)

            // Another page is the server's page, without the result.
            backend.route("GET", "/api/v1/catalogs/plans/x-1", plan({ page: 2, can_apply: false }))
            table().pageRequested(2)
            idle()
            verify(!outcome.visible)
            verify(!child("supplierWorkbookPrices").visible)
            verify(child("supplierWorkbookSummary").visible)
            verify(child("supplierWorkbookApply").visible)
            verify(!child("supplierWorkbookApply").enabled)
            compare(table().page, 2)
        }

        function test_outcomeFacts_data() {
            return [
                { tag: "already imported", result: { products: 3, suppliers: 1, review: 0, already_imported: true },
                  action: "Bu dosya daha önce alındı", review: 0 },
                { tag: "no review count", result: { products: 3, suppliers: 1 },
                  action: "Ürün ve kaynak fiyatları kaydedildi", review: 0 },
            ]
        }
        function test_outcomeFacts(data) {
            setup()
            previewed(plan())
            backend.route("POST", scene.xlsxPath + "/x-1/apply", data.result)
            controller().applyPlan()
            idle()
            const facts = child("supplierWorkbookOutcome").facts
            compare(factValue(facts, "İşlem"), data.action)
            compare(factValue(facts, "Teyit bekleyen"), data.review)
        }

        function test_pageSizeAsksTheSizeThenPageOne() {
            setup()
            previewed(plan({ page: 2 }))
            backend.clearRequests()
            backend.route("GET", "/api/v1/catalogs/plans/x-1", plan({ page: 1, page_size: 50 }))
            table().pageSizeRequested(50)
            idle()
            compare(controller().pageSize, 50)
            const sent = backend.requests()
            compare(sent.length, 1)
            compare(sent[0].target, "/api/v1/catalogs/plans/x-1?page=1&page_size=50")
            compare(table().pageSize, 50)
            compare(table().pages, 1)
        }

        function test_rowFacts_data() {
            return [
                { tag: "a complete row",
                  row: row(7, { operation: "UPDATE", duplicate_code: true, errors: ["Fiyat boş."],
                                warnings: ["Kutu adedi belirsiz."],
                                attributes: { review_note: "Tedarikçiye soruldu.", package_count: 10, box_count: 100 } }),
                  heading: "Ürün 7",
                  facts: { "Tekil kayıt anahtarı": "ANH-7", "Eşleşme": "Mevcut ürüne bağlı", "Kod": "KOD-7",
                           "Kod / varyant": "Aynı kodlu ayrı varyant; tekil anahtarla ayrılır",
                           "Kontrol": "Fiyat boş.\nKutu adedi belirsiz.", "Kaynak notu": "Tedarikçiye soruldu.",
                           "Paket / kutu adedi": "10 / 100" } },
                { tag: "a bare row",
                  row: { excel_row: 9, operation: "REVIEW", errors: [], warnings: [] },
                  heading: "Excel satırı",
                  facts: { "Eşleşme": "Teyit kuyruğu · ürün açılmaz", "Kod / varyant": "Tekil",
                           "Kontrol": "Aktarıma uygun", "Kaynak notu": "Belirtilmedi",
                           "Paket / kutu adedi": "Belirtilmedi / Belirtilmedi" } },
                { tag: "a new product with one side of the package",
                  row: row(8, { operation: "CREATE", attributes: { box_count: 12 } }),
                  heading: "Ürün 8",
                  facts: { "Eşleşme": "Yeni ürün", "Paket / kutu adedi": "Belirtilmedi / 12" } },
            ]
        }
        function test_rowFacts(data) {
            setup()
            previewed(plan({ items: [data.row] }))
            waitForItemPolished(table())
            tryVerify(() => findChild(table(), "supplierWorkbookTableOpen0") !== null)
            const open = findChild(table(), "supplierWorkbookTableOpen0")
            compare(open.text, "İncele")
            Clicks.at(this, open)
            tryCompare(rowFacts(), "opened", true)
            compare(rowFacts().heading, data.heading)
            const facts = rowFacts().facts
            compare(facts.map(fact => fact.label), ["Tekil kayıt anahtarı", "Eşleşme", "Kod", "Kod / varyant",
                                                   "Kontrol", "Kaynak notu", "Paket / kutu adedi"])
            for (const label in data.facts)
                compare(factValue(facts, label), data.facts[label], label)
        }

        // A preview records nothing: its failure is told as it came, holds
        // nothing and the preview is simply asked for again.
        function test_failedPreviewIsAskedAgain() {
            setup()
            backend.routeError("POST", scene.xlsxPath, 503, "Sunucu bakımda.")
            click("supplierWorkbookChoose")
            click("supplierWorkbookPreview")
            idle()
            verify(!page.locked)
            const banner = child("supplierWorkbookBanner")
            compare(banner.severity, "error")
            compare(banner.text, "Sunucu bakımda.")
            verify(!child("supplierWorkbookRetry").visible)
            verify(child("supplierWorkbookPreview").enabled)
            previewed(plan())
            verify(page.plan.id !== undefined)
            const sent = backend.requestsTo(scene.xlsxPath)
            compare(sent.length, 2)
            // Asked again under a new key.
            verify(sent[1].target !== sent[0].target)
        }

        function test_uncertainWriteOffersTheRetry() {
            setup()
            previewed(plan())
            const applyPath = scene.xlsxPath + "/x-1/apply"
            backend.routeError("POST", applyPath, 503, "Sunucu bakımda.")
            click("supplierWorkbookApply")
            tryCompare(review(), "opened", true)
            Clicks.at(this, findChild(review().footer, "supplierWorkbookConfirm"))
            idle()
            verify(page.locked)
            const banner = child("supplierWorkbookBanner")
            compare(banner.severity, "pending")
            compare(banner.text, "Sunucu bakımda. İşlem yine de kaydedilmiş olabilir. Sonuç belirsiz; aynı işlemle "
                                 + "tekrar kontrol edin.")
            const retry = child("supplierWorkbookRetry")
            verify(retry.visible)
            verify(retry.enabled)
            verify(!child("supplierWorkbookPreview").enabled)
            verify(!child("supplierWorkbookInputs").enabled)

            backend.route("POST", applyPath, { products: 44, suppliers: 2, review: 1, already_imported: false },
                          { held: true })
            click("supplierWorkbookRetry")
            tryVerify(() => backend.heldCount() === 1)
            // Sending: shown but not pressable, and the progress runs.
            verify(retry.visible)
            verify(!retry.enabled)
            verify(child("supplierWorkbookProgress").visible)
            backend.releaseAll()
            idle()
            verify(!retry.visible)
            verify(!page.locked)
            verify(child("supplierWorkbookOutcome").visible)
            const sent = backend.requestsTo(applyPath)
            compare(sent.length, 2)
            compare(sent[1].target, sent[0].target)
            compare(sent[1].body, sent[0].body)
        }

        function test_definiteFailureIsAnError() {
            setup()
            backend.routeError("POST", scene.xlsxPath, 422, "Şablon sütunları eksik.")
            click("supplierWorkbookChoose")
            click("supplierWorkbookPreview")
            idle()
            compare(child("supplierWorkbookBanner").severity, "error")
            verify(!child("supplierWorkbookRetry").visible)
            verify(child("supplierWorkbookPreview").enabled)
        }

        function test_newChoicesDropThePlan() {
            setup()
            previewed(plan())
            verify(page.plan.id !== undefined)
            chooseMode(1)
            compare(Object.keys(controller().plan).length, 0)
            previewed(plan())
            verify(page.plan.id !== undefined)
            click("supplierWorkbookChoose")
            compare(Object.keys(controller().plan).length, 0)
            verify(!child("supplierWorkbookSummary").visible)
        }

        function test_signOutEmptiesTheFileAndClosesTheDialogs() {
            setup()
            chooseMode(1)
            previewed(plan())
            click("supplierWorkbookApply")
            tryCompare(review(), "opened", true)
            page.openRow(plan().items[0])
            tryCompare(rowFacts(), "opened", true)

            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(String(page.selectedFile), "")
            compare(child("supplierWorkbookChoose").text, "Excel dosyası seç (.xlsx)")
            tryCompare(review(), "visible", false)
            tryCompare(rowFacts(), "visible", false)
            compare(child("supplierWorkbookMode").currentIndex, 1)
            compare(Object.keys(page.plan).length, 0)
            verify(!child("supplierWorkbookApply").visible)
        }

        function test_hidingThePageClosesItsDialogs() {
            setup()
            previewed(plan())
            page.openRow(plan().items[0])
            tryCompare(rowFacts(), "opened", true)
            page.visible = false
            tryCompare(rowFacts(), "visible", false)
            page.visible = true
            compare(child("supplierWorkbookChoose").text, scene.workbookName)
        }

        function test_narrowLayout() {
            setup()
            previewed(plan())
            page.anchors.fill = undefined
            page.width = 600
            page.height = 900
            waitForItemPolished(page)
            compare(child("supplierWorkbookInputs").columns, 1)
            verify(table().narrow)
            page.width = 1000
            waitForItemPolished(page)
            compare(child("supplierWorkbookInputs").columns, 2)
        }
    }
}
