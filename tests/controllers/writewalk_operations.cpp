#include "WriteWalk.h"

#include "FieldController.h"
#include "FileSaver.h"
#include "FinanceController.h"
#include "HrController.h"

namespace WriteWalk {

namespace {

// An empty page of a list.
FakeResponse none()
{
    return FakeResponse::json(envelope({}));
}

// The employee the walk's HR writes are about, as the HR page opens it.
QJsonObject employeeCard()
{
    return QJsonObject { { "id", "c-1" }, { "employee_no", "P-014" }, { "full_name", "Ayşe Demir" },
        { "employment_type", "PERMANENT" }, { "phone", "0532 111 22 33" },
        { "start_date", "2025-01-06" }, { "end_date", QJsonValue::Null }, { "is_active", true },
        { "revision", 3 } };
}

// The HR controller over the walk's server: the lists it reads at sign-in
// and the histories of an opened employee answer empty, the employee "c-1"
// as `employeeCard` shows it; the walk's record is read at `path`.
Build hrServing(const QString &path)
{
    return [path](ControllerRig &rig, std::function<FakeResponse()> read) {
        auto *hr = new HrController(&rig.api, rig.session.get(), &rig.server);
        rig.server.on("GET", QStringLiteral("/api/v1/hr/context"),
            FakeResponse::json(QJsonObject { { "today", "2026-03-02" } }));
        for (const char *list :
            { "employees", "jobs", "customers", "attendance", "payroll", "employees/c-1/rates",
                "employees/c-1/statement", "employees/r-1/rates", "employees/r-1/statement" })
            rig.server.on("GET", QStringLiteral("/api/v1/hr/") + QLatin1String(list),
                [](const FakeRequest &) { return none(); });
        rig.server.on(
            "GET", QStringLiteral("/api/v1/hr/employees/c-1"), FakeResponse::json(employeeCard()));
        rig.server.on("GET", path, [read](const FakeRequest &) { return read(); });
        rig.busy = [hr] { return hr->busy(); };
        return hr;
    };
}

// The HR page's employee "c-1" opened, as a write about it starts.
void openEmployee(HrController *hr)
{
    hr->openEmployee(QStringLiteral("c-1"));
    QVERIFY(QTest::qWaitFor([hr] { return !hr->employee().isEmpty() && !hr->busy(); }));
}

// An HR subject whose write is answered with the record it made: its id.
Subject hrPosting(const char *row, const QString &path)
{
    Subject subject;
    subject.row = QLatin1String(row);
    subject.path = path;
    subject.fixed = true;
    subject.build = hrServing(QStringLiteral("/api/v1/hr/none"));
    subject.answer = [](const Store &store) { return store.record; };
    subject.show = [](const Store &store) { return FakeResponse::json(store.record); };
    subject.again = [](QObject *controller) { static_cast<HrController *>(controller)->retry(); };
    return subject;
}

// The record with the revision it is at.
std::function<QJsonObject(const Store &)> revised()
{
    return [](const Store &store) {
        QJsonObject shown = store.record;
        shown.insert("revision", store.revision);
        return shown;
    };
}

// The finance controller over the walk's server: a preview of any operation
// answers with its effects and the hash a save carries.
QObject *financeController(ControllerRig &rig, std::function<FakeResponse()>)
{
    auto *finance = new FinanceController(&rig.api, rig.session.get(), &rig.server);
    const QJsonObject effect { { "name", "Anadolu Yapı" }, { "before", "1200.00" },
        { "after", "1050.00" } };
    rig.server.on("POST", QStringLiteral("/api/v1/finance/preview"),
        FakeResponse::json(QJsonObject { { "expected_hash", "h-7" },
            { "effects", QJsonArray { effect } }, { "treasury_effects", QJsonArray {} } }));
    // The account the walk's payment is booked on.
    rig.server.on("GET", QStringLiteral("/api/v1/finance/accounts/acc-1"),
        FakeResponse::json(QJsonObject { { "id", "acc-1" }, { "kind", "CUSTOMER" },
            { "name", "Anadolu Yapı" }, { "balance", "1050.00" } }));
    rig.busy = [finance] { return finance->busy(); };
    return finance;
}

// The work order the walk's field entries are booked on.
const QString kWorkOrder = QStringLiteral("2b6c1f0e-7d3a-4c55-9a1e-0f4c8d2e6a11");
const QString kWorkPath = QStringLiteral("/api/v1/field/work-orders/") + kWorkOrder;

// The field controller over the walk's server, the work order open
// to its entries once `openWork` is called; previews of entries and ledger
// entries answer with the hash a post carries.
QObject *fieldController(ControllerRig &rig, std::function<FakeResponse()>)
{
    static FileSaver saver;
    auto *field = new FieldController(&rig.api, rig.session.get(), &saver, &rig.server);
    rig.server.on("GET", kWorkPath,
        FakeResponse::json(QJsonObject { { "id", kWorkOrder }, { "work_no", "İE-2026-0031" },
            { "status", "IN_PROGRESS" }, { "revision", 4 },
            { "visits", QJsonObject { { "total", 0 }, { "PLANNED", 0 }, { "IN_PROGRESS", 0 } } },
            { "billable_lines", 0 }, { "unreturned_groups", 0 } }));
    rig.server.on("POST", kWorkPath + QStringLiteral("/entries/preview"),
        FakeResponse::json(QJsonObject {
            { "expected_hash", "h-entry" }, { "quantity", "3" }, { "billable", true } }));
    rig.server.on("POST", QStringLiteral("/api/v1/field/vehicle-entries/preview"),
        FakeResponse::json(
            QJsonObject { { "expected_hash", "h-ledger" }, { "kind", "FUEL" }, { "direction", 1 },
                { "snapshot", QJsonObject { { "currency", "TRY" }, { "plate", "34 ABC 12" } } } }));
    rig.server.on("POST", QStringLiteral("/api/v1/field/dispatches/preview"),
        FakeResponse::json(QJsonObject {
            { "expected_hash", "h-plan" }, { "can_save", true }, { "conflicts", QJsonArray {} } }));
    // The vehicle the walk's ledger entries are of.
    rig.server.on("GET", QStringLiteral("/api/v1/field/vehicles/v-1"),
        FakeResponse::json(QJsonObject { { "id", "v-1" }, { "plate", "34 ABC 12" },
            { "name", "Transit Kamyonet" }, { "is_active", true }, { "revision", 3 } }));
    // The lists a look at a new record reads, as the walk's other records leave them.
    for (const char *kind : { "teams", "vehicles", "work-orders", "dispatches", "vehicle-entries" })
        rig.server.on("GET", QStringLiteral("/api/v1/field/") + QLatin1String(kind),
            FakeResponse::json(envelope({})));
    rig.busy = [field] { return field->busy(); };
    return field;
}

// Field records the walk writes, by the ids the server gives them: one that
// stands, the one a create makes ("r-1") and another's ("r-other").
const QString kVehicle = QStringLiteral("7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01");
const QString kDispatch = QStringLiteral("c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01");
const QString kTeam = QStringLiteral("3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01");
const QString kMembership = QStringLiteral("2b4d6f81-0a3c-4e5f-9b7d-1c3e5a7f9b01");
const QString kMade = QStringLiteral("5d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6");
const QString kOthers = QStringLiteral("5d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d7");

// A field record as the server answers and shows it: with its revision, and
// the ids the walk's server makes as the field routes give them.
QJsonObject fieldShown(const Store &store)
{
    QJsonObject shown = store.record;
    shown.insert("revision", store.revision);
    // What a work order has open, as the server counts it when it shows one.
    if (shown.contains("work_no") || shown.contains("title")) {
        shown.insert(
            "visits", QJsonObject { { "total", 0 }, { "PLANNED", 0 }, { "IN_PROGRESS", 0 } });
        shown.insert("billable_lines", 0);
        shown.insert("unreturned_groups", 0);
    }
    const QString id = shown.value("id").toString();
    if (id == QLatin1String("r-1"))
        shown.insert("id", kMade);
    else if (id == QLatin1String("r-other"))
        shown.insert("id", kOthers);
    return shown;
}

// The field controller with the record of `kind` read at its id: `id` for
// one that stands, the made one's for a create.
Build fieldShowing(const QString &kind, const QString &id)
{
    return [kind, id](ControllerRig &rig, std::function<FakeResponse()> read) {
        QObject *field = fieldController(rig, read);
        rig.server.on("GET", QStringLiteral("/api/v1/field/") + kind + QLatin1Char('/') + id,
            [read](const FakeRequest &) { return read(); });
        return field;
    };
}

template<typename Open>
void opened(FieldController *field, Open open, const QString &kind, const QString &id)
{
    field->open(kind, id);
    QVERIFY(
        QTest::qWaitFor([field, open] { return !(field->*open)().isEmpty() && !field->busy(); }));
}

// A field subject whose server shows and answers the record as `fieldShown`.
Subject fieldSubject(const char *row, const QString &path, Build build)
{
    Subject subject;
    subject.row = QLatin1String(row);
    subject.path = path;
    subject.build = std::move(build);
    subject.answer = fieldShown;
    subject.show = [](const Store &store) { return FakeResponse::json(fieldShown(store)); };
    subject.again
        = [](QObject *controller) { static_cast<FieldController *>(controller)->retry(); };
    return subject;
}

void openWork(FieldController *field)
{
    field->open(QStringLiteral("work-orders"), kWorkOrder);
    QVERIFY(QTest::qWaitFor([field] { return !field->workOrder().isEmpty() && !field->busy(); }));
}

// A field entry as its post answers it: the entry, and the work order it
// changed.
std::function<QJsonObject(const Store &)> fieldEntry()
{
    return [](const Store &store) {
        return QJsonObject { { "entry", store.record },
            { "work_order", QJsonObject { { "id", kWorkOrder }, { "revision", 5 } } } };
    };
}

} // namespace

// Field cards, work orders and their entries, the vehicle ledger, finance
// operations and HR records.
QList<Subject> operationsSubjects()
{
    QList<Subject> all;

    // An employee's card renamed from the HR page: the card is opened, the
    // form sent whole with the revision it was opened at and a key.
    Subject employee;
    employee.row = QStringLiteral("hr-card-update");
    employee.mine = QStringLiteral("full_name");
    employee.theirs = QStringLiteral("phone");
    employee.record = QJsonObject { { "id", "c-1" }, { "employee_no", "P-014" },
        { "full_name", "Ayşe Demir" }, { "employment_type", "PERMANENT" },
        { "phone", "0532 111 22 33" }, { "start_date", "2025-01-06" },
        { "end_date", QJsonValue::Null }, { "is_active", true } };
    employee.personal = QStringLiteral("Ayşe Demir Kaya");
    employee.another = QStringLiteral("0533 444 55 66");
    employee.yetAnother = QStringLiteral("Ayşe Kaya");
    employee.path = QStringLiteral("/api/v1/hr/employees/c-1");
    employee.build = hrServing(QStringLiteral("/api/v1/hr/employees/c-1"));
    employee.answer = revised();
    employee.show = [answer = employee.answer](
                        const Store &store) { return FakeResponse::json(answer(store)); };
    employee.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        auto *hr = static_cast<HrController *>(controller);
        hr->openEmployee(QStringLiteral("c-1"));
        QVERIFY(QTest::qWaitFor([hr] { return !hr->employee().isEmpty() && !hr->busy(); }));
        // The employee's form as the card shows it.
        QVariantMap form;
        for (const char *key : { "employee_no", "full_name", "employment_type", "phone",
                 "start_date", "end_date", "is_active" })
            form.insert(QLatin1String(key), read.value(QLatin1String(key)).toVariant());
        form.insert("full_name", value.toVariant());
        hr->saveEmployee(form);
    };
    employee.again = [](QObject *controller) { static_cast<HrController *>(controller)->retry(); };
    all.append(employee);

    // A new employee's card, named by its employee number.
    Subject hired;
    hired.row = QStringLiteral("hr-card-create");
    hired.mine = QStringLiteral("full_name");
    hired.theirs = QStringLiteral("phone");
    hired.record = employee.record;
    hired.record.remove("id");
    hired.personal = hired.record.value("full_name");
    hired.another = employee.another;
    hired.yetAnother = employee.yetAnother;
    hired.path = QStringLiteral("/api/v1/hr/employees");
    hired.build = hrServing(QStringLiteral("/api/v1/hr/employees/r-1"));
    hired.answer = revised();
    hired.show = employee.show;
    hired.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        static_cast<HrController *>(controller)
            ->saveEmployee(with(read, "full_name", value).toVariantMap());
    };
    hired.again = employee.again;
    all.append(hired);

    // A new daily rate of the employee, effective from a date.
    Subject rate = hrPosting("hr-rate", QStringLiteral("/api/v1/hr/employees/c-1/rates"));
    rate.mine = QStringLiteral("net_rate");
    rate.theirs = QStringLiteral("gross_monthly");
    rate.record = QJsonObject { { "basis", "DAILY" }, { "effective_from", "2026-03-01" },
        { "net_rate", "1250.00" }, { "gross_monthly", QJsonValue::Null } };
    rate.personal = QStringLiteral("1250.00");
    rate.another = QStringLiteral("41000.00");
    rate.yetAnother = QStringLiteral("1300.00");
    rate.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        auto *hr = static_cast<HrController *>(controller);
        openEmployee(hr);
        hr->saveRate(with(read, "net_rate", value).toVariantMap());
    };
    all.append(rate);

    // A payment to the employee: previewed, then posted with the hash and
    // its key; a posting is corrected only by a reversing entry.
    Subject paid = hrPosting("hr-entry", QStringLiteral("/api/v1/hr/payments"));
    paid.mine = QStringLiteral("amount");
    paid.theirs = QStringLiteral("note");
    paid.record = QJsonObject { { "entry_date", "2026-03-02" }, { "kind", "PAYMENT" },
        { "amount", "18500.00" }, { "note", "Şubat maaşı" } };
    paid.personal = QStringLiteral("18500.00");
    paid.another = QStringLiteral("Şubat maaşı (banka)");
    paid.yetAnother = QStringLiteral("18000.00");
    paid.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        QObject *hr = hrServing(QStringLiteral("/api/v1/hr/none"))(rig, read);
        rig.server.on("POST", QStringLiteral("/api/v1/hr/payments/preview"),
            FakeResponse::json(QJsonObject { { "expected_hash", "h-pay" }, { "employee_id", "c-1" },
                { "amount_net", "18500.00" }, { "balance_before", "18500.00" },
                { "balance_after", "0.00" } }));
        return hr;
    };
    paid.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        auto *hr = static_cast<HrController *>(controller);
        openEmployee(hr);
        hr->preview(QStringLiteral("payments"), with(read, "amount", value).toVariantMap());
        QVERIFY(QTest::qWaitFor([hr] { return hr->canPost(); }));
        hr->post();
    };
    all.append(paid);

    // An entry of the employee's statement corrected by a counter-entry.
    Subject reversal = hrPosting("hr-reverse", QStringLiteral("/api/v1/hr/entries/en-4/reverse"));
    reversal.mine = QStringLiteral("reason");
    reversal.theirs = QStringLiteral("amount");
    reversal.record = QJsonObject { { "reason", "Mükerrer ödeme" } };
    reversal.personal = QStringLiteral("Mükerrer ödeme");
    reversal.another = QStringLiteral("-18500.00");
    reversal.yetAnother = QStringLiteral("Yanlış tutar");
    reversal.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        auto *hr = static_cast<HrController *>(controller);
        openEmployee(hr);
        hr->reverse({ { "id", "en-4" }, { "source_type", "PAYMENT" } }, value.toString());
    };
    all.append(reversal);

    // The employee assigned to a job from another date, at the revision of
    // the assignment the page found.
    Subject assigned;
    assigned.row = QStringLiteral("hr-assignment");
    assigned.mine = QStringLiteral("start_date");
    assigned.theirs = QStringLiteral("end_date");
    assigned.record = QJsonObject { { "id", "as-1" }, { "employee_id", "c-1" }, { "job_id", "j-1" },
        { "start_date", "2026-01-05" }, { "end_date", QJsonValue::Null } };
    assigned.personal = QStringLiteral("2026-02-02");
    assigned.another = QStringLiteral("2026-06-30");
    assigned.yetAnother = QStringLiteral("2026-03-02");
    assigned.path = QStringLiteral("/api/v1/hr/jobs/j-1/assignments");
    assigned.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        QObject *hr = hrServing(QStringLiteral("/api/v1/hr/assignments"))(rig, read);
        rig.server.on("GET", QStringLiteral("/api/v1/hr/jobs/j-1"),
            FakeResponse::json(QJsonObject { { "id", "j-1" }, { "code", "İŞ-12" },
                { "name", "Depo rafları" }, { "status", "OPEN" }, { "revision", 2 } }));
        return hr;
    };
    assigned.answer = revised();
    assigned.show = [answer = assigned.answer](const Store &store) {
        return FakeResponse::json(envelope({ answer(store) }));
    };
    assigned.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        auto *hr = static_cast<HrController *>(controller);
        openEmployee(hr);
        hr->openJob(QStringLiteral("j-1"));
        QVERIFY(QTest::qWaitFor(
            [hr] { return !hr->job().isEmpty() && !hr->assignment().isEmpty() && !hr->busy(); }));
        hr->assign({ { "start_date", value.toString() } });
    };
    assigned.again = employee.again;
    all.append(assigned);

    // A day of attendance voided from the employee's account.
    Subject voided;
    voided.row = QStringLiteral("hr-void");
    voided.mine = QStringLiteral("is_void");
    voided.theirs = QStringLiteral("hours");
    voided.record = QJsonObject { { "id", "at-1" }, { "work_date", "2026-02-27" },
        { "status", "WORKED" }, { "days", "1" }, { "hours", "8" }, { "is_void", false } };
    voided.personal = true;
    voided.another = QStringLiteral("6");
    voided.yetAnother = true;
    voided.path = QStringLiteral("/api/v1/hr/attendance/at-1/void");
    voided.build = hrServing(QStringLiteral("/api/v1/hr/attendance"));
    voided.answer = revised();
    voided.show = assigned.show;
    voided.apply = [](QJsonObject record) {
        record.insert("is_void", true);
        return record;
    };
    voided.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &) {
        auto *hr = static_cast<HrController *>(controller);
        openEmployee(hr);
        hr->voidAttendance(read.value("id").toString(), QStringLiteral("Yanlış gün girildi"));
    };
    voided.again = employee.again;
    all.append(voided);

    // A payment to a current account, previewed and saved with its key: the
    // operation is posted once and never changed after.
    Subject payment;
    payment.row = QStringLiteral("finance-operation");
    payment.mine = QStringLiteral("amount");
    payment.theirs = QStringLiteral("description");
    payment.fixed = true;
    payment.record = QJsonObject { { "kind", "PAYMENT" }, { "account_id", "acc-1" },
        { "treasury_account_id", "kasa-1" }, { "amount", "150.00" }, { "currency", "TRY" },
        { "entry_date", "2026-03-02" }, { "description", "Mart ödemesi" } };
    payment.personal = QStringLiteral("150.00");
    payment.another = QStringLiteral("Mart ödemesi (düzeltme)");
    payment.yetAnother = QStringLiteral("175.00");
    payment.path = QStringLiteral("/api/v1/finance/operations");
    payment.build = financeController;
    payment.answer = [](const Store &store) {
        QJsonObject shown = store.record;
        shown.insert("entries", QJsonArray { QJsonObject { { "id", "e-1" } } });
        shown.insert("allocation_count", 0);
        shown.insert("instrument_event_count", 0);
        return shown;
    };
    payment.show = [answer = payment.answer](
                       const Store &store) { return FakeResponse::json(answer(store)); };
    payment.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        auto *finance = static_cast<FinanceController *>(controller);
        finance->preview(with(read, "amount", value).toVariantMap());
        QVERIFY(QTest::qWaitFor(
            [finance] { return !finance->calculation().isEmpty() && !finance->busy(); }));
        finance->save(QStringLiteral("Anadolu Yapı"));
    };
    payment.again
        = [](QObject *controller) { static_cast<FinanceController *>(controller)->retry(); };
    all.append(payment);

    // Labour booked on a work order: previewed, then posted with its key;
    // an entry is corrected only by a reversing entry.
    Subject labour;
    labour.row = QStringLiteral("work-entry");
    labour.mine = QStringLiteral("description");
    labour.theirs = QStringLiteral("quantity");
    labour.fixed = true;
    labour.record = QJsonObject { { "action", "LABOR" }, { "quantity", "3" },
        { "description", "Kombi bakımı" }, { "unit", "SAAT" }, { "unit_price_net", "450.00" },
        { "discount_rate", "0" }, { "billable", true } };
    labour.personal = QStringLiteral("Kombi bakımı");
    labour.another = QStringLiteral("4");
    labour.yetAnother = QStringLiteral("Kombi ve petek bakımı");
    labour.path = kWorkPath + QStringLiteral("/entries");
    labour.build = fieldController;
    labour.answer = fieldEntry();
    labour.show = [answer = labour.answer](
                      const Store &store) { return FakeResponse::json(answer(store)); };
    labour.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        auto *field = static_cast<FieldController *>(controller);
        openWork(field);
        QVariantMap fields = with(read, "description", value).toVariantMap();
        fields.insert("expected_revision", 4);
        field->prepareWork(QStringLiteral("entries"), fields);
        QVERIFY(QTest::qWaitFor([field] { return field->canPost(); }));
        field->postWork();
    };
    labour.again = [](QObject *controller) { static_cast<FieldController *>(controller)->retry(); };
    all.append(labour);

    // Fuel bought for a vehicle, entered in its ledger: previewed, then
    // posted with its key; a ledger entry is corrected only by a reversal.
    Subject fuel;
    fuel.row = QStringLiteral("vehicle-entry");
    fuel.mine = QStringLiteral("liters");
    fuel.theirs = QStringLiteral("document_no");
    fuel.fixed = true;
    fuel.record = QJsonObject { { "kind", "FUEL" }, { "vehicle_id", "v-1" },
        { "work_order_id", QJsonValue::Null }, { "occurred_on", "2026-03-02" }, { "note", "" },
        { "amount_total", "2150.40" }, { "merchant", "Opet Kozyatağı" },
        { "document_no", "FİŞ-88121" }, { "liters", "48.000" }, { "start_km", "125400" } };
    fuel.personal = QStringLiteral("48.000");
    fuel.another = QStringLiteral("FİŞ-88122");
    fuel.yetAnother = QStringLiteral("52.500");
    fuel.path = QStringLiteral("/api/v1/field/vehicle-entries");
    fuel.build = fieldController;
    fuel.answer = [](const Store &store) { return QJsonObject { { "entry", store.record } }; };
    fuel.show
        = [answer = fuel.answer](const Store &store) { return FakeResponse::json(answer(store)); };
    fuel.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        auto *field = static_cast<FieldController *>(controller);
        field->prepareVehicleEntry(with(read, "liters", value).toVariantMap());
        QVERIFY(QTest::qWaitFor([field] { return field->canPost(); }));
        field->postWork();
    };
    fuel.again = labour.again;
    all.append(fuel);

    // A vehicle's card renamed, sent with the revision it was opened at.
    Subject vehicle
        = fieldSubject("field-card-update", QStringLiteral("/api/v1/field/vehicles/") + kVehicle,
            fieldShowing(QStringLiteral("vehicles"), kVehicle));
    vehicle.mine = QStringLiteral("name");
    vehicle.theirs = QStringLiteral("is_active");
    vehicle.record = QJsonObject { { "id", kVehicle }, { "plate", "34 ABC 12" },
        { "name", "Transit Kamyonet" }, { "is_active", true } };
    vehicle.personal = QStringLiteral("Transit Servis Aracı");
    vehicle.another = false;
    vehicle.yetAnother = QStringLiteral("Transit Yedek");
    vehicle.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        auto *field = static_cast<FieldController *>(controller);
        opened(field, &FieldController::vehicle, QStringLiteral("vehicles"), kVehicle);
        field->saveCard(QStringLiteral("vehicles"),
            { { "plate", read.value("plate").toString() }, { "name", value.toString() },
                { "is_active", read.value("is_active").toBool() },
                { "expected_revision", read.value("revision").toInt() } },
            kVehicle);
    };
    all.append(vehicle);

    // A new team's card.
    Subject team = fieldSubject("field-card-create", QStringLiteral("/api/v1/field/teams"),
        fieldShowing(QStringLiteral("teams"), kMade));
    team.mine = QStringLiteral("name");
    team.theirs = QStringLiteral("is_active");
    team.record = QJsonObject { { "name", "Montaj Ekibi 1" }, { "is_active", true } };
    team.personal = QStringLiteral("Montaj Ekibi 1");
    team.another = false;
    team.yetAnother = QStringLiteral("Montaj Ekibi 2");
    team.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        static_cast<FieldController *>(controller)
            ->saveCard(QStringLiteral("teams"),
                { { "name", value.toString() }, { "is_active", read.value("is_active").toBool() },
                    { "expected_revision", 0 } });
    };
    all.append(team);

    // A new work order for a customer.
    Subject work = fieldSubject("work-order-create", QStringLiteral("/api/v1/field/work-orders"),
        fieldShowing(QStringLiteral("work-orders"), kMade));
    work.mine = QStringLiteral("title");
    work.theirs = QStringLiteral("status");
    work.record = QJsonObject { { "title", "Kombi bakımı" }, { "customer_id", "cu-7" },
        { "job_id", QJsonValue::Null }, { "start_date", "2026-03-02" },
        { "end_date", QJsonValue::Null }, { "status", "OPEN" }, { "work_no", "İE-2026-0032" } };
    work.personal = QStringLiteral("Kombi bakımı");
    work.another = QStringLiteral("IN_PROGRESS");
    work.yetAnother = QStringLiteral("Kombi ve petek bakımı");
    work.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        QVariantMap fields;
        for (const char *key : { "customer_id", "job_id", "start_date", "end_date" })
            fields.insert(QLatin1String(key), read.value(QLatin1String(key)).toVariant());
        fields.insert("title", value.toString());
        static_cast<FieldController *>(controller)->saveWork(fields);
    };
    all.append(work);

    // A work order moved on, and a dispatch: status actions sent with the
    // revision the record was opened at.
    for (const bool dispatch : { false, true }) {
        const QString kind
            = dispatch ? QStringLiteral("dispatches") : QStringLiteral("work-orders");
        const QString id = dispatch ? kDispatch : kWorkOrder;
        Subject status = fieldSubject(dispatch ? "dispatch-status" : "work-order-status",
            QStringLiteral("/api/v1/field/") + kind + QLatin1Char('/') + id
                + QStringLiteral("/status"),
            fieldShowing(kind, id));
        status.mine = QStringLiteral("status");
        status.theirs = QStringLiteral("reason");
        status.record = QJsonObject { { "id", id }, { "status", "OPEN" },
            { "reason", QJsonValue::Null },
            { dispatch ? "dispatch_no" : "work_no", dispatch ? "SV-2026-0107" : "İE-2026-0031" } };
        status.personal = QStringLiteral("IN_PROGRESS");
        status.another = QStringLiteral("Müşteri randevuyu öne aldı");
        status.yetAnother = QStringLiteral("CANCELLED");
        status.send = [dispatch, kind, id](
                          QObject *controller, const QJsonObject &, const QJsonValue &value) {
            auto *field = static_cast<FieldController *>(controller);
            if (dispatch) {
                opened(field, &FieldController::dispatch, kind, id);
                field->setStatus(value.toString(), QStringLiteral("Ekip yola çıktı"));
            } else {
                opened(field, &FieldController::workOrder, kind, id);
                field->workStatus(value.toString(), QStringLiteral("Ekip yola çıktı"));
            }
        };
        all.append(status);
    }

    // A vehicle given its own stock warehouse, at the revision it was
    // opened at: the server names the warehouse.
    Subject warehouse = fieldSubject("vehicle-warehouse",
        QStringLiteral("/api/v1/field/vehicles/") + kVehicle + QStringLiteral("/warehouse"),
        fieldShowing(QStringLiteral("vehicles"), kVehicle));
    warehouse.mine = QStringLiteral("warehouse_id");
    warehouse.theirs = QStringLiteral("name");
    warehouse.record = QJsonObject { { "id", kVehicle }, { "plate", "34 ABC 12" },
        { "name", "Transit Kamyonet" }, { "is_active", true },
        { "warehouse_id", QJsonValue::Null } };
    warehouse.personal = QStringLiteral("wh-34ABC12");
    warehouse.another = QStringLiteral("Transit Yedek");
    warehouse.yetAnother = QStringLiteral("wh-merkez");
    warehouse.apply = [](QJsonObject record) {
        record.insert("warehouse_id", "wh-34ABC12");
        return record;
    };
    warehouse.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *field = static_cast<FieldController *>(controller);
        opened(field, &FieldController::vehicle, QStringLiteral("vehicles"), kVehicle);
        field->bindVehicle(field->vehicle());
    };
    all.append(warehouse);

    // A visit planned for a team and a vehicle: checked by the server, then
    // posted with its key.
    Subject visit = fieldSubject("dispatch-create", QStringLiteral("/api/v1/field/dispatches"),
        fieldShowing(QStringLiteral("dispatches"), kMade));
    visit.mine = QStringLiteral("team_id");
    visit.theirs = QStringLiteral("status");
    visit.record = QJsonObject { { "work_date", "2026-03-03" }, { "start_time", "09:00" },
        { "end_time", "12:00" }, { "note", "Kapı kodu 1905" }, { "team_id", "tm-montaj-1" },
        { "vehicle_id", kVehicle }, { "job_id", QJsonValue::Null }, { "work_order_id", kWorkOrder },
        { "status", "PLANNED" }, { "dispatch_no", "SG-2026-0012" } };
    visit.personal = QStringLiteral("tm-montaj-1");
    visit.another = QStringLiteral("CANCELLED");
    visit.yetAnother = QStringLiteral("tm-montaj-2");
    visit.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        auto *field = static_cast<FieldController *>(controller);
        QVariantMap fields;
        for (const char *key : { "work_date", "start_time", "end_time", "note", "vehicle_id",
                 "job_id", "work_order_id" })
            fields.insert(QLatin1String(key), read.value(QLatin1String(key)).toVariant());
        fields.insert("team_id", value.toString());
        field->prepareDispatch(fields);
        QVERIFY(QTest::qWaitFor([field] { return field->canPost(); }));
        field->postDispatch();
    };
    all.append(visit);

    // A team's membership, changed and made from the team's list: the
    // team's list is how the record is read.
    const QString teamPath = QStringLiteral("/api/v1/field/teams/") + kTeam;
    const auto memberships = [teamPath](ControllerRig &rig, std::function<FakeResponse()> read) {
        QObject *field = fieldController(rig, read);
        rig.server.on("GET", teamPath,
            FakeResponse::json(QJsonObject { { "id", kTeam }, { "name", "Montaj Ekibi 1" },
                { "status", "ACTIVE" }, { "revision", 2 } }));
        rig.server.on("GET", teamPath + QStringLiteral("/memberships"),
            [read](const FakeRequest &) { return read(); });
        return field;
    };
    const auto listed = [](const Store &store) {
        return FakeResponse::json(
            envelope(store.exists ? QJsonArray { fieldShown(store) } : QJsonArray {}));
    };
    for (const bool made : { false, true }) {
        Subject member = fieldSubject(made ? "field-membership-create" : "field-membership",
            teamPath + QStringLiteral("/memberships")
                + (made ? QString() : QLatin1Char('/') + kMembership),
            memberships);
        // A duty is one of two codes: a membership changed keeps its duty
        // and has its end changed, one made is made with its duty.
        member.mine = made ? QStringLiteral("duty") : QStringLiteral("end_date");
        member.theirs = made ? QStringLiteral("end_date") : QStringLiteral("duty");
        member.record = QJsonObject { { "employee_id", "e-14" }, { "duty", "MEMBER" },
            { "start_date", "2026-01-05" }, { "end_date", QJsonValue::Null } };
        if (!made)
            member.record.insert("id", kMembership);
        member.personal = made ? QStringLiteral("MEMBER") : QStringLiteral("2026-03-31");
        member.another = made ? QStringLiteral("2026-06-30") : QStringLiteral("LEADER");
        member.yetAnother = made ? QStringLiteral("LEADER") : QStringLiteral("2026-09-30");
        member.show = listed;
        const QString mine = member.mine;
        member.send
            = [made, mine](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
                  auto *field = static_cast<FieldController *>(controller);
                  field->members(kTeam);
                  QVERIFY(QTest::qWaitFor([field] { return !field->busy(); }));
                  QVariantMap fields;
                  for (const char *key : { "employee_id", "start_date", "end_date", "duty" })
                      fields.insert(QLatin1String(key), read.value(QLatin1String(key)).toVariant());
                  fields.insert(mine, value.toString());
                  fields.insert("expected_revision", made ? 0 : read.value("revision").toInt());
                  field->saveMembership(kTeam, fields, made ? QString() : kMembership);
              };
        all.append(member);
    }
    // Postings, entries and new cards are made by their writes: each is
    // walked from before its record.
    for (Subject &subject : all)
        subject.makes = true;
    return all;
}

// Rows of the area whose controllers the walk does not drive yet: none.
QHash<QString, QString> operationsNotWalked()
{
    return {};
}

} // namespace WriteWalk
