/*
 * Answers the finance and treasury requests of the development server, and its customer and
 * supplier cards with their balances. A POST is checked and then previewed or booked by a
 * DevFinanceOperation; a GET is tried by read() and then by directory(), which work out their
 * figures with a DevLedgers made over the fixtures for that one request. dress() instead adds
 * finance figures to a response that has already been made. load() has to come first, as the
 * fixtures it sets are what the answers are computed from.
 */
#include "DevServerFinance.h"

#include "DevFinanceOperation.h"
#include "DevLedgers.h"
#include "DevListQuery.h"
#include "DevServerKeys.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const QString kApi = QStringLiteral("/api/v1");
const QString kFinance = QStringLiteral("/api/v1/finance/");
const QString kTreasury = QStringLiteral("/api/v1/treasury/");

const auto text = &DevFixtures::text;

// The page of `rows` that `request` asks for, as its list answers it.
FakeResponse listed(
    const QJsonArray &rows, const FakeRequest &request, const QJsonObject &shape = {})
{
    // A path without a list query of its own gives null here, and its rows are then paged by the
    // plain envelope below.
    if (const DevListQuery *query = DevListQuery::of(request.path))
        return query->respond(rows, request, shape);
    QJsonObject answer = DevFixtures::envelope(rows, request.queryValue(QStringLiteral("page")),
        request.queryValue(QStringLiteral("page_size")));
    // The envelope's own keys win over `shape`, so an extra field can add to the answer but not
    // replace its rows or paging.
    for (auto it = shape.begin(); it != shape.end(); ++it) {
        if (!answer.contains(it.key()))
            answer.insert(it.key(), it.value());
    }
    return FakeResponse::json(answer);
}

FakeResponse unknown(const QString &what)
{
    return FakeResponse::error(404, what);
}

} // namespace

void DevServerFinance::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
}

// Only paths without an id can be listed here; one such as /api/v1/finance/accounts/7/entries is
// recognised by the patterns of read() and directory().
QStringList DevServerFinance::fixedRoutes()
{
    return { QStringLiteral("POST ") + kFinance + QStringLiteral("preview"),
        QStringLiteral("POST ") + kFinance + QStringLiteral("operations"),
        QStringLiteral("POST ") + kTreasury + QStringLiteral("preview"),
        QStringLiteral("POST ") + kTreasury + QStringLiteral("operations"),
        QStringLiteral("GET ") + kFinance + QStringLiteral("accounts"),
        QStringLiteral("GET ") + kFinance + QStringLiteral("dues"),
        QStringLiteral("GET ") + kFinance + QStringLiteral("sources"),
        QStringLiteral("GET ") + kFinance + QStringLiteral("loans"),
        QStringLiteral("GET ") + kTreasury + QStringLiteral("accounts"),
        QStringLiteral("GET ") + kApi + QStringLiteral("/customers"),
        QStringLiteral("GET ") + kApi + QStringLiteral("/suppliers") };
}

// False means that the request is not one of these resources, and `response` is then left
// untouched. A refused operation or an account that is not found still counts as answered.
bool DevServerFinance::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.method == "GET")
        return read(request, response) || directory(request, response);
    if (request.method != "POST")
        return false;
    const bool treasury = request.path.startsWith(kTreasury);
    if (!treasury && !request.path.startsWith(kFinance))
        return false;
    // The whole rest of the path has to be the action: "/api/v1/finance/preview" leaves "preview",
    // while "/api/v1/finance/preview/1" leaves "preview/1" and is declined.
    const QString action = request.path.mid((treasury ? kTreasury : kFinance).size());
    if (action != QLatin1String("preview") && action != QLatin1String("operations"))
        return false;
    *response = operation(treasury, action == QLatin1String("preview"), request.json().toObject());
    return true;
}

FakeResponse DevServerFinance::operation(bool treasury, bool preview, const QJsonObject &body)
{
    // Only a booking has to show that it was previewed; one that does not is refused with 409
    // before the operation is even built.
    if (!preview && !DevServerKeys::previewed(body))
        return FakeResponse::error(
            409, QStringLiteral("İşlem önizlemeden sonra değişti; etkisini yeniden kontrol edin."));
    // Preview and booking go through the same check, so a body that the check refuses gets its
    // refusal from either.
    DevFinanceOperation operation(m_fixtures, treasury, body);
    FakeResponse refusal;
    if (!operation.check(&refusal))
        return refusal;
    return preview ? FakeResponse::json(operation.preview()) : operation.book();
}

bool DevServerFinance::read(const FakeRequest &request, FakeResponse *response) const
{
    // For "/api/v1/finance/accounts/7/entries" the groups are "finance", "accounts", "7" and
    // "entries". A group that is absent is captured as an empty string, which the tests below rely
    // on.
    static const QRegularExpression pattern(QStringLiteral(
        "^/api/v1/(finance|treasury)/(accounts|dues|sources|loans|entries)(?:/([^/]+))?(?:/"
        "(entries|allocations))?$"));
    const QRegularExpressionMatch match = pattern.match(request.path);
    if (!match.hasMatch())
        return false;
    const bool treasury = match.captured(1) == QLatin1String("treasury");
    const QString list = match.captured(2);
    const QString id = match.captured(3);
    const QString part = match.captured(4);
    const DevLedgers books(m_fixtures);
    // Entries are answered only for finance, and only for the allocations of a known one; an
    // unknown entry is declined, not answered with 404 as an unknown account is.
    if (list == QLatin1String("entries")) {
        // The allocations of a settlement.
        if (treasury || part != QLatin1String("allocations") || books.entry(id).isEmpty())
            return false;
        *response = FakeResponse::json(
            DevFixtures::envelope(books.allocations(id), request.queryValue(QStringLiteral("page")),
                request.queryValue(QStringLiteral("page_size"))));
        return true;
    }
    // Dues, sources and loans are whole finance lists: with an id, or under treasury, they are
    // declined.
    if (list != QLatin1String("accounts")) {
        if (treasury || !id.isEmpty())
            return false;
        *response = listed(list == QLatin1String("dues") ? books.dues()
                : list == QLatin1String("sources")       ? books.sources()
                                                         : books.loans(),
            request);
        return true;
    }
    if (id.isEmpty()) {
        *response = treasury ? listed(books.treasuryAccounts(), request,
                        QJsonObject { { QStringLiteral("unbooked_settlements"),
                            books.unbookedSettlements() } })
                             : listed(books.accounts(), request);
        return true;
    }
    const QJsonObject account = treasury ? books.treasuryAccount(id) : books.account(id);
    // Tested before the account is known to exist, so this path is declined for known and unknown
    // accounts alike.
    if (part == QLatin1String("allocations"))
        return false;
    if (account.isEmpty()) {
        *response = unknown(treasury ? QStringLiteral("Kasa / banka hesabı bulunamadı.")
                                     : QStringLiteral("Cari hesap bulunamadı."));
        return true;
    }
    // The part can now only be empty or "entries", so whatever passes this test is a request for
    // the account's entries.
    if (part.isEmpty()) {
        *response = FakeResponse::json(account);
        return true;
    }
    *response = treasury ? listed(books.treasuryEntries(id), request,
                    QJsonObject { { QStringLiteral("summary"), QJsonObject() } })
                         : listed(books.entries(id), request);
    return true;
}

bool DevServerFinance::directory(const FakeRequest &request, FakeResponse *response) const
{
    static const QRegularExpression pattern(
        QStringLiteral("^/api/v1/(customers|suppliers)(?:/([^/]+))?$"));
    const QRegularExpressionMatch match = pattern.match(request.path);
    if (!match.hasMatch())
        return false;
    const QString list = kApi + QLatin1Char('/') + match.captured(1);
    const DevLedgers books(m_fixtures);
    // The card is taken by value, so the figures go onto a copy. A party without an account still
    // gets a balance and a count, but no "finance_account_id".
    const auto figured = [&books](QJsonObject card) {
        const QString account = books.accountOfParty(text(card, QStringLiteral("id")));
        const QJsonObject record = books.account(account);
        card.insert(QStringLiteral("balance"), DevLedgers::directoryAmount(books.balance(account)));
        card.insert(QStringLiteral("finance_unreviewed"),
            record.value(QStringLiteral("unreviewed")).toInt());
        if (!account.isEmpty())
            card.insert(QStringLiteral("finance_account_id"), account);
        return card;
    };
    const QString id = match.captured(2);
    if (!id.isEmpty()) {
        // The card's own record is preferred; its list row serves when there is none.
        QJsonObject card = m_fixtures.object(list + QLatin1Char('/') + id);
        if (card.isEmpty())
            card = m_fixtures.row(list, id);
        if (card.isEmpty())
            return false;
        *response = FakeResponse::json(figured(card));
        return true;
    }
    QJsonArray rows;
    // Every row gets its figures, not just those of the page asked for, because listed() cuts the
    // page afterwards.
    for (const QJsonValue &row : m_fixtures.rows(list))
        rows.append(figured(row.toObject()));
    const QJsonObject file = m_fixtures.file(list).object();
    QJsonObject shape;
    for (auto it = file.begin(); it != file.end(); ++it) {
        // The file's other top-level fields are passed on, but its rows and total are left out, as
        // the answer has its own.
        if (it.key() != QLatin1String("items") && it.key() != QLatin1String("total"))
            shape.insert(it.key(), it.value());
    }
    *response = listed(rows, request, shape);
    return true;
}

// Adds figures to a successful answer and keeps its status, so a 201 stays a 201. A purchase read
// gets its "finance" part; a written customer or supplier card gets its balance and unreviewed
// count.
void DevServerFinance::dress(const FakeRequest &request, FakeResponse *response) const
{
    static const QRegularExpression receipt(
        QStringLiteral("^/api/v1/(purchase-receipts|documents/purchases)/([^/]+)$"));
    static const QRegularExpression card(QStringLiteral("^/api/v1/(customers|suppliers)/[^/]+$"));
    const bool read = request.method == "GET" && receipt.match(request.path).hasMatch();
    // A card written is answered with its balance, as it is listed.
    const bool written = request.method != "GET" && card.match(request.path).hasMatch();
    if ((!read && !written) || response->status < 200 || response->status >= 300)
        return;
    QJsonObject record = QJsonDocument::fromJson(response->body).object();
    // A body that is empty or not a JSON object parses to an empty record, and the response then
    // stays as it was.
    if (record.isEmpty())
        return;
    const DevLedgers books(m_fixtures);
    if (read) {
        record.insert(QStringLiteral("finance"), books.purchaseFinance(record));
    } else {
        // Worked out as directory() does it, so a card just written shows its balance in the same
        // form as the list.
        const QString account = books.accountOfParty(text(record, QStringLiteral("id")));
        record.insert(
            QStringLiteral("balance"), DevLedgers::directoryAmount(books.balance(account)));
        record.insert(QStringLiteral("finance_unreviewed"),
            books.account(account).value(QStringLiteral("unreviewed")).toInt());
    }
    *response = FakeResponse::json(record, response->status);
}
