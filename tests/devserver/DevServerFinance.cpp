#include "DevServerFinance.h"

#include "DevServerKeys.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

const QString kFinance = QStringLiteral("/api/v1/finance/");
const QString kTreasury = QStringLiteral("/api/v1/treasury/");
const QString kDues = kFinance + QStringLiteral("dues");
// The time of every operation booked here.
const QString kNow = DevFixtures::now();

const auto text = &DevFixtures::text;
const auto refused = &DevFixtures::refused;

// The transitions of a cheque or note and the status each leaves.
const QHash<QString, QString> &transitions()
{
    static const QHash<QString, QString> table {
        { QStringLiteral("DEPOSIT"), QStringLiteral("DEPOSITED") },
        { QStringLiteral("ENDORSE"), QStringLiteral("ENDORSED") },
        { QStringLiteral("CLEAR"), QStringLiteral("CLEARED") },
        { QStringLiteral("BOUNCE"), QStringLiteral("BOUNCED") },
        { QStringLiteral("RETURN"), QStringLiteral("RETURNED") },
        { QStringLiteral("CANCEL"), QStringLiteral("CANCELLED") },
    };
    return table;
}

// The kind of the current-account entry that an operation of a kind
// books, where it is not the operation's own.
const QHash<QString, QString> &entryKinds()
{
    static const QHash<QString, QString> table {
        { QStringLiteral("PAYMENT"), QStringLiteral("SETTLEMENT") },
        { QStringLiteral("REVERSE"), QStringLiteral("REVERSAL") },
    };
    return table;
}

} // namespace

void DevServerFinance::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
    m_lastOperation = 0;
    m_lastTreasuryEntry = 0;
    m_closedDues.clear();
    // New entries of the current accounts are numbered after every entry
    // and due there is, new allocations after every allocation.
    QJsonArray known = m_fixtures.rows(kDues);
    QJsonArray allocations;
    for (const QString &ledger : ledgers()) {
        for (const QJsonValue &entry : m_fixtures.rows(ledger)) {
            known.append(entry);
            for (const QJsonValue &allocation :
                m_fixtures.rows(allocationsOf(text(entry.toObject(), QStringLiteral("id")))))
                allocations.append(allocation);
        }
    }
    m_lastEntry = DevFixtures::nextNumber(known) - 1;
    m_lastAllocation = DevFixtures::nextNumber(allocations) - 1;
}

QStringList DevServerFinance::fixedRoutes()
{
    return { QStringLiteral("POST ") + kFinance + QStringLiteral("preview"),
        QStringLiteral("POST ") + kFinance + QStringLiteral("operations"),
        QStringLiteral("POST ") + kTreasury + QStringLiteral("preview"),
        QStringLiteral("POST ") + kTreasury + QStringLiteral("operations") };
}

bool DevServerFinance::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.method == "GET")
        return allocationsRead(request, response);
    if (request.method != "POST")
        return false;
    const bool treasury = request.path.startsWith(kTreasury);
    if (!treasury && !request.path.startsWith(kFinance))
        return false;
    const QString action = request.path.mid((treasury ? kTreasury : kFinance).size());
    const QJsonObject body = request.json().toObject();
    if (action == QLatin1String("preview"))
        *response = preview(treasury, body);
    else if (action == QLatin1String("operations"))
        *response = book(treasury, body);
    else
        return false;
    return true;
}

QString DevServerFinance::listOf(bool treasury) const
{
    return (treasury ? kTreasury : kFinance) + QStringLiteral("accounts");
}

QString DevServerFinance::ledgerOf(bool treasury, const QString &accountId) const
{
    return listOf(treasury) + QLatin1Char('/') + accountId + QStringLiteral("/entries");
}

bool DevServerFinance::reverses(const QJsonObject &body, const QJsonObject &entry)
{
    const QString operation = text(body, QStringLiteral("target_id"));
    return !operation.isEmpty() && text(entry, QStringLiteral("operation_id")) == operation;
}

bool DevServerFinance::reversalEffects(
    bool treasury, const QJsonObject &body, QList<Effect> *effects, FakeResponse *refusal) const
{
    // A current-account reversal names the entry it was asked from, which
    // is one of the operation's.
    const QString named = text(body, QStringLiteral("entry_id"));
    bool namedFound = treasury;
    for (const bool side : { false, true }) {
        for (const QJsonValue &account : m_fixtures.rows(listOf(side))) {
            const QString id = text(account.toObject(), QStringLiteral("id"));
            for (const QJsonValue &value : m_fixtures.rows(ledgerOf(side, id))) {
                const QJsonObject entry = value.toObject();
                if (!reverses(body, entry))
                    continue;
                if (entry.value(QStringLiteral("is_reversed")).toBool()) {
                    *refusal = FakeResponse::error(
                        409, QStringLiteral("Kayıt zaten ters kayıtla kapatıldı."));
                    return false;
                }
                namedFound = namedFound || (!side && text(entry, QStringLiteral("id")) == named);
                effects->append(
                    { side, id, -DevDecimal::parse(text(entry, QStringLiteral("amount"))),
                        text(body, QStringLiteral("description")) });
            }
        }
    }
    if (effects->isEmpty() || !namedFound) {
        effects->clear();
        *refusal = treasury ? refused(QStringLiteral("Ters kaydı yapılacak hareket bulunamadı."),
                       QStringLiteral("target_id"))
                            : refused(QStringLiteral("Ters kaydı yapılacak kayıt bulunamadı."),
                                QStringLiteral("entry_id"));
        return false;
    }
    return true;
}

QStringList DevServerFinance::markReversed(const QJsonObject &body)
{
    QStringList marked;
    for (const bool treasury : { false, true }) {
        for (const QJsonValue &account : m_fixtures.rows(listOf(treasury))) {
            const QString ledger
                = ledgerOf(treasury, text(account.toObject(), QStringLiteral("id")));
            QJsonArray entries = m_fixtures.rows(ledger);
            bool changed = false;
            for (qsizetype i = 0; i < entries.size(); ++i) {
                QJsonObject entry = entries.at(i).toObject();
                if (!reverses(body, entry))
                    continue;
                entry.insert(QStringLiteral("is_reversed"), true);
                entries.replace(i, entry);
                changed = true;
                if (!treasury)
                    marked << text(entry, QStringLiteral("id"));
            }
            if (changed)
                putLedger(ledger, entries);
        }
    }
    return marked;
}

void DevServerFinance::putLedger(const QString &ledger, const QJsonArray &entries)
{
    // A ledger kept as a whole record keeps its totals.
    QJsonObject whole = m_fixtures.object(ledger);
    if (whole.isEmpty()) {
        m_fixtures.putRows(ledger, entries);
    } else {
        whole.insert(QStringLiteral("items"), entries);
        m_fixtures.putObject(ledger, whole);
    }
}

QJsonObject DevServerFinance::account(bool treasury, const QString &id) const
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return {};
    const QJsonObject record = m_fixtures.object(listOf(treasury) + QLatin1Char('/') + id);
    return record.isEmpty() ? m_fixtures.row(listOf(treasury), id) : record;
}

QString DevServerFinance::mainTreasuryAccount(const QString &method) const
{
    static const QHash<QString, QString> kinds { { QStringLiteral("CASH"), QStringLiteral("CASH") },
        { QStringLiteral("BANK"), QStringLiteral("BANK") },
        { QStringLiteral("CARD"), QStringLiteral("CARD") } };
    const QString kind = kinds.value(method, QStringLiteral("OTHER"));
    for (const QJsonValue &row : m_fixtures.rows(listOf(true))) {
        if (text(row.toObject(), QStringLiteral("kind")) == kind)
            return text(row.toObject(), QStringLiteral("id"));
    }
    return {};
}

bool DevServerFinance::effectsOf(
    bool treasury, const QJsonObject &body, QList<Effect> *effects, FakeResponse *refusal) const
{
    return treasury ? treasuryEffects(body, effects, refusal)
                    : financeEffects(body, effects, refusal);
}

bool DevServerFinance::financeEffects(
    const QJsonObject &body, QList<Effect> *effects, FakeResponse *refusal) const
{
    const QString kind = text(body, QStringLiteral("kind"));
    const QString accountId = text(body, QStringLiteral("account_id"));
    const QString direction = text(body, QStringLiteral("direction"));
    const QString description = text(body, QStringLiteral("description"));
    const DevDecimal::Value amount = DevDecimal::parse(text(body, QStringLiteral("amount")));
    const bool incoming = direction == QLatin1String("IN");
    const auto needsAccount = [&] {
        if (account(false, accountId).isEmpty()) {
            *refusal
                = refused(QStringLiteral("Cari hesap bulunamadı."), QStringLiteral("account_id"));
            return false;
        }
        if (amount <= 0) {
            *refusal
                = refused(QStringLiteral("Tutar sıfırdan büyük olmalı."), QStringLiteral("amount"));
            return false;
        }
        if (!incoming && direction != QLatin1String("OUT")) {
            *refusal = refused(QStringLiteral("İşlem yönü geçersiz."), QStringLiteral("direction"));
            return false;
        }
        return true;
    };
    // The treasury account that pays or takes the money: the one chosen,
    // else the main account of the method.
    const auto treasuryAccount = [&](const QString &method) {
        const QString chosen = text(body, QStringLiteral("treasury_account_id"));
        return chosen.isEmpty() ? mainTreasuryAccount(method) : chosen;
    };
    if (kind == QLatin1String("PAYMENT")) {
        if (!needsAccount())
            return false;
        const QString cash = treasuryAccount(text(body, QStringLiteral("method")));
        if (account(true, cash).isEmpty()) {
            *refusal = refused(
                QStringLiteral("Ödeme hesabı bulunamadı."), QStringLiteral("treasury_account_id"));
            return false;
        }
        // Money received settles what the firm owes us; money paid what we owe.
        effects->append({ false, accountId, incoming ? -amount : amount, description });
        effects->append({ true, cash, incoming ? amount : -amount, description });
        return true;
    }
    if (kind == QLatin1String("OPENING")) {
        if (!needsAccount())
            return false;
        effects->append({ false, accountId, incoming ? amount : -amount, description });
        return true;
    }
    if (kind == QLatin1String("INSTRUMENT")) {
        if (!needsAccount())
            return false;
        if (text(body, QStringLiteral("number")).trimmed().isEmpty()) {
            *refusal = refused(
                QStringLiteral("Çek / senet numarası gerekli."), QStringLiteral("number"));
            return false;
        }
        // A cheque or note closes nothing until it is paid.
        effects->append({ false, accountId, 0, description });
        return true;
    }
    if (kind == QLatin1String("LOAN")) {
        if (amount <= 0) {
            *refusal
                = refused(QStringLiteral("Tutar sıfırdan büyük olmalı."), QStringLiteral("amount"));
            return false;
        }
        return true;
    }
    if (kind == QLatin1String("INSTRUMENT_EVENT")) {
        const QJsonObject instrument = m_fixtures.row(
            kFinance + QStringLiteral("instruments"), text(body, QStringLiteral("target_id")));
        const QString transition = text(body, QStringLiteral("transition"));
        if (instrument.isEmpty() || !transitions().contains(transition)) {
            *refusal
                = refused(QStringLiteral("Çek / senet işlemi geçersiz."), QStringLiteral("status"));
            return false;
        }
        if (transition == QLatin1String("CLEAR")) {
            const DevDecimal::Value value
                = DevDecimal::parse(text(instrument, QStringLiteral("amount")));
            const bool received
                = text(instrument, QStringLiteral("direction")) == QLatin1String("IN");
            effects->append({ true, treasuryAccount(QStringLiteral("BANK")),
                received ? value : -value, description });
        }
        return true;
    }
    if (kind == QLatin1String("REVERSE"))
        return reversalEffects(false, body, effects, refusal);
    // A match or an unmatch moves what is allocated; the net balances stay
    // as they are.
    if (kind == QLatin1String("MATCH"))
        return matchable(body, refusal);
    if (kind == QLatin1String("UNMATCH")) {
        if (!findAllocation(text(body, QStringLiteral("target_id"))).isEmpty())
            return true;
        *refusal = refused(
            QStringLiteral("Çözülecek belge dağıtımı bulunamadı."), QStringLiteral("target_id"));
        return false;
    }
    if (kind == QLatin1String("CLASSIFY"))
        return true;
    *refusal = refused(QStringLiteral("İşlem türü geçersiz."), QStringLiteral("kind"));
    return false;
}

bool DevServerFinance::treasuryEffects(
    const QJsonObject &body, QList<Effect> *effects, FakeResponse *refusal) const
{
    const QString kind = text(body, QStringLiteral("kind"));
    const QString accountId = text(body, QStringLiteral("account_id"));
    const QString description = text(body, QStringLiteral("description"));
    const DevDecimal::Value amount = DevDecimal::parse(text(body, QStringLiteral("amount")));
    if (kind == QLatin1String("ACCOUNT")) {
        for (const char *key : { "code", "name" }) {
            if (text(body, QLatin1String(key)).trimmed().isEmpty()) {
                *refusal
                    = refused(QStringLiteral("Hesap kodu ve adı gerekli."), QLatin1String(key));
                return false;
            }
        }
        return true;
    }
    if (kind == QLatin1String("REVERSE"))
        return reversalEffects(true, body, effects, refusal);
    if (account(true, accountId).isEmpty()) {
        *refusal = refused(
            QStringLiteral("Kasa / banka hesabı bulunamadı."), QStringLiteral("account_id"));
        return false;
    }
    if (amount <= 0) {
        *refusal
            = refused(QStringLiteral("Tutar sıfırdan büyük olmalı."), QStringLiteral("amount"));
        return false;
    }
    if (kind == QLatin1String("OPENING")) {
        const bool incoming = text(body, QStringLiteral("direction")) != QLatin1String("OUT");
        effects->append({ true, accountId, incoming ? amount : -amount, description });
    } else if (kind == QLatin1String("INCOME")) {
        effects->append({ true, accountId, amount, description });
    } else if (kind == QLatin1String("EXPENSE")) {
        effects->append({ true, accountId, -amount, description });
    } else if (kind == QLatin1String("TRANSFER")) {
        const QString destination = text(body, QStringLiteral("destination_id"));
        if (account(true, destination).isEmpty() || destination == accountId) {
            *refusal = refused(
                QStringLiteral("Aktarımın hedef hesabı geçersiz."), QStringLiteral("account_id"));
            return false;
        }
        effects->append({ true, accountId, -amount, description });
        effects->append({ true, destination, amount, description });
    } else {
        *refusal = refused(QStringLiteral("İşlem türü geçersiz."), QStringLiteral("kind"));
        return false;
    }
    return true;
}

FakeResponse DevServerFinance::preview(bool treasury, const QJsonObject &body) const
{
    QList<Effect> effects;
    FakeResponse refusal;
    if (!effectsOf(treasury, body, &effects, &refusal))
        return refusal;
    QJsonArray all;
    QJsonArray cash;
    QHash<QString, DevDecimal::Value> running; // account → balance so far
    for (const Effect &effect : effects) {
        const QString key = QString::number(effect.treasury) + effect.accountId;
        const QJsonObject record = account(effect.treasury, effect.accountId);
        const DevDecimal::Value before = running.contains(key)
            ? running.value(key)
            : DevDecimal::parse(text(record, QStringLiteral("balance")));
        running.insert(key, before + effect.delta);
        const QJsonObject row { { QStringLiteral("name"), record.value(QStringLiteral("name")) },
            { QStringLiteral("before"), DevDecimal::format(before, 4) },
            { QStringLiteral("after"), DevDecimal::format(before + effect.delta, 4) } };
        all.append(row);
        if (effect.treasury)
            cash.append(row);
    }
    QJsonObject answer { { QStringLiteral("kind"), body.value(QStringLiteral("kind")) },
        { QStringLiteral("effects"), all },
        { QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body) } };
    if (!treasury)
        answer.insert(QStringLiteral("treasury_effects"), cash);
    return FakeResponse::json(answer);
}

void DevServerFinance::setBalance(bool treasury, const QString &id, DevDecimal::Value balance)
{
    const QString list = listOf(treasury);
    const QString path = list + QLatin1Char('/') + id;
    const auto changed = [&](QJsonObject record) {
        record.insert(QStringLiteral("balance"), DevDecimal::format(balance, 4));
        if (treasury && record.contains(QStringLiteral("entry_count")))
            record.insert(QStringLiteral("entry_count"),
                record.value(QStringLiteral("entry_count")).toInt() + 1);
        return record;
    };
    const QJsonObject record = m_fixtures.object(path);
    if (!record.isEmpty())
        m_fixtures.putObject(path, changed(record));
    const QJsonObject row = m_fixtures.row(list, id);
    if (!row.isEmpty())
        m_fixtures.putRow(list, changed(row));
}

bool DevServerFinance::matchable(const QJsonObject &body, FakeResponse *refusal) const
{
    const QJsonObject settlement = findEntry(text(body, QStringLiteral("target_id")));
    if (text(settlement, QStringLiteral("kind")) != QLatin1String("SETTLEMENT")
        || settlement.value(QStringLiteral("is_reversed")).toBool()) {
        *refusal = refused(QStringLiteral("Eşleştirilecek tahsilat / ödeme bulunamadı."),
            QStringLiteral("target_id"));
        return false;
    }
    const QJsonArray allocations = body.value(QStringLiteral("allocations")).toArray();
    DevDecimal::Value total = 0;
    for (const QJsonValue &value : allocations) {
        const QJsonObject allocation = value.toObject();
        // A due of the same account that is still open.
        const QJsonObject due
            = m_fixtures.row(kDues, text(allocation, QStringLiteral("charge_id")));
        if (due.isEmpty()
            || text(due, QStringLiteral("account_id"))
                != text(settlement, QStringLiteral("account_id"))) {
            *refusal = refused(QStringLiteral("Eşleştirilecek açık borç / alacak belgesini seçin."),
                QStringLiteral("charge_id"));
            return false;
        }
        const DevDecimal::Value amount
            = DevDecimal::parse(text(allocation, QStringLiteral("amount")));
        if (amount <= 0) {
            *refusal
                = refused(QStringLiteral("Tutar sıfırdan büyük olmalı."), QStringLiteral("amount"));
            return false;
        }
        total += amount;
    }
    if (allocations.isEmpty()) {
        *refusal = refused(QStringLiteral("Eşleştirilecek açık borç / alacak belgesini seçin."),
            QStringLiteral("charge_id"));
        return false;
    }
    if (total > DevDecimal::parse(text(settlement, QStringLiteral("unallocated")))) {
        *refusal = refused(
            QStringLiteral("Tutar ödemede dağıtılmayan tutarı aşıyor."), QStringLiteral("amount"));
        return false;
    }
    return true;
}

QString DevServerFinance::allocationsOf(const QString &entryId)
{
    return kFinance + QStringLiteral("entries/") + entryId + QStringLiteral("/allocations");
}

QStringList DevServerFinance::ledgers() const
{
    QStringList paths;
    for (const QJsonValue &account : m_fixtures.rows(listOf(false)))
        paths.append(ledgerOf(false, text(account.toObject(), QStringLiteral("id"))));
    return paths;
}

QJsonObject DevServerFinance::findEntry(const QString &entryId, QString *ledger) const
{
    if (entryId.isEmpty())
        return {};
    for (const QString &path : ledgers()) {
        const QJsonObject found = m_fixtures.row(path, entryId);
        if (found.isEmpty())
            continue;
        if (ledger)
            *ledger = path;
        return found;
    }
    return {};
}

QJsonObject DevServerFinance::findAllocation(const QString &allocationId, QString *settlement) const
{
    if (allocationId.isEmpty())
        return {};
    for (const QString &ledger : ledgers()) {
        for (const QJsonValue &value : m_fixtures.rows(ledger)) {
            const QString entryId = text(value.toObject(), QStringLiteral("id"));
            const QJsonObject found = m_fixtures.row(allocationsOf(entryId), allocationId);
            if (found.isEmpty())
                continue;
            if (settlement)
                *settlement = entryId;
            return found;
        }
    }
    return {};
}

bool DevServerFinance::allocationsRead(const FakeRequest &request, FakeResponse *response) const
{
    static const QRegularExpression path(
        QStringLiteral("^/api/v1/finance/entries/([^/]+)/allocations$"));
    const QRegularExpressionMatch match = path.match(request.path);
    if (!match.hasMatch() || findEntry(match.captured(1)).isEmpty())
        return false;
    *response = FakeResponse::json(DevFixtures::envelope(m_fixtures.rows(request.path),
        request.queryValue(QStringLiteral("page")),
        request.queryValue(QStringLiteral("page_size"))));
    return true;
}

QJsonArray DevServerFinance::settleDues(const QJsonObject &body)
{
    QJsonArray made;
    for (const QJsonValue &value : body.value(QStringLiteral("allocations")).toArray()) {
        const QJsonObject allocation = value.toObject();
        const QString charge = text(allocation, QStringLiteral("charge_id"));
        const QJsonObject due = m_fixtures.row(kDues, charge);
        if (charge.isEmpty() || due.isEmpty())
            continue;
        // The due's remaining amount shrinks towards zero by what is
        // allocated to it, never past it; the rest stays unallocated.
        const DevDecimal::Value remaining
            = DevDecimal::parse(text(due, QStringLiteral("remaining")));
        DevDecimal::Value amount = DevDecimal::parse(text(allocation, QStringLiteral("amount")));
        amount = qMin(amount < 0 ? -amount : amount, remaining < 0 ? -remaining : remaining);
        if (amount == 0)
            continue;
        moveDue(charge, remaining < 0 ? amount : -amount);
        made.append(QJsonObject {
            { QStringLiteral("id"),
                QStringLiteral("al-%1").arg(++m_lastAllocation, 4, 10, QLatin1Char('0')) },
            { QStringLiteral("description"),
                text(due, QStringLiteral("description")) + QStringLiteral(" · ")
                    + text(due, QStringLiteral("name")) },
            { QStringLiteral("amount"), DevDecimal::format(amount, 4) },
            { QStringLiteral("charge_id"), charge } });
    }
    return made;
}

void DevServerFinance::moveDue(const QString &charge, DevDecimal::Value step)
{
    QJsonArray rows = m_fixtures.rows(kDues);
    qsizetype at = -1;
    for (qsizetype i = 0; i < rows.size() && at < 0; ++i) {
        if (text(rows.at(i).toObject(), QStringLiteral("id")) == charge)
            at = i;
    }
    const ClosedDue closed = m_closedDues.value(charge);
    QJsonObject due = at >= 0 ? rows.at(at).toObject() : closed.row;
    if (due.isEmpty())
        return;
    const DevDecimal::Value remaining
        = DevDecimal::parse(text(due, QStringLiteral("remaining"))) + step;
    due.insert(QStringLiteral("remaining"), DevDecimal::format(remaining, 4));
    if (due.contains(QStringLiteral("available"))) {
        // What is not reserved on cheques or notes, never past zero.
        DevDecimal::Value reserved = DevDecimal::parse(text(due, QStringLiteral("reserved")));
        reserved = remaining < 0 ? -(reserved < 0 ? -reserved : reserved)
                                 : (reserved < 0 ? -reserved : reserved);
        const DevDecimal::Value available = remaining - reserved;
        due.insert(QStringLiteral("available"),
            DevDecimal::format((available < 0) == (remaining < 0) ? available : 0, 4));
    }
    if (remaining == 0) {
        // Nothing remains: it leaves the open dues, to come back where it
        // stood when what settled it is given back.
        if (at >= 0) {
            rows.removeAt(at);
            m_closedDues.insert(charge, { due, at });
        }
    } else if (at >= 0) {
        rows.replace(at, due);
    } else {
        rows.insert(qMin(closed.index, rows.size()), due);
        m_closedDues.remove(charge);
    }
    m_fixtures.putRows(kDues, rows);
    // The charge in its account's entries shows what remains of it.
    QString ledger;
    QJsonObject charged = findEntry(charge, &ledger);
    if (charged.contains(QStringLiteral("remaining"))) {
        charged.insert(QStringLiteral("remaining"), DevDecimal::format(remaining, 4));
        replaceEntry(ledger, charged);
    }
    followPurchase(charge, due);
}

void DevServerFinance::followPurchase(const QString &charge, const QJsonObject &due)
{
    const QString list = QStringLiteral("/api/v1/purchase-receipts");
    for (const QJsonValue &row : m_fixtures.rows(list)) {
        const QString path = list + QLatin1Char('/') + text(row.toObject(), QStringLiteral("id"));
        QJsonObject receipt = m_fixtures.object(path);
        QJsonObject finance = receipt.value(QStringLiteral("finance")).toObject();
        if (text(finance, QStringLiteral("charge_id")) != charge)
            continue;
        const auto magnitude = [&](const char *key) {
            const DevDecimal::Value value = DevDecimal::parse(text(due, QLatin1String(key)));
            return value < 0 ? -value : value;
        };
        finance.insert(QStringLiteral("remaining"), DevDecimal::format(magnitude("remaining"), 2));
        finance.insert(QStringLiteral("paid"),
            DevDecimal::format(magnitude("amount") - magnitude("remaining"), 2));
        finance.insert(QStringLiteral("status"),
            magnitude("remaining") == 0 ? QStringLiteral("PAID") : QStringLiteral("OPEN"));
        receipt.insert(QStringLiteral("finance"), finance);
        m_fixtures.putObject(path, receipt);
    }
}

void DevServerFinance::releaseAllocations(const QString &entryId, const QString &allocationId)
{
    QString settlement = entryId;
    if (!allocationId.isEmpty())
        findAllocation(allocationId, &settlement);
    QJsonArray kept;
    DevDecimal::Value released = 0;
    for (const QJsonValue &value : m_fixtures.rows(allocationsOf(settlement))) {
        const QJsonObject row = value.toObject();
        if (!allocationId.isEmpty() && text(row, QStringLiteral("id")) != allocationId) {
            kept.append(row);
            continue;
        }
        // The due is owed again: away from zero, on the side of its own
        // amount.
        const QString charge = text(row, QStringLiteral("charge_id"));
        QJsonObject due = m_fixtures.row(kDues, charge);
        if (due.isEmpty())
            due = m_closedDues.value(charge).row;
        const DevDecimal::Value amount = DevDecimal::parse(text(row, QStringLiteral("amount")));
        if (!due.isEmpty())
            moveDue(charge,
                DevDecimal::parse(text(due, QStringLiteral("amount"))) < 0 ? -amount : amount);
        released += amount;
    }
    m_fixtures.putRows(allocationsOf(settlement), kept);
    // An unmatched amount can be allocated again.
    if (!allocationId.isEmpty())
        addUnallocated(settlement, released);
}

void DevServerFinance::addUnallocated(const QString &entryId, DevDecimal::Value delta)
{
    QString ledger;
    QJsonObject settlement = findEntry(entryId, &ledger);
    if (settlement.isEmpty())
        return;
    settlement.insert(QStringLiteral("unallocated"),
        DevDecimal::format(
            DevDecimal::parse(text(settlement, QStringLiteral("unallocated"))) + delta, 4));
    replaceEntry(ledger, settlement);
}

void DevServerFinance::replaceEntry(const QString &ledger, const QJsonObject &entry)
{
    QJsonArray items = m_fixtures.rows(ledger);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (text(items.at(i).toObject(), QStringLiteral("id")) == text(entry, QStringLiteral("id")))
            items.replace(i, entry);
    }
    putLedger(ledger, items);
}

void DevServerFinance::addEntry(const Effect &effect, const QJsonObject &body,
    const QString &operationId, const QString &entryId, const QString &party)
{
    const QString path = ledgerOf(effect.treasury, effect.accountId);
    const QString date = body.value(QStringLiteral("entry_date")).toString(DevFixtures::today());
    const QString amount = DevDecimal::format(effect.delta, 4);
    QJsonObject row;
    if (effect.treasury) {
        row = QJsonObject { { QStringLiteral("id"), entryId },
            { QStringLiteral("entry_date"), date },
            { QStringLiteral("description"), effect.description },
            { QStringLiteral("reference"),
                body.value(QStringLiteral("reference"))
                    .toString(text(body, QStringLiteral("payment_reference"))) },
            { QStringLiteral("amount"), amount }, { QStringLiteral("party_name"), party },
            { QStringLiteral("party_account_id"), text(body, QStringLiteral("account_id")) },
            { QStringLiteral("operation_id"), operationId } };
    } else {
        row = QJsonObject { { QStringLiteral("id"), entryId },
            { QStringLiteral("account_id"), effect.accountId },
            { QStringLiteral("description"), effect.description },
            { QStringLiteral("kind"),
                entryKinds().value(
                    text(body, QStringLiteral("kind")), text(body, QStringLiteral("kind"))) },
            { QStringLiteral("entry_date"), date },
            { QStringLiteral("due_date"), text(body, QStringLiteral("due_date")) },
            { QStringLiteral("amount"), amount },
            { QStringLiteral("remaining"), QStringLiteral("0.0000") },
            { QStringLiteral("reserved"), QStringLiteral("0.0000") },
            { QStringLiteral("unallocated"), QStringLiteral("0.0000") },
            { QStringLiteral("is_reversed"), false },
            { QStringLiteral("operation_kind"), body.value(QStringLiteral("kind")) },
            { QStringLiteral("operation_id"), operationId },
            { QStringLiteral("source_family"), QString() },
            { QStringLiteral("document_no"), QString() } };
    }
    QJsonObject ledger = m_fixtures.object(path);
    if (ledger.isEmpty()) {
        m_fixtures.putRow(path, row);
        return;
    }
    // A ledger kept as a whole record: its rows and its period totals.
    QJsonArray items = ledger.value(QStringLiteral("items")).toArray();
    items.prepend(row);
    ledger.insert(QStringLiteral("items"), items);
    ledger.insert(QStringLiteral("total"), ledger.value(QStringLiteral("total")).toInt() + 1);
    QJsonObject summary = ledger.value(QStringLiteral("summary")).toObject();
    if (!summary.isEmpty()) {
        const QString side
            = effect.delta >= 0 ? QStringLiteral("incoming") : QStringLiteral("outgoing");
        summary.insert(side,
            DevDecimal::format(DevDecimal::parse(text(summary, side))
                    + (effect.delta >= 0 ? effect.delta : -effect.delta),
                4));
        summary.insert(QStringLiteral("closing"),
            DevDecimal::format(
                DevDecimal::parse(text(summary, QStringLiteral("closing"))) + effect.delta, 4));
        ledger.insert(QStringLiteral("summary"), summary);
    }
    m_fixtures.putObject(path, ledger);
}

FakeResponse DevServerFinance::createTreasuryAccount(const QJsonObject &body)
{
    const QString list = listOf(true);
    const QString id = QStringLiteral("ta-%1").arg(
        DevFixtures::nextNumber(m_fixtures.rows(list)), 4, 10, QLatin1Char('0'));
    m_fixtures.putRow(list,
        QJsonObject { { QStringLiteral("id"), id },
            { QStringLiteral("code"), text(body, QStringLiteral("code")) },
            { QStringLiteral("name"), text(body, QStringLiteral("name")) },
            { QStringLiteral("kind"),
                body.value(QStringLiteral("account_kind")).toString(QStringLiteral("CASH")) },
            { QStringLiteral("balance"), QStringLiteral("0.0000") },
            { QStringLiteral("entry_count"), 0 } });
    return FakeResponse::json(
        QJsonObject { { QStringLiteral("id"), id },
            { QStringLiteral("kind"), QStringLiteral("ACCOUNT") },
            { QStringLiteral("created_at"), kNow }, { QStringLiteral("entries"), QJsonArray() } },
        201);
}

FakeResponse DevServerFinance::book(bool treasury, const QJsonObject &body)
{
    if (!DevServerKeys::previewed(body))
        return FakeResponse::error(
            409, QStringLiteral("İşlem önizlemeden sonra değişti; etkisini yeniden kontrol edin."));
    QList<Effect> effects;
    FakeResponse refusal;
    if (!effectsOf(treasury, body, &effects, &refusal))
        return refusal;
    const QString kind = text(body, QStringLiteral("kind"));
    if (treasury && kind == QLatin1String("ACCOUNT"))
        return createTreasuryAccount(body);
    const QString instruments = kFinance + QStringLiteral("instruments");
    if (kind == QLatin1String("INSTRUMENT_EVENT")
        && body.value(QStringLiteral("expected_revision")).toInt(-1)
            != m_fixtures.row(instruments, text(body, QStringLiteral("target_id")))
                   .value(QStringLiteral("revision"))
                   .toInt())
        return FakeResponse::error(
            409, QStringLiteral("Çek / senet başka bir işlemle değişti; yeniden açın."));
    const QString operationId = treasury
        ? QStringLiteral("top-%1").arg(121 + m_lastOperation++, 4, 10, QLatin1Char('0'))
        : QStringLiteral("op-%1").arg(500 + m_lastOperation++, 4, 10, QLatin1Char('0'));
    if (kind == QLatin1String("REVERSE")) {
        // What the settlements taken back had settled is owed again.
        for (const QString &reversed : markReversed(body))
            releaseAllocations(reversed);
    } else if (kind == QLatin1String("UNMATCH")) {
        releaseAllocations(QString(), text(body, QStringLiteral("target_id")));
    }
    const QString party = treasury
        ? QString()
        : text(account(false, text(body, QStringLiteral("account_id"))), QStringLiteral("name"));
    const QJsonArray allocated = treasury ? QJsonArray() : settleDues(body);
    DevDecimal::Value settled = 0;
    for (const QJsonValue &allocation : allocated)
        settled += DevDecimal::parse(text(allocation.toObject(), QStringLiteral("amount")));
    if (kind == QLatin1String("MATCH")) {
        const QString target = text(body, QStringLiteral("target_id"));
        QJsonArray rows = m_fixtures.rows(allocationsOf(target));
        for (const QJsonValue &allocation : allocated)
            rows.append(allocation);
        m_fixtures.putRows(allocationsOf(target), rows);
        addUnallocated(target, -settled);
    }
    QJsonArray entries;
    for (const Effect &effect : effects) {
        const QJsonObject record = account(effect.treasury, effect.accountId);
        setBalance(effect.treasury, effect.accountId,
            DevDecimal::parse(text(record, QStringLiteral("balance"))) + effect.delta);
        const QString entryId = effect.treasury
            ? QStringLiteral("tm-%1").arg(6000 + ++m_lastTreasuryEntry)
            : QStringLiteral("fe-%1").arg(++m_lastEntry, 4, 10, QLatin1Char('0'));
        addEntry(effect, body, operationId, entryId, party);
        if (!effect.treasury && kind == QLatin1String("PAYMENT")) {
            // What the payment settled of the dues it names; the rest is
            // unallocated.
            const QString ledger = ledgerOf(false, effect.accountId);
            QJsonObject row = m_fixtures.row(ledger, entryId);
            const DevDecimal::Value paid = effect.delta < 0 ? -effect.delta : effect.delta;
            row.insert(QStringLiteral("unallocated"), DevDecimal::format(paid - settled, 4));
            replaceEntry(ledger, row);
            m_fixtures.putRows(allocationsOf(entryId), allocated);
        }
        entries.append(QJsonObject { { QStringLiteral("id"), entryId } });
    }
    int instrumentEvents = 0;
    if (kind == QLatin1String("INSTRUMENT")) {
        const bool received = text(body, QStringLiteral("direction")) == QLatin1String("IN");
        m_fixtures.putRow(instruments,
            QJsonObject { { QStringLiteral("id"),
                              QStringLiteral("ins-%1").arg(
                                  DevFixtures::nextNumber(m_fixtures.rows(instruments)), 4, 10,
                                  QLatin1Char('0')) },
                { QStringLiteral("account_id"), text(body, QStringLiteral("account_id")) },
                { QStringLiteral("number"), text(body, QStringLiteral("number")) },
                { QStringLiteral("name"), party },
                { QStringLiteral("due_date"), text(body, QStringLiteral("due_date")) },
                { QStringLiteral("amount"),
                    DevDecimal::format(
                        DevDecimal::parse(text(body, QStringLiteral("amount"))), 4) },
                { QStringLiteral("status"),
                    received ? QStringLiteral("PORTFOLIO") : QStringLiteral("ISSUED") },
                { QStringLiteral("direction"), text(body, QStringLiteral("direction")) },
                { QStringLiteral("revision"), 1 },
                { QStringLiteral("endorsed_account_id"), QString() } });
        instrumentEvents = 1;
    } else if (kind == QLatin1String("INSTRUMENT_EVENT")) {
        QJsonObject instrument
            = m_fixtures.row(instruments, text(body, QStringLiteral("target_id")));
        instrument.insert(QStringLiteral("status"),
            transitions().value(text(body, QStringLiteral("transition"))));
        instrument.insert(
            QStringLiteral("revision"), instrument.value(QStringLiteral("revision")).toInt() + 1);
        if (body.contains(QStringLiteral("endorsed_account_id")))
            instrument.insert(QStringLiteral("endorsed_account_id"),
                body.value(QStringLiteral("endorsed_account_id")));
        m_fixtures.putRow(instruments, instrument);
        instrumentEvents = 1;
    }
    QJsonObject result { { QStringLiteral("id"), operationId }, { QStringLiteral("kind"), kind },
        { QStringLiteral("created_at"), kNow }, { QStringLiteral("entries"), entries } };
    if (!treasury) {
        result.insert(QStringLiteral("allocation_count"),
            body.value(QStringLiteral("allocations")).toArray().size());
        result.insert(QStringLiteral("instrument_event_count"), instrumentEvents);
    }
    return FakeResponse::json(result, 201);
}
