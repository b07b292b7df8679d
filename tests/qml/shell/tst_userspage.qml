import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The users page against the real accounts controller and the fake server.
Item {
    id: scene
    width: 1100
    height: 820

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
        UsersPage { anchors.fill: parent }
    }

    readonly property string longPassword: "on-alti-karakter"   // 16 characters

    function user(id, name, role, options) {
        const extra = options || {}
        return { "id": id, "username": name, "role": role,
                 "is_active": extra.active === undefined ? true : extra.active,
                 "hr_access": extra.hr === true }
    }

    TestCase {
        name: "UsersPage"
        when: windowShown

        property var backend: null
        property var page: null

        // Signs in as `role` (user id "u-self") with `users` on the server
        // and builds the page.
        function setup(role, users, total) {
            // Made and destroyed by hand: the page goes before its backend.
            backend = backendComponent.createObject(scene)
            verify(backend !== null)
            const list = users || []
            backend.setUsers(list, total === undefined ? list.length : total)
            backend.signIn("ayse", role, { id: "u-self", remember: false })
            tryCompare(backend.session, "authenticated", true)
            tryCompare(backend.controller, "busy", false)
            page = pageComponent.createObject(scene,
                                              { controller: backend.controller, session: backend.session })
            verify(page !== null)
            backend.clearRequests()
        }
        // What the page shows, built with it; the dialogs once first opened.
        function view() { return findChild(page, "usersView") }
        function editor() { return findChild(page, "accountEditor") }
        // A dialog that was never opened does not exist yet.
        function shown(dialog) { return dialog !== null && dialog.visible }
        function review() { return findChild(page, "accountReviewDialog") }
        function discard() { return findChild(page, "accountDiscard") }
        function inEditor(name) {
            return findChild(editor().contentItem, name) || findChild(editor().footer, name)
        }
        function click(item) {
            verify(item !== null)
            verify(item.visible, item.objectName + " is visible")
            Clicks.at(this, item)
        }
        function openRow(index) {
            tryCompare(backend.controller, "busy", false)
            const table = findChild(page, "accountsTable")
            tryVerify(() => findChild(table, "accountsTableOpen" + index) !== null)
            click(findChild(table, "accountsTableOpen" + index))
            settleEditor()
        }
        // Opened, with its layout done, so that clicks land where buttons are.
        function settleEditor() {
            tryCompare(editor(), "opened", true)
            waitForItemPolished(inEditor("accountEditorColumn"))
            waitForItemPolished(inEditor("accountFields"))
        }
        function openNew() {
            click(findChild(page, "newAccountButton"))
            settleEditor()
        }
        function confirmReview() {
            tryCompare(review(), "opened", true)
            click(findChild(review().footer, "confirmReviewButton"))
        }
        function requestsOf(method) {
            return backend.requests().filter(r => r.method === method)
        }
        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function cleanup() {
            // Dialogs live in the window's overlay; none may outlive its test.
            if (page) {
                for (const dialog of [editor(), review(), discard(), findChild(page, "accountResend")]) {
                    if (dialog)
                        dialog.close()
                }
                page.destroy()
            }
            if (backend)
                backend.destroy()
            page = null
            backend = null
        }

        // -------------------------------------------------------------------

        function test_roleChoices_data() {
            return [
                { tag: "MASTER", role: "MASTER", names: ["Kullanıcı", "Satıcı", "Yönetici", "Master"] },
                { tag: "ADMIN", role: "ADMIN", names: ["Kullanıcı", "Satıcı"] },
                { tag: "MANAGER", role: "MANAGER", names: ["Kullanıcı", "Satıcı"] },
            ]
        }
        function test_roleChoices(data) {
            setup(data.role)
            openNew()
            const select = inEditor("accountRole")
            compare(select.count, data.names.length)
            for (let i = 0; i < data.names.length; ++i)
                compare(select.textAt(i), data.names[i])
            compare(select.currentValue, "USER")
            compare(view().roles, data.role === "MASTER" ? ["USER", "SELLER", "ADMIN", "MASTER"] : ["USER", "SELLER"])
            compare(editor().title, "Yeni hesap")
            compare(inEditor("saveAccountButton").text, "Hesabı oluştur")
            verify(!inEditor("resetPasswordButton").visible)
            verify(!inEditor("accountActive").visible)
            compare(inEditor("accountHrNote").text, "İK erişimi ayrıca Master tarafından verilir.")
        }

        function test_tableRows() {
            setup("MASTER", [
                user("u-self", "ayse", "MASTER"),
                user("u-2", "mehmet", "MANAGER", { hr: true }),
                user("u-3", "<b>veli</b>", "TECHNICIAN", { active: false }),
                user("u-4", "selin", "SALES"),
            ], 4)
            backend.controller.load()
            tryCompare(view().tableRows, "length", 4)
            const rows = view().tableRows
            compare(rows[0].displayName, "ayse · siz")
            compare(rows[0].accessName, "İK / ücret yetkili")
            compare(rows[0].summary, "Master · Etkin\nİK / ücret yetkili")
            compare(rows[1].displayName, "mehmet")
            compare(rows[1].roleName, "Yönetici")
            compare(rows[1].accessName, "İK / ücret yetkili")
            compare(rows[2].displayName, "<b>veli</b>")
            compare(rows[2].roleName, "Kullanıcı")
            compare(rows[2].stateName, "Pasif")
            compare(rows[2].accessName, "İK erişimi yok")
            compare(rows[3].roleName, "Satıcı")
            // The records themselves are passed on unchanged.
            compare(rows[1].role, "MANAGER")
        }

        function test_oldRoleCodesMapped_data() {
            return [
                { tag: "MANAGER", role: "MANAGER", shown: "Yönetici", sent: "ADMIN" },
                { tag: "SALES", role: "SALES", shown: "Satıcı", sent: "SELLER" },
                { tag: "TECHNICIAN", role: "TECHNICIAN", shown: "Kullanıcı", sent: "USER" },
            ]
        }
        function test_oldRoleCodesMapped(data) {
            setup("MASTER", [user("u-2", "eski", data.role)])
            backend.controller.load()
            openRow(0)
            compare(inEditor("accountRole").currentText, data.shown)
            verify(!view().accountDirty)
            // Saving without changes is possible and sends the current code.
            backend.route("PATCH", "/api/v1/users/u-2", {})
            verify(inEditor("saveAccountButton").enabled)
            click(inEditor("saveAccountButton"))
            confirmReview()
            tryCompare(editor(), "visible", false)
            const patch = requestsOf("PATCH")
            compare(patch.length, 1)
            compare(patch[0].json, { "role": data.sent, "is_active": true })
        }

        function test_adminLimits_data() {
            return [
                { tag: "ADMIN account", account: user("u-2", "yonetici", "ADMIN"), editable: false },
                { tag: "MANAGER account", account: user("u-2", "yonetici", "MANAGER"), editable: false },
                { tag: "MASTER account", account: user("u-2", "patron", "MASTER"), editable: false },
                { tag: "user with HR access", account: user("u-2", "ik", "USER", { hr: true }), editable: false },
                { tag: "plain user", account: user("u-2", "ali", "USER"), editable: true },
                { tag: "old sales code", account: user("u-2", "satis", "SALES"), editable: true },
            ]
        }
        function test_adminLimits(data) {
            setup("ADMIN", [data.account])
            backend.controller.load()
            openRow(0)
            compare(view().editable, data.editable)
            compare(inEditor("accountFields").enabled, data.editable)
            compare(inEditor("accountMasterOnlyNote").visible, !data.editable)
            compare(inEditor("saveAccountButton").enabled, data.editable)
            verify(!inEditor("accountHrButton").visible)
            if (!data.editable) {
                // Nothing typed into a disabled form can enable the reset.
                inEditor("accountPassword").text = longPassword
                verify(!inEditor("resetPasswordButton").enabled)
                verify(!inEditor("saveAccountButton").enabled)
                if (data.account.role === "ADMIN")
                    compare(inEditor("accountRole").currentText, "Kullanıcı")
            }
            if (data.account.hr_access)
                compare(inEditor("accountHrNote").text,
                        "Bu hesapta İK/ücret yetkisi var; hesabı yalnız Master yönetebilir.")
        }

        function test_ownAccount() {
            setup("MASTER", [user("u-self", "ayse", "MASTER"), user("u-2", "ali", "USER")])
            backend.controller.load()
            openRow(0)
            verify(view().ownAccount)
            verify(inEditor("accountOwnNote").visible)
            verify(!inEditor("accountRole").visible)
            verify(!inEditor("accountRole").enabled)
            verify(inEditor("accountOwnRole").visible)
            compare(inEditor("accountOwnRole").text, "Master")
            verify(!inEditor("accountActive").enabled)
            verify(!inEditor("accountHrButton").visible)
            inEditor("accountPassword").text = longPassword
            verify(!inEditor("resetPasswordButton").enabled)
            verify(!inEditor("saveAccountButton").enabled)
        }

        function test_masterOpensMaster() {
            setup("MASTER", [user("u-2", "ortak", "MASTER")])
            backend.controller.load()
            openRow(0)
            verify(!inEditor("accountHrButton").visible)
            compare(inEditor("accountHrNote").text, "Master her zaman İK erişimine sahiptir.")
            verify(view().editable)
        }

        function test_hrAccess_data() {
            return [
                { tag: "grant", hr: false, text: "İK/ücret yetkisi ver", sent: true },
                { tag: "withdraw", hr: true, text: "İK/ücret yetkisini kaldır", sent: false },
            ]
        }
        function test_hrAccess(data) {
            setup("MASTER", [user("u-2", "ali", "USER", { hr: data.hr })])
            backend.controller.load()
            openRow(0)
            const button = inEditor("accountHrButton")
            compare(button.text, data.text)
            backend.route("PATCH", "/api/v1/users/u-2", {})
            backend.clearRequests()
            click(button)
            // Sent at once, without a review; success closes the editor.
            verify(!shown(review()))
            tryCompare(editor(), "visible", false)
            compare(requestsOf("PATCH")[0].json, { "hr_access": data.sent })
            tryCompare(backend.controller, "busy", false)
            compare(requestsOf("GET").length, 1)
            compare(findChild(page, "accountsBanner").text, "Kullanıcı işlemi kaydedildi.")
        }

        // A grant whose answer was lost, after which the list read again
        // shows the access: the editor offers the grant no more.
        function test_lostGrantShownByTheList() {
            setup("MASTER", [user("u-2", "ali", "USER")])
            backend.controller.load()
            openRow(0)
            const button = inEditor("accountHrButton")
            compare(button.text, "İK/ücret yetkisi ver")
            backend.route("PATCH", "/api/v1/users/u-2", {}, { "hangUp": true })
            backend.setUsers([user("u-2", "ali", "USER", { hr: true })], 1)
            click(button)
            tryCompare(backend.controller, "busy", false)
            verify(editor().visible)
            tryCompare(button, "text", "İK/ücret yetkisini kaldır")
        }

        function test_closeAskBeforeDiscarding() {
            setup("MASTER", [user("u-2", "ali", "USER")])
            backend.controller.load()
            openRow(0)
            // Untouched: closes at once.
            click(inEditor("closeAccountEditor"))
            tryCompare(editor(), "visible", false)

            openRow(0)
            inEditor("accountPassword").text = "x"
            verify(view().accountDirty)
            click(inEditor("closeAccountEditor"))
            tryCompare(discard(), "opened", true)
            verify(editor().visible)
            click(findChild(discard().footer, "discardConfirmButton"))
            tryCompare(editor(), "visible", false)
            compare(inEditor("accountPassword").text, "")
            compare(view().selected, {})

            // Escape inside the editor goes the same way.
            openRow(0)
            inEditor("accountActive").checked = false
            verify(view().accountDirty)
            keyClick(Qt.Key_Escape)
            tryCompare(discard(), "opened", true)
            click(findChild(discard().footer, "discardBackButton"))
            tryCompare(discard(), "visible", false)
            verify(editor().visible)
            verify(!inEditor("accountActive").checked)
        }

        function test_closeWhileBusyDoesNothing() {
            setup("MASTER", [user("u-2", "ali", "USER")])
            backend.controller.load()
            openRow(0)
            backend.route("PATCH", "/api/v1/users/u-2", {}, { held: true })
            click(inEditor("accountHrButton"))
            tryVerify(() => backend.heldCount() === 1)
            verify(backend.controller.busy)
            verify(!inEditor("accountFields").enabled)
            view().requestClose()
            click(inEditor("closeAccountEditor"))
            keyClick(Qt.Key_Escape)
            verify(editor().visible)
            verify(!shown(discard()))
            backend.releaseAll()
            tryCompare(editor(), "visible", false)
        }

        function test_createButtonGate_data() {
            return [
                { tag: "name 2, password 16", name: "ab", password: "x".repeat(16), enabled: false },
                { tag: "name 3, password 15", name: "abc", password: "x".repeat(15), enabled: false },
                { tag: "name 3, password 16", name: "abc", password: "x".repeat(16), enabled: true },
                { tag: "name 3, no password", name: "abc", password: "", enabled: false },
                { tag: "spaces count as typed", name: "   ", password: "x".repeat(16), enabled: true },
            ]
        }
        function test_createButtonGate(data) {
            setup("ADMIN")
            openNew()
            inEditor("accountUsername").text = data.name
            inEditor("accountPassword").text = data.password
            compare(inEditor("saveAccountButton").enabled, data.enabled)
            compare(inEditor("accountPasswordNote").visible, data.password.length > 0 && data.password.length < 16)
        }

        function test_fieldLimits() {
            setup("MASTER")
            openNew()
            compare(inEditor("accountUsername").maximumLength, 64)
            const password = inEditor("accountPassword")
            compare(password.maximumLength, 128)
            compare(password.echoMode, TextInput.Password)
            verify(password.inputMethodHints & Qt.ImhSensitiveData)
            verify(password.inputMethodHints & Qt.ImhNoPredictiveText)
        }

        function test_createReviewSave() {
            setup("ADMIN", [user("u-1", "ali", "USER")])
            backend.route("POST", "/api/v1/users", { "id": "u-9" }, { status: 201 })
            openNew()
            inEditor("accountUsername").text = "mehmet"
            inEditor("accountPassword").text = longPassword
            inEditor("accountRole").currentIndex = 1
            click(inEditor("saveAccountButton"))
            tryCompare(review(), "opened", true)
            compare(review().title, "Kullanıcı hesabını kaydet")
            compare(review().heading, "mehmet")
            compare(review().facts, [{ "label": "Yetki", "value": "Satıcı" }, { "label": "Durum", "value": "Etkin" }])
            confirmReview()
            // The password leaves the form as soon as it is sent.
            compare(inEditor("accountPassword").text, "")
            tryCompare(editor(), "visible", false)
            verify(!shown(review()))
            const posts = requestsOf("POST")
            compare(posts.length, 1)
            compare(posts[0].target, "/api/v1/users")
            compare(posts[0].json, { "username": "mehmet", "password": longPassword, "role": "SELLER" })
            tryCompare(backend.controller, "busy", false)
            compare(requestsOf("GET").length, 1)
            compare(requestsOf("GET")[0].target, "/api/v1/users?search=&page=1")
            const banner = findChild(page, "accountsBanner")
            compare(banner.text, "Kullanıcı işlemi kaydedildi.")
            compare(banner.severity, "info")
            compare(banner.title, "Hesap yönetimi")
            compare(view().selected, {})
            compare(inEditor("accountUsername").text, "")
        }

        // A new account whose answer is lost and which the list does not
        // show yet: the editor keeps what was sent, locked, and its main
        // button only looks again; Return and Space send nothing. Sending it
        // again asks first, on "Vazgeç". Once the server lists it, the look
        // finds it: one account.
        function test_unresolvedCreateOnlyLooksAgain() {
            setup("MASTER", [user("u-1", "ali", "USER")])
            backend.route("POST", "/api/v1/users", {}, { "hangUp": true })
            openNew()
            inEditor("accountUsername").text = "mehmet"
            inEditor("accountPassword").text = longPassword
            click(inEditor("saveAccountButton"))
            confirmReview()
            tryCompare(backend.controller, "createUnresolved", true, 15000)
            tryCompare(backend.controller, "busy", false)
            verify(editor().visible)
            const save = inEditor("saveAccountButton")
            compare(save.text, "Hesabı yeniden ara")
            verify(save.enabled)
            verify(inEditor("accountResendButton").visible)
            compare(inEditor("accountFields").enabled, false)
            compare(inEditor("accountUsername").text, "mehmet")
            const banner = inEditor("accountEditorError")
            verify(banner.text.indexOf("mehmet hesabı kullanıcı listesinde henüz görünmüyor") >= 0, banner.text)
            compare(banner.severity, "pending")

            save.forceActiveFocus()
            for (const key of [Qt.Key_Return, Qt.Key_Space]) {
                keyClick(key)
                tryCompare(backend.controller, "busy", false)
            }
            verify(!shown(review()))
            compare(requestsOf("POST").length, 1)
            verify(requestsOf("GET").length >= 2)
            verify(backend.controller.createUnresolved)

            click(inEditor("accountResendButton"))
            const question = findChild(page, "accountResend")
            tryCompare(question, "opened", true)
            verify(findChild(question.contentItem, "resendQuestionText").text.indexOf("ikinci bir hesap") >= 0)
            tryVerify(() => findChild(question.footer, "accountResendCancel").activeFocus)
            keyClick(Qt.Key_Return)
            tryCompare(question, "visible", false)
            compare(requestsOf("POST").length, 1)

            // The server has finished: looked for again, the account is
            // there with the role sent. Its password is never shown again:
            // the editor stays with what was entered and says the outcome
            // is not known, and what to do, never that the account was made.
            backend.setUsers([user("u-1", "ali", "USER"), user("u-9", "mehmet", "USER")], 2)
            click(save)
            tryCompare(backend.controller, "busy", false)
            verify(!backend.controller.createUnresolved)
            verify(editor().visible)
            compare(inEditor("accountUsername").text, "mehmet")
            const told = inEditor("accountEditorError")
            tryVerify(() => told.text.indexOf("mehmet hesabı kullanıcı listesinde gönderdiğiniz bilgilerle görünüyor") === 0,
                      5000, told.text)
            verify(told.text.indexOf("(Parola)") >= 0, told.text)
            // Its password is set only by one who knows the account is
            // theirs: the account is offered to open, never advised for a
            // colleague's.
            verify(told.text.indexOf("Hesap sizinse “Hesabı aç” ile açıp “Parolayı yenile”") >= 0, told.text)
            verify(told.text.indexOf("hesabın sahibine sorun") >= 0, told.text)
            verify(told.text.indexOf("hesabı oluşturulmuş;") < 0, told.text)
            compare(inEditor("openFoundAccountButton").text, "Hesabı aç: mehmet")
            verify(inEditor("openFoundAccountButton").visible)
            compare(told.severity, "pending")
            compare(requestsOf("POST").length, 1)
        }

        // The person's choice sends the unresolved account again, after one
        // more look; closing the editor leaves it.
        function test_unresolvedCreateSentAgainByChoice() {
            setup("MASTER", [user("u-1", "ali", "USER")])
            backend.route("POST", "/api/v1/users", {}, { "hangUp": true })
            openNew()
            inEditor("accountUsername").text = "mehmet"
            inEditor("accountPassword").text = longPassword
            click(inEditor("saveAccountButton"))
            confirmReview()
            tryCompare(backend.controller, "createUnresolved", true, 15000)
            tryCompare(backend.controller, "busy", false)
            backend.route("POST", "/api/v1/users", { "id": "u-9" }, { status: 201 })
            backend.clearRequests()
            click(inEditor("accountResendButton"))
            const question = findChild(page, "accountResend")
            tryCompare(question, "opened", true)
            click(findChild(question.footer, "accountResendConfirm"))
            tryCompare(editor(), "visible", false)
            tryCompare(backend.controller, "busy", false)
            compare(requestsOf("GET")[0].target, "/api/v1/users?search=mehmet&page=1")
            const posts = requestsOf("POST")
            compare(posts.length, 1)
            compare(posts[0].json, { "username": "mehmet", "password": longPassword, "role": "USER" })
            compare(findChild(page, "accountsBanner").text, "Kullanıcı işlemi kaydedildi.")
        }

        function test_reviewGoesBack() {
            setup("MASTER", [user("u-2", "ali", "USER")])
            backend.controller.load()
            openRow(0)
            click(inEditor("saveAccountButton"))
            tryCompare(review(), "opened", true)
            click(findChild(review().footer, "reviewBackButton"))
            tryCompare(review(), "visible", false)
            verify(editor().visible)
            compare(requestsOf("PATCH").length, 0)
        }

        function test_resetPassword() {
            setup("MASTER", [user("u-2", "ali", "USER")])
            backend.controller.load()
            openRow(0)
            backend.route("POST", "/api/v1/users/u-2/password", {})
            const reset = inEditor("resetPasswordButton")
            inEditor("accountPassword").text = longPassword.substring(1)
            verify(!reset.enabled)
            inEditor("accountPassword").text = longPassword
            verify(reset.enabled)
            backend.clearRequests()
            click(reset)
            compare(inEditor("accountPassword").text, "")
            verify(!shown(review()))
            tryCompare(editor(), "visible", false)
            const posts = requestsOf("POST")
            compare(posts[0].target, "/api/v1/users/u-2/password")
            compare(posts[0].json, { "password": longPassword })
        }

        // A new password typed while saving rights is sent with them.
        function test_passwordSavedWithRights() {
            setup("MASTER", [user("u-2", "ali", "USER")])
            backend.controller.load()
            openRow(0)
            backend.route("PATCH", "/api/v1/users/u-2", {})
            backend.route("POST", "/api/v1/users/u-2/password", {})

            // Too short to send: saving waits until it is long enough or gone.
            inEditor("accountPassword").text = "kisa"
            verify(!inEditor("saveAccountButton").enabled)
            verify(inEditor("accountPasswordNote").visible)
            inEditor("accountPassword").text = longPassword
            verify(inEditor("saveAccountButton").enabled)

            inEditor("accountRole").currentIndex = 1
            backend.clearRequests()
            click(inEditor("saveAccountButton"))
            tryCompare(review(), "opened", true)
            compare(review().facts[2], { "label": "Parola", "value": "Yeni parola da kaydedilecek" })
            confirmReview()
            compare(inEditor("accountPassword").text, "")
            tryCompare(editor(), "visible", false)
            tryCompare(backend.controller, "busy", false)
            const sent = backend.requests().map(r => r.method + " " + r.target)
            compare(sent, ["PATCH /api/v1/users/u-2", "POST /api/v1/users/u-2/password",
                           "GET /api/v1/users?search=&page=1"])
            compare(backend.requests()[1].json, { "password": longPassword })
            compare(findChild(page, "accountsBanner").text, "Kullanıcı işlemi kaydedildi.")
        }

        function test_passwordRefusedAfterRightsSaved() {
            setup("MASTER", [user("u-2", "ali", "USER")])
            backend.controller.load()
            openRow(0)
            backend.route("PATCH", "/api/v1/users/u-2", {})
            backend.routeError("POST", "/api/v1/users/u-2/password", 400, "Parola çok zayıf.")
            inEditor("accountPassword").text = longPassword
            click(inEditor("saveAccountButton"))
            confirmReview()
            tryCompare(backend.controller, "busy", false)
            tryCompare(backend.controller, "failed", true)
            // Still open, with the plain truth inside the editor and on the page.
            verify(editor().visible)
            const text = "Yetkiler kaydedildi, ancak parola değiştirilemedi. Parola çok zayıf."
            compare(inEditor("accountEditorError").text, text)
            verify(inEditor("accountEditorError").visible)
            compare(findChild(page, "accountsBanner").text, text)
            compare(findChild(page, "accountsBanner").severity, "error")
        }

        function test_failedWriteKeepsEditor() {
            setup("MASTER", [user("u-2", "ali", "USER")])
            backend.controller.load()
            openRow(0)
            backend.routeError("PATCH", "/api/v1/users/u-2", 409, "Hesap başka bir oturumda değişti.")
            backend.clearRequests()
            inEditor("accountActive").checked = false
            click(inEditor("saveAccountButton"))
            tryCompare(review(), "opened", true)
            compare(review().facts[1].value, "Pasif")
            confirmReview()
            tryCompare(backend.controller, "failed", true)
            tryCompare(backend.controller, "busy", false)
            verify(editor().visible)
            verify(!inEditor("accountActive").checked)
            compare(inEditor("accountEditorError").text, "Hesap başka bir oturumda değişti.")
            compare(findChild(page, "accountsBanner").severity, "error")
            compare(findChild(page, "accountsBanner").title, "Hesap yönetimi")
            compare(requestsOf("GET").length, 0)
        }

        function test_idsEncodedInPaths() {
            setup("MASTER", [user("kişi/7 ?", "ali", "USER")])
            backend.controller.load()
            openRow(0)
            backend.route("PATCH", "/api/v1/users/kişi/7 ?", {})
            click(inEditor("saveAccountButton"))
            confirmReview()
            tryCompare(editor(), "visible", false)
            compare(requestsOf("PATCH")[0].target, "/api/v1/users/ki%C5%9Fi%2F7%20%3F")
        }

        function test_searchPause() {
            setup("MASTER")
            let loadStarted = 0
            const noteStart = function() {
                if (backend.controller.busy && loadStarted === 0)
                    loadStarted = Date.now()
            }
            const field = findChild(page, "accountSearch")
            field.forceActiveFocus()
            // A short break in typing restarts the pause. The break (the
            // person's, which the test is about, not a wait for the page)
            // must be shorter than the pause: where a busy machine stretched
            // it so far that the pause ended within it, that list is let
            // through and the typing begins again.
            let pauseHeld = false
            for (let attempt = 0; attempt < 10; ++attempt) {
                typeText("ay")
                wait(100)
                pauseHeld = view().searchPending
                if (pauseHeld)
                    break
                tryCompare(backend.controller, "busy", false)
                field.clear()
                backend.clearRequests()
            }
            verify(pauseHeld, "a break shorter than the pause, in one of ten tries")
            backend.controller.changed.connect(noteStart)
            typeText("se")
            const afterLastKey = Date.now()
            verify(view().searchPending)
            compare(backend.requests().length, 0)
            tryVerify(() => loadStarted > 0, 15000)
            backend.controller.changed.disconnect(noteStart)
            const waited = loadStarted - afterLastKey
            verify(waited >= 290, "loaded " + waited + " ms after the last keystroke")
            verify(!view().searchPending)
            tryCompare(backend.controller, "busy", false)
            compare(backend.requests().length, 1)
            compare(backend.requests()[0].target, "/api/v1/users?search=ayse&page=1")

            // Enter loads at once and ends the pause, so nothing follows.
            typeText("!")
            verify(view().searchPending)
            keyClick(Qt.Key_Return)
            verify(!view().searchPending)
            verify(backend.controller.busy)
            tryCompare(backend.controller, "busy", false)
            compare(backend.requests().length, 2)
            compare(backend.requests()[1].target, "/api/v1/users?search=ayse%21&page=1")
        }

        function test_searchRefusedWhileBusyIsNotRepeated() {
            setup("MASTER")
            backend.setUsers([], 0, true)
            backend.controller.load("ilk")
            tryVerify(() => backend.heldCount() === 1)
            const field = findChild(page, "accountSearch")
            field.forceActiveFocus()
            typeText("x")
            verify(view().searchPending)
            // The pause ends while the list is still loading: refused, and
            // nothing is left waiting to send it later.
            tryCompare(view(), "searchPending", false, 2000)
            backend.releaseAll()
            tryCompare(backend.controller, "busy", false)
            verify(!view().searchPending)
            compare(backend.requests().length, 1)
            compare(backend.requests()[0].target, "/api/v1/users?search=ilk&page=1")
        }

        function test_emptyTitles() {
            setup("MASTER")
            const table = findChild(page, "accountsTable")
            compare(table.emptyTitle, "Henüz kullanıcı yok")
            compare(table.emptyHint, "Kullanıcı adını değiştirin veya yeni bir hesap oluşturun.")
            findChild(page, "accountSearch").text = "yok"
            compare(table.emptyTitle, "Bu aramayla hesap bulunamadı")
        }

        function test_pageRequest() {
            setup("MASTER", [user("u-1", "ali", "USER")], 41)
            backend.controller.load()
            tryCompare(backend.controller, "busy", false)
            const table = findChild(page, "accountsTable")
            compare(table.pages, 3)
            findChild(page, "accountSearch").text = "a b"
            backend.clearRequests()
            table.pageRequested(3)
            tryCompare(backend.controller, "busy", false)
            compare(backend.requests()[0].target, "/api/v1/users?search=a%20b&page=3")
            compare(table.page, 3)
        }

        function test_signOutClearsEditorAndSearch() {
            setup("MASTER", [user("u-2", "ali", "USER")])
            backend.controller.load()
            findChild(page, "accountSearch").text = "ali"
            openRow(0)
            inEditor("accountPassword").text = longPassword
            backend.session.logout()
            tryCompare(editor(), "visible", false)
            compare(findChild(page, "accountSearch").text, "")
            compare(inEditor("accountPassword").text, "")
            compare(view().selected, {})
            compare(view().tableRows.length, 0)
        }
    }
}
