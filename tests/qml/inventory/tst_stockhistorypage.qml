import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The stock history page over the real inventory controller and a fake
// server: the rows in both widths, the product filter, the pager, the slip of
// one movement and the end of a session.
Item {
    id: root
    width: 1000
    height: 800

    QmlTestBackend {
        id: backend
    }

    StockHistoryPage {
        id: page
        width: root.width
        height: root.height
        session: backend.session
        lookup: backend.lookup
        controller: backend.inventory
    }

    TestCase {
        name: "StockHistoryPage"
        when: windowShown

        // The rows the fake server lists, by product filter.
        property var movements: []
        property int total: 0

        readonly property var outgoing: ({
            "id": "m-out", "movement_type": "ISSUE", "product_sku": "KBL-NYM-325",
            "product_name": "NYM kablo 3x2,5", "warehouse_code": "MERKEZ", "quantity_delta": "-12.500",
            "balance_before": "40.000", "balance_after": "27.500", "unit_code": "MT",
            "created_at": "2026-03-01T09:05:00Z", "created_by_username": "depo", "note": "Şantiye"
        })
        readonly property var incoming: ({
            "id": "m-in", "movement_type": "RECEIPT", "product_sku": "BGL-REK-M20",
            "product_name": "<b>Rakor</b> & conta", "quantity_delta": "24.000", "balance_after": null,
            "unit_code": "KUTU", "created_at": "2026-03-02T06:00:00Z", "created_by_username": "yonetici",
            "entered_quantity": "2", "packaging_unit_code": "KOLI", "packaging_code": "K12",
            "packaging_base_quantity": "12"
        })
        readonly property var unsigned: ({
            "id": "m-zero", "movement_type": "CORRECTION", "product_sku": "AKS-1", "product_name": "Priz",
            "quantity_delta": "0.000", "unit_code": "ADET", "created_at": "2026-03-03T10:00:00Z",
            "created_by_username": "yonetici"
        })
        readonly property var withoutId: ({
            "movement_type": "RECEIPT", "product_name": "Kimliksiz", "quantity_delta": "1.000",
            "unit_code": "ADET"
        })

        function list() { return findChild(page, "historyList") }
        function rowAt(index) { return list().itemAtIndex(index) }
        function part(index, name) { return findChild(rowAt(index), name) }
        function dialog() { return findChild(page, "stockHistoryDetailDialog") }
        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }
        function factValues() {
            const card = findChild(dialog().contentItem, "stockHistoryDetailCard")
            return card.visibleFacts.map(fact => DateFormat.factValue(fact))
        }

        function serve(rows, count) {
            movements = rows
            total = count === undefined ? rows.length : count
        }

        function signIn() {
            backend.route("GET", "/api/v1/units", [{ "id": "u1", "code": "ADET", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez", "is_active": true },
                { "id": "w2", "code": "SUBE", "name": "Şube", "is_active": true }], "total": 2 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.routeFunction("GET", "/api/v1/stock/movements",
                                  request => ({ "json": { "items": movements, "total": total } }))
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", "USER")
            tryCompare(backend.inventory, "ready", true)
            settle()
        }

        function settle() {
            tryCompare(backend.inventory, "busy", false)
            tryVerify(() => backend.repliesAwaited() === 0)
        }

        function lastHistoryQuery() {
            const reads = backend.requestsTo("/api/v1/stock/movements")
            return reads[reads.length - 1].query
        }

        function init() {
            page.width = root.width
            serve([outgoing, incoming, unsigned])
            signIn()
        }

        function test_directionOfRows() {
            tryVerify(() => rowAt(2) !== null)
            compare(part(0, "historyRowType").text, "ÇIKIŞ")
            compare(part(0, "historyRowQuantity").text, "-12,500 MT")
            for (const name of ["historyRowType", "historyRowQuantity"])
                sameColour(part(0, name).color, Theme.danger, name)
            sameColour(part(0, "historyRowBar").color, Theme.danger, "row 0 historyRowBar")
            compare(part(0, "historyRowBalance").text, "BAKİYE  27,500 MT")
            compare(part(0, "historyRowWhen").text, "01.03.2026 12:05 / depo")
            compare(part(0, "historyRowPackaging").visible, false, "no fifth line without packaging")

            compare(part(1, "historyRowType").text, "GİRİŞ")
            compare(part(1, "historyRowQuantity").text, "+24,000 KUTU")
            sameColour(part(1, "historyRowQuantity").color, Theme.positive, "row 1 historyRowQuantity")
            sameColour(part(1, "historyRowBar").color, Theme.positive, "row 1 historyRowBar")
            compare(part(1, "historyRowBalance").text, "BAKİYE  — KUTU", "a missing balance")
            compare(part(1, "historyRowPackaging").visible, true)
            compare(part(1, "historyRowPackaging").text, "2 KOLI / K12 × 12 KUTU")

            compare(part(2, "historyRowType").text, "TERS KAYIT")
            compare(part(2, "historyRowQuantity").text, "+0,000 ADET", "zero counts as incoming")
            sameColour(part(2, "historyRowType").color, Theme.positive, "row 2 historyRowType")
        }

        function test_recordTextsArePlain() {
            tryVerify(() => rowAt(1) !== null)
            const name = part(1, "historyRowName")
            compare(name.text, "<b>Rakor</b> & conta")
            compare(name.textFormat, Text.PlainText)
            const button = part(1, "historyDetails1")
            compare(button.Accessible.name, "Stok fişini aç · <b>Rakor</b> & conta")
            for (const key of ["historyRowType", "historyRowSku", "historyRowWhen", "historyRowPackaging"])
                compare(part(1, key).textFormat, Text.PlainText, key)
        }

        function test_wideAndNarrowRows() {
            tryVerify(() => rowAt(2) !== null)
            compare(list().spacing, 0)
            sameColour(rowAt(0).color, Theme.panel, "rowAt(0).color")
            sameColour(rowAt(1).color, Qt.rgba(0, 0, 0, 0), "odd rows are not shaded")
            sameColour(rowAt(2).color, Theme.panel, "rowAt(2).color")
            verify(rowAt(0).height >= 114)
            compare(part(0, "historyRowNextBalance").visible, false)

            page.width = 600
            Frames.next(page)
            compare(list().spacing, 10)
            for (let i = 0; i < 3; ++i) {
                sameColour(rowAt(i).color, Theme.panel, "row " + i)
            }
            compare(part(0, "historyRowBalance").visible, false)
            compare(part(0, "historyRowNextBalance").visible, true)
            compare(part(0, "historyRowNextBalance").text, "SONRAKİ BAKİYE  27,500 MT")
            compare(part(1, "historyRowNextBalance").text, "SONRAKİ BAKİYE  — KUTU")
            compare(part(0, "historyRowQuantity").font.pixelSize, 13)
        }

        function test_theSlipOfAMovement() {
            tryVerify(() => rowAt(0) !== null)
            Clicks.at(this, part(0, "historyDetails0"))
            tryCompare(dialog(), "opened", true)
            compare(dialog().title, "Stok işlem fişi")
            const card = findChild(dialog().contentItem, "stockHistoryDetailCard")
            compare(card.badge, "Çıkış / KAYITLI HAREKET")
            compare(card.iconName, "stock-out")
            compare(card.title, "NYM kablo 3x2,5")
            compare(card.subtitle, "KBL-NYM-325")
            compare(card.amountLabel, "İŞLENEN MİKTAR")
            compare(card.amount, "-12.500", "the server's point stays")
            compare(card.currency, "MT")
            compare(card.visibleFacts.map(fact => fact.label), [
                "Depo", "Kayıt zamanı · Europe/Istanbul", "Kaydeden", "Önceki bakiye", "Sonraki bakiye",
                "Temel birim için net maliyet / TRY", "Ambalaj girişi", "Referans belge", "Not",
                "Hareket kimliği", "Tersine çevrilen hareket"])
            compare(factValues(), ["MERKEZ", "01.03.2026 12:05", "depo", "40.000", "27.500", "—", "—", "—",
                                   "Şantiye", "m-out", "—"])

            // A reload while it is open leaves the slip as it was.
            serve([unsigned])
            backend.inventory.refresh()
            settle()
            compare(list().count, 1)
            compare(card.title, "NYM kablo 3x2,5")
            compare(factValues()[9], "m-out")

            findChild(dialog(), "stockHistoryDetailClose").clicked()
            tryCompare(dialog(), "visible", false)
        }

        function test_aSlipOfAnIncomingRecordWithGaps() {
            page.openMovement(1)
            tryCompare(dialog(), "opened", true)
            const card = findChild(dialog().contentItem, "stockHistoryDetailCard")
            compare(card.iconName, "stock-in")
            compare(card.title, "<b>Rakor</b> & conta")
            compare(factValues(), ["—", "02.03.2026 09:00", "yonetici", "—", "—", "—",
                                   "2 KOLI / K12 × 12 KUTU", "—", "—", "m-in", "—"])
            dialog().close()
            tryCompare(dialog(), "visible", false)
        }

        function test_aRowWithoutIdOpensNothing() {
            serve([withoutId])
            backend.inventory.refresh()
            settle()
            page.openMovement(0)
            page.openMovement(7)
            const shown = dialog()
            verify(shown === null || !shown.visible)
            compare(Object.keys(page.selectedMovement).length, 0)
        }

        function test_filteringByProduct() {
            serve([outgoing], 45)
            const picker = findChild(page, "historyProductPicker")
            picker.choose({ "id": "p 1", "name": "NYM kablo", "sku": "KBL-NYM-325" })
            settle()
            compare(page.filterName, "NYM kablo")
            compare(findChild(page, "pageHeader").subtitle, "NYM kablo")
            compare(picker.currentText, "NYM kablo")
            compare(lastHistoryQuery()["product_id"], "p 1")
            compare(lastHistoryQuery()["page"], "1")

            // The filter stays on other pages and on another warehouse.
            findChild(page, "stockHistoryPagination").pageRequested(3)
            settle()
            compare(lastHistoryQuery()["page"], "3")
            backend.inventory.chooseWarehouse({ "id": "w2", "is_active": true })
            settle()
            compare(lastHistoryQuery()["page"], "1")
            compare(lastHistoryQuery()["warehouse_id"], "w2")
            compare(lastHistoryQuery()["product_id"], "p 1")
            compare(page.filterName, "NYM kablo")

            // A product without a name filters too, under the default subtitle.
            picker.choose({ "id": "p2" })
            settle()
            compare(lastHistoryQuery()["product_id"], "p2")
            compare(findChild(page, "pageHeader").subtitle, "Seçili deponun işlem fişleri / Türkiye saati")
        }

        function test_backToAllProducts_data() {
            return [{ tag: "clearing the picker" }, { tag: "Tüm ürünler" }]
        }

        function test_backToAllProducts(data) {
            serve([outgoing], 45)
            const picker = findChild(page, "historyProductPicker")
            picker.choose({ "id": "p1", "name": "NYM kablo" })
            settle()
            findChild(page, "stockHistoryPagination").pageRequested(2)
            settle()
            compare(backend.inventory.historyPage, 2)
            if (data.tag === "Tüm ürünler")
                Clicks.at(this, findChild(page, "historyAllProducts"))
            else
                Clicks.at(this, findChild(picker, "historyProductPickerClear"))
            settle()
            const query = lastHistoryQuery()
            verify(!("product_id" in query))
            compare(query["page"], "1")
            compare(backend.inventory.historyPage, 1)
            compare(page.filterName, "")
            compare(Object.keys(page.selectedProduct).length, 0)
            compare(picker.currentText, "")
        }

        function test_pager() {
            serve([outgoing], 45)
            backend.inventory.refresh()
            settle()
            const pager = findChild(page, "stockHistoryPagination")
            compare(pager.total, 45)
            compare(pager.pages, 3)
            compare(findChild(page, "stockHistoryPaginationSize").visible, false, "no size choice")
            Clicks.at(this, findChild(page, "stockHistoryPaginationNext"))
            settle()
            compare(lastHistoryQuery()["page"], "2")
            compare(pager.page, 2)
        }

        function test_emptyAndFailedLists() {
            serve([])
            backend.inventory.refresh()
            settle()
            compare(findChild(page, "historyEmpty").visible, true)
            compare(findChild(page, "historyEmpty").text, "Bu filtrede hareket kaydı yok.")

            serve([outgoing], 45)
            backend.inventory.refresh()
            settle()
            compare(findChild(page, "historyEmpty").visible, false)
            // The same list read again fails: its rows stay beside the failure.
            backend.routeError("GET", "/api/v1/stock/movements", 500, "Hareketler okunamadı.")
            backend.inventory.refresh()
            settle()
            compare(list().count, 1)
            compare(findChild(page, "historyEmpty").visible, false)
            // Another page fails: none of the first page's rows, and no
            // sentence that the filter has no movements.
            backend.inventory.setHistoryPage(2)
            settle()
            compare(list().count, 0)
            compare(findChild(page, "historyEmpty").visible, false)
            compare(findChild(page, "stockHistoryPagination").total, 45, "the last known total")
            compare(findChild(page, "stockHistoryPaginationSummary").text, "")
        }

        function test_signOutClosesTheSlipAndTheFilter() {
            findChild(page, "historyProductPicker").choose({ "id": "p1", "name": "NYM kablo" })
            settle()
            page.openMovement(0)
            tryCompare(dialog(), "opened", true)
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            tryCompare(dialog(), "visible", false)
            compare(page.filterName, "")
            compare(Object.keys(page.selectedProduct).length, 0)
            compare(Object.keys(page.selectedMovement).length, 0)
            compare(findChild(page, "pageHeader").subtitle, "Seçili deponun işlem fişleri / Türkiye saati")
            compare(list().count, 0)

            // The next session starts unfiltered.
            signIn()
            verify(!("product_id" in lastHistoryQuery()))
            compare(findChild(page, "historyProductPicker").currentText, "")
        }

        function test_theBodyIsBuiltWhenFirstShown() {
            const hidden = createTemporaryObject(pageComponent, root, { "visible": false })
            compare(findChild(hidden, "stockHistoryBody").item, null)
            compare(findChild(hidden, "pageHeader"), null, "the header is part of the body")
            hidden.visible = true
            verify(findChild(hidden, "historyList") !== null)
            compare(findChild(hidden, "pageHeader").title, "Stok hareketleri")
            hidden.visible = false
            verify(findChild(hidden, "historyList") !== null, "kept once built")
        }
    }

    Component {
        id: pageComponent
        StockHistoryPage {
            width: 800
            height: 600
            session: backend.session
            lookup: backend.lookup
            controller: backend.inventory
        }
    }
}
