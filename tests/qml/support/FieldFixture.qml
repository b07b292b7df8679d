import QtQuick

// The vehicle book of a small Istanbul service company as the fake server
// hands it to the field controller: the business day, two vans, three work
// orders and one period of fuel, toll, parking and trip entries, among them a
// corrected receipt and its reversal.
QtObject {
    id: fixture

    required property var backend

    property string today: "2025-03-14"
    property var vehicles: [
        { "id": "veh-1", "plate": "34 KLM 482", "name": "Ford Transit Custom", "is_active": true },
        { "id": "veh-2", "plate": "34 TRC 905", "name": "Fiat Doblo Cargo", "is_active": true }
    ]
    property var workOrders: [
        { "id": "wo-7", "work_no": "SAH-2025-0031", "title": "Kadıköy klima bakımı", "status": "IN_PROGRESS" },
        { "id": "wo-9", "work_no": "SAH-2025-0034", "title": "Ataşehir jeneratör revizyonu", "status": "READY" }
    ]
    property var entries: [
        { "id": "ve-105", "vehicle_id": "veh-1", "plate": "34 KLM 482", "occurred_on": "2025-03-13",
          "kind": "TRIP", "label": "Kilometre", "direction": 1, "reversed": false, "work_no": "SAH-2025-0031",
          "amount_total": null, "liters": null, "distance_km": "86.0", "start_km": "48210.0",
          "end_km": "48296.0", "merchant": "", "document_no": "", "note": "Kadıköy – Ataşehir – Kadıköy" },
        { "id": "ve-104", "vehicle_id": "veh-1", "plate": "34 KLM 482", "occurred_on": "2025-03-12",
          "kind": "FUEL", "label": "Yakıt", "direction": -1, "reversed": false, "work_no": "",
          "amount_total": "-2140.50", "liters": "-45.20", "distance_km": null, "start_km": null,
          "end_km": null, "merchant": "Opet Kozyatağı", "document_no": "F-118274",
          "note": "Yanlış araç girildi" },
        { "id": "ve-103", "vehicle_id": "veh-1", "plate": "34 KLM 482", "occurred_on": "2025-03-11",
          "kind": "FUEL", "label": "Yakıt", "direction": 1, "reversed": true, "work_no": "",
          "amount_total": "2140.50", "liters": "45.20", "distance_km": null, "start_km": "48120.0",
          "end_km": null, "merchant": "Opet Kozyatağı", "document_no": "F-118274", "note": "" },
        { "id": "ve-102", "vehicle_id": "veh-2", "plate": "34 TRC 905", "occurred_on": "2025-03-10",
          "kind": "TOLL", "label": "Otoyol / köprü", "direction": 1, "reversed": false,
          "work_no": "SAH-2025-0031", "amount_total": "59.00", "liters": null, "distance_km": null,
          "start_km": null, "end_km": null, "merchant": "Osmangazi Köprüsü", "document_no": "HGS-55120",
          "note": "" },
        { "id": "ve-101", "vehicle_id": "veh-2", "plate": "34 TRC 905", "occurred_on": "2025-03-04",
          "kind": "PARKING", "label": "Otopark", "direction": 1, "reversed": false, "work_no": "",
          "amount_total": "120.00", "liters": null, "distance_km": null, "start_km": null, "end_km": null,
          "merchant": "İspark Moda", "document_no": "P-7741", "note": "Müşteri ziyareti" }
    ]
    property var summary: ({ "amount_total": "179.00", "liters": "0.00", "distance_km": "86.0",
                             "active_records": 3 })
    readonly property var fuelPreview: ({
        "expected_hash": "c41f09", "kind": "FUEL", "occurred_on": "2025-03-14", "amount_total": "1850.00",
        "liters": "38.40", "distance_km": null, "direction": 1,
        "snapshot": { "currency": "TRY", "label": "Yakıt", "plate": "34 KLM 482", "work_no": "SAH-2025-0031",
                      "unit_price": "48.18", "correction_reason": null }
    })
    property var preview: fuelPreview
    property var saved: ({
        "entry": { "id": "ve-106", "vehicle_id": "veh-1", "plate": "34 KLM 482", "occurred_on": "2025-03-14",
                   "kind": "FUEL", "label": "Yakıt", "direction": 1, "reversed": false,
                   "work_no": "SAH-2025-0031", "amount_total": "1850.00", "liters": "38.40",
                   "start_km": null, "merchant": "Shell Ümraniye", "document_no": "F-220931", "note": "" },
        "work_order": { "id": "wo-7", "work_no": "SAH-2025-0031", "status": "IN_PROGRESS" }
    })
    // The saved entry as the server answers a post: what the entry carries
    // back is what was sent.
    function savedAs(request) {
        const entry = Object.assign({}, saved.entry)
        for (const key of ["vehicle_id", "occurred_on", "liters", "amount_total", "document_no",
                           "merchant", "note", "start_km", "end_km", "work_order_id", "reversal_of_id"]) {
            if (request.json[key] !== undefined)
                entry[key] = request.json[key]
        }
        return { "entry": entry, "work_order": saved.work_order }
    }
    // Listing answers held until the test releases them.
    property bool holdListing: false

    function page(items, request) {
        const number = Number(request.query.page_number || 1)
        return { "json": { "items": items, "total": items.length, "page": number, "page_size": 20 } }
    }

    function serve() {
        backend.route("GET", "/api/v1/field/context", { "today": today })
        backend.routeFunction("GET", "/api/v1/field/vehicle-entries", request => ({
            "held": fixture.holdListing,
            "json": { "items": entries, "total": entries.length, "page": Number(request.query.page_number || 1),
                      "page_size": 20, "summary": summary, "start_date": request.query.start_date || "2025-03-01",
                      "end_date": request.query.end_date || today } }))
        backend.routeFunction("GET", "/api/v1/field/vehicles", request => page(vehicles, request))
        backend.routeFunction("GET", "/api/v1/field/work-orders", request => page(workOrders, request))
        backend.routeFunction("POST", "/api/v1/field/vehicle-entries/preview", request => ({ "json": preview }))
        backend.routeFunction("POST", "/api/v1/field/vehicle-entries", request => ({ "json": savedAs(request) }))
    }

    function signIn(testCase) {
        if (backend.session.authenticated) {
            backend.signOut()
            testCase.tryCompare(backend.session, "authenticated", false)
        }
        serve()
        backend.signIn("ayse", "MASTER")
        testCase.tryVerify(() => backend.session.authenticated)
        settle(testCase)
    }

    // Waits until the reads are answered, a load queued to the end of the
    // current event included.
    function settle(testCase) {
        testCase.wait(0)
        testCase.tryVerify(() => !backend.field.busy && backend.repliesAwaited() === 0, 15000)
    }

    // The query of the last listing request.
    function lastListing() {
        const sent = backend.requestsTo("/api/v1/field/vehicle-entries")
        return sent.length > 0 ? sent[sent.length - 1].query : ({})
    }
}
