import QtQuick
import QtQuick.Layouts
import QtTest
import YarnelitTest
import Yarnelit
import "../support/Settle.js" as Settle

// Pictures of the kit's panels (page header, wizard steps, outcome cards, task
// context, feedback banners) and of its dialogs, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1400
    height: 1040
    color: Theme.background

    Row {
        x: 16
        y: 16
        spacing: 16

        Column {
            width: 820
            spacing: 12

            PageHeader {
                width: parent.width
                section: "03 / HAREKET DÖKÜMÜ"
                title: "Hareket dökümü"
                subtitle: "Depodaki giriş ve çıkışları tarih sırasıyla gösterir; bir satırı açarak ayrıntısını görün."
                ActionButton { text: "Yeni hareket"; iconName: "plus"; primary: true }
                ActionButton { text: "Filtreyi sıfırla"; iconName: "filter" }
            }
            WizardSteps {
                width: parent.width
                showProgress: true
                cancelAvailable: true
                currentStep: 1
                steps: ["Ürün seç", "İşlem bilgileri", "Kontrol", "Tamamlandı"]
            }
            Row {
                spacing: 12
                OutcomeCard {
                    width: 440
                    severity: "success"
                    iconName: "stock-in"
                    badge: "STOK DEFTERİNE İŞLENDİ"
                    title: "Pamuk iplik 20/1 · Ne 20"
                    subtitle: "Merkez depo · Giriş"
                    amount: "1.250,500"
                    amountLabel: "İŞLENEN MİKTAR"
                    currency: "KG"
                    facts: [
                        { label: "Belge no", value: "STK-2026-000128", mono: true },
                        { label: "İşlem zamanı", value: "2026-03-05T07:30:00Z", format: "datetime" },
                        { label: "Not", value: "", optional: true },
                        { label: "Tedarikçi", value: "" }
                    ]
                    totals: [
                        { label: "Önceki bakiye", value: "310,000 KG" },
                        { label: "Yeni bakiye", value: "1.560,500 KG" }
                    ]
                    nextStep: "Ürün kartı değişmedi. Stok hareketi kaydedildi; aynı işlemi yeniden girmeyin."
                }
                OutcomeCard {
                    width: 360
                    severity: "pending"
                    iconName: "clock"
                    badge: "SONUÇ BEKLENİYOR"
                    title: "Fiş gönderimi"
                    facts: [
                        { label: "Durum", value: "SENDING", mono: true },
                        { label: "Tutar", value: "845.90 TL" }
                    ]
                    nextStep: "Cihazın yanıtı gelmeden fişi yeniden göndermeyin."
                    nextStepTitle: "DİKKAT"
                }
            }
            TaskContext {
                width: parent.width
                title: "stok_aktarim_2026_03_05_merkez_depo_tum_urunler.xlsx"
                badge: "EXCEL AKTARIMI"
                facts: [
                    { label: "Satır", value: 1200 },
                    { label: "Hatalı satır", value: 0 },
                    { label: "Yükleme", value: "2026-03-05", format: "date" },
                    { label: "Depo kodu", value: "MERKEZ", mono: true }
                ]
                notice: "En fazla 5.000 satır ve 10 MB kabul edilir."
            }
        }

        Column {
            width: 520
            spacing: 8

            Repeater {
                model: [
                    { severity: "error", text: "Sunucuya bağlanılamadı. Ağ bağlantınızı kontrol edip yeniden deneyin." },
                    { severity: "warning", text: "2 satırda birim bulunamadı:\nSatır 14: \"KOLİ\"\nSatır 22: \"<b>paket</b>\"" },
                    { severity: "pending", text: "Stok hareketinin sonucu henüz doğrulanmadı. Aynı işlemi ikinci kez girmeyin." },
                    { severity: "success", text: "Ürün kartı kaydedildi." },
                    { severity: "info", text: "Fiyatlar sunucudaki son kurla hesaplanır.", title: "Kur bilgisi" },
                    { severity: "Error", text: "Bilinmeyen önem derecesi bilgi gibi görünür." }
                ]
                delegate: FeedbackBanner {
                    required property var modelData
                    width: 520
                    severity: modelData.severity
                    text: modelData.text
                    title: modelData.title || ""
                    dismissible: modelData.severity === "error"
                }
            }
            FeedbackBanner {
                width: 180
                severity: "error"
                title: "Dar alan"
                text: "Dar bir sütunda metin satırlara bölünür."
            }
        }
    }

    ReviewDialog {
        id: review
        title: "Stok girişini kontrol et"
        heading: "Pamuk iplik 20/1"
        amount: "1250.00"
        confirmText: "Girişi kaydet"
        facts: [
            { label: "Depo", value: "MERKEZ", mono: true },
            { label: "Önceki bakiye", value: "310,000 KG" },
            { label: "Yeni bakiye", value: "1.560,500 KG" }
        ]
        notice: "Onayladığınızda stok defterine giriş işlenir. Ürün kartı değişmez."
    }
    DiscardDraftDialog {
        id: discard
        subject: "Teklifte"
    }
    RecordFactsDialog {
        id: record
        heading: "34 ABC 123 · Yakıt"
        badge: "TERS KAYIT"
        severity: "warning"
        facts: [
            { label: "Tarih", value: "2026-03-05", format: "date" },
            { label: "Tutar", value: "2.450,00 TL" },
            { label: "Açıklama", value: "", optional: true }
        ]
        note: "Bu kayıt ters kayıtla düzeltildi."
    }
    LineEntryDialog {
        id: entry
        title: "Teklif kalemini düzenle"
        context: "TKL-2026-0042 · Örnek Tekstil A.Ş."
        errorText: "Miktar sıfırdan büyük olmalı."
        pending: true
        retryAvailable: true
        FormField { placeholderText: "Ürün"; text: "Pamuk iplik 20/1"; Layout.fillWidth: true }
        FormField { placeholderText: "Miktar"; text: "0"; errorText: "Bu değer sıfırdan büyük olmalı."; Layout.fillWidth: true }
        FormSelect { model: ["KG", "KOLİ"]; Layout.fillWidth: true }
    }
    LineEntryDialog {
        id: cleanEntry
        title: "Ürün sayım miktarı"
        context: "SAY-2026-0007"
        submitText: "Sayımı kaydet"
        submitIcon: "save"
        FormField { placeholderText: "Sayılan toplam miktar"; Layout.fillWidth: true }
    }

    TestCase {
        name: "PanelsScreenshot"
        when: windowShown

        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }

        function test_panels() {
            save("kit-panels")
        }

        function test_dialogs_data() {
            return [
                { tag: "kit-review-dialog", dialog: review },
                { tag: "kit-discard-dialog", dialog: discard },
                { tag: "kit-record-facts-dialog", dialog: record },
                { tag: "kit-line-entry-pending", dialog: entry },
                { tag: "kit-line-entry", dialog: cleanEntry },
            ]
        }
        function test_dialogs(data) {
            data.dialog.open()
            tryCompare(data.dialog, "opened", true)
            // The review dialog fits itself to its card once the window settles.
            save(data.tag)
            data.dialog.close()
            tryCompare(data.dialog, "visible", false)
        }
    }
}
