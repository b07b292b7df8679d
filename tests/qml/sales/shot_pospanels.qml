import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the point-of-sale panels in their main states, wide and narrow,
// over the real controller and the fake server, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1000
    height: 1400
    color: Theme.background

    Component {
        id: backendComponent
        QmlTestBackend {}
    }
    Component {
        id: receiptComponent
        PosReceiptPanel {}
    }
    Component {
        id: settingsComponent
        PosSettingsPanel {}
    }

    Rectangle {
        id: frame
        x: 16
        y: 16
        width: 900
        height: content ? content.implicitHeight + 32 : 100
        color: Theme.panel
        border.color: Theme.line

        property Item content: null
    }

    function receiptOf(status, extra) {
        const receipt = { id: "pos-0041", status: status, terminal_id: "AV00012345", payment: "CARD",
                          total: "18432.50", basket: {} }
        const more = extra || {}
        for (const key in more)
            receipt[key] = more[key]
        return receipt
    }

    TestCase {
        name: "PosPanelsScreenshot"
        when: windowShown

        property var backend: null

        function start(receipt) {
            backend = backendComponent.createObject(scene)
            backend.route("GET", "/api/v1/pos/settings", {
                revision: 3, enabled: true, terminal_id: "AV00012345",
                departments: [{ tax_rate: "20", section_no: 1 }, { tax_rate: "10", section_no: 2 },
                              { tax_rate: "1", section_no: 3 }, { tax_rate: "0", section_no: 4 }]
            })
            if (receipt)
                backend.route("GET", "/api/v1/sales/sat-0041/pos-receipt", receipt)
            else
                backend.routeError("GET", "/api/v1/sales/sat-0041/pos-receipt", 404, "Fiş yok.")
            verify(backend.pos !== null)
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            tryVerify(() => backend.repliesAwaited() === 0)
            backend.openPosSale("sat-0041")
            tryVerify(() => backend.repliesAwaited() === 0)
        }
        function show(component, width) {
            frame.width = width
            frame.content = component.createObject(frame, { controller: backend.pos, x: 16, y: 16,
                                                            width: width - 32 })
            verify(frame.content !== null)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(frame).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(frame, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        function cleanup() {
            if (frame.content)
                frame.content.destroy()
            frame.content = null
            if (backend)
                backend.destroy()
            backend = null
        }

        function test_receipt_data() {
            const states = [
                { tag: "none", receipt: null },
                { tag: "prepared", receipt: receiptOf("PREPARED") },
                { tag: "unknown", receipt: receiptOf("UNKNOWN", { attempt_id: "7c0e5d1a" }),
                  recover: true },
                { tag: "completed", receipt: receiptOf("COMPLETED", { result: { receipt_no: "0042", z_no: "0007" } }) },
                { tag: "cancelled", receipt: receiptOf("CANCELLED", { payment: "CASH", terminal_id: null }) },
            ]
            const rows = []
            for (const state of states) {
                rows.push({ tag: "pos-receipt-" + state.tag, receipt: state.receipt, width: 900,
                            recover: state.recover === true })
                rows.push({ tag: "pos-receipt-" + state.tag + "-narrow", receipt: state.receipt, width: 380,
                            recover: state.recover === true })
            }
            return rows
        }
        function test_receipt(data) {
            start(data.receipt)
            show(receiptComponent, data.width)
            // The unresolved receipt after a recover attempt, with its message.
            if (data.recover) {
                Clicks.at(this, findChild(frame.content, "posRecoverButton"))
                tryVerify(() => backend.repliesAwaited() === 0)
                tryCompare(backend.pos, "message", "Token USB bağlantısı için Windows satış bilgisayarını kullanın.")
            }
            save(data.tag)
        }

        // The confirmation before a real sale goes to the device, over a
        // device read as a bridge would report it.
        function test_sendConfirmation() {
            start(receiptOf("PREPARED"))
            backend.feedPosBridge('{"event":"device","connected":true,"terminal_id":"AV00012345"}\n')
            show(receiptComponent, 900)
            Clicks.at(this, findChild(frame.content, "posSendButton"))
            const dialog = findChild(frame.content, "posSendConfirm")
            tryCompare(dialog, "opened", true)
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/pos-send-confirm.png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, "pos-send-confirm")
            verify(unfit.length === 0, unfit.join("\n"))
            dialog.close()
            tryCompare(dialog, "visible", false)
        }

        function test_settings_data() {
            return [
                { tag: "pos-settings-edit", width: 900, saved: false },
                { tag: "pos-settings-edit-narrow", width: 380, saved: false },
                { tag: "pos-settings-saved", width: 900, saved: true },
                { tag: "pos-settings-saved-narrow", width: 380, saved: true },
            ]
        }
        function test_settings(data) {
            start(null)
            backend.feedPosBridge('{"event":"device","connected":true,"terminal_id":"AV00012345",'
                                  + '"receipt_limit":2000000,"sections":[{"sectionNo":1,"taxPercent":2000},'
                                  + '{"sectionNo":2,"taxPercent":1000},{"sectionNo":3,"taxPercent":100}]}\n')
            show(settingsComponent, data.width)
            if (data.saved) {
                backend.route("PUT", "/api/v1/pos/settings", {
                    revision: 4, enabled: true, terminal_id: "AV00012345",
                    departments: [{ tax_rate: "20", section_no: 1 }, { tax_rate: "10", section_no: 2 },
                                  { tax_rate: "1", section_no: 3 }, { tax_rate: "0", section_no: 4 }]
                })
                Clicks.at(this, findChild(frame.content, "savePosSettingsButton"))
                tryCompare(frame.content, "step", 3)
            } else {
                findChild(frame.content, "posTaxRate").text = "8,5"
            }
            save(data.tag)
        }
    }
}
