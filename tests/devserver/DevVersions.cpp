#include "DevVersions.h"

#include "DevWriteKeys.h"
#include "DevWriteRoutes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

using Token = DevVersions::Token;

// A token compared here with the version the record `record` holds at `field`.
Token kept(
    const char *method, const char *path, const char *key, const char *record, const char *field)
{
    return Token { QByteArray(method), QString::fromUtf8(path), QString::fromUtf8(key), QString(),
        QString::fromUtf8(record), QString::fromUtf8(field), QString() };
}

// A token the route itself compares: the token of a calculation or a
// preview, or a version of a record that the route works out.
Token asked(const char *method, const char *path, const char *key)
{
    return Token { QByteArray(method), QString::fromUtf8(path), QString::fromUtf8(key), QString(),
        QString(), QString(), QString() };
}

// Whether `route` (a star for one segment) is `path`.
bool matches(const QString &route, const QString &path)
{
    const QStringList parts = route.split(QLatin1Char('/'));
    const QStringList asked = path.split(QLatin1Char('/'));
    if (parts.size() != asked.size())
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i) != asked.at(i)
            && (parts.at(i) != QLatin1String("*") || asked.at(i).isEmpty()))
            return false;
    }
    return true;
}

// The segments of `path` that the stars of `route` stand for.
QStringList starsOf(const QString &route, const QString &path)
{
    const QStringList parts = route.split(QLatin1Char('/'));
    const QStringList asked = path.split(QLatin1Char('/'));
    QStringList stars;
    for (qsizetype i = 0; i < parts.size() && i < asked.size(); ++i) {
        if (parts.at(i) == QLatin1String("*"))
            stars.append(asked.at(i));
    }
    return stars;
}

bool given(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull()
        && !(value.isString() && value.toString().trimmed().isEmpty());
}

// Whether the body (or the line) `body` is asked for `token`'s key.
bool asks(const Token &token, const QJsonObject &body)
{
    return token.when.isEmpty() || given(body.value(token.when));
}

// The keys `request` sends its versions in (DevWriteKeys::sent): false for
// a read, or a body that holds no keys at all.
bool sentKeys(const FakeRequest &request, QJsonObject *keys)
{
    if (request.method == "GET"
        || (!DevWriteKeys::takesFile(request.method, request.path) && !request.json().isObject()))
        return false;
    *keys = DevWriteKeys::sent(request);
    return true;
}

QString leaf(const Token &token)
{
    return token.key.section(QLatin1Char('.'), -1);
}

bool ofLines(const Token &token)
{
    return token.key.startsWith(QLatin1String("lines."));
}

// The record at `path` as the store holds it, for its key `field`: the row
// of its list where the row holds the key (the list is what every write of
// the record keeps), else the object written there or answered by its file,
// else what a read of it answers.
QJsonObject held(const DevFixtures &fixtures, const QString &path, const QString &field,
    const DevVersions::Read &read)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QJsonObject row = fixtures.row(path.left(slash), path.mid(slash + 1));
    if (row.contains(field))
        return row;
    const QJsonObject object = fixtures.object(path);
    if (!object.isEmpty())
        return object;
    if (!row.isEmpty() || !read)
        return row;
    return read(path);
}

const QString kMovedPrice
    = QStringLiteral("Satırdaki ürünün fiyatı siz onayladıktan sonra değişti; yeni fiyatı "
                     "onaylayıp yeniden hesaplayın. Hiçbir şey kaydedilmedi.");
const QString kMovedUnit
    = QStringLiteral("Ürünün temel birimi değişti; miktarı yeniden kontrol edin. Hiçbir şey "
                     "kaydedilmedi.");

const QString kMovedQuote
    = QStringLiteral("Teklif başka bir kullanıcı tarafından değiştirildi; teklifi yeniden açıp "
                     "kontrol edin. Hiçbir şey değiştirilmedi.");

const QString kConflict
    = QStringLiteral("Kayıt siz açtıktan sonra başka bir işlemle değişti; yeniden açıp kontrol "
                     "edin. Hiçbir şey değiştirilmedi.");

} // namespace

const QList<DevVersions::Token> &DevVersions::tokens()
{
    // clang-format off
    static const QList<Token> table {
        // The company, its point of sale and its picture search.
        kept("PUT", "/api/v1/company/settings", "expected_revision",
            "/api/v1/company/settings", "revision"),
        kept("PUT", "/api/v1/pos/settings", "expected_revision", "/api/v1/pos/settings",
            "revision"),
        kept("PUT", "/api/v1/photo-search/settings", "expected_revision",
            "/api/v1/photo-search/settings", "revision"),

        // Sales and the document centre: the calculation reviewed, and the
        // price version of each line at a card or cash price.
        asked("POST", "/api/v1/sales", "expected_hash"),
        kept("POST", "/api/v1/sales", "lines.expected_price_version",
            "/api/v1/products/{product_id}", "price_version").onlyWith("price_mode").says(kMovedPrice),
        asked("POST", "/api/v1/sales/invoice", "expected_hash"),
        kept("POST", "/api/v1/sales/invoice", "lines.expected_price_version",
            "/api/v1/products/{product_id}", "price_version").onlyWith("price_mode").says(kMovedPrice),
        asked("POST", "/api/v1/documents/forms", "expected_hash"),
        kept("POST", "/api/v1/documents/forms", "lines.expected_price_version",
            "/api/v1/products/{product_id}", "price_version").onlyWith("price_mode").says(kMovedPrice),

        // Customers, suppliers, quotes and purchases.
        kept("PATCH", "/api/v1/customers/*", "expected_updated_at", "{path}", "updated_at"),
        kept("PATCH", "/api/v1/suppliers/*", "expected_updated_at", "{path}", "updated_at"),
        kept("POST", "/api/v1/quotes", "lines.expected_price_version",
            "/api/v1/products/{product_id}", "price_version").onlyWith("price_mode").says(kMovedPrice),
        kept("PATCH", "/api/v1/quotes/*", "expected_revision", "/api/v1/quotes/{1}",
            "current_revision").says(kMovedQuote),
        kept("PATCH", "/api/v1/quotes/*", "lines.expected_price_version",
            "/api/v1/products/{product_id}", "price_version").onlyWith("price_mode").says(kMovedPrice),
        kept("PATCH", "/api/v1/quotes/*/status", "expected_revision", "/api/v1/quotes/{1}",
            "current_revision").says(kMovedQuote),
        kept("PATCH", "/api/v1/quotes/*/visibility", "expected_revision",
            "/api/v1/quotes/{1}", "current_revision").says(kMovedQuote),
        kept("PATCH", "/api/v1/quotes/*/visibility", "expected_visibility_revision",
            "/api/v1/quotes/{1}", "visibility_revision").says(kMovedQuote),
        kept("POST", "/api/v1/quotes/*/delivery", "expected_revision", "/api/v1/quotes/{1}",
            "current_revision").says(kMovedQuote),
        asked("POST", "/api/v1/purchase-receipts", "expected_calculation_hash"),

        // Products, their packagings and photos: a packaging and a movement
        // in packagings are made on the product's unit as it was shown.
        kept("PATCH", "/api/v1/products/*", "expected_price_version", "{path}",
            "price_version"),
        kept("POST", "/api/v1/products/*/packagings", "expected_unit_id",
            "/api/v1/products/{1}", "unit_id")
            .says(QStringLiteral("Ürünün temel birimi değişti; ambalajı yeni birime göre yeniden "
                                 "tanımlayın.")),
        asked("POST", "/api/v1/products/*/photos", "expected_version"),
        asked("POST", "/api/v1/products/*/photos/*/action", "expected_version"),
        asked("POST", "/api/v1/products/*/photos/from-search", "expected_version"),
        asked("POST", "/api/v1/photo-import/*/apply", "expected_hash"),

        // Stock, counts and labels.
        kept("POST", "/api/v1/stock/receipts", "expected_unit_id",
            "/api/v1/products/{product_id}", "unit_id").onlyWith("packaging_id").says(kMovedUnit),
        kept("POST", "/api/v1/stock/issues", "expected_unit_id",
            "/api/v1/products/{product_id}", "unit_id").onlyWith("packaging_id").says(kMovedUnit),
        asked("POST", "/api/v1/stock-counts/*/entries", "expected_revision"),
        asked("POST", "/api/v1/stock-counts/*/apply", "expected_revision"),
        asked("POST", "/api/v1/stock-counts/*/apply", "expected_hash"),
        asked("POST", "/api/v1/stock-counts/*/cancel", "expected_revision"),
        asked("POST", "/api/v1/product-labels/pdf", "expected_hash"),

        // Reference data.
        kept("PATCH", "/api/v1/reference-data/categories/*", "expected_updated_at", "{path}",
            "updated_at"),
        kept("PATCH", "/api/v1/reference-data/units/*", "expected_updated_at", "{path}",
            "updated_at"),
        kept("PATCH", "/api/v1/reference-data/warehouses/*", "expected_updated_at", "{path}",
            "updated_at"),
        kept("PATCH", "/api/v1/reference-data/tax-rates/*", "expected_updated_at", "{path}",
            "updated_at"),

        // Catalogs, pricing and exchange rates.
        asked("POST", "/api/v1/catalogs/manual-prices/preview", "expected_price_version"),
        asked("POST", "/api/v1/catalogs/prices/*/apply", "expected_hash"),
        asked("POST", "/api/v1/catalogs/manual-prices/*/apply", "expected_hash"),
        asked("POST", "/api/v1/catalogs/stock/*/apply", "expected_hash"),
        asked("POST", "/api/v1/catalogs/imports/*/apply", "expected_hash"),
        asked("POST", "/api/v1/catalogs/imports/xlsx/*/apply", "expected_hash"),
        asked("POST", "/api/v1/catalogs/packages/*/apply", "expected_hash"),
        asked("PUT", "/api/v1/catalogs/rules/*/*", "expected_revision"),
        asked("POST", "/api/v1/catalogs/suppliers/*/discount", "expected_revision"),
        asked("PUT", "/api/v1/catalogs/entries/*/product", "expected_revision"),
        asked("PUT", "/api/v1/fx/products/*/basis", "expected_revision"),
        asked("POST", "/api/v1/fx/prices/*/apply", "expected_hash"),

        // Finance and the treasury: a posting as it was previewed (a
        // cheque's event names the cheque's revision, where it has one).
        asked("POST", "/api/v1/finance/operations", "expected_hash"),
        asked("POST", "/api/v1/treasury/operations", "expected_hash"),

        // Personnel.
        kept("PUT", "/api/v1/hr/employees/*", "expected_revision", "{path}", "revision"),
        kept("PUT", "/api/v1/hr/jobs/*", "expected_revision", "{path}", "revision"),
        asked("POST", "/api/v1/hr/jobs/*/assignments", "expected_revision"),
        asked("POST", "/api/v1/hr/attendance", "expected_hash"),
        asked("POST", "/api/v1/hr/payroll", "expected_hash"),
        asked("POST", "/api/v1/hr/payments", "expected_hash"),

        // Field teams, vehicles, work orders and the vehicle ledger: a new
        // card or membership goes with 0, a change with the record's
        // revision.
        asked("POST", "/api/v1/field/teams", "expected_revision"),
        kept("PUT", "/api/v1/field/teams/*", "expected_revision", "{path}", "revision"),
        asked("POST", "/api/v1/field/vehicles", "expected_revision"),
        kept("PUT", "/api/v1/field/vehicles/*", "expected_revision", "{path}", "revision"),
        asked("POST", "/api/v1/field/teams/*/memberships", "expected_revision"),
        kept("PUT", "/api/v1/field/teams/*/memberships/*", "expected_revision", "{path}",
            "revision"),
        kept("POST", "/api/v1/field/vehicles/*/warehouse", "expected_revision",
            "/api/v1/field/vehicles/{1}", "revision"),
        asked("POST", "/api/v1/field/dispatches", "expected_hash"),
        kept("POST", "/api/v1/field/dispatches/*/status", "expected_revision",
            "/api/v1/field/dispatches/{1}", "revision"),
        kept("POST", "/api/v1/field/work-orders/*/status", "expected_revision",
            "/api/v1/field/work-orders/{1}", "revision"),
        kept("POST", "/api/v1/field/work-orders/*/entries/preview", "expected_revision",
            "/api/v1/field/work-orders/{1}", "revision"),
        kept("POST", "/api/v1/field/work-orders/*/entries/preview", "expected_unit_id",
            "/api/v1/products/{product_id}", "unit_id").onlyWith("product_id").says(kMovedUnit),
        kept("POST", "/api/v1/field/work-orders/*/entries", "expected_revision",
            "/api/v1/field/work-orders/{1}", "revision"),
        kept("POST", "/api/v1/field/work-orders/*/entries", "expected_unit_id",
            "/api/v1/products/{product_id}", "unit_id").onlyWith("product_id").says(kMovedUnit),
        asked("POST", "/api/v1/field/work-orders/*/entries", "expected_hash"),
        kept("POST", "/api/v1/field/work-orders/*/billing/preview", "expected_revision",
            "/api/v1/field/work-orders/{1}", "revision"),
        kept("POST", "/api/v1/field/work-orders/*/billing", "expected_revision",
            "/api/v1/field/work-orders/{1}", "revision"),
        asked("POST", "/api/v1/field/work-orders/*/billing", "expected_hash"),
        asked("POST", "/api/v1/field/vehicle-entries", "expected_hash"),
    };
    // clang-format on
    return table;
}

QList<const DevVersions::Token *> DevVersions::tokensOf(
    const QByteArray &method, const QString &path)
{
    QList<const Token *> found;
    for (const Token &token : tokens()) {
        if (token.method == method && matches(token.path, path))
            found.append(&token);
    }
    return found;
}

QString DevVersions::compared(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == double(value.toInteger()))
            return QString::number(value.toInteger());
        return QString::number(number, 'g', 17);
    }
    if (value.isString())
        return value.toString();
    return QString();
}

QString DevVersions::recordOf(
    const Token &token, const FakeRequest &request, const QJsonObject &body)
{
    if (token.record.isEmpty())
        return QString();
    if (token.record == QLatin1String("{path}"))
        return request.path;
    static const QRegularExpression brace(QStringLiteral("\\{([^}]+)\\}"));
    const QStringList stars = starsOf(token.path, request.path);
    QString made;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = brace.globalMatch(token.record);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        made += token.record.mid(from, match.capturedStart() - from);
        bool number = false;
        const int star = match.captured(1).toInt(&number);
        QString value = number ? stars.value(star - 1) : DevFixtures::text(body, match.captured(1));
        // An id is one segment of the path, never a way to another record.
        if (value.isEmpty() || value.contains(QLatin1Char('/')) || value == QLatin1String(".")
            || value == QLatin1String(".."))
            return QString();
        made += value;
        from = match.capturedEnd();
    }
    return made + token.record.mid(from);
}

bool DevVersions::stale(const DevFixtures &fixtures, const FakeRequest &request, const Read &read,
    FakeResponse *response)
{
    QJsonObject body;
    if (!sentKeys(request, &body))
        return false;
    // Each body the tokens stand in: the request's, or each of its lines.
    // A version sent is compared wherever it is sent, also where it is not
    // asked for.
    const auto check = [&](const Token &token, const QJsonObject &in) {
        const QJsonValue sent = in.value(leaf(token));
        if (token.record.isEmpty() || !given(sent))
            return false;
        const QString path = recordOf(token, request, in);
        if (path.isEmpty())
            return false;
        const QJsonObject record = held(fixtures, path, token.field, read);
        if (record.isEmpty()) {
            // A record the body names that is not there is a value of the
            // body, which its checks refuse naming it; one the path names
            // is missing.
            static const QRegularExpression star(QStringLiteral("\\{(path|\\d+)\\}"));
            if (!star.match(token.record).hasMatch())
                return false;
            *response = FakeResponse::error(404, QStringLiteral("Kayıt bulunamadı."));
            return true;
        }
        // A record that has not been changed yet holds its first version.
        const QJsonValue current = record.value(token.field);
        // A token of another kind than the record's version is no version:
        // its key's kind is refused with the values.
        static const QRegularExpression digits(QStringLiteral("^\\d{1,18}$"));
        const bool counted = current.isDouble() || current.isUndefined() || current.isNull();
        if (counted ? !(sent.isDouble() && sent.toDouble() == double(sent.toInteger()))
                    && !(sent.isString() && digits.match(sent.toString()).hasMatch())
                    : !sent.isString())
            return false;
        const QString holds = current.isUndefined() || current.isNull()
            ? (sent.isDouble() ? QStringLiteral("0") : QString())
            : compared(current);
        if (holds == compared(sent))
            return false;
        *response = FakeResponse::error(409, token.conflict.isEmpty() ? kConflict : token.conflict);
        return true;
    };
    // A change of a record its path names, which is not there, is missing
    // whatever its body says.
    const DevWriteRoutes::Route *route = DevWriteRoutes::routeOf(request.method, request.path);
    if (route && route->writesLast && route->path.endsWith(QLatin1Char('}'))
        && held(fixtures, request.path, QString(), read).isEmpty()) {
        *response = FakeResponse::error(404, QStringLiteral("Kayıt bulunamadı."));
        return true;
    }
    const QList<const Token *> found = tokensOf(request.method, request.path);
    // The record a path names is looked at first, then the versions.
    for (const Token *token : found) {
        if (ofLines(*token))
            continue;
        if (check(*token, body))
            return true;
    }
    for (const Token *token : found) {
        if (!ofLines(*token))
            continue;
        for (const QJsonValue &line : body.value(QStringLiteral("lines")).toArray()) {
            if (line.isObject() && check(*token, line.toObject()))
                return true;
        }
    }
    return false;
}

QList<DevVersions::Missing> DevVersions::missing(const FakeRequest &request)
{
    QList<Missing> found;
    QJsonObject body;
    if (!sentKeys(request, &body))
        return found;
    const auto lack = [&found](const QString &place) {
        found.append({ place,
            place.endsWith(QLatin1String("hash"))
                ? QStringLiteral("\"%1\" gerekli: kayıt, gözden geçirilen hesaplamanın "
                                 "belirteciyle gönderilmeli; hesaplanmadan kaydedilmez.")
                      .arg(place)
                : QStringLiteral("\"%1\" gerekli: değişiklik, kaydın gösterilen sürümüyle "
                                 "gönderilmeli; sürümü olmayan yazma kabul edilmez.")
                      .arg(place) });
    };
    for (const Token *token : tokensOf(request.method, request.path)) {
        if (!ofLines(*token)) {
            if (asks(*token, body) && !given(body.value(token->key)))
                lack(token->key);
            continue;
        }
        const QJsonArray lines = body.value(QStringLiteral("lines")).toArray();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject line = lines.at(i).toObject();
            if (asks(*token, line) && !given(line.value(leaf(*token))))
                lack(QStringLiteral("lines.%1.%2").arg(QString::number(i), leaf(*token)));
        }
    }
    return found;
}
