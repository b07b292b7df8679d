import QtQuick
import Yarnelit

// Placeholder for stock counts: it declares what the main window hands it, reads and calls, and
// the requests it can make, and says that the screen is not ready yet. The real page replaces this
// file under the same name.
Item {
    id: page

    required property LookupController lookup
    required property CountController controller
    required property InventoryController inventory
    required property ScannerController scanner

    signal wizardExitRequested()

    PageBody {
        PendingPageBody {
            section: "10 / SAYIM"
            title: "Stok sayımı"
            subtitle: "Depo sayımını açın, sayılan miktarları kontrol edip farkları işleyin."
        }
    }
}
