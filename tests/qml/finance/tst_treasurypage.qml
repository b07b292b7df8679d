import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The treasury page over the treasury controller and a fake server: the list
// and the ledger it opens, the period check, the payload of each operation,
// the review and the save, the narrow layout, hiding and the end of a session.
Item {
    id: root
    width: 1000
    height: 800

    QmlTestBackend {
        id: backend
    }

    TreasuryPage {
        id: page
        width: root.width
        height: root.height
        controller: backend.treasury
        lookup: backend.lookup
        session: backend.session
    }

    SignalSpy {
        id: partySpy
        target: page
        signalName: "partyRequested"
    }
    SignalSpy {
        id: purchaseSpy
        target: page
        signalName: "purchaseRequested"
    }

    TestCase {
        name: "TreasuryPage"
        when: windowShown

        readonly property var accounts: [
            { "id": "t-1", "code": "KASA-01", "name": "Merkez kasa", "kind": "CASH", "balance": "12450.00",
              "entry_count": 18 },
            { "id": "t-2", "code": "BNK-01", "name": "Ziraat Bankası vadesiz", "kind": "BANK",
              "balance": "85300.25", "entry_count": 42 }
        ]
        readonly property var movements: [
            { "id": "m-1", "entry_date": "2026-12-03", "description": "Kira ödemesi Aralık", "reference": "DK-441",
              "amount": "-15000.00", "operation_id": "op-1" },
            { "id": "m-2", "entry_date": "2026-12-05", "description": "Alış ödemesi ALS-2026-118",
              "amount": "-4200.00", "party_name": "Akdeniz Kablo A.Ş.", "party_account_id": "f-7",
              "family": "PURCHASE", "source_id": "p-118", "document_no": "ALS-2026-118",
              "finance_entry_id": "fe-3" },
            { "id": "m-3", "entry_date": "2026-12-06", "description": "Kira ödemesi düzeltme",
              "amount": "15000.00", "operation_id": "op-2", "reversal_of_id": "m-1" }
        ]
        readonly property var summary: ({ "opening": "10000.00", "incoming": "15000.00", "outgoing": "19200.00",
                                          "closing": "5800.00" })
        property var account: ({ "id": "t-1", "code": "KASA-01", "name": "Merkez kasa", "kind": "CASH",
                                 "balance": "12450.00" })
        property var listAnswer: ({})
        property var preview: ({})

        // A control of the page, or of one of its dialogs (their content
        // lives in the window's overlay).
        function control(name) {
            const found = findChild(page, name)
            if (found !== null)
                return found
            for (const dialog of ["treasuryEntryDialog", "treasuryReview", "treasuryDetail", "treasuryResult",
                                  "treasuryFiltersDialog"]) {
                const frame = findChild(page, dialog)
                const inside = frame === null ? null
                             : findChild(frame.contentItem, name) || findChild(frame.footer, name)
                if (inside)
                    return inside
            }
            return null
        }
        // An editor of the entry form, or of the filter form.
        function editor(key) {
            return findChild(control("treasuryEntryDialog").contentItem, "treasuryForm_" + key)
        }
        function filterEditor(key) {
            return findChild(control("treasuryFiltersDialog").contentItem, "treasuryFilterForm_" + key)
        }
        function requestsTo(path) {
            return backend.requestsTo("/api/v1/treasury/" + path)
        }
        function pairs(query) {
            return Object.keys(query).sort().map(key => key + "=" + query[key]).join("&")
        }
        function settle() {
            tryCompare(backend.treasury, "busy", false)
            tryVerify(() => backend.repliesAwaited() === 0)
        }
        function today() {
            return backend.treasury.today
        }

        function signIn() {
            backend.routeFunction("GET", "/api/v1/treasury/accounts", request => ({
                "json": Object.assign({ "items": accounts, "total": 45, "page": Number(request.query.page) || 1 },
                                      listAnswer)
            }))
            backend.routeFunction("GET", "/api/v1/treasury/accounts/t-1", request => ({ "json": account }))
            backend.routeFunction("GET", "/api/v1/treasury/accounts/t-1/entries", request => ({
                "json": { "items": movements, "total": 30, "page": Number(request.query.page) || 1,
                          "summary": summary }
            }))
            backend.routeFunction("POST", "/api/v1/treasury/preview", request => ({ "json": preview }))
            // The operation comes back of the kind sent.
            backend.routeFunction("POST", "/api/v1/treasury/operations", request => ({
                "json": { "id": "op-9", "kind": request.json.kind, "entries": [{ "id": "m-9" }] } }))
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
        }

        function init() {
            listAnswer = ({ "unbooked_settlements": 2 })
            preview = ({ "expected_hash": "h-1", "effects": [
                { "name": "Merkez kasa", "before": "12450.00", "after": "12962.50" }] })
            account = ({ "id": "t-1", "code": "KASA-01", "name": "Merkez kasa", "kind": "CASH",
                         "balance": "12450.00" })
            page.width = root.width
            page.visible = true
            signIn()
            page.setPeriod(today().substring(0, 8) + "01", today())
            page.directionIndex = 0
            page.refreshPage()
            settle()
            partySpy.clear()
            purchaseSpy.clear()
            backend.clearRequests()
        }

        function openLedger() {
            page.openRow(accounts[0])
            settle()
            verify(page.profile)
            backend.clearRequests()
        }

        // The entry dialog of `kind`, filled with `values` by editor key.
        function beginWith(kind, values, record) {
            page.begin(kind, record)
            const dialog = control("treasuryEntryDialog")
            tryCompare(dialog, "opened", true)
            for (const key in values) {
                const field = editor(key)
                verify(field !== null, key)
                field.text = values[key]
            }
            return dialog
        }
        function submit() {
            Clicks.at(this, control("treasuryEntrySubmit"))
        }
        function previewBody() {
            settle()
            const sent = requestsTo("preview")
            verify(sent.length > 0, "a preview")
            return sent[sent.length - 1].json
        }

        function test_openingAnAccountShowsItsFirstLedgerPage() {
            control("treasurySearch").text = "kasa"
            page.searchText = "kasa"
            page.directionIndex = 2
            page.refreshPage(3)
            settle()
            compare(pairs(requestsTo("accounts")[0].query), "page=3&search=kasa")
            backend.clearRequests()

            Clicks.at(this, findChild(control("treasuryTable"), "treasuryTableOpen0"))
            settle()
            verify(page.profile)
            compare(control("treasurySearch").text, "")
            const reads = backend.requests().map(request => request.path)
            compare(reads, ["/api/v1/treasury/accounts/t-1", "/api/v1/treasury/accounts/t-1/entries"])
            compare(pairs(requestsTo("accounts/t-1/entries")[0].query),
                    "account_id=t-1&direction=OUT&end=" + today() + "&page=1&start=" + today().substring(0, 8) + "01")
            compare(control("treasuryStatus").text, "Nakit kasa · Güncel bakiye: 12450.00 TRY")
            compare(control("treasuryTileValue_closing").text, "5800.00 TRY")

            // Paging reads the account again, then the page.
            backend.clearRequests()
            control("treasuryTable").pageRequested(2)
            settle()
            compare(backend.requests().map(request => request.path),
                    ["/api/v1/treasury/accounts/t-1", "/api/v1/treasury/accounts/t-1/entries"])
            compare(requestsTo("accounts/t-1/entries")[0].query.page, "2")

            // Back to the list: its first page with an empty search.
            backend.clearRequests()
            Clicks.at(this, control("treasuryBack"))
            settle()
            verify(!page.profile)
            compare(pairs(requestsTo("accounts")[0].query), "page=1")
        }

        function test_period_data() {
            return [
                { tag: "end before start", start: "2026-12-10", end: "2026-12-01", direction: 0,
                  banner: "Bitiş: Bitiş tarihi başlangıçtan önce olamaz." },
                { tag: "both empty", start: "", end: "", direction: 0, banner: "Başlangıç: Bu alanı doldurun.",
                  endError: "Bu alanı doldurun." },
                { tag: "impossible day", start: "2026-02-30", end: "2026-03-01", direction: 0,
                  banner: "Başlangıç: Geçerli bir takvim tarihi girin." },
                { tag: "400 days sent unchanged", start: "2025-11-07", end: "2026-12-12", direction: 0,
                  query: "account_id=t-1&end=2026-12-12&page=1&start=2025-11-07" },
                { tag: "money out", start: "2026-12-01", end: "2026-12-12", direction: 2,
                  query: "account_id=t-1&direction=OUT&end=2026-12-12&page=1&start=2026-12-01" },
                { tag: "money in", start: "2026-12-01", end: "2026-12-12", direction: 1,
                  query: "account_id=t-1&direction=IN&end=2026-12-12&page=1&start=2026-12-01" }
            ]
        }
        function test_period(data) {
            openLedger()
            page.setPeriod(data.start, data.end)
            page.directionIndex = data.direction
            page.refreshPage()
            settle()
            compare(requestsTo("accounts/t-1").length, 1, "the account is read again")
            const reads = requestsTo("accounts/t-1/entries")
            if (data.banner === undefined) {
                compare(reads.length, 1)
                compare(pairs(reads[0].query), data.query)
                compare(page.filterError, "")
                return
            }
            compare(reads.length, 0, "no ledger request")
            compare(control("treasuryBanner").text, data.banner)
            compare(control("treasuryTable").rows.length, 0)
            for (const key of ["opening", "incoming", "outgoing", "closing"])
                compare(control("treasuryTileValue_" + key).text, "— TRY")
            if (data.endError !== undefined)
                compare(control("treasuryEnd").errorText, data.endError)

            // The message stays on the way back to the list.
            Clicks.at(this, control("treasuryBack"))
            settle()
            compare(control("treasuryBanner").text, data.banner)
        }

        function test_amounts_data() {
            return [
                { tag: "decimal comma", amount: " 12,5 ", sent: "12.5" },
                { tag: "four decimals", amount: "0.0001", sent: "0.0001" },
                { tag: "thousands separator", amount: "1.234,5",
                  error: "En fazla 4 ondalık basamak kullanın; binlik ayırıcı eklemeyin." },
                { tag: "zero", amount: "0", error: "Bu değer sıfırdan büyük olmalı." },
                { tag: "above the maximum", amount: "100000000000000",
                  error: "En fazla 99999999999999.9999 girin." },
                { tag: "the maximum", amount: "99999999999999.9999", sent: "99999999999999.9999" }
            ]
        }
        function test_amounts(data) {
            openLedger()
            beginWith("INCOME", { "amount": data.amount, "description": "Hurda satışı geliri" })
            submit()
            settle()
            if (data.error !== undefined) {
                compare(requestsTo("preview").length, 0)
                compare(editor("amount").errorText, data.error)
                return
            }
            const sent = previewBody()
            compare(sent.amount, data.sent)
            compare(sent.kind, "INCOME")
            compare(sent.account_id, "t-1")
            compare(sent.entry_date, today())
            compare(sent.reference, "", "an empty optional field goes as empty text")
            compare(sent.description, "Hurda satışı geliri")
        }

        function test_keysOfEachOperation_data() {
            return [
                { tag: "new account", kind: "ACCOUNT", values: { "code": "POS-02", "name": "Garanti POS" },
                  keys: ["account_kind", "code", "entry_date", "idempotency_key", "kind", "name"],
                  check: sent => {
                      compare(sent.account_kind, "CASH")
                      compare(sent.entry_date, today())
                  } },
                { tag: "opening", kind: "OPENING", values: { "amount": "2500", "description": "Açılış devri" },
                  keys: ["account_id", "amount", "description", "direction", "entry_date", "idempotency_key", "kind",
                         "reference"],
                  check: sent => {
                      compare(sent.direction, "IN")
                      compare(sent.entry_date, today())
                  } },
                { tag: "expense", kind: "EXPENSE", values: { "amount": "90", "description": "Kırtasiye alımı",
                                                             "entry_date": "2026-12-02" },
                  keys: ["account_id", "amount", "description", "entry_date", "idempotency_key", "kind", "reference"],
                  check: sent => compare(sent.entry_date, "2026-12-02") }
            ]
        }
        function test_keysOfEachOperation(data) {
            openLedger()
            beginWith(data.kind, data.values)
            submit()
            const sent = previewBody()
            compare(Object.keys(sent).sort(), data.keys)
            data.check(sent)
            tryCompare(control("treasuryReview"), "opened", true)
            verify(!control("treasuryEntryDialog").opened)
        }

        function test_reversal_data() {
            return [
                { tag: "own operation", row: 0, shown: true },
                { tag: "linked payment without operation", row: 1, shown: false },
                { tag: "a reversal itself", row: 2, shown: false }
            ]
        }
        function test_reversal(data) {
            openLedger()
            Clicks.at(this, findChild(control("treasuryTable"), "treasuryTableOpen" + data.row))
            const detail = control("treasuryDetail")
            tryCompare(detail, "opened", true)
            compare(control("treasuryReverse").visible, data.shown)
            if (!data.shown)
                return
            Clicks.at(this, control("treasuryReverse"))
            tryCompare(detail, "opened", false)
            tryCompare(control("treasuryEntryDialog"), "opened", true)
            verify(editor("amount") === null, "a reversal has no amount")
            editor("description").text = "Yanlış kayıt düzeltmesi"
            submit()
            const sent = previewBody()
            compare(sent.kind, "REVERSE")
            compare(sent.target_id, "op-1")
            verify(!("amount" in sent))
            verify(!("account_id" in sent))
        }

        function test_detailLinks() {
            openLedger()
            Clicks.at(this, findChild(control("treasuryTable"), "treasuryTableOpen1"))
            const detail = control("treasuryDetail")
            tryCompare(detail, "opened", true)
            compare(findChild(detail.contentItem, "treasuryDetailCard").badge, "CARİYE BAĞLI")
            Clicks.at(this, control("treasuryDetailPurchase"))
            tryCompare(detail, "opened", false)
            compare(purchaseSpy.signalArguments[0][0], "p-118")

            Clicks.at(this, findChild(control("treasuryTable"), "treasuryTableOpen1"))
            tryCompare(detail, "opened", true)
            Clicks.at(this, control("treasuryDetailParty"))
            compare(partySpy.signalArguments[0][0], "f-7")
        }

        function test_transferNeedsADestination() {
            openLedger()
            beginWith("TRANSFER", { "amount": "1000", "description": "Bankaya yatırılan nakit" })
            const picker = control("treasuryDestination")
            verify(picker.visible)
            submit()
            tryVerify(() => findChild(picker, "treasuryDestinationOpen").activeFocus)
            compare(requestsTo("preview").length, 0)

            // The opened account itself is left to the server to judge.
            picker.choose({ "id": "t-1", "name": "Merkez kasa" })
            submit()
            const sent = previewBody()
            compare(sent.destination_id, "t-1")
            compare(sent.account_id, "t-1")
        }

        function test_reviewNeedsTheHash() {
            openLedger()
            preview = ({ "effects": [] })
            beginWith("INCOME", { "amount": "10", "description": "Faiz geliri" })
            submit()
            settle()
            tryCompare(control("treasuryReview"), "opened", true)
            compare(control("treasuryReviewConfirm").enabled, false)
        }

        function test_saveOnLedgerPage2ReloadsBalanceAndPage() {
            openLedger()
            control("treasuryTable").pageRequested(2)
            settle()
            beginWith("INCOME", { "amount": "512,5", "description": "Hurda satışı geliri" })
            submit()
            settle()
            const review = control("treasuryReview")
            tryCompare(review, "opened", true)
            compare(findChild(review, "reviewCard").facts[0].value, "12450.00 → 12962.50 TRY")
            account = Object.assign({}, account, { "balance": "12962.50" })
            backend.clearRequests()
            Clicks.at(this, control("treasuryReviewConfirm"))
            settle()
            compare(backend.requests().map(request => request.path),
                    ["/api/v1/treasury/operations", "/api/v1/treasury/accounts/t-1",
                     "/api/v1/treasury/accounts/t-1/entries"])
            compare(requestsTo("accounts/t-1/entries")[0].query.page, "2")
            compare(control("treasuryStatus").text, "Nakit kasa · Güncel bakiye: 12962.50 TRY")
            tryCompare(control("treasuryResult"), "opened", true)
            compare(findChild(control("treasuryResult").contentItem, "treasuryResultCard").title, "Diğer para girişi")
            verify(!page.editing && !page.reviewing)
        }

        function test_newAccountReloadsFirstListPage() {
            page.searchText = "garanti"
            page.refreshPage(2)
            settle()
            beginWith("ACCOUNT", { "code": "POS-02", "name": "Garanti POS" })
            submit()
            settle()
            tryCompare(control("treasuryReview"), "opened", true)
            backend.clearRequests()
            Clicks.at(this, control("treasuryReviewConfirm"))
            settle()
            compare(pairs(requestsTo("accounts")[0].query), "page=1&search=garanti")
        }

        function test_backToTheEntryMakesANewPreview() {
            openLedger()
            beginWith("INCOME", { "amount": "10", "description": "Faiz geliri" })
            submit()
            settle()
            tryCompare(control("treasuryReview"), "opened", true)
            Clicks.at(this, findChild(control("treasuryReview").footer, "reviewBackButton"))
            tryCompare(control("treasuryEntryDialog"), "opened", true)
            compare(editor("amount").text, "10", "the typed values stay")
            submit()
            settle()
            compare(requestsTo("preview").length, 2)
            verify(requestsTo("preview")[0].json.idempotency_key !== requestsTo("preview")[1].json.idempotency_key)
        }

        function test_previewWhileHiddenWaitsForTheShow() {
            openLedger()
            backend.routeFunction("POST", "/api/v1/treasury/preview", request => ({ "json": preview, "held": true }))
            beginWith("INCOME", { "amount": "10", "description": "Faiz geliri" })
            submit()
            tryVerify(() => backend.heldCount() === 1)
            page.visible = false
            backend.releaseAll()
            settle()
            verify(page.reviewing)
            verify(control("treasuryReview") === null || !control("treasuryReview").opened)
            page.visible = true
            tryCompare(control("treasuryReview"), "opened", true)
        }

        function test_hidingKeepsTheTypedEntry() {
            openLedger()
            beginWith("EXPENSE", { "amount": "75", "description": "Kargo ücreti" })
            page.visible = false
            tryCompare(control("treasuryEntryDialog"), "opened", false)
            backend.clearRequests()
            page.visible = true
            tryCompare(control("treasuryEntryDialog"), "opened", true)
            compare(editor("amount").text, "75")
            compare(requestsTo("accounts/t-1").length, 0, "nothing is reloaded under an open entry")
        }

        function test_uncertainSaveLocksTheOperations() {
            openLedger()
            backend.routeError("POST", "/api/v1/treasury/operations", 503, "Sunucu şu anda yanıt vermiyor.")
            beginWith("INCOME", { "amount": "10", "description": "Faiz geliri" })
            submit()
            settle()
            tryCompare(control("treasuryReview"), "opened", true)
            Clicks.at(this, control("treasuryReviewConfirm"))
            settle()
            verify(backend.treasury.pending)
            for (const name of ["treasuryOpening", "treasuryTransfer", "treasuryIncome", "treasuryExpense",
                                "treasuryBack"])
                compare(control(name).enabled, false, name)
            verify(page.refreshBusy)
            compare(control("treasuryBanner").severity, "pending")
            const retry = control("treasuryRetry")
            verify(retry.visible)

            backend.route("POST", "/api/v1/treasury/operations",
                          { "id": "op-9", "kind": "INCOME", "entries": [{ "id": "m-9" }] })
            backend.clearRequests()
            Clicks.at(this, retry)
            settle()
            compare(requestsTo("operations").length, 1)
            verify(!backend.treasury.pending)
            tryCompare(control("treasuryResult"), "opened", true)
        }

        // A save whose answer never came: the connection closes once the
        // request is read. Every later arrival is saved.
        function holdSave(kind) {
            backend.routeFunction("POST", "/api/v1/treasury/operations", request => (
                requestsTo("operations").length === 1
                    ? { "hangUp": true }
                    : { "json": { "id": "op-9", "kind": kind || "INCOME", "entries": [{ "id": "m-9" }] } }))
            beginWith(kind || "INCOME", { "amount": "10", "description": "Faiz geliri" })
            submit()
            settle()
            tryCompare(control("treasuryReview"), "opened", true)
            Clicks.at(this, control("treasuryReviewConfirm"))
            settle()
            verify(backend.treasury.pending)
        }

        // The held save's sentence stays, whatever searches answer meanwhile,
        // and the table tells what it has rather than loading for ever.
        // A search that fails meanwhile shows no rows of another query and
        // no count for them, and its failure is the list's own, said over
        // the table, not a line of the held save's banner.
        function test_pendingSentenceOutlivesTheReads() {
            openLedger()
            holdSave("EXPENSE")
            const banner = control("treasuryBanner")
            const held = backend.treasury.message
            verify(held.indexOf("işlem kaydedilmiş olabilir") >= 0, held)
            compare(banner.visible, true)
            compare(banner.severity, "pending")

            control("treasurySearch").text = "kira"
            page.searchEdited("kira")
            tryVerify(() => requestsTo("accounts/t-1/entries").length === 1)
            settle()
            compare(backend.treasury.message, held)
            compare(banner.visible, true)
            compare(banner.text, held)
            verify(control("treasuryRetry").visible)
            const footer = findChild(control("treasuryTable"), "treasuryTablePaginationSummary")
            compare(footer.text, "Sayfa 1 / 2 · 30 kayıt")

            const table = control("treasuryTable")
            const failure = findChild(table, "treasuryTableFailure")
            const empty = findChild(table, "treasuryTableEmpty")
            const heldOnly = () => {
                compare(backend.treasury.message, held)
                compare(banner.text, held)
                compare(banner.severity, "pending")
                verify(control("treasuryRetry").visible)
            }
            compare(failure.visible, false)

            // The same search read again fails: its rows stay with the failure.
            backend.routeError("GET", "/api/v1/treasury/accounts/t-1/entries", 500, "Defter okunamadı.")
            page.refreshPage()
            settle()
            heldOnly()
            compare(table.rows.length, movements.length)
            compare(findChild(failure, "feedbackText").text, "Defter okunamadı.")
            compare(footer.text, "Sayfa 1 / 2 · 30 kayıt")

            // A new search whose account read fails, then one whose ledger
            // read fails: none of the old rows, no count, no totals, no
            // empty list.
            backend.routeFunction("GET", "/api/v1/treasury/accounts/t-1/entries", request => ({
                "json": { "items": movements, "total": 30, "page": 1, "summary": summary }
            }))
            for (const step of [{ "search": "kargo", "path": "/api/v1/treasury/accounts/t-1",
                                  "sentence": "Hesap okunamadı." },
                                { "search": "nakliye", "path": "/api/v1/treasury/accounts/t-1/entries",
                                  "sentence": "Defter okunamadı." }]) {
                page.refreshPage()
                settle()
                compare(table.rows.length, movements.length)
                backend.routeError("GET", step.path, 500, step.sentence)
                control("treasurySearch").text = step.search
                page.searchEdited(step.search)
                tryVerify(() => findChild(failure, "feedbackText").text === step.sentence, 5000, step.search)
                settle()
                heldOnly()
                compare(table.rows.length, 0, step.search)
                compare(footer.text, "", step.search)
                compare(control("treasuryTileValue_opening").text, "— TRY", "no totals of another query")
                compare(empty.visible, false, step.search)
                compare(failure.visible, true, step.search)
                backend.routeFunction("GET", "/api/v1/treasury/accounts/t-1", request => ({ "json": account }))
                backend.routeFunction("GET", "/api/v1/treasury/accounts/t-1/entries", request => ({
                    "json": { "items": movements, "total": 30, "page": 1, "summary": summary }
                }))
            }

            // The reads work again: the rows of the search, and the held
            // sentence alone.
            page.refreshPage()
            settle()
            heldOnly()
            compare(table.rows.length, movements.length)
            compare(failure.visible, false)
            compare(footer.text, "Sayfa 1 / 2 · 30 kayıt")
        }

        // Shown again, the page reopens the entry in its held state; its own
        // retry sends the same request with the same key.
        function test_heldEntryRetriesInItsDialog() {
            openLedger()
            holdSave()
            page.visible = false
            page.visible = true
            const dialog = control("treasuryEntryDialog")
            tryCompare(dialog, "opened", true)
            const banner = findChild(dialog.contentItem, "entryErrorBanner")
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            compare(banner.text, backend.treasury.message)
            const retry = control("treasuryEntryRetry")
            verify(retry.visible)
            waitForItemPolished(retry.parent)
            Frames.next(dialog.contentItem)
            Clicks.at(this, retry)
            settle()
            const sent = requestsTo("operations")
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body)
            compare(sent[1].json.idempotency_key, sent[0].json.idempotency_key)
            verify(!backend.treasury.pending)
        }

        function test_narrowOperationsAndFilters() {
            openLedger()
            page.width = 480
            tryCompare(control("treasuryOpening"), "visible", false)
            verify(control("treasuryTransfer").visible)
            Clicks.at(this, control("treasuryMore"))
            const menu = control("treasuryOperations")
            tryCompare(menu, "opened", true)
            compare([menu.itemAt(0).text, menu.itemAt(1).text, menu.itemAt(2).text],
                    ["Devir bakiyesi", "Diğer para girişi", "Diğer para çıkışı"])
            menu.close()
            tryCompare(menu, "opened", false)

            const before = [page.startText, page.endText]
            Clicks.at(this, control("treasuryFilterButton"))
            const dialog = control("treasuryFiltersDialog")
            tryCompare(dialog, "opened", true)
            compare(filterEditor("start").text, before[0])
            filterEditor("start").text = "2026-11-01"
            Clicks.at(this, control("treasuryFiltersCancel"))
            const discard = control("treasuryFiltersDiscard")
            tryCompare(discard, "opened", true)
            Clicks.at(this, findChild(discard.footer, "discardConfirmButton"))
            tryCompare(dialog, "opened", false)
            compare([page.startText, page.endText], before, "cancelling keeps the period")

            Clicks.at(this, control("treasuryFilterButton"))
            tryCompare(dialog, "opened", true)
            filterEditor("start").text = "2026-11-01"
            filterEditor("end").text = "2026-10-01"
            Clicks.at(this, control("treasuryFiltersAdd"))
            compare(filterEditor("end").errorText, "Bitiş tarihi başlangıçtan önce olamaz.")
            verify(dialog.opened)
            filterEditor("end").text = "2026-11-30"
            filterEditor("direction").currentIndex = 1
            backend.clearRequests()
            Clicks.at(this, control("treasuryFiltersAdd"))
            tryCompare(dialog, "opened", false)
            settle()
            compare(page.directionIndex, 1)
            compare(control("treasuryPeriod").text, "2026-11-01 → 2026-11-30 · TRY defteri")
            compare(pairs(requestsTo("accounts/t-1/entries")[0].query),
                    "account_id=t-1&direction=IN&end=2026-11-30&page=1&start=2026-11-01")
        }

        function test_signOutReturnsToAnEmptyList() {
            openLedger()
            page.setPeriod("2026-11-01", "2026-11-30")
            page.directionIndex = 2
            control("treasurySearch").text = "kira"
            page.searchText = "kira"
            beginWith("INCOME", { "amount": "10", "description": "Faiz geliri" })
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            verify(!page.profile)
            verify(!page.editing)
            tryCompare(control("treasuryEntryDialog"), "opened", false)
            compare(editor("amount").text, "")
            compare(control("treasurySearch").text, "")
            compare([page.startText, page.endText, page.directionIndex], ["2026-11-01", "2026-11-30", 2])
            compare(control("treasuryStart").text, "2026-11-01")
        }

        function test_warningAndKinds_data() {
            return [
                { tag: "two unbooked", answer: { "unbooked_settlements": 2 }, warning: true },
                { tag: "none unbooked", answer: { "unbooked_settlements": 0 }, warning: false },
                { tag: "no count", answer: {}, warning: false }
            ]
        }
        function test_warningAndKinds(data) {
            listAnswer = data.answer
            page.refreshPage()
            settle()
            const warning = control("treasuryWarning")
            compare(warning.text !== "", data.warning)
            if (data.warning)
                verify(warning.text.indexOf("Önceki sürümdeki 2 ödeme kasa hesabına atanmadı.") === 0)
        }

        function test_unknownKind() {
            account = Object.assign({}, account, { "kind": "CRYPTO" })
            const table = control("treasuryTable")
            compare(table.cell(accounts[1], table.columns[1]), "Banka / EFT")
            compare(table.cell({ "kind": "CRYPTO" }, table.columns[1]), "CRYPTO")
            openLedger()
            compare(control("treasuryStatus").text, " · Güncel bakiye: 12450.00 TRY")
        }

        // A read that fails leaves what was shown, under its message.
        function test_aFailedReadInTheLedgerKeepsWhatWasShown() {
            openLedger()
            const rows = control("treasuryTable").rows.length
            verify(rows > 0)
            const opening = control("treasuryTileValue_opening").text
            verify(opening !== "— TRY")
            backend.routeError("GET", "/api/v1/treasury/accounts/t-1", 500, "Hesap okunamadı.")
            page.refreshPage()
            settle()
            verify(page.profile)
            compare(control("treasuryTable").rows.length, rows)
            compare(control("treasuryTileValue_opening").text, opening)
            compare(control("treasuryStatus").text, "Nakit kasa · Güncel bakiye: 12450.00 TRY")
            compare(control("treasuryBanner").text, "Hesap okunamadı.")
            compare(requestsTo("accounts/t-1/entries").length, 0)
        }

        // A first read of the accounts that fails leaves an empty table under
        // the banner: the table says nothing of an empty list until a read
        // tells it so.
        function test_aFailedFirstReadShowsOnlyTheError_data() {
            return [
                { tag: "server error", status: 500, body: null },
                { tag: "not a page", status: 200, body: ["t-1"] },
                { tag: "rows of the wrong type", status: 200, body: { "items": "yok", "total": 2 } }
            ]
        }
        function test_aFailedFirstReadShowsOnlyTheError(data) {
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            if (data.body === null)
                backend.routeError("GET", "/api/v1/treasury/accounts", data.status, "Hesaplar okunamadı.")
            else
                backend.route("GET", "/api/v1/treasury/accounts", data.body)
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            page.refreshPage()
            settle()
            verify(page.controller.failed)
            compare(control("treasuryTable").rows.length, 0)
            verify(control("treasuryBanner").text !== "")
            compare(control("treasuryBanner").visible, true)
            compare(control("treasuryTableEmpty").visible, false)
            // An empty list read afterwards says so again.
            backend.route("GET", "/api/v1/treasury/accounts", { "items": [], "total": 0, "page": 1 })
            page.refreshPage()
            settle()
            verify(!page.controller.failed)
            compare(control("treasuryTableEmpty").visible, true)
        }

        // Opening an account that cannot be read leaves the account list in view.
        function test_aFailedOpeningKeepsTheAccounts() {
            const rows = control("treasuryTable").rows.length
            verify(rows > 0)
            backend.routeError("GET", "/api/v1/treasury/accounts/t-1", 500, "Hesap okunamadı.")
            page.controller.openAccount("t-1")
            settle()
            verify(!page.profile)
            compare(control("treasuryTable").rows.length, rows)
            compare(control("treasuryBanner").text, "Hesap okunamadı.")
        }
    }
}
