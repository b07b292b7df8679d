import QtQuick
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

// The inventory notification as the workspace shows it: the pages of each
// context, the title of each context, and the pending notice while a stock
// movement waits for a definite answer.
Item {
    id: root
    width: 800
    height: 200

    QtObject {
        id: inventory
        property string notification: ""
        property string notificationContext: "inventory"
        property bool notificationError: false
        property bool movementPending: false
        property int dismissals: 0
        // Every notification here answers the page shown at the time.
        property int visits: 0
        property string currentVisit: ""
        property string notificationOwner: currentVisit
        function beginVisit(name) {
            currentVisit = name + "#" + (++visits)
            return currentVisit
        }
        function endVisit(tag) {
        }
        function dismissNotification() {
            ++dismissals
            notification = ""
            notificationContext = "inventory"
            notificationError = false
        }
    }

    InventoryNotice {
        id: notice
        objectName: "notification"
        width: root.width
        inventory: inventory
    }

    TestCase {
        name: "InventoryNotice"
        when: windowShown

        function init() {
            inventory.notification = ""
            inventory.notificationContext = "inventory"
            inventory.notificationError = false
            inventory.movementPending = false
            inventory.dismissals = 0
            notice.pageIndex = 0
        }

        function test_pagesOfEachContext_data() {
            const pages = {
                "inventory": [0, 1, 2, 3, 5],
                "products": [1],
                "product-edit": [1, 5],
                "movement": [2, 3],
                "history": [3],
                "summary": [0],
                "elsewhere": [],
                "constructor": [],
                "": [],
            }
            const rows = []
            for (const context in pages)
                rows.push({ tag: context === "" ? "(empty)" : context, context: context, pages: pages[context] })
            return rows
        }

        function test_pagesOfEachContext(data) {
            inventory.notification = "Bir ileti"
            inventory.notificationContext = data.context
            for (let slot = 0; slot < 27; ++slot) {
                notice.pageIndex = slot
                compare(notice.visible, data.pages.indexOf(slot) >= 0, "slot " + slot)
            }
        }

        function test_noTextNoBanner() {
            inventory.notificationContext = "summary"
            for (let slot = 0; slot < 27; ++slot) {
                notice.pageIndex = slot
                compare(notice.visible, false)
            }
        }

        function test_windowMapHoldsTheSamePages() {
            compare(JSON.stringify(notice.noticePages["inventory"]), "[0,1,2,3,5]")
            compare(JSON.stringify(notice.noticePages["movement"]), "[2,3]")
            compare(JSON.stringify(notice.noticePages["summary"]), "[0]")
        }

        function test_titleAndSeverity_data() {
            return [
                { tag: "inventory error", context: "inventory", error: true, pending: false,
                  title: "Depo defteri", severity: "error" },
                { tag: "products info", context: "products", error: false, pending: false,
                  title: "Ürün araması", severity: "info" },
                { tag: "product-edit", context: "product-edit", error: false, pending: false,
                  title: "Ürün kartı", severity: "info" },
                { tag: "movement", context: "movement", error: true, pending: false,
                  title: "Stok işlemi", severity: "error" },
                { tag: "history", context: "history", error: true, pending: false,
                  title: "Hareket dökümü", severity: "error" },
                { tag: "summary", context: "summary", error: true, pending: false,
                  title: "Depo özeti", severity: "error" },
                { tag: "unknown context", context: "elsewhere", error: false, pending: false,
                  title: "Depo defteri", severity: "info" },
                { tag: "pending over an error", context: "movement", error: true, pending: true,
                  title: "Stok işlemi / sonuç bekleniyor", severity: "pending" },
                { tag: "pending in another context", context: "summary", error: false, pending: true,
                  title: "Stok işlemi / sonuç bekleniyor", severity: "pending" },
            ]
        }

        function test_titleAndSeverity(data) {
            inventory.notification = "Sunucu isteği tamamlayamadı."
            inventory.notificationContext = data.context
            inventory.notificationError = data.error
            inventory.movementPending = data.pending
            compare(notice.title, data.title)
            compare(notice.severity, data.severity)
            compare(notice.text, "Sunucu isteği tamamlayamadı.")
            compare(findChild(notice, "feedbackHeading").text, data.title)
            compare(notice.dismissible, true)
        }

        function test_pendingIconAndTone() {
            inventory.notification = "Sonuç doğrulanamadı."
            inventory.notificationContext = "movement"
            inventory.notificationError = true
            inventory.movementPending = true
            notice.pageIndex = 2
            compare(notice.visible, true)
            compare(findChild(notice, "feedbackIcon").name, "clock")
            verify(Qt.colorEqual(notice.color, Theme.warningLight))
        }

        function test_plainText() {
            inventory.notification = "<b>kalın</b> & <i>eğik</i>"
            compare(findChild(notice, "feedbackText").textFormat, Text.PlainText)
            compare(findChild(notice, "feedbackText").text, "<b>kalın</b> & <i>eğik</i>")
        }

        function test_closingClearsAtTheSource() {
            inventory.notification = "Özet alınamadı."
            inventory.notificationContext = "summary"
            inventory.notificationError = true
            notice.pageIndex = 0
            compare(notice.visible, true)
            Clicks.at(this, findChild(notice, "feedbackClose"))
            compare(inventory.dismissals, 1)
            compare(notice.visible, false)
        }
    }
}
