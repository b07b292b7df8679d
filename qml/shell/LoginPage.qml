import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The sign-in screen: which business server to use (found on the network,
// typed, or from a server profile), the user's account and whether the
// password is remembered on this device. It does no network work itself;
// the session, settings, discovery and scanner services do, and the page
// follows their state.
Item {
    id: page

    required property SessionManager session
    required property AppSettings settings
    required property ServerDiscovery discovery
    required property ScannerController scanner

    // The server chooser's error line and whether its certificate section is
    // open. The page keeps them: the chooser is built when first needed.
    property string connectionError: ""
    property bool caExpanded: false
    // A remembered sign-in exists for the chosen server and the typed user name.
    readonly property bool savedAvailable: settings.savedLoginKey !== ""
        && settings.hasSavedLoginFor(settings.serverUrl, username.text)

    readonly property bool wide: width >= 960
    // Before the page has its size it is neither: what only the narrow page
    // shows is built once the page is known to be narrow.
    readonly property bool narrowLayout: width > 0 && !wide

    // The server chooser, the server profile dialog and the about box.
    function dialogs() {
        if (dialogLoader.status !== Loader.Ready)
            dialogLoader.setSource(Qt.resolvedUrl("SignInDialogs.qml"), { "page": page })
        return dialogLoader.item
    }

    function chooseServer(address, name) {
        const answer = settings.selectServer(address, name)
        connectionError = answer
        if (answer !== "")
            return
        password.clear()
        discovery.stop()
        if (dialogLoader.item)
            dialogLoader.item.serverDialog.close()
        username.forceActiveFocus()
    }

    // A server profile was imported: the page starts over with its server.
    function profileImported() {
        connectionError = ""
        password.clear()
        discovery.stop()
        if (dialogLoader.item)
            dialogLoader.item.serverDialog.close()
    }

    function signIn() {
        if (session.busy)
            return
        if (password.text === "" && savedAvailable && remember.checked)
            session.loginRemembered(settings.serverUrl, username.text)
        else
            session.loginWithOptions(settings.serverUrl, username.text, password.text, remember.checked)
        password.clear()
    }

    // The keyboard starts where typing starts: on the user name, or on the
    // password when the user name is remembered.
    function focusFirstField() {
        if (username.text === "")
            username.forceActiveFocus()
        else
            password.forceActiveFocus()
    }

    onSavedAvailableChanged: {
        remember.checked = savedAvailable
        password.clear()
    }
    onVisibleChanged: {
        if (visible)
            focusFirstField()
        else if (dialogLoader.item)
            dialogLoader.item.profileDialog.close()
    }

    Component.onCompleted: {
        remember.checked = savedAvailable
        focusFirstField()
        // A server profile installed beside the program that names another
        // server or certificate authority is offered for review.
        const installed = settings.installedClientProfile
        if (installed && installed.ok === true
                && (installed.server_url !== settings.serverUrl
                    || installed.ca_sha256 !== settings.trustedCaFingerprint.replace(/:/g, ""))) {
            const profile = dialogs().profileDialog
            profile.inspect(installed.source)
            profile.open()
        }
    }

    Connections {
        target: page.settings
        // The last user name comes back with every stored change, also over a
        // name typed but not yet used.
        function onChanged() {
            username.text = page.settings.lastUsername
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.panel
    }

    Row {
        anchors.fill: parent
        spacing: 0

        // Illustration and brand, only on wide pages.
        Rectangle {
            id: artworkPanel
            objectName: "loginArtworkPanel"
            visible: page.wide
            width: visible ? Math.round(page.width * 0.42) : 0
            height: parent.height
            color: Theme.background

            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: Theme.line
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 8
                spacing: 8

                BrandLogo {
                    Layout.alignment: Qt.AlignLeft
                    Layout.preferredWidth: 230
                    Layout.preferredHeight: 70
                }

                Image {
                    id: artwork
                    objectName: "loginBrandArtwork"

                    // Set once the window has shown its first frame: the
                    // picture is the largest thing the page decodes, and the
                    // first frame does not wait for it or share the machine
                    // with it.
                    property bool due: false

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: 200
                    source: due ? "qrc:/visual/illustrations/stock-team.svg" : ""
                    sourceSize: Qt.size(1120, 920)
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Yarnelit: depo rafları, ürünler, barkod terminali ve ekip"

                    Connections {
                        target: artwork.Window.window
                        enabled: !artwork.due
                        function onFrameSwapped() { artwork.due = true }
                    }
                }

                Text {
                    Layout.fillWidth: true
                    text: "Stok, ticaret ve ekibiniz bir arada."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 17
                    font.weight: Font.Medium
                    color: Theme.ink
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.line
                }

                ZuvBrand {
                    Layout.topMargin: 6
                }

                Text {
                    Layout.fillWidth: true
                    text: "İşletmeniz için geliştirildi."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 11
                    color: Theme.muted
                }
            }
        }

        PageScroll {
            id: formScroll
            objectName: "loginFormScroll"
            width: parent.width - artworkPanel.width
            height: parent.height
            clip: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Item {
                width: formScroll.availableWidth
                implicitHeight: form.implicitHeight + 40

                ColumnLayout {
                    id: form
                    objectName: "loginForm"
                    y: 40
                    width: Math.max(0, Math.min(410, parent.width - 48))
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6

                    // The narrow page's own logo and maker's mark; the wide
                    // page has them beside the form.
                    LazySection {
                        shown: page.narrowLayout
                        Layout.preferredWidth: 180
                        Layout.preferredHeight: 54
                        Layout.bottomMargin: 8
                        sourceComponent: BrandLogo {}
                    }

                    Text {
                        objectName: "loginTitle"
                        Layout.fillWidth: true
                        text: "İşletme sunucusuna giriş"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: page.width > 0 && page.width < 600 ? 24 : 29
                        font.weight: Font.Medium
                        color: Theme.ink
                    }

                    Text {
                        Layout.fillWidth: true
                        text: "Size tanımlanan kullanıcı hesabını kullanın."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 12
                        color: Theme.muted
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        Layout.bottomMargin: 8
                        implicitHeight: 2
                        color: Theme.ink
                    }

                    ServerSummary {
                        Layout.fillWidth: true
                        settings: page.settings
                        busy: page.session.busy
                        onChooseRequested: page.dialogs().serverDialog.open()
                    }

                    FlatTextButton {
                        objectName: "openClientProfileButton"
                        Layout.fillWidth: true
                        text: "Sunucu profili / QR ile bağlan…"
                        enabled: !page.session.busy
                        onClicked: page.dialogs().profileDialog.open()
                    }

                    FieldCaption { text: "Kullanıcı adı" }

                    FormField {
                        id: username
                        objectName: "loginUsername"
                        Layout.fillWidth: true
                        text: page.settings.lastUsername
                        maximumLength: 64
                        enabled: !page.session.busy
                        // Distinct bits, added: an addition of two Qt values
                        // is compiled ahead of time, while "|" is left to the
                        // JavaScript engine, which then builds its table of
                        // every Qt enumeration before the window's first frame.
                        inputMethodHints: Qt.ImhNoAutoUppercase + Qt.ImhNoPredictiveText
                        Accessible.name: "Kullanıcı adı"
                        onAccepted: password.forceActiveFocus()
                        onTextEdited: password.clear()
                    }

                    FieldCaption { text: "Parola" }

                    FormField {
                        id: password
                        objectName: "loginPassword"
                        Layout.fillWidth: true
                        maximumLength: 128
                        echoMode: TextInput.Password
                        enabled: !page.session.busy
                        inputMethodHints: Qt.ImhSensitiveData + Qt.ImhNoPredictiveText
                        placeholderText: page.savedAvailable && remember.checked ? "Parolanız bu cihazda kayıtlı"
                                                                                 : "Parolanızı girin"
                        Accessible.name: "Parola"
                        onAccepted: page.signIn()
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6

                        FormCheckBox {
                            id: remember
                            objectName: "rememberMeCheckBox"
                            text: "Beni hatırla"
                            enabled: !page.session.busy
                            onToggled: {
                                if (!checked && page.savedAvailable)
                                    page.session.forgetSavedLogin()
                            }
                        }
                        Item { Layout.fillWidth: true }
                        FlatTextButton {
                            objectName: "forgetSavedLoginButton"
                            text: "Bu cihazı unut"
                            visible: page.savedAvailable
                            enabled: !page.session.busy
                            onClicked: page.session.forgetSavedLogin()
                        }
                    }

                    Text {
                        objectName: "rememberHint"
                        Layout.fillWidth: true
                        text: page.savedAvailable
                              ? "Kayıtlı parolanızla giriş yapabilirsiniz. Farklı bir parola da yazabilirsiniz."
                              : "Seçerseniz parolanız bu cihazın güvenli deposunda saklanır."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 11
                        color: Theme.muted
                    }

                    FeedbackBanner {
                        objectName: "credentialMessage"
                        Layout.fillWidth: true
                        title: "Parola kaydı"
                        severity: "error"
                        text: page.session.credentialMessage
                    }

                    FeedbackBanner {
                        objectName: "loginError"
                        Layout.fillWidth: true
                        title: "Oturum açılamadı"
                        severity: "error"
                        text: page.session.error
                    }

                    // A session that ended as asked (a sign-out, a changed
                    // password) is no failure: told apart, with a warning
                    // where writes were left unresolved.
                    FeedbackBanner {
                        objectName: "loginNotice"
                        Layout.fillWidth: true
                        title: "Oturum kapatıldı"
                        severity: page.session.noticeWarns ? "warning" : "info"
                        text: page.session.notice
                    }

                    ActionButton {
                        objectName: "loginButton"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        primary: true
                        iconName: "lock"
                        text: page.session.busy ? "Bağlanıyor…" : "Giriş yap"
                        enabled: !page.session.busy && page.settings.serverUrl !== ""
                        onClicked: page.signIn()
                    }

                    Text {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: "Sunucu seçiminiz bu cihazda hatırlanır."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 11
                        color: Theme.muted
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        implicitHeight: 1
                        color: Theme.line
                    }

                    ActionButton {
                        objectName: "loginAboutButton"
                        Layout.fillWidth: true
                        text: "Hakkında / ZUV iletişim"
                        onClicked: page.dialogs().aboutDialog.open()
                    }

                    LazySection {
                        shown: page.narrowLayout
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 8
                        sourceComponent: ZuvBrand {}
                    }

                    Item {
                        Layout.fillWidth: true
                        implicitHeight: 24
                    }
                }
            }
        }
    }

    // The page's dialogs live in a file of their own, built when one of them
    // is first needed: the sign-in window waits neither for them nor for the
    // modules they bring (the file dialog, the camera).
    Loader {
        id: dialogLoader
        anchors.fill: parent
    }
}
