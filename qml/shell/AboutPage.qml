import QtQuick

// Names the version, the maker and the maker's support contacts. The same
// page is a workspace screen and, before sign-in, the sign-in page's about
// dialog.
Item {
    id: page
    objectName: "aboutPage"

    readonly property string makerPhone: "0850 390 00 39"
    readonly property string makerEmail: "destek@zuvsoftware.com"
    // The telephone number in international form: the country code in place
    // of the leading 0.
    readonly property string phoneUrl: "tel:+90" + makerPhone.replace(/[^0-9]/g, "").slice(1)
    readonly property string mailUrl: "mailto:" + makerEmail
    readonly property string versionText: "Yarnelit · Sürüm "
        + (Qt.application.version !== "" ? Qt.application.version : "geliştirme derlemesi")
    readonly property string platformText: "Platform: " + platformName(Qt.platform.os)

    function platformName(code) {
        switch (code) {
        case "osx": return "macOS"
        case "windows": return "Windows"
        case "android": return "Android"
        case "linux": return "Linux"
        default: return code
        }
    }

    PageBody {
        id: body
        file: Qt.resolvedUrl("AboutPageBody.qml")
    }
}
