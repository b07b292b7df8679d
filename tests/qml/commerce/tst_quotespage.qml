import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The quotes page over the commerce controller and a fake server: the list's
// search and filters, the draft guard, the editor's totals, calculation and
// save with its retry, older revisions, status actions, the archive question
// and the end of a session.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    QuotesPage {
        id: page
        width: root.width
        height: root.height
        controller: backend.commerce
        inventory: backend.inventory
        session: backend.session
        lookup: backend.lookup
        catalogs: backend.catalogs
        scanner: backend.scanner
        fx: backend.fx
        canDeliver: backend.session.canWrite
    }

    // The page as the main window holds it: built at start, shown for the
    // first time after the sign-in.
    Component {
        id: laterPage
        QuotesPage {
            width: root.width
            height: root.height
            visible: false
            controller: backend.commerce
            inventory: backend.inventory
            session: backend.session
            lookup: backend.lookup
            catalogs: backend.catalogs
            scanner: backend.scanner
            fx: backend.fx
            canDeliver: backend.session.canWrite
        }
    }

    SignalSpy {
        id: exitSpy
        target: page
        signalName: "wizardExitRequested"
    }

    TestCase {
        name: "QuotesPage"
        when: windowShown

        readonly property var rows: [
            { "id": "q-7", "quote_no": "TKL-2026-0007", "customer_name": "Anadolu Yapı Market Ltd. Şti.",
              "title": "Mutfak dolabı", "status": "DRAFT", "grand_total": "3600.00",
              "created_at": "2026-11-02T09:15:00+03:00", "is_archived": false, "current_revision": 2,
              "visibility_revision": 1 },
            { "id": "q-9", "quote_no": "TKL-2026-0009", "customer_name": "Ege Cam ve Alüminyum San. A.Ş.",
              "title": "Cephe camı", "status": "SENT", "grand_total": "24600.00",
              "created_at": "2026-11-05T14:00:00+03:00", "is_archived": true, "current_revision": 3,
              "visibility_revision": 4 }
        ]
        readonly property var line: ({ "line_type": "PRODUCT", "product_id": "p-1", "quantity": "2",
                                       "unit_price_net": "1500.00", "discount_rate": "0", "tax_rate_id": "t-20",
                                       "description_snapshot": "Dolap kapağı", "unit_snapshot": "adet",
                                       "tax_rate_snapshot": "20", "grand_total": "3600.00" })
        function quote(changes) {
            return Object.assign({ "id": "q-7", "quote_no": "TKL-2026-0007", "revision": 2, "current_revision": 2,
                                   "status": "DRAFT", "is_archived": false, "customer_id": "c-1",
                                   "customer_snapshot": { "name": "Anadolu Yapı Market Ltd. Şti." },
                                   "title": "Mutfak dolabı", "issuer_name": "Yarnelit Mobilya",
                                   "valid_until": "2026-12-31", "issuer_details": "Kadıköy / İstanbul",
                                   "notes": "", "lines": [line], "subtotal": "3000.00",
                                   "discount_total": "0.00", "tax_total": "600.00", "grand_total": "3600.00" },
                                 changes)
        }
        readonly property var calculation: ({ "lines": [line], "subtotal": "3000.00", "discount_total": "0.00",
                                              "tax_total": "600.00", "grand_total": "3600.00" })
        readonly property var usdCalculation: ({
            "lines": [line], "subtotal": "3000.00", "discount_total": "0.00", "tax_total": "600.00",
            "grand_total": "3600.00",
            "fx_snapshot": { "currency": "USD", "rate": "36.00", "rate_date": "2026-11-30", "side": "SELL",
                             "original_lines": [{ "unit_price_net": "41.67" }] } })

        // A control of the page, or of one of its dialogs (their content
        // lives in the window's overlay).
        function control(name) {
            const found = findChild(page, name)
            if (found !== null)
                return found
            for (const dialog of ["quoteArchiveDialog", "quoteDiscardDialog", "quotesPageCancelWizardPending",
                                  "quotesPageCancelWizardConfirm"]) {
                const frame = findChild(page, dialog)
                const inside = frame === null ? null
                             : findChild(frame.contentItem, name) || findChild(frame.footer, name)
                if (inside)
                    return inside
            }
            return null
        }
        // A control inside one dialog, where several dialogs hold one name.
        function inDialog(dialog, name) {
            const frame = findChild(page, dialog)
            return frame === null ? null : findChild(frame.contentItem, name) || findChild(frame.footer, name)
        }
        function press(name, dialog) {
            const button = dialog === undefined ? control(name) : inDialog(dialog, name)
            verify(button !== null, name)
            verify(button.visible && button.enabled, name + " is offered")
            button.clicked()
        }
        function typeInto(name, text) {
            const field = control(name)
            verify(field !== null, name)
            field.forceActiveFocus()
            for (const character of text)
                keyClick(character)
        }
        function quoteLoads() {
            return backend.requestsTo("/api/v1/quotes").filter(request => request.method === "GET")
        }
        function settle() {
            tryCompare(backend.commerce, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }

        function signIn(role) {
            backend.clearRoutes()
            backend.routeFunction("GET", "/api/v1/quotes", request => ({
                "json": { "items": request.query.is_archived === "true" && request.query.search === "yok" ? [] : rows,
                          "total": 2, "page": 1 }
            }))
            backend.route("GET", "/api/v1/customers", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/quotes/q-7", quote({}))
            backend.route("GET", "/api/v1/quotes/q-7/revisions", [{ "revision": 2 }, { "revision": 1 }])
            backend.route("POST", "/api/v1/quotes/calculate", calculation)
            backend.route("PATCH", "/api/v1/quotes/q-7", quote({ "revision": 3, "current_revision": 3 }))
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", role === undefined ? "MASTER" : role)
            tryCompare(backend.session, "authenticated", true)
            settle()
            backend.clearRequests()
        }
        function openDraft() {
            page.openRow(rows[0])
            tryCompare(page, "editing", true, 15000)
            settle()
        }

        function init() {
            signIn()
            exitSpy.clear()
        }
        function cleanup() {
            settle()
            if (backend.commerce.dirty || backend.commerce.pending || page.editing) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
        }

        // The validity field's example date stays a placeholder: a typed
        // date has no second date floating over it.
        function test_validityShowsOneDate() {
            press("newQuoteButton")
            tryCompare(page, "editing", true)
            const input = control("quoteValidUntilInput")
            verify(input !== null)
            compare(input.placeholderText, "30.11.2026")
            typeInto("quoteValidUntil", "15.12.2026")
            compare(input.text, "15.12.2026")
            compare(input.labelVisible, false)
            compare(findChild(input, "formFieldLabel").visible, false)
        }

        function test_searchAndFilters() {
            typeInto("quoteSearch", "kap")
            compare(quoteLoads().length, 0, "nothing is sent while the user types")
            tryVerify(() => quoteLoads().length === 1, 15000)
            wait(400)
            compare(quoteLoads().length, 1, "one load after the last key")
            compare(quoteLoads()[0].query.search, "kap")
            compare(quoteLoads()[0].query.page, "1")
            settle()

            backend.clearRequests()
            typeInto("quoteSearch", "ak")
            keyClick(Qt.Key_Return)
            tryVerify(() => quoteLoads().length === 1, 15000, "Enter sends at once")
            compare(quoteLoads()[0].query.search, "kapak")
            wait(400)
            compare(quoteLoads().length, 1, "and no second load follows")
            settle()

            // A filter change takes the text as it stands, typed after the last search.
            backend.clearRequests()
            control("quoteSearch").text = "yok"
            page.searchText = "yok"
            const archive = control("quoteArchiveFilter")
            archive.activated(1)
            tryVerify(() => quoteLoads().length === 1, 15000)
            compare(quoteLoads()[0].query.search, "yok")
            compare(quoteLoads()[0].query.page, "1")
            compare(quoteLoads()[0].query.is_archived, "true")
            settle()
            tryCompare(control("quoteTable"), "emptyTitle", "Arşivde teklif yok")
            compare(backend.commerce.quotes.length, 0)

            const status = control("quoteStatusFilter")
            status.activated(2)
            tryVerify(() => quoteLoads().length === 2, 15000)
            compare(quoteLoads()[1].query.status, "SENT")
            settle()
        }

        // The first visit after the sign-in shows the list with its rows,
        // not an empty draft.
        function test_firstVisitShowsTheList() {
            page.visible = false
            const later = createTemporaryObject(laterPage, root)
            verify(later !== null)
            compare(findChild(later, "quotesView"), null, "nothing is built before the first visit")
            later.visible = true
            tryVerify(() => findChild(later, "quotesView") !== null)
            compare(later.editing, false)
            compare(later.taskTitle, "Teklif listesi")
            const list = findChild(later, "quoteListSection")
            tryCompare(list, "visible", true)
            compare(findChild(later, "quoteEditorScroll").visible, false)
            tryVerify(() => findChild(later, "quoteTableOpen0") !== null && findChild(later, "quoteTableOpen0").visible)
            compare(findChild(later, "showQuoteListButton").text, "Listeyi yenile")

            // "Yeni teklif" still opens the editor on a new draft.
            findChild(later, "newQuoteButton").clicked()
            tryCompare(later, "editing", true)
            compare(later.taskTitle, "Yeni teklif")
            later.visible = false
            page.visible = true
        }

        // The lines of a draft are on screen whether or not the server has
        // calculated them.
        function test_draftLinesAreShown() {
            press("newQuoteButton")
            tryCompare(page, "editing", true)
            const lines = control("quoteLines")
            compare(findChild(lines, "documentLinesHeader").text, "BELGE SATIRLARI / 0")
            backend.commerce.addLine({ "line_type": "LABOR", "description": "İşçilik", "unit": "saat",
                                       "quantity": "2.5", "unit_price_net": "750.5", "discount_rate": "0" })
            compare(findChild(lines, "documentLinesHeader").text, "BELGE SATIRLARI / 1")
            compare(findChild(lines, "documentLinesEmpty").visible, false)
            verify(findChild(lines, "documentLine0") !== null)
            backend.commerce.newQuote()
            settle()

            // A saved quote: its stored lines, then the lines after an edit of
            // a line or of the header, which drop the stored totals.
            openDraft()
            compare(findChild(lines, "documentLinesHeader").text, "BELGE SATIRLARI / 1")
            const stored = backend.commerce.lines[0]
            verify(backend.commerce.replaceLine(0, stored, Object.assign({}, stored, { "quantity": "4" })))
            compare(findChild(lines, "documentLinesHeader").text, "BELGE SATIRLARI / 1")
            verify(findChild(lines, "documentLine0") !== null)
            typeInto("quoteTitle", "x")
            compare(control("quoteTotals").visible, false)
            compare(findChild(lines, "documentLinesHeader").text, "BELGE SATIRLARI / 1")
            verify(findChild(lines, "documentLine0") !== null)
        }

        function test_draftGuard() {
            openDraft()
            // Right after opening nothing counts as changed.
            compare(backend.commerce.dirty, false)
            press("showQuoteListButton")
            tryCompare(page, "editing", false)
            settle()
            compare(findChild(page, "quoteDiscardDialog") === null || !findChild(page, "quoteDiscardDialog").opened, true)

            openDraft()
            typeInto("quoteTitle", "x")
            compare(backend.commerce.dirty, true)
            for (const name of ["newQuoteButton", "showQuoteListButton"]) {
                press(name)
                const question = control("quoteDiscardDialog")
                tryCompare(question, "opened", true)
                press("discardBackButton", "quoteDiscardDialog")
                tryCompare(question, "opened", false)
                wait(50)
                compare(page.editing, true, name + ": the draft stays")
                compare(page.quote.id, "q-7")
                compare(control("quoteTitle").text, "Mutfak dolabıx")
                compare(page.deferredAction, null)
            }

            // Another revision replaces the draft too. Turned down, the
            // selector shows the revision that is still open and nothing is
            // read; let go, the chosen revision is opened.
            const revisions = control("quoteRevisionSelect")
            const opens = backend.requestsTo("/api/v1/quotes/q-7").length
            revisions.currentIndex = 1
            revisions.activated(1)
            tryCompare(control("quoteDiscardDialog"), "opened", true)
            compare(revisions.currentText, "2")
            press("discardBackButton", "quoteDiscardDialog")
            tryCompare(control("quoteDiscardDialog"), "opened", false)
            settle()
            compare(revisions.currentText, "2")
            compare(backend.requestsTo("/api/v1/quotes/q-7").length, opens)
            compare(control("quoteTitle").text, "Mutfak dolabıx")
            compare(page.deferredAction, null)
            revisions.currentIndex = 1
            revisions.activated(1)
            tryCompare(control("quoteDiscardDialog"), "opened", true)
            press("discardConfirmButton", "quoteDiscardDialog")
            tryVerify(() => backend.requestsTo("/api/v1/quotes/q-7").length === opens + 1)
            const read = backend.requestsTo("/api/v1/quotes/q-7")
            compare(read[read.length - 1].query.revision, "1")
            settle()
            typeInto("quoteTitle", "x")

            press("newQuoteButton")
            tryCompare(control("quoteDiscardDialog"), "opened", true)
            press("discardConfirmButton", "quoteDiscardDialog")
            tryVerify(() => page.quote.id === undefined)
            compare(page.editing, true)
            compare(control("quoteTitle").text, "", "the form shows the new draft")
            compare(page.taskTitle, "Yeni teklif")
        }

        function test_savedDraftTotalsAndSave() {
            openDraft()
            const save = control("saveQuoteButton")
            compare(page.taskTitle, "Teklif · TKL-2026-0007")
            compare(control("quoteHead").text, "TKL-2026-0007 / Sürüm 2 / DRAFT")
            compare(control("quoteTotals").visible, true)
            compare(control("quoteTotals").amount, "3600.00")
            compare(save.text, "Yeni sürüm kaydet")
            compare(save.enabled, true, "the stored totals stand without a calculation")
            press("saveQuoteButton")
            settle()
            const patch = backend.requestsTo("/api/v1/quotes/q-7").filter(request => request.method === "PATCH")
            compare(patch.length, 1)
            compare(patch[0].json.expected_revision, 2)
            compare(patch[0].json.title, "Mutfak dolabı")
            compare(patch[0].json.customer_id, "c-1")
            compare(patch[0].json.valid_until, "2026-12-31")
            compare(patch[0].json.issuer_details, "Kadıköy / İstanbul")
            compare(patch[0].json.notes, null)
            compare(patch[0].json.fx, null)
            tryCompare(control("quoteHead"), "text", "TKL-2026-0007 / Sürüm 3 / DRAFT")

            // One letter drops the totals until the server has calculated again.
            typeInto("quoteTitle", "a")
            compare(control("quoteTotals").visible, false)
            compare(save.enabled, false)
            compare(control("quoteSentButton").enabled, false, "no status change over unsaved edits")
            press("calculateQuoteButton")
            settle()
            compare(backend.requestsTo("/api/v1/quotes/calculate")[0].json.title, "Mutfak dolabıa")
            compare(control("quoteTotals").visible, true)
            compare(save.enabled, true)
            compare(backend.commerce.dirty, true, "a calculation does not save")
            compare(control("quoteSentButton").enabled, false)
        }

        // The totals card names what its figures are: the saved revision's
        // own while they are, the server's new calculation once "Hesapla" has
        // answered (whether or not the form changed), the revision it starts
        // from staying named.
        function test_totalsCardAfterCalculation_data() {
            return [
                { tag: "unchanged form", title: "" },
                { tag: "changed title", title: " yeni" }
            ]
        }
        function test_totalsCardAfterCalculation(data) {
            backend.route("POST", "/api/v1/quotes/calculate",
                          Object.assign({}, calculation, { "subtotal": "1836.25", "tax_total": "367.25",
                                                           "grand_total": "2203.50" }))
            openDraft()
            const card = control("quoteTotals")
            const fact = label => card.facts.find(entry => entry.label === label).value
            compare(card.badge, "KAYITLI BELGE")
            compare(fact("Teklif no / sürüm"), "TKL-2026-0007 / 2")
            compare(card.amount, "3600.00")
            verify(card.nextStep.startsWith("Teklif stok ve tahsilat oluşturmaz."))
            if (data.title !== "")
                typeInto("quoteTitle", data.title)
            press("calculateQuoteButton")
            settle()
            tryCompare(card, "amount", "2203.50")
            compare(card.visible, true)
            compare(card.badge, "KONTROL / SUNUCU HESABI")
            compare(fact("Teklif no / sürüm"), "TKL-2026-0007 / 2", "the revision the calculation starts from")
            verify(card.nextStep.startsWith("Teklif kaydı stok değiştirmez."), card.nextStep)
            compare(control("saveQuoteButton").text, "Yeni sürüm kaydet")
        }

        function test_foreignDraftAndTypedDate() {
            backend.route("POST", "/api/v1/quotes/calculate", usdCalculation)
            press("newQuoteButton")
            tryCompare(page, "editing", true)
            const fx = control("quoteFxEditor")
            const currencies = findChild(fx, "quoteFxCurrency")
            verify(currencies !== null)
            currencies.currentIndex = 1
            currencies.activated(1)
            compare(fx.currency, "USD")
            backend.commerce.addLine({ "line_type": "LABOR", "description": "Montaj", "unit": "saat",
                                       "quantity": "4", "unit_price_net": "25", "discount_rate": "0" })
            compare(control("quoteFxSummary").visible, false, "no summary before the server's answer")
            compare(control("quoteLines").currency, "USD")
            typeInto("quoteValidUntil", "31.02.2026")
            press("calculateQuoteButton")
            settle()
            compare(backend.requestsTo("/api/v1/quotes/calculate")[0].json.valid_until, "31.02.2026")
            compare(control("quoteFxSummary").visible, true)
            compare(control("quoteLines").currency, "TRY")
            compare(control("quoteLines").lines[0].grand_total, "3600.00", "the calculated lines are shown")
        }

        function test_olderRevisionIsReadOnly() {
            backend.route("GET", "/api/v1/quotes/q-7/revisions",
                          [{ "revision": 3 }, { "revision": 2 }, { "revision": 1 }])
            backend.routeFunction("GET", "/api/v1/quotes/q-7", request => ({
                "json": quote(request.query.revision === "1" ? { "revision": 1, "current_revision": 3 }
                                                             : { "revision": 3, "current_revision": 3 })
            }))
            backend.route("GET", "/api/v1/quotes/q-7/pdf", {},
                          { "body": "%PDF-1.4 teklif", "contentType": "application/pdf" })
            openDraft()
            const revisions = control("quoteRevisionSelect")
            compare(revisions.currentText, "3")
            revisions.activated(2)
            settle()
            const opened = backend.requestsTo("/api/v1/quotes/q-7")
            compare(opened[opened.length - 1].query.revision, "1")
            tryCompare(control("quoteHead"), "text", "TKL-2026-0007 / Sürüm 1 / DRAFT / ARŞİV")
            compare(revisions.currentText, "1")
            compare(page.readOnlyQuote, true)
            compare(control("quoteHeaderGrid").enabled, false)
            compare(control("quoteActionRow").visible, false)
            compare(control("quoteStatusActions").visible, false)
            compare(control("openQuoteLineEditor").visible, false)
            compare(control("quotesPageCancelWizard").visible, false)
            compare(control("quoteTotals").visible, true)

            let question = null
            control("quotePdfChooser").answer = asked => {
                question = asked
                return backend.fileUrl("teklif.pdf")
            }
            press("saveQuotePdfButton")
            settle()
            compare(question.saveMode, true)
            compare(question.nameFilters, ["PDF dosyası (*.pdf)"])
            compare(question.defaultSuffix, "pdf")
            compare(String(question.proposedFile), "")
            compare(backend.requestsTo("/api/v1/quotes/q-7/pdf")[0].query.revision, "1")
            compare(backend.fileText("teklif.pdf"), "%PDF-1.4 teklif")
        }

        function test_archivedQuoteIsReadOnly() {
            backend.route("GET", "/api/v1/quotes/q-7", quote({ "is_archived": true }))
            openDraft()
            compare(page.readOnlyQuote, true)
            compare(control("saveQuoteButton").visible, false)
        }

        function test_archiveQuestion() {
            backend.route("PATCH", "/api/v1/quotes/q-9/visibility", Object.assign({}, rows[1], { "is_archived": false }))
            page.askArchive(rows[1])
            const dialog = control("quoteArchiveDialog")
            tryCompare(dialog, "opened", true)
            compare(control("quoteArchiveTitle").text, "Teklifi geri al")
            compare(control("quoteArchiveText").text.split("\n").slice(0, 2),
                    ["TKL-2026-0009", "Ege Cam ve Alüminyum San. A.Ş."])
            compare(control("confirmQuoteArchiveButton").text, "Onayla")
            press("confirmQuoteArchiveButton")
            tryCompare(dialog, "opened", false, 15000)
            const sent = backend.requestsTo("/api/v1/quotes/q-9/visibility")[0].json
            compare(sent.is_archived, false)
            compare(sent.expected_revision, 3)
            compare(sent.expected_visibility_revision, 4)
            compare(page.archiveTarget, ({}))
            compare(page.editing, false)

            page.askArchive(rows[0])
            tryCompare(dialog, "opened", true)
            compare(control("quoteArchiveTitle").text, "Listeden kaldır / arşivle")
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "opened", false)
        }

        function test_heldArchiveWrite() {
            backend.routeError("PATCH", "/api/v1/quotes/q-7/visibility", 503, "Sunucu yanıt vermedi.")
            page.askArchive(rows[0])
            const dialog = control("quoteArchiveDialog")
            tryCompare(dialog, "opened", true)
            press("confirmQuoteArchiveButton")
            tryCompare(backend.commerce, "pending", true, 15000)
            settle()
            compare(control("confirmQuoteArchiveButton").text, "Aynı isteği tekrar dene")
            compare(control("cancelQuoteArchiveButton").enabled, false)
            keyClick(Qt.Key_Escape)
            wait(50)
            compare(dialog.opened, true, "the held question stays on Escape")
            compare(control("newQuoteButton").enabled, false)

            // Closed from elsewhere, it is back once the list is shown again.
            dialog.close()
            tryCompare(dialog, "opened", false)
            page.visible = false
            page.visible = true
            tryCompare(dialog, "opened", true)

            backend.route("PATCH", "/api/v1/quotes/q-7/visibility", Object.assign({}, rows[0], { "is_archived": true }))
            press("confirmQuoteArchiveButton")
            tryCompare(dialog, "opened", false, 15000)
            const sent = backend.requestsTo("/api/v1/quotes/q-7/visibility")
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body, "the same request goes again")
            compare(backend.commerce.pending, false)
        }

        function test_uncertainSaveAndLeaving() {
            backend.routeError("POST", "/api/v1/quotes", 503, "Sunucu yanıt vermedi.")
            press("newQuoteButton")
            tryCompare(page, "editing", true)
            backend.commerce.addLine({ "line_type": "LABOR", "description": "Montaj", "unit": "saat",
                                       "quantity": "4", "unit_price_net": "750", "discount_rate": "0" })
            typeInto("quoteTitle", "Montaj")
            press("calculateQuoteButton")
            settle()
            press("saveQuoteButton")
            tryCompare(backend.commerce, "pending", true, 15000)
            settle()
            const save = control("saveQuoteButton")
            compare(save.text, "Aynı teklifi yeniden dene")
            compare(save.enabled, true)
            compare(control("calculateQuoteButton").enabled, false)
            compare(control("showQuoteListButton").enabled, false)
            // The held save carries the header and the notes: locked, they
            // look it and take no typing.
            for (const name of ["quoteTitle", "quoteIssuer", "quoteIssuerDetails", "quoteNotes"])
                compare(control(name).enabled, false, name + " locked")
            const notes = control("quoteNotes")
            verify(Qt.colorEqual(notes.background.color, Theme.fieldFill(false)))
            Clicks.at(this, notes)
            keyClick(Qt.Key_X)
            compare(notes.text, "", "typing changes nothing")

            backend.route("POST", "/api/v1/quotes", quote({ "id": "q-12", "quote_no": "TKL-2026-0012",
                                                            "revision": 1, "current_revision": 1 }),
                          { "held": true })
            press("saveQuoteButton")
            tryVerify(() => backend.heldCount() === 1, 15000)
            const sent = backend.requestsTo("/api/v1/quotes").filter(request => request.method === "POST")
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body, "the retry resends the same body")

            // Leaving while the request runs keeps the draft and the write.
            press("quotesPageCancelWizard")
            const leave = control("quotesPageCancelWizardPending")
            tryCompare(leave, "opened", true)
            compare(leave.title, "İşlem sürerken ekrandan çık")
            press("confirmReviewButton")
            tryCompare(exitSpy, "count", 1)
            compare(backend.commerce.pending, true)
            compare(backend.commerce.lines.length, 1)
            compare(control("quoteTitle").text, "Montaj")
            backend.releaseAll()
            tryCompare(backend.commerce, "pending", false, 15000)
            tryCompare(control("quoteHead"), "text", "TKL-2026-0012 / Sürüm 1 / DRAFT")
        }

        function test_cancelWithoutChanges() {
            openDraft()
            backend.clearRequests()
            press("quotesPageCancelWizard")
            tryCompare(page, "editing", false)
            compare(page.quote, ({}))
            tryVerify(() => quoteLoads().length === 1, 15000, "the list reloads at its page")
            compare(quoteLoads()[0].query.page, "1")
        }

        function test_signOutResets() {
            typeInto("quoteSearch", "kap")
            const archive = control("quoteArchiveFilter")
            archive.activated(1)
            settle()
            openDraft()
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            signIn("SELLER")
            compare(control("quoteSearch").text, "")
            compare(control("quoteStatusFilter").currentText, "Tüm durumlar")
            compare(control("quoteArchiveFilter").currentText, "Güncel teklifler")
            compare(page.editing, false)
            compare(page.taskTitle, "Teklif listesi")
        }

        // A quote that cannot be opened leaves nothing open: no empty "Yeni
        // teklif" form under a success, and no quote shown before that could
        // be saved or acted on in place of the one asked for.
        function test_failedOpen_data() {
            return [
                { tag: "array from the list", answer: [], status: 200, fromEditor: false,
                  message: "Sunucunun yanıtı beklenen biçimde değil. Yanıt kullanılmadı; yeniden denemek bunu düzeltmez, sunucu yöneticinize bildirin." },
                { tag: "not found from the list", answer: null, status: 404, fromEditor: false,
                  message: "Kaynak bulunamadı." },
                { tag: "array over an open quote", answer: [], status: 200, fromEditor: true,
                  message: "Sunucunun yanıtı beklenen biçimde değil. Yanıt kullanılmadı; yeniden denemek bunu düzeltmez, sunucu yöneticinize bildirin." },
                { tag: "not found over an open quote", answer: null, status: 404, fromEditor: true,
                  message: "Kaynak bulunamadı." }
            ]
        }
        function test_failedOpen(data) {
            const asked = { "id": "tkl-0039", "quote_no": "TKL-2026-0039", "status": "DRAFT",
                            "current_revision": 1, "visibility_revision": 1 }
            if (data.status === 200)
                backend.route("GET", "/api/v1/quotes/tkl-0039", data.answer)
            else
                backend.routeError("GET", "/api/v1/quotes/tkl-0039", data.status, data.message)
            if (data.fromEditor) {
                openDraft()
                verify(control("saveQuoteButton").visible)
                // The revision choice of the open quote names another record.
                backend.commerce.openQuote("tkl-0039")
            } else {
                page.openRow(asked)
            }
            settle()
            compare(backend.commerce.message, data.message)
            verify(backend.commerce.failed)
            compare(page.editing, false)
            compare(page.taskTitle, "Teklif listesi")
            compare(page.quote, ({}))
            compare(backend.commerce.lines.length, 0)
            verify(!control("saveQuoteButton").visible)
            verify(control("quoteListSection").visible)
            compare(backend.requestsTo("/api/v1/quotes/tkl-0039/revisions").length, 0)
        }
    }
}
