import QtQml
import Yarnelit

// How the product card reads the records of its listed sections: the table
// columns of each section and the facts of one record in its dialog. Values
// stay as the server sends them; only dates become day (and time) texts and
// codes become labels.
QtObject {
    readonly property var stockLabels: ({
        "EMPTY": "Stok yok",
        "LOW": "Kritik stok",
        "AVAILABLE": "Stok var"
    })
    readonly property var movementLabels: ({
        "RECEIPT": "Giriş",
        "ISSUE": "Çıkış",
        "REVERSAL": "Ters kayıt"
    })
    readonly property var sourceLabels: ({
        "BASELINE": "Başlangıç kaydı",
        "CREATE": "Kart açılışı",
        "CARD": "Kart / Excel",
        "FX": "Kur güncellemesi"
    })

    function missing(data) {
        return data === undefined || data === null || data === ""
    }

    // "—" for nothing; anything else as text, 0 and false included.
    function value(data) {
        return missing(data) ? ValueFormat.missing : String(data)
    }

    function time(data) {
        return missing(data) ? ValueFormat.missing : DateFormat.dateTime(data)
    }

    // The text of a key alone: handed on as it comes, the card shows "—".
    function raw(data) {
        return missing(data) ? "" : String(data)
    }

    function labelOf(labels, code) {
        return missing(code) || !Object.prototype.hasOwnProperty.call(labels, String(code))
               ? "" : labels[String(code)]
    }

    // The day, the source of a documented exchange rate.
    function rateOrigin(record) {
        return DateFormat.day(record.exchange_rate_date, "") + " · "
               + (record.exchange_rate_source === "TCMB" ? "TCMB" : "Elle girilen")
    }

    function column(label, key, options) {
        const entry = { "label": label, "key": key, "width": 120, "mobile": true, "mono": false }
        for (const name in options)
            entry[name] = options[name]
        return entry
    }

    // The columns of "sales", "analysis" and "price-history"; none elsewhere.
    function extraColumns(section) {
        if (section === "sales")
            return [
                column("MÜŞTERİ", "customer_name", { "width": 240, "mobileDetail": "document_no" }),
                column("TARİH", "created_at", { "format": "date", "mobile": false }),
                column("MİKTAR", "quantity", { "mono": true }),
                column("BİRİM / TRY", "unit_price_net", { "mono": true }),
                column("ÖZGÜN FİYAT", "original_unit_price_net", { "mono": true, "mobileDetail": "original_currency" })
            ]
        if (section === "analysis")
            return [
                column("DÖNEM", "label", { "width": 100, "format": "period" }),
                column("ALIŞ MİKTARI", "purchase_quantity", { "mono": true }),
                column("SATIŞ MİKTARI", "sale_quantity", { "mono": true }),
                column("ALIŞ NET / TRY", "purchase_net", { "mono": true }),
                column("SATIŞ NET / TRY", "sale_net", { "mono": true }),
                column("SATIŞ ORT. / TRY", "sale_average", { "mono": true, "mobile": false }),
                column("KAYITTAN DEĞİŞİM %", "card_sale_change", { "mono": true, "mobile": false })
            ]
        if (section === "price-history")
            return [
                column("TARİH", "created_at", { "width": 160, "format": "date" }),
                column("ALIŞ / TRY", "purchase_price_net", { "mono": true }),
                column("SATIŞ / TRY", "sale_price_net", { "mono": true }),
                column("KAYNAK", "source", { "labels": sourceLabels }),
                column("KULLANICI", "actor", { "mobile": false })
            ]
        return []
    }

    // The table's columns in `section`; `narrowPage` renames the purchase cost.
    function columns(section, narrowPage) {
        const extra = extraColumns(section)
        if (extra.length > 0)
            return extra
        if (section === "stock")
            return [
                column("DEPO", "warehouse_name", { "width": 200, "mobileDetail": "warehouse_code" }),
                column("MİKTAR", "quantity", { "mono": true, "mobileDetail": "unit_code" }),
                column("DURUM", "stock_state", { "labels": stockLabels })
            ]
        if (section === "purchases")
            return [
                column("TEDARİKÇİ", "supplier_name", { "width": 190, "mobileDetail": "receipt_no" }),
                column("TARİH", "created_at", { "format": "date", "mobile": false }),
                column("MİKTAR", "quantity", { "mono": true, "mobileDetail": "unit_snapshot" }),
                column(narrowPage ? "NET / TRY" : "BİRİM MALİYET / TRY", "unit_cost_net", { "mono": true }),
                column("DEPO", "warehouse_code", { "mobile": false })
            ]
        return [
            column("İŞLEM", "movement_type", { "labels": movementLabels, "mobileDetail": "warehouse_code" }),
            column("TARİH", "created_at", { "format": "date", "mobile": false }),
            column("MİKTAR", "quantity_delta", { "mono": true, "mobileDetail": "unit_code" }),
            column("REFERANS", "reference_number", { "mobile": false })
        ]
    }

    function fact(label, data, mono) {
        return { "label": label, "value": data, "mono": mono === true }
    }

    function withUnit(quantity, unit) {
        return value(quantity) + " " + raw(unit)
    }

    function stockFacts(r) {
        return [
            fact("Depo", raw(r.warehouse_code) + " / " + raw(r.warehouse_name)),
            fact("Mevcut stok", withUnit(r.quantity, r.unit_code), true),
            fact("Stok durumu", labelOf(stockLabels, r.stock_state)),
            fact("Depo kartı", r.is_active === true ? "Etkin" : "Pasif"),
            fact("Bakiye güncellemesi", missing(r.updated_at) ? "Henüz stok hareketi yok" : time(r.updated_at))
        ]
    }

    function purchaseFacts(r) {
        const foreign = !missing(r.original_currency) && r.original_currency !== "TRY"
        const rated = !missing(r.exchange_rate)
        return [
            fact("Tedarikçi · belge anındaki unvan", raw(r.supplier_name)),
            fact("Alış fişi / tedarikçi belgesi", raw(r.receipt_no) + " / " + raw(r.reference_number)),
            fact("Depo", raw(r.warehouse_code) + " / " + raw(r.warehouse_name)),
            fact("Miktar", withUnit(r.quantity, r.unit_snapshot), true),
            { "label": "Özgün döviz birim fiyatı", "optional": true, "mono": true,
              "value": foreign ? raw(r.original_unit_price_net) + " " + raw(r.original_currency) : "" },
            { "label": "İşlem kuru / tarihi / kaynak", "optional": true, "mono": false,
              "value": rated ? raw(r.exchange_rate) + " TRY · " + rateOrigin(r) : "" },
            fact("İndirim öncesi birim net / TRY", raw(r.unit_price_net), true),
            fact("İskonto oranı / %", raw(r.discount_rate), true),
            fact("İndirim sonrası birim net maliyet / TRY", raw(r.unit_cost_net), true),
            fact("Satır net / TRY", raw(r.net_total), true),
            fact("Satır KDV / TRY", raw(r.tax_total), true),
            fact("Tarih / kaydeden", time(r.created_at) + " / " + raw(r.created_by_username)),
            fact("Stok hareketi", raw(r.movement_id), true)
        ]
    }

    function movementFacts(r) {
        const packaged = !missing(r.packaging_code)
        return [
            fact("İşlem", labelOf(movementLabels, r.movement_type)),
            fact("Depo", raw(r.warehouse_code)),
            fact("Miktar / temel birim", withUnit(r.quantity_delta, r.unit_code), true),
            fact("Önceki → sonraki bakiye", value(r.balance_before) + " → " + value(r.balance_after), true),
            fact("Temel birim net maliyeti / TRY", raw(r.unit_cost_net), true),
            fact("Ambalaj / girilen miktar", packaged
                 ? raw(r.packaging_code) + " / " + withUnit(r.entered_quantity, r.packaging_unit_code)
                 : "Temel birim girişi"),
            fact("Ambalaj katsayısı", raw(r.packaging_base_quantity), true),
            fact("Referans türü / numarası", value(r.reference_type) + " / " + value(r.reference_number)),
            fact("Referans kimliği", raw(r.reference_id), true),
            fact("Ters çevrilen hareket", raw(r.reverses_movement_id), true),
            fact("Tarih / kaydeden", time(r.created_at) + " / " + value(r.created_by_username)),
            fact("Açıklama", raw(r.note)),
            fact("Hareket kimliği", raw(r.id), true)
        ]
    }

    function saleFacts(r) {
        return [
            fact("Müşteri", raw(r.customer_name)),
            fact("Belge", raw(r.document_no)),
            fact("Tarih", time(r.created_at)),
            fact("Miktar", raw(r.quantity)),
            fact("Net birim / TRY", raw(r.unit_price_net)),
            // A price stands only under its own currency.
            fact("Özgün birim fiyat", missing(r.original_unit_price_net) || missing(r.original_currency)
                 ? ValueFormat.missing : raw(r.original_unit_price_net) + " " + raw(r.original_currency)),
            fact("İşlem kuru", value(r.exchange_rate)),
            { "label": "Kur tarihi / kaynak", "optional": true,
              "value": missing(r.exchange_rate) ? "" : rateOrigin(r) },
            fact("Net tutar / TRY", raw(r.net_total)),
            fact("Genel toplam / TRY", raw(r.grand_total))
        ]
    }

    function pair(first, second) {
        return value(first) + " / " + value(second)
    }

    function analysisFacts(r) {
        return [
            fact("Dönem", missing(r.label) ? "" : DateFormat.display(r.label)),
            fact("Alış miktarı", raw(r.purchase_quantity)),
            fact("Satış miktarı", raw(r.sale_quantity)),
            fact("Alış net / TRY", raw(r.purchase_net)),
            fact("Satış net / TRY", raw(r.sale_net)),
            fact("Ağırlıklı alış maliyeti / TRY", value(r.purchase_average)),
            fact("Ağırlıklı satış neti / TRY", value(r.sale_average)),
            fact("Satış en düşük / en yüksek", pair(r.sale_min, r.sale_max)),
            fact("Alış en düşük / en yüksek", pair(r.purchase_min, r.purchase_max)),
            fact("Bilinen kart satış ilk / son", pair(r.card_sale_first, r.card_sale_last)),
            fact("Kart satış değişimi %", value(r.card_sale_change)),
            fact("Bilinen kart alış ilk / son", pair(r.card_purchase_first, r.card_purchase_last)),
            fact("Kart alış değişimi %", value(r.card_purchase_change))
        ]
    }

    function priceHistoryFacts(r) {
        return [
            fact("Tarih", time(r.created_at)),
            fact("Önceki alış / TRY", value(r.previous_purchase_price_net)),
            fact("Yeni alış / TRY", raw(r.purchase_price_net)),
            fact("Önceki satış / TRY", value(r.previous_sale_price_net)),
            fact("Yeni satış / TRY", raw(r.sale_price_net)),
            fact("Kaynak", raw(r.source)),
            fact("İşlemi yapan", value(r.actor))
        ]
    }

    // The facts of `record`, read as a record of `section`.
    function factsFor(record, section) {
        const r = record || ({})
        if (section === "stock")
            return stockFacts(r)
        if (section === "purchases")
            return purchaseFacts(r)
        if (section === "sales")
            return saleFacts(r)
        if (section === "analysis")
            return analysisFacts(r)
        if (section === "price-history")
            return priceHistoryFacts(r)
        return movementFacts(r)
    }

    function dialogTitle(section) {
        const titles = {
            "stock": "Depo stok ayrıntısı",
            "purchases": "Ürünün alış satırı",
            "sales": "Ürünün satış satırı",
            "analysis": "Dönem ve fiyat analizi",
            "price-history": "Kart fiyat değişikliği"
        }
        return titles[section] !== undefined ? titles[section] : "Stok hareketi ayrıntısı"
    }

    // The closing note of a record's dialog; `analysisNote` is the list's note.
    function note(record, section, analysisNote) {
        if (section === "analysis")
            return raw(analysisNote)
        if (section === "sales")
            return "Gerçekleşmiş satışlar gösterilir. Teklif, proforma ve fatura ikinci kez satış sayılmaz."
        if (section === "price-history")
            return "Kart fiyat geçmişi kayıt başlangıcından itibaren tutulur. Önceki dönemler için fiyat değişimi tahmin edilmez."
        if (section === "purchases")
            return record && record.reversed === true
                   ? "Stok hareketi ters kaydedilmiş. Alış belgesi geçmişi korunur; stok ters kaydı ticari iade değildir."
                   : "Birim maliyet indirim sonrası, KDV hariçtir. Bu belge kalan stok için parti tahsisi değildir."
        return "Bu görünüm salt okunurdur. Hareketler silinmez; düzeltmeler ayrı ters kayıtla izlenir."
    }
}
