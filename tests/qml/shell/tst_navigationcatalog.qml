import QtQuick
import QtTest
import Yarnelit

TestCase {
    id: testCase
    name: "NavigationCatalog"

    // Stands in for the session manager: the catalog reads only these.
    Component {
        id: sessionComponent
        QtObject {
            property bool authenticated: true
            property string role: "USER"
            property bool canWrite: false
            property bool canCommerce: false
            property bool canHr: false
            property bool canManageUsers: false
        }
    }
    Component {
        id: catalogComponent
        NavigationCatalog {}
    }
    // A user of the catalog that binds to its answers, as the sidebar does.
    Component {
        id: bindingComponent
        QtObject {
            required property NavigationCatalog catalog
            readonly property var financeEntries: catalog.entriesFor("finance")
            readonly property var peopleLanding: catalog.landingFor("people")
        }
    }

    readonly property var everything: ({ role: "MASTER", canWrite: true, canCommerce: true, canHr: true,
                                         canManageUsers: true })
    readonly property var groupKeys: ["stock", "sales", "purchasing", "finance", "people", "reports", "settings"]

    function makeSession(rights) {
        const session = createTemporaryObject(sessionComponent, testCase, rights || {})
        verify(session !== null)
        return session
    }
    function make(rights) {
        const catalog = createTemporaryObject(catalogComponent, testCase,
                                              { session: rights === null ? null : makeSession(rights) })
        verify(catalog !== null)
        return catalog
    }
    function keys(list) {
        return list.map(function (item) { return item === null ? null : item.key })
    }

    // The rights matrix: what each kind of session sees in every group, and
    // which destination opens for a whole group (the landing, or the first
    // allowed member when the landing is out of reach).
    function test_rights_data() {
        const none = { stock: [], sales: [], purchasing: [], finance: [], people: [], reports: [], settings: [] }
        const readOnly = { stock: ["products", "history", "labels"], sales: [], purchasing: [], finance: [],
                           people: [], reports: [], settings: ["connection", "about"] }
        const all = {
            stock: ["quick-shelf", "products", "movement", "history", "counts", "labels", "excel"],
            sales: ["sales", "customers", "quotes", "documents"],
            purchasing: ["supplier-import", "supplier-pricing", "catalogs", "suppliers", "purchases"],
            finance: ["treasury", "finance"],
            people: ["field", "hr"],
            reports: ["reports"],
            settings: ["definitions", "company", "users", "connection", "about"]
        }
        const commerce = Object.assign({}, readOnly, { sales: all.sales })
        const writer = Object.assign({}, all, {
            people: ["field"],
            settings: ["definitions", "users", "connection", "about"]
        })
        return [
            { tag: "no session", rights: null, groups: none,
              landings: [null, null, null, null, null, null, null] },
            { tag: "signed out with every right", rights: Object.assign({ authenticated: false }, everything),
              groups: none, landings: [null, null, null, null, null, null, null] },
            { tag: "every right, MASTER", rights: everything, groups: all,
              landings: ["products", "sales", "purchases", "finance", "hr", "reports", "connection"] },
            { tag: "every right but HR, ADMIN",
              rights: { role: "ADMIN", canWrite: true, canCommerce: true, canManageUsers: true },
              groups: writer,
              landings: ["products", "sales", "purchases", "finance", "field", "reports", "connection"] },
            { tag: "commerce only", rights: { role: "SELLER", canCommerce: true }, groups: commerce,
              landings: ["products", "sales", null, null, null, null, "connection"] },
            { tag: "commerce and HR", rights: { role: "SELLER", canCommerce: true, canHr: true },
              groups: Object.assign({}, commerce, { people: ["hr"] }),
              landings: ["products", "sales", null, null, "hr", null, "connection"] },
            { tag: "no right", rights: {}, groups: readOnly,
              landings: ["products", null, null, null, null, null, "connection"] },
            { tag: "HR only", rights: { canHr: true }, groups: Object.assign({}, readOnly, { people: ["hr"] }),
              landings: ["products", null, null, null, "hr", null, "connection"] },
            { tag: "user management only", rights: { canManageUsers: true },
              groups: Object.assign({}, readOnly, { settings: ["users", "connection", "about"] }),
              landings: ["products", null, null, null, null, null, "connection"] },
            { tag: "MASTER role without flags", rights: { role: "MASTER" },
              groups: Object.assign({}, readOnly, { settings: ["company", "connection", "about"] }),
              landings: ["products", null, null, null, null, null, "connection"] },
            { tag: "role case counts", rights: { role: "master" }, groups: readOnly,
              landings: ["products", null, null, null, null, null, "connection"] },
            { tag: "role with spaces", rights: { role: " MASTER" }, groups: readOnly,
              landings: ["products", null, null, null, null, null, "connection"] },
        ]
    }
    function test_rights(data) {
        const catalog = make(data.rights)
        const visible = groupKeys.filter(function (key) { return data.groups[key].length > 0 })
        compare(keys(catalog.visibleGroups), visible)
        const opened = []
        for (let i = 0; i < groupKeys.length; ++i) {
            const key = groupKeys[i]
            compare(keys(catalog.entriesFor(key)), data.groups[key], key)
            const landing = catalog.landingFor(key)
            compare(landing === null ? null : landing.key, data.landings[i], "landing of " + key)
            opened.push.apply(opened, data.groups[key])
        }
        for (const item of catalog.destinations)
            compare(catalog.allowed(item), opened.indexOf(item.key) >= 0, item.key)
    }

    function test_allowedRejects_data() {
        return [
            { tag: "null", entry: null },
            { tag: "undefined", entry: undefined },
            { tag: "unknown access", entry: { key: "x", page: 1, access: "admin" } },
            { tag: "no access", entry: { key: "x", page: 1 } },
            { tag: "access in upper case", entry: { key: "x", page: 1, access: "READ" } },
        ]
    }
    function test_allowedRejects(data) {
        compare(make(everything).allowed(data.entry), false)
    }

    function test_unknownKeys() {
        const catalog = make(everything)
        compare(Object.keys(catalog.group("")).length, 0)
        compare(Object.keys(catalog.group("nothing")).length, 0)
        compare(catalog.group("nothing").title, undefined)
        compare(catalog.group("people").title, "İş ve personel")
        compare(catalog.entriesFor(""), [])
        compare(catalog.entriesFor("nothing"), [])
        compare(catalog.landingFor(""), null)
        compare(catalog.entry("nothing"), null)
        compare(catalog.entry("hr").title, "Personel ve hakediş")
    }

    // Whatever the session may open: the record itself is answered.
    function test_entryIgnoresRights() {
        compare(make({ authenticated: false }).entry("company").page, 13)
    }

    function test_byKeys_data() {
        return [
            { tag: "skips refused, unknown and repeated keys", rights: { canWrite: true },
              keys: ["hr", "products", "nothing", "products", "sales"], result: ["products"] },
            { tag: "keeps the order of the keys", rights: everything,
              keys: ["about", "sales", "products", "hr", "sales"], result: ["about", "sales", "products", "hr"] },
            { tag: "signed out", rights: { authenticated: false }, keys: ["products"], result: [] },
            { tag: "no keys", rights: everything, keys: [], result: [] },
            { tag: "null list", rights: everything, keys: null, result: [] },
        ]
    }
    function test_byKeys(data) {
        compare(keys(make(data.rights).byKeys(data.keys)), data.result)
    }

    // Which screen and which area a page slot stands for, the same for
    // every session (here one that may open nothing).
    function test_pageMap_data() {
        return [
            { tag: "start page", page: 0, destination: null, group: "" },
            { tag: "product list", page: 1, destination: "products", group: "stock" },
            { tag: "product editor", page: 5, destination: "products", group: "stock" },
            { tag: "product card", page: 17, destination: "products", group: "stock" },
            { tag: "product card, any tab", page: 17, tab: 3, destination: "products", group: "stock" },
            { tag: "2", page: 2, destination: "movement", group: "stock" },
            { tag: "3", page: 3, destination: "history", group: "stock" },
            { tag: "4", page: 4, destination: "connection", group: "settings" },
            { tag: "6", page: 6, destination: "excel", group: "stock" },
            { tag: "7", page: 7, destination: "users", group: "settings" },
            { tag: "commerce without a tab", page: 8, destination: "customers", group: "sales" },
            { tag: "commerce tab 0", page: 8, tab: 0, destination: "customers", group: "sales" },
            { tag: "commerce tab 1", page: 8, tab: 1, destination: "quotes", group: "sales" },
            { tag: "commerce tab 2", page: 8, tab: 2, destination: "suppliers", group: "purchasing" },
            { tag: "commerce tab 3", page: 8, tab: 3, destination: "purchases", group: "purchasing" },
            { tag: "commerce tab 7", page: 8, tab: 7, destination: null, group: "" },
            { tag: "9", page: 9, destination: "labels", group: "stock" },
            { tag: "10", page: 10, destination: "counts", group: "stock" },
            { tag: "11", page: 11, destination: "hr", group: "people" },
            { tag: "12", page: 12, destination: "sales", group: "sales" },
            { tag: "13", page: 13, destination: "company", group: "settings" },
            { tag: "14", page: 14, destination: "about", group: "settings" },
            { tag: "15", page: 15, destination: "reports", group: "reports" },
            { tag: "16", page: 16, destination: "field", group: "people" },
            { tag: "18", page: 18, destination: "documents", group: "sales" },
            { tag: "hub without an area", page: 19, destination: null, group: "" },
            { tag: "hub showing finance", page: 19, area: "finance", destination: null, group: "finance" },
            { tag: "hub takes any area", page: 19, tab: 2, area: "elsewhere", destination: null, group: "elsewhere" },
            { tag: "20", page: 20, destination: "finance", group: "finance" },
            { tag: "21", page: 21, destination: "definitions", group: "settings" },
            { tag: "22", page: 22, destination: "treasury", group: "finance" },
            { tag: "23", page: 23, destination: "catalogs", group: "purchasing" },
            { tag: "24", page: 24, destination: "supplier-pricing", group: "purchasing" },
            { tag: "25", page: 25, destination: "quick-shelf", group: "stock" },
            { tag: "26", page: 26, destination: "supplier-import", group: "purchasing" },
            { tag: "27", page: 27, destination: null, group: "" },
            { tag: "-1", page: -1, destination: null, group: "" },
            { tag: "area ignored off the hub", page: 1, area: "finance", destination: "products", group: "stock" },
        ]
    }
    function test_pageMap(data) {
        const catalog = make({ authenticated: false })
        const destination = data.tab === undefined ? catalog.destinationFor(data.page)
                                                   : catalog.destinationFor(data.page, data.tab)
        compare(destination === null ? null : destination.key, data.destination)
        let group
        if (data.area !== undefined)
            group = catalog.groupForPage(data.page, data.tab === undefined ? 0 : data.tab, data.area)
        else if (data.tab !== undefined)
            group = catalog.groupForPage(data.page, data.tab)
        else
            group = catalog.groupForPage(data.page)
        compare(group, data.group)
    }

    function test_selected_data() {
        return [
            { tag: "products on its page", key: "products", page: 1, tab: 0, result: true },
            { tag: "products on the editor", key: "products", page: 5, tab: 9, result: true },
            { tag: "products on the card", key: "products", page: 17, result: true },
            { tag: "history elsewhere", key: "history", page: 1, tab: 0, result: false },
            { tag: "no tab field, any tab", key: "history", page: 3, tab: 2, result: true },
            { tag: "quotes on its tab", key: "quotes", page: 8, tab: 1, result: true },
            { tag: "quotes on another tab", key: "quotes", page: 8, tab: 0, result: false },
            { tag: "quotes without a tab", key: "quotes", page: 8, result: false },
            { tag: "customers without a tab", key: "customers", page: 8, result: false },
            { tag: "tab 0 only", key: "customers", page: 8, tab: 0, result: true },
        ]
    }
    function test_selected(data) {
        const catalog = make(everything)
        const entry = catalog.entry(data.key)
        compare(data.tab === undefined ? catalog.selected(entry, data.page)
                                       : catalog.selected(entry, data.page, data.tab), data.result)
    }

    // Neither the start page nor the hub stands for a destination.
    function test_nothingSelectedOnStartOrHub() {
        const catalog = make(everything)
        for (const item of catalog.destinations) {
            for (const tab of [undefined, 0, 1, 2, 3]) {
                verify(!catalog.selected(item, 0, tab), item.key)
                verify(!catalog.selected(item, 19, tab), item.key)
            }
        }
    }

    // The tables themselves: every key fits the stored favourite-key form,
    // every group's members are in catalog order and its landing is one of
    // them, and only the commerce sections carry a tab.
    function test_tables() {
        const catalog = make(everything)
        compare(catalog.groups.length, 7)
        compare(catalog.destinations.length, 26)
        const seen = {}
        for (const item of catalog.destinations) {
            verify(/^[a-z][a-z-]{0,31}$/.test(item.key) && item.key.length <= 16, item.key)
            verify(!seen[item.key], "repeated " + item.key)
            seen[item.key] = true
            verify(catalog.group(item.group).key === item.group, item.key)
            verify(Number.isInteger(item.page) && item.page >= 1 && item.page <= 26, item.key)
            compare(item.tab !== undefined, item.page === 8, item.key)
            verify(["read", "write", "commerce", "hr", "users", "master"].indexOf(item.access) >= 0, item.key)
            verify(item.title !== "" && item.purpose !== "" && item.icon !== "", item.key)
        }
        for (const group of catalog.groups) {
            verify(catalog.entriesFor(group.key).some(function (item) { return item.key === group.landing }),
                   group.key)
            compare(group.flow.split(" → ").length, 3, group.key)
        }
        // Page slots with their own destination: all but 0, 5, 17 and 19;
        // slot 8 has one per section.
        for (let page = 0; page <= 26; ++page) {
            const count = catalog.destinations.filter(function (item) { return item.page === page }).length
            compare(count, page === 8 ? 4 : [0, 5, 17, 19].indexOf(page) >= 0 ? 0 : 1, "page " + page)
        }
    }

    function test_fold_data() {
        return [
            { tag: "dotted capital I", text: "İŞ", folded: "is" },
            { tag: "small letters", text: "iş", folded: "is" },
            { tag: "capital I", text: "IS", folded: "is" },
            { tag: "dotless i", text: "ış", folded: "is" },
            { tag: "all Turkish letters", text: "ÇĞİÖŞÜ çğıöşü", folded: "cgiosu cgiosu" },
            { tag: "i with combining dot", text: "i\u0307I\u0307", folded: "ii" },
            { tag: "circumflex stays", text: "Kâr", folded: "kâr" },
            { tag: "digits, punctuation and spaces stay", text: " QR / 12\t", folded: " qr / 12\t" },
            { tag: "number", text: 42, folded: "42" },
            { tag: "null", text: null, folded: "" },
            { tag: "undefined", text: undefined, folded: "" },
        ]
    }
    function test_fold(data) {
        compare(make(everything).fold(data.text), data.folded)
    }

    readonly property var allKeys: ["supplier-import", "supplier-pricing", "quick-shelf", "catalogs", "treasury",
        "finance", "products", "movement", "history", "counts", "labels", "excel", "sales", "customers", "quotes",
        "documents", "suppliers", "purchases", "field", "hr", "reports", "definitions", "company", "users",
        "connection", "about"]
    readonly property var isResult: ["movement", "sales", "purchases", "field", "hr", "products", "history",
        "counts", "customers", "quotes", "documents", "reports", "users", "about"]

    // Ranked search: title starts with the query, title contains it, the
    // query is an alias word, anything else; catalog order within a rank.
    function test_search_data() {
        return [
            { tag: "pos", text: "pos", result: ["treasury", "sales", "company"] },
            { tag: "stok say", text: "stok say", result: ["counts", "quick-shelf"] },
            { tag: "cari", text: "cari", result: ["finance", "customers", "treasury", "movement"] },
            { tag: "stok", text: "stok",
              result: ["movement", "history", "counts", "quick-shelf", "excel", "purchases", "definitions",
                       "products", "reports"] },
            { tag: "İŞ", text: "İŞ", result: isResult },
            { tag: "is", text: "is", result: isResult },
            { tag: "ış", text: "ış", result: isResult },
            { tag: "mal kabul", text: "mal kabul", result: ["movement"] },
            { tag: "words in any order", text: "say stok", result: ["quick-shelf", "counts"] },
            { tag: "capitals", text: "STOK SAY", result: ["counts", "quick-shelf"] },
            { tag: "white space of every kind", text: "\u3000 stok\t\n\u00a0say\u0085 ",
              result: ["counts", "quick-shelf"] },
            { tag: "part of a word", text: "kar",
              result: ["treasury", "products", "supplier-pricing", "excel", "customers", "suppliers"] },
            { tag: "circumflex kept", text: "kâr", result: ["supplier-pricing", "catalogs"] },
            { tag: "alias with a hyphen", text: "e-fatura", result: ["documents"] },
            { tag: "no match", text: "xyz", result: [] },
            { tag: "empty", text: "", result: allKeys },
            { tag: "spaces", text: "   ", result: allKeys },
            { tag: "null", text: null, result: allKeys },
            { tag: "pos, commerce only", rights: { role: "SELLER", canCommerce: true }, text: "pos",
              result: ["sales"] },
            { tag: "blank, no right", rights: {}, text: "",
              result: ["products", "history", "labels", "connection", "about"] },
            { tag: "signed out", rights: { authenticated: false }, text: "stok", result: [] },
            { tag: "signed out, blank", rights: { authenticated: false }, text: "", result: [] },
        ]
    }
    function test_search(data) {
        compare(keys(make(data.rights || everything).search(data.text)), data.result)
    }

    // Bindings over the catalog follow the session's sign-in and rights.
    function test_bindingsFollowTheSession() {
        const session = makeSession({ authenticated: false, canWrite: true, canHr: true })
        const catalog = createTemporaryObject(catalogComponent, testCase, { session: session })
        const user = createTemporaryObject(bindingComponent, testCase, { catalog: catalog })
        compare(catalog.visibleGroups, [])
        compare(user.financeEntries, [])
        compare(user.peopleLanding, null)
        session.authenticated = true
        compare(keys(catalog.visibleGroups), ["stock", "purchasing", "finance", "people", "reports", "settings"])
        compare(keys(user.financeEntries), ["treasury", "finance"])
        compare(user.peopleLanding.key, "hr")
        session.canHr = false
        compare(user.peopleLanding.key, "field")
        session.canWrite = false
        compare(keys(catalog.visibleGroups), ["stock", "settings"])
        compare(user.financeEntries, [])
        compare(user.peopleLanding, null)
        catalog.session = makeSession(everything)
        compare(keys(catalog.visibleGroups), groupKeys)
        compare(user.peopleLanding.key, "hr")
    }

    // Answers are the catalog's own records in new lists: changing a list
    // that was handed out changes nothing in the catalog, and the records
    // cannot be changed.
    function test_answersAreFreshListsOfOwnRecords() {
        const catalog = make(everything)
        verify(catalog.destinationFor(17) === catalog.entry("products"))
        verify(catalog.search("")[0] === catalog.destinations[0])
        const list = catalog.entriesFor("finance")
        list.pop()
        compare(keys(catalog.entriesFor("finance")), ["treasury", "finance"])
        const record = catalog.entry("hr")
        try {
            record.access = "read"
        } catch (error) {
        }
        compare(catalog.entry("hr").access, "hr")
    }
}
