import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The receipt panel over the real point-of-sale controller and the fake
// server. The cash-register bridge is not available here, so the panel shows
// what talks only to the server.
Item {
    id: scene
    width: 900
    height: 900

    Component {
        id: backendComponent
        QmlTestBackend {}
    }
    Component {
        id: panelComponent
        PosReceiptPanel { width: scene.width }
    }

    readonly property string saleReceipt: "/api/v1/sales/s-1/pos-receipt"
    readonly property string receiptPath: "/api/v1/pos/receipts/r-1"

    function receiptOf(status, extra) {
        const receipt = { id: "r-1", status: status, terminal_id: "AV123", payment: "CASH",
                          total: "1250.50", basket: { lines: [] } }
        const more = extra || {}
        for (const key in more)
            receipt[key] = more[key]
        return receipt
    }

    TestCase {
        name: "PosReceiptPanel"
        when: windowShown

        property var backend: null
        property var panel: null

        // Signs in, opens sale "s-1" whose receipt the server answers with
        // `receipt` (null: the sale has none) and builds the panel.
        function setup(receipt) {
            backend = backendComponent.createObject(scene)
            verify(backend !== null)
            backend.route("GET", "/api/v1/pos/settings", { revision: 1, enabled: true, terminal_id: "AV123", departments: [] })
            if (receipt)
                backend.route("GET", saleReceipt, receipt)
            else
                backend.routeError("GET", saleReceipt, 404, "Satışın fişi yok.")
            verify(backend.pos !== null)
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            tryCompare(backend.pos, "busy", false)
            backend.openPosSale("s-1")
            tryVerify(() => backend.repliesAwaited() === 0)
            panel = panelComponent.createObject(scene, { controller: backend.pos })
            verify(panel !== null)
            backend.clearRequests()
        }
        function cleanup() {
            if (panel)
                panel.destroy()
            panel = null
            if (backend)
                backend.destroy()
            backend = null
        }
        function item(name) { return findChild(panel, name) }
        function shown(name) {
            const found = item(name)
            return found !== null && found.visible
        }
        function facts() {
            const card = item("posReceiptStatus")
            const out = {}
            for (const fact of card.facts)
                out[fact.label] = fact
            return out
        }
        function click(name) {
            const target = item(name)
            verify(target !== null, name)
            verify(target.visible, name + " is visible")
            Clicks.at(this, target)
        }

        function test_noReceiptShowsOnlyTheExplanation() {
            setup(null)
            compare(backend.pos.failed, false)
            compare(backend.pos.supported, false)
            verify(shown("posReceiptHeading"))
            compare(item("posReceiptHeading").text, "YAZARKASA FİŞİ / TAHSİLAT")
            compare(item("posReceiptExplanation").text,
                    "Token USB yazarkasa bağlantısı Windows satış bilgisayarında kullanılır.")
            for (const name of ["posReceiptSteps", "posReceiptStatus", "posProbeButton", "posPayment",
                                "posPrepareButton", "posPreparedActions", "posRecoverButton"])
                verify(!shown(name), name + " is hidden")
            // The banner appears with a message of the controller.
            verify(!shown("posReceiptBanner"))
            backend.pos.probe()
            verify(shown("posReceiptBanner"))
            compare(item("posReceiptBanner").text, "Token USB bağlantısı için Windows satış bilgisayarını kullanın.")
            compare(item("posReceiptBanner").severity, "error")
            compare(item("posReceiptBanner").title, "Yazarkasa / tahsilat")
        }

        function test_preparedElsewhereCanBeCancelled() {
            setup(receiptOf("PREPARED"))
            verify(shown("posReceiptStatus"))
            compare(item("posReceiptStatus").title, "Fiş hazır · gönderilmedi")
            verify(shown("posPreparedActions"))
            // No device can be read here, so nothing is sent to one.
            verify(shown("posSendButton"))
            compare(item("posSendButton").enabled, false)
            verify(!shown("posRecoverButton"))
            verify(!shown("posPayment"))

            backend.route("POST", receiptPath + "/cancel", receiptOf("CANCELLED"), { held: true })
            click("posCancelPreparedButton")
            tryVerify(() => backend.heldCount() === 1)
            compare(item("posCancelPreparedButton").enabled, false)
            backend.releaseAll()
            tryCompare(item("posReceiptStatus"), "title", "Hazırlık iptal edildi")
            const sent = backend.requests()
            compare(sent.length, 1)
            compare(sent[0].method, "POST")
            compare(sent[0].path, receiptPath + "/cancel")
            compare(item("posReceiptBanner").text, "Gönderilmemiş hazırlık iptal edildi.")
            compare(item("posReceiptBanner").severity, "info")
            verify(!shown("posPreparedActions"))
            // A new receipt is prepared only where a device can be read.
            verify(!shown("posPayment"))
            verify(!shown("posPrepareButton"))
        }

        function test_statusCard_data() {
            const other = "Yalnız gönderilmemiş hazırlık iptal edildi; cihaz iade veya iptal işlemi yapılmadı."
            const unresolved = "Yeniden göndermeyin. Sunucu ve bu bilgisayardaki fiş sonucunu kontrol edin."
            return [
                { tag: "prepared", status: "PREPARED", title: "Fiş hazır · gönderilmedi", severity: "info",
                  next: "Henüz tahsilat yapılmadı. Cihaz, tutar ve ödeme türünü kontrol ederek gönderimi onaylayın.",
                  recover: false },
                { tag: "sending", status: "SENDING", title: "Cihaz sonucu bekleniyor", severity: "pending",
                  next: unresolved, recover: true },
                { tag: "unknown", status: "UNKNOWN", title: "Sonuç belirsiz", severity: "pending",
                  next: unresolved, recover: true },
                { tag: "completed", status: "COMPLETED", title: "Fiş ve tahsilat doğrulandı", severity: "success",
                  next: "Mali cihazın fiş ve tahsilat yanıtı doğrulandı. Stok ikinci kez düşülmedi.",
                  recover: false },
                { tag: "cancelled", status: "CANCELLED", title: "Hazırlık iptal edildi", severity: "info",
                  next: other, recover: false },
                { tag: "any other", status: "VOIDED", title: "Fiş durumu", severity: "info", next: other,
                  recover: false },
            ]
        }
        function test_statusCard(data) {
            setup(receiptOf(data.status))
            const card = item("posReceiptStatus")
            verify(card.visible)
            compare(card.title, data.title)
            compare(card.severity, data.severity)
            compare(card.nextStep, data.next)
            compare(card.badge, "YAZARKASA / TAHSİLAT")
            compare(card.iconName, "print")
            compare(card.amountLabel, "FİŞ TUTARI")
            compare(card.amount, "1250.50")
            compare(shown("posRecoverButton"), data.recover)
            compare(shown("posPreparedActions"), data.status === "PREPARED")
        }

        function test_facts_data() {
            return [
                { tag: "with a result", extra: { payment: "CARD", result: { receipt_no: "0042", z_no: "0007" } },
                  payment: "Kart", receiptNo: "0042", zNo: "0007", terminal: "AV123" },
                { tag: "without a result", extra: {}, payment: "Nakit", receiptNo: undefined, zNo: undefined,
                  terminal: "AV123" },
                { tag: "no terminal", extra: { terminal_id: null, payment: "OTHER" }, payment: "Nakit",
                  receiptNo: undefined, zNo: undefined, terminal: "—" },
            ]
        }
        function test_facts(data) {
            setup(receiptOf("COMPLETED", data.extra))
            const byLabel = facts()
            compare(byLabel["Ödeme"].value, data.payment)
            compare(Object.keys(byLabel).length, data.receiptNo === undefined ? 2 : 4)
            if (data.receiptNo !== undefined) {
                compare(byLabel["Fiş no"].value, data.receiptNo)
                compare(byLabel["Fiş no"].mono, true)
                compare(byLabel["Z no"].value, data.zNo)
                compare(byLabel["Z no"].mono, true)
            }
            // What the card draws for the device's number, its first fact.
            compare(findChild(item("posReceiptStatus"), "outcomeFactValue").text, data.terminal)
        }

        function test_noAmountHidesTheAmountBlock() {
            setup(receiptOf("PREPARED", { total: null }))
            compare(item("posReceiptStatus").amount, "")
            verify(!findChild(item("posReceiptStatus"), "outcomeAmountBlock").visible)
        }

        function test_recoverStaysEnabledWhileBusy() {
            setup(receiptOf("UNKNOWN", { attempt_id: "att-1" }))
            compare(backend.pos.pending, true)
            compare(item("posReceiptBanner").severity, "pending")
            // A request of the controller is under way.
            backend.route("GET", "/api/v1/pos/settings", {}, { held: true })
            backend.pos.loadSettings()
            tryVerify(() => backend.heldCount() === 1)
            compare(backend.pos.busy, true)
            verify(shown("posRecoverButton"))
            compare(item("posRecoverButton").enabled, true)
            backend.releaseAll()
            tryCompare(backend.pos, "busy", false)

            backend.clearRequests()
            backend.route("GET", saleReceipt, receiptOf("COMPLETED", { attempt_id: "att-1" }))
            click("posRecoverButton")
            tryCompare(item("posReceiptStatus"), "title", "Fiş ve tahsilat doğrulandı")
            compare(backend.requests().length, 1)
            compare(backend.requests()[0].path, saleReceipt)
            verify(!shown("posRecoverButton"))
        }

        // A device read elsewhere in the test: the confirmation shows what
        // will be sent, "Hayır" sends nothing and "Evet" claims the receipt.
        function test_sendAsksFirst() {
            setup(receiptOf("PREPARED", { payment: "CARD", total: "845.90" }))
            backend.feedPosBridge('{"event":"device","connected":true,"terminal_id":"AV123"}\n')
            tryCompare(item("posSendButton"), "enabled", true)
            click("posSendButton")
            const dialog = item("posSendConfirm")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "YAZARKASA / GERÇEK TAHSİLAT VE FİŞ")
            const text = findChild(dialog.contentItem, "posSendConfirmText")
            compare(text.text, "Cihaz: AV123\nÖdeme: Kart · POS'ta tahsil edilecek\nTutar: 845.90 TRY\n"
                    + "Satışın tamamı yazarkasaya gönderilecek ve mali fiş düzenlenecek. Kart işleminde kartı yalnız POS üzerinde kullanın. Tutarı ve ödeme türünü kontrol ettiniz mi?")
            compare(text.textFormat, Text.PlainText)
            verify(dialog.width <= 480)
            verify(dialog.height <= 360)
            Clicks.at(this, findChild(dialog.footer, "posSendConfirmNo"))
            tryCompare(dialog, "visible", false)
            compare(backend.requests().length, 0)

            backend.route("POST", receiptPath + "/claim", receiptOf("SENDING", { attempt_id: "att-9" }))
            click("posSendButton")
            tryCompare(dialog, "opened", true)
            Clicks.at(this, findChild(dialog.footer, "posSendConfirmYes"))
            tryCompare(item("posReceiptStatus"), "title", "Cihaz sonucu bekleniyor")
            compare(backend.requests()[0].path, receiptPath + "/claim")
            compare(backend.requests()[0].json.confirm_send, true)
            // The send command cannot reach a bridge here.
            compare(item("posReceiptBanner").text, "Token USB bağlantısı için Windows satış bilgisayarını kullanın.")
            compare(item("posReceiptBanner").severity, "pending")
            verify(shown("posRecoverButton"))
        }

        function test_signOutClosesTheConfirmation() {
            setup(receiptOf("PREPARED"))
            backend.feedPosBridge('{"event":"device","connected":true}\n')
            click("posSendButton")
            const dialog = item("posSendConfirm")
            tryCompare(dialog, "opened", true)
            item("posPayment").currentIndex = 1
            backend.signOut()
            tryCompare(dialog, "visible", false)
            compare(item("posPayment").currentIndex, 0)
            verify(!shown("posReceiptStatus"))
            compare(backend.requests().filter(request => request.path.startsWith("/api/v1/pos")).length, 0)
        }
    }
}
