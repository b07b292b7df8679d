import QtQuick
import Yarnelit
import "Lists.js" as Lists

// The check before an entry, a visit or a billing is written: what the
// server's preview will write, confirmed only while the preview may still be
// posted. Going back drops the preview, so no other field tab can post it.
ReviewDialog {
    id: dialog

    required property WorkOrdersPage page

    // Shows `content`: { heading, amount, amountLabel, currency, facts,
    // notice }; a missing key leaves its part empty, a missing amount label
    // reads "GENEL TOPLAM".
    function fill(content) {
        const given = content || ({})
        const text = key => given[key] === undefined || given[key] === null ? "" : String(given[key])
        heading = text("heading")
        amount = text("amount")
        amountLabel = text("amountLabel") || "GENEL TOPLAM"
        currency = text("currency")
        facts = Lists.items(given.facts)
        notice = text("notice")
    }

    objectName: "workReview"
    title: "Kontrol ve onay"
    confirmText: "Onayla ve kaydet"
    confirmObjectName: "workReviewConfirm"
    confirmEnabled: page.controller.canPost && !page.locked

    onAccepted: {
        if (page.operation === "visit")
            page.controller.postDispatch()
        else
            page.controller.postWork()
    }
    onRejected: page.controller.invalidate()
}
