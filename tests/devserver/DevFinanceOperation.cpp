/*
 * Checks, previews and books one finance or treasury operation described by a JSON body. check()
 * validates the body and collects what it would do: the balance changes, the allocations to
 * charges and the entries to reverse. preview() turns the changes into balances before and after,
 * while book() writes the ledger entries, treasury rows and side records from the same collected
 * state, so it needs a successful check() on the same object first. On a party's account a
 * positive amount is owed to the company and a negative one is owed by it; on a treasury account a
 * positive amount is money coming in.
 */
#include "DevFinanceOperation.h"

#include "DevRecordsInUse.h"
#include "DevServerKeys.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

using Value = DevDecimal::Value;

const auto text = &DevFixtures::text;

Value magnitude(Value value)
{
    return value < 0 ? -value : value;
}

QString amount4(Value value)
{
    return DevDecimal::format(value, 4);
}

// A calendar day written as "yyyy-MM-dd".
bool realDay(const QString &day)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern fixes the written form and QDate then rules out days the calendar lacks:
    // "2026-02-30" passes the first test and fails the second.
    return form.match(day).hasMatch() && QDate::fromString(day, Qt::ISODate).isValid();
}

// The status a cheque's or note's transition leaves, and the statuses it
// may start from (a received one only may go to the bank or be endorsed).
struct Transition
{
    const char *to;
    QStringList from;
    bool receivedOnly;
};

// The table is the whole state machine of cheques and notes. BOUNCED, RETURNED and CANCELLED start
// no transition, so they are final, and CLEARED can only go on to BOUNCED. A new status has to be
// added to the "from" lists of the transitions that may leave it, or an instrument that reaches it
// stays there.
const QHash<QString, Transition> &transitions()
{
    static const QHash<QString, Transition> table {
        { QStringLiteral("DEPOSIT"), { "DEPOSITED", { QStringLiteral("PORTFOLIO") }, true } },
        { QStringLiteral("ENDORSE"), { "ENDORSED", { QStringLiteral("PORTFOLIO") }, true } },
        { QStringLiteral("CLEAR"),
            { "CLEARED",
                { QStringLiteral("PORTFOLIO"), QStringLiteral("ISSUED"),
                    QStringLiteral("DEPOSITED"), QStringLiteral("ENDORSED") },
                false } },
        { QStringLiteral("BOUNCE"),
            { "BOUNCED",
                { QStringLiteral("PORTFOLIO"), QStringLiteral("ISSUED"),
                    QStringLiteral("DEPOSITED"), QStringLiteral("ENDORSED"),
                    QStringLiteral("CLEARED") },
                false } },
        { QStringLiteral("RETURN"),
            { "RETURNED",
                { QStringLiteral("PORTFOLIO"), QStringLiteral("DEPOSITED"),
                    QStringLiteral("ENDORSED") },
                false } },
        { QStringLiteral("CANCEL"), { "CANCELLED", { QStringLiteral("ISSUED") }, false } },
    };
    return table;
}

// Serves both as the payment methods and as the kinds of treasury account, so a value added here
// is accepted in both places.
const QStringList kMethods { QStringLiteral("CASH"), QStringLiteral("BANK"), QStringLiteral("CARD"),
    QStringLiteral("OTHER") };

} // namespace

// The kind is read once and picks the branch in both check() and book(). The treasury flag is
// needed beside it because "OPENING" and "REVERSE" exist on both sides and are handled
// differently.
DevFinanceOperation::DevFinanceOperation(
    DevFixtures &fixtures, bool treasury, const QJsonObject &body)
    : m_fixtures(fixtures)
    , m_books(fixtures)
    , m_treasury(treasury)
    , m_body(body)
    , m_kind(text(body, QStringLiteral("kind")))
{
}

// Returns false every time, so a check can end with "return refuse(...)". The answer waits in
// m_refusal until check() hands it to the caller.
bool DevFinanceOperation::refuse(const QString &message, const QString &field)
{
    m_refusal = DevFixtures::refused(message, field);
    return false;
}

// The effects and allocations are emptied first, so checking the same operation twice doesn't
// count them twice. The caller's refusal is written only when the check fails.
bool DevFinanceOperation::check(FakeResponse *refusal)
{
    m_effects.clear();
    m_allocations.clear();
    const bool taken = m_treasury ? checkTreasury() : checkFinance();
    if (!taken)
        *refusal = m_refusal;
    return taken;
}

// Notes a change of balance without writing anything. The order of the calls matters: book() and
// bookLoan() read effects by position, with the party's at 0 and the treasury's at 1. A name is
// passed in when the account can't supply one, as for a lender whose account isn't open yet.
void DevFinanceOperation::effect(
    bool treasury, const QString &accountId, Value delta, const QString &name)
{
    const QJsonObject account
        = treasury ? m_books.treasuryAccount(accountId) : m_books.account(accountId);
    m_effects.append({ treasury, accountId,
        name.isEmpty() ? text(account, QStringLiteral("name")) : name, delta });
}

// What counts as missing depends on the key. An optional "due_date" may be absent, null or empty.
// An optional "entry_date" may only be absent: sent as null or "" it is refused. A required day is
// refused in all three cases.
bool DevFinanceOperation::checkDay(const char *key, bool required)
{
    const QJsonValue value = m_body.value(QLatin1String(key));
    const QString day = value.toString();
    if (value.isUndefined() || value.isNull() || day.isEmpty()) {
        // An operation without its day is booked on the business day; a
        // day sent empty is none.
        if (!required && (value.isUndefined() || qstrcmp(key, "entry_date") != 0))
            return true;
        return refuse(QStringLiteral("Tarih gerekli."), QLatin1String(key));
    }
    if (!value.isString() || !realDay(day))
        return refuse(
            QStringLiteral("Tarih geçersiz; gerçek bir takvim günü girin."), QLatin1String(key));
    return true;
}

// Leaves the amount in m_amount for the later steps, so it has to run before them. As zero and
// negative amounts are refused, m_amount carries no sign of its own; each kind of operation gives
// it one from its direction.
bool DevFinanceOperation::checkAmount(const char *key)
{
    if (!DevDecimal::read(text(m_body, QLatin1String(key)), &m_amount, DevDecimal::kAmount)
        || m_amount <= 0)
        return refuse(QStringLiteral("Tutar sıfırdan büyük olmalı."), QLatin1String(key));
    return true;
}

bool DevFinanceOperation::checkAccount()
{
    if (m_books.account(text(m_body, QStringLiteral("account_id"))).isEmpty())
        return refuse(QStringLiteral("Cari hesap bulunamadı."), QStringLiteral("account_id"));
    return true;
}

// Decides whether an account may be used when its customer or supplier is out of use. New debt is
// refused outright, while a settlement is weighed against the open balance, so the amount must
// have been read by checkAmount() first. Accounts of other parties, such as a lender, pass without
// a test.
bool DevFinanceOperation::checkPartyInUse(bool settling, bool incoming)
{
    const QString accountId = text(m_body, QStringLiteral("account_id"));
    const QJsonObject account = m_books.account(accountId);
    const QString partyKind = text(account, QStringLiteral("party_kind"));
    using Kind = DevRecordsInUse::Kind;
    Kind kind = Kind::Customer;
    if (partyKind == QLatin1String("SUPPLIER"))
        kind = Kind::Supplier;
    else if (partyKind != QLatin1String("CUSTOMER"))
        return true;
    const QString name = DevRecordsInUse::nameIfOutOfUse(
        m_fixtures, kind, text(account, QStringLiteral("party_id")));
    if (name.isEmpty())
        return true;
    if (!settling)
        return refuse(DevRecordsInUse::sentence(kind, name), QStringLiteral("account_id"));
    // What this direction settles: money in, what the party owes; money
    // out, what the company owes.
    const Value balance = m_books.balance(accountId);
    // The balance is turned so that what this direction can settle is positive. With a balance of
    // -300 the company owes 300: a payment out passes 300 on, a collection passes -300. settles()
    // fills in m_refusal itself, so its result is returned as it is.
    return DevRecordsInUse::settles(
        kind, name, incoming ? balance : -balance, m_amount, &m_refusal);
}

// Checks the wanted allocations one by one and keeps those that pass in m_allocations for
// allocate(). An empty list passes, which lets a payment be booked with nothing allocated;
// checkMatch() rules that out for itself. An allocation must fit within what is left of its
// charge, and all of them together within `limit`.
bool DevFinanceOperation::checkAllocations(const QString &accountId, Value limit, bool incoming)
{
    const QJsonArray sent = m_body.value(QStringLiteral("allocations")).toArray();
    // Sums what this request gives to each charge, because the same charge may be named twice.
    // With 80 remaining, two allocations of 50 each fit alone, but the second brings the sum to
    // 100 and is refused.
    QHash<QString, Value> byCharge;
    Value total = 0;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const QJsonObject allocation = sent.at(i).toObject();
        // Points the refusal at the element in question: a bad amount in the second allocation is
        // reported at "allocations.1.amount".
        const QString at = QStringLiteral("allocations.%1.").arg(i);
        const QString chargeId = text(allocation, QStringLiteral("charge_id"));
        if (chargeId.isEmpty())
            return refuse(QStringLiteral("Eşleştirilecek açık borç / alacak belgesini seçin."),
                at + QStringLiteral("charge_id"));
        const QJsonObject charge = m_books.entry(chargeId);
        // An id that matches no entry is refused here as well, since an empty object has no
        // "CHARGE" kind. Comparing the account keeps a payment of one party from closing a
        // document of another.
        if (text(charge, QStringLiteral("kind")) != QLatin1String("CHARGE")
            || charge.value(QStringLiteral("is_reversed")).toBool()
            || text(charge, QStringLiteral("account_id")) != accountId)
            return refuse(QStringLiteral("Dağıtılacak açık borç / alacak belgesi bu hesapta "
                                         "bulunamadı."),
                at + QStringLiteral("charge_id"));
        const Value remaining = DevDecimal::parse(text(charge, QStringLiteral("remaining")));
        // A collection settles what the party owes, a payment what the
        // company owes.
        if (remaining == 0 || (remaining > 0) != incoming)
            return refuse(incoming ? QStringLiteral("Tahsilat yalnız açık alacak belgesine "
                                                    "dağıtılır.")
                                   : QStringLiteral("Ödeme yalnız açık borç belgesine dağıtılır."),
                at + QStringLiteral("charge_id"));
        Value amount = 0;
        if (!DevDecimal::read(
                text(allocation, QStringLiteral("amount")), &amount, DevDecimal::kAmount)
            || amount <= 0)
            return refuse(QStringLiteral("Dağıtım tutarı sıfırdan büyük olmalı."),
                at + QStringLiteral("amount"));
        byCharge[chargeId] += amount;
        if (byCharge.value(chargeId) > magnitude(remaining))
            return refuse(QStringLiteral("Dağıtım tutarı belgenin kalan tutarını aşıyor."),
                at + QStringLiteral("amount"));
        total += amount;
        // Tested after each addition, so the refusal names the allocation that went over. With a
        // limit of 100, allocations of 60 and 50 are refused at the second one. Staying below the
        // limit is allowed and leaves the rest unallocated.
        if (total > limit)
            return refuse(m_kind == QLatin1String("MATCH")
                    ? QStringLiteral("Tutar ödemede dağıtılmayan tutarı aşıyor.")
                    : QStringLiteral("Dağıtım tutarı ödeme tutarını aşıyor."),
                at + QStringLiteral("amount"));
        m_allocations.append({ chargeId, amount });
    }
    return true;
}

// The booking day is checked before the kind is looked at, as it applies to them all. Each kind
// then has its own rules, and an unknown kind falls through to the refusal at the end, so book()
// only meets kinds that are listed here.
bool DevFinanceOperation::checkFinance()
{
    if (!checkDay("entry_date", false))
        return false;
    if (m_kind == QLatin1String("PAYMENT"))
        return checkPayment();
    if (m_kind == QLatin1String("OPENING")) {
        if (!checkAccount() || !checkAmount() || !checkDay("due_date", false)
            || !checkPartyInUse(false, false))
            return false;
        const QString direction = text(m_body, QStringLiteral("direction"));
        if (direction != QLatin1String("IN") && direction != QLatin1String("OUT"))
            return refuse(QStringLiteral("Bakiye yönü geçersiz."), QStringLiteral("direction"));
        // "IN" raises what the party owes here, whereas in a payment it lowers it. An opening of
        // 500 "IN" adds 500 to the balance, and book() writes it as a charge that later payments
        // can settle.
        effect(false, text(m_body, QStringLiteral("account_id")),
            direction == QLatin1String("IN") ? m_amount : -m_amount);
        return true;
    }
    if (m_kind == QLatin1String("INSTRUMENT"))
        return checkInstrument();
    if (m_kind == QLatin1String("INSTRUMENT_EVENT"))
        return checkInstrumentEvent();
    if (m_kind == QLatin1String("LOAN"))
        return checkLoan();
    if (m_kind == QLatin1String("CLASSIFY"))
        return checkClassify();
    if (m_kind == QLatin1String("REVERSE"))
        return checkReverse();
    if (m_kind == QLatin1String("MATCH"))
        return checkMatch();
    // The body names only the allocation, while allocations are kept under the settlement they
    // belong to, so every entry of every account is searched for it. No effect is noted, because
    // undoing an allocation reopens a document without moving a balance.
    if (m_kind == QLatin1String("UNMATCH")) {
        const QString target = text(m_body, QStringLiteral("target_id"));
        for (const QJsonValue &account : m_books.accounts()) {
            for (const QJsonValue &entry :
                m_books.entries(text(account.toObject(), QStringLiteral("id")))) {
                const QString settlement = text(entry.toObject(), QStringLiteral("id"));
                if (!target.isEmpty()
                    && !m_fixtures.row(DevLedgers::allocationsPath(settlement), target).isEmpty())
                    return true;
            }
        }
        return refuse(
            QStringLiteral("Çözülecek belge dağıtımı bulunamadı."), QStringLiteral("target_id"));
    }
    return refuse(QStringLiteral("İşlem türü geçersiz."), QStringLiteral("kind"));
}

// The steps build on each other: the amount and direction must be known before the party is
// tested, and the treasury account before the effects are noted. The allocations are checked
// against the amount of the payment itself.
bool DevFinanceOperation::checkPayment()
{
    if (!checkAccount() || !checkAmount())
        return false;
    const QString direction = text(m_body, QStringLiteral("direction"));
    if (direction != QLatin1String("IN") && direction != QLatin1String("OUT"))
        return refuse(QStringLiteral("İşlem yönü geçersiz."), QStringLiteral("direction"));
    const QString method = text(m_body, QStringLiteral("method"));
    if (!method.isEmpty() && !kMethods.contains(method))
        return refuse(QStringLiteral("Ödeme yöntemi geçersiz."), QStringLiteral("method"));
    const bool incoming = direction == QLatin1String("IN");
    if (!checkPartyInUse(true, incoming))
        return false;
    // Without a named account the main one for the method and direction is taken. The test that
    // follows covers both cases: a named account that doesn't exist and a main account that
    // couldn't be found.
    QString cash = text(m_body, QStringLiteral("treasury_account_id"));
    if (cash.isEmpty())
        cash = m_books.mainTreasuryAccount(method, incoming);
    if (m_books.treasuryAccount(cash).isEmpty())
        return refuse(
            QStringLiteral("Ödeme hesabı bulunamadı."), QStringLiteral("treasury_account_id"));
    const QString accountId = text(m_body, QStringLiteral("account_id"));
    if (!checkAllocations(accountId, m_amount, incoming))
        return false;
    // Money received settles what the party owes; money paid what the
    // company owes.
    effect(false, accountId, incoming ? -m_amount : m_amount);
    // The two effects mirror each other: a collection of 250 takes 250 off what the party owes and
    // adds 250 to the cash account. The party's must come first, as book() takes effect 0 for the
    // settlement and effect 1 for the treasury row.
    effect(true, cash, incoming ? m_amount : -m_amount);
    return true;
}

// The due date is required here, unlike that of an opening balance. The party is tested as for a
// settlement, since the paper is meant to settle its debt later. The effect noted is zero, so the
// preview still shows the account, with the same balance before and after.
bool DevFinanceOperation::checkInstrument()
{
    if (!checkAccount() || !checkAmount() || !checkDay("due_date", true))
        return false;
    if (text(m_body, QStringLiteral("number")).trimmed().isEmpty())
        return refuse(QStringLiteral("Çek / senet numarası gerekli."), QStringLiteral("number"));
    const QString direction = text(m_body, QStringLiteral("direction"));
    if (direction != QLatin1String("IN") && direction != QLatin1String("OUT"))
        return refuse(QStringLiteral("Çek / senet yönü geçersiz."), QStringLiteral("direction"));
    if (!checkPartyInUse(true, direction == QLatin1String("IN")))
        return false;
    const QString kind = text(m_body, QStringLiteral("instrument_kind"));
    if (!kind.isEmpty() && kind != QLatin1String("CHECK") && kind != QLatin1String("NOTE"))
        return refuse(QStringLiteral("Belge türü geçersiz."), QStringLiteral("instrument_kind"));
    // A cheque or note closes nothing until it is cleared.
    effect(false, text(m_body, QStringLiteral("account_id")), 0);
    return true;
}

// A transition must be known, must be allowed from the present status and must suit the direction
// of the instrument. Only "CLEAR", and a "BOUNCE" of a cleared instrument, note any effect; the
// other transitions change the status without moving a balance.
bool DevFinanceOperation::checkInstrumentEvent()
{
    const QJsonObject instrument
        = m_fixtures.row(DevLedgers::instrumentsPath(), text(m_body, QStringLiteral("target_id")));
    if (instrument.isEmpty())
        return refuse(QStringLiteral("Çek / senet bulunamadı."), QStringLiteral("target_id"));
    const QString name = text(m_body, QStringLiteral("transition"));
    const QString status = text(instrument, QStringLiteral("status"));
    const bool received = text(instrument, QStringLiteral("direction")) == QLatin1String("IN");
    const auto transition = transitions().constFind(name);
    // The unknown name is tested first, because the iterator may only be followed when it isn't
    // the end. A cheque the company issued has the status "ISSUED", so "DEPOSIT" fails for it on
    // the status as well as on the direction.
    if (transition == transitions().constEnd() || !transition->from.contains(status)
        || (transition->receivedOnly && !received))
        return refuse(
            QStringLiteral("Çek / senet bu durumdan bu işleme geçemez."), QStringLiteral("status"));
    const QString accountId = text(instrument, QStringLiteral("account_id"));
    const Value amount = DevDecimal::parse(text(instrument, QStringLiteral("amount")));
    if (name == QLatin1String("ENDORSE")
        && m_books.account(text(m_body, QStringLiteral("endorsed_account_id"))).isEmpty())
        return refuse(QStringLiteral("Ciro edilecek tedarikçi hesabı bulunamadı."),
            QStringLiteral("endorsed_account_id"));
    if (name == QLatin1String("CLEAR")) {
        const QString endorsed = text(instrument, QStringLiteral("endorsed_account_id"));
        // The account it was drawn for comes first, and bookInstrumentEvent() depends on that to
        // know which entry is the settlement. For a received cheque of 1000 the customer's balance
        // falls by 1000. If it was endorsed, the supplier's account then rises by 1000 and no
        // treasury account is touched; if not, the bank gets the 1000.
        effect(false, accountId, received ? -amount : amount);
        if (!endorsed.isEmpty()) {
            // The supplier it was endorsed to was paid with it.
            effect(false, endorsed, amount);
            return true;
        }
        QString bank = text(m_body, QStringLiteral("treasury_account_id"));
        if (bank.isEmpty())
            bank = m_books.mainTreasuryAccount(QStringLiteral("BANK"), received);
        if (m_books.treasuryAccount(bank).isEmpty())
            return refuse(
                QStringLiteral("Ödeme hesabı bulunamadı."), QStringLiteral("treasury_account_id"));
        effect(true, bank, received ? amount : -amount);
        return true;
    }
    if (name == QLatin1String("BOUNCE") && status == QLatin1String("CLEARED")) {
        // A bounce after clearing takes the clearing back.
        bool namedFound = true;
        // The operation that cleared it was kept on the instrument when it was booked. No single
        // entry is named in this case, so the flag starts as true and nothing is looked for by
        // name.
        return gatherReversal(
            text(instrument, QStringLiteral("clearing_operation_id")), QString(), &namedFound);
    }
    return true;
}

// Checks the whole plan before anything is noted, so a bad installment is reported with its
// position, such as "installments.2.due_date". The principal, interest and fee of an installment
// may each be zero, but not negative.
bool DevFinanceOperation::checkLoan()
{
    if (text(m_body, QStringLiteral("contract_no")).trimmed().isEmpty())
        return refuse(QStringLiteral("Sözleşme numarası gerekli."), QStringLiteral("contract_no"));
    if (!checkAmount())
        return false;
    const QJsonArray installments = m_body.value(QStringLiteral("installments")).toArray();
    if (installments.isEmpty())
        return refuse(QStringLiteral("Taksit planı gerekli."), QStringLiteral("installments"));
    for (qsizetype i = 0; i < installments.size(); ++i) {
        const QJsonObject installment = installments.at(i).toObject();
        const QString at = QStringLiteral("installments.%1.").arg(i);
        if (!realDay(text(installment, QStringLiteral("due_date"))))
            return refuse(QStringLiteral("Taksit vadesi geçersiz; gerçek bir takvim günü girin."),
                at + QStringLiteral("due_date"));
        for (const char *key : { "principal", "interest", "fee" }) {
            Value part = 0;
            if (!DevDecimal::read(text(installment, QLatin1String(key)), &part, DevDecimal::kAmount)
                || part < 0)
                return refuse(QStringLiteral("Taksit tutarları sıfır veya daha büyük olmalı."),
                    at + QLatin1String(key));
        }
    }
    // The body doesn't say where the money goes, so the main bank account for incoming money is
    // used. Without one the loan is refused, as its principal would have nowhere to be booked.
    const QString bank = m_books.mainTreasuryAccount(QStringLiteral("BANK"), true);
    if (bank.isEmpty())
        return refuse(
            QStringLiteral("Kredinin yatacağı banka hesabı yok."), QStringLiteral("bank"));
    // The lender's new account owes the principal; the bank receives it.
    const QString lender = text(m_body, QStringLiteral("bank")).trimmed();
    // The lender's account is opened only when the loan is booked, so the effect carries an empty
    // account id and the name the account will have. A preview mustn't create accounts. bookLoan()
    // derives the same name by the same rule: the bank, or else "Kredi" with the contract number.
    effect(false, QString(), -m_amount,
        lender.isEmpty()
            ? QStringLiteral("Kredi ") + text(m_body, QStringLiteral("contract_no")).trimmed()
            : lender);
    effect(true, bank, m_amount);
    return true;
}

// Settles how an older document enters the books. The due date is demanded for term payment only;
// with cash there is nothing to wait for.
bool DevFinanceOperation::checkClassify()
{
    const QJsonObject source = m_books.source(text(m_body, QStringLiteral("source_id")));
    if (source.isEmpty())
        return refuse(
            QStringLiteral("İncelenecek eski belge bulunamadı."), QStringLiteral("source_id"));
    const QJsonObject terms = m_body.value(QStringLiteral("terms")).toObject();
    const QString mode = text(terms, QStringLiteral("mode"));
    if (mode != QLatin1String("CASH") && mode != QLatin1String("TERM"))
        return refuse(QStringLiteral("Ödeme koşulu geçersiz."), QStringLiteral("terms.mode"));
    if (mode == QLatin1String("TERM") && !realDay(text(terms, QStringLiteral("due_date"))))
        return refuse(QStringLiteral("Vade tarihi gerekli; gerçek bir takvim günü girin."),
            QStringLiteral("terms.due_date"));
    const Value amount = DevDecimal::parse(text(source, QStringLiteral("amount")));
    // Only a charge can be declared paid at once. A charge of 400 on cash terms moves the balance
    // by 0 and on term by 400; a source that isn't a charge moves its amount whatever the mode.
    const bool charge = text(source, QStringLiteral("entry_kind")) == QLatin1String("CHARGE");
    // Cash terms declare a charge paid in full: it moves no balance.
    effect(false, text(source, QStringLiteral("account_id")),
        charge && mode == QLatin1String("CASH") ? 0 : amount);
    return true;
}

// Collects everything one operation wrote, on party and treasury accounts alike, and notes the
// opposite of each amount as an effect. `named` is an entry that must be among those found,
// reported through `namedFound`; an empty one asks for nothing. An empty operation id collects
// nothing and still returns true, so the caller has to look at the lists.
bool DevFinanceOperation::gatherReversal(
    const QString &operation, const QString &named, bool *namedFound)
{
    m_reversedEntries.clear();
    m_reversedRows.clear();
    // An operation is reversed as a whole: if one of its entries has been reversed before, the
    // entire request is answered with a conflict.
    const auto taken = [this] {
        m_refusal = FakeResponse::error(409, QStringLiteral("Kayıt zaten ters kayıtla kapatıldı."));
        return false;
    };
    for (const QJsonValue &account : m_books.accounts()) {
        const QString id = text(account.toObject(), QStringLiteral("id"));
        for (const QJsonValue &value : m_books.entries(id)) {
            const QJsonObject entry = value.toObject();
            // An entry that came from a document is refused when it is the one named, whatever
            // operation was given. When it merely turns up on the way it is passed over.
            const bool document
                = text(entry, QStringLiteral("operation_kind")) == QLatin1String("DOCUMENT");
            const bool isNamed = !named.isEmpty() && text(entry, QStringLiteral("id")) == named;
            if (isNamed && document)
                return refuse(
                    QStringLiteral("Belgeden gelen kayıt belge merkezinden ters kaydedilir."),
                    QStringLiteral("entry_id"));
            if (operation.isEmpty() || document
                || text(entry, QStringLiteral("operation_id")) != operation)
                continue;
            if (entry.value(QStringLiteral("is_reversed")).toBool())
                return taken();
            *namedFound = *namedFound || isNamed;
            m_reversedEntries.append({ id, entry });
            effect(false, id, -DevDecimal::parse(text(entry, QStringLiteral("amount"))));
        }
    }
    for (const QJsonValue &account : m_books.treasuryAccounts()) {
        const QString id = text(account.toObject(), QStringLiteral("id"));
        const QJsonArray rows = m_books.treasuryEntries(id);
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            if (operation.isEmpty() || text(row, QStringLiteral("operation_id")) != operation)
                continue;
            // A treasury row has no flag that says it was reversed. It counts as reversed when
            // another row of the same account names it in "reversal_of_id", which is what
            // bookReverse() writes.
            for (const QJsonValue &other : rows) {
                if (text(other.toObject(), QStringLiteral("reversal_of_id"))
                    == text(row, QStringLiteral("id")))
                    return taken();
            }
            m_reversedRows.append({ id, row });
            effect(true, id, -DevDecimal::parse(text(row, QStringLiteral("amount"))));
        }
    }
    return true;
}

bool DevFinanceOperation::checkReverse()
{
    const QString named = text(m_body, QStringLiteral("entry_id"));
    // On the treasury side no entry has to be named, so the flag starts as met. On the finance
    // side it starts as unmet and "entry_id" must turn up among the entries of the operation in
    // "target_id".
    bool namedFound = m_treasury;
    if (!gatherReversal(text(m_body, QStringLiteral("target_id")), named, &namedFound))
        return false;
    if ((m_reversedEntries.isEmpty() && m_reversedRows.isEmpty()) || !namedFound) {
        // Effects may have been noted even though the named entry wasn't among them, so they are
        // dropped before the refusal.
        m_effects.clear();
        return m_treasury ? refuse(QStringLiteral("Ters kaydı yapılacak hareket bulunamadı."),
                   QStringLiteral("target_id"))
                          : refuse(QStringLiteral("Ters kaydı yapılacak kayıt bulunamadı."),
                              QStringLiteral("entry_id"));
    }
    return true;
}

// Allocates a settlement that is already booked to open charges. No effect is noted, as both sides
// are in the balance already and only the link between them is new.
bool DevFinanceOperation::checkMatch()
{
    const QJsonObject settlement = m_books.entry(text(m_body, QStringLiteral("target_id")));
    if (text(settlement, QStringLiteral("kind")) != QLatin1String("SETTLEMENT")
        || settlement.value(QStringLiteral("is_reversed")).toBool())
        return refuse(QStringLiteral("Eşleştirilecek tahsilat / ödeme bulunamadı."),
            QStringLiteral("target_id"));
    // A payment may go without allocations, but a match consists of nothing else, so an empty list
    // is refused before the shared check would accept it.
    if (m_body.value(QStringLiteral("allocations")).toArray().isEmpty())
        return refuse(QStringLiteral("Eşleştirilecek açık borç / alacak belgesini seçin."),
            QStringLiteral("charge_id"));
    // A collection (an amount below zero) settles receivables.
    const bool incoming = DevDecimal::parse(text(settlement, QStringLiteral("amount"))) < 0;
    // The limit is what the settlement still has unallocated, not its full amount, since earlier
    // allocations have used up part of it.
    return checkAllocations(text(settlement, QStringLiteral("account_id")),
        DevDecimal::parse(text(settlement, QStringLiteral("unallocated"))), incoming);
}

bool DevFinanceOperation::checkTreasuryAccount()
{
    for (const char *key : { "code", "name" }) {
        if (text(m_body, QLatin1String(key)).trimmed().isEmpty())
            return refuse(QStringLiteral("Hesap kodu ve adı gerekli."), QLatin1String(key));
    }
    // Codes are compared in upper case without outer spaces, so " kasa1" clashes with "KASA1".
    // This only decides whether the code is free; book() keeps the letters as they were sent.
    const QString code = text(m_body, QStringLiteral("code")).trimmed().toUpper();
    for (const QJsonValue &account : m_books.treasuryAccounts()) {
        if (text(account.toObject(), QStringLiteral("code")).toUpper() == code)
            return refuse(
                QStringLiteral("Bu hesap kodu zaten kullanılıyor."), QStringLiteral("code"));
    }
    const QString kind = text(m_body, QStringLiteral("account_kind"));
    if (!kind.isEmpty() && !kMethods.contains(kind))
        return refuse(QStringLiteral("Hesap türü geçersiz."), QStringLiteral("account_kind"));
    return true;
}

// Opening an account comes first because it books nothing and needs no day. A reversal comes
// before the account and amount tests, as it takes both from the rows it reverses.
bool DevFinanceOperation::checkTreasury()
{
    if (m_kind == QLatin1String("ACCOUNT"))
        return checkTreasuryAccount();
    if (!checkDay("entry_date", false))
        return false;
    if (m_kind == QLatin1String("REVERSE"))
        return checkReverse();
    const QString accountId = text(m_body, QStringLiteral("account_id"));
    if (m_books.treasuryAccount(accountId).isEmpty())
        return refuse(
            QStringLiteral("Kasa / banka hesabı bulunamadı."), QStringLiteral("account_id"));
    if (!checkAmount())
        return false;
    if (m_kind == QLatin1String("OPENING")) {
        const QString direction = text(m_body, QStringLiteral("direction"));
        if (!direction.isEmpty() && direction != QLatin1String("IN")
            && direction != QLatin1String("OUT"))
            return refuse(QStringLiteral("Devir yönü geçersiz."), QStringLiteral("direction"));
        // An opening without a direction counts as "IN". Only "OUT" makes the amount negative.
        effect(true, accountId, direction == QLatin1String("OUT") ? -m_amount : m_amount);
    } else if (m_kind == QLatin1String("INCOME")) {
        effect(true, accountId, m_amount);
    } else if (m_kind == QLatin1String("EXPENSE")) {
        effect(true, accountId, -m_amount);
    } else if (m_kind == QLatin1String("TRANSFER")) {
        const QString destination = text(m_body, QStringLiteral("destination_id"));
        // A transfer to the same account is refused along with one to an unknown account; its two
        // rows would cancel out.
        if (m_books.treasuryAccount(destination).isEmpty() || destination == accountId)
            return refuse(QStringLiteral("Aktarımın hedef hesabı geçersiz."),
                QStringLiteral("destination_id"));
        // One account loses what the other gains, so the two effects add up to zero: moving 200
        // gives -200 and then +200.
        effect(true, accountId, -m_amount);
        effect(true, destination, m_amount);
    } else {
        return refuse(QStringLiteral("İşlem türü geçersiz."), QStringLiteral("kind"));
    }
    return true;
}

// Shows the effects one after another as balances before and after, and writes nothing. When an
// account appears more than once, each row goes on from the row before: with a balance of 500,
// effects of -100 and -50 read 500 to 400 and then 400 to 350.
QJsonObject DevFinanceOperation::preview() const
{
    QJsonArray all;
    QJsonArray cash;
    QHash<QString, Value> running; // account → its balance so far
    for (const Effect &effect : m_effects) {
        // The leading 0 or 1 keeps a party's account and a treasury account with the same id from
        // sharing a running balance.
        const QString key = QString::number(effect.treasury) + effect.accountId;
        // The stored balance is read only at the first effect on an account. An empty id stands
        // for an account that isn't open yet, which starts from zero.
        const Value before = running.contains(key) ? running.value(key)
            : effect.accountId.isEmpty()           ? 0
            : effect.treasury                      ? m_books.treasuryBalance(effect.accountId)
                                                   : m_books.balance(effect.accountId);
        running.insert(key, before + effect.delta);
        const QJsonObject row { { QStringLiteral("name"), effect.name },
            { QStringLiteral("before"), amount4(before) },
            { QStringLiteral("after"), amount4(before + effect.delta) } };
        all.append(row);
        if (effect.treasury)
            cash.append(row);
    }
    // The token is made from the body as it was sent, which ties the answer to exactly this
    // request.
    QJsonObject answer { { QStringLiteral("kind"), m_body.value(QStringLiteral("kind")) },
        { QStringLiteral("effects"), all },
        { QStringLiteral("expected_hash"), DevServerKeys::tokenOf(m_body) } };
    if (!m_treasury)
        answer.insert(QStringLiteral("treasury_effects"), cash);
    return answer;
}

// The day each written entry, row and event carries. checkDay() lets a missing day through because
// it is filled in here.
QString DevFinanceOperation::day() const
{
    const QString sent = text(m_body, QStringLiteral("entry_date"));
    return sent.isEmpty() ? DevFixtures::today() : sent;
}

QString DevFinanceOperation::description(const QString &fallback) const
{
    const QString sent = text(m_body, QStringLiteral("description")).trimmed();
    return sent.isEmpty() ? fallback : sent;
}

// Writes one entry to a party's ledger and adds its id to m_written, which becomes the "entries"
// of the answer. m_operationId must be set before, as a later reversal finds the entry by it. The
// entry is returned so that callers can link a treasury row or an allocation to its id.
QJsonObject DevFinanceOperation::financeEntry(const QString &accountId, const QString &kind,
    Value amount, const QString &description, const QJsonObject &extra)
{
    QJsonObject entry { { QStringLiteral("id"), m_fixtures.claim(QStringLiteral("fe-")) },
        { QStringLiteral("account_id"), accountId }, { QStringLiteral("description"), description },
        { QStringLiteral("kind"), kind }, { QStringLiteral("entry_date"), day() },
        { QStringLiteral("due_date"), QString() }, { QStringLiteral("amount"), amount4(amount) },
        { QStringLiteral("is_reversed"), false }, { QStringLiteral("operation_kind"), m_kind },
        { QStringLiteral("operation_id"), m_operationId },
        { QStringLiteral("source_family"), QString() },
        { QStringLiteral("document_no"), QString() } };
    // Applied after the defaults, so a caller's value replaces the empty one, as with
    // "document_no" or "due_date", and further keys such as "reversal_of_id" are added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        entry.insert(it.key(), it.value());
    m_fixtures.putRow(DevLedgers::ledgerPath(false, accountId), entry);
    m_written.append(QJsonObject { { QStringLiteral("id"), entry.value(QStringLiteral("id")) } });
    return entry;
}

// The treasury counterpart of financeEntry(), with the same need for m_operationId and the same
// noting of the id. The party fields start empty and are filled through `extra` where a party is
// involved.
QJsonObject DevFinanceOperation::treasuryRow(
    const QString &accountId, Value amount, const QString &description, const QJsonObject &extra)
{
    QString reference = text(m_body, QStringLiteral("reference"));
    // Falls back to the reference a payment carries, so the treasury row of a payment shows it
    // even when the body has no "reference".
    if (reference.isEmpty())
        reference = text(m_body, QStringLiteral("payment_reference"));
    QJsonObject row { { QStringLiteral("id"), m_fixtures.claim(QStringLiteral("tm-")) },
        { QStringLiteral("entry_date"), day() }, { QStringLiteral("description"), description },
        { QStringLiteral("reference"), reference }, { QStringLiteral("amount"), amount4(amount) },
        { QStringLiteral("party_name"), QString() },
        { QStringLiteral("operation_id"), m_operationId } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    m_fixtures.putRow(DevLedgers::ledgerPath(true, accountId), row);
    m_written.append(QJsonObject { { QStringLiteral("id"), row.value(QStringLiteral("id")) } });
    return row;
}

// Turns the checked allocations into rows under the settlement. Rows from earlier matches are kept
// and the new ones follow them, but only the new ones are returned, so that the count in the
// answer covers this operation alone.
QJsonArray DevFinanceOperation::allocate(const QString &settlementId, const QString &accountName)
{
    const QString path = DevLedgers::allocationsPath(settlementId);
    QJsonArray rows = m_fixtures.rows(path);
    QJsonArray made;
    for (const Allocation &allocation : std::as_const(m_allocations)) {
        const QJsonObject charge = m_books.entry(allocation.chargeId);
        QString document = text(charge, QStringLiteral("document_no"));
        // A charge without a document number, such as an opening balance, is named by its
        // description.
        if (document.isEmpty())
            document = text(charge, QStringLiteral("description"));
        const QJsonObject row { { QStringLiteral("id"), m_fixtures.claim(QStringLiteral("al-")) },
            { QStringLiteral("description"), document + QStringLiteral(" · ") + accountName },
            { QStringLiteral("amount"), amount4(allocation.amount) },
            { QStringLiteral("charge_id"), allocation.chargeId } };
        rows.append(row);
        made.append(row);
    }
    m_fixtures.putRows(path, rows);
    return made;
}

// Allocations are stored under the settlement alone, so the entries of all accounts are gone
// through to find those that point at a reversed charge. If a settlement is allocated to two
// charges, reversing one charge drops its row and keeps the other; reversing the settlement drops
// both.
void DevFinanceOperation::releaseAllocations(const QStringList &entries)
{
    // What a reversed settlement allocated, and what was allocated to a
    // reversed charge, is open again.
    for (const QJsonValue &account : m_books.accounts()) {
        for (const QJsonValue &entry :
            m_books.entries(text(account.toObject(), QStringLiteral("id")))) {
            const QString settlement = text(entry.toObject(), QStringLiteral("id"));
            const QString path = DevLedgers::allocationsPath(settlement);
            const QJsonArray rows = m_fixtures.rows(path);
            if (rows.isEmpty())
                continue;
            QJsonArray kept;
            for (const QJsonValue &row : rows) {
                if (!entries.contains(settlement)
                    && !entries.contains(text(row.toObject(), QStringLiteral("charge_id"))))
                    kept.append(row);
            }
            // Written back only when a row was dropped, which leaves the lists of unrelated
            // settlements untouched.
            if (kept.size() != rows.size())
                m_fixtures.putRows(path, kept);
        }
    }
}

// Works from the lists gatherReversal() filled during the check and doesn't search again. Nothing
// is deleted: each entry stays and gets an opposite one beside it, so an entry of -250 is followed
// by one of 250 and the two cancel out.
void DevFinanceOperation::bookReverse()
{
    const QString reason = description(QStringLiteral("Ters kayıt"));
    QStringList reversed;
    for (const auto &[accountId, entry] : std::as_const(m_reversedEntries)) {
        const QString ledger = DevLedgers::ledgerPath(false, accountId);
        const QString id = text(entry, QStringLiteral("id"));
        QJsonObject stored = m_fixtures.row(ledger, id);
        // The mark is what checkAllocations(), checkMatch() and gatherReversal() look for, so a
        // reversed entry can be neither allocated nor reversed a second time.
        stored.insert(QStringLiteral("is_reversed"), true);
        m_fixtures.putRow(ledger, stored);
        financeEntry(accountId, QStringLiteral("REVERSAL"),
            -DevDecimal::parse(text(entry, QStringLiteral("amount"))),
            QStringLiteral("Ters kayıt · ") + reason,
            QJsonObject { { QStringLiteral("reversal_of_id"), id } });
        reversed << id;
    }
    // A treasury row isn't marked itself. The link in "reversal_of_id" is the only sign that it
    // was reversed, so it must be written for gatherReversal() to refuse a repeat.
    for (const auto &[accountId, row] : std::as_const(m_reversedRows))
        treasuryRow(accountId, -DevDecimal::parse(text(row, QStringLiteral("amount"))),
            QStringLiteral("Ters kayıt · ") + reason,
            QJsonObject { { QStringLiteral("reversal_of_id"), row.value(QStringLiteral("id")) },
                { QStringLiteral("party_name"), row.value(QStringLiteral("party_name")) },
                { QStringLiteral("party_account_id"),
                    row.value(QStringLiteral("party_account_id")) } });
    // Comes last, once all the ids are gathered, so one pass over the ledgers is enough for all
    // reversed entries.
    releaseAllocations(reversed);
}

// Keeps the instrument and starts its history, but writes no ledger entry, as the balance moves
// only when it is cleared. The first status fits the transitions table: a received one starts in
// "PORTFOLIO", an issued one in "ISSUED".
void DevFinanceOperation::bookInstrument()
{
    const QString accountId = text(m_body, QStringLiteral("account_id"));
    const bool received = text(m_body, QStringLiteral("direction")) == QLatin1String("IN");
    const QString id = m_fixtures.claim(QStringLiteral("ins-"));
    const QString status = received ? QStringLiteral("PORTFOLIO") : QStringLiteral("ISSUED");
    m_fixtures.putRow(DevLedgers::instrumentsPath(),
        QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("account_id"), accountId },
            { QStringLiteral("number"), text(m_body, QStringLiteral("number")).trimmed() },
            { QStringLiteral("name"), text(m_books.account(accountId), QStringLiteral("name")) },
            { QStringLiteral("due_date"), m_body.value(QStringLiteral("due_date")) },
            { QStringLiteral("amount"), amount4(m_amount) }, { QStringLiteral("status"), status },
            { QStringLiteral("direction"), m_body.value(QStringLiteral("direction")) },
            { QStringLiteral("instrument_kind"), m_body.value(QStringLiteral("instrument_kind")) },
            { QStringLiteral("bank"), m_body.value(QStringLiteral("bank")) },
            { QStringLiteral("drawer"), m_body.value(QStringLiteral("drawer")) },
            { QStringLiteral("entry_date"), day() }, { QStringLiteral("revision"), 1 },
            { QStringLiteral("endorsed_account_id"), QString() } });
    // The history is kept apart from the instrument, in a list of its own below it, and opens with
    // the status it was taken in with.
    m_fixtures.putRows(
        DevLedgers::instrumentsPath() + QLatin1Char('/') + id + QStringLiteral("/events"),
        QJsonArray { QJsonObject { { QStringLiteral("event_date"), day() },
            { QStringLiteral("status"), status },
            { QStringLiteral("note"),
                description(
                    received ? QStringLiteral("Alındı.") : QStringLiteral("Verildi.")) } } });
    m_events = 1;
}

// Books the effects of the transition if it has some, then moves the instrument to its new status
// and adds a line to its history. The ledger work comes first because clearing also leaves its
// operation id on the instrument, which is stored once at the end.
void DevFinanceOperation::bookInstrumentEvent()
{
    const QString list = DevLedgers::instrumentsPath();
    QJsonObject instrument = m_fixtures.row(list, text(m_body, QStringLiteral("target_id")));
    const QString transition = text(m_body, QStringLiteral("transition"));
    const QString number = text(instrument, QStringLiteral("number"));
    if (transition == QLatin1String("CLEAR")) {
        QString settlement;
        // The party entries are written before the treasury rows, since each row refers to the
        // settlement's id. The first effect belongs to the account it was drawn for, so the first
        // entry is the settlement, even when an endorsed supplier's entry follows.
        for (const Effect &effect : std::as_const(m_effects)) {
            if (effect.treasury)
                continue;
            const QJsonObject entry = financeEntry(effect.accountId, QStringLiteral("SETTLEMENT"),
                effect.delta, description(QStringLiteral("Çek / senet ") + number),
                QJsonObject { { QStringLiteral("number"), number } });
            if (settlement.isEmpty())
                settlement = text(entry, QStringLiteral("id"));
        }
        // What it was drawn for is settled by it, as far as it is open.
        const QJsonObject charge = m_books.entry(text(instrument, QStringLiteral("charge_id")));
        const Value open = DevDecimal::parse(text(charge, QStringLiteral("remaining")));
        if (open != 0 && !settlement.isEmpty()) {
            // The smaller of the two sizes is allocated: a cheque of 1000 against an open 300
            // closes 300, and one of 200 against 300 closes 200. The list is set here because
            // allocate() reads m_allocations, which the check leaves empty for this kind of
            // operation.
            m_allocations = { { text(charge, QStringLiteral("id")),
                qMin(magnitude(open),
                    magnitude(DevDecimal::parse(text(instrument, QStringLiteral("amount"))))) } };
            allocate(settlement, text(m_books.account(text(charge, "account_id")), "name"));
        }
        for (const Effect &effect : std::as_const(m_effects)) {
            if (effect.treasury)
                treasuryRow(effect.accountId, effect.delta,
                    description(QStringLiteral("Çek / senet ") + number),
                    QJsonObject { { QStringLiteral("party_name"), instrument.value("name") },
                        { QStringLiteral("party_account_id"), instrument.value("account_id") },
                        { QStringLiteral("finance_entry_id"), settlement } });
        }
        // Kept for a later bounce, which finds the entries to take back by this id.
        instrument.insert(QStringLiteral("clearing_operation_id"), m_operationId);
    } else if (!m_reversedEntries.isEmpty() || !m_reversedRows.isEmpty()) {
        bookReverse();
    }
    // The name was tested against the table in the check, so the lookup finds it.
    instrument.insert(QStringLiteral("status"), QLatin1String(transitions().value(transition).to));
    // Each transition raises the revision, so a request made from an older view of the instrument
    // no longer matches and book() turns it away.
    instrument.insert(
        QStringLiteral("revision"), instrument.value(QStringLiteral("revision")).toInt() + 1);
    // Stored for the clearing to come: checkInstrumentEvent() reads it to decide whether a
    // supplier or the bank receives the money.
    if (transition == QLatin1String("ENDORSE"))
        instrument.insert(QStringLiteral("endorsed_account_id"),
            m_body.value(QStringLiteral("endorsed_account_id")));
    m_fixtures.putRow(list, instrument);
    const QString events = list + QLatin1Char('/') + text(instrument, QStringLiteral("id"))
        + QStringLiteral("/events");
    QJsonArray rows = m_fixtures.rows(events);
    rows.append(QJsonObject { { QStringLiteral("event_date"), day() },
        { QStringLiteral("status"), instrument.value(QStringLiteral("status")) },
        { QStringLiteral("note"), text(m_body, QStringLiteral("description")) } });
    m_fixtures.putRows(events, rows);
    m_events = 1;
}

// Opens the lender's account, which the check could only announce, and then books both sides: a
// loan of 50000 puts -50000 on the lender's account, as the company owes it, and 50000 in the
// bank. The loan itself is kept with its plan and the operation id.
void DevFinanceOperation::bookLoan()
{
    const QString contract = text(m_body, QStringLiteral("contract_no")).trimmed();
    const QString bank = text(m_body, QStringLiteral("bank")).trimmed();
    const QString accountId = DevLedgers::openAccount(m_fixtures,
        bank.isEmpty() ? QStringLiteral("Kredi ") + contract : bank, QStringLiteral("LENDER"));
    QJsonArray installments;
    for (const QJsonValue &value : m_body.value(QStringLiteral("installments")).toArray()) {
        const QJsonObject sent = value.toObject();
        QJsonObject installment { { QStringLiteral("due_date"), sent.value("due_date") } };
        // The parts are stored in the same four-place form as the other amounts, whatever form
        // they were sent in.
        for (const char *key : { "principal", "interest", "fee" })
            installment.insert(
                QLatin1String(key), amount4(DevDecimal::parse(text(sent, QLatin1String(key)))));
        installments.append(installment);
    }
    const QString line = QStringLiteral("Kredi kullanımı ") + contract;
    // The debt is one charge for the whole principal and falls due with the first installment
    // listed. The check refused an empty plan, so there is a first one.
    const QJsonObject charge
        = financeEntry(accountId, QStringLiteral("CHARGE"), -m_amount, description(line),
            QJsonObject { { QStringLiteral("document_no"), contract },
                { QStringLiteral("due_date"),
                    installments.first().toObject().value(QStringLiteral("due_date")) } });
    // Takes the bank account and the lender's name from the effects of the check, so what is
    // booked agrees with what the preview showed.
    treasuryRow(m_effects.at(1).accountId, m_amount, line,
        QJsonObject { { QStringLiteral("party_name"), m_effects.at(0).name },
            { QStringLiteral("party_account_id"), accountId },
            { QStringLiteral("finance_entry_id"), charge.value(QStringLiteral("id")) } });
    m_fixtures.putRow(DevLedgers::loansPath(),
        QJsonObject { { QStringLiteral("id"), m_fixtures.claim(QStringLiteral("loan-")) },
            { QStringLiteral("account_id"), accountId },
            { QStringLiteral("contract_no"), contract }, { QStringLiteral("bank"), bank },
            { QStringLiteral("principal"), amount4(m_amount) },
            { QStringLiteral("entry_date"), day() },
            { QStringLiteral("operation_id"), m_operationId },
            { QStringLiteral("installments"), installments } });
}

// Writes the older document into the ledger as its terms say. The amount is used with the sign of
// its source, so a sale and a purchase take the same path here.
void DevFinanceOperation::bookClassify()
{
    const QString sourceId = text(m_body, QStringLiteral("source_id"));
    const QJsonObject source = m_books.source(sourceId);
    const QString accountId = text(source, QStringLiteral("account_id"));
    const QJsonObject terms = m_body.value(QStringLiteral("terms")).toObject();
    const Value amount = DevDecimal::parse(text(source, QStringLiteral("amount")));
    const QString number = text(source, QStringLiteral("document_no"));
    const QString family = text(source, QStringLiteral("family"));
    static const QHash<QString, QString> names {
        { QStringLiteral("SALE"), QStringLiteral("Satış faturası ") },
        { QStringLiteral("PURCHASE"), QStringLiteral("Alış faturası ") },
        { QStringLiteral("DELIVERY"), QStringLiteral("Satış teslimi ") },
    };
    const QString line = names.value(family, QStringLiteral("Makbuz ")) + number;
    // Ties the entries to the document they came from, so the classification can be traced back to
    // its source.
    const QJsonObject origin { { QStringLiteral("source_id"), sourceId },
        { QStringLiteral("source_family"), family }, { QStringLiteral("document_no"), number } };
    if (text(source, QStringLiteral("entry_kind")) != QLatin1String("CHARGE")) {
        financeEntry(accountId, QStringLiteral("SETTLEMENT"), amount, line, origin);
    } else {
        QJsonObject charged = origin;
        if (text(terms, QStringLiteral("mode")) == QLatin1String("TERM"))
            charged.insert(QStringLiteral("due_date"), terms.value(QStringLiteral("due_date")));
        const QJsonObject charge
            = financeEntry(accountId, QStringLiteral("CHARGE"), amount, line, charged);
        // The charge is answered by an equal settlement and closed by an allocation: for 400 the
        // ledger gets 400 and -400, with 400 allocated. The balance stays where it was, as the
        // zero effect in the check announced, and no treasury row is written.
        if (text(terms, QStringLiteral("mode")) == QLatin1String("CASH")) {
            // Declared paid in full when it was made.
            const QJsonObject paid = financeEntry(accountId, QStringLiteral("SETTLEMENT"), -amount,
                QStringLiteral("Peşin ödeme · ") + number, origin);
            m_fixtures.putRows(DevLedgers::allocationsPath(text(paid, QStringLiteral("id"))),
                QJsonArray {
                    QJsonObject { { QStringLiteral("id"), m_fixtures.claim(QStringLiteral("al-")) },
                        { QStringLiteral("description"),
                            number + QStringLiteral(" · ")
                                + text(m_books.account(accountId), QStringLiteral("name")) },
                        { QStringLiteral("amount"), amount4(magnitude(amount)) },
                        { QStringLiteral("charge_id"), charge.value(QStringLiteral("id")) } } });
        }
    }
    // A stored source is reviewed now; one of a document leaves the list
    // as its classification names it.
    QJsonArray kept;
    // Rebuilds the list without the classified source. For a source that isn't stored in it, the
    // list comes out the same.
    for (const QJsonValue &row : m_fixtures.rows(DevLedgers::sourcesPath())) {
        if (text(row.toObject(), QStringLiteral("id")) != sourceId)
            kept.append(row);
    }
    m_fixtures.putRows(DevLedgers::sourcesPath(), kept);
}

// Writes the checked operation and answers with its id and the entries made. It relies on the
// effects, allocations and reversal lists check() left behind and tests none of them again. The
// one test made here is the revision of an instrument, which can turn the request down before
// anything is written.
FakeResponse DevFinanceOperation::book()
{
    // Opening an account is no booking: it takes no operation id, moves no money and answers with
    // an empty list of entries.
    if (m_treasury && m_kind == QLatin1String("ACCOUNT")) {
        const QString id = m_fixtures.claim(QStringLiteral("ta-"));
        const QString kind = text(m_body, QStringLiteral("account_kind"));
        m_fixtures.putRow(DevLedgers::accountsPath(true),
            QJsonObject { { QStringLiteral("id"), id },
                { QStringLiteral("code"), text(m_body, QStringLiteral("code")).trimmed() },
                { QStringLiteral("name"), text(m_body, QStringLiteral("name")).trimmed() },
                { QStringLiteral("kind"), kind.isEmpty() ? QStringLiteral("CASH") : kind } },
            false);
        return FakeResponse::json(QJsonObject { { QStringLiteral("id"), id },
                                      { QStringLiteral("kind"), QStringLiteral("ACCOUNT") },
                                      { QStringLiteral("created_at"), DevFixtures::now() },
                                      { QStringLiteral("entries"), QJsonArray() } },
            201);
    }
    // The sender names the revision it last saw, so two changes made from the same view can't both
    // be booked. A missing one reads as -1, which doesn't match a revision counted up from 1.
    if (m_kind == QLatin1String("INSTRUMENT_EVENT")
        && m_body.value(QStringLiteral("expected_revision")).toInt(-1)
            != m_fixtures
                   .row(DevLedgers::instrumentsPath(), text(m_body, QStringLiteral("target_id")))
                   .value(QStringLiteral("revision"))
                   .toInt())
        return FakeResponse::error(
            409, QStringLiteral("Çek / senet başka bir işlemle değişti; yeniden açın."));
    // Claimed before any entry is written, since each of them carries it. The prefix tells the
    // operations of the two sides apart.
    m_operationId = m_fixtures.claim(m_treasury ? QStringLiteral("top-") : QStringLiteral("op-"));
    int allocated = 0;
    // Comes ahead of the treasury branch because both sides reverse in the same way; the other
    // order would book a treasury reversal as plain rows with no link to the originals.
    if (m_kind == QLatin1String("REVERSE")) {
        bookReverse();
    } else if (m_treasury) {
        static const QHash<QString, QString> titles {
            { QStringLiteral("OPENING"), QStringLiteral("Devir bakiyesi") },
            { QStringLiteral("INCOME"), QStringLiteral("Diğer para girişi") },
            { QStringLiteral("EXPENSE"), QStringLiteral("Diğer para çıkışı") },
            { QStringLiteral("TRANSFER"), QStringLiteral("Hesaplar arası aktarım") },
        };
        // One row for each effect, so a transfer writes two rows under the same operation id and
        // is later reversed as one.
        for (const Effect &effect : std::as_const(m_effects))
            treasuryRow(effect.accountId, effect.delta, description(titles.value(m_kind)));
    } else if (m_kind == QLatin1String("PAYMENT")) {
        const QString accountId = text(m_body, QStringLiteral("account_id"));
        const QString name = text(m_books.account(accountId), QStringLiteral("name"));
        const QString line = description(
            m_effects.at(0).delta < 0 ? QStringLiteral("Tahsilat") : QStringLiteral("Ödeme"));
        // The settlement is written first, as both the allocations and the treasury row need its
        // id. Its sign also picked the wording: a negative amount on the party's account is a
        // collection, a positive one a payment.
        const QJsonObject settlement
            = financeEntry(accountId, QStringLiteral("SETTLEMENT"), m_effects.at(0).delta, line,
                QJsonObject { { QStringLiteral("document_no"),
                    text(m_body, QStringLiteral("payment_reference")) } });
        allocated = int(allocate(text(settlement, QStringLiteral("id")), name).size());
        treasuryRow(m_effects.at(1).accountId, m_effects.at(1).delta, line,
            QJsonObject { { QStringLiteral("party_name"), name },
                { QStringLiteral("party_account_id"), accountId },
                { QStringLiteral("finance_entry_id"), settlement.value(QStringLiteral("id")) } });
    } else if (m_kind == QLatin1String("OPENING")) {
        const QString due = text(m_body, QStringLiteral("due_date"));
        // Booked as a charge, so that later payments can be allocated to it like to a document.
        financeEntry(text(m_body, QStringLiteral("account_id")), QStringLiteral("CHARGE"),
            m_effects.at(0).delta, description(QStringLiteral("Devir / düzeltme bakiyesi")),
            QJsonObject { { QStringLiteral("due_date"), due } });
    } else if (m_kind == QLatin1String("INSTRUMENT")) {
        bookInstrument();
    } else if (m_kind == QLatin1String("INSTRUMENT_EVENT")) {
        bookInstrumentEvent();
    } else if (m_kind == QLatin1String("LOAN")) {
        bookLoan();
    } else if (m_kind == QLatin1String("CLASSIFY")) {
        bookClassify();
    } else if (m_kind == QLatin1String("MATCH")) {
        // Writes allocations only. The settlement and the charges keep their entries, so the list
        // of entries in the answer stays empty.
        const QJsonObject settlement = m_books.entry(text(m_body, QStringLiteral("target_id")));
        allocated = int(allocate(text(settlement, QStringLiteral("id")),
            text(m_books.account(text(settlement, QStringLiteral("account_id"))),
                QStringLiteral("name")))
                            .size());
    } else if (m_kind == QLatin1String("UNMATCH")) {
        const QString target = text(m_body, QStringLiteral("target_id"));
        for (const QJsonValue &account : m_books.accounts()) {
            for (const QJsonValue &entry :
                m_books.entries(text(account.toObject(), QStringLiteral("id")))) {
                const QString path
                    = DevLedgers::allocationsPath(text(entry.toObject(), QStringLiteral("id")));
                QJsonArray rows = m_fixtures.rows(path);
                for (qsizetype i = 0; i < rows.size(); ++i) {
                    if (text(rows.at(i).toObject(), QStringLiteral("id")) == target) {
                        // The row is taken out of a copy, which then has to be written back. The
                        // loop over the rows ends there, as the positions behind it have shifted.
                        rows.removeAt(i);
                        m_fixtures.putRows(path, rows);
                        break;
                    }
                }
            }
        }
    }
    QJsonObject result { { QStringLiteral("id"), m_operationId },
        { QStringLiteral("kind"), m_kind }, { QStringLiteral("created_at"), DevFixtures::now() },
        { QStringLiteral("entries"), m_written } };
    // The counts belong to the finance answer alone. They stay at zero for kinds that allocate
    // nothing or touch no instrument, except that an allocation made by clearing an instrument
    // isn't counted here.
    if (!m_treasury) {
        result.insert(QStringLiteral("allocation_count"), allocated);
        result.insert(QStringLiteral("instrument_event_count"), m_events);
    }
    return FakeResponse::json(result, 201);
}
