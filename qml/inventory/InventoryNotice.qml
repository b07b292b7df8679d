import QtQuick

// The inventory controller's notification as the workspace shows it: only on
// the pages that its context concerns, titled after the context, and as a
// pending notice while a stock movement waits for a definite answer.
// Closing it clears the notification at its source.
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
    readonly property bool shown: text !== "" && own(noticePages, context)
                                  && noticePages[context].indexOf(pageIndex) >= 0

    function own(map, key) {
        return Object.prototype.hasOwnProperty.call(map, key)
    }

    text: inventory && inventory.notification ? inventory.notification : ""
    title: movementPending ? "Stok işlemi / sonuç bekleniyor"
                           : own(contextTitles, context) ? contextTitles[context] : "Depo defteri"
    severity: movementPending ? "pending" : inventory && inventory.notificationError === true ? "error" : "info"
    dismissible: true
    visible: shown

    onDismissed: {
        if (inventory)
            inventory.dismissNotification()
    }
}
