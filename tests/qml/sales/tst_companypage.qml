import QtQuick
import QtQuick.Controls
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The company page over the real sales controller and a fake server: the
// forms filled from the settings with their defaults, the review and the save
// with the integrator account that never outlives the call, the result and
// the integration test, the refresh, hiding the page and the end of a session.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    CompanyPage {
        id: page
        anchors.fill: parent
        photos: backend.photos
        pos: backend.pos
        controller: backend.business
        opener: backend.opener
    }

    SignalSpy {
        id: exitSpy
        target: page
        signalName: "wizardExitRequested"
    }

    Component {
        id: freshPage
        CompanyPage {
            anchors.fill: parent
            photos: backend.photos
            pos: backend.pos
            controller: backend.business
            opener: backend.opener
        }
    }

    TestCase {
        name: "CompanyPage"
        when: windowShown

        readonly property string settingsPath: "/api/v1/company/settings"
        readonly property var stored: ({
            "revision": 5, "credentials_configured": true,
            "profile": { "legal_name": "Anadolu Hırdavat & Yapı A.Ş.", "tax_number": "4810293847",
                         "tax_office": "Ulus", "is_demo": false, "address": "Kazım Karabekir Cad. No: 41",
                         "city": "Ankara", "district": "Altındağ", "postal_code": "06050",
                         "country": "Türkiye", "phone": "+90 312 555 41 41",
                         "email": "muhasebe@anadoluhirdavat.example", "website": "" },
            "integration": { "provider": "UYUMSOFT", "environment": "LIVE", "efatura_enabled": true,
                             "earsiv_enabled": true, "invoice_prefix": "ANH",
                             "sender_alias": "urn:mail:defaultgb@anadoluhirdavat.example" }
        })

        function part(name) {
            const item = findChild(page, name)
            verify(item !== null, name)
            return item
        }
        function review() {
            return findChild(page, "companyReviewDialog")
        }
        function inDialog(dialog, name) {
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }
        function idle() {
            tryCompare(backend.business, "busy", false, 15000)
        }
        // Signs in afresh as `role`, the settings (or the profile) answered with `record`.
        function signInAs(role, record) {
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.clearRoutes()
            if (role === "MASTER")
                backend.route("GET", settingsPath, record)
            else
                backend.route("GET", "/api/v1/company/profile", record)
            backend.signIn(role === "MASTER" ? "yonetici" : "satis", role)
            tryCompare(backend.session, "authenticated", true)
            tryVerify(() => backend.requests().some(request => request.path === settingsPath
                                                    || request.path === "/api/v1/company/profile"), 15000)
            idle()
            backend.clearRequests()
        }
        function type(name, text) {
            const field = part(name)
            field.forceActiveFocus()
            field.selectAll()
            for (const character of text)
                keyClick(character)
        }
        function openReview() {
            Clicks.at(this, part("companyNextButton"))
            tryVerify(() => review() !== null && review().opened, 15000)
        }
        function confirmReview() {
            Clicks.at(this, inDialog(review(), "companyReviewConfirm"))
            tryCompare(review(), "visible", false)
        }

        function init() {
            page.visible = true
            exitSpy.clear()
        }
        function cleanup() {
            if (review())
                review().close()
            backend.releaseAll()
            idle()
            page.step = 0
        }

        function test_defaultsOfARecordWithoutKeys() {
            signInAs("MASTER", { "revision": 2, "profile": { "legal_name": "Boş Firma" },
                                 "integration": { "provider": "PARASUT" } })
            compare(part("company_legal_name").text, "Boş Firma")
            compare(part("company_country").text, "Türkiye")
            compare(part("company_is_demo").currentText, "Gerçek işletme")
            compare(part("integration_invoice_prefix").text, "YRN")
            compare(part("integration_provider").currentText, "Henüz bağlanmadı")
            compare(part("integration_environment").currentText, "Test ortamı")
            compare(part("integrationHint").text, "Sağlayıcının verdiği web servis hesabını girin.")
        }

        function test_otherRolesGetTheProfileAndIntegrationDefaults() {
            signInAs("MASTER", stored)
            compare(part("integration_invoice_prefix").text, "ANH")
            signInAs("SALES", stored.profile)
            compare(Object.keys(backend.business.company), ["profile"])
            compare(part("company_legal_name").text, "Anadolu Hırdavat & Yapı A.Ş.")
            compare(part("integration_provider").currentText, "Henüz bağlanmadı")
            compare(part("integration_environment").currentText, "Test ortamı")
            compare(part("integration_efatura_enabled").currentText, "Kapalı")
            compare(part("integration_invoice_prefix").text, "YRN")
            compare(part("integration_sender_alias").text, "")
        }

        function test_reviewSaveAndResult() {
            signInAs("MASTER", stored)
            compare(part("integrationHint").text,
                    "Servis bilgileri kayıtlı. Değiştirmek için iki alanı da girin; boş bırakınca korunur.")
            type("company_phone", "+90 312 555 00 00")
            type("integrationUsername", "anadolu.ws")
            type("integrationPassword", "Gizli-42")
            compare(part("integrationUsername").echoMode, TextInput.Normal)
            compare(part("integrationPassword").echoMode, TextInput.Password)
            for (const name of ["integrationUsername", "integrationPassword"])
                verify(part(name).inputMethodHints & Qt.ImhSensitiveData
                       && part(name).inputMethodHints & Qt.ImhNoPredictiveText, name)

            openReview()
            compare(review().heading, "Anadolu Hırdavat & Yapı A.Ş.")
            compare(review().facts.map(fact => fact.label + "=" + fact.value), [
                "Vergi numarası=4810293847",
                "Adres=Kazım Karabekir Cad. No: 41 · Altındağ · Ankara",
                "Telefon=+90 312 555 00 00",
                "E-posta=muhasebe@anadoluhirdavat.example",
                "Entegratör=Uyumsoft",
                "E-belge ortamı=Canlı"
            ])
            compare(review().notice, "Yeni belgeler bu firma bilgilerini kullanacak.")

            const saved = JSON.parse(JSON.stringify(stored))
            saved.revision = 6
            saved.profile.phone = "+90 312 555 00 00"
            backend.route("PUT", settingsPath, saved, { "held": true })
            confirmReview()
            tryVerify(() => backend.heldCount() === 1, 15000)
            // The account leaves the page with the call.
            compare(part("integrationUsername").text, "")
            compare(part("integrationPassword").text, "")
            verify(page.submitting)
            const body = backend.lastRequest().json
            compare(body.expected_revision, 5)
            compare(body.username, "anadolu.ws")
            compare(body.password, "Gizli-42")
            compare(body.clear_credentials, false)
            compare(body.profile.phone, "+90 312 555 00 00")
            compare(body.profile.is_demo, false)
            compare(body.integration.environment, "LIVE")
            compare(body.integration.efatura_enabled, true)

            backend.release()
            tryCompare(page, "step", 4, 15000)
            verify(!page.submitting)
            const card = part("companyResultCard")
            verify(card.visible)
            compare(card.title, "Anadolu Hırdavat & Yapı A.Ş.")
            compare(card.facts[2].value, "+90 312 555 00 00")
            compare(part("companyBanner").text, "Firma ayarları kaydedildi.")
            verify(!part("companyNextButton").visible)

            // The test answers in the banner.
            backend.route("POST", "/api/v1/company/integration/test", { "connected": true, "environment": "LIVE" })
            Clicks.at(this, part("companyTestConnection"))
            tryCompare(part("companyBanner"), "text", "Entegratör bağlantısı doğrulandı / LIVE", 15000)

            Clicks.at(this, part("companyEditButton"))
            compare(page.step, 0)
            compare(part("company_phone").text, "+90 312 555 00 00")
        }

        function test_failedSaveStaysInStepZero() {
            signInAs("MASTER", stored)
            type("company_city", "Bursa")
            type("integrationUsername", "anadolu.ws")
            type("integrationPassword", "Gizli-42")
            part("integrationClearCredentials").checked = true
            openReview()
            backend.routeError("PUT", settingsPath, 409, "Ayarlar başka bir cihazda değişti.")
            confirmReview()
            idle()
            compare(backend.lastRequest().json.clear_credentials, true)
            compare(page.step, 0)
            verify(!page.submitting)
            compare(part("companyBanner").text, "Ayarlar başka bir cihazda değişti.")
            compare(part("companyBanner").severity, "error")
            // The forms stay as typed; the account has to be typed again.
            compare(part("company_city").text, "Bursa")
            compare(part("integrationUsername").text, "")
            compare(part("integrationPassword").text, "")
        }

        // A refusal that names fields of the profile and of the integration
        // is told under each; the focus goes to the first of them, in the
        // profile, and stays there.
        function test_refusalOfBothSectionsFocusesTheFirst() {
            signInAs("MASTER", stored)
            type("company_city", "Bursa")
            openReview()
            backend.route("PUT", settingsPath,
                          { "error": { "message": "Değer kabul edilmedi.",
                                       "fields": ["profile.tax_number", "integration.invoice_prefix"] } },
                          { "status": 422 })
            confirmReview()
            idle()
            compare(page.step, 0)
            compare(part("company_tax_numberMessage").text, "Sunucu bu değeri kabul etmedi.")
            compare(part("integration_invoice_prefixMessage").text, "Sunucu bu değeri kabul etmedi.")
            tryCompare(part("company_tax_number"), "activeFocus", true)
            wait(0)
            verify(part("company_tax_number").activeFocus, "the first refused field keeps the focus")
        }

        // A save answered with what is not the settings record (a value of
        // another type) may have been carried out: the page keeps the forms,
        // says the outcome is not known and offers the same request again,
        // also after a sales answer; the retry answered properly ends in
        // the result.
        function test_wrongTypedSaveIsHeldWithItsRetry() {
            signInAs("MASTER", stored)
            type("company_city", "Bursa")
            openReview()
            const wrong = JSON.parse(JSON.stringify(stored))
            wrong.revision = "6"
            wrong.profile.legal_name = 12345
            backend.route("PUT", settingsPath, wrong)
            confirmReview()
            idle()
            const banner = part("companyBanner")
            compare(banner.severity, "pending")
            verify(banner.text.startsWith("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir."), banner.text)
            compare(page.step, 0)
            compare(part("company_city").text, "Bursa")
            compare(part("company_legal_name").text, "Anadolu Hırdavat & Yapı A.Ş.")
            const retry = part("companyRetry")
            verify(retry.visible && retry.enabled)
            const sent = backend.lastRequest().body
            // The held save carries every field: none takes typing, and the
            // save, which the controller would refuse, is not offered.
            for (const name of ["company_legal_name", "company_tax_office", "company_address", "company_is_demo",
                                "integration_provider", "integration_invoice_prefix", "integrationUsername",
                                "integrationPassword", "integrationClearCredentials"])
                verify(!part(name).enabled, name + " locked")
            const office = part("company_tax_office")
            Clicks.at(this, office)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_X)
            compare(office.text, stored.profile.tax_office, "typing changes nothing")
            verify(!part("companyNextButton").enabled)

            backend.route("GET", "/api/v1/sales", { "items": [], "page": 1, "total": 0 })
            backend.business.loadDocuments("", 1, "")
            idle()
            compare(banner.severity, "pending")
            verify(retry.visible)

            const saved = JSON.parse(JSON.stringify(stored))
            saved.revision = 6
            saved.profile.city = "Bursa"
            backend.clearRequests()
            backend.route("PUT", settingsPath, saved)
            Clicks.at(this, retry)
            idle()
            compare(backend.lastRequest().method, "PUT")
            compare(backend.lastRequest().body, sent)
            tryCompare(page, "step", 4, 15000)
            compare(banner.text, "Firma ayarları kaydedildi.")
            verify(!retry.visible)
            compare(part("companyResultCard").facts[1].value, "Kazım Karabekir Cad. No: 41 · Altındağ · Bursa")
        }

        // A held sale locks the page too: its sentence and its retry are
        // shown, and the retry's answer leaves the settings as they were.
        function test_heldSaleLocksThePageWithItsRetry() {
            signInAs("MASTER", stored)
            backend.route("POST", "/api/v1/sales/calculate", { "grand_total": "120.00", "expected_hash": "h-1",
                                                            "lines": [{ "quantity": "2.000",
                                                                        "unit_price_net": "50.0000" }] })
            backend.business.preview({ "kind": "SALE", "customer_id": "c-1", "warehouse_id": "w-1",
                                       "lines": [{ "product_id": "p-1", "quantity": "2" }] })
            idle()
            backend.route("POST", "/api/v1/sales", { "id": 12345, "kind": "SALE", "grand_total": "120.00" })
            backend.business.save()
            idle()
            verify(backend.business.pending)
            verify(!backend.business.companySaveHeld)
            compare(part("companyBanner").severity, "pending")
            verify(part("companyRetry").visible)
            // The held sale carries no company field: they stay open, and the
            // save waits for the sale to be settled.
            verify(part("company_legal_name").enabled)
            verify(!part("companyNextButton").enabled)
            backend.route("POST", "/api/v1/sales",
                          { "id": "s-9", "kind": "SALE", "document_no": "S-9", "grand_total": "120.00" })
            const retry = part("companyRetry")
            // Pressed once the banner above it has taken its room.
            tryVerify(() => retry.visible && retry.height > 0 && retry.y > part("companyBanner").y)
            waitForItemPolished(retry)
            Clicks.at(this, retry)
            tryCompare(backend.business, "pending", false, 15000)
            idle()
            verify(!part("companyRetry").visible)
            compare(page.step, 0)
            verify(!page.submitting)
            compare(part("company_legal_name").text, "Anadolu Hırdavat & Yapı A.Ş.")
        }

        // Both are sent when one is typed, and the empty one would replace the stored account.
        function test_oneAccountFieldAloneIsRefused_data() {
            return [
                { tag: "user name only", field: "integrationUsername" },
                { tag: "password only", field: "integrationPassword" }
            ]
        }
        function test_oneAccountFieldAloneIsRefused(data) {
            signInAs("MASTER", stored)
            type(data.field, "yalniz")
            Clicks.at(this, part("companyNextButton"))
            const hint = "Değiştirmek için iki alanı da girin; boş bırakınca korunur."
            compare(part("integrationUsername").errorText, hint)
            compare(part("integrationPassword").errorText, hint)
            compare(part("integrationCredentialError").text, hint)
            verify(part("integrationCredentialError").visible)
            // The sentence takes its place under the two fields, above the
            // check box, and the page shows it.
            const sentence = part("integrationCredentialError")
            const box = part("integrationClearCredentials")
            tryVerify(() => sentence.width > 0 && sentence.height > 0
                      && sentence.mapToItem(box, 0, sentence.height).y <= 0)
            const fields = [part("integrationUsername"), part("integrationPassword")]
            for (const field of fields)
                verify(field.mapToItem(sentence, 0, field.height).y <= 0, field.objectName + " above the sentence")
            compare(fields[0].y, fields[1].y, "the two fields side by side")
            const scroll = part("companyScroll")
            const shown = sentence.mapToItem(scroll, 0, 0)
            verify(shown.y >= 0 && shown.y + sentence.height <= scroll.height, "the sentence is in view")
            verify(review() === null || !review().opened)
            wait(0)
            compare(backend.requests().length, 0)
            // Typing the other one clears the sentence; both go with the save.
            type(data.field === "integrationUsername" ? "integrationPassword" : "integrationUsername", "ikinci")
            compare(part("integrationCredentialError").visible, false)
            openReview()
            backend.route("PUT", settingsPath, stored)
            confirmReview()
            idle()
            const body = backend.lastRequest().json
            verify("username" in body && "password" in body)
        }

        // The sales page shares the controller: its sentences are not shown
        // on the company page, the company's own answers are.
        function test_bannerShowsTheCompanysMessagesOnly() {
            signInAs("MASTER", stored)
            const banner = part("companyBanner")
            compare(banner.visible, false)
            backend.routeError("GET", "/api/v1/sales", 500, "Satış listesi okunamadı.")
            // Read by the sales page, opened over the company page meanwhile.
            const sales = backend.business.beginVisit("sales")
            backend.business.loadDocuments("", 1, "")
            backend.business.endVisit(sales)
            idle()
            compare(backend.business.message, "Satış listesi okunamadı.")
            compare(banner.text, "")
            compare(banner.visible, false)

            backend.route("POST", "/api/v1/company/integration/test", { "connected": true, "environment": "TEST" })
            Clicks.at(this, part("companyRefreshButton"))
            idle()
            compare(banner.text, "")
            page.step = 4
            tryVerify(() => part("companyTestConnection").visible)
            Clicks.at(this, part("companyTestConnection"))
            idle()
            compare(banner.text, "Entegratör bağlantısı doğrulandı / TEST")
            compare(banner.visible, true)

            const later = backend.business.beginVisit("sales")
            backend.business.loadDocuments("", 1, "")
            backend.business.endVisit(later)
            idle()
            compare(banner.text, "", "a later sales answer takes the message over")
            page.step = 0
        }

        function test_emptyAccountIsNotSent() {
            signInAs("MASTER", stored)
            openReview()
            backend.route("PUT", settingsPath, stored)
            confirmReview()
            tryCompare(page, "step", 4, 15000)
            const body = backend.lastRequest().json
            verify(!("username" in body) && !("password" in body))
        }

        function test_refreshDropsEdits() {
            signInAs("MASTER", stored)
            type("company_legal_name", "Yeni Unvan")
            type("integration_invoice_prefix", "xyzw")
            compare(part("integration_invoice_prefix").text, "xyz")
            type("integrationUsername", "anadolu.ws")
            Clicks.at(this, part("companyRefreshButton"))
            idle()
            compare(backend.requestsTo(settingsPath).length, 1)
            compare(part("company_legal_name").text, "Anadolu Hırdavat & Yapı A.Ş.")
            compare(part("integration_invoice_prefix").text, "ANH")
            compare(part("integrationUsername").text, "")
        }

        function test_testButtonWaitsForAStoredAccount() {
            const without = JSON.parse(JSON.stringify(stored))
            without.credentials_configured = false
            signInAs("MASTER", without)
            backend.route("PUT", settingsPath, without)
            openReview()
            confirmReview()
            tryCompare(page, "step", 4, 15000)
            verify(!part("companyTestConnection").enabled)

            backend.route("GET", settingsPath, stored)
            Clicks.at(this, part("companyRefreshButton"))
            idle()
            verify(part("companyTestConnection").enabled)
        }

        function test_cancelAsksWhileEdited() {
            signInAs("MASTER", stored)
            Clicks.at(this, part("companyPageCancelWizard"))
            compare(exitSpy.count, 1)

            type("company_district", "Yenimahalle")
            Clicks.at(this, part("companyPageCancelWizard"))
            compare(exitSpy.count, 1)
            const question = findChild(page, "companyPageCancelWizardConfirm")
            tryCompare(question, "opened", true)
            Clicks.at(this, findChild(question.footer, "discardConfirmButton"))
            tryCompare(exitSpy, "count", 2)
            compare(part("company_district").text, "Altındağ")
        }

        function test_hidingClearsTheAccount() {
            signInAs("MASTER", stored)
            type("integrationUsername", "anadolu.ws")
            type("integrationPassword", "Gizli-42")
            openReview()
            page.visible = false
            tryCompare(review(), "visible", false)
            compare(part("integrationUsername").text, "")
            compare(part("integrationPassword").text, "")
        }

        function test_signOutClosesThePosDialogAndEmptiesTheForms() {
            signInAs("MASTER", stored)
            backend.route("GET", "/api/v1/pos/settings", { "enabled": true, "terminal_id": "BK30-0042",
                                                           "departments": [], "revision": 1 })
            Clicks.at(this, part("posSettingsButton"))
            const dialog = findChild(page, "posSettingsDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Yazarkasa POS / Token kablolu bağlantı")
            verify(dialog.width <= 780)
            tryVerify(() => backend.requestsTo("/api/v1/pos/settings").length === 1, 15000)
            page.step = 4
            page.reviewProfile = stored.profile

            backend.signOut()
            tryCompare(dialog, "visible", false)
            compare(page.step, 0)
            compare(JSON.stringify(page.reviewProfile), "{}")
            compare(part("company_legal_name").text, "")
            compare(part("company_country").text, "Türkiye")
            compare(part("integration_provider").currentText, "Henüz bağlanmadı")
        }

        function test_photoSearchSettingsOpen() {
            signInAs("MASTER", stored)
            backend.route("GET", "/api/v1/photo-search/settings", { "enabled": false, "revision": 1 })
            Clicks.at(this, part("photoSearchSettingsButton"))
            const dialog = findChild(page, "photoSearchSettingsDialog")
            tryCompare(dialog, "opened", true)
            page.visible = false
            tryCompare(dialog, "visible", false)
        }

        // The saved result with its connection test is built the first time a
        // save completes, and kept.
        function test_resultBuiltWhenFirstShown() {
            signInAs("MASTER", stored)
            page.visible = false
            const fresh = createTemporaryObject(freshPage, root)
            tryVerify(() => findChild(fresh, "companyView") !== null)
            compare(findChild(fresh, "companyResultCard"), null)
            compare(findChild(fresh, "companyTestConnection"), null)

            fresh.step = 4
            const card = findChild(fresh, "companyResultCard")
            verify(card !== null)
            verify(card.visible)
            compare(card.title, "Anadolu Hırdavat & Yapı A.Ş.")
            compare(card.facts[2].value, "+90 312 555 41 41")
            verify(findChild(fresh, "companyTestConnection").visible)
            verify(findChild(fresh, "companyTestConnection").enabled)

            fresh.step = 0
            verify(!card.visible)
            verify(findChild(fresh, "companyNextButton").visible)
            fresh.step = 4
            compare(findChild(fresh, "companyResultCard"), card, "kept")
            verify(card.visible)
        }
    }
}
