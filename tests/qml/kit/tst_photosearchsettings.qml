import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The image-search settings dialog in a small host, against the fake server:
// the settings read on every opening, the masked key that is never filled and
// never travels with a removal, and what a running request disables.
Item {
    id: host
    width: 900
    height: 800

    QmlTestBackend {
        id: backend
    }

    PhotoSearchSettingsDialog {
        id: dialog
        controller: backend.photos
        opener: backend.opener
    }

    TestCase {
        name: "PhotoSearchSettingsDialog"
        when: windowShown

        readonly property string settingsPath: "/api/v1/photo-search/settings"
        readonly property var stored: ({ "enabled": true, "folder_id": "b1g-klasor", "key_configured": true,
                                         "revision": 4 })

        function part(name) {
            const item = findChild(dialog.contentItem, name)
            verify(item !== null, name)
            return item
        }
        function signInAs(role, fresh) {
            if (backend.session.authenticated && backend.session.role === role && !fresh)
                return
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn(role === "MASTER" ? "ayse" : "veli", role)
            tryCompare(backend.session, "authenticated", true)
        }
        function opened(settings, role) {
            signInAs(role || "MASTER")
            backend.route("GET", settingsPath, settings)
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(backend.photos, "busy", false)
        }

        function cleanup() {
            dialog.close()
            tryCompare(dialog, "visible", false)
            backend.releaseAll()
            tryCompare(backend.photos, "busy", false)
            tryCompare(backend.photos, "pending", false)
            backend.clearRoutes()
            backend.clearRequests()
        }

        function test_loadedOnEveryOpening() {
            opened(stored)
            compare(backend.requestsTo(settingsPath).length, 1)
            verify(part("photoYandexEnabled").checked)
            compare(part("photoYandexFolder").text, "b1g-klasor")
            const key = part("photoYandexApiKey")
            compare(key.text, "")
            compare(key.echoMode, TextInput.Password)
            compare(key.placeholderText, "Anahtar kayıtlı · Değiştirmek için yenisini girin")
            verify(part("photoSearchSettingsSave").enabled)

            // What the user typed goes with closing; the form is read again.
            key.text = "AQVN-gizli"
            part("photoYandexFolder").text = "yazilan"
            part("photoYandexClearKey").checked = true
            dialog.close()
            tryCompare(dialog, "visible", false)
            compare(key.text, "")
            backend.route("GET", settingsPath, { "enabled": false, "key_configured": false, "revision": 5 })
            dialog.open()
            tryCompare(backend.photos, "busy", false)
            compare(backend.requestsTo(settingsPath).length, 2)
            verify(!part("photoYandexEnabled").checked)
            compare(part("photoYandexFolder").text, "")
            verify(!part("photoYandexClearKey").checked)
            compare(key.placeholderText, "Yandex Search API anahtarı")
        }

        function test_save_data() {
            return [
                { tag: "new key", key: "AQVN-yeni", remove: false,
                  sent: { "api_key": "AQVN-yeni", "clear_key": false } },
                { tag: "no key", key: "", remove: false, sent: { "clear_key": false } },
                // A typed key never travels with the removal.
                { tag: "removal", key: "AQVN-yeni", remove: true, sent: { "clear_key": true } }
            ]
        }
        function test_save(data) {
            opened(stored)
            backend.route("PUT", settingsPath, { "enabled": true, "folder_id": "b1g-yeni",
                                                 "key_configured": true, "revision": 5 })
            const key = part("photoYandexApiKey")
            key.text = data.key
            part("photoYandexFolder").text = "  b1g-yeni "
            part("photoYandexClearKey").checked = data.remove
            compare(key.enabled, !data.remove)
            if (data.remove)
                compare(key.text, "")
            Clicks.at(this, part("photoSearchSettingsSave"))
            compare(key.text, "")
            tryCompare(backend.photos, "pending", false)
            tryCompare(backend.photos, "busy", false)
            const sent = backend.requestsTo(settingsPath).filter(r => r.method === "PUT")
            compare(sent.length, 1)
            const body = sent[0].json
            compare(body.api_key, data.sent.api_key)
            compare(body.clear_key, data.sent.clear_key)
            compare(body.folder_id, "b1g-yeni")
            compare(body.expected_revision, 4)
            compare(part("photoSearchSettingsBanner").text, "Görsel arama ayarları kaydedildi.")
        }

        // Without a revision there is nothing to save: another role or a failed read.
        function test_saveNeedsLoadedSettings_data() {
            return [
                { tag: "user role", role: "USER", fails: false },
                { tag: "failed read", role: "MASTER", fails: true }
            ]
        }
        function test_saveNeedsLoadedSettings(data) {
            signInAs(data.role, true)
            if (data.fails)
                backend.routeError("GET", settingsPath, 503, "Ayarlar okunamadı.")
            else
                backend.route("GET", settingsPath, stored)
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(backend.photos, "busy", false)
            verify(!part("photoSearchSettingsSave").enabled)
            verify(!part("photoYandexEnabled").checked)
            compare(part("photoYandexFolder").text, "")
            if (!data.fails)
                compare(backend.requestsTo(settingsPath).length, 0)
            signInAs("MASTER")
        }

        function test_busyDisablesTheForm() {
            signInAs("MASTER")
            backend.route("GET", settingsPath, stored, { "held": true })
            dialog.open()
            tryCompare(backend.photos, "busy", true)
            for (const name of ["photoYandexEnabled", "photoYandexFolder", "photoYandexApiKey",
                                "photoYandexClearKey", "photoSearchSettingsSave"])
                verify(!part(name).enabled, name)
            verify(part("photoYandexGuide").enabled)
            verify(findChild(dialog.footer, "photoSearchSettingsClose").enabled)
            tryVerify(() => backend.heldCount() === 1)
            backend.releaseAll()
            tryCompare(backend.photos, "busy", false)
            verify(part("photoYandexFolder").enabled)
            compare(part("photoYandexFolder").text, "b1g-klasor")
        }

        function test_guideOpensInTheBrowser() {
            opened(stored)
            const before = backend.openedUrls().length
            Clicks.at(this, part("photoYandexGuide"))
            const urls = backend.openedUrls().slice(before)
            compare(urls.length, 1)
            verify(/^https:\/\/[^/]+\/en\/docs\/search-api\/operations\/search-images$/.test(urls[0]), urls[0])
        }
    }
}
