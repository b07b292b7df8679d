import QtQuick
import Yarnelit

// The company's profile and its e-invoice integration, kept on the server for
// every device and edited here by the master user: one form, a review before
// the save, the saved result with the integration test, and the dialogs of the
// point-of-sale and the image-search settings.
//
// The integrator account is typed on the page, handed once to the save and
// cleared at once; it is stored nowhere on the client. It is also cleared
// when the page is hidden.
//
// The root keeps the step, the save in flight and the reviewed values; the
// forms and dialogs (CompanyPageBody) are built the first time the page is
// shown.
Item {
    id: root
    objectName: "companyPage"

    required property PhotoController photos
    required property PosController pos
    required property BusinessController controller
    // Opens the image-search guide in the system's browser.
    property FileOpener opener: null

    // 0 editing, 4 saved.
    property int step: 0
    // A save confirmed here waits for its answer.
    property bool submitting: false
    // The values captured for the review and sent by its confirmation.
    property var reviewProfile: ({})
    property var reviewIntegration: ({})

    // The sales page shares the controller: each opening of the page shows
    // only the outcomes of its own requests ("Yenile", the save, the test),
    // never a sentence of the sales page such as "Belge kaydedildi.", nor
    // what an earlier opening was told. A held write locks the page whoever
    // sent it: its sentence is shown with its retry.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: root.controller
        name: "company"
        showHeld: true
        open: root.visible
        // The company settings: a held sale is told under its own name.
        record: "company"
    }
    readonly property string bannerText: outcome.message

    signal wizardExitRequested()

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    function textOf(value) {
        return present(value) ? String(value) : ""
    }

    // The facts of the review and of the result card.
    function profileFacts(profile, settings) {
        const record = profile || ({})
        const integration = settings || ({})
        const address = [record.address, record.district, record.city]
            .filter(part => root.present(part)).map(part => String(part))
        return [
            { "label": "Vergi numarası", "value": textOf(record.tax_number), "mono": true },
            { "label": "Adres", "value": address.join(" · ") },
            { "label": "Telefon", "value": textOf(record.phone) },
            { "label": "E-posta", "value": textOf(record.email) },
            { "label": "Entegratör", "value": integration.provider === "UYUMSOFT" ? "Uyumsoft" : "Bağlı değil" },
            { "label": "E-belge ortamı", "value": integration.environment === "LIVE" ? "Canlı" : "Test" }
        ]
    }

    // Fills the forms from the controller's company record and empties the
    // account fields; the body does the same when it is first built.
    function load() {
        if (body.built)
            body.item.load()
    }

    // The identity and contact values as typed.
    function profile() {
        return body.ensure().profileValues()
    }

    // The company's own requests; their answers bring the banner's message.
    function refresh() {
        controller.loadCompany()
    }
    function save(profileValues, integrationValues, username, password, clear) {
        controller.saveCompany(profileValues, integrationValues, username, password, clear)
    }
    // The held write sent again; the answer to a held save of the settings
    // ends it as the save's would.
    function retry() {
        submitting = controller.companySaveHeld
        controller.retry()
    }
    function testConnection() {
        controller.testConnection()
    }

    Connections {
        target: root.controller
        function onCompanyLoaded() {
            root.load()
            if (root.submitting) {
                root.step = 4
                root.submitting = false
            }
        }
        function onChanged() {
            if (root.submitting && root.controller.failed && !root.controller.busy)
                root.submitting = false
        }
        function onReset() {
            if (body.built)
                body.item.closePosSettings()
            root.step = 0
            root.submitting = false
            root.reviewProfile = ({})
            root.reviewIntegration = ({})
            root.load()
        }
    }

    onVisibleChanged: {
        if (visible) {
            outcome.begin()
            // The load at sign-in was told to no page: a company that did not
            // arrive is asked for again, and this opening tells its outcome.
            if (Object.keys(controller.company).length === 0 && !controller.busy)
                refresh()
            return
        }
        outcome.end()
        if (body.built)
            body.item.hidden()
    }

    PageBody {
        id: body
        objectName: "companyBody"
        file: Qt.resolvedUrl("CompanyPageBody.qml")
    }
}
