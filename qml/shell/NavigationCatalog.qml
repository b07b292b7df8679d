import QtQml

// Every screen the workspace navigation can open, sorted into seven work
// areas, and the rule of which session right opens which screen. The sidebar,
// the drawer, the bottom bar, the screen search, the start page, the hub and
// the main window all read this one catalog; it never navigates itself.
//
// Functions answer from the constant tables and from the session's rights at
// the moment of the call, so a binding that calls them follows the session.
// Lists returned are new arrays; the records in them are the catalog's own
// (frozen) records.
QtObject {
    id: catalog

    // The session manager: only `authenticated`, `role`, `canWrite`,
    // `canCommerce`, `canHr` and `canManageUsers` are read.
    required property var session

    readonly property var groups: _freezeAll([
        { key: "stock", title: "Depo ve ürünler", icon: "inventory", landing: "products",
          purpose: "Ürün kartları, stok hareketleri, sayım ve etiketler.",
          flow: "Ürünü bul → Kartı incele → Stok işlemini kaydet" },
        { key: "sales", title: "Satış ve belgeler", icon: "cart", landing: "sales",
          purpose: "Müşteriler, teklifler, hızlı satış ve muhasebe belgeleri.",
          flow: "Müşteriyi seç → Belgeyi hazırla → Sonucu kontrol et" },
        { key: "purchasing", title: "Satın alma", icon: "stock-in", landing: "purchases",
          purpose: "Tedarikçi kartları ve depoya alınan alış belgeleri.",
          flow: "Tedarikçiyi bul → Alışı hazırla → Depo girişini kontrol et" },
        { key: "finance", title: "Finans ve Cari", icon: "currency-try", landing: "finance",
          purpose: "Müşteri ve tedarikçi bakiyeleri, vadeler, çek/senet ve krediler.",
          flow: "Hesabı bul → Kayıtları incele → Tahsilat veya ödeme kaydet" },
        { key: "people", title: "İş ve personel", icon: "calendar", landing: "hr",
          purpose: "Personel, hakediş, işler, saha ekipleri ve günlük görevlendirme.",
          flow: "Kişiyi veya işi bul → Kaydı incele → İşlemi hazırla" },
        { key: "reports", title: "Raporlar", icon: "reports", landing: "reports",
          purpose: "Stok, satış ve maliyetleri dönem ve filtrelerle inceleyin.",
          flow: "Raporu seç → Dönemi belirle → İncele veya dışa aktar" },
        { key: "settings", title: "Ayarlar", icon: "settings", landing: "connection",
          purpose: "Bağlantı, oturum, firma ve yetkili kullanıcı ayarları.",
          flow: "Bölümü seç → Bilgiyi düzenle → Kaydı kontrol et" }
    ])

    // Catalog order. Only the four sections of the commerce page (slot 8)
    // carry a `tab`; an absent `tab` matches every section of its page.
    readonly property var destinations: _freezeAll([
        { key: "supplier-import", group: "purchasing", page: 26, access: "write", icon: "upload",
          title: "Excel tedarikçi kataloğu",
          purpose: "Ortak kategori, ürün, fotoğraf ve tedarikçi fiyatlarını Excel şablonundan önizleyip kaydedin." },
        { key: "supplier-pricing", group: "purchasing", page: 24, access: "write", icon: "currency-try",
          title: "Toplu katalog fiyatı hesapla",
          purpose: "Tabloda kategori veya ürüne özel kâr ile kart ve peşin fiyatlarını hesaplayıp kaydedin." },
        { key: "quick-shelf", group: "stock", page: 25, access: "write", icon: "inventory",
          title: "Hızlı stok sayımı",
          purpose: "Tedarikçi ve kategoriye göre fotoğraflı tabloda raftaki son miktarı sayın." },
        { key: "catalogs", group: "purchasing", page: 23, access: "write", icon: "currency-try",
          title: "Kataloglar",
          purpose: "Marka, kategori, katalog fiyatı, dönemlik tedarikçi ve ürüne özel kâr kuralları." },
        { key: "treasury", group: "finance", page: 22, access: "write", icon: "currency-try",
          title: "Kasa, banka ve kart defteri",
          purpose: "Nakit, EFT/havale, kredi kartı ve POS bakiyeleri; devir, gelir/gider ve hesaplar arası aktarım." },
        { key: "finance", group: "finance", page: 20, access: "write", icon: "currency-try",
          title: "Cari hesaplar ve vadeler",
          purpose: "Bakiyeler, tahsilat/ödeme, çek/senet, kredi taksitleri ve eski kayıt incelemesi." },
        { key: "products", group: "stock", page: 1, access: "read", icon: "inventory",
          title: "Ürün kartları",
          purpose: "Ad, SKU veya barkodla arayın; stok, alış ve geçmişi tek kartta inceleyin." },
        { key: "movement", group: "stock", page: 2, access: "write", icon: "stock-in",
          title: "Stok işlemi başlat",
          purpose: "Satın alma veya satışla stok ve cari hesabı birlikte kaydedin. Belgesiz açılış ve fire ayrı işlemdir." },
        { key: "history", group: "stock", page: 3, access: "read", icon: "clock",
          title: "Stok hareketleri",
          purpose: "Depodaki değişimleri arayın; eski hareketlerin ayrıntısını inceleyin." },
        { key: "counts", group: "stock", page: 10, access: "write", icon: "inventory",
          title: "Stok sayımı",
          purpose: "Depo sayımını açın, sayılan miktarları kontrol edip farkları işleyin." },
        { key: "labels", group: "stock", page: 9, access: "read", icon: "barcode",
          title: "QR / barkod etiketleri",
          purpose: "Ürünleri ve kopya adetlerini seçerek etiket PDF'si hazırlayın." },
        { key: "excel", group: "stock", page: 6, access: "write", icon: "upload",
          title: "Excel stok aktarımı",
          purpose: "Ürün kartı veya stok dosyasını önizleyip uygulayın." },
        { key: "sales", group: "sales", page: 12, access: "commerce", icon: "cart",
          title: "Hızlı satış ve faturalar",
          purpose: "Ürün, satış fiyatı ve iskontoyu seçin; satış veya fatura hazırlayın." },
        { key: "customers", group: "sales", page: 8, tab: 0, access: "commerce", icon: "customers",
          title: "Müşteriler",
          purpose: "Müşteri kartını bulun, iletişim ve ticari bilgilerini düzenleyin." },
        { key: "quotes", group: "sales", page: 8, tab: 1, access: "commerce", icon: "quote",
          title: "Teklifler",
          purpose: "Teklifleri arayın, yeni teklif hazırlayın ve kayıtlı sürümü inceleyin." },
        { key: "documents", group: "sales", page: 18, access: "commerce", icon: "quote",
          title: "Belge merkezi",
          purpose: "Proforma, fatura taslağı, sipariş, irsaliye ve makbuz oluşturun." },
        { key: "suppliers", group: "purchasing", page: 8, tab: 2, access: "write", icon: "customers",
          title: "Tedarikçiler",
          purpose: "Tedarikçi firmayı arayın ve kart bilgilerini düzenleyin." },
        { key: "purchases", group: "purchasing", page: 8, tab: 3, access: "write", icon: "stock-in",
          title: "Satın alma ve stok girişi",
          purpose: "Alış geçmişini inceleyin veya belgeyle depoya ürün girişi yapın." },
        { key: "field", group: "people", page: 16, access: "write", icon: "calendar",
          title: "Saha işleri ve ziyaretler",
          purpose: "Proje/servis dosyaları, ekip ziyaretleri, araç malzemesi, işçilik ve kapanış." },
        { key: "hr", group: "people", page: 11, access: "hr", icon: "customers",
          title: "Personel ve hakediş",
          purpose: "İş, personel, puantaj, ücret ve ödeme kayıtlarını görev adımlarıyla yönetin." },
        { key: "reports", group: "reports", page: 15, access: "write", icon: "reports",
          title: "Rapor defteri",
          purpose: "Rapor türü, tarih ve filtreyi seçin; sonuçları inceleyin ve çıktı alın." },
        { key: "definitions", group: "settings", page: 21, access: "write", icon: "settings",
          title: "Ürün ve stok tanımları",
          purpose: "Kategoriler, depolar, temel stok birimleri ve vergi tanımları." },
        { key: "company", group: "settings", page: 13, access: "master", icon: "settings",
          title: "Firma ve entegrasyonlar",
          purpose: "Firma kimliği, e-belge ve yazarkasa POS ayarlarını yönetin." },
        { key: "users", group: "settings", page: 7, access: "users", icon: "customers",
          title: "Kullanıcılar ve yetkiler",
          purpose: "Yetkiniz dahilindeki hesapları ve erişim izinlerini yönetin." },
        { key: "connection", group: "settings", page: 4, access: "read", icon: "settings",
          title: "Bağlantı ve oturum",
          purpose: "Sunucu adresini, güvenli bağlantıyı ve oturum bilgilerini inceleyin." },
        { key: "about", group: "settings", page: 14, access: "read", icon: "info",
          title: "Hakkında / ZUV",
          purpose: "Uygulama sürümü ve yazılım firması iletişim bilgileri." }
    ])

    // Extra search words, already in folded form, separated by single spaces.
    readonly property var _aliases: Object.freeze({
        "products": "urun barkod sku fiyat fotograf stok",
        "movement": "giris cikis mal kabul",
        "history": "gecmis stok hareket",
        "counts": "envanter sayim",
        "labels": "qr barkod yazdir etiket",
        "excel": "excel xlsx yukle aktar toplu",
        "sales": "satis fatura proforma pos sepet",
        "customers": "musteri cari",
        "quotes": "teklif iskonto",
        "documents": "belge siparis irsaliye makbuz e-fatura e-arsiv",
        "suppliers": "tedarikci firma",
        "purchases": "alis tedarik satin alma",
        "finance": "bakiye borc alacak cek senet kredi tahsilat odeme vade",
        "treasury": "kasa defter banka eft havale nakit kredi karti pos odeme gelir gider aktarim devir",
        "field": "ekip arac plaka saha gorev proje insaat muteahhit kurulum montaj cagri ariza tamir iscilik malzeme yakit gider kilometre otopark kopru",
        "hr": "ik insan kaynaklari personel is maas sgk ucret puantaj hakedis",
        "reports": "rapor analiz satis stok",
        "company": "firma vergi entegrasyon ayar",
        "users": "kullanici yetki rol",
        "connection": "sunucu baglanti sifre parola oturum",
        "about": "hakkinda zuv destek surum"
    })

    // The groups that hold at least one destination the session may open.
    readonly property var visibleGroups: groups.filter(function (item) {
        return catalog.entriesFor(item.key).length > 0
    })

    function _freezeAll(records) {
        for (let i = 0; i < records.length; ++i)
            Object.freeze(records[i])
        return Object.freeze(records)
    }

    function _hasTab(entry) {
        return entry.tab !== undefined
    }

    function allowed(entry) {
        if (!session || session.authenticated !== true || !entry)
            return false
        switch (entry.access) {
        case "read":
            return true
        case "write":
            return session.canWrite === true
        case "commerce":
            return session.canCommerce === true
        case "hr":
            return session.canHr === true
        case "users":
            return session.canManageUsers === true
        case "master":
            return session.role === "MASTER"
        default:
            return false
        }
    }

    function entriesFor(key) {
        return destinations.filter(function (item) {
            return item.group === key && catalog.allowed(item)
        })
    }

    // An empty record when no group has the key, so that `group(x).title`
    // reads as undefined rather than failing.
    function group(key) {
        for (let i = 0; i < groups.length; ++i) {
            if (groups[i].key === key)
                return groups[i]
        }
        return {}
    }

    function entry(key) {
        for (let i = 0; i < destinations.length; ++i) {
            if (destinations[i].key === key)
                return destinations[i]
        }
        return null
    }

    // The allowed destinations of `keys`, in the order of the keys, each once.
    function byKeys(keys) {
        const found = []
        const taken = {}
        const list = keys ? keys : []
        for (let i = 0; i < list.length; ++i) {
            const item = entry(list[i])
            if (item && allowed(item) && !taken.hasOwnProperty(item.key)) {
                taken[item.key] = true
                found.push(item)
            }
        }
        return found
    }

    // The group's landing destination when the session may open it, else the
    // group's first allowed destination, else null.
    function landingFor(key) {
        const members = entriesFor(key)
        const landing = group(key).landing
        for (let i = 0; i < members.length; ++i) {
            if (members[i].key === landing)
                return members[i]
        }
        return members.length > 0 ? members[0] : null
    }

    // The destination that page slot `page` shows (commerce section `tab` on
    // page 8), whatever the session may open. The product editor and the
    // product card count as the product list.
    function destinationFor(page, tab) {
        if (tab === undefined)
            tab = 0
        if (page === 5 || page === 17)
            return entry("products")
        for (let i = 0; i < destinations.length; ++i) {
            const item = destinations[i]
            if (item.page === page && (!_hasTab(item) || item.tab === tab))
                return item
        }
        return null
    }

    // The group key of page slot `page`; the hub (page 19) belongs to the
    // area it shows.
    function groupForPage(page, tab, area) {
        if (tab === undefined)
            tab = 0
        if (area === undefined)
            area = ""
        if (page === 19)
            return area
        const item = destinationFor(page, tab)
        return item ? item.group : ""
    }

    // Whether `item` is the screen that `page` (and section `tab`) shows.
    // Without a tab the commerce sections are never selected.
    function selected(item, page, tab) {
        if (!item)
            return false
        if (item.key === "products" && (page === 5 || page === 17))
            return true
        return item.page === page && (!_hasTab(item) || item.tab === tab)
    }

    // The comparison form of a text: lower case without the Turkish letter
    // forms, so that "İŞ", "iş", "IS" and "ış" all read "is". Other marks stay.
    function fold(text) {
        const source = text === undefined || text === null ? "" : String(text)
        return source.toLowerCase()
            .replace(/ı/g, "i")
            .replace(/i\u0307/g, "i")
            .replace(/ç/g, "c")
            .replace(/ğ/g, "g")
            .replace(/ö/g, "o")
            .replace(/ş/g, "s")
            .replace(/ü/g, "u")
    }

    // The allowed destinations whose texts hold every typed word, best first:
    // title starting with the query, title containing it, the query being one
    // of the alias words, any other match; catalog order within each rank.
    function search(text) {
        // Split at runs of Unicode white space (the White_Space property).
        const space = /[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+/
        const words = fold(text).split(space).filter(function (word) { return word.length > 0 })
        const query = words.join(" ")
        const ranked = []
        for (let i = 0; i < destinations.length; ++i) {
            const item = destinations[i]
            if (!allowed(item))
                continue
            const aliases = _aliases.hasOwnProperty(item.key) ? _aliases[item.key] : ""
            const haystack = fold(item.title + " " + group(item.group).title + " " + item.purpose + " " + aliases)
            let matches = true
            for (let w = 0; w < words.length && matches; ++w)
                matches = haystack.indexOf(words[w]) >= 0
            if (!matches)
                continue
            const title = fold(item.title)
            let score = 3
            if (title.startsWith(query))
                score = 0
            else if (title.indexOf(query) >= 0)
                score = 1
            else if (aliases !== "" && aliases.split(" ").indexOf(query) >= 0)
                score = 2
            ranked.push({ item: item, score: score, order: i })
        }
        ranked.sort(function (a, b) { return a.score - b.score || a.order - b.order })
        return ranked.map(function (row) { return row.item })
    }
}
