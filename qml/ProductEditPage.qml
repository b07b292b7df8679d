import QtQuick
import Yarnelit

// Placeholder for the product editor: it declares what the main window hands it, reads and calls,
// and the requests it can make, and says that the screen is not ready yet. The real page replaces
// this file under the same name.
Item {
    id: page

    required property CatalogController catalogs
    required property FxController fx
    required property LookupController lookup
    required property InventoryController controller
    required property PackagingController packaging
    required property SessionManager session
    // The record the form was last filled from; empty for a new product.
    property var original: ({})
    // The form holds changes that are not saved; tests set `_changed` where
    // the real form would be typed into.
    readonly property bool dirty: _changed
    property bool _changed: false
    // The action that waits for the answer of the discard question.
    property var _heldAction: null

    signal definitionsRequested()
    signal cardRequested(var product)
    signal actionRequested(string command, var product)
    signal wizardExitRequested()
    signal cancelled()
    signal listRequested()

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    // Runs `action` at once, or, while the form holds changes, only after
    // the user has agreed to discard them (`_answerDiscard`).
    function runWithDraftGuard(action) {
        _record("runWithDraftGuard", [action])
        if (typeof action !== "function")
            return
        if (dirty) {
            _heldAction = action
            return
        }
        action()
    }

    // Stands for the discard question's answer: true discards the changes
    // and runs the held action, false keeps them.
    function _answerDiscard(discard) {
        const action = _heldAction
        _heldAction = null
        if (discard && typeof action === "function") {
            _changed = false
            action()
        }
    }

    function loadProduct(product) {
        _record("loadProduct", [product])
        original = product ? JSON.parse(JSON.stringify(product)) : ({})
        _changed = false
        _heldAction = null
    }

    PageBody {
        PendingPageBody {
            section: "05 / ÜRÜN KARTI"
            title: "Ürün kartı düzenle"
            subtitle: "Ürünün adını, birimini, fiyatlarını ve stok sınırını düzenleyin."
        }
    }
}
