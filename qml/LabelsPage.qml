import QtQuick
import Yarnelit

// Placeholder for the label list: it declares what the main window hands it, reads and calls, and
// the requests it can make, and says that the screen is not ready yet. The real page replaces this
// file under the same name.
Item {
    id: page

    required property SessionManager session
    required property LookupController lookup
    required property LabelController controller
    required property InventoryController inventory

    signal cardRequested(var product)
    signal listRequested()
    signal actionRequested(string command, var product)
    signal wizardExitRequested()

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    // The ids on the label list; it holds at most 50 products.
    property var _listed: []

    function beginForProduct(product) {
        _record("beginForProduct", [product])
        const id = product && product.id !== undefined && product.id !== null ? String(product.id) : ""
        if (_listed.indexOf(id) < 0) {
            if (_listed.length >= 50)
                return false
            _listed = _listed.concat([id])
        }
        return true
    }

    PageBody {
        PendingPageBody {
            section: "09 / ETİKETLER"
            title: "QR / barkod etiketleri"
            subtitle: "Ürünleri ve kopya adetlerini seçerek etiket PDF'si hazırlayın."
        }
    }
}
