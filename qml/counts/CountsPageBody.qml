import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the stock count page shows: the header, the banner with the retry of
// a pending write, the wizard's way out, and in a scrolling column either the
// new-count form or the saved count with its lines and review; then the line
// editor, the code scanner and the three confirmations, each built when first
// opened.
Item {
    id: view

    required property CountsPage page
    readonly property CountController controller: page.controller
    // The count and its review without their lines, which the lists read
    // from the controller's line models.
    readonly property var document: controller.documentHeader
    readonly property var review: controller.reviewHeader

    // The chosen product in the line editor, or the editor closed.
    function showProduct() {
        const product = controller.product
        const shown = page.visible && page.openDocument && !!product
                      && String(product.product_id || "") !== ""
        if (!shown) {
            closeLineEditor()
            return
        }
        const editor = lineEditor.ensure()
        editor.quantityText = page.countLineBaseline
        editor.open()
    }
    function closeLineEditor() {
        lineEditor.close()
    }
    function clearFields() {
        closeLineEditor()
        createSection.clear()
        documentSection.clear()
        if (lineEditor.built)
            lineEditor.item.quantityText = ""
    }
    function scrollToTop() {
        scroll.contentY = 0
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        PageHeader {
            Layout.fillWidth: true
            section: "09 / STOK SAYIMI"
            title: "Fiziki sayım defteri"
            subtitle: "Kayıtlı sayımı açın veya yeni sayımla başlayın."

            ActionButton {
                objectName: "newCountButton"
                iconName: "plus"
                text: view.page.creating ? "Yeni sayımı kapat" : "Yeni sayım"
                enabled: !view.controller.pending
                onClicked: view.page.creating = !view.page.creating
            }
        }

        FeedbackBanner {
            objectName: "countsBanner"
            Layout.fillWidth: true
            text: view.page.outcome.message
            title: view.controller.busy ? "İşlem sürüyor" : "Sayım işlemi"
            severity: view.controller.pending ? "pending" : (view.page.outcome.failed ? "error" : "info")
        }

        ActionButton {
            objectName: "countsRetryButton"
            Layout.fillWidth: true
            visible: view.controller.pending
            enabled: !view.controller.busy
            text: "Aynı isteği tekrar dene"
            onClicked: view.controller.retry()
        }

        WizardSteps {
            Layout.fillWidth: true
            steps: ["Depo / kapsam", "Sayım", "Fark kontrolü", "Tamamlandı"]
            currentStep: view.page.creating || String(view.document.id || "") === "" ? 0
                       : view.document.state === "APPLIED" ? 3
                       : view.review.can_apply === true ? 2 : 1
            cancelObjectName: "countsPageCancelWizard"
            cancelAvailable: view.page.creating || view.page.openDocument
            cancelBusy: view.controller.busy || view.controller.pending
            cancelDirty: view.page.creating && createSection.titleText !== ""
            onCancelRequested: {
                view.page.creating = false
                createSection.clear()
                view.page.wizardExitRequested()
            }
            onLeaveRequested: view.page.wizardExitRequested()
        }

        Flickable {
            id: scroll
            objectName: "countsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: sections
                width: scroll.width
                spacing: 6
                enabled: !view.controller.busy && !view.controller.pending

                // The new-count form, built the first time it opens and kept.
                LazySection {
                    id: createSection
                    readonly property string titleText: item ? item.titleText : ""
                    function clear() {
                        if (item)
                            item.clear()
                    }
                    Layout.fillWidth: true
                    shown: view.page.creating

                    sourceComponent: CountCreateSection {
                        page: view.page
                    }
                }
                CountDocumentSection {
                    id: documentSection
                    Layout.fillWidth: true
                    visible: !view.page.creating
                    page: view.page
                    onScanRequested: scanner.open()
                    onApplyRequested: applyConfirm.open()
                    onCancelRequested: cancelConfirm.open()
                }
            }
        }

    }

    LazyDialog {
        id: lineEditor
        CountLineEditor {
            page: view.page
            onRecountRequested: recountConfirm.open()
        }
    }

    LazyDialog {
        id: scanner
        CodeScanner {
            objectName: "countCodeScanner"
            controller: view.page.scanner
            onCodeScanned: code => view.controller.resolve(code)
        }
    }

    LazyDialog {
        id: applyConfirm
        YesNoDialog {
            objectName: "countApplyConfirm"
            title: "Sayımı tamamla"
            text: (view.review.changed_lines === undefined || view.review.changed_lines === null
                   ? "0" : String(view.review.changed_lines))
                  + " ürünün sayım farkı giriş/çıkış hareketi olarak kaydedilecek. Tamamlanan sayım değiştirilemez."
            onAccepted: view.controller.apply()
        }
    }

    LazyDialog {
        id: recountConfirm
        YesNoDialog {
            objectName: "countRecountConfirm"
            title: "Yeniden sayım"
            text: "Ürünün kayıtlı stok miktarı yenilenecek, girilen sayım miktarı temizlenecek. Ürünü tekrar sayıp yeni miktarı kaydedin."
            onAccepted: view.controller.save("", true)
        }
    }

    LazyDialog {
        id: cancelConfirm
        YesNoDialog {
            objectName: "countCancelConfirm"
            title: "Sayımı iptal et"
            text: "Sayım kapanacak. Stok miktarları değişmeyecek."
            onAccepted: view.controller.cancel()
        }
    }
}
