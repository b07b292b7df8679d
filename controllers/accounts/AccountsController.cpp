#include "AccountsController.h"

#include "ApiPath.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ListEnvelope.h"
#include "SessionManager.h"
#include "WriteOutcome.h"

#include <QJsonArray>

#include <algorithm>

namespace {

const char kUsersPath[] = "/api/v1/users";
const char kChangePasswordPath[] = "/api/v1/auth/change-password";
const char kSaved[] = "Kullanıcı işlemi kaydedildi.";
// The view that shows the accounts list.
const char kUsersView[] = "users";
const char kPasswordNotChanged[] = "Yetkiler kaydedildi, ancak parola değiştirilemedi.";
const char kRightsSaved[] = "Yetkiler kaydedildi.";
// What a person looks at when an account's write may have been carried out.
const char kAccountAdvice[] = "Kullanıcı listesi yeniden okundu; hesabı açıp kontrol edin, "
                              "gerekirse değişikliği yeniden kaydedin.";
const char kResetAdvice[] = "Yeni parola geçerli olabilir; gerekirse parolayı yeniden yenileyin.";
const char kCreateAdvice[] = "Hesap oluşturulmuş olabilir; kullanıcı listesi yeniden okundu.";
const char kCreateNotListed[] = "%1 hesabı kullanıcı listesinde görünmüyor. Hesabı yeniden "
                                "oluşturduğunuzda önce aynı ad aranır; hesap iki kez oluşturulmaz.";
const char kCreateNotChecked[] = "Hesap oluşturulmuş olabilir; kullanıcı listesi okunamadı: %1 "
                                 "Yeniden oluşturmadan önce listeyi kontrol edin.";
const char kCreateFound[]
    = "%1 hesabı oluşturulmuş; kullanıcı listesinde görünüyor. Yeniden oluşturmayın.";
// The own password: the dialog has no list to look at.
const char kPasswordAdvice[] = "Yeni parolanız geçerli olabilir; bir sonraki girişte önce yeni "
                               "parolanızı deneyin.";
const char kPasswordProbablyChanged[]
    = "Önceki parola değişikliğiniz büyük olasılıkla kaydedildi: yeni parolanız geçerli. "
      "Oturumu kapatıp yeni parolanızla giriş yapın.";

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

bool AccountsController::State::operator==(const State &other) const
{
    return busy == other.busy && failed == other.failed && page == other.page
        && total == other.total && sent == other.sent && message == other.message
        && searchText == other.searchText
        && users == other.users && owner == other.owner && listFailed == other.listFailed
        && unknown == other.unknown;
}

AccountsController::AccountsController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(m_session, &SessionManager::signedIn, this, &AccountsController::handleSignedIn);
    connect(m_session, &SessionManager::signedOut, this, &AccountsController::reset);
}

QString AccountsController::beginVisit(const QString &name)
{
    const QString tag = m_owners.begin(name);
    // The list read at sign-in is the users page's: its outcome goes to the
    // page's first opening.
    if (m_state.owner == name) {
        m_state.owner = tag;
        emit changed();
    }
    return tag;
}

void AccountsController::endVisit(const QString &tag)
{
    m_owners.end(tag);
}

void AccountsController::ask(const QByteArray &method, const QString &path, const QJsonObject &body,
    std::function<void(const ApiResult &)> answer)
{
    m_api->request(method, path, body, this, m_owners.owned(std::move(answer)));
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

    const QString path = listPath(m_state.searchText, m_state.page);
    m_listQuery.ask(path);
    ask("GET", path, QJsonObject(), [this](const ApiResult &result) {
        handleList(AnswerReader::checked(result, AnswerReader::Shape::Envelope));
    });
}

void AccountsController::readAgainIfFailed()
{
    // A read on its way is the fresh read.
    if (m_listQuery.failed() && !m_state.busy)
        load(m_state.searchText, m_state.page);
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
        const ListEnvelope envelope = *AnswerReader::envelope(result.data, PageSize);
        next.users = envelope.items.toVariantList();
        next.total = envelope.total;
        next.sent = envelope.sent;
        m_listQuery.answered();
        // The list's own failure goes; what a write said stays.
        if (next.listFailed) {
            next.failed = false;
            next.message.clear();
            next.listFailed = false;
            stamp(next);
        }
    } else {
        // The accounts of another search or page are not shown under it.
        if (!m_listQuery.fail()) {
            next.users.clear();
            next.sent = 0;
        }
        next.failed = true;
        next.message = result.message;
        next.listFailed = true;
        stamp(next);
    }
    setState(next);
}

void AccountsController::create(
    const QString &username, const QString &password, const QString &role)
{
    if (m_state.busy || !canManage())
        return;
    const Write request { "POST", text(kUsersPath),
        QJsonObject { { "username", username }, { "password", password }, { "role", role } } };
    State next = m_state;
    next.busy = true;
    next.message.clear();
    next.listFailed = false;
    next.unknown = false;
    stamp(next);
    setState(next);

    const auto sendCreate = [this, request, username] {
        send(
            request, [this, username](const ApiResult &result) { finishCreate(username, result); });
    };
    if (!m_unknownAccounts.contains(username)) {
        sendCreate();
        return;
    }
    // The last create of this name may have been carried out: the account
    // is looked for first, so that a retry never makes a second one.
    lookFor(
        username, [this, username, sendCreate](std::optional<bool> found, const QString &failure) {
            if (!found) {
                endWithOutcome(
                    true, QString::fromUtf8(kCreateNotChecked).arg(failure), true, false);
                return;
            }
            if (*found)
                accountFound(username);
            else
                sendCreate();
        });
}

void AccountsController::finishCreate(const QString &username, const ApiResult &result)
{
    if (!WriteOutcome::unknown(result)) {
        finishWrite(result, QString());
        return;
    }
    m_unknownAccounts.insert(username);
    const QString said = WriteOutcome::sentence(result, QString());
    lookFor(username, [this, username, said](std::optional<bool> found, const QString &failure) {
        // The list that could not be read is not read again at once.
        if (!found)
            endWithOutcome(true,
                said + QLatin1Char(' ') + QString::fromUtf8(kCreateNotChecked).arg(failure), true,
                false);
        else if (*found)
            accountFound(username);
        else
            endWithOutcome(true,
                said + QLatin1Char(' ') + text(kCreateAdvice) + QLatin1Char(' ')
                    + QString::fromUtf8(kCreateNotListed).arg(username),
                true, true);
    });
}

void AccountsController::lookFor(
    const QString &username, std::function<void(std::optional<bool>, const QString &)> found)
{
    ask("GET", listPath(username, 1), QJsonObject(),
        [username, found = std::move(found)](const ApiResult &reply) {
            // A row whose user name cannot be read could be the account:
            // the list is not read, never taken as not listing it.
            const ApiResult result = AnswerReader::checkedRows(reply, AnswerReader::Shape::Envelope,
                { { "username", AnswerReader::Kind::Text } }, PageSize);
            if (!result.ok) {
                found(std::nullopt, result.message);
                return;
            }
            const QJsonArray items = AnswerReader::envelope(result.data, PageSize)->items;
            const bool listed = std::any_of(
                items.begin(), items.end(), [&](const QJsonValue &item) {
                    return item.toObject().value(QLatin1String("username")) == QJsonValue(username);
                });
            found(listed, QString());
        });
}

void AccountsController::accountFound(const QString &username)
{
    endWithOutcome(false, QString::fromUtf8(kCreateFound).arg(username), false, false);
    emit saved();
    load(m_state.searchText, m_state.page);
}

void AccountsController::endWithOutcome(
    bool failed, const QString &message, bool unknown, bool reload)
{
    State next = m_state;
    next.busy = false;
    next.failed = failed;
    next.message = message;
    next.unknown = unknown;
    stamp(next);
    setState(next);
    if (reload)
        load(m_state.searchText, m_state.page);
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
    next.listFailed = false;
    next.unknown = false;
    stamp(next);
    setState(next);

    const QString advice
        = text(request.path.endsWith(QLatin1String("/password")) ? kResetAdvice : kAccountAdvice);
    send(request, [this, followUp, advice](const ApiResult &result) {
        if (!result.ok || followUp.path.isEmpty()) {
            finishWrite(result, advice);
            return;
        }
        // Still busy: the second part belongs to the same save.
        send(followUp,
            [this](const ApiResult &second) { finishWrite(second, text(kResetAdvice), true); });
    });
}

void AccountsController::send(const Write &request, std::function<void(const ApiResult &)> done)
{
    ask(request.method, request.path, request.body,
        [done = std::move(done)](const ApiResult &result) {
            done(AnswerReader::written(result, { { "id", AnswerReader::Kind::Id, true } }));
        });
}

void AccountsController::finishWrite(
    const ApiResult &result, const QString &advice, bool rightsSaved)
{
    const bool unknown = WriteOutcome::unknown(result);
    QString message;
    if (result.ok)
        message = text(kSaved);
    else if (rightsSaved)
        message = text(unknown ? kRightsSaved : kPasswordNotChanged) + QLatin1Char(' ')
            + WriteOutcome::sentence(result, advice);
    else
        message = WriteOutcome::sentence(result, advice);

    endWithOutcome(!result.ok, message, unknown, false);
    if (result.ok)
        emit saved();
    // The list shows what the server now holds, also when only the rights
    // of an update went through, or when the write may have been carried out.
    if (result.ok || rightsSaved || unknown)
        load(m_state.searchText, m_state.page);
}

void AccountsController::changePassword(const QString &oldPassword, const QString &newPassword)
{
    if (m_state.busy || !m_session->authenticated())
        return;

    State next = m_state;
    next.busy = true;
    next.message.clear();
    next.listFailed = false;
    next.unknown = false;
    stamp(next);
    setState(next);

    const QJsonObject body { { "current_password", oldPassword }, { "new_password", newPassword } };
    ask("POST", text(kChangePasswordPath), body, [this](const ApiResult &reply) {
        const ApiResult result = AnswerReader::written(reply);
        const bool unknown = WriteOutcome::unknown(result);
        QString message = WriteOutcome::sentence(result, text(kPasswordAdvice));
        // Refused after a change whose answer was lost: the current password
        // it was sent with is most likely no longer the current one.
        if (m_passwordUnknown && WriteOutcome::of(result) == WriteOutcome::Kind::Refused
            && result.status != 401)
            message += QLatin1Char(' ') + text(kPasswordProbablyChanged);
        m_passwordUnknown = unknown || (m_passwordUnknown && !result.ok);
        State done = m_state;
        done.busy = false;
        done.failed = !result.ok;
        done.message = result.ok ? result.message : message;
        done.unknown = unknown;
        stamp(done);
        setState(done);
        // Ends the session and deletes the remembered sign-in; the sign-out
        // resets this controller.
        if (result.ok)
            m_session->passwordChanged();
    });
}

void AccountsController::handleSignedIn()
{
    if (!canManage())
        return;
    const RequestOwners::Answering forUsersPage(m_owners, text(kUsersView));
    load(QString(), 1);
}

void AccountsController::reset()
{
    // `failed` is the last reply's verdict and only replies change it; with
    // the message gone it shows nothing.
    State next;
    next.failed = m_state.failed;
    m_listQuery.clear();
    m_unknownAccounts.clear();
    m_passwordUnknown = false;
    setState(next);
}
