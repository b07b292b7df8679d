import QtQuick

// The inventory controller's notification as the workspace shows it: only on
// the pages that its context concerns, titled after the context, and as a
// pending notice while a stock movement waits for a definite answer.
// Closing it clears the notification at its source. Every opening of a page
// is a visit of its own: the notice shows what answers a request sent during
// the page's current opening, never what another page or an earlier opening
// of the same page was told. Why the reference data could not be read is no
// page's own outcome: the lists of every page of its context wait on them, so
// each of those pages tells it until the data are in.
FeedbackBanner {
    id: notice

    property var inventory: null
    property int pageIndex: 0

    // The page slots that show a notification of each context.
    readonly property var noticePages: Object.freeze({
        "inventory": [0, 1, 2, 3, 5],
        "products": [1],
        "product-edit": [1, 5],
        "movement": [2, 3],
        "history": [3],
        "summary": [0]
    })
    readonly property var contextTitles: Object.freeze({
        "inventory": "Depo defteri",
        "products": "Ürün araması",
        "product-edit": "Ürün kartı",
        "movement": "Stok işlemi",
        "history": "Hareket dökümü",
        "summary": "Depo özeti"
    })

    readonly property string context: inventory && inventory.notificationContext ? inventory.notificationContext : ""
    readonly property bool movementPending: !!inventory && inventory.movementPending === true
    // The tag of the shown page's current opening.
    property string visitTag: ""
    readonly property bool ownVisit: movementPending
                                     || (!!inventory && inventory.notificationShared === true)
                                     || (!!inventory && visitTag !== "" && inventory.notificationOwner === visitTag)
    readonly property bool shown: text !== "" && ownVisit && own(noticePages, context)
                                  && noticePages[context].indexOf(pageIndex) >= 0

    // The page shown now opens; the requests sent from here on are its own.
    function openVisit() {
        if (!inventory)
            return
        if (visitTag !== "")
            inventory.endVisit(visitTag)
        visitTag = inventory.beginVisit("page" + pageIndex)
    }
    onPageIndexChanged: openVisit()
    onInventoryChanged: openVisit()
    Component.onCompleted: openVisit()

    function own(map, key) {
        return Object.prototype.hasOwnProperty.call(map, key)
    }

    text: inventory && inventory.notification ? inventory.notification : ""
    title: movementPending ? "Stok işlemi / sonuç bekleniyor"
                           : own(contextTitles, context) ? contextTitles[context] : "Depo defteri"
    severity: movementPending || (!!inventory && inventory.notificationUncertain === true) ? "pending"
            : inventory && inventory.notificationError === true ? "error" : "info"
    dismissible: true
    visible: shown

    onDismissed: {
        if (inventory)
            inventory.dismissNotification()
    }
}
