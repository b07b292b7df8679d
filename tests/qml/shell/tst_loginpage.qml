import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The sign-in page over the real session, settings, discovery and code
// reader: the fake server signs in, an in-memory vault remembers passwords
// and the server search only asks a responder on 127.0.0.1.
Item {
    id: root
    width: 1280
    height: 820

    Component {
        id: backendComponent
        SignInBackend {}
    }
    Component {
        id: pageComponent
        LoginPage {
            width: root.width
            height: root.height
        }
    }

    TestCase {
        id: test
        name: "LoginPage"
        when: windowShown

        readonly property string wrongPassword: "Kullanıcı adı veya parola hatalı. Bilgilerinizi kontrol edip yeniden deneyin."
        readonly property string badAddress: "Sunucunun IP adresini veya ağ adını girin (örnek: 192.168.1.20)."
        property var backend: null
        property var page: null

        function init() {
            root.width = 1280
            root.height = 820
            backend = createTemporaryObject(backendComponent, test)
            backend.setSearchWindow(400)
        }
        function cleanup() {
            if (page)
                page.destroy()
            page = null
            wait(0)
        }
        function makePage() {
            page = pageComponent.createObject(root, { session: backend.session, settings: backend.settings,
                                                       discovery: backend.discovery, scanner: backend.scanner })
            verify(page !== null)
            waitForItemPolished(page)
            return page
        }

        // Also finds the rows of list views, which have no object parent.
        function child(name) { return backend.find(page, "objectName", name) }
        // Lets every layout above `item` place it before it is clicked.
        function settle(item) {
            for (let round = 0; round < 5; ++round) {
                let pending = false
                for (let p = item; p; p = p.parent) {
                    if (isPolishScheduled(p)) {
                        pending = true
                        waitForItemPolished(p)
                    }
                }
                if (!pending)
                    return
            }
        }
        function click(name) {
            const item = typeof name === "string" ? child(name) : name
            verify(item !== null, "no " + name)
            settle(item)
            Clicks.at(this, item)
        }
        function serverDialog() { return child("serverSelectionDialog") }
        function typeInto(name, text) {
            const field = child(name)
            field.forceActiveFocus()
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function retype(name, text) {
            child(name).clear()
            typeInto(name, text)
        }
        function openChooser() {
            click("chooseServerButton")
            tryCompare(serverDialog(), "opened", true)
        }
        // Takes the fake server through the chooser's address field.
        function chooseFakeServer() {
            openChooser()
            retype("loginServer", backend.serverAddress)
            click("useServerButton")
            tryCompare(serverDialog(), "visible", false)
        }
        function banner(name) { return child(name) }

        // ---------------------------------------------------------------
        // No server, server summary

        function test_noServer() {
            makePage()
            compare(child("selectedServerLabel").text, "Sunucu seçin")
            compare(child("selectedServerHost").visible, false)
            compare(child("chooseServerButton").text, "Sunucu bul")
            compare(child("loginButton").text, "Giriş yap")
            compare(child("loginButton").enabled, false)
            compare(child("loginPassword").placeholderText, "Parolanızı girin")
            compare(child("loginUsername").inputMethodHints, Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText)
            compare(child("loginPassword").inputMethodHints, Qt.ImhSensitiveData | Qt.ImhNoPredictiveText)
            compare(child("loginPassword").echoMode, TextInput.Password)
            compare(child("rememberMeCheckBox").checked, false)
            compare(child("forgetSavedLoginButton").visible, false)
            compare(child("rememberHint").text, "Seçerseniz parolanız bu cihazın güvenli deposunda saklanır.")
            compare(banner("loginError").visible, false)
            compare(banner("credentialMessage").visible, false)

            // Enter in the password field signs in anyway; the session refuses.
            typeInto("loginUsername", "ayse")
            keyClick(Qt.Key_Return)
            verify(child("loginPassword").activeFocus)
            typeInto("loginPassword", "parola")
            keyClick(Qt.Key_Return)
            verify(backend.session.error !== "")
            compare(banner("loginError").text, backend.session.error)
            verify(banner("loginError").visible)
            compare(child("loginPassword").text, "")
            compare(backend.loginRequests, 0)
        }

        // ---------------------------------------------------------------
        // Server chooser

        function test_discoveredServers() {
            backend.announce([
                { name: "Merkez", url: "https://192.168.1.20:8443" },
                { name: "", url: "https://depo.local:9443" },
            ])
            makePage()
            openChooser()
            compare(serverDialog().title, "İşletme sunucusunu seçin")
            compare(child("discoverServersButton").text, "Ağda aranıyor…")
            compare(child("discoverServersButton").enabled, false)
            tryVerify(() => child("discoveredServer1") !== null)
            compare(child("discoveryStatus").text, "BULUNAN SUNUCULAR")
            compare(child("discoveredServer0").text, "Merkez · 192.168.1.20")
            compare(child("discoveredServer1").text, " · depo.local")
            compare(child("discoveredServer0").height, 58)
            compare(child("discoveredServers").height, 128)
            verify(backend.discoveryQueries >= 1)
            tryCompare(backend.discovery, "searching", false)
            compare(child("discoverServersButton").text, "Tekrar ara")
            compare(child("discoverServersButton").enabled, true)

            click("discoveredServer0")
            tryCompare(serverDialog(), "visible", false)
            compare(backend.settings.serverUrl, "https://192.168.1.20:8443")
            compare(backend.settings.serverName, "Merkez")
            verify(child("loginUsername").activeFocus)
            compare(page.connectionError, "")
            compare(child("selectedServerLabel").text, "Merkez")
            compare(child("selectedServerHost").text, "192.168.1.20")
            verify(child("selectedServerHost").visible)
            compare(child("chooseServerButton").text, "Değiştir")

            // A server without a name is taken under its host.
            openChooser()
            tryVerify(() => child("discoveredServer1") !== null)
            click("discoveredServer1")
            tryCompare(serverDialog(), "visible", false)
            compare(backend.settings.serverName, "depo.local")
            compare(child("selectedServerHost").visible, false)
        }

        function test_listHeight_data() {
            return [
                { tag: "none", count: 0, height: 0 },
                { tag: "one", count: 1, height: 64 },
                { tag: "three", count: 3, height: 192 },
                { tag: "five scroll", count: 5, height: 192 },
            ]
        }
        function test_listHeight(data) {
            const servers = []
            for (let i = 0; i < data.count; ++i)
                servers.push({ name: "Sunucu " + i, url: "https://10.0.0." + (i + 1) + ":8443" })
            backend.announce(servers)
            makePage()
            openChooser()
            tryCompare(backend.discovery, "searching", false)
            const list = child("discoveredServers")
            compare(list.count, data.count)
            compare(list.height, data.height)
            compare(child("discoveryStatus").text, data.count > 0 ? "BULUNAN SUNUCULAR"
                        : "Sunucu bulunamadı. IP adresini aşağıya yazabilirsiniz.")
        }

        function test_searchingWithoutAnswers() {
            makePage()
            openChooser()
            compare(child("discoveryStatus").text, "Sunucular aranıyor…")
            tryCompare(child("discoveryStatus"), "text", "Sunucu bulunamadı. IP adresini aşağıya yazabilirsiniz.")
            // "Tekrar ara" starts a fresh search; closing ends it.
            click("discoverServersButton")
            compare(backend.discovery.searching, true)
            click("cancelServerSelection")
            tryCompare(serverDialog(), "visible", false)
            compare(backend.discovery.searching, false)
        }

        function test_typedAddress_data() {
            return [
                { tag: "host", text: "192.168.1.30", url: "https://192.168.1.30:8443", name: "192.168.1.30" },
                { tag: "host with spaces", text: "  sunucu.local ", url: "https://sunucu.local:8443", name: "sunucu.local" },
                { tag: "full address", text: "https://10.1.2.3:9000", url: "https://10.1.2.3:9000", name: "10.1.2.3" },
                { tag: "plain http to the network", text: "http://192.168.1.30", error: true },
                { tag: "path", text: "https://192.168.1.30/api", error: true },
                { tag: "port zero", text: "192.168.1.30:0", error: true },
            ]
        }
        function test_typedAddress(data) {
            makePage()
            openChooser()
            compare(child("loginServer").text, "")
            compare(child("useServerButton").enabled, false)
            typeInto("loginServer", data.text)
            compare(child("useServerButton").enabled, true)
            click("useServerButton")
            if (data.error) {
                compare(page.connectionError, badAddress)
                compare(banner("serverSelectionError").text, badAddress)
                verify(banner("serverSelectionError").visible)
                compare(serverDialog().visible, true)
                compare(child("loginServer").text, data.text)
                compare(backend.settings.serverUrl, "")
                return
            }
            tryCompare(serverDialog(), "visible", false)
            compare(backend.settings.serverUrl, data.url)
            compare(backend.settings.serverName, data.name)
            verify(child("loginUsername").activeFocus)
        }

        function test_enterInTheEmptyAddressField() {
            makePage()
            openChooser()
            child("loginServer").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(page.connectionError, badAddress)
            verify(serverDialog().visible)
            // Opening again clears the refusal.
            click("cancelServerSelection")
            tryCompare(serverDialog(), "visible", false)
            openChooser()
            compare(page.connectionError, "")
            compare(banner("serverSelectionError").visible, false)
        }

        function test_storedAddressKeepsItsPort() {
            makePage()
            compare(page.settings.selectServer("https://192.168.1.40:9555", "Merkez"), "")
            openChooser()
            compare(child("loginServer").text, "192.168.1.40")
            click("useServerButton")
            tryCompare(serverDialog(), "visible", false)
            compare(backend.settings.serverUrl, "https://192.168.1.40:9555")
            compare(backend.settings.serverName, "192.168.1.40")
        }

        function test_certificateSectionToggle() {
            makePage()
            openChooser()
            const toggle = child("connectionHelpToggle")
            compare(toggle.text, "+  Bağlantı yardımı ve sertifika")
            compare(child("certificateSettings").visible, false)
            click(toggle)
            compare(page.caExpanded, true)
            compare(toggle.text, "\u2212  Bağlantı yardımı ve sertifika")
            verify(child("certificateSettings").visible)
            click("cancelServerSelection")
            tryCompare(serverDialog(), "visible", false)
            openChooser()
            verify(child("certificateSettings").visible)
        }

        function test_certificateImportInTheChooser() {
            makePage()
            openChooser()
            click("connectionHelpToggle")
            const section = child("certificateSettings")
            findChild(section, "caFileChooser").answer = () => backend.fixtureUrl("certs/ca.pem")
            click(findChild(section, "importCaButton"))
            compare(backend.settings.trustedCaFingerprint, backend.fingerprintOf("ca.pem"))
            verify(findChild(section, "trustedCaFingerprint").text.endsWith(backend.fingerprintOf("ca.pem")))
            findChild(section, "caFileChooser").answer = () => backend.fixtureUrl("certs/leaf.pem")
            click(findChild(section, "importCaButton"))
            compare(section.error, "Geçerli ve süresi dolmamış bir CA sertifikası gerekli.")
            // The refusal stays when the chooser is closed and opened again.
            click("cancelServerSelection")
            tryCompare(serverDialog(), "visible", false)
            openChooser()
            verify(findChild(section, "caImportError").visible)
            click(findChild(section, "removeCaButton"))
            compare(backend.settings.trustedCaFingerprint, "")
            compare(section.error, "")
        }

        // ---------------------------------------------------------------
        // Sign-in

        function test_signIn() {
            makePage()
            chooseFakeServer()
            compare(child("loginButton").enabled, true)
            typeInto("loginUsername", "ayse")
            typeInto("loginPassword", "parola")
            backend.holdLogin()
            click("loginButton")
            compare(child("loginPassword").text, "")
            tryCompare(backend.session, "busy", true)
            compare(child("loginButton").text, "Bağlanıyor…")
            for (const name of ["loginButton", "loginUsername", "loginPassword", "rememberMeCheckBox",
                                "chooseServerButton", "openClientProfileButton"])
                compare(child(name).enabled, false, name)
            compare(child("loginAboutButton").enabled, true)
            tryCompare(backend, "loginRequests", 1)
            backend.releaseLogin()
            tryCompare(backend.session, "authenticated", true)
            compare(backend.lastLogin(), { username: "ayse", password: "parola" })
        }

        function test_wrongPassword() {
            makePage()
            chooseFakeServer()
            backend.refuseLogin(401, "Hatalı")
            typeInto("loginUsername", "ayse")
            typeInto("loginPassword", "yanlis")
            keyClick(Qt.Key_Return)
            tryCompare(banner("loginError"), "text", wrongPassword)
            compare(banner("loginError").title, "Oturum açılamadı")
            verify(banner("loginError").visible)
            compare(child("loginPassword").text, "")
            compare(backend.session.busy, false)
            verify(child("loginButton").enabled)
        }

        // A session that ended as asked (a changed password, a sign-out) is
        // no failure: it shows apart from "Oturum açılamadı", as a warning
        // where a write was left unresolved.
        function test_sessionEndedAsAsked_data() {
            return [
                { tag: "password changed", unresolved: false, severity: "info",
                  text: "Parolanız değiştirildi. Yeni parolanızla giriş yapın." },
                { tag: "with an unresolved write", unresolved: true, severity: "warning",
                  text: "Parolanız değiştirildi. Yeni parolanızla giriş yapın. Sonucu belirsiz işlemi yeniden "
                        + "girmeden önce belge ve hesap/hareket geçmişini kontrol edin." },
            ]
        }
        function test_sessionEndedAsAsked(data) {
            makePage()
            chooseFakeServer()
            backend.acceptLogin()
            typeInto("loginUsername", "ayse")
            typeInto("loginPassword", "parola")
            click("loginButton")
            tryCompare(backend.session, "authenticated", true)
            backend.endWithPasswordChange(data.unresolved)
            tryCompare(backend.session, "authenticated", false)
            compare(banner("loginError").visible, false)
            verify(banner("loginNotice").visible)
            compare(banner("loginNotice").title, "Oturum kapatıldı")
            compare(banner("loginNotice").text, data.text)
            compare(banner("loginNotice").severity, data.severity)
            tryCompare(backend.session, "busy", false)

            // A plain sign-out says nothing, and a new sign-in clears the notice.
            typeInto("loginUsername", "ayse")
            typeInto("loginPassword", "parola")
            click("loginButton")
            tryCompare(backend.session, "authenticated", true)
            compare(banner("loginNotice").visible, false)
            backend.session.logout()
            compare(banner("loginError").visible, false)
            compare(banner("loginNotice").visible, false)
        }

        function test_typedUserNameEmptiesThePassword() {
            makePage()
            typeInto("loginPassword", "parola")
            typeInto("loginUsername", "x")
            compare(child("loginPassword").text, "")
        }

        function test_settingsChangeBringsBackTheLastUserName() {
            makePage()
            chooseFakeServer()
            typeInto("loginUsername", "ayse")
            typeInto("loginPassword", "parola")
            click("loginButton")
            tryCompare(backend.session, "authenticated", true)
            backend.session.logout()
            compare(child("loginUsername").text, "ayse")
            retype("loginUsername", "mehmet")
            openChooser()
            click("useServerButton")
            tryCompare(serverDialog(), "visible", false)
            compare(child("loginUsername").text, "ayse")
        }

        // ---------------------------------------------------------------
        // Remembered sign-in

        function test_rememberedSignInForThatUserOnly() {
            makePage()
            chooseFakeServer()
            backend.remember(backend.serverAddress, "ayse", "gizli")
            compare(page.savedAvailable, false)

            const rows = [
                { name: "ayse", saved: true },
                { name: "mehmet", saved: false },
                { name: "  ayse ", saved: true },
                { name: "Ayse", saved: false },
                { name: "ayse", saved: true },
            ]
            for (const row of rows) {
                retype("loginUsername", row.name)
                compare(page.savedAvailable, row.saved, row.name)
                compare(child("rememberMeCheckBox").checked, row.saved, row.name)
                compare(child("forgetSavedLoginButton").visible, row.saved, row.name)
                compare(child("loginPassword").placeholderText,
                        row.saved ? "Parolanız bu cihazda kayıtlı" : "Parolanızı girin", row.name)
                compare(child("rememberHint").text, row.saved
                        ? "Kayıtlı parolanızla giriş yapabilirsiniz. Farklı bir parola da yazabilirsiniz."
                        : "Seçerseniz parolanız bu cihazın güvenli deposunda saklanır.", row.name)
            }

            // An empty password signs in with the remembered one.
            click("loginButton")
            tryCompare(backend.session, "authenticated", true)
            compare(backend.lastLogin(), { username: "ayse", password: "gizli" })
        }

        function test_typedPasswordWinsOverTheRememberedOne() {
            makePage()
            chooseFakeServer()
            backend.remember(backend.serverAddress, "ayse", "gizli")
            retype("loginUsername", "ayse")
            verify(page.savedAvailable)
            typeInto("loginPassword", "yeni")
            click("loginButton")
            tryCompare(backend.session, "authenticated", true)
            compare(backend.lastLogin().password, "yeni")
            // Ticked: the new password replaces the remembered one.
            tryVerify(() => backend.vaultCalls().some(call => call.startsWith("write:")))
        }

        function test_forgetting_data() {
            return [ { tag: "Bu cihazı unut" }, { tag: "unticking Beni hatırla" } ]
        }
        function test_forgetting(data) {
            makePage()
            chooseFakeServer()
            backend.remember(backend.serverAddress, "ayse", "gizli")
            retype("loginUsername", "ayse")
            verify(page.savedAvailable)
            const key = backend.accountKey(backend.serverAddress, "ayse")
            backend.holdVault()
            click(data.tag === "Bu cihazı unut" ? "forgetSavedLoginButton" : "rememberMeCheckBox")
            tryCompare(backend.session, "busy", true)
            compare(child("loginButton").text, "Bağlanıyor…")
            compare(child("forgetSavedLoginButton").enabled, false)
            backend.releaseVault()
            tryCompare(backend.session, "busy", false)
            compare(backend.settings.savedLoginKey, "")
            compare(backend.vaultContains(key), false)
            compare(page.savedAvailable, false)
            compare(child("forgetSavedLoginButton").visible, false)
            compare(child("rememberMeCheckBox").checked, false)
        }

        function test_tickingCallsNothing() {
            makePage()
            chooseFakeServer()
            click("rememberMeCheckBox")
            compare(child("rememberMeCheckBox").checked, true)
            compare(backend.session.busy, false)
            compare(backend.vaultCalls(), [])
        }

        function test_vaultFailureShowsTheBanner() {
            makePage()
            chooseFakeServer()
            backend.remember(backend.serverAddress, "ayse", "gizli")
            retype("loginUsername", "ayse")
            backend.setVaultFails(false, false, true)
            click("forgetSavedLoginButton")
            tryCompare(banner("credentialMessage"), "text",
                       "Kayıtlı parola silinemedi. Cihazın güvenli deposunu kontrol edip tekrar deneyin.")
            compare(banner("credentialMessage").title, "Parola kaydı")
            compare(banner("credentialMessage").severity, "error")
            verify(banner("credentialMessage").visible)
            // The remembered sign-in is still there.
            verify(page.savedAvailable)
        }

        function test_anotherAuthorityOrServerEndsTheRememberedSignIn_data() {
            return [ { tag: "authority imported" }, { tag: "another server" } ]
        }
        function test_anotherAuthorityOrServerEndsTheRememberedSignIn(data) {
            makePage()
            chooseFakeServer()
            backend.remember(backend.serverAddress, "ayse", "gizli")
            retype("loginUsername", "ayse")
            verify(child("rememberMeCheckBox").checked)
            typeInto("loginPassword", "x")
            if (data.tag === "authority imported")
                compare(backend.settings.importTrustedCa(backend.fixtureUrl("certs/ca.pem")), "")
            else
                page.chooseServer("192.168.1.50", "")
            compare(page.savedAvailable, false)
            compare(child("rememberMeCheckBox").checked, false)
            compare(child("forgetSavedLoginButton").visible, false)
            compare(child("loginPassword").text, "")
        }

        // ---------------------------------------------------------------
        // Server profile

        function test_installedProfileAtStartUp_data() {
            return [
                { tag: "another server", opens: true },
                { tag: "same server and authority", imported: true, opens: false },
                { tag: "same server, no authority", imported: true, removeCa: true, opens: true },
                { tag: "invalid profile", changes: { format: "baska" }, opens: false },
            ]
        }
        function test_installedProfileAtStartUp(data) {
            const url = backend.writeInstalledProfile(data.changes || {})
            if (data.imported) {
                const preview = backend.settings.inspectClientProfile(url)
                compare(backend.settings.importClientProfile(url, preview.sha256), "")
            }
            if (data.removeCa)
                backend.settings.removeTrustedCa()
            makePage()
            const dialog = child("clientProfileDialog")
            if (data.opens) {
                tryCompare(dialog, "opened", true)
                compare(dialog.source, url)
                verify(findChild(dialog, "clientProfilePreview").visible)
            } else {
                wait(0)
                compare(dialog, null, "no offer: the dialog is not even built")
            }
        }

        function test_profileImportFromThePage() {
            makePage()
            chooseFakeServer()
            typeInto("loginPassword", "x")
            page.connectionError = "eski"
            click("openClientProfileButton")
            const dialog = child("clientProfileDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.message, "")
            findChild(dialog, "clientProfileFileChooser").answer = () => backend.writeProfile("p.yclient")
            waitForItemPolished(dialog.contentItem)
            Clicks.at(this, findChild(dialog, "chooseClientProfileButton"))
            Clicks.at(this, findChild(dialog, "applyClientProfileButton"))
            tryCompare(dialog, "visible", false)
            compare(backend.settings.serverName, "Merkez Depo")
            compare(child("selectedServerLabel").text, "Merkez Depo")
            compare(child("selectedServerHost").text, "depo.local")
            compare(child("loginPassword").text, "")
            compare(page.connectionError, "")
        }

        function test_hidingClosesTheProfileDialog() {
            makePage()
            click("openClientProfileButton")
            const dialog = child("clientProfileDialog")
            tryCompare(dialog, "opened", true)
            page.visible = false
            tryCompare(dialog, "visible", false)
        }

        function test_chooserAndProfileClosedWhileBusy() {
            makePage()
            chooseFakeServer()
            typeInto("loginUsername", "ayse")
            typeInto("loginPassword", "parola")
            backend.holdLogin()
            click("loginButton")
            tryCompare(backend.session, "busy", true)
            click("chooseServerButton")
            click("openClientProfileButton")
            compare(serverDialog().visible, false)
            compare(child("clientProfileDialog").visible, false)
            backend.releaseLogin()
            tryCompare(backend.session, "authenticated", true)
        }

        // ---------------------------------------------------------------
        // Layout

        function test_widths_data() {
            return [
                { tag: "1280", width: 1280, artwork: true, title: 29, built: 1 },
                { tag: "960", width: 960, artwork: true, title: 29, built: 1 },
                { tag: "959", width: 959, artwork: false, title: 29, built: 2 },
                { tag: "599", width: 599, artwork: false, title: 24, built: 2 },
            ]
        }
        function test_widths(data) {
            root.width = data.width
            makePage()
            const panel = child("loginArtworkPanel")
            compare(panel.visible, data.artwork)
            compare(panel.width, data.artwork ? Math.round(data.width * 0.42) : 0)
            compare(child("loginTitle").font.pixelSize, data.title)
            compare(child("loginTitle").text, "İşletme sunucusuna giriş")
            const form = child("loginForm")
            compare(form.width, Math.min(410, child("loginFormScroll").availableWidth - 48))
            const brands = backend.findAll(page, "objectName", "zuvSoftwareBrand")
            compare(brands.filter(b => b.visible).length, 1)
            // The narrow form's own logo and mark are built only for a
            // narrow page; a wide one has just those beside the form.
            compare(brands.length, data.built)
            const logos = backend.findAll(page, "objectName", "brandLogo")
            compare(logos.length, data.built)
            compare(logos.filter(l => l.visible).length, 1)
            if (data.artwork) {
                const art = child("loginBrandArtwork")
                tryCompare(art, "status", Image.Ready)
                compare(art.source, "qrc:/visual/illustrations/stock-team.svg")
                compare(art.Accessible.name, "Yarnelit: depo rafları, ürünler, barkod terminali ve ekip")
                verify(art.height >= 200)
            }
        }

        // Every dialog of the page rejects from the left of its footer, in
        // view however long its body is (a short window, the certificate
        // section unfolded), and that button closes it.
        function test_dialogsRejectFromTheFooter_data() {
            return [
                { tag: "server chooser", opener: "chooseServerButton", dialog: "serverSelectionDialog",
                  reject: "cancelServerSelection", text: "Vazgeç" },
                { tag: "server profile", opener: "openClientProfileButton", dialog: "clientProfileDialog",
                  reject: "cancelClientProfileButton", text: "Vazgeç" },
                { tag: "about", opener: "loginAboutButton", dialog: "loginAboutDialog",
                  reject: "dialogReject", text: "Kapat" },
            ]
        }
        function test_dialogsRejectFromTheFooter(data) {
            makePage()
            page.caExpanded = true
            click(data.opener)
            const dialog = child(data.dialog)
            tryCompare(dialog, "opened", true)
            root.height = 520
            tryCompare(dialog, "height", 520 - (data.tag === "server chooser" ? 32 : 24))
            const reject = findChild(dialog.footer, data.reject)
            verify(reject !== null, "the reject button is in the footer")
            compare(reject.text, data.text)
            settle(reject)
            const at = reject.mapToItem(dialog.background, 0, 0)
            verify(at.y >= 0 && at.y + reject.height <= dialog.height, "the reject button is in view")
            verify(at.x + reject.width < dialog.width / 2, "the reject button is at the left")
            click(reject)
            tryCompare(dialog, "visible", false)
        }

        function test_aboutDialog() {
            makePage()
            click("loginAboutButton")
            const about = child("loginAboutDialog")
            tryCompare(about, "opened", true)
            compare(about.title, "Yarnelit hakkında")
            compare(about.width, 680)
            compare(about.height, 620)
            verify(findChild(about, "aboutPage") !== null)
        }
    }
}
