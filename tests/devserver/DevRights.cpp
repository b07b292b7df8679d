#include "DevRights.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace {

using Right = DevRights::Right;

enum class Methods { Read, Write, Any };

struct Rule
{
    Methods methods;
    QRegularExpression path; // after "/api/v1"
    Right right;
};

Rule rule(Methods methods, const char *pattern, Right right)
{
    return { methods, QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(pattern))),
        right };
}

// The first rule that matches decides. Each resource of the server has its
// rules; what the client reads on a screen that a right opens asks for
// that right, what every screen reads asks for a session.
const QList<Rule> &rules()
{
    using M = Methods;
    static const QList<Rule> table {
        rule(M::Read, "/auth/me", Right::Session),
        rule(M::Write, "/auth/change-password", Right::Session),

        rule(M::Any, "/users(/.*)?", Right::Users),

        // Every user's start reads the company's name; its settings are the master's.
        rule(M::Read, "/company/profile", Right::Session),
        rule(M::Any, "/company(/.*)?", Right::Master),

        rule(M::Read, "/pos/settings", Right::Commerce),
        rule(M::Write, "/pos/settings", Right::Master),
        rule(M::Any, "/pos(/.*)?", Right::Commerce),

        // Electronic documents are prepared, sent and queried by the role
        // gate; a seller sees an invoice's.
        rule(M::Any, "/e-documents(/.*)?", Right::Write),
        rule(M::Write, "/sales/[^/]+/e-document", Right::Write),
        rule(M::Any, "/sales(/.*)?", Right::Commerce),

        rule(M::Write, "/documents/forms/[^/]+/reverse", Right::Write),
        rule(M::Any, "/documents(/.*)?", Right::Commerce),

        rule(M::Write, "/quotes/[^/]+/delivery", Right::Write),
        rule(M::Any, "/quotes(/.*)?", Right::Commerce),
        rule(M::Any, "/customers(/.*)?", Right::Commerce),

        // The document centre's orders and payments pick their supplier;
        // the supplier cards are the role gate's.
        rule(M::Read, "/suppliers", Right::Commerce),
        rule(M::Any, "/suppliers(/.*)?", Right::Write),
        rule(M::Any, "/purchase-receipts(/.*)?", Right::Write),

        // A product's card is everyone's; its purchases, sales, analysis and
        // price history are the role gate's.
        rule(M::Read, "/products/[^/]+/(purchases|sales|analysis|price-history)", Right::Write),
        rule(M::Read, "/products(/.*)?", Right::Session),
        rule(M::Write, "/products/resolve", Right::Session),
        rule(M::Any, "/products(/.*)?", Right::Write),
        rule(M::Any, "/photo-search/settings", Right::Master),
        rule(M::Any, "/photo-import(/.*)?", Right::Write),

        rule(M::Read, "/stock(/.*)?", Right::Session),
        rule(M::Any, "/stock(/.*)?", Right::Write),
        rule(M::Any, "/stock-counts(/.*)?", Right::Write),
        rule(M::Any, "/imports(/.*)?", Right::Write),
        // Labels are printed from a read-only screen.
        rule(M::Any, "/product-labels(/.*)?", Right::Session),

        rule(M::Read, "/lookups(/.*)?", Right::Session),
        rule(M::Read, "/units", Right::Session),
        rule(M::Read, "/tax-rates", Right::Session),
        rule(M::Any, "/reference-data(/.*)?", Right::Write),

        rule(M::Any, "/catalogs(/.*)?", Right::Write),
        // The start page shows the day's rates, and asks for them again.
        rule(M::Any, "/fx/rates(/refresh)?", Right::Session),
        rule(M::Any, "/fx(/.*)?", Right::Write),

        // A document's payment terms pick a cash or bank account.
        rule(M::Read, "/treasury/accounts", Right::Commerce),
        rule(M::Any, "/treasury(/.*)?", Right::Write),
        rule(M::Any, "/finance(/.*)?", Right::Write),

        rule(M::Read, "/hr/jobs", Right::HrOrWrite),
        rule(M::Any, "/hr(/.*)?", Right::Hr),
        rule(M::Any, "/field(/.*)?", Right::Write),
        rule(M::Any, "/reports(/.*)?", Right::Write),
    };
    return table;
}

bool roleGate(const QString &role)
{
    return role == QLatin1String("MASTER") || role == QLatin1String("ADMIN")
        || role == QLatin1String("MANAGER");
}

// The roles that an account without the master role may give, and the
// accounts it may manage (those of its own rank are the master's).
bool plainRole(const QString &role)
{
    static const QStringList plain { QStringLiteral("USER"), QStringLiteral("SELLER"),
        QStringLiteral("SALES"), QStringLiteral("TECHNICIAN") };
    return plain.contains(role);
}

QString roleOf(const QJsonObject &record)
{
    return record.value(QLatin1String("role")).toString();
}

} // namespace

DevRights::Right DevRights::required(const QByteArray &method, const QString &path, bool *known)
{
    const QString api = QStringLiteral("/api/v1");
    const bool read = method == "GET";
    if (path.startsWith(api + QLatin1Char('/'))) {
        const QString resource = path.mid(api.size());
        for (const Rule &rule : rules()) {
            if ((rule.methods == Methods::Read && !read)
                || (rule.methods == Methods::Write && read))
                continue;
            if (rule.path.match(resource).hasMatch()) {
                if (known)
                    *known = true;
                return rule.right;
            }
        }
    }
    if (known)
        *known = false;
    return Right::Session;
}

bool DevRights::grants(const QJsonObject &account, Right right)
{
    const QString role = roleOf(account);
    const bool hr = role == QLatin1String("MASTER")
        || account.value(QLatin1String("hr_access")) == QJsonValue(true);
    switch (right) {
    case Right::Session:
        return true;
    case Right::Commerce:
        return roleGate(role) || role == QLatin1String("SELLER") || role == QLatin1String("SALES");
    case Right::Write:
    case Right::Users:
        return roleGate(role);
    case Right::Hr:
        return hr;
    case Right::HrOrWrite:
        return hr || roleGate(role);
    case Right::Master:
        return role == QLatin1String("MASTER");
    }
    return false;
}

QString DevRights::refusal(Right right)
{
    switch (right) {
    case Right::Session:
        break;
    case Right::Commerce:
        return QStringLiteral("Bu işlem için satış yetkisi gerekli.");
    case Right::Write:
        return QStringLiteral("Bu işlem için yönetici yetkisi gerekli.");
    case Right::Hr:
    case Right::HrOrWrite:
        return QStringLiteral("Personel ve ücret kayıtları için İK yetkisi gerekli.");
    case Right::Users:
        return QStringLiteral("Kullanıcı hesaplarını yalnız yöneticiler yönetebilir.");
    case Right::Master:
        return QStringLiteral("Bu işlem yalnız Master hesabına açık.");
    }
    return QString();
}

QString DevRights::accountWriteRefusal(const QJsonObject &account, const QByteArray &method,
    const QString &path, const QJsonObject &target, const QJsonObject &body)
{
    if (method == "GET" || roleOf(account) == QLatin1String("MASTER"))
        return QString();
    if (body.contains(QLatin1String("hr_access")))
        return QStringLiteral("İK/ücret yetkisini yalnız Master verebilir veya kaldırabilir.");
    const QJsonValue role = body.value(QLatin1String("role"));
    if (!role.isUndefined() && !plainRole(role.toString()))
        return QStringLiteral("Yönetici ve Master rolünü yalnız Master verebilir.");
    // A change of an account, or of its password: only plain accounts
    // without the HR flag are managed below the master.
    const bool existing = path != QLatin1String("/api/v1/users") && !target.isEmpty();
    if (existing
        && (!plainRole(roleOf(target))
            || target.value(QLatin1String("hr_access")) == QJsonValue(true)))
        return QStringLiteral("Bu hesabı yalnız Master düzenleyebilir.");
    return QString();
}

DevRights::Right DevRights::documentRight(const QString &kind)
{
    static const QStringList bought { QStringLiteral("PURCHASE_ORDER"), QStringLiteral("PAYMENT"),
        QStringLiteral("PURCHASE_RECEIPT") };
    return bought.contains(kind) ? Right::Write : Right::Commerce;
}

DevRights::Right DevRights::bodyRight(const FakeRequest &request)
{
    if (request.method == "POST"
        && (request.path == QLatin1String("/api/v1/documents/forms")
            || request.path == QLatin1String("/api/v1/documents/forms/calculate")))
        return documentRight(request.json().toObject().value(QLatin1String("kind")).toString());
    return Right::Session;
}

FakeResponse DevRights::typesFor(const QJsonObject &account, const FakeResponse &answer)
{
    if (answer.status != 200)
        return answer;
    QJsonObject list = QJsonDocument::fromJson(answer.body).object();
    QJsonArray offered;
    for (const QJsonValue &type : list.value(QLatin1String("items")).toArray()) {
        if (grants(account, documentRight(type.toObject().value(QLatin1String("kind")).toString())))
            offered.append(type);
    }
    list.insert(QLatin1String("items"), offered);
    if (list.contains(QLatin1String("total")))
        list.insert(QLatin1String("total"), offered.size());
    FakeResponse shown = answer;
    shown.body = QJsonDocument(list).toJson(QJsonDocument::Compact);
    return shown;
}
