import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The finance page over the real finance controller and a fake server: the
// filters each list sends, the profile, the row actions and menus, the queued
// purchase payment, the banner with its retry, hiding and the end of a
// session. Operations are observed where they start: the kind and record the
// page begins them with.
Item {
    id: root
    width: 1000
    height: 800

    QmlTestBackend {
        id: backend
    }

    FinancePage {
        id: page
        width: root.width
        height: root.height
        controller: backend.finance
        lookup: backend.lookup
        session: backend.session
    }

    TestCase {
        name: "FinancePage"
        when: windowShown

        readonly property var accounts: [
            { "id": "a-1", "name": "Demir Yapı Malzemeleri Ltd. Şti.", "party_kind": "CUSTOMER",
              "balance": "18450.00", "unreviewed": 2 },
            { "id": "a-2", "name": "Akdeniz Kablo A.Ş.", "party_kind": "SUPPLIER", "balance": "-7200.50",
              "unreviewed": 0 }
        ]
        readonly property var account: ({
            "id": "a-1", "name": "Demir Yapı Malzemeleri Ltd. Şti.", "party_kind": "CUSTOMER",
            "balance": "18450.00", "balance_meaning": "Firma alacaklı", "unreviewed": 2
        })
        // The rows each list answers, by the last part of its path.
        property var rows: ({})

        function control(name) {
            return findChild(page, name)
        }
        function dialog(name) {
            return findChild(page, name)
        }
        function listRequests(path) {
            return backend.requestsTo("/api/v1/finance/" + path)
        }
        function lastQuery(path) {
            const reads = listRequests(path)
            verify(reads.length > 0, "a request to " + path)
            return reads[reads.length - 1].query
        }
        // A query as "key=value" pairs in key order, for comparing.
        function pairs(query) {
            return Object.keys(query).sort().map(key => key + "=" + query[key]).join("&")
        }
        function settle() {
            tryCompare(backend.finance, "busy", false)
            tryVerify(() => backend.repliesAwaited() === 0)
        }

        function serveList(section) {
            backend.routeFunction("GET", "/api/v1/finance/" + section, request => {
                const items = rows[section] || []
                return { "json": { "items": items, "total": items.length, "page": 1 } }
            })
        }

        function signIn() {
            for (const section of ["accounts", "dues", "instruments", "loans", "sources"])
                serveList(section)
            backend.route("GET", "/api/v1/finance/accounts/a-1", account)
            backend.routeFunction("GET", "/api/v1/finance/accounts/a-1/entries", request => ({
                "json": { "items": rows.entries || [], "total": (rows.entries || []).length }
            }))
            backend.route("GET", "/api/v1/finance/accounts/a-7",
                          { "id": "a-7", "name": "Anadolu Bankası", "party_kind": "LENDER", "balance": "-50000" })
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
        }

        function init() {
            rows = { "accounts": accounts }
            page.width = root.width
            page.visible = true
            signIn()
            page.partyKind = ""
            page.overdueOnly = false
            page.editing = false
            page.reviewing = false
            page.action = "PAYMENT"
            page.refreshPage()
            settle()
            backend.clearRequests()
        }

        function typeSearch(text) {
            const field = control("financeSearch")
            Clicks.press(this, field)
            for (const character of text)
                keyClick(character)
        }

        function openProfile() {
            page.beginAccount("a-1")
            settle()
            compare(page.section, "entries")
            backend.clearRequests()
        }

        function clickRow(index) {
            const table = control("financeTable")
            tryVerify(() => findChild(table, "financeTableOpen" + index) !== null)
            Clicks.press(this, findChild(table, "financeTableOpen" + index))
        }

        function showSection(key) {
            Clicks.press(this, control("financeTab_" + key))
            settle()
        }

        // Holds a write whose outcome stays unknown: previewed, then saved
        // against a server that fails.
        function leaveWritePending() {
            backend.route("POST", "/api/v1/finance/preview", { "expected_hash": "h-1", "effects": [] })
            backend.routeError("POST", "/api/v1/finance/operations", 503, "Sunucu şu anda yanıt vermiyor.")
            page.controller.preview({ "kind": "OPENING", "amount": "10" })
            settle()
            page.controller.save()
            settle()
            verify(page.controller.pending)
        }

        function test_searchWaitsForThePause() {
            typeSearch("abc")
            compare(backend.finance.busy, false, "nothing is sent while typing")
            tryVerify(() => listRequests("accounts").length === 1)
            settle()
            const reads = listRequests("accounts")
            compare(reads.length, 1, "one load for the three keys")
            compare(pairs(reads[0].query), "page=1&search=abc")

            keyClick(Qt.Key_Return)
            compare(backend.finance.busy, true, "Enter loads at once")
            settle()
            compare(listRequests("accounts").length, 2)
        }

        function test_filtersOfTheList_data() {
            const party = index => () => {
                const select = control("financeParty")
                select.currentIndex = index
                select.activated(index)
            }
            return [
                { tag: "lenders", act: party(3), path: "accounts", query: "kind=LENDER&page=1" },
                { tag: "all parties", act: () => { party(2)(); settle(); party(0)() }, path: "accounts",
                  query: "page=1" },
                { tag: "overdue ticked", act: () => { showSection("dues"); Clicks.press(this, control("financeOverdue")) },
                  path: "dues", query: "overdue=true&page=1" },
                { tag: "overdue unticked", act: () => {
                        showSection("dues")
                        Clicks.press(this, control("financeOverdue"))
                        settle()
                        Clicks.press(this, control("financeOverdue"))
                    }, path: "dues", query: "page=1" },
                { tag: "loans after a search", act: () => {
                        typeSearch("demir")
                        keyClick(Qt.Key_Return)
                        settle()
                        showSection("loans")
                    }, path: "loans", query: "page=1" },
            ]
        }
        function test_filtersOfTheList(data) {
            data.act()
            settle()
            compare(pairs(lastQuery(data.path)), data.query)
            if (data.path === "loans")
                compare(control("financeSearch").text, "", "the search text is cleared")
        }

        function test_profileFilters_data() {
            return [
                { tag: "dues", section: "dues", path: "dues", query: "account_id=a-1&page=1&search=fatura" },
                { tag: "instruments", section: "instruments", path: "instruments",
                  query: "account_id=a-1&page=1&search=fatura" },
                { tag: "sources", section: "sources", path: "sources", query: "account_id=a-1&page=1" },
                { tag: "entries", section: "entries", path: "accounts/a-1/entries", query: "account_id=a-1&page=1" },
            ]
        }
        function test_profileFilters(data) {
            openProfile()
            if (data.section !== "entries")
                showSection(data.section)
            page.searchText = "fatura"
            page.refreshPage()
            settle()
            compare(pairs(lastQuery(data.path)), data.query)
        }

        function test_profileViewAndBack() {
            page.width = 420
            openProfile()
            compare(page.sectionKeys, ["entries", "dues", "instruments", "sources"])
            compare(findChild(page, "pageHeader").title, "Demir Yapı Malzemeleri Ltd. Şti.")
            compare(control("financeAccountStatus").text, "Müşteri · Firma alacaklı · 18450.00 TRY")
            compare(control("financeWarning").text,
                    "2 eski belge incelenmeyi bekliyor. Gösterilen bakiye yalnız doğrulanan kayıtlardır.")
            compare(findChild(control("financeActions"), "financePaymentAction").visible, true)

            // The strip follows the section, also to its far end, whose
            // button lies outside the strip's visible part.
            page.switchSection("sources")
            settle()
            const strip = control("financeSections")
            const button = control("financeTab_sources")
            tryVerify(() => button.x + button.width <= strip.contentX + strip.width + 0.5)
            verify(strip.contentX > 0, "a narrow strip scrolls")
            verify(control("financeWarning").text.startsWith("Bu belgelerin ödeme koşulu bilinmiyor"))

            page.switchSection("dues")
            settle()
            typeSearch("fatura")
            Clicks.press(this, control("financeBack"))
            settle()
            compare(page.profile, false)
            compare(page.section, "accounts")
            compare(page.searchText, "fatura", "the search text stays")
            compare(lastQuery("accounts").search, "fatura")
            compare(findChild(page, "pageHeader").title, "Cari hesaplar")
        }

        function test_sectionsWaitWhileBusy() {
            backend.route("GET", "/api/v1/finance/accounts", { "items": [], "total": 0 }, { "held": true })
            page.refreshPage()
            tryVerify(() => backend.heldCount() === 1)
            compare(control("financeTab_dues").enabled, false)
            page.switchSection("dues")
            compare(page.section, "accounts", "a section press while busy changes nothing")
            compare(listRequests("dues").length, 0)
            backend.releaseAll()
            settle()
        }

        function test_dueRows_data() {
            const due = {
                "id": "c-1", "account_id": "a-1", "name": "Demir Yapı", "description": "FTR-2026-0142",
                "due_date": "2026-05-10", "amount": "400.00", "remaining": "400.00"
            }
            // A supplier's due, as the server lists it: every figure negative.
            const payable = {
                "id": "c-2", "account_id": "a-2", "name": "Bora Tekstil", "description": "ALF-2026-0031",
                "due_date": "2026-05-20", "amount": "-18410.5000", "remaining": "-18410.5000"
            }
            return [
                { tag: "wholly reserved", row: Object.assign({}, due, { "available": "0.0000" }), payment: null },
                { tag: "partly reserved", row: Object.assign({}, due, { "available": "150", "remaining": "400" }),
                  payment: { "remaining": "150", "direction": "IN" } },
                { tag: "no reservation", row: due, payment: { "remaining": "400.00", "direction": "IN" } },
                { tag: "payable", row: Object.assign({}, due, { "amount": "-400.00", "remaining": "-400.00" }),
                  payment: { "remaining": "400.00", "direction": "OUT" } },
                { tag: "payable, nothing reserved", row: Object.assign({}, payable, { "available": "-18410.5000" }),
                  payment: { "remaining": "18410.5000", "direction": "OUT" } },
                { tag: "payable without available", row: payable,
                  payment: { "remaining": "18410.5000", "direction": "OUT" } },
                { tag: "payable, partly reserved", row: Object.assign({}, payable, { "available": "-5000.0000" }),
                  payment: { "remaining": "5000.0000", "direction": "OUT" } },
                { tag: "payable, wholly reserved", row: Object.assign({}, payable, { "available": "-0.0000" }),
                  payment: null },
                // The way a due is paid is its amount's: figures that go
                // another way, or no amount to tell it, make no due to pay
                // from, and the list says that it could not be read.
                { tag: "a receivable with a payable's amount left unreserved",
                  row: Object.assign({}, due, { "amount": "36500.0000", "remaining": "21500.0000",
                                                "available": "-21500.0000" }), payment: undefined },
                { tag: "a receivable with a payable's amount left",
                  row: Object.assign({}, due, { "remaining": "-400.00" }), payment: undefined },
                { tag: "more left unreserved than left", row: Object.assign({}, due, { "available": "500.00" }),
                  payment: undefined },
                { tag: "without its amount", row: Object.assign({}, payable, { "amount": undefined }),
                  payment: undefined },
            ]
        }
        function test_dueRows(data) {
            rows = { "dues": [data.row] }
            showSection("dues")
            if (data.payment === undefined) {
                verify(backend.finance.failed, "the list could not be read")
                compare(findChild(control("financeTable"), "financeTableOpen0"), null, "no row to open")
                compare(page.action === "PAYMENT" && page.editing, false, "no payment")
                return
            }
            clickRow(0)
            if (data.payment === null) {
                const information = dialog("financeInformation")
                verify(information && information.opened, "the information dialog opens")
                verify(findChild(information, "financeInformationText").text.startsWith(
                           "Bu belgenin kalan tutarı çek veya senede ayrılmıştır."))
                compare(JSON.stringify(page.purchaseContext), "{}", "no payment")
                information.close()
                return
            }
            compare(page.action, "PAYMENT")
            compare(page.purchaseContext.charge_id, data.row.id)
            compare(page.purchaseContext.document_no, data.row.description)
            compare(page.purchaseContext.remaining, data.payment.remaining)
            compare(page.purchaseContext.direction, data.payment.direction)
            compare(page.selected.account_id, data.row.account_id, "the row's own keys travel along")
            // The payment opens at the amount left to pay, which its own
            // check accepts: the preview goes out with it.
            const entry = dialog("financeEntryDialog")
            tryVerify(() => entry && entry.opened, 5000, "the entry dialog opens")
            compare(findChild(entry.contentItem, "financeForm_amount").text, data.payment.remaining)
            backend.route("POST", "/api/v1/finance/preview", { "expected_hash": "h-1", "effects": [] })
            Clicks.at(this, findChild(entry.footer, "previewFinanceAction"))
            settle()
            const previews = backend.requestsTo("/api/v1/finance/preview")
            compare(previews.length, 1, "the amount passes the form's check")
            compare(previews[0].json.amount, data.payment.remaining)
            compare(previews[0].json.direction, data.payment.direction)
            compare(previews[0].json.allocations[0].charge_id, data.row.id)
            page.cancelOperation()
            for (const open of [dialog("financeEntryDialog"), dialog("financeReview")])
                if (open)
                    open.close()
        }

        function test_rowsThatOpenAProfile_data() {
            return [
                { tag: "account", section: "accounts", row: accounts[0], path: "/api/v1/finance/accounts/a-1" },
                { tag: "loan", section: "loans",
                  row: { "account_id": "a-7", "contract_no": "KRD-2025-118", "bank": "Anadolu Bankası",
                         "principal": "50000.00", "balance": "31250.00" },
                  path: "/api/v1/finance/accounts/a-7" },
            ]
        }
        function test_rowsThatOpenAProfile(data) {
            rows = { "accounts": accounts, "loans": [data.row] }
            if (data.section !== "accounts")
                showSection(data.section)
            backend.clearRequests()
            clickRow(0)
            settle()
            compare(backend.requests()[0].path, data.path)
            compare(page.profile, true)
            compare(page.section, "entries")
        }

        function test_entryMenu_data() {
            return [
                { tag: "reversed settlement",
                  entry: { "id": "e-1", "kind": "SETTLEMENT", "is_reversed": true, "operation_kind": "PAYMENT" },
                  match: false, reverse: false },
                { tag: "settlement classified from a receipt",
                  entry: { "id": "e-2", "kind": "SETTLEMENT", "operation_kind": "CLASSIFY", "source_family": "RECEIPT" },
                  match: true, reverse: false },
                { tag: "settlement classified from a sale",
                  entry: { "id": "e-3", "kind": "SETTLEMENT", "operation_kind": "CLASSIFY", "source_family": "SALE" },
                  match: true, reverse: true },
                { tag: "charge of a payment operation",
                  entry: { "id": "e-4", "kind": "CHARGE", "operation_kind": "PAYMENT" }, match: false, reverse: true },
                { tag: "charge of a classification",
                  entry: { "id": "e-5", "kind": "CHARGE", "operation_kind": "CLASSIFY", "source_family": "SALE" },
                  match: false, reverse: false },
            ]
        }
        function test_entryMenu(data) {
            rows = { "accounts": accounts, "entries": [data.entry] }
            openProfile()
            clickRow(0)
            const menu = findChild(page, "financeEntryMenu")
            tryVerify(() => menu.opened)
            compare(findChild(menu, "financeEntryInspect").enabled, true)
            compare(findChild(menu, "financeEntryMatch").enabled, data.match)
            compare(findChild(menu, "financeEntryAllocations").enabled, data.match)
            compare(findChild(menu, "financeEntryReverse").enabled, data.reverse)
            menu.close()
        }

        function test_allocationsOfASettlement() {
            const settlement = { "id": "e-9", "kind": "SETTLEMENT", "description": "Havale", "amount": "-1500.00",
                                 "operation_kind": "PAYMENT", "unallocated": "250.00" }
            rows = { "accounts": accounts, "entries": [settlement] }
            backend.route("GET", "/api/v1/finance/entries/e-9/allocations", {
                "items": [{ "id": "al-1", "description": "FTR-2026-0142", "amount": "1250.00" }], "total": 1 })
            openProfile()
            clickRow(0)
            const menu = findChild(page, "financeEntryMenu")
            tryVerify(() => menu.opened)
            findChild(menu, "financeEntryAllocations").triggered()
            const allocations = dialog("financeAllocationsDialog")
            verify(allocations && allocations.opened)
            settle()
            compare(page.allocationSettlementId, "e-9")
            compare(backend.requests()[0].path, "/api/v1/finance/entries/e-9/allocations")
            const table = findChild(allocations, "financeAllocationsTable")
            tryVerify(() => findChild(table, "financeAllocationsTableOpen0") !== null)
            Clicks.press(this, findChild(table, "financeAllocationsTableOpen0"))
            compare(page.action, "UNMATCH")
            compare(page.selected.id, "al-1")
            allocations.close()
        }

        function test_instrumentMenu_data() {
            return [
                { tag: "received, in the portfolio", status: "PORTFOLIO", direction: "IN", event: true },
                { tag: "given, cleared", status: "CLEARED", direction: "OUT", event: true },
                { tag: "bounced", status: "BOUNCED", direction: "IN", event: false },
                { tag: "returned", status: "RETURNED", direction: "IN", event: false },
                { tag: "cancelled", status: "CANCELLED", direction: "OUT", event: false },
                // A status the client does not know is shown as missing, and
                // the menu says why no change is offered.
                { tag: "a status not known", status: "PROTESTED", direction: "IN", event: false,
                  unknown: true },
            ]
        }
        function test_instrumentMenu(data) {
            rows = { "accounts": accounts, "instruments": [{
                "id": "i-1", "number": "ÇEK-004512", "name": "Demir Yapı", "due_date": "2026-06-30",
                "amount": "12500.00", "status": data.status, "direction": data.direction, "revision": 3 }] }
            backend.route("GET", "/api/v1/finance/instruments/i-1/events", { "items": [], "total": 0 })
            showSection("instruments")
            backend.clearRequests()
            clickRow(0)
            const menu = findChild(page, "financeInstrumentMenu")
            tryVerify(() => menu.opened)
            compare(findChild(menu, "financeInstrumentEvent").enabled, data.event)
            compare(findChild(menu, "financeInstrumentHistory").enabled, true)
            compare(findChild(menu, "financeInstrumentMenuUnknown").visible, data.unknown === true)
            if (data.unknown)
                compare(page.selected.status, undefined, "the status was not taken")
            settle()
            compare(backend.requests()[0].path, "/api/v1/finance/instruments/i-1/events", "its events load")
            menu.close()
        }

        function test_purchasePayment_data() {
            return [
                { tag: "while a load runs", charge: "c-7", pending: false, opens: true },
                { tag: "without a charge", charge: "", pending: false, opens: false },
                { tag: "while a write is pending", charge: "c-7", pending: true, opens: false },
            ]
        }
        function test_purchasePayment(data) {
            if (data.pending)
                leaveWritePending()
            // The page shows a profile whose entries are still on their way.
            backend.route("GET", "/api/v1/finance/accounts/a-1/entries",
                          { "items": [{ "id": "e-1", "kind": "CHARGE" }], "total": 1 }, { "held": true })
            if (!data.pending) {
                page.beginAccount("a-1")
                tryVerify(() => backend.heldCount() === 1)
            }
            const context = { "account_id": "a-2", "name": "Akdeniz Kablo A.Ş.", "remaining": "3200.00",
                              "direction": "OUT", "document_no": "ALS-2026-0031" }
            if (data.charge !== "")
                context.charge_id = data.charge
            page.beginPurchasePayment(context)
            if (data.pending) {
                compare(JSON.stringify(page.queuedPurchase), "{}", "nothing is queued")
                compare(JSON.stringify(page.purchaseContext), "{}")
                return
            }
            compare(page.profile, false)
            compare(page.section, "accounts")
            compare(JSON.stringify(page.purchaseContext), "{}", "not while the page is busy")
            backend.releaseAll()
            settle()
            compare(page.controller.listing.items.length, accounts.length, "the table shows accounts")
            compare(page.controller.listing.items[0].id, "a-1")
            if (data.opens) {
                compare(page.action, "PAYMENT")
                compare(page.purchaseContext.charge_id, "c-7")
                compare(JSON.stringify(page.queuedPurchase), "{}")
            } else {
                compare(JSON.stringify(page.purchaseContext), "{}", "never opens")
            }
        }

        function test_failedLoadShowsTheMessage() {
            backend.routeError("GET", "/api/v1/finance/dues", 422, "Vade listesi okunamadı.")
            showSection("dues")
            const banner = control("financeBanner")
            compare(banner.visible, true)
            compare(banner.text, "Vade listesi okunamadı.")
            compare(banner.severity, "error")
            compare(control("financeRetry").visible, false)
        }

        function test_uncertainSaveOffersTheRetry() {
            leaveWritePending()
            const banner = control("financeBanner")
            const retry = control("financeRetry")
            compare(banner.severity, "pending")
            compare(banner.text, page.controller.message)
            verify(banner.text !== "")
            compare(retry.visible, true)
            compare(page.refreshBusy, true)
            const first = backend.requestsTo("/api/v1/finance/operations")
            compare(first.length, 1)

            backend.route("POST", "/api/v1/finance/operations",
                          { "id": "op-1", "kind": "PAYMENT", "entries": [] }, { "held": true })
            Clicks.press(this, retry)
            compare(retry.enabled, false, "disabled while busy")
            compare(page.refreshBusy, true)
            tryVerify(() => backend.heldCount() === 1)
            const sent = backend.requestsTo("/api/v1/finance/operations")
            compare(sent.length, 2)
            compare(sent[1].body, first[0].body, "the same write again")
            backend.releaseAll()
            settle()
            compare(page.controller.pending, false)
            compare(retry.visible, false)
        }

        function test_draftGuard() {
            page.editing = true
            page.reviewing = true
            page.begin("OPENING")
            const discard = dialog("financeDiscardDraft")
            verify(discard && discard.opened, "dropping the reviewed operation asks first")
            compare(page.action, "PAYMENT")
            Clicks.press(this, findChild(discard, "discardBackButton"))
            compare(page.deferredAction, null)
            compare(page.action, "PAYMENT")

            page.begin("OPENING")
            tryVerify(() => discard.opened)
            Clicks.press(this, findChild(discard, "discardConfirmButton"))
            tryCompare(page, "action", "OPENING")
            compare(page.deferredAction, null)
        }

        function test_hidingClosesDialogsAndStopsTheSearch() {
            rows = { "accounts": accounts, "dues": [{ "id": "c-1", "amount": "10", "available": "0", "remaining": "10" }] }
            showSection("dues")
            clickRow(0)
            verify(dialog("financeInformation").opened)
            page.searchEdited("x")
            page.visible = false
            tryCompare(dialog("financeInformation"), "opened", false)
            backend.clearRequests()
            page.visible = true
            settle()
            const reads = backend.requests()
            compare(reads.length, 1, "showing reloads once; the typed search was dropped with the timer")
            compare(reads[0].path, "/api/v1/finance/dues")
        }

        function test_signOutReturnsToTheStart() {
            rows = { "accounts": accounts, "entries": [{ "id": "e-1", "kind": "CHARGE", "description": "FTR-1" }] }
            page.partyKind = "SUPPLIER"
            openProfile()
            clickRow(0)
            const menu = findChild(page, "financeEntryMenu")
            tryVerify(() => menu.opened)
            findChild(menu, "financeEntryInspect").triggered()
            tryVerify(() => dialog("financeEntryDetail").opened)
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(page.profile, false)
            compare(page.section, "accounts")
            compare(page.searchText, "")
            compare(JSON.stringify(page.selected), "{}")
            compare(page.partyKind, "SUPPLIER", "the party filter stays")
            for (const name of ["financeEntryDetail", "financeInformation", "financeDiscardDraft",
                                "financeAllocationsDialog", "financeInstrumentHistoryDialog"]) {
                const open = dialog(name)
                verify(!open || !open.opened, name + " is closed")
            }
            compare(menu.opened, false)
        }
    }
}
