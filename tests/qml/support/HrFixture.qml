import QtQuick

// Staff and pay records of a small Istanbul contractor as the fake server
// hands them to the HR controller: the business day, employees, jobs,
// customers, one employee's histories and one job's assignments. Tests may
// change the lists before they sign in, hold a card's answer or add routes.
QtObject {
    id: fixture

    required property var backend

    property string today: "2025-03-14"
    property var employees: [
        { "id": "emp-1", "employee_no": "P-0014", "full_name": "Ayşe Yılmaz", "employment_type": "PERMANENT",
          "start_date": "2022-04-01", "is_active": true, "balance": "12450.00" },
        { "id": "emp-2", "employee_no": "P-0021", "full_name": "Mehmet Kaya", "employment_type": "PROJECT",
          "start_date": "2024-09-16", "is_active": false, "balance": "-1300.00" }
    ]
    property int employeeTotal: employees.length
    property var jobs: [
        { "id": "job-1", "code": "IS-2025-007", "name": "Kadıköy mağaza elektrik yenileme", "status": "IN_PROGRESS",
          "start_date": "2025-03-03", "customer_id": "cus-18", "customer_name": "Kuzey Market Ltd. Şti." },
        { "id": "job-2", "code": "IS-2025-009", "name": "Ataşehir ofis sıva ve boya", "status": "OPEN",
          "start_date": "2025-03-05" }
    ]
    property var employeeCards: ({
        "emp-1": { "id": "emp-1", "employee_no": "P-0014", "full_name": "Ayşe Yılmaz",
                   "employment_type": "PERMANENT", "phone": "0532 418 27 90", "start_date": "2022-04-01",
                   "is_active": true, "is_insured": true, "sgk_number": "34-1187265", "balance": "12450.00",
                   "revision": 7 },
        "emp-2": { "id": "emp-2", "employee_no": "P-0021", "full_name": "Mehmet Kaya",
                   "employment_type": "PROJECT", "start_date": "2024-09-16", "is_active": false,
                   "balance": "-1300.00", "revision": 3 }
    })
    property var jobCards: ({
        "job-1": { "id": "job-1", "code": "IS-2025-007", "name": "Kadıköy mağaza elektrik yenileme",
                   "status": "IN_PROGRESS", "start_date": "2025-03-03", "address": "Caferağa Mah. Moda Cad. 41",
                   "customer_id": "cus-18", "customer_name": "Kuzey Market Ltd. Şti.", "revision": 4 },
        "job-2": { "id": "job-2", "code": "IS-2025-009", "name": "Ataşehir ofis sıva ve boya", "status": "OPEN",
                   "start_date": "2025-03-05", "customer_id": "cus-25", "revision": 1 }
    })
    property var statement: [
        { "id": "ent-112", "entry_date": "2025-03-10", "kind": "PAYMENT", "job_code": null,
          "amount_delta": "-20000.00", "balance_after": "12450.00", "note": "Havale · Garanti BBVA",
          "is_reversed": false, "source_type": "PAYMENT", "source_id": "pay-41" },
        { "id": "ent-108", "entry_date": "2025-03-03", "kind": "EARNING", "job_code": "IS-2025-007",
          "amount_delta": "1925.00", "balance_after": "32450.00", "note": "Puantaj · 1 gün",
          "is_reversed": true, "source_type": "ATTENDANCE", "source_id": "att-311" }
    ]
    property var attendance: [
        { "id": "att-311", "work_date": "2025-03-03", "job_code": "IS-2025-007", "status": "WORKED",
          "days": "1.000", "hours": "9.000", "amount_net": "1925.00", "basis": "DAILY", "is_void": false }
    ]
    property var payroll: [
        { "id": "pr-58", "period": "2025-02-01", "net_salary": "38500.00", "gross_salary": "47250.00",
          "sgk_days": 28, "sgk_number_snapshot": "34-1187265", "entry_id": "ent-101", "is_void": false }
    ]
    property var rates: [
        { "id": "rt-9", "effective_from": "2025-01-01", "basis": "DAILY", "net_rate": "1925.00",
          "gross_monthly": null }
    ]
    property var assignments: [
        { "id": "asg-21", "job_id": "job-1", "employee_id": "emp-2", "full_name": "Mehmet Kaya",
          "employee_no": "P-0021", "duty": "Elektrik ustası", "start_date": "2025-03-03", "end_date": null,
          "revision": 2 }
    ]
    property var customers: [
        { "id": "cus-18", "code": "C-0018", "name": "Kuzey Market Ltd. Şti." },
        { "id": "cus-25", "code": "C-0025", "name": "Deniz Yapı Taahhüt A.Ş." }
    ]
    // Card answers held until the test releases them.
    property bool holdCards: false

    function page(items, request, total) {
        const number = Number(request.query.page_number || 1)
        return { "json": { "items": items, "total": total === undefined ? items.length : total,
                           "page": number, "page_size": 20 } }
    }

    function serve() {
        backend.route("GET", "/api/v1/hr/context", { "today": today })
        backend.routeFunction("GET", "/api/v1/hr/employees",
                              request => page(employees, request, employeeTotal))
        backend.routeFunction("GET", "/api/v1/hr/jobs", request => page(jobs, request))
        backend.routeFunction("GET", "/api/v1/hr/customers", request => page(customers, request))
        for (const id in employeeCards) {
            const card = employeeCards[id]
            backend.routeFunction("GET", "/api/v1/hr/employees/" + id,
                                  request => ({ "json": card, "held": fixture.holdCards }))
            backend.routeFunction("GET", "/api/v1/hr/employees/" + id + "/rates", request => page(rates, request))
            backend.routeFunction("GET", "/api/v1/hr/employees/" + id + "/statement", request => ({
                "json": { "items": statement, "total": statement.length, "page": 1, "page_size": 20,
                          "balance": card.balance, "currency": "TRY" } }))
        }
        for (const id in jobCards) {
            const card = jobCards[id]
            backend.routeFunction("GET", "/api/v1/hr/jobs/" + id,
                                  request => ({ "json": card, "held": fixture.holdCards }))
        }
        backend.routeFunction("GET", "/api/v1/hr/attendance", request => page(attendance, request))
        backend.routeFunction("GET", "/api/v1/hr/payroll", request => page(payroll, request))
        backend.routeFunction("GET", "/api/v1/hr/assignments", request => page(
            request.query.employee_id !== undefined
                ? assignments.filter(row => row.employee_id === request.query.employee_id) : assignments,
            request))
    }

    // Serves the records and signs in afresh as a master; waits for the
    // controller's first reads.
    function signIn(testCase) {
        if (backend.session.authenticated) {
            backend.signOut()
            testCase.tryCompare(backend.session, "authenticated", false)
        }
        serve()
        backend.signIn("ayse", "MASTER")
        testCase.tryCompare(backend.hr, "today", today)
        settle(testCase)
    }

    function settle(testCase) {
        testCase.tryVerify(() => !backend.hr.busy && backend.repliesAwaited() === 0)
    }

    // The query of the last request to `path`.
    function lastQuery(path) {
        const sent = backend.requestsTo(path)
        return sent.length > 0 ? sent[sent.length - 1].query : ({})
    }

    // The query of the last request to `path` once one has arrived; clear the
    // requests before the action that sends it.
    function sentQuery(testCase, path) {
        testCase.tryVerify(() => backend.requestsTo(path).length > 0, 5000, "a request to " + path)
        return lastQuery(path)
    }
}
