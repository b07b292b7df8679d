import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The settings panel over the real point-of-sale controller and the fake server.
Item {
    id: scene
    width: 900
    height: 1100

    Component {
        id: backendComponent
        QmlTestBackend {}
    }
    Component {
        id: panelComponent
        PosSettingsPanel { width: scene.width }
    }

    readonly property string settingsPath: "/api/v1/pos/settings"
    readonly property var loaded: ({
        revision: 6, enabled: true, terminal_id: "AV123",
        departments: [{ tax_rate: "20", section_no: 1 }, { tax_rate: "10", section_no: 2 }]
    })

    function rows(count) {
        const list = []
        for (let i = 0; i < count; ++i)
            list.push({ tax_rate: String(i), section_no: i + 1 })
        return list
    }

    TestCase {
        name: "PosSettingsPanel"
        when: windowShown

        property var backend: null
        property var panel: null

        // Signs in as `role` with `settings` on the server and builds the panel.
        function setup(role, settings) {
            backend = backendComponent.createObject(scene)
            verify(backend !== null)
            backend.route("GET", settingsPath, settings || loaded)
            verify(backend.pos !== null)
            backend.signIn("ayse", role || "MASTER")
            tryCompare(backend.session, "authenticated", true)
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
        function click(target) {
            verify(target !== null)
            verify(target.visible, target.objectName + " is visible")
            Clicks.at(this, target)
        }
        function rowTexts() {
            return rowItems().map(row => findChild(row, "posDepartmentText").text)
        }
        function addRow(rate, section) {
            item("posSectionNo").value = section
            item("posTaxRate").text = rate
            click(item("posAddDepartment"))
            // The new rows are laid out before the next click.
            settle()
        }
        // The panel and its rows have been laid out.
        function settle() {
            waitForItemPolished(panel)
            waitForItemPolished(item("posDepartmentRows"))
        }
        // The rows in their order, by their delegate's index.
        function rowItems() {
            const rows = item("posDepartmentRows")
            const found = []
            for (let i = 0; i < rows.children.length; ++i)
                if (rows.children[i].objectName === "posDepartmentRow")
                    found.push(rows.children[i])
            return found.sort((a, b) => a.index - b.index)
        }

        function test_loadsTheSettings() {
            setup()
            compare(panel.step, 0)
            compare(item("posEnabled").checked, true)
            compare(item("posTerminalId").text, "AV123")
            compare(rowTexts(), ["%20 → Kısım 1", "%10 → Kısım 2"])
            compare(item("posSettingsProbeButton").enabled, false)
            compare(item("posDeviceFacts").text,
                    "Mali cihaz bilgisi okunmadı. Fiş limiti cihazdan alınır; program sabit bir mevzuat limiti kullanmaz.")
            verify(!shown("posSettingsReview"))
            verify(!shown("posSettingsEditButton"))
            verify(shown("savePosSettingsButton"))
            verify(findChild(panel, "posSettingsNextButton") === null)
        }

        function test_missingValuesLoadEmpty() {
            setup("MASTER", { revision: 1, terminal_id: null })
            compare(item("posEnabled").checked, false)
            compare(item("posTerminalId").text, "")
            compare(panel.departments.length, 0)
        }

        function test_deviceFacts() {
            setup()
            backend.feedPosBridge('{"event":"device","connected":true,"terminal_id":"AV123","receipt_limit":2000000,'
                                  + '"sections":[{"sectionNo":1,"taxPercent":2000},{"sectionNo":2,"taxPercent":1000}]}\n')
            compare(item("posDeviceFacts").text, "Bağlı mali cihaz: AV123\n"
                    + "Cihaz kısımları (kısım no / KDV × 100): 1 / 2000 · 2 / 1000\n"
                    + "Cihaz fiş limiti: 2000000 kuruş")
            compare(item("posDeviceFacts").textFormat, Text.PlainText)
        }

        function test_rateIsNormalised_data() {
            return [
                { tag: "comma and blanks", typed: " 1,5 ", stored: "1.5" },
                { tag: "only the first comma", typed: "1,2,3", stored: "1.2,3" },
                { tag: "point kept", typed: "20.00", stored: "20.00" },
                { tag: "markup stays text", typed: "<b>8</b>", stored: "<b>8</b>" },
            ]
        }
        function test_rateIsNormalised(data) {
            setup("MASTER", { revision: 1, departments: [] })
            item("posSectionNo").value = 42
            item("posTaxRate").forceActiveFocus()
            for (const character of data.typed)
                keyClick(character)
            compare(item("posTaxRate").text, data.typed)
            click(item("posAddDepartment"))
            settle()
            compare(panel.departments, [{ tax_rate: data.stored, section_no: 42 }])
            compare(item("posTaxRate").text, "")
            // The section stays for the next row.
            compare(item("posSectionNo").value, 42)
            compare(rowTexts(), ["%" + data.stored + " → Kısım 42"])
        }

        function test_limits() {
            setup("MASTER", { revision: 1, departments: rows(19) })
            compare(item("posTaxRate").maximumLength, 8)
            compare(item("posTerminalId").maximumLength, 32)
            compare(item("posSectionNo").from, 1)
            compare(item("posSectionNo").to, 9999)
            const add = item("posAddDepartment")
            compare(add.enabled, false)
            item("posTaxRate").text = "   "
            compare(add.enabled, false)
            addRow("18", 5)
            compare(panel.departments.length, 20)
            item("posTaxRate").text = "8"
            compare(add.enabled, false)
            // Removing any row makes room again.
            settle()
            click(findChild(rowItems()[3], "posDepartmentRemove"))
            compare(panel.departments.length, 19)
            compare(panel.departments[3].tax_rate, "4")
            compare(add.enabled, true)
        }

        function test_sectionTakesDigitsOnly() {
            setup()
            const box = item("posSectionNo")
            compare(box.textFromValue(1234, Qt.locale("tr_TR")), "1234")
            compare(box.valueFromText("9999", Qt.locale("tr_TR")), 9999)
            compare(box.valueFromText("12000", Qt.locale("tr_TR")), 9999)
        }

        function test_saveNeedsMaster_data() {
            return [
                { tag: "MASTER", role: "MASTER", enabled: true },
                { tag: "ADMIN", role: "ADMIN", enabled: false },
                { tag: "SELLER", role: "SELLER", enabled: false },
            ]
        }
        function test_saveNeedsMaster(data) {
            setup(data.role)
            compare(item("savePosSettingsButton").enabled, data.enabled)
        }

        function test_saveShowsTheSavedRecord() {
            setup()
            item("posTerminalId").text = " at 77 "
            click(item("posEnabled"))
            addRow("1,5", 3)
            backend.route("PUT", settingsPath, {
                revision: 7, enabled: false, terminal_id: "AT 77",
                departments: [{ tax_rate: "20", section_no: 1 }, { tax_rate: "10", section_no: 2 },
                              { tax_rate: "1.5", section_no: 3 }]
            }, { held: true })
            click(item("savePosSettingsButton"))
            tryVerify(() => backend.heldCount() === 1)
            compare(panel.submitting, true)
            compare(item("savePosSettingsButton").enabled, false)
            const body = backend.lastRequest().json
            compare(body.expected_revision, 6)
            compare(body.enabled, false)
            compare(body.terminal_id, "AT 77")
            compare(body.departments.length, 3)
            compare(body.departments[2].tax_rate, "1.5")
            compare(body.departments[2].section_no, 3)
            backend.releaseAll()
            tryCompare(panel, "step", 3)
            compare(panel.submitting, false)
            for (const name of ["posEnabled", "posTerminalId", "posSettingsProbeButton", "posDeviceFacts",
                                "posDepartmentsHeading", "posDepartmentEntry", "savePosSettingsButton"])
                verify(!shown(name), name + " is hidden")
            compare(rowTexts(), [])
            verify(!shown("posSettingsCancelWizard"))
            settle()
            compare(item("posSettingsSteps").height, 0)
            const card = item("posSettingsReview")
            verify(card.visible)
            compare(card.badge, "AYARLAR KAYDEDİLDİ")
            compare(card.severity, "success")
            compare(card.facts.map(fact => fact.label + "=" + fact.value),
                    ["Gönderim=Kapalı", "Mali cihaz=AT 77", "KDV %20=Kısım 1", "KDV %10=Kısım 2", "KDV %1.5=Kısım 3"])
            compare(item("posSettingsBanner").text, "Yazarkasa ayarları kaydedildi. Fiş ayrıca onaylanarak gönderilir.")

            click(item("posSettingsEditButton"))
            compare(panel.step, 0)
            verify(shown("posEnabled"))
            verify(!shown("posSettingsReview"))
            compare(item("posTerminalId").text, "AT 77")
        }

        // Departments the server gives with keys of its own beside the rate
        // and the section are shown and saved as the two: "Kaydet" sends only
        // "tax_rate" and "section_no" and is saved, every row kept.
        function test_serversOwnDepartmentKeysAreNotSentBack() {
            const withKeys = Object.assign({}, loaded, {
                departments: [{ tax_rate: "20", section_no: 1, name: "KDV %20", tax_rate_id: "kdv-20" },
                              { tax_rate: "10", section_no: 2, name: "KDV %10", tax_rate_id: "kdv-10" }]
            })
            setup("MASTER", withKeys)
            settle()
            compare(rowTexts().length, 2)
            backend.route("PUT", settingsPath, Object.assign({}, withKeys, { revision: 7 }))
            click(item("savePosSettingsButton"))
            tryCompare(panel, "step", 3)
            const body = backend.lastRequest().json
            compare(body.departments.map(row => Object.keys(row).sort().join(",")),
                    ["section_no,tax_rate", "section_no,tax_rate"])
            compare(body.departments.map(row => row.tax_rate + "/" + row.section_no), ["20/1", "10/2"])
            compare(item("posSettingsReview").badge, "AYARLAR KAYDEDİLDİ")
            compare(item("posSettingsBanner").text, "Yazarkasa ayarları kaydedildi. Fiş ayrıca onaylanarak gönderilir.")
        }

        function test_failedSaveStaysInTheForm() {
            setup()
            item("posTerminalId").text = "AV999"
            backend.routeError("PUT", settingsPath, 409, "Ayarlar başka bir oturumda değiştirildi.")
            click(item("savePosSettingsButton"))
            tryCompare(backend.pos, "busy", false)
            compare(panel.submitting, false)
            compare(panel.step, 0)
            compare(item("posTerminalId").text, "AV999")
            compare(item("posSettingsBanner").severity, "error")
            compare(item("posSettingsBanner").text, "Ayarlar başka bir oturumda değiştirildi.")
            // Opening the dialog again reloads the server's values.
            backend.pos.loadSettings()
            tryCompare(item("posTerminalId"), "text", "AV123")
            compare(panel.step, 0)
        }

        function test_cancelAsksAndRestores() {
            setup()
            let exits = 0
            panel.wizardExitRequested.connect(() => ++exits)
            item("posTerminalId").text = "DEĞİŞTİ"
            click(item("posEnabled"))
            addRow("8", 4)
            click(item("posSettingsCancelWizard"))
            const confirm = findChild(panel, "posSettingsCancelWizardConfirm")
            tryCompare(confirm, "opened", true)
            Clicks.at(this, findChild(confirm.footer, "discardBackButton"))
            tryCompare(confirm, "visible", false)
            compare(exits, 0)
            compare(item("posTerminalId").text, "DEĞİŞTİ")

            click(item("posSettingsCancelWizard"))
            tryCompare(confirm, "opened", true)
            Clicks.at(this, findChild(confirm.footer, "discardConfirmButton"))
            tryCompare(panel, "step", 0)
            tryVerify(() => exits === 1)
            compare(item("posTerminalId").text, "AV123")
            compare(item("posEnabled").checked, true)
            compare(rowTexts(), ["%20 → Kısım 1", "%10 → Kısım 2"])
            compare(backend.requests().length, 0)
        }

        function test_cancelWhileBusyAsksToLeave() {
            setup()
            let exits = 0
            panel.wizardExitRequested.connect(() => ++exits)
            backend.route("PUT", settingsPath, loaded, { held: true })
            click(item("savePosSettingsButton"))
            tryVerify(() => backend.heldCount() === 1)
            click(item("posSettingsCancelWizard"))
            const leave = findChild(panel, "posSettingsCancelWizardPending")
            tryCompare(leave, "opened", true)
            Clicks.at(this, findChild(leave.footer, "confirmReviewButton"))
            tryVerify(() => exits === 1)
            backend.releaseAll()
            tryCompare(backend.pos, "busy", false)
        }

        function test_signOutEmptiesTheForm() {
            setup()
            item("posTaxRate").text = "18"
            backend.route("PUT", settingsPath, loaded)
            click(item("savePosSettingsButton"))
            tryCompare(panel, "step", 3)
            backend.signOut()
            compare(panel.step, 0)
            compare(panel.submitting, false)
            compare(item("posEnabled").checked, false)
            compare(item("posTerminalId").text, "")
            compare(panel.departments.length, 0)
            compare(item("posTaxRate").text, "")
        }
    }
}
