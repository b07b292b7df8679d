import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The money and document screens over their shared controllers and a fake
// server: a screen that opens shows only the outcomes of its own requests.
// What the company page was told is not shown on the sales page and the
// other way round; a later opening of the finance, treasury, sales, company
// or documents page shows nothing of an earlier one.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    SalesPage {
        id: salesPage
        anchors.fill: parent
        visible: false
        catalogs: backend.catalogs
        scanner: backend.scanner
        fx: backend.fx
        pos: backend.pos
        lookup: backend.lookup
        controller: backend.business
        session: backend.session
        defaultWarehouse: ({ "id": "wh-merkez", "name": "Merkez depo" })
    }

    CompanyPage {
        id: companyPage
        anchors.fill: parent
        visible: false
        photos: backend.photos
        pos: backend.pos
        controller: backend.business
        opener: backend.opener
    }

    FinancePage {
        id: financePage
        anchors.fill: parent
        visible: false
        controller: backend.finance
        lookup: backend.lookup
        session: backend.session
    }

    TreasuryPage {
        id: treasuryPage
        anchors.fill: parent
        visible: false
        controller: backend.treasury
        lookup: backend.lookup
        session: backend.session
    }

    DocumentsPage {
        id: documentsPage
        anchors.fill: parent
        visible: false
        controller: backend.documents
        lookup: backend.lookup
        inventory: backend.inventory
        session: backend.session
    }

    ExcelImportPage {
        id: importPage
        anchors.fill: parent
        visible: false
        session: backend.session
        controller: backend.imports
    }

    TestCase {
        id: test
        name: "OwnOutcomesMoney"
        when: windowShown

        readonly property var company: ({
            "profile": { "legal_name": "Anadolu Hırdavat A.Ş.", "tax_number": "1234567890" },
            "integration": { "provider": "UYUMSOFT", "environment": "TEST" },
            "credentials_configured": true, "revision": 3 })
        readonly property var saleCalculation: ({ "expected_hash": "h-sale", "lines": [],
                                                  "subtotal": "100.00", "tax_total": "20.00",
                                                  "grand_total": "120.00" })
        readonly property var financePreview: ({ "expected_hash": "h-1", "effects": [] })
        readonly property var formCalculation: ({ "expected_hash": "h-doc", "grand_total": "1250.50" })

        function textOf(item) {
            return item !== null && item.visible ? item.text : ""
        }

        // The screens, each opened, closed and read the way a person meets it.
        readonly property var screens: ({
            "sales": {
                "page": salesPage,
                "banner": function () { return test.textOf(findChild(salesPage, "salesBanner")) }
            },
            "company": {
                "page": companyPage,
                "banner": function () { return test.textOf(findChild(companyPage, "companyBanner")) }
            },
            "posSettings": {
                "page": companyPage,
                "open": function () {
                    const button = findChild(companyPage, "posSettingsButton")
                    tryVerify(() => button !== null && button.visible)
                    Clicks.at(test, button)
                    tryVerify(() => test.posDialog() !== null && test.posDialog().opened)
                },
                "close": function () {
                    test.posDialog().close()
                    tryVerify(() => !test.posDialog().visible)
                },
                "banner": function () {
                    return test.textOf(findChild(test.posDialog().contentItem, "posSettingsBanner"))
                }
            },
            "finance": {
                "page": financePage,
                "banner": function () { return test.textOf(findChild(financePage, "financeBanner")) }
            },
            "treasury": {
                "page": treasuryPage,
                "banner": function () { return test.textOf(findChild(treasuryPage, "treasuryBanner")) }
            },
            "excelImport": {
                "page": importPage,
                "banner": function () { return test.textOf(findChild(importPage, "importMessage")) }
            },
            "documents": {
                "page": documentsPage,
                "banner": function () { return test.textOf(findChild(documentsPage, "accountingDocumentBanner")) }
            },
            // "Yeni belge": the wizard's choice of a kind, over the list.
            "documentWizard": {
                "page": documentsPage,
                "open": function () {
                    // What the button does; the window test presses it.
                    const button = findChild(documentsPage, "newAccountingDocument")
                    tryVerify(() => button !== null && button.visible && button.enabled)
                    button.clicked()
                    tryCompare(documentsPage, "mode", "choose")
                },
                "close": function () { documentsPage.mode = "list" },
                "banner": function () { return test.textOf(findChild(documentsPage, "accountingDocumentBanner")) }
            }
        })

        // What is done on a screen, and what that screen then says.
        readonly property var actions: ({
            "documentListFailed": {
                "screen": "documents",
                "run": function () {
                    backend.routeError("GET", "/api/v1/documents", 500, "Belge listesi alınamadı.")
                    documentsPage.refreshPage()
                },
                "says": "Belge listesi alınamadı."
            },
            "connectionTested": {
                "screen": "company",
                "run": function () { companyPage.testConnection() },
                "says": "Entegratör bağlantısı doğrulandı / TEST"
            },
            "companySaved": {
                "screen": "company",
                "run": function () {
                    companyPage.save(company.profile, company.integration, "", "", false)
                },
                "says": "Firma ayarları kaydedildi."
            },
            "saleSaved": {
                "screen": "sales",
                "run": function () {
                    backend.business.preview({ "kind": "SALE", "customer_id": "cus-1", "lines": [] })
                    tryVerify(() => Object.keys(backend.business.calculation).length > 0, 15000)
                    backend.business.save()
                },
                "says": "Belge kaydedildi."
            },
            "deviceRead": {
                "screen": "posSettings",
                "run": function () { backend.pos.probe() },
                "says": "Token USB bağlantısı için Windows satış bilgisayarını kullanın."
            },
            "posSettingsSaved": {
                "screen": "posSettings",
                "run": function () { backend.pos.saveSettings(false, "", []) },
                "says": "Yazarkasa ayarları kaydedildi. Fiş ayrıca onaylanarak gönderilir."
            },
            "importWithoutFile": {
                "screen": "excelImport",
                "run": function () { backend.imports.preview("", "PRODUCTS", "ADD", "") },
                "says": "Bir .xlsx dosyası seçin ve belge numarası girin."
            },
            "financeRefused": {
                "screen": "finance",
                "run": function () { test.operation(backend.finance) },
                "says": "Hesap bakiyesi değişti; işlemi yeniden kontrol edin."
            },
            "treasuryRefused": {
                "screen": "treasury",
                "run": function () { test.operation(backend.treasury) },
                "says": "Hesap bakiyesi değişti; işlemi yeniden kontrol edin."
            },
            "documentSaved": {
                "screen": "documents",
                "run": function () {
                    backend.documents.preview("COLLECTION", { "amount": "1250.50", "title": "Tahsilat" })
                    tryVerify(() => Object.keys(backend.documents.calculation).length > 0, 15000)
                    backend.documents.save()
                },
                "says": "Belge kaydedildi."
            }
        })

        // A finance operation previewed, then refused at its save.
        function operation(controller) {
            controller.preview({ "kind": "OPENING", "amount": "10" })
            tryVerify(() => Object.keys(controller.calculation).length > 0, 15000)
            controller.save()
        }

        function posDialog() {
            return findChild(companyPage, "posSettingsDialog")
        }
        function settle() {
            tryVerify(() => !backend.business.busy && !backend.pos.busy && !backend.finance.busy && !backend.treasury.busy
                      && !backend.documents.busy && backend.repliesAwaited() === 0, 15000)
        }
        function open(name) {
            screens[name].page.visible = true
            settle()
            if (screens[name].open !== undefined) {
                screens[name].open()
                settle()
            }
        }
        function close(name) {
            if (screens[name].close !== undefined)
                screens[name].close()
            screens[name].page.visible = false
            settle()
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/company/settings", company)
            backend.route("PUT", "/api/v1/company/settings", company)
            backend.route("POST", "/api/v1/company/integration/test", { "connected": true, "environment": "TEST" })
            backend.route("GET", "/api/v1/pos/settings", { "enabled": false, "revision": 1, "departments": [] })
            backend.route("PUT", "/api/v1/pos/settings", { "enabled": false, "revision": 2, "departments": [] })
            backend.route("GET", "/api/v1/sales", { "items": [], "total": 0, "page": 1 })
            backend.route("POST", "/api/v1/sales/calculate", saleCalculation)
            backend.route("POST", "/api/v1/sales", { "id": "sat-0042", "kind": "SALE", "document_no": "SAT/2026/0042",
                                                     "grand_total": "120.00", "snapshot": {} })
            for (const base of ["finance", "treasury"]) {
                for (const section of ["accounts", "dues", "instruments", "loans", "sources"])
                    backend.route("GET", "/api/v1/" + base + "/" + section, { "items": [], "total": 0, "page": 1 })
                backend.route("POST", "/api/v1/" + base + "/preview", financePreview)
                backend.routeError("POST", "/api/v1/" + base + "/operations", 409,
                                   "Hesap bakiyesi değişti; işlemi yeniden kontrol edin.")
            }
            backend.route("GET", "/api/v1/documents/types", { "items": [] })
            backend.route("GET", "/api/v1/documents", { "items": [], "total": 0, "page": 1 })
            backend.route("POST", "/api/v1/documents/forms/calculate", formCalculation)
            backend.route("POST", "/api/v1/documents/forms", {
                "id": "mkb-0007", "kind": "COLLECTION", "document_no": "MKB/2026/0007", "grand_total": "1250.50",
                "family": "forms", "snapshot": {} })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/units", [])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            settle()
        }

        function cleanup() {
            documentsPage.mode = "list"
            for (const name in screens)
                screens[name].page.visible = false
            backend.route("GET", "/api/v1/documents", { "items": [], "total": 0, "page": 1 })
            settle()
        }

        // Each outcome shows on its own screen first; then another screen of
        // the same controller opens, or one over it (`over`), or the same
        // screen opens again after a visit to `between`, and shows nothing of it.
        function test_screenOpensWithoutOthersOutcomes_data() {
            return [
                { tag: "connection test on the company page, then the sales page",
                  action: "connectionTested", then: "sales" },
                { tag: "company saved, then the sales page", action: "companySaved", then: "sales" },
                { tag: "connection test on the company page, then the company page again",
                  action: "connectionTested", then: "company", between: "finance" },
                { tag: "sale saved, then the sales page again", action: "saleSaved", then: "sales",
                  between: "documents" },
                { tag: "device read in the cash register settings, then the settings again",
                  action: "deviceRead", then: "posSettings", between: "finance" },
                { tag: "cash register settings saved, then the settings again",
                  action: "posSettingsSaved", then: "posSettings" },
                { tag: "stock import refused without a file, then the import page again",
                  action: "importWithoutFile", then: "excelImport", between: "finance" },
                { tag: "finance operation refused, then the finance page again",
                  action: "financeRefused", then: "finance", between: "treasury" },
                { tag: "treasury operation refused, then the treasury page again",
                  action: "treasuryRefused", then: "treasury", between: "finance" },
                { tag: "document saved, then the documents page again",
                  action: "documentSaved", then: "documents", between: "finance" },
                { tag: "document list not read, then a new document",
                  action: "documentListFailed", then: "documentWizard", over: true }
            ]
        }
        // A held write stays told, with its retry, where it was sent and on
        // the pages it locks: the sales page opened again and the company
        // page show the held sale; the finance page opened again shows its
        // held operation.
        function test_heldWriteStaysWithItsPages() {
            open("sales")
            backend.routeError("POST", "/api/v1/sales", 503, "Sunucu şu anda yanıt vermiyor.")
            actions.saleSaved.run()
            tryCompare(backend.business, "pending", true, 15000)
            settle()
            const held = screens.sales.banner()
            verify(held.indexOf("Sunucu şu anda yanıt vermiyor.") === 0, held)
            close("sales")
            open("company")
            // The company page shows the settings: the held sale is told
            // under its own name.
            compare(screens.company.banner(), "Satış için bekleyen işlem: " + held)
            close("company")
            open("sales")
            compare(screens.sales.banner(), held)
            verify(findChild(salesPage, "retrySaleButton").visible)
            backend.route("POST", "/api/v1/sales", { "id": "sat-0042", "kind": "SALE", "document_no": "SAT/2026/0042",
                                                     "grand_total": "120.00", "snapshot": {} })
            backend.business.retry()
            tryCompare(backend.business, "pending", false, 15000)
            settle()
            close("sales")

            open("finance")
            backend.routeError("POST", "/api/v1/finance/operations", 503, "Sunucu şu anda yanıt vermiyor.")
            operation(backend.finance)
            tryCompare(backend.finance, "pending", true, 15000)
            settle()
            const financeHeld = screens.finance.banner()
            verify(financeHeld.indexOf("Sunucu şu anda yanıt vermiyor.") === 0, financeHeld)
            close("finance")
            open("treasury")
            close("treasury")
            open("finance")
            compare(screens.finance.banner(), financeHeld)
            verify(findChild(financePage, "financeRetry").visible)
            backend.route("POST", "/api/v1/finance/operations",
                          { "id": "op-1", "kind": "OPENING", "entries": [] })
            backend.finance.retry()
            tryCompare(backend.finance, "pending", false, 15000)
            settle()
            backend.routeError("POST", "/api/v1/finance/operations", 409,
                               "Hesap bakiyesi değişti; işlemi yeniden kontrol edin.")
        }

        // The company read at sign-in was told to no page: when it failed,
        // the company page asks again as it opens and tells its own outcome.
        function test_companyPageReadsAgainWhatSignInMissed() {
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            backend.routeError("GET", "/api/v1/company/settings", 500, "Firma bilgileri okunamadı.")
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            settle()
            compare(Object.keys(backend.business.company).length, 0)
            open("company")
            compare(screens.company.banner(), "Firma bilgileri okunamadı.")
            close("company")
            backend.route("GET", "/api/v1/company/settings", company)
            const before = backend.requestsTo("/api/v1/company/settings").length
            open("company")
            compare(backend.requestsTo("/api/v1/company/settings").length, before + 1)
            compare(screens.company.banner(), "")
            compare(backend.business.company.revision, 3)
        }

        function test_screenOpensWithoutOthersOutcomes(data) {
            const action = actions[data.action]
            const first = screens[action.screen]
            open(action.screen)
            action.run()
            tryVerify(() => first.banner() === action.says, 15000, "told on its own screen: " + first.banner())
            settle()
            if (data.over) {
                // Opened over the screen that was told it, which stays as it is.
                screens[data.then].open()
                settle()
                compare(screens[data.then].banner(), "", "nothing of it on " + data.then)
                return
            }
            close(action.screen)
            if (data.between !== undefined) {
                open(data.between)
                close(data.between)
            }
            open(data.then)
            compare(screens[data.then].banner(), "", "nothing of it on " + data.then)
        }
    }
}
