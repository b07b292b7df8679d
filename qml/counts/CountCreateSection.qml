import QtQuick
import QtQuick.Layouts
import Yarnelit

// The new-count form: a title, the warehouse (the working warehouse until
// another is picked) and the scope, the whole stocked warehouse or an empty
// count that holds only the products added to it.
ColumnLayout {
    id: form

    required property CountsPage page
    readonly property string titleText: title.text

    function clear() {
        title.clear()
    }

    // The working warehouse's record, else an empty map.
    function workingWarehouse() {
        const list = page.inventory.warehouses || []
        for (let i = 0; i < list.length; ++i) {
            if (list[i] && String(list[i].id) === String(page.inventory.warehouseId))
                return list[i]
        }
        return ({})
    }

    spacing: 6

    Text {
        Layout.fillWidth: true
        text: "01 / YENİ SAYIM"
        textFormat: Text.PlainText
        font.family: Theme.monoFont
        font.pixelSize: 11
        color: Theme.muted
    }

    FormField {
        id: title
        objectName: "countTitle"
        Layout.fillWidth: true
        placeholderText: "Sayım adı · Örn. Ekim depo kontrolü"
        maximumLength: 120
    }

    SearchPicker {
        id: warehouse
        objectName: "countWarehouse"
        Layout.fillWidth: true
        lookup: form.page.lookup
        kind: "warehouses"
        title: "Sayılacak depoyu ara"
        initialSelection: form.workingWarehouse()
    }

    FormSelect {
        id: scope
        objectName: "countScope"
        Layout.fillWidth: true
        model: ["Depodaki tüm stoklu ürünler", "Boş / kısmi sayım"]
        Accessible.name: "Sayım kapsamı"
    }

    ActionButton {
        objectName: "createCountButton"
        Layout.fillWidth: true
        primary: true
        text: "Sayım aç"
        enabled: title.text.trim() !== "" && warehouse.currentValue !== ""
        onClicked: form.page.controller.create(warehouse.currentValue, title.text,
                                               scope.currentIndex === 0)
    }
}
