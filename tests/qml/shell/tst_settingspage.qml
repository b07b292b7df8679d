import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// The settings page against the real session, settings and accounts controller.
Item {
    id: scene
    width: 1000
    height: 900

    Component {
        id: backendComponent
        QmlTestBackend {
            // Built with the fixture, the accounts controller sees the
            // sign-in as the application's does.
            readonly property AccountsController controller: accounts
        }
    }
    Component {
        id: pageComponent
        SettingsPage { anchors.fill: parent }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    readonly property string newPassword: "yeni-parola-16-k"   // 16 characters

    TestCase {
        name: "SettingsPage"
        when: windowShown

        property var backend: null
        property var page: null

        function setup(role, options) {
            const extra = options || {}
            backend = backendComponent.createObject(scene)
            verify(backend !== null)
            backend.signIn("ayse", role, { id: "u-self", hrAccess: extra.hr === true, remember: extra.remember === true })
            tryCompare(backend.session, "authenticated", true)
            tryCompare(backend.session, "busy", false)
            tryCompare(backend.controller, "busy", false)
            page = pageComponent.createObject(scene, { session: backend.session, settings: backend.settings,
                                                       accounts: backend.controller })
            verify(page !== null)
            backend.clearRequests()
        }
        function cleanup() {
            if (page) {
                // The dialog exists only once it was opened.
                if (dialog())
                    dialog().close()
                page.destroy()
            }
            if (backend)
                backend.destroy()
            page = null
            backend = null
        }
        function dialog() { return findChild(page, "passwordEditorDialog") }
        // Scrolls the page so that `item` is on screen before it is clicked.
        function reveal(item) {
            let flickable = item.parent
            while (flickable && flickable.contentY === undefined)
                flickable = flickable.parent
            if (!flickable)
                return
            const top = item.mapToItem(flickable.contentItem, 0, 0).y
            flickable.contentY = Math.max(0, Math.min(top - 20, flickable.contentHeight - flickable.height))
            wait(0)
        }
        function field(name) { return findChild(dialog().contentItem, name) }
        function submit() { return findChild(dialog().footer, "changePasswordButton") }
        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, scene, { target: target, signalName: signalName })
        }
        function factValue(card, label) {
            const facts = card.visibleFacts
            for (let i = 0; i < facts.length; ++i) {
                if (facts[i].label === label)
                    return facts[i].value
            }
            return undefined
        }
        function openDialog() {
            const button = findChild(page, "openPasswordDialog")
            waitForItemPolished(button.parent)
            Clicks.at(this, button)
            tryCompare(dialog(), "opened", true)
        }
        function fill(current, fresh, repeat) {
            field("currentPassword").text = current
            field("newPassword").text = fresh
            field("repeatPassword").text = repeat
        }

        // -------------------------------------------------------------------

        function test_passwordGate_data() {
            const sixteen = "x".repeat(16)
            return [
                { tag: "new password of 15", current: "eski", fresh: "x".repeat(15), repeat: "x".repeat(15),
                  valid: false, mismatch: false },
                { tag: "16 and matching", current: "eski", fresh: sixteen, repeat: sixteen,
                  valid: true, mismatch: false },
                { tag: "no current password", current: "", fresh: sixteen, repeat: sixteen,
                  valid: false, mismatch: false },
                { tag: "same as the current one", current: sixteen, fresh: sixteen, repeat: sixteen,
                  valid: true, mismatch: false },
                { tag: "empty repeat", current: "eski", fresh: sixteen, repeat: "",
                  valid: false, mismatch: false },
                { tag: "repeat differs", current: "eski", fresh: sixteen, repeat: sixteen + "y",
                  valid: false, mismatch: true },
                { tag: "repeat differs in case", current: "eski", fresh: "A" + "x".repeat(15),
                  repeat: "a" + "x".repeat(15), valid: false, mismatch: true },
            ]
        }
        function test_passwordGate(data) {
            setup("USER")
            openDialog()
            compare(dialog().title, "Parolamı değiştir")
            compare(dialog().context, "ayse")
            fill(data.current, data.fresh, data.repeat)
            compare(dialog().valid, data.valid)
            compare(submit().enabled, data.valid)
            compare(findChild(dialog().contentItem, "passwordMismatch").visible, data.mismatch)
            verify(dialog().dirty)
        }

        function test_fields() {
            setup("USER")
            openDialog()
            const names = ["currentPassword", "newPassword", "repeatPassword"]
            for (let i = 0; i < names.length; ++i) {
                const item = field(names[i])
                compare(item.echoMode, TextInput.Password, names[i])
                compare(item.maximumLength, 128, names[i])
                verify(item.inputMethodHints & Qt.ImhSensitiveData, names[i])
                verify(item.inputMethodHints & Qt.ImhNoPredictiveText, names[i])
            }
            verify(!dialog().dirty)
            compare(submit().text, "Parolayı değiştir")
        }

        function test_failedChangeEmptiesFields() {
            setup("SELLER")
            backend.routeError("POST", "/api/v1/auth/change-password", 400, "Mevcut parola hatalı.")
            openDialog()
            fill("yanlis", newPassword, newPassword)
            Clicks.at(this, submit())
            // Emptied at once, before the answer.
            compare(field("currentPassword").text, "")
            compare(field("newPassword").text, "")
            compare(field("repeatPassword").text, "")
            tryCompare(backend.controller, "failed", true)
            tryCompare(backend.controller, "busy", false)
            verify(dialog().visible)
            compare(dialog().errorText, "Mevcut parola hatalı.")
            verify(findChild(dialog().contentItem, "entryErrorBanner").visible)
            verify(backend.session.authenticated)
            const sent = backend.requests()
            compare(sent.length, 1)
            compare(sent[0].json, { "current_password": "yanlis", "new_password": newPassword })
        }

        function test_successEndsSession() {
            setup("USER", { remember: true })
            verify(backend.settings.savedLoginKey !== "")
            compare(backend.storedCredentials(), 1)
            backend.route("POST", "/api/v1/auth/change-password", {})
            openDialog()
            fill("eski parola", newPassword, newPassword)
            Clicks.at(this, submit())
            tryCompare(backend.session, "authenticated", false)
            // No failure: not told as one under "Oturum açılamadı".
            compare(backend.session.notice, "Parolanız değiştirildi. Yeni parolanızla giriş yapın.")
            compare(backend.session.error, "")
            tryCompare(dialog(), "visible", false)
            // The remembered sign-in is deleted.
            tryCompare(backend.session, "busy", false)
            compare(backend.settings.savedLoginKey, "")
            compare(backend.storedCredentials(), 0)
            compare(backend.controller.message, "")
        }

        function test_busyWhileUsersLoad() {
            setup("ADMIN")
            backend.setUsers([], 0, true)
            backend.controller.load()
            tryVerify(() => backend.heldCount() === 1)
            openDialog()
            fill("eski", newPassword, newPassword)
            verify(dialog().busy)
            verify(!submit().enabled)
            verify(!field("newPassword").enabled)
            backend.releaseAll()
            tryCompare(backend.controller, "busy", false)
            verify(submit().enabled)
        }

        function test_hidingThePageClosesTheDialog() {
            setup("USER")
            openDialog()
            fill("eski", newPassword, "x")
            page.visible = false
            tryCompare(dialog(), "visible", false)
            compare(field("currentPassword").text, "")
            compare(field("newPassword").text, "")
            compare(field("repeatPassword").text, "")
        }

        function test_logoutClosesTheDialog() {
            setup("USER")
            openDialog()
            fill("eski", newPassword, newPassword)
            backend.session.logout()
            tryCompare(dialog(), "visible", false)
            compare(field("newPassword").text, "")
        }

        function test_sessionCard_data() {
            return [
                { tag: "MASTER", role: "MASTER", hr: false, label: "Master", definitions: true,
                  product: "Görüntüleme ve kayıt", commerce: "İşlem yapabilir", people: "İK erişimi var",
                  company: "Master erişimi" },
                { tag: "ADMIN", role: "ADMIN", hr: false, label: "Yönetici", definitions: true,
                  product: "Görüntüleme ve kayıt", commerce: "İşlem yapabilir", people: "İK erişimi yok",
                  company: "Yalnız Master" },
                { tag: "SELLER", role: "SELLER", hr: false, label: "Satıcı", definitions: false,
                  product: "Görüntüleme", commerce: "İşlem yapabilir", people: "İK erişimi yok",
                  company: "Yalnız Master" },
                { tag: "USER with HR", role: "USER", hr: true, label: "Kullanıcı", definitions: false,
                  product: "Görüntüleme", commerce: "Yetki yok", people: "İK erişimi var",
                  company: "Yalnız Master" },
            ]
        }
        function test_sessionCard(data) {
            setup(data.role, { hr: data.hr })
            const card = findChild(page, "sessionCard")
            compare(card.title, "ayse")
            compare(card.subtitle, data.label)
            compare(factValue(card, "Ürün ve stok"), data.product)
            compare(factValue(card, "Müşteri ve teklif"), data.commerce)
            compare(factValue(card, "Personel / ücret"), data.people)
            compare(factValue(card, "Firma ayarları"), data.company)
            compare(findChild(page, "openProductSettings").visible, data.definitions)
        }

        function test_connectionCard() {
            setup("USER")
            const card = findChild(page, "connectionCard")
            compare(factValue(card, "Sunucu adresi"), "127.0.0.1")
            compare(factValue(card, "Sertifika kaynağı"), "Sistem sertifika deposu")
            compare(factValue(card, "Yerel CA / SHA-256"), undefined)

            compare(backend.settings.importTrustedCa("file://" + testFixtures + "/certs/ca.pem"), "")
            const fingerprint = backend.settings.trustedCaFingerprint
            verify(fingerprint.length > 0)
            compare(factValue(card, "Sertifika kaynağı"), "Bu cihaza yüklenen yerel CA")
            compare(factValue(card, "Yerel CA / SHA-256"), fingerprint)
        }

        function test_rememberedSignIn() {
            setup("USER", { remember: true })
            const card = findChild(page, "rememberedCard")
            const forget = findChild(page, "settingsForgetSavedLoginButton")
            compare(card.title, "Kayıtlı parola var")
            verify(forget.visible)
            verify(forget.enabled)
            reveal(forget)
            Clicks.at(this, forget)
            tryCompare(backend.settings, "savedLoginKey", "")
            tryCompare(backend.session, "busy", false)
            compare(card.title, "Parola kayıtlı değil")
            verify(!forget.visible)
            compare(backend.storedCredentials(), 0)
            verify(backend.session.authenticated)
        }

        function test_failedForgetShowsBanner() {
            setup("USER", { remember: true })
            const banner = findChild(page, "credentialBanner")
            verify(!banner.visible)
            backend.setVaultFails(false, false, true)
            reveal(findChild(page, "settingsForgetSavedLoginButton"))
            Clicks.at(this, findChild(page, "settingsForgetSavedLoginButton"))
            tryCompare(backend.session, "busy", false)
            compare(banner.text,
                    "Kayıtlı parola silinemedi. Cihazın güvenli deposunu kontrol edip tekrar deneyin.")
            compare(banner.title, "Parola kaydı")
            compare(banner.severity, "error")
            verify(banner.visible)
            compare(findChild(page, "rememberedCard").title, "Kayıtlı parola var")
        }

        function test_requests_data() {
            return [
                { tag: "definitions", button: "openProductSettings", signalName: "definitionsRequested" },
                { tag: "logout", button: "logoutButton", signalName: "logoutRequested" },
                { tag: "about", button: "openAboutButton", signalName: "aboutRequested" },
            ]
        }
        function test_requests(data) {
            setup("MASTER")
            const watcher = spy(page, data.signalName)
            const button = findChild(page, data.button)
            // Scrolled into view as a person would.
            const scroll = findChild(page, "settingsScroll")
            Settle.layOut(page)
            const top = button.mapToItem(scroll.contentItem, 0, 0).y
            if (top + button.height > scroll.contentY + scroll.height)
                scroll.contentY = Math.min(top, scroll.contentHeight - scroll.height)
            Clicks.press(this, button)
            compare(watcher.count, 1)
            // The page does not act on its own requests.
            verify(backend.session.authenticated)
        }

        function test_applicationCard() {
            setup("USER")
            const card = findChild(page, "applicationCard")
            compare(card.subtitle, "Sürüm " + Qt.application.version)
            compare(factValue(card, "Yazılım"), "ZUV Software")
        }
    }
}
