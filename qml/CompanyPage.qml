import QtQuick
import Yarnelit

// Placeholder for company settings and integrations: it declares what the main window hands it,
// reads and calls, and the requests it can make, and says that the screen is not ready yet. The
// real page replaces this file under the same name.
Item {
    id: page

    required property PhotoController photos
    required property PosController pos
    required property BusinessController controller

    signal wizardExitRequested()

    PageBody {
        PendingPageBody {
            section: "13 / FİRMA"
            title: "Firma ve entegrasyonlar"
            subtitle: "Firma bilgileri, yazarkasa ve e-belge ayarları."
        }
    }
}
