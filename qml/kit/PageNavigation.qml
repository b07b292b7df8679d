import QtQuick
import QtQuick.Layouts
import "Lists.js" as Lists

// The page bar under a paged list: a summary, an optional page-size choice, a
// go-to-page field and the navigation buttons. It never changes its own
// `page`: it asks the host through pageRequested and pageSizeRequested, and
// the host sets `page`, `pages` and `total` from the loaded answer. The
// go-to field and the buttons are built the first time there is more than
// one page to go to.
ColumnLayout {
    id: pager

    property int page: 1
    property int pages: 1
    property int total: 0
    property int pageSize: 20
    property var pageSizes: []
    property bool busy: false
    // The read of the list failed and shows none of its rows: the bar claims
    // no count for them.
    property bool failed: false
    // The figures answer a read of the list. Before that (not asked yet, or
    // waiting on another read) and after a read of another query failed,
    // the bar claims no count and offers no pages.
    property bool read: false
    // How many records the server sent for the page shown when it sent more
    // than the page holds: the list keeps only the page it asked for, and
    // the bar says so. 0 when the server kept to the page.
    property int sent: 0
    // Why the pages cannot be changed now (a write of the list held until its
    // outcome is known); while set, every control of the bar is disabled and
    // this line says why. The figures stay those of the page shown.
    property string lockReason: ""
    readonly property bool locked: lockReason !== ""
    readonly property int pageCount: Math.max(1, pages)
    readonly property int currentPage: Math.min(Math.max(page, 1), pageCount)
    readonly property bool showNavigation: read && (pageCount > 1 || page !== currentPage)
    readonly property var nearbyPages: {
        const list = []
        for (let number = Math.max(1, currentPage - 5); number <= Math.min(pageCount, currentPage + 5); ++number)
            list.push(number)
        return list
    }

    signal pageRequested(int number)
    signal pageSizeRequested(int size)

    // Asks for page `number`, clamped into range; nothing while busy, for a
    // number that is not whole, or for the page already shown.
    function go(number) {
        if (busy || locked || typeof number !== "number" || !Number.isInteger(number))
            return
        const target = Math.min(Math.max(number, 1), pageCount)
        if (target !== page)
            pageRequested(target)
    }

    // The sizes as a plain array, also when a controller hands over a list
    // of integers (a sequence, not an Array, on the QML side).
    readonly property var sizeList: Lists.items(pageSizes)

    spacing: 4
    Layout.minimumWidth: 0

    function partName(suffix) {
        return objectName + suffix
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        spacing: 4

        Text {
            objectName: pager.partName("Summary")
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: pager.busy && !pager.locked ? "Kayıtlar yükleniyor…"
                             : pager.failed || !pager.read ? ""
                             : "Sayfa " + pager.currentPage + " / " + pager.pageCount + " · " + pager.total + " kayıt"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: Theme.muted
        }

        FormSelect {
            id: sizeChoice
            objectName: pager.partName("Size")
            visible: pager.sizeList.length >= 2
            enabled: !pager.busy && !pager.locked
            Layout.preferredWidth: 100
            model: pager.sizeList.map(size => size + " kayıt")
            currentIndex: Math.max(0, pager.sizeList.indexOf(pager.pageSize))
            Accessible.name: "Sayfa başına kayıt sayısı"
            onActivated: (index) => {
                pager.pageSizeRequested(pager.sizeList[index])
                // The choice shows the host's size until the host changes it.
                currentIndex = Qt.binding(() => Math.max(0, pager.sizeList.indexOf(pager.pageSize)))
            }
        }

        LazySection {
            shown: pager.showNavigation
            sourceComponent: RowLayout {
                spacing: 4

                FormField {
                    id: target
                    objectName: pager.partName("Target")
                    enabled: !pager.busy && !pager.locked
                    Layout.preferredWidth: 60
                    placeholderText: "Sayfa"
                    maximumLength: 7
                    inputMethodHints: Qt.ImhDigitsOnly
                    // Digits only: a group separator ("1.500" in Turkish) would be
                    // read by the locale and then misread as a page.
                    validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                    text: String(pager.currentPage)
                    Accessible.name: "Gidilecek sayfa"

                    // The typed page when it lies in 1 … pageCount, else 0.
                    readonly property int typedPage: {
                        const number = text === "" ? 0 : parseInt(text, 10)
                        return number >= 1 && number <= pager.pageCount ? number : 0
                    }

                    function follow() {
                        text = Qt.binding(() => String(pager.currentPage))
                    }
                    function submit() {
                        if (typedPage > 0)
                            pager.go(typedPage)
                        follow()
                    }

                    // Enter asks for the typed page; Enter on a page out of range, or
                    // leaving the field with one, shows the current page again.
                    onAccepted: submit()
                    onActiveFocusChanged: if (!activeFocus && typedPage === 0) follow()
                }

                ActionButton {
                    objectName: pager.partName("Go")
                    enabled: !pager.busy && !pager.locked && target.typedPage > 0
                    text: "Git"
                    Layout.preferredWidth: 44
                    horizontalPadding: 0
                    onClicked: target.submit()
                }
            }
        }
    }

    Text {
        objectName: pager.partName("Lock")
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        visible: pager.locked && (pager.showNavigation || pager.sizeList.length >= 2)
        text: pager.lockReason
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 11
        color: Theme.muted
    }

    Text {
        objectName: pager.partName("Sent")
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        visible: pager.sent > 0 && pager.read && !pager.busy && !pager.failed
        text: "Sunucu bu sayfa için " + pager.sent + " kayıt gönderdi; yalnız istenen "
              + pager.pageSize + " kayıt gösteriliyor."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 11
        color: Theme.warning
    }

    LazySection {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        shown: pager.showNavigation
        sourceComponent: Flow {
            spacing: 3

            ActionButton {
                objectName: pager.partName("First")
                width: 44
                horizontalPadding: 0
                text: "İlk"
                enabled: !pager.busy && !pager.locked && pager.page > 1
                onClicked: pager.go(1)
            }
            ActionButton {
                objectName: pager.partName("Previous")
                width: 44
                horizontalPadding: 0
                text: "‹"
                // The arrow at the size of a page's heading, not a caption.
                font.pixelSize: 22
                Accessible.name: "Önceki sayfa"
                enabled: !pager.busy && !pager.locked && pager.page > 1
                onClicked: pager.go(pager.currentPage - 1)
            }
            ActionButton {
                objectName: pager.partName("BackFive")
                width: 44
                horizontalPadding: 0
                text: "\u22125"
                Accessible.name: "Beş sayfa geri"
                enabled: !pager.busy && !pager.locked && pager.page > 1
                onClicked: pager.go(pager.currentPage - 5)
            }
            Repeater {
                model: pager.nearbyPages
                delegate: ActionButton {
                    id: pageButton
                    required property int modelData
                    objectName: pager.partName("Page" + modelData)
                    width: Math.max(44, Math.ceil(numberMetrics.advanceWidth) + 16)
                    horizontalPadding: 0
                    text: String(modelData)
                    primary: modelData === pager.currentPage
                    Accessible.name: modelData + ". sayfa"
                    Accessible.description: modelData === pager.currentPage ? "Geçerli sayfa" : "Sayfaya git"
                    enabled: !pager.busy && !pager.locked
                    onClicked: pager.go(modelData)

                    TextMetrics {
                        id: numberMetrics
                        font: pageButton.font
                        text: pageButton.text
                    }
                }
            }
            ActionButton {
                objectName: pager.partName("ForwardFive")
                width: 44
                horizontalPadding: 0
                text: "+5"
                Accessible.name: "Beş sayfa ileri"
                enabled: !pager.busy && !pager.locked && pager.currentPage < pager.pageCount
                onClicked: pager.go(pager.currentPage + 5)
            }
            ActionButton {
                objectName: pager.partName("Next")
                width: 44
                horizontalPadding: 0
                text: "›"
                font.pixelSize: 22
                Accessible.name: "Sonraki sayfa"
                enabled: !pager.busy && !pager.locked && pager.currentPage < pager.pageCount
                onClicked: pager.go(pager.currentPage + 1)
            }
            ActionButton {
                objectName: pager.partName("Last")
                width: 44
                horizontalPadding: 0
                text: "Son"
                enabled: !pager.busy && !pager.locked && pager.page !== pager.pageCount
                onClicked: pager.go(pager.pageCount)
            }
        }
    }
}
