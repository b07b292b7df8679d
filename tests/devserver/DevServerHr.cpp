/*
 * Keeps the personnel books of the development server: employees with their balances and
 * statements, attendance, payroll, payments, wage rates and job assignments. GET requests go to
 * read(), and POST requests are matched by path and sent to the method of their operation. A
 * balance is not kept as a figure of its own but summed from the amount_delta of the statement
 * entries, so whatever moves money goes through book(). Attendance, payroll and payments take two
 * calls: preview() answers the effect with a token, and post() books the operation only with that
 * token, both taking the amount from amountOf(). A booked amount is corrected by an opposite
 * entry, not by changing it.
 */
#include "DevServerHr.h"

#include "DevListQuery.h"
#include "DevPricing.h"
#include "DevServerKeys.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The slash at the end matters: names are appended directly, and answer() cuts exactly this length
// off a path.
const QString kHr = QStringLiteral("/api/v1/hr/");

using DevDecimal::Value;

const auto text = &DevFixtures::text;
// The second argument names the field of the body that caused the refusal.
const auto refused = &DevFixtures::refused;

// 2026-03-01 gives "Mart 2026". An invalid date has month 0, for which value() returns an empty
// name instead of reading outside the list.
QString monthName(const QDate &date)
{
    static const QStringList months { "Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran",
        "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık" };
    return months.value(date.month() - 1) + QLatin1Char(' ') + QString::number(date.year());
}

} // namespace

void DevServerHr::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
}

// The entries are stored as rows under the address of the statement. reverse() builds the same
// path itself, so the two must agree.
QString DevServerHr::statementPath(const QString &employeeId)
{
    return kHr + QStringLiteral("employees/") + employeeId + QStringLiteral("/statement");
}

QJsonArray DevServerHr::statement(const QString &employeeId) const
{
    // The entries in the order they happened (the store holds the newest
    // first), each with the balance it left.
    QList<QJsonObject> entries;
    const QJsonArray stored = m_fixtures.rows(statementPath(employeeId));
    // The signed index lets the loop end below zero, and an empty statement skips it.
    for (qsizetype i = stored.size() - 1; i >= 0; --i)
        entries.append(stored.at(i).toObject());
    // The sort has to be stable: entries of one day keep the order in which they were recorded,
    // and with it their running balances. The dates compare correctly as text because they are
    // written year first.
    std::stable_sort(
        entries.begin(), entries.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return text(a, QStringLiteral("entry_date")) < text(b, QStringLiteral("entry_date"));
        });
    Value balance = 0;
    QJsonArray newestFirst;
    // Each entry is a copy, so balance_after goes into the answer and not into the store. Entries
    // of +1000.00 on 1 March, +200.00 on 3 March and -300.00 on 5 March leave 1000.00, 1200.00 and
    // 900.00, whatever order they were recorded in, and are returned with 900.00 first.
    for (QJsonObject entry : entries) {
        balance += DevDecimal::parse(text(entry, QStringLiteral("amount_delta")));
        entry.insert(QStringLiteral("balance_after"), DevDecimal::format(balance, 2));
        newestFirst.prepend(entry);
    }
    return newestFirst;
}

// The order does not matter for the sum, so the sort of statement() is not needed. Reversed
// entries are counted too, since their opposite entry cancels them: +500.00 and -500.00 give 0. An
// employee without entries has balance 0.
Value DevServerHr::balanceOf(const QString &employeeId) const
{
    Value balance = 0;
    for (const QJsonValue &entry : m_fixtures.rows(statementPath(employeeId)))
        balance += DevDecimal::parse(text(entry.toObject(), QStringLiteral("amount_delta")));
    return balance;
}

bool DevServerHr::read(const FakeRequest &request, FakeResponse *response) const
{
    // Both groups are optional, so one pattern covers the list, one employee and that employee's
    // statement. The captures that stayed empty tell which was asked for.
    static const QRegularExpression employees(
        QStringLiteral("^/api/v1/hr/employees(?:/([^/]+)(/statement)?)?$"));
    if (request.path == kHr + QStringLiteral("context")) {
        *response
            = FakeResponse::json(QJsonObject { { QStringLiteral("today"), DevFixtures::today() },
                { QStringLiteral("timezone"), QStringLiteral("Europe/Istanbul") } });
        return true;
    }
    const QRegularExpressionMatch match = employees.match(request.path);
    if (!match.hasMatch())
        return false;
    const QString id = match.captured(1);
    // The figure is put into a copy and replaces a balance that the fixture may carry, so the
    // list, the single record and the statement all show the same sum.
    const auto figured = [this](QJsonObject person) {
        person.insert(QStringLiteral("balance"),
            DevDecimal::format(balanceOf(text(person, QStringLiteral("id"))), 2));
        return person;
    };
    // The balances are filled in before the list query gets the rows, so whatever it does with
    // them works on current figures.
    if (id.isEmpty()) {
        QJsonArray rows;
        for (const QJsonValue &row : m_fixtures.rows(kHr + QStringLiteral("employees")))
            rows.append(figured(row.toObject()));
        *response = DevListQuery::of(request.path)->respond(rows, request);
        return true;
    }
    // An unknown employee is left unanswered here, for the record as for the statement.
    const QJsonObject person = employee(id);
    if (person.isEmpty())
        return false;
    if (match.captured(2).isEmpty()) {
        *response = FakeResponse::json(figured(person));
        return true;
    }
    *response = DevListQuery::of(request.path)
                    ->respond(statement(id), request,
                        QJsonObject { { QStringLiteral("employee_id"), id },
                            { QStringLiteral("balance"), DevDecimal::format(balanceOf(id), 2) },
                            { QStringLiteral("currency"), QStringLiteral("TRY") } });
    return true;
}

// Each kind gives two routes, for example "POST /api/v1/hr/payroll/preview" and "POST
// /api/v1/hr/payroll". The paths with an id inside are answered as well but cannot be listed as
// fixed text.
QStringList DevServerHr::fixedRoutes()
{
    QStringList routes;
    // These names have to match the alternatives of the posting pattern in answer().
    for (const char *kind : { "attendance", "payroll", "payments" }) {
        routes << QStringLiteral("POST ") + kHr + QLatin1String(kind) + QStringLiteral("/preview")
               << QStringLiteral("POST ") + kHr + QLatin1String(kind);
    }
    return routes;
}

// False means that the request is not for this class. A refusal is an answer like another and
// returns true.
bool DevServerHr::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.method == "GET")
        return read(request, response);
    if (request.method != "POST" || !request.path.startsWith(kHr))
        return false;
    static const QRegularExpression posting(
        QStringLiteral("^(attendance|payroll|payments)(/preview)?$"));
    // The pattern also lets through pairs that mean nothing, such as jobs with void; the chain
    // below picks the valid pairs and returns false for the rest.
    static const QRegularExpression item(QStringLiteral(
        "^(entries|attendance|employees|jobs)/([^/]+)/(reverse|void|rates|assignments)$"));
    const QString path = request.path.mid(kHr.size());
    const QJsonObject body = request.json().toObject();
    QRegularExpressionMatch match = posting.match(path);
    if (match.hasMatch()) {
        *response = match.captured(2).isEmpty() ? post(match.captured(1), body)
                                                : preview(match.captured(1), body);
        return true;
    }
    match = item.match(path);
    if (!match.hasMatch())
        return false;
    const QString list = match.captured(1);
    const QString id = match.captured(2);
    const QString action = match.captured(3);
    // The ids of entries and attendance are checked by their handlers, which answer 404
    // themselves. Those of employees and jobs are checked here, because saveRate() and assign()
    // take them as existing.
    if (list == QLatin1String("entries") && action == QLatin1String("reverse"))
        *response = reverse(id, body);
    else if (list == QLatin1String("attendance") && action == QLatin1String("void"))
        *response = voidAttendance(id, body);
    else if (list == QLatin1String("employees") && action == QLatin1String("rates")
        && !employee(id).isEmpty())
        *response = saveRate(id, body);
    else if (list == QLatin1String("jobs") && action == QLatin1String("assignments")
        && !m_fixtures.row(kHr + QStringLiteral("jobs"), id).isEmpty())
        *response = assign(id, body);
    else
        return false;
    return true;
}

// Ids may come from a request body. An empty one would address the list itself, and one with a
// slash something below an employee, such as a statement, so both count as no employee.
QJsonObject DevServerHr::employee(const QString &id) const
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return {};
    // A record stored under its own path goes before the row in the list, which serves as the
    // fallback.
    const QJsonObject record = m_fixtures.object(kHr + QStringLiteral("employees/") + id);
    return record.isEmpty() ? m_fixtures.row(kHr + QStringLiteral("employees"), id) : record;
}

// On success *amount is the signed change of the balance, above zero for what the employee earned
// and below zero for what was paid out, and *note is the sentence for the preview. On false only
// *refusal counts, as *amount may already hold the figure that was read. A kind other than
// payments and payroll is treated as attendance, so callers have to pass one of the three.
bool DevServerHr::amountOf(const QString &kind, const QJsonObject &body, Value *amount,
    QString *note, FakeResponse *refusal) const
{
    if (kind == QLatin1String("payments")) {
        if (!DevDecimal::read(text(body, QStringLiteral("amount")), amount, DevDecimal::kAmount)
            || *amount <= 0) {
            *refusal
                = refused(QStringLiteral("Tutar sıfırdan büyük olmalı."), QStringLiteral("amount"));
            return false;
        }
        // A payment may come without a date, and book() then supplies one.
        const QString day = text(body, QStringLiteral("entry_date"));
        // The pattern fixes the written form and QDate checks the calendar: 2026-02-30 has the
        // right form but is no day.
        if (!day.isEmpty()
            && (!QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(day).hasMatch()
                || !QDate::fromString(day, Qt::ISODate).isValid())) {
            *refusal
                = refused(QStringLiteral("Ödeme tarihi geçersiz; gerçek bir takvim günü girin."),
                    QStringLiteral("entry_date"));
            return false;
        }
        // An advance and a payment lower the balance alike; they differ in the wording and in the
        // kind of the entry.
        const QString payment = text(body, QStringLiteral("kind"));
        if (payment != QLatin1String("PAYMENT") && payment != QLatin1String("ADVANCE")) {
            *refusal = refused(QStringLiteral("Ödeme türü geçersiz."), QStringLiteral("kind"));
            return false;
        }
        *note = QStringLiteral("%1 TRY %2 personel alacağından düşülecek.")
                    .arg(DevPricing::turkishAmount(*amount),
                        payment == QLatin1String("ADVANCE") ? QStringLiteral("avans")
                                                            : QStringLiteral("ödeme"));
        *amount = -*amount;
        // The note was written before the sign was turned, so for 750.00 the sentence names 750.00
        // while the balance moves by -750.00.
        return true;
    }
    if (kind == QLatin1String("payroll")) {
        const QDate period
            = QDate::fromString(text(body, QStringLiteral("period")), QStringLiteral("yyyy-MM-dd"));
        // A month is named by its first day: 2026-03-01 stands for March, and 2026-03-15 is
        // refused.
        if (!period.isValid() || period.day() != 1) {
            *refusal = refused(
                QStringLiteral("Maaş ayı ayın ilk günü olmalı."), QStringLiteral("period"));
            return false;
        }
        // The days of a month's social security: a whole number, at most a month.
        const QJsonValue sgkDays = body.value(QStringLiteral("sgk_days"));
        // The field may be missing or null. For 15.5 toInt(-1) returns its default of -1, which
        // differs from the value, so fractions fail; a real -1 passes that comparison and fails
        // the lower bound. Text such as "15" is not a number here and is refused.
        if (!sgkDays.isUndefined() && !sgkDays.isNull()
            && !(sgkDays.isDouble() && sgkDays.toDouble() == sgkDays.toInt(-1)
                && sgkDays.toInt() >= 0 && sgkDays.toInt() <= 31)) {
            *refusal = refused(QStringLiteral("SGK gün 0 ile 31 arasında bir tam sayı olmalı."),
                QStringLiteral("sgk_days"));
            return false;
        }
        if (!DevDecimal::read(text(body, QStringLiteral("net_salary")), amount, DevDecimal::kAmount)
            || *amount <= 0) {
            *refusal = refused(
                QStringLiteral("Net maaş sıfırdan büyük olmalı."), QStringLiteral("net_salary"));
            return false;
        }
        *note = monthName(period) + QStringLiteral(" maaşı personel alacağına eklenecek.");
        return true;
    }
    // Attendance: a worked or paid day at the wage in force on that day.
    const QDate day
        = QDate::fromString(text(body, QStringLiteral("work_date")), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) {
        *refusal = refused(QStringLiteral("Çalışma tarihi geçersiz."), QStringLiteral("work_date"));
        return false;
    }
    // One record is one day: at most a whole day, at most its 24 hours.
    Value sentDays = 0;
    // The limit is one day in the scaled units of Value. Zero is refused, so an unpaid day too has
    // to say how much of a day it covers.
    if (!DevDecimal::read(text(body, QStringLiteral("days")), &sentDays, DevDecimal::kQuantity)
        || sentDays <= 0 || sentDays > DevDecimal::units(1)) {
        *refusal = refused(
            QStringLiteral("Gün 0 ile 1 arasında olmalı (yarım gün 0,5)."), QStringLiteral("days"));
        return false;
    }
    Value sentHours = 0;
    // Unlike days, hours may be 0. Both are checked whatever the wage is based on, because post()
    // stores both.
    if (!DevDecimal::read(text(body, QStringLiteral("hours")), &sentHours, DevDecimal::kQuantity)
        || sentHours < 0 || sentHours > DevDecimal::units(24)) {
        *refusal = refused(QStringLiteral("Saat 0 ile 24 arasında olmalı; bir gün 24 saattir."),
            QStringLiteral("hours"));
        return false;
    }
    const QString status = text(body, QStringLiteral("status"));
    // This comes before the search for a rate, so an unpaid day needs no wage in force. post()
    // still books it, as an entry of 0.00.
    if (status == QLatin1String("UNPAID_LEAVE") || status == QLatin1String("ABSENT")) {
        *amount = 0;
        *note = QStringLiteral("Ücretsiz gün; hakediş yazılmayacak.");
        return true;
    }
    if (status != QLatin1String("WORKED") && status != QLatin1String("PAID_LEAVE")) {
        *refusal = refused(QStringLiteral("Puantaj durumu geçersiz."), QStringLiteral("status"));
        return false;
    }
    QJsonObject rate;
    // Picks the latest rate that had begun by that day. With rates from 2026-01-01 and 2026-06-01,
    // 31 May gets the first and 1 June the second. The empty start value sorts before every date,
    // and of two rates with the same date the first one met stays.
    for (const QJsonValue &value : m_fixtures.rows(kHr + QStringLiteral("employees/")
             + text(body, QStringLiteral("employee_id")) + QStringLiteral("/rates"))) {
        const QJsonObject candidate = value.toObject();
        const QString from = text(candidate, QStringLiteral("effective_from"));
        if (from <= day.toString(Qt::ISODate)
            && from > text(rate, QStringLiteral("effective_from")))
            rate = candidate;
    }
    if (rate.isEmpty()) {
        *refusal = FakeResponse::error(
            409, QStringLiteral("Bu tarihte geçerli ücret yok; önce ücret girin."));
        return false;
    }
    const Value wage = DevDecimal::parse(text(rate, QStringLiteral("net_rate")));
    const QString basis = text(rate, QStringLiteral("basis"));
    Value days = 0;
    Value hours = 0;
    // Both texts passed the same read above, so the results are not checked again.
    DevDecimal::read(text(body, QStringLiteral("days")), &days, DevDecimal::kQuantity);
    DevDecimal::read(text(body, QStringLiteral("hours")), &hours, DevDecimal::kQuantity);
    // The hours alone count here: 8 hours at 150.00 earn 1200.00, whatever the days say.
    if (basis == QLatin1String("HOURLY")) {
        *amount = DevDecimal::multiply(hours, wage);
        *note = QStringLiteral("Saatlik ücret %1 TRY üzerinden %2 saat hakediş yazılacak.")
                    .arg(DevPricing::turkishAmount(wage), DevPricing::turkishQuantity(hours));
    } else {
        // A month counts as 30 days whatever its length: 30000.00 a month is 1000.00 a day, and
        // half a day earns 500.00. A basis other than HOURLY and MONTHLY is taken as a wage per
        // day.
        const Value daily = basis == QLatin1String("MONTHLY")
            ? DevDecimal::divide(wage, DevDecimal::units(30))
            : wage;
        *amount = DevDecimal::multiply(days, daily);
        *note = QStringLiteral("Günlük ücret %1 TRY üzerinden %2 gün hakediş yazılacak.")
                    .arg(DevPricing::turkishAmount(daily), DevPricing::turkishQuantity(days));
    }
    return true;
}

// Makes the same checks of employee, job and amount as post() but writes nothing, so it can be
// repeated freely.
FakeResponse DevServerHr::preview(const QString &kind, const QJsonObject &body) const
{
    const QString employeeId = text(body, QStringLiteral("employee_id"));
    const QJsonObject person = employee(employeeId);
    if (person.isEmpty())
        return refused(QStringLiteral("Personel bulunamadı."), QStringLiteral("employee_id"));
    // The link to a job is optional; only an id that was sent has to exist.
    if (!text(body, QStringLiteral("job_id")).isEmpty()
        && m_fixtures.row(kHr + QStringLiteral("jobs"), text(body, QStringLiteral("job_id")))
               .isEmpty())
        return refused(QStringLiteral("Bağlanacak iş bulunamadı."), QStringLiteral("job_id"));
    Value amount = 0;
    QString note;
    FakeResponse refusal;
    if (!amountOf(kind, body, &amount, &note, &refusal))
        return refusal;
    // With 1000.00 on the books, a payment of 300.00 shows amount_net 300.00 without its sign, and
    // a balance that goes from 1000.00 to 700.00.
    const Value before = balanceOf(employeeId);
    return FakeResponse::json(QJsonObject {
        { QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body) },
        { QStringLiteral("employee_id"), employeeId },
        { QStringLiteral("amount_net"), DevDecimal::format(amount < 0 ? -amount : amount, 2) },
        { QStringLiteral("balance_before"), DevDecimal::format(before, 2) },
        { QStringLiteral("balance_after"), DevDecimal::format(before + amount, 2) },
        { QStringLiteral("message"), note.isEmpty() ? QJsonValue() : QJsonValue(note) },
    });
}

// Adds one entry to the statement and returns it with the balance after it. The date is entry_date
// of the body, else its work_date, else today, so the body that a caller passes decides the day as
// well as the job.
QJsonObject DevServerHr::book(const QString &employeeId, Value delta, const QString &kind,
    const QString &sourceType, const QString &sourceId, const QJsonObject &body,
    const QString &note)
{
    const QJsonObject job
        = m_fixtures.row(kHr + QStringLiteral("jobs"), text(body, QStringLiteral("job_id")));
    // The employee's balance is the sum of the statement: the entry is all
    // that is kept.
    const QJsonObject entry { { QStringLiteral("id"), m_fixtures.claim(QStringLiteral("ent-")) },
        { QStringLiteral("entry_date"),
            body.value(QStringLiteral("entry_date"))
                .toString(body.value(QStringLiteral("work_date")).toString(DevFixtures::today())) },
        { QStringLiteral("kind"), kind },
        { QStringLiteral("job_code"),
            job.isEmpty() ? QJsonValue() : job.value(QStringLiteral("code")) },
        { QStringLiteral("amount_delta"), DevDecimal::format(delta, 2) },
        { QStringLiteral("note"), note }, { QStringLiteral("is_reversed"), false },
        { QStringLiteral("source_type"), sourceType }, { QStringLiteral("source_id"), sourceId } };
    // The entry has to be stored before balanceOf() runs, or the balance returned would lack it.
    // That balance goes only into the returned copy, since statement() works it out anew at each
    // read.
    m_fixtures.putRow(statementPath(employeeId), entry);
    QJsonObject answered = entry;
    answered.insert(QStringLiteral("balance_after"), DevDecimal::format(balanceOf(employeeId), 2));
    return answered;
}

// All checks come before the first id is claimed, so a refused operation leaves no trace in the
// books.
FakeResponse DevServerHr::post(const QString &kind, const QJsonObject &body)
{
    if (!DevServerKeys::previewed(body))
        return FakeResponse::error(
            409, QStringLiteral("Kayıt önizlemeden sonra değişti; yeniden önizleyin."));
    const QString employeeId = text(body, QStringLiteral("employee_id"));
    if (employee(employeeId).isEmpty())
        return refused(QStringLiteral("Personel bulunamadı."), QStringLiteral("employee_id"));
    if (!text(body, QStringLiteral("job_id")).isEmpty()
        && m_fixtures.row(kHr + QStringLiteral("jobs"), text(body, QStringLiteral("job_id")))
               .isEmpty())
        return refused(QStringLiteral("Bağlanacak iş bulunamadı."), QStringLiteral("job_id"));
    Value amount = 0;
    QString note;
    FakeResponse refusal;
    // The amount is worked out again from the body and the stored rates instead of being taken
    // from the request.
    if (!amountOf(kind, body, &amount, &note, &refusal))
        return refusal;
    const QJsonObject job
        = m_fixtures.row(kHr + QStringLiteral("jobs"), text(body, QStringLiteral("job_id")));
    QJsonObject record;
    // The two skipped fields belong to the request and not to the record; everything else sent is
    // kept as it came, then completed or overwritten below.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() != QLatin1String("idempotency_key")
            && it.key() != QLatin1String("expected_hash"))
            record.insert(it.key(), it.value());
    }
    QString sourceType;
    QString entryKind;
    QString list;
    if (kind == QLatin1String("attendance")) {
        record.insert(QStringLiteral("id"), m_fixtures.claim(QStringLiteral("att-")));
        // voidAttendance() takes back exactly this stored amount, so a rate saved later cannot
        // change what is cancelled.
        record.insert(QStringLiteral("amount_net"), DevDecimal::format(amount, 2));
        // Without a job the value is undefined, and inserting that leaves the key out of the
        // record; the statement entry carries a null instead.
        record.insert(QStringLiteral("job_code"), job.value(QStringLiteral("code")));
        record.insert(QStringLiteral("is_void"), false);
        // The quantities are stored with three decimals, so "0.5" becomes "0.500".
        for (const char *key : { "days", "hours" })
            record.insert(QLatin1String(key),
                DevDecimal::format(DevDecimal::parse(text(body, QLatin1String(key))), 3));
        sourceType = QStringLiteral("ATTENDANCE");
        entryKind = QStringLiteral("EARNING");
        list = kHr + QStringLiteral("attendance");
        // The preview's sentence was for the review; the statement keeps
        // the note sent.
        note = text(body, QStringLiteral("note"));
    } else if (kind == QLatin1String("payroll")) {
        record.insert(QStringLiteral("id"), m_fixtures.claim(QStringLiteral("pr-")));
        record.insert(QStringLiteral("net_salary"), DevDecimal::format(amount, 2));
        record.insert(QStringLiteral("is_void"), false);
        sourceType = QStringLiteral("PAYROLL");
        entryKind = QStringLiteral("EARNING");
        list = kHr + QStringLiteral("payroll");
        // The period was checked by amountOf(), so the name of the month exists here.
        note = monthName(QDate::fromString(
                   text(body, QStringLiteral("period")), QStringLiteral("yyyy-MM-dd")))
            + QStringLiteral(" maaşı");
    } else {
        record.insert(QStringLiteral("id"), m_fixtures.claim(QStringLiteral("pay-")));
        // amountOf() returned the payment below zero; the record shows it as a positive amount and
        // the entry keeps the sign.
        record.insert(QStringLiteral("amount"), DevDecimal::format(-amount, 2));
        sourceType = QStringLiteral("PAYMENT");
        entryKind = text(body, QStringLiteral("kind"));
        note = text(body, QStringLiteral("note"));
    }
    // The record's id is claimed before this call because the entry names it as its source.
    const QJsonObject entry = book(
        employeeId, amount, entryKind, sourceType, text(record, QStringLiteral("id")), body, note);
    // The record points back to its entry, so it can be stored only after the entry is booked.
    record.insert(QStringLiteral("entry_id"), entry.value(QStringLiteral("id")));
    // Payments leave the list empty: they are kept only as statement entries, while attendance and
    // payroll also get a row of their own.
    if (!list.isEmpty())
        m_fixtures.putRow(list, record);
    return FakeResponse::json(record, 201);
}

// The request carries only the entry's id, so the statement of each listed employee is searched
// for it.
FakeResponse DevServerHr::reverse(const QString &entryId, const QJsonObject &body)
{
    // Trimming makes a reason of spaces alone count as missing.
    const QString reason = text(body, QStringLiteral("reason")).trimmed();
    if (reason.isEmpty())
        return refused(QStringLiteral("İşlem gerekçesi gerekli."), QStringLiteral("reason"));
    for (const QJsonValue &person : m_fixtures.rows(kHr + QStringLiteral("employees"))) {
        const QString employeeId = text(person.toObject(), QStringLiteral("id"));
        const QString statement
            = kHr + QStringLiteral("employees/") + employeeId + QStringLiteral("/statement");
        QJsonObject entry = m_fixtures.row(statement, entryId);
        if (entry.isEmpty())
            continue;
        // The mark on the original is what keeps an entry from being taken back twice.
        if (entry.value(QStringLiteral("is_reversed")).toBool())
            return FakeResponse::error(409, QStringLiteral("Kayıt zaten ters kayıtla kapatıldı."));
        entry.insert(QStringLiteral("is_reversed"), true);
        m_fixtures.putRow(statement, entry);
        // An entry of 1200.00 gets a partner of -1200.00, and the original keeps its amount. The
        // empty body makes book() date the partner today and leave it without a job.
        return FakeResponse::json(
            book(employeeId, -DevDecimal::parse(text(entry, QStringLiteral("amount_delta"))),
                QStringLiteral("REVERSAL"), QStringLiteral("REVERSAL"), entryId, QJsonObject(),
                QStringLiteral("Ters kayıt: ") + reason),
            201);
    }
    return FakeResponse::error(404, QStringLiteral("Kayıt bulunamadı."));
}

FakeResponse DevServerHr::voidAttendance(const QString &id, const QJsonObject &body)
{
    const QString reason = text(body, QStringLiteral("reason")).trimmed();
    if (reason.isEmpty())
        return refused(QStringLiteral("İşlem gerekçesi gerekli."), QStringLiteral("reason"));
    const QString list = kHr + QStringLiteral("attendance");
    QJsonObject record = m_fixtures.row(list, id);
    if (record.isEmpty())
        return FakeResponse::error(404, QStringLiteral("Puantaj bulunamadı."));
    if (record.value(QStringLiteral("is_void")).toBool())
        return FakeResponse::error(409, QStringLiteral("Puantaj zaten iptal edildi."));
    // The mark makes a second cancellation stop at the check above, so the wage is taken back
    // once.
    record.insert(QStringLiteral("is_void"), true);
    m_fixtures.putRow(list, record);
    // The record serves as the body, so the opposite entry gets the work date and the job of the
    // day it cancels, unlike the one of reverse(), which is dated today.
    book(text(record, QStringLiteral("employee_id")),
        -DevDecimal::parse(text(record, QStringLiteral("amount_net"))), QStringLiteral("REVERSAL"),
        QStringLiteral("ATTENDANCE"), id, record, QStringLiteral("Puantaj iptali: ") + reason);
    return FakeResponse::json(record);
}

// Each call adds a rate under a new id and leaves the earlier ones in place, so days before the
// new date still find their old wage. Attendance already booked keeps its amount.
FakeResponse DevServerHr::saveRate(const QString &employeeId, const QJsonObject &body)
{
    if (!QDate::fromString(
            text(body, QStringLiteral("effective_from")), QStringLiteral("yyyy-MM-dd"))
             .isValid())
        return refused(QStringLiteral("Ücretin geçerlilik tarihi geçersiz."),
            QStringLiteral("effective_from"));
    Value rate = 0;
    if (!DevDecimal::read(text(body, QStringLiteral("net_rate")), &rate, DevDecimal::kAmount)
        || rate <= 0)
        return refused(
            QStringLiteral("Net ücret sıfırdan büyük olmalı."), QStringLiteral("net_rate"));
    // amountOf() reads the rates from this same path.
    const QString list = kHr + QStringLiteral("employees/") + employeeId + QStringLiteral("/rates");
    // The wage is stored with four decimals, so "1500" becomes "1500.0000". The gross wage is
    // optional: anything but text is stored as null.
    QJsonObject record { { QStringLiteral("id"), m_fixtures.claim(QStringLiteral("rate-")) },
        { QStringLiteral("employee_id"), employeeId },
        { QStringLiteral("effective_from"), body.value(QStringLiteral("effective_from")) },
        { QStringLiteral("basis"), body.value(QStringLiteral("basis")) },
        { QStringLiteral("net_rate"), DevDecimal::format(rate, 4) },
        { QStringLiteral("gross_monthly"),
            body.value(QStringLiteral("gross_monthly")).isString() ? QJsonValue(DevDecimal::format(
                DevDecimal::parse(text(body, QStringLiteral("gross_monthly"))), 4))
                                                                   : QJsonValue() },
        { QStringLiteral("note"), body.value(QStringLiteral("note")) } };
    m_fixtures.putRow(list, record);
    return FakeResponse::json(record, 201);
}

// Creates the assignment of an employee to a job, or updates the one that the pair already has.
FakeResponse DevServerHr::assign(const QString &jobId, const QJsonObject &body)
{
    const QString employeeId = text(body, QStringLiteral("employee_id"));
    const QJsonObject person = employee(employeeId);
    if (person.isEmpty())
        return refused(QStringLiteral("Personel bulunamadı."), QStringLiteral("employee_id"));
    const QString list = kHr + QStringLiteral("assignments");
    QJsonObject current;
    for (const QJsonValue &row : m_fixtures.rows(list)) {
        if (text(row.toObject(), QStringLiteral("job_id")) == jobId
            && text(row.toObject(), QStringLiteral("employee_id")) == employeeId)
            current = row.toObject();
    }
    // The caller has to send the revision it last saw: with 3 stored, 3 is accepted and saved as
    // 4. A new assignment expects 0, and a missing field reads as -1, which matches neither.
    if (body.value(QStringLiteral("expected_revision")).toInt(-1)
        != current.value(QStringLiteral("revision")).toInt(0))
        return FakeResponse::error(
            409, QStringLiteral("Görevlendirme başka bir işlemle değişti; yeniden açın."));
    // Starting from the stored row keeps its id and the fields not set below.
    QJsonObject assignment = current;
    if (assignment.isEmpty())
        assignment.insert(QStringLiteral("id"), m_fixtures.claim(QStringLiteral("asg-")));
    // A key missing from the body is undefined, and inserting that removes it, so a field left out
    // is cleared and not kept.
    for (const char *key : { "duty", "start_date", "end_date" })
        assignment.insert(QLatin1String(key), body.value(QLatin1String(key)));
    assignment.insert(QStringLiteral("job_id"), jobId);
    assignment.insert(QStringLiteral("employee_id"), employeeId);
    // The name and number are copied as they are now; a later change of the employee does not
    // reach this row until it is saved again.
    assignment.insert(QStringLiteral("full_name"), person.value(QStringLiteral("full_name")));
    assignment.insert(QStringLiteral("employee_no"), person.value(QStringLiteral("employee_no")));
    assignment.insert(
        QStringLiteral("revision"), current.value(QStringLiteral("revision")).toInt(0) + 1);
    m_fixtures.putRow(list, assignment);
    return FakeResponse::json(assignment, current.isEmpty() ? 201 : 200);
}
