import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The certificate section over the real settings and the certificate fixtures.
Item {
    id: root
    width: 600
    height: 700

    Component {
        id: backendComponent
        SignInBackend {}
    }
    Component {
        id: sectionComponent
        CertificateSettings {
            width: 520
        }
    }

    TestCase {
        id: test
        name: "CertificateSettings"
        when: windowShown

        property var backend: null
        property var section: null

        function init() {
            backend = createTemporaryObject(backendComponent, test)
            section = sectionComponent.createObject(root, { settings: backend.settings })
        }
        function cleanup() {
            section.destroy()
            wait(0)
        }

        function child(name) { return findChild(section, name) }
        // Answers the certificate chooser with `url` ("" cancels) and presses "CA sertifikası seç".
        function pick(url) {
            let question = null
            child("caFileChooser").answer = function (request) {
                question = request
                return url
            }
            waitForItemPolished(section)
            Clicks.at(this, child("importCaButton"))
            return question
        }
        function caUrl(name) { return backend.fixtureUrl("certs/" + name) }

        function test_noAuthority() {
            compare(child("trustedCaFingerprint").visible, false)
            compare(child("removeCaButton").visible, false)
            compare(child("caImportError").visible, false)
            compare(child("importCaButton").text, "CA sertifikası seç")
        }

        function test_importShowsTheFingerprint() {
            const question = pick(caUrl("ca.pem"))
            compare(question.title, "İşletmenizin CA sertifikasını seçin")
            compare(question.nameFilters, ["PEM sertifikaları (*.pem *.crt)", "Tüm dosyalar (*)"])
            const fingerprint = backend.fingerprintOf("ca.pem")
            verify(/^([0-9A-F]{2}:){31}[0-9A-F]{2}$/.test(fingerprint))
            compare(backend.settings.trustedCaFingerprint, fingerprint)
            compare(child("trustedCaFingerprint").text, "Güvenilen CA · SHA-256\n" + fingerprint)
            verify(child("trustedCaFingerprint").visible)
            verify(child("removeCaButton").visible)
            compare(section.error, "")
        }

        function test_refusals_data() {
            const onePem = "Tek bir PEM biçiminde CA sertifikası seçin (en fazla 64 KB)."
            const notUsable = "Geçerli ve süresi dolmamış bir CA sertifikası gerekli."
            return [
                { tag: "not a CA", file: () => caUrl("leaf.pem"), error: notUsable },
                { tag: "expired", file: () => caUrl("expired-ca.pem"), error: notUsable },
                { tag: "not yet valid", file: () => caUrl("future-ca.pem"), error: notUsable },
                { tag: "two certificates", file: () => caUrl("two-cas.pem"), error: onePem },
                { tag: "not a certificate", file: () => backend.writeText("notes.pem", "merhaba"), error: onePem },
                { tag: "over 64 KB", file: () => backend.writeText("big.pem", "A".repeat(65537)), error: onePem },
                { tag: "missing file", file: () => caUrl("yok.pem"), error: "Sertifika dosyası okunamadı." },
            ]
        }
        function test_refusals(data) {
            pick(caUrl("ca.pem"))
            const before = backend.settings.trustedCaFingerprint
            pick(data.file())
            compare(section.error, data.error)
            compare(child("caImportError").text, data.error)
            verify(child("caImportError").visible)
            // The authority trusted before stays trusted.
            compare(backend.settings.trustedCaFingerprint, before)
            verify(child("removeCaButton").visible)
        }

        function test_errorStaysUntilTheNextImportOrRemoval() {
            pick(caUrl("leaf.pem"))
            verify(section.error !== "")
            pick("") // a cancelled chooser changes nothing
            verify(section.error !== "")
            pick(caUrl("ca.pem"))
            compare(section.error, "")

            pick(caUrl("leaf.pem"))
            verify(section.error !== "")
            waitForItemPolished(section)
            Clicks.at(this, child("removeCaButton"))
            compare(section.error, "")
            compare(backend.settings.trustedCaFingerprint, "")
            compare(child("trustedCaFingerprint").visible, false)
            compare(child("removeCaButton").visible, false)
        }

        function test_secondAuthorityReplacesTheFirst() {
            pick(caUrl("ca.pem"))
            pick(caUrl("untrusted-ca.pem"))
            compare(section.error, "")
            compare(backend.settings.trustedCaFingerprint, backend.fingerprintOf("untrusted-ca.pem"))
            verify(backend.fingerprintOf("untrusted-ca.pem") !== backend.fingerprintOf("ca.pem"))
        }

        function test_followsTheSettings() {
            // A profile import elsewhere shows here at once.
            const url = backend.writeProfile("p.yclient")
            const preview = backend.settings.inspectClientProfile(url)
            compare(backend.settings.importClientProfile(url, preview.sha256), "")
            compare(child("trustedCaFingerprint").text,
                    "Güvenilen CA · SHA-256\n" + backend.fingerprintOf("ca.pem"))
            backend.settings.removeTrustedCa()
            compare(child("trustedCaFingerprint").visible, false)
        }
    }
}
