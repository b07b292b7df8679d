import QtQuick
import Yarnelit

// Placeholder for the Excel stock import: it declares what the main window hands it, reads and
// calls, and the requests it can make, and says that the screen is not ready yet. The real page
// replaces this file under the same name.
Item {
    id: page

    required property SessionManager session
    required property ImportController controller

    signal wizardExitRequested()
    signal supplierImportRequested()

    PageBody {
        PendingPageBody {
            section: "06 / EXCEL AKTARIMI"
            title: "Excel stok aktarımı"
            subtitle: "Ürün kartı veya stok dosyasını önizleyip uygulayın."
        }
    }
}
