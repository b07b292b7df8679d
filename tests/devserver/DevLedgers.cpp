/*
 * Builds the ledgers of party accounts and treasury accounts in memory from fixture rows and
 * answers balances, remainders, dues, sources and loans from them. The constructor loads accounts
 * and stored entries, turns documents into further entries and money rows, and then sums up what
 * is allocated and reserved. The queries work their figures out from these lists on each call,
 * which is why stored figures are dropped at reading. On a party account a positive sum means that
 * the company is owed; the money row of a settlement bears the opposite sign of its ledger entry.
 */
#include "DevLedgers.h"

#include <QSet>

#include <algorithm>

namespace {

using Value = DevDecimal::Value;

const QString kApi = QStringLiteral("/api/v1");
const auto text = &DevFixtures::text;

Value magnitude(Value value)
{
    return value < 0 ? -value : value;
}

// Ledger figures are written with four decimals; `directoryAmount` and `purchaseFinance` write
// two.
QString amount4(Value value)
{
    return DevDecimal::format(value, 4);
}

// Reads a decimal kept as text. Another `key` takes a figure that `described` has added, such as
// "remaining".
Value amountOf(const QJsonObject &row, const char *key = "amount")
{
    return DevDecimal::parse(text(row, QLatin1String(key)));
}

// An entry that is neither a charge nor a settlement, such as a "REVERSAL", still counts in
// `balance` but has nothing remaining or unallocated.
bool isCharge(const QJsonObject &entry)
{
    return text(entry, QStringLiteral("kind")) == QLatin1String("CHARGE");
}

bool isSettlement(const QJsonObject &entry)
{
    return text(entry, QStringLiteral("kind")) == QLatin1String("SETTLEMENT");
}

// An entry without the flag counts as not reversed.
bool reversed(const QJsonObject &entry)
{
    return entry.value(QStringLiteral("is_reversed")).toBool();
}

// The statuses in which a cheque or note still stands for its charge.
bool standing(const QString &status)
{
    static const QSet<QString> statuses { QStringLiteral("PORTFOLIO"), QStringLiteral("DEPOSITED"),
        QStringLiteral("ENDORSED"), QStringLiteral("ISSUED") };
    return statuses.contains(status);
}

// The kind of treasury account that takes money of a payment method.
QString kindOfMethod(const QString &method)
{
    // Three methods name their kind directly. No method at all counts as cash, and any other text
    // goes to "OTHER".
    if (method == QLatin1String("BANK") || method == QLatin1String("CARD")
        || method == QLatin1String("CASH"))
        return method;
    return method.isEmpty() ? QStringLiteral("CASH") : QStringLiteral("OTHER");
}

// How a document is named on a ledger line.
QString documentLine(const DevBooking &booking)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("SALE"), QStringLiteral("Satış") },
        { QStringLiteral("INVOICE"), QStringLiteral("Satış faturası") },
        { QStringLiteral("DELIVERY"), QStringLiteral("Satış teslimi") },
        { QStringLiteral("PURCHASE_RECEIPT"), QStringLiteral("Alış teslimi") },
        { QStringLiteral("COLLECTION"), QStringLiteral("Tahsilat makbuzu") },
        { QStringLiteral("PAYMENT"), QStringLiteral("Ödeme makbuzu") },
    };
    return names.value(booking.kind) + QLatin1Char(' ') + booking.number;
}

// Whether the money of a document comes in: a sale, an invoice, a delivery
// and a collection are paid to the company; a purchase and a payment by it.
bool incoming(const DevBooking &booking)
{
    static const QSet<QString> kinds { QStringLiteral("SALE"), QStringLiteral("INVOICE"),
        QStringLiteral("DELIVERY"), QStringLiteral("COLLECTION") };
    // This steers the choice of treasury account in `readDocuments`; the sign of the money comes
    // from the booking's amount instead.
    return kinds.contains(booking.kind);
}

// The family under which entries and sources carry a document: "quotes" become deliveries, and
// what is neither purchase, quote nor sale is a receipt.
QString familyOf(const DevBooking &booking)
{
    if (booking.family == QLatin1String("purchases"))
        return QStringLiteral("PURCHASE");
    if (booking.family == QLatin1String("quotes"))
        return QStringLiteral("DELIVERY");
    return booking.family == QLatin1String("sales") ? QStringLiteral("SALE")
                                                    : QStringLiteral("RECEIPT");
}

} // namespace

// The order matters. Entries are read account by account, so the accounts come first. Documents
// need the accounts to find their party, the treasury accounts to place their money, and the
// stored entries to know which sources are already classified. `allocate` comes last because
// documents add settlements and allocations of their own. It adds to running sums, so a second run
// would double them.
DevLedgers::DevLedgers(const DevFixtures &fixtures)
    : m_fixtures(fixtures)
{
    readAccounts();
    readTreasury();
    readEntries();
    readDocuments();
    allocate();
}

// These paths are also the keys under which the fixtures hold the rows, so a change here changes
// what is read.
QString DevLedgers::accountsPath(bool treasury)
{
    return kApi
        + (treasury ? QStringLiteral("/treasury/accounts") : QStringLiteral("/finance/accounts"));
}

QString DevLedgers::accountPath(bool treasury, const QString &id)
{
    return accountsPath(treasury) + QLatin1Char('/') + id;
}

QString DevLedgers::ledgerPath(bool treasury, const QString &accountId)
{
    return accountPath(treasury, accountId) + QStringLiteral("/entries");
}

// Allocations are filed under the settlement's entry. What a charge has received is found through
// the `charge_id` of each row, as `allocate` does.
QString DevLedgers::allocationsPath(const QString &entryId)
{
    return kApi + QStringLiteral("/finance/entries/") + entryId + QStringLiteral("/allocations");
}

QString DevLedgers::instrumentsPath()
{
    return kApi + QStringLiteral("/finance/instruments");
}

QString DevLedgers::loansPath()
{
    return kApi + QStringLiteral("/finance/loans");
}

QString DevLedgers::sourcesPath()
{
    return kApi + QStringLiteral("/finance/sources");
}

QString DevLedgers::directoryAmount(Value value)
{
    return DevDecimal::format(value, 2);
}

// Writes to the fixtures alone. Ledgers built before the call do not list the new account, as
// their account list is filled in the constructor. An empty `partyId` is left out of the row.
QString DevLedgers::openAccount(
    DevFixtures &fixtures, const QString &name, const QString &partyKind, const QString &partyId)
{
    const QString id = fixtures.claim(QStringLiteral("fa-"));
    QJsonObject account { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
        { QStringLiteral("party_kind"), partyKind } };
    if (!partyId.isEmpty())
        account.insert(QStringLiteral("party_id"), partyId);
    fixtures.putRow(accountsPath(false), account, false);
    return id;
}

void DevLedgers::readAccounts()
{
    // A party's account bears the party's name as it stands now.
    QHash<QString, QString> names;
    // Customers and suppliers share one table; if an id stood in both lists, the supplier's name
    // would win, being read later.
    for (const char *list : { "/customers", "/suppliers" }) {
        for (const QJsonValue &row : m_fixtures.rows(kApi + QLatin1String(list)))
            names.insert(text(row.toObject(), QStringLiteral("id")),
                text(row.toObject(), QStringLiteral("name")));
    }
    for (const QJsonValue &value : m_fixtures.rows(accountsPath(false))) {
        QJsonObject account = value.toObject();
        const QString party = text(account, QStringLiteral("party_id"));
        if (names.contains(party))
            account.insert(QStringLiteral("name"), names.value(party));
        // `account` works these out again, so a stored copy could only go stale.
        for (const char *figure : { "balance", "unreviewed", "balance_meaning" })
            account.remove(QLatin1String(figure));
        // The size before the append is the index that the account is about to get. Both lines
        // must stay in this order.
        m_accountAt.insert(text(account, QStringLiteral("id")), m_accounts.size());
        m_accounts.append(account);
    }
}

void DevLedgers::readTreasury()
{
    for (const QJsonValue &value : m_fixtures.rows(accountsPath(true))) {
        QJsonObject account = value.toObject();
        account.remove(QStringLiteral("balance"));
        account.remove(QStringLiteral("entry_count"));
        m_treasuryAccounts.append(account);
        const QString id = text(account, QStringLiteral("id"));
        // The subscript creates the list even for an account without movements.
        // `m_treasury.contains` can therefore serve elsewhere as the test for a known treasury
        // account.
        QList<QJsonObject> &rows = m_treasury[id];
        for (const QJsonValue &row : m_fixtures.rows(ledgerPath(true, id)))
            rows.append(row.toObject());
    }
}

// Drops the figures that `described` computes and notes the entry's account, so that `entry` can
// go from an id straight to the right ledger. Entries must come in through here, or they cannot be
// found by id.
void DevLedgers::addEntry(const QString &accountId, const QJsonObject &entry)
{
    QJsonObject stored = entry;
    for (const char *figure : { "remaining", "reserved", "unallocated" })
        stored.remove(QLatin1String(figure));
    stored.insert(QStringLiteral("account_id"), accountId);
    m_entryAccount.insert(text(stored, QStringLiteral("id")), accountId);
    m_entries[accountId].append(stored);
}

// Money for an empty or unknown account is dropped without a sign. The settlement on the party's
// ledger stays, so a missing treasury account shows up as a movement that is not there.
void DevLedgers::addTreasury(const QString &accountId, const QJsonObject &row)
{
    if (!accountId.isEmpty() && m_treasury.contains(accountId))
        m_treasury[accountId].append(row);
}

void DevLedgers::readEntries()
{
    for (const QJsonObject &account : std::as_const(m_accounts)) {
        const QString id = text(account, QStringLiteral("id"));
        for (const QJsonValue &entry : m_fixtures.rows(ledgerPath(false, id)))
            addEntry(id, entry.toObject());
    }
}

// Turns each booking into ledger rows. A document with neither "CASH" nor "TERM" as its mode
// becomes a source to be classified; "TERM" gives an open charge; "CASH" gives a charge, its
// settlement and the money; a receipt gives a settlement and the money. A cash sale of 100 thus
// books a charge of 100, a settlement of -100 and 100 in the treasury, which leaves the party's
// balance at 0.
void DevLedgers::readDocuments()
{
    // The legacy sources that a classification has taken into the books.
    QSet<QString> classified;
    for (const auto &entries : std::as_const(m_entries)) {
        for (const QJsonObject &entry : entries)
            classified.insert(text(entry, QStringLiteral("source_id")));
    }
    // The lookup passed in gives a booking its account by the same rules that `purchaseFinance`
    // uses.
    const QList<DevBooking> bookings = DevBookings::read(m_fixtures,
        [this](const QString &party, const QString &name) { return accountOfParty(party, name); });
    for (const DevBooking &booking : bookings) {
        // An unknown account gives the index -1, for which `value` returns an empty object, and so
        // an empty name rather than an access out of range.
        const QString name = text(
            m_accounts.value(m_accountAt.value(booking.accountId, -1)), QStringLiteral("name"));
        const bool receipt = booking.family == QLatin1String("forms");
        if (!receipt && booking.mode != QLatin1String("CASH")
            && booking.mode != QLatin1String("TERM")) {
            // Built from the booking's id, so it is the same at each build and can be matched with
            // the `source_id` of a classified entry.
            const QString source = QStringLiteral("src-") + booking.id;
            if (!classified.contains(source))
                m_documentSources.append(QJsonObject { { QStringLiteral("id"), source },
                    { QStringLiteral("account_id"), booking.accountId },
                    { QStringLiteral("document_no"), booking.number },
                    { QStringLiteral("name"), name },
                    { QStringLiteral("document_date"), booking.date },
                    { QStringLiteral("amount"), amount4(booking.amount) },
                    { QStringLiteral("family"), familyOf(booking) },
                    { QStringLiteral("entry_kind"), QStringLiteral("CHARGE") } });
            continue;
        }
        // What the entries of one booking have in common; each copies it and overrides what
        // differs. The operation kind "DOCUMENT" keeps these settlements out of
        // `unbookedSettlements`, which counts those of "CLASSIFY".
        const QJsonObject base { { QStringLiteral("entry_date"), booking.date },
            { QStringLiteral("due_date"), QString() }, { QStringLiteral("is_reversed"), false },
            { QStringLiteral("operation_kind"), QStringLiteral("DOCUMENT") },
            { QStringLiteral("operation_id"), booking.id },
            { QStringLiteral("source_family"), familyOf(booking) },
            { QStringLiteral("document_no"), booking.number } };
        QString settlementId;
        // The signed amount that the settlement puts on the party's ledger. A receipt brings its
        // own sign; a document paid at once turns its charge's sign round further down.
        Value settled = booking.amount;
        if (!receipt) {
            QJsonObject charge = base;
            charge.insert(QStringLiteral("id"), QStringLiteral("fe-") + booking.id);
            charge.insert(QStringLiteral("kind"), QStringLiteral("CHARGE"));
            charge.insert(QStringLiteral("description"), documentLine(booking));
            charge.insert(QStringLiteral("amount"), amount4(booking.amount));
            if (booking.mode == QLatin1String("TERM"))
                charge.insert(QStringLiteral("due_date"), booking.dueDate);
            addEntry(booking.accountId, charge);
            // Lets `purchaseFinance` get from a purchase to its charge.
            if (booking.family == QLatin1String("purchases"))
                m_purchaseCharges.insert(booking.id, text(charge, QStringLiteral("id")));
            // A charge on term ends here: no settlement and no money until a receipt or another
            // entry brings them.
            if (booking.mode != QLatin1String("CASH"))
                continue;
            // Paid at once: a settlement of the whole, allocated to it.
            settlementId = QStringLiteral("fe-") + booking.id + QStringLiteral("-odeme");
            settled = -booking.amount;
            // The fixtures have no row for this allocation, so it is kept here and `allocations`
            // adds it. Its amount is without sign, like the sums in `allocate`.
            m_implicit.insert(settlementId,
                QJsonObject { { QStringLiteral("id"), QStringLiteral("al-") + booking.id },
                    { QStringLiteral("description"),
                        booking.number + QStringLiteral(" · ") + name },
                    { QStringLiteral("amount"), amount4(magnitude(booking.amount)) },
                    { QStringLiteral("charge_id"), charge.value(QStringLiteral("id")) } });
        } else {
            settlementId = QStringLiteral("fe-") + booking.id;
        }
        QJsonObject settlement = base;
        settlement.insert(QStringLiteral("id"), settlementId);
        settlement.insert(QStringLiteral("kind"), QStringLiteral("SETTLEMENT"));
        settlement.insert(QStringLiteral("description"),
            receipt ? documentLine(booking) : QStringLiteral("Peşin ödeme · ") + booking.number);
        settlement.insert(QStringLiteral("amount"), amount4(settled));
        // The settlement stays on the ledger when it is taken back. The flag makes `allocate` skip
        // it, so the charges it had paid are open again.
        settlement.insert(QStringLiteral("is_reversed"), !booking.reversalId.isEmpty());
        addEntry(booking.accountId, settlement);
        // The money, in the treasury account named, else the main one of
        // its method for the direction it moves in.
        QString cash = booking.treasuryId;
        if (cash.isEmpty() || !m_treasury.contains(cash))
            cash = mainTreasuryAccount(booking.method, incoming(booking));
        // The sign is the reverse of the settlement's: -100 on the party's ledger is 100 into the
        // treasury account. `finance_entry_id` ties the two together.
        const QJsonObject money { { QStringLiteral("id"), QStringLiteral("tm-") + booking.id },
            { QStringLiteral("entry_date"), booking.date },
            { QStringLiteral("description"), documentLine(booking) },
            { QStringLiteral("reference"), booking.reference },
            { QStringLiteral("amount"), amount4(-settled) }, { QStringLiteral("party_name"), name },
            { QStringLiteral("party_account_id"), booking.accountId },
            { QStringLiteral("finance_entry_id"), settlementId },
            { QStringLiteral("document_no"), booking.number },
            { QStringLiteral("family"), familyOf(booking) },
            { QStringLiteral("source_id"), booking.id } };
        addTreasury(cash, money);
        if (booking.reversalId.isEmpty())
            continue;
        // The reversal of a receipt takes back its settlement and its money.
        QJsonObject back = base;
        back.insert(QStringLiteral("id"), QStringLiteral("fe-") + booking.reversalId);
        back.insert(QStringLiteral("kind"), QStringLiteral("REVERSAL"));
        back.insert(QStringLiteral("description"),
            QStringLiteral("Makbuz ters kaydı ") + booking.reversalNumber);
        back.insert(QStringLiteral("entry_date"), booking.reversalDate);
        // The opposite of the settlement, so that the two add up to nothing in `balance`, which
        // sums reversed entries as well.
        back.insert(QStringLiteral("amount"), amount4(-settled));
        back.insert(QStringLiteral("operation_id"), booking.reversalId);
        back.insert(QStringLiteral("document_no"), booking.reversalNumber);
        addEntry(booking.accountId, back);
        // A copy of the first movement with the sign turned, booked to the same treasury account.
        // `reversal_of_id` is what `treasuryEntries` reads to mark the first one as reversed.
        QJsonObject moneyBack = money;
        moneyBack.insert(QStringLiteral("id"), QStringLiteral("tm-") + booking.reversalId);
        moneyBack.insert(QStringLiteral("entry_date"), booking.reversalDate);
        moneyBack.insert(QStringLiteral("description"),
            QStringLiteral("Makbuz ters kaydı ") + booking.reversalNumber);
        moneyBack.insert(QStringLiteral("amount"), amount4(settled));
        moneyBack.insert(QStringLiteral("finance_entry_id"), back.value(QStringLiteral("id")));
        moneyBack.insert(QStringLiteral("reversal_of_id"), money.value(QStringLiteral("id")));
        moneyBack.insert(QStringLiteral("document_no"), booking.reversalNumber);
        moneyBack.insert(QStringLiteral("source_id"), booking.reversalId);
        addTreasury(cash, moneyBack);
    }
}

// Sums up, without signs, what each settlement has given, what each charge has received and what
// standing instruments hold back. `described` sets these sums against the signed amounts. For a
// settlement of -100 with allocations of 60 and 10, the settlement has given 70 and the two
// charges have received 60 and 10.
void DevLedgers::allocate()
{
    for (const auto &entries : std::as_const(m_entries)) {
        for (const QJsonObject &entry : entries) {
            if (!isSettlement(entry) || reversed(entry))
                continue;
            const QString id = text(entry, QStringLiteral("id"));
            for (const QJsonValue &value : allocations(id)) {
                const QJsonObject allocation = value.toObject();
                const Value amount = magnitude(amountOf(allocation));
                m_allocatedFrom[id] += amount;
                const QString charge = text(allocation, QStringLiteral("charge_id"));
                // An allocation that names no charge still uses up its settlement.
                if (!charge.isEmpty())
                    m_allocatedTo[charge] += amount;
            }
        }
    }
    for (const QJsonValue &value : m_fixtures.rows(instrumentsPath())) {
        const QJsonObject instrument = value.toObject();
        const QString charge = text(instrument, QStringLiteral("charge_id"));
        // An instrument in any other status no longer holds back a part of the charge. Several on
        // one charge add up: two of 30 reserve 60.
        if (!charge.isEmpty() && standing(text(instrument, QStringLiteral("status"))))
            m_reserved[charge] += magnitude(amountOf(instrument));
    }
}

QJsonArray DevLedgers::allocations(const QString &settlementId) const
{
    QJsonArray rows = m_fixtures.rows(allocationsPath(settlementId));
    if (m_implicit.contains(settlementId))
        rows.append(m_implicit.value(settlementId));
    return rows;
}

// Adds the three computed figures to a copy of the entry. All three are present on each entry, at
// zero where they do not apply, so a reader need not test for them. A settlement of -100 that has
// given 70 has 30 unallocated, without a sign.
QJsonObject DevLedgers::described(QJsonObject entry) const
{
    const QString id = text(entry, QStringLiteral("id"));
    const Value amount = amountOf(entry);
    Value remaining = 0;
    Value reserved = 0;
    Value unallocated = 0;
    if (isCharge(entry) && !reversed(entry)) {
        const Value allocated = m_allocatedTo.value(id);
        // The allocated sum has no sign, so it is added to a negative charge: -100 with 40
        // received leaves -60.
        remaining = amount < 0 ? amount + allocated : amount - allocated;
        // Capped at what remains, then given its sign. With -60 remaining and instruments of 80,
        // -60 is reserved, and `dues` shows 0 available instead of 20 on the other side.
        reserved = qMin(m_reserved.value(id), magnitude(remaining));
        if (remaining < 0)
            reserved = -reserved;
    } else if (isSettlement(entry) && !reversed(entry)) {
        unallocated = magnitude(amount) - m_allocatedFrom.value(id);
    }
    entry.insert(QStringLiteral("remaining"), amount4(remaining));
    entry.insert(QStringLiteral("reserved"), amount4(reserved));
    entry.insert(QStringLiteral("unallocated"), amount4(unallocated));
    return entry;
}

// Dates are compared as text, which gives the order of days when the year comes first. The sort is
// stable, so rows of one day keep the order in which they were added.
QJsonArray DevLedgers::newestFirst(const QList<QJsonObject> &rows) const
{
    QList<QJsonObject> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return text(a, QStringLiteral("entry_date")) > text(b, QStringLiteral("entry_date"));
    });
    QJsonArray answer;
    for (const QJsonObject &row : sorted)
        answer.append(row);
    return answer;
}

// Reversed entries are summed too, because the entry that takes them back is also on the ledger.
// Leaving out one of the pair would shift the balance. An unknown account gives 0.
Value DevLedgers::balance(const QString &accountId) const
{
    Value sum = 0;
    for (const QJsonObject &entry : m_entries.value(accountId))
        sum += amountOf(entry);
    return sum;
}

// An unknown id gives an empty object.
QJsonObject DevLedgers::account(const QString &id) const
{
    if (!m_accountAt.contains(id))
        return {};
    QJsonObject account = m_accounts.at(m_accountAt.value(id));
    const Value sum = balance(id);
    int unreviewed = 0;
    // Each comparison adds 0 or 1. `sources` holds the stored ones and those from documents, so
    // both count as unreviewed.
    for (const QJsonValue &source : sources())
        unreviewed += text(source.toObject(), QStringLiteral("account_id")) == id;
    account.insert(QStringLiteral("balance"), amount4(sum));
    account.insert(QStringLiteral("unreviewed"), unreviewed);
    account.insert(QStringLiteral("balance_meaning"),
        sum > 0       ? QStringLiteral("Firma alacaklı")
            : sum < 0 ? QStringLiteral("Firma borçlu")
                      : QStringLiteral("Bakiye yok"));
    return account;
}

// Goes through `account` for each row, so that the list and the single answer show the same
// balance; only the wording of its meaning is left out.
QJsonArray DevLedgers::accounts() const
{
    QJsonArray rows;
    for (const QJsonObject &row : m_accounts) {
        QJsonObject listed = account(text(row, QStringLiteral("id")));
        listed.remove(QStringLiteral("balance_meaning"));
        rows.append(listed);
    }
    return rows;
}

// Tries the surest link first: the account that the party's row names, then the account that names
// the party, then an account of the same name, and last a party of that name with a linked
// account. The first match wins, so among accounts of one name the earliest is taken. An empty
// result means that no step found an account.
QString DevLedgers::accountOfParty(const QString &partyId, const QString &name) const
{
    for (const char *list : { "/customers", "/suppliers" }) {
        const QJsonObject party = m_fixtures.row(kApi + QLatin1String(list), partyId);
        const QString linked = text(party, QStringLiteral("finance_account_id"));
        // A link counts only if that account was loaded; otherwise the search goes on.
        if (!linked.isEmpty() && m_accountAt.contains(linked))
            return linked;
    }
    for (const QJsonObject &account : m_accounts) {
        if (!partyId.isEmpty() && text(account, QStringLiteral("party_id")) == partyId)
            return text(account, QStringLiteral("id"));
    }
    if (name.isEmpty())
        return {};
    for (const QJsonObject &account : m_accounts) {
        if (text(account, QStringLiteral("name")) == name)
            return text(account, QStringLiteral("id"));
    }
    // Reaches an account that is linked from the party's side alone and bears a different name,
    // which the steps before cannot find by name.
    for (const char *list : { "/customers", "/suppliers" }) {
        for (const QJsonValue &row : m_fixtures.rows(kApi + QLatin1String(list))) {
            const QString linked = text(row.toObject(), QStringLiteral("finance_account_id"));
            if (text(row.toObject(), QStringLiteral("name")) == name
                && m_accountAt.contains(linked))
                return linked;
        }
    }
    return {};
}

QJsonArray DevLedgers::entries(const QString &accountId) const
{
    QList<QJsonObject> rows;
    for (const QJsonObject &entry : m_entries.value(accountId))
        rows.append(described(entry));
    return newestFirst(rows);
}

// Gives the entry with its computed figures, or an empty object for an id that no ledger has.
// `purchaseFinance` relies on the latter when a purchase has no charge.
QJsonObject DevLedgers::entry(const QString &entryId) const
{
    const QString accountId = m_entryAccount.value(entryId);
    for (const QJsonObject &entry : m_entries.value(accountId)) {
        if (text(entry, QStringLiteral("id")) == entryId)
            return described(entry);
    }
    return {};
}

// Lists the charges of all accounts that still have something remaining. Signs are kept: a charge
// with -100 remaining and -60 reserved shows -40 available.
QJsonArray DevLedgers::dues() const
{
    QList<QJsonObject> dues;
    for (const QJsonObject &account : m_accounts) {
        const QString id = text(account, QStringLiteral("id"));
        for (const QJsonValue &value : entries(id)) {
            const QJsonObject entry = value.toObject();
            // A loan is followed by its plan, not among the dues.
            if (!isCharge(entry) || reversed(entry)
                || text(entry, QStringLiteral("operation_kind")) == QLatin1String("LOAN"))
                continue;
            const Value remaining = amountOf(entry, "remaining");
            // Fully settled. A charge wholly covered by instruments stays in the list, with
            // nothing available.
            if (remaining == 0)
                continue;
            const Value reserved = amountOf(entry, "reserved");
            const QString number = text(entry, QStringLiteral("document_no"));
            dues.append(QJsonObject { { QStringLiteral("id"), entry.value(QStringLiteral("id")) },
                { QStringLiteral("account_id"), id },
                { QStringLiteral("name"), text(account, QStringLiteral("name")) },
                { QStringLiteral("description"),
                    number.isEmpty() ? entry.value(QStringLiteral("description")) : number },
                { QStringLiteral("due_date"), entry.value(QStringLiteral("due_date")) },
                { QStringLiteral("amount"), entry.value(QStringLiteral("amount")) },
                { QStringLiteral("remaining"), amount4(remaining) },
                { QStringLiteral("available"), amount4(remaining - reserved) },
                { QStringLiteral("reserved"), amount4(reserved) } });
        }
    }
    // The oldest due first; a charge without a due day last.
    std::stable_sort(dues.begin(), dues.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QString left = text(a, QStringLiteral("due_date"));
        const QString right = text(b, QStringLiteral("due_date"));
        // When just one of the two has no due day, the dated one goes first. Two without a day
        // compare as equal and keep their order.
        if (left.isEmpty() != right.isEmpty())
            return right.isEmpty();
        return left < right;
    });
    QJsonArray rows;
    for (const QJsonObject &due : dues)
        rows.append(due);
    return rows;
}

// The stored sources first, then those that `readDocuments` found unclassified. `account` and
// `source` both go through here, so they see the same set.
QJsonArray DevLedgers::sources() const
{
    QJsonArray rows = m_fixtures.rows(sourcesPath());
    for (const QJsonObject &source : m_documentSources)
        rows.append(source);
    return rows;
}

QJsonObject DevLedgers::source(const QString &id) const
{
    for (const QJsonValue &row : sources()) {
        if (text(row.toObject(), QStringLiteral("id")) == id)
            return row.toObject();
    }
    return {};
}

QJsonArray DevLedgers::loans() const
{
    QJsonArray rows;
    for (const QJsonValue &value : m_fixtures.rows(loansPath())) {
        QJsonObject loan = value.toObject();
        // The balance of the loan's whole account; anything else booked there is part of it.
        loan.insert(
            QStringLiteral("balance"), amount4(balance(text(loan, QStringLiteral("account_id")))));
        rows.append(loan);
    }
    return rows;
}

// The payment state of a purchase. The answer starts as "UNREVIEWED" with empty figures and is
// returned early when there is nothing to pay or no charge. Figures are without sign, as the
// direction says "OUT": a charge of -1000 with -400 remaining gives 400 remaining, 600 paid and
// "OPEN".
QJsonObject DevLedgers::purchaseFinance(const QJsonObject &receipt) const
{
    const QString id = text(receipt, QStringLiteral("id"));
    QString number = text(receipt, QStringLiteral("receipt_no"));
    if (number.isEmpty())
        number = text(receipt, QStringLiteral("document_no"));
    // The name in the supplier snapshot serves when the supplier's id leads to no account.
    const QString accountId = accountOfParty(text(receipt, QStringLiteral("supplier_id")),
        receipt.value(QStringLiteral("supplier_snapshot")).toObject().value("name").toString());
    QJsonObject finance { { QStringLiteral("charge_id"), QJsonValue::Null },
        { QStringLiteral("account_id"), accountId.isEmpty() ? QJsonValue() : accountId },
        { QStringLiteral("status"), QStringLiteral("UNREVIEWED") },
        { QStringLiteral("remaining"), QJsonValue::Null },
        { QStringLiteral("paid"), QJsonValue::Null },
        { QStringLiteral("due_date"), QJsonValue::Null },
        { QStringLiteral("direction"), QStringLiteral("OUT") },
        { QStringLiteral("document_no"), number } };
    if (DevDecimal::parse(text(receipt, QStringLiteral("grand_total"))) == 0) {
        finance.insert(QStringLiteral("status"), QStringLiteral("NO_AMOUNT"));
        return finance;
    }
    // Empty for a purchase that is still a source, since such a booking gets no charge in
    // `readDocuments`.
    const QJsonObject charge = entry(m_purchaseCharges.value(id));
    if (charge.isEmpty())
        return finance;
    const Value left = magnitude(amountOf(charge, "remaining"));
    finance.insert(QStringLiteral("charge_id"), charge.value(QStringLiteral("id")));
    finance.insert(QStringLiteral("remaining"), DevDecimal::format(left, 2));
    finance.insert(
        QStringLiteral("paid"), DevDecimal::format(magnitude(amountOf(charge)) - left, 2));
    finance.insert(
        QStringLiteral("status"), left == 0 ? QStringLiteral("PAID") : QStringLiteral("OPEN"));
    const QString due = text(charge, QStringLiteral("due_date"));
    // The charge keeps an empty text for no due day; here that becomes null.
    finance.insert(QStringLiteral("due_date"), due.isEmpty() ? QJsonValue() : QJsonValue(due));
    return finance;
}

// Sums all movements, the reversed ones as well, since the row that takes one back cancels it.
Value DevLedgers::treasuryBalance(const QString &accountId) const
{
    Value sum = 0;
    for (const QJsonObject &row : m_treasury.value(accountId))
        sum += amountOf(row);
    return sum;
}

QJsonObject DevLedgers::treasuryAccount(const QString &id) const
{
    // The loop takes a copy, so the computed figures do not end up in the stored account.
    for (QJsonObject account : m_treasuryAccounts) {
        if (text(account, QStringLiteral("id")) != id)
            continue;
        account.insert(QStringLiteral("balance"), amount4(treasuryBalance(id)));
        account.insert(QStringLiteral("entry_count"), int(m_treasury.value(id).size()));
        return account;
    }
    return {};
}

QJsonArray DevLedgers::treasuryAccounts() const
{
    QJsonArray rows;
    for (const QJsonObject &account : m_treasuryAccounts)
        rows.append(treasuryAccount(text(account, QStringLiteral("id"))));
    return rows;
}

QJsonArray DevLedgers::treasuryEntries(const QString &accountId) const
{
    // A movement that a later one takes back shows as reversed.
    QSet<QString> reversedRows;
    // All treasury accounts are searched, so that a movement is marked even if the row that takes
    // it back lies on another account.
    for (const auto &rows : std::as_const(m_treasury)) {
        for (const QJsonObject &row : rows)
            reversedRows.insert(text(row, QStringLiteral("reversal_of_id")));
    }
    QList<QJsonObject> rows = m_treasury.value(accountId);
    for (QJsonObject &row : rows)
        row.insert(
            QStringLiteral("is_reversed"), reversedRows.contains(text(row, QStringLiteral("id"))));
    return newestFirst(rows);
}

// `accountId` may be null; it is set on a match and left as it was otherwise. An empty id matches
// nothing, even a row without an id.
QJsonObject DevLedgers::treasuryEntry(const QString &entryId, QString *accountId) const
{
    for (auto it = m_treasury.constBegin(); it != m_treasury.constEnd(); ++it) {
        for (const QJsonObject &row : it.value()) {
            if (!entryId.isEmpty() && text(row, QStringLiteral("id")) == entryId) {
                if (accountId)
                    *accountId = it.key();
                return row;
            }
        }
    }
    return {};
}

// Counts the settlements from a classification that no treasury row points to through
// `finance_entry_id`: settled on the party's ledger, but with no money booked. Reversed ones are
// left out.
int DevLedgers::unbookedSettlements() const
{
    QSet<QString> booked;
    for (const auto &rows : std::as_const(m_treasury)) {
        for (const QJsonObject &row : rows)
            booked.insert(text(row, QStringLiteral("finance_entry_id")));
    }
    int count = 0;
    for (const auto &entries : std::as_const(m_entries)) {
        for (const QJsonObject &entry : entries) {
            count += isSettlement(entry) && !reversed(entry)
                && text(entry, QStringLiteral("operation_kind")) == QLatin1String("CLASSIFY")
                && !booked.contains(text(entry, QStringLiteral("id")));
        }
    }
    return count;
}

// Takes the first main account of the method's kind that serves both directions or the one asked
// for. Failing that, the first account of the kind will do, main or not. Without any account of
// the kind the result is empty, and `addTreasury` then books no money.
QString DevLedgers::mainTreasuryAccount(const QString &method, bool incoming) const
{
    const QString kind = kindOfMethod(method);
    const QString direction = incoming ? QStringLiteral("IN") : QStringLiteral("OUT");
    QString first;
    for (const QJsonObject &account : m_treasuryAccounts) {
        if (text(account, QStringLiteral("kind")) != kind)
            continue;
        const QString serves = text(account, QStringLiteral("main_for"));
        if (account.value(QStringLiteral("is_main")).toBool()
            && (serves.isEmpty() || serves == direction))
            return text(account, QStringLiteral("id"));
        if (first.isEmpty())
            first = text(account, QStringLiteral("id"));
    }
    return first;
}
