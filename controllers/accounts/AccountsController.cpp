#include "AccountsController.h"

#include "ApiPath.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ListEnvelope.h"
#include "SessionManager.h"

namespace {

const char kUsersPath[] = "/api/v1/users";
const char kChangePasswordPath[] = "/api/v1/auth/change-password";
const char kSaved[] = "Kullanıcı işlemi kaydedildi.";
const char kPasswordNotChanged[] = "Yetkiler kaydedildi, ancak parola değiştirilemedi.";

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

bool AccountsController::State::operator==(const State &other) const
{
    return busy == other.busy && failed == other.failed && page == other.page
        && total == other.total && message == other.message && searchText == other.searchText
        && users == other.users;
}

AccountsController::AccountsController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(m_session, &SessionManager::signedIn, this, &AccountsController::handleSignedIn);
    connect(m_session, &SessionManager::signedOut, this, &AccountsController::reset);
}

int AccountsController::pages() const
{
    return ListEnvelope::pageCount(m_state.total, PageSize);
}

QString AccountsController::listPath(const QString &search, int page)
{
    return text(kUsersPath) + QStringLiteral("?search=") + ApiPath::queryValue(search)
        + QStringLiteral("&page=") + QString::number(page);
}

QString AccountsController::userPath(const QString &id, const QString &suffix)
{
    // One path segment whatever the id holds; an id that cannot be one sends nothing.
    const QString segment = ApiPath::segment(id);
    if (segment.isEmpty())
        return QString();
    return text(kUsersPath) + QLatin1Char('/') + segment + suffix;
}

bool AccountsController::managesUsers(const QString &role)
{
    return role == QLatin1String("MASTER") || role == QLatin1String("ADMIN")
        || role == QLatin1String("MANAGER");
}

bool AccountsController::canManage() const
{
    return managesUsers(m_session->role());
}

void AccountsController::setState(const State &next)
{
    if (next == m_state)
        return;
    m_state = next;
    emit changed();
}

void AccountsController::load(const QString &search, int page)
{
    if (m_state.busy || !m_session->authenticated() || !canManage())
        return;

    State next = m_state;
    next.busy = true;
    next.searchText = search;
    next.page = qMax(1, page);
    setState(next);

    m_api->request("GET", listPath(m_state.searchText, m_state.page), QJsonObject(), this,
        [this](const ApiResult &result) {
            handleList(AnswerReader::checked(result, AnswerReader::Shape::Envelope));
        });
}

void AccountsController::load(const QString &search)
{
    load(search, 1);
}

void AccountsController::load()
{
    load(QString(), 1);
}

void AccountsController::handleList(const ApiResult &result)
{
    State next = m_state;
    next.busy = false;
    if (result.ok) {
        const ListEnvelope envelope = *AnswerReader::envelope(result.data);
        next.users = envelope.items.toVariantList();
        next.total = envelope.total;
    } else {
        next.failed = true;
        next.message = result.message;
    }
    setState(next);
}

void AccountsController::create(
    const QString &username, const QString &password, const QString &role)
{
    write({ "POST", text(kUsersPath),
        QJsonObject { { "username", username }, { "password", password }, { "role", role } } });
}

void AccountsController::update(const QString &id, const QString &role, bool active)
{
    update(id, role, active, QString());
}

void AccountsController::update(
    const QString &id, const QString &role, bool active, const QString &newPassword)
{
    const QString path = userPath(id);
    if (path.isEmpty())
        return;
    const Write rights { "PATCH", path, QJsonObject { { "role", role }, { "is_active", active } } };
    if (newPassword.isEmpty())
        write(rights);
    else
        write(rights,
            { "POST", userPath(id, QStringLiteral("/password")),
                QJsonObject { { "password", newPassword } } });
}

void AccountsController::setHrAccess(const QString &id, bool enabled)
{
    if (m_session->role() != QLatin1String("MASTER"))
        return;
    const QString path = userPath(id);
    if (path.isEmpty())
        return;
    write({ "PATCH", path, QJsonObject { { "hr_access", enabled } } });
}

void AccountsController::resetPassword(const QString &id, const QString &password)
{
    const QString path = userPath(id, QStringLiteral("/password"));
    if (path.isEmpty())
        return;
    write({ "POST", path, QJsonObject { { "password", password } } });
}

void AccountsController::write(const Write &request, const Write &followUp)
{
    if (m_state.busy || !canManage())
        return;

    State next = m_state;
    next.busy = true;
    next.message.clear();
    setState(next);

    send(request, [this, followUp](const ApiResult &result) {
        if (!result.ok || followUp.path.isEmpty()) {
            finishWrite(result);
            return;
        }
        // Still busy: the second part belongs to the same save.
        send(followUp, [this](const ApiResult &second) { finishWrite(second, true); });
    });
}

void AccountsController::send(const Write &request, std::function<void(const ApiResult &)> done)
{
    m_api->request(request.method, request.path, request.body, this,
        [done = std::move(done)](const ApiResult &result) {
            done(AnswerReader::written(result, { { "id", AnswerReader::Kind::Id, true } }));
        });
}

void AccountsController::finishWrite(const ApiResult &result, bool rightsSaved)
{
    State next = m_state;
    next.busy = false;
    next.failed = !result.ok;
    if (result.ok)
        next.message = text(kSaved);
    else if (rightsSaved)
        next.message = text(kPasswordNotChanged) + QLatin1Char(' ') + result.message;
    else
        next.message = result.message;
    setState(next);

    if (result.ok)
        emit saved();
    // The list shows what the server now holds, also when only the rights
    // of an update went through.
    if (result.ok || rightsSaved)
        load(m_state.searchText, m_state.page);
}

void AccountsController::changePassword(const QString &oldPassword, const QString &newPassword)
{
    if (m_state.busy || !m_session->authenticated())
        return;

    State next = m_state;
    next.busy = true;
    next.message.clear();
    setState(next);

    const QJsonObject body { { "current_password", oldPassword }, { "new_password", newPassword } };
    m_api->request("POST", text(kChangePasswordPath), body, this, [this](const ApiResult &result) {
        State done = m_state;
        done.busy = false;
        done.failed = !result.ok;
        done.message = result.message;
        setState(done);
        // Ends the session and deletes the remembered sign-in; the sign-out
        // resets this controller.
        if (result.ok)
            m_session->passwordChanged();
    });
}

void AccountsController::handleSignedIn()
{
    if (canManage())
        load(QString(), 1);
}

void AccountsController::reset()
{
    // `failed` is the last reply's verdict and only replies change it; with
    // the message gone it shows nothing.
    State next;
    next.failed = m_state.failed;
    setState(next);
}
