#include "AccountsController.h"

#include "ApiPath.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ListEnvelope.h"
#include "SentEdit.h"
#include "SessionManager.h"
#include "WriteOutcome.h"
#include "WriteTable.h"

#include <algorithm>

namespace {

const char kUsersPath[] = "/api/v1/users";
const char kChangePasswordPath[] = "/api/v1/auth/change-password";
const char kSaved[] = "Kullanıcı işlemi kaydedildi.";
// The view that shows the accounts list.
const char kUsersView[] = "users";
const char kPasswordNotChanged[] = "Yetkiler kaydedildi, ancak parola değiştirilemedi.";
const char kRightsSaved[] = "Yetkiler kaydedildi.";
// A change sent again after its answer was lost: the account was seen
// changed by another write between the sends.
const char kChangedBetween[] = "Hesap, önceki gönderiminizden sonra başka bir işlemle de "
                               "değişti (%1). Listede hesabın şimdiki hâline bakın.";
// What a person looks at when an account's write may have been carried out.
const char kAccountAdvice[] = "Kullanıcı listesi yeniden okundu; hesabı açıp kontrol edin, "
                              "gerekirse değişikliği yeniden kaydedin: kaydetmeden önce hesap "
                              "yeniden okunur.";
const char kResetAdvice[] = "Yeni parola geçerli olabilir; gerekirse parolayı yeniden yenileyin.";
// What a look for a new account of unknown outcome found, by its user name.
const char kCreateFound[]
    = "%1 hesabı oluşturulmuş; kullanıcı listesinde görünüyor. Yeniden oluşturmayın.";
// An account of the name made after the send that holds another value: the
// person's own changed since, or another's. Nothing tells which.
const char kCreateChanged[]
    = "Sunucuda “%1” kullanıcı adlı bir hesap var, ama bilgileri gönderilenden farklı (%2). "
      "Bu sizin hesabınız olup sonradan değiştirilmiş de "
      "olabilir, başka bir hesap da: sonuç bilinmiyor. Hesap yeniden gönderilmedi; girdikleriniz "
      "düzenleyicide duruyor. Bulunan hesabı açıp kontrol edin; başka bir hesapsa “Yeniden "
      "gönder…” ile kendi hesabınızı gönderin.";
// No send of the create reached the server, or the server refused it.
const char kCreateAnother[]
    = "Sunucuda “%1” kullanıcı adlı bir hesap var, ama gönderiminiz onu oluşturmadı: bu başka "
      "bir işlemle oluşturulmuş bir hesap. Hesabınız kaydedilmedi; girdikleriniz düzenleyicide "
      "duruyor; başka bir kullanıcı adı seçin ya da hesabın sahibine sorun.";
// The password sent is never shown again: an account of the name with the
// role sent may be this create's or a colleague's, and nothing the person is
// told to do may change a colleague's account.
const char kCreateUnconfirmed[]
    = "%1 hesabı kullanıcı listesinde gönderdiğiniz bilgilerle görünüyor, ama sunucu her "
      "bilgiyi geri göstermiyor (%2): hesabın bu gönderimle oluşturulup oluşturulmadığı "
      "bilinmiyor; bu ad başka birinin hesabı olabilir. Hesap yeniden gönderilmedi.";
// What tells whether such an account is the person's: when it was made,
// against when the person sent it, by the server's clock.
const char kCreateMadeAt[] = " Hesap sunucuda %1 tarihinde oluşturulmuş; gönderiminiz %2 sularında "
                             "sunucuya ulaştı.";
const char kCreateMadeAlone[] = " Hesap sunucuda %1 tarihinde oluşturulmuş.";
const char kCreateMadeUnknown[] = " Sunucu hesabın ne zaman oluşturulduğunu göstermiyor.";
// What the person can do with it once they know it is theirs.
const char kCreateIfYours[]
    = " Hesap sizinse “Hesabı aç” ile açıp “Parolayı yenile” ile parolasını yeniden "
      "belirleyin; değilse başka bir kullanıcı adı seçin ya da hesabın sahibine sorun.";
// An account of the name stood before the send (inactive where a new one is
// active, or made before it): the name is taken.
const char kCreateExisting[]
    = "Sunucuda “%1” kullanıcı adlı başka bir hesap zaten vardı (%2); hesap bu gönderimle "
      "oluşturulmadı. Girdikleriniz düzenleyicide duruyor; başka bir kullanıcı adı seçin ya da "
      "hesabın sahibine sorun.";
const char kCreateMissing[]
    = "%1 hesabı kullanıcı listesinde henüz görünmüyor; sunucu kaydı geç tamamlayabilir. "
      "“Hesabı yeniden ara” ile yeniden bakın. Hesap yine yoksa “Yeniden gönder…” ile "
      "gönderin; göndermeden önce hesap listede bir kez daha aranır.";
const char kCreateUnread[]
    = "%1 hesabı kullanıcı listesinde aranamadı: %2 “Hesabı yeniden ara” ile yeniden bakın.";
const char kCreateAskedAgain[]
    = "%1 hesabının önceki kaydının sonucu bilinmiyor; hesap gönderilmedi.";
// A change of an account sent again after its earlier send's outcome was
// not known, on the account as read before it goes.
const char kResendHeld[] = "Önceki gönderiminiz kaydedilmiş: hesap sunucuda gönderdiğiniz gibi "
                           "görünüyor; değişiklik yeniden gönderilmedi.";
const char kResendHeldSince[] = " Ardından hesap başka bir işlemle değişti; şimdi %1.";
const char kResendQuestion[]
    = "%1 hesabı, siz açtıktan sonra başka bir işlemle değişti: şimdi %2. Önceki gönderiminizin "
      "sonucu bilinmiyor. Kaydederseniz sunucuda şu olur: %3. Değişikliği yine de göndermek "
      "istiyor musunuz?";
const char kResendDropped[] = "Değişiklik gönderilmedi; hesap listede sunucudaki hâliyle "
                              "görünüyor.";
const char kResendUnread[] = "Hesap okunamadığı için değişiklik yeniden gönderilmedi.";
const char kResendMissing[] = "Hesap kullanıcı listesinde bulunamadı";

// The own password: the dialog has no list to look at.
const char kPasswordAdvice[] = "Yeni parolanız geçerli olabilir; bir sonraki girişte önce yeni "
                               "parolanızı deneyin.";
// The same change sent again is refused for its current password: the first
// send may have changed it, or another session or an administrator: which
// password is in force is not known.
const char kPasswordNotKnown[]
    = "Parola değişikliğinizin sonucu bilinmiyor: gönderdiğiniz mevcut parola artık geçerli "
      "değil; önceki değişikliğiniz ya da başka bir işlem parolanızı değiştirmiş olabilir. "
      "Oturumu kapatıp önce yeni parolanızla giriş yapmayı deneyin; olmazsa yöneticinizden "
      "parolanızı yenilemesini isteyin.";

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A stamp of the server as the person reads it: Turkey time, to the second.
QString turkeyTime(const QDateTime &when)
{
    return when.toOffsetFromUtc(3 * 3600).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString usernameOf(const QJsonObject &sent)
{
    return sent.value(QLatin1String("username")).toString();
}

// A new account is named by its user name, which the list's search finds;
// its role tells it from another account of the name, and its password is
// never shown again.
CreateCheck::Rules accountCreateRules()
{
    CreateCheck::Rules rules;
    rules.path = [](const QJsonObject &sent, int page) {
        return AccountsController::listPath(usernameOf(sent), page);
    };
    rules.nameKey = QStringLiteral("username");
    // The server takes a user name for another only when it differs in more
    // than the case of its letters.
    rules.values.caseless = QStringList { QStringLiteral("username") };
    rules.unreadable = QStringList { QStringLiteral("password") };
    rules.labels = { { QStringLiteral("username"), QStringLiteral("Kullanıcı adı") },
        { QStringLiteral("role"), QStringLiteral("Rol") },
        { QStringLiteral("password"), QStringLiteral("Parola") },
        { QStringLiteral("hr_access"), QStringLiteral("İK/ücret yetkisi") } };
    rules.rowFields
        = { { "username", AnswerReader::Kind::Text }, { "role", AnswerReader::Kind::Text, true } };
    rules.pageSize = AccountsController::PageSize;
    rules.words.found = text(kCreateFound);
    rules.words.changed = text(kCreateChanged);
    rules.words.another = text(kCreateAnother);
    rules.words.unconfirmed = text(kCreateUnconfirmed);
    rules.words.existing = text(kCreateExisting);
    const WriteTable::Row &row = WriteTable::row(QStringLiteral("account-create"));
    rules.filled = row.filled;
    rules.madeKey = row.made;
    rules.words.missing = text(kCreateMissing);
    rules.words.unread = text(kCreateUnread);
    rules.words.askedAgain = text(kCreateAskedAgain);
    return rules;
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
    , m_accountCreates(accountCreateRules())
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
        // The account whose change is not known, as it stands now.
        if (m_edit.unknown) {
            for (const QJsonValue &user : envelope.items) {
                if (user.toObject().value(QLatin1String("id")).toVariant().toString() == m_edit.id)
                    m_edit.seen = user.toObject();
            }
        }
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

void AccountsController::startBusy()
{
    State next = m_state;
    next.busy = true;
    next.message.clear();
    next.listFailed = false;
    next.unknown = false;
    stamp(next);
    setState(next);
}

void AccountsController::create(
    const QString &username, const QString &password, const QString &role)
{
    if (m_state.busy || !canManage())
        return;
    const QJsonObject body { { "username", username }, { "password", password }, { "role", role } };
    m_foundAccount.clear();
    if (m_accountCreates.leave())
        emit changed();
    startBusy();
    // The last create of this name may have been carried out: the account
    // is looked for first, and sent again only by the person's choice.
    if (m_accountCreates.remembers(body)) {
        checkCreate(body, false, m_accountCreates.askedAgain(body));
        return;
    }
    sendCreate(body);
}

void AccountsController::sendCreate(const QJsonObject &body)
{
    // The server's clock at the send: an account it made earlier is another.
    m_createSentAt = m_api->serverNow();
    send({ "POST", text(kUsersPath), body },
        [this, body](const ApiResult &result) { finishCreate(body, result); });
}

void AccountsController::finishCreate(const QJsonObject &body, const ApiResult &result)
{
    // The same create refused after its earlier send never reached the
    // server: the account of its name that stands is another's, whatever
    // it holds. The list shows it.
    if (WriteOutcome::of(result) == WriteOutcome::Kind::Refused
        && std::exchange(m_unsentCreate, QJsonObject()) == body) {
        lookAfterRefusal(body, result);
        return;
    }
    if (!WriteOutcome::unknown(result)) {
        if (result.ok)
            m_accountCreates.forget(body);
        // Never sent: nothing was made, and it may go again as it was.
        m_unsentCreate
            = WriteOutcome::of(result) == WriteOutcome::Kind::NotSent ? body : QJsonObject();
        finishWrite(result, QString());
        return;
    }
    m_accountCreates.remember(body, m_createSentAt);
    checkCreate(body, false, WriteOutcome::sentence(result, QString()));
}

void AccountsController::checkCreate(
    const QJsonObject &sent, bool sendIfMissing, const QString &said)
{
    const auto read = [this](const QString &path, std::function<void(const ApiResult &)> answer) {
        ask("GET", path, QJsonObject(), std::move(answer));
    };
    m_accountCreates.check(sent, sendIfMissing, read,
        [this, sent, sendIfMissing, said](
            CreateCheck::Found found, const QJsonObject &account, const QString &failure) {
            using Found = CreateCheck::Found;
            // On the person's word, a record that may be theirs changed
            // since is another.
            if (sendIfMissing && (found == Found::Missing || found == Found::Changed)) {
                sendCreate(sent);
                return;
            }
            QString sentence = m_accountCreates.told(found, sent, account, said, failure);
            switch (found) {
            case Found::Record:
                endWithOutcome(false, sentence, false, false);
                emit saved();
                load(m_state.searchText, m_state.page);
                return;
            case Found::Existing:
                // Another account: what was entered stays in the editor.
                endWithOutcome(true, sentence, false, true);
                return;
            case Found::Changed:
                // The person's own changed since, or another's: not known,
                // and not sent. The account is offered to open beside it.
                m_foundAccount = account.toVariantMap();
                endWithOutcome(true, sentence, true, true);
                return;
            case Found::Unconfirmed: {
                // Not known, and not sent. When it was made tells the person
                // whether it may be theirs; once they know, they set its
                // password from the account itself.
                const QDateTime made = QDateTime::fromString(
                    account.value(QLatin1String("created_at")).toString(), Qt::ISODateWithMs);
                if (!made.isValid())
                    sentence += text(kCreateMadeUnknown);
                else if (m_createSentAt.isValid())
                    sentence
                        += text(kCreateMadeAt).arg(turkeyTime(made), turkeyTime(m_createSentAt));
                else
                    sentence += text(kCreateMadeAlone).arg(turkeyTime(made));
                sentence += text(kCreateIfYours);
                m_foundAccount = account.toVariantMap();
                endWithOutcome(true, sentence, true, true);
                return;
            }
            case Found::Missing:
                // Not known, and not sent: the list shows what is there.
                endWithOutcome(true, sentence, true, true);
                return;
            case Found::Unread:
                // Not sent: its editor offers to look again or to send it
                // again. The list that could not be read is not read again.
                endWithOutcome(true, sentence, true, false);
                return;
            }
        });
}

void AccountsController::lookAfterRefusal(const QJsonObject &sent, const ApiResult &refusal)
{
    const auto read = [this](const QString &path, std::function<void(const ApiResult &)> answer) {
        ask("GET", path, QJsonObject(), std::move(answer));
    };
    m_accountCreates.lookFor(sent, read,
        [this, sent, refusal](
            CreateCheck::Found found, const QJsonObject &account, const QString &failure) {
            if (found == CreateCheck::Found::Unread) {
                ApiResult look;
                look.message = failure;
                endWithOutcome(true,
                    WriteOutcome::lookFailed(refusal.message, look, QString(), QString()), true,
                    false);
                return;
            }
            if (found == CreateCheck::Found::Missing) {
                endWithOutcome(true, refusal.message, false, true);
                return;
            }
            HeldWrite::Found another;
            another.verdict = SentEdit::Verdict::Other;
            another.unsent = true;
            another.record = account;
            m_foundAccount = account.toVariantMap();
            endWithOutcome(true, m_accountCreates.told(another, sent, QString()), false, true);
        });
}

void AccountsController::lookForAccount()
{
    if (m_state.busy || !canManage() || m_accountCreates.unresolved().isEmpty())
        return;
    startBusy();
    checkCreate(m_accountCreates.unresolved(), false, QString());
}

void AccountsController::sendAccountAgain()
{
    if (m_state.busy || !canManage() || m_accountCreates.unresolved().isEmpty())
        return;
    startBusy();
    checkCreate(m_accountCreates.unresolved(), true, QString());
}

void AccountsController::leaveUnresolvedAccount()
{
    const bool found = !m_foundAccount.isEmpty();
    m_foundAccount.clear();
    if (m_accountCreates.leave() || found)
        emit changed();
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
        write(rights, Write(), id);
    else
        write(rights,
            { "POST", userPath(id, QStringLiteral("/password")),
                QJsonObject { { "password", newPassword } } },
            id);
}

void AccountsController::setHrAccess(const QString &id, bool enabled)
{
    if (m_session->role() != QLatin1String("MASTER"))
        return;
    const QString path = userPath(id);
    if (path.isEmpty())
        return;
    write({ "PATCH", path, QJsonObject { { "hr_access", enabled } } }, Write(), id);
}

void AccountsController::resetPassword(const QString &id, const QString &password)
{
    const QString path = userPath(id, QStringLiteral("/password"));
    if (path.isEmpty())
        return;
    write({ "POST", path, QJsonObject { { "password", password } } }, Write(), id);
}

void AccountsController::write(const Write &request, const Write &followUp, const QString &account)
{
    if (m_state.busy || !canManage())
        return;
    startBusy();
    // The same change of the same account sent again after its outcome was
    // not known keeps the account as the person first read it, and goes
    // only on the account as it is read now: it carries no version.
    const bool again = !account.isEmpty() && m_edit.unknown && m_edit.id == account
        && m_edit.sent == request.body;
    if (account.isEmpty()) {
        m_edit = Edit();
    } else if (!again) {
        m_edit = Edit();
        m_edit.id = account;
        m_edit.sent = request.body;
        for (const QVariant &user : std::as_const(m_state.users)) {
            const QJsonObject listed = QJsonObject::fromVariantMap(user.toMap());
            if (listed.value(QLatin1String("id")).toVariant().toString() == account)
                m_edit.base = listed;
        }
    }
    m_edit.request = request;
    m_edit.followUp = followUp;
    m_edit.question.clear();
    if (again && !m_edit.base.isEmpty()) {
        readBeforeResend();
        return;
    }
    sendEdit();
}

void AccountsController::sendEdit()
{
    const Write request = m_edit.request;
    const Write followUp = m_edit.followUp;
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

QString AccountsController::shownField(const QString &field, const QJsonValue &value)
{
    if (field == QLatin1String("role")) {
        const QString code = value.toString();
        const QString name = code == QLatin1String("MASTER") ? QStringLiteral("Master")
            : code == QLatin1String("ADMIN") || code == QLatin1String("MANAGER")
            ? QStringLiteral("Yönetici")
            : code == QLatin1String("SELLER") || code == QLatin1String("SALES")
            ? QStringLiteral("Satıcı")
            : QStringLiteral("Kullanıcı");
        return QStringLiteral("Rol “") + name + QStringLiteral("”");
    }
    if (field == QLatin1String("is_active"))
        return QStringLiteral("Durum “")
            + (value.toBool() ? QStringLiteral("Etkin") : QStringLiteral("Pasif"))
            + QStringLiteral("”");
    if (field == QLatin1String("hr_access"))
        return QStringLiteral("İK/ücret yetkisi “")
            + (value.toBool() ? QStringLiteral("var") : QStringLiteral("yok"))
            + QStringLiteral("”");
    if (field == QLatin1String("password"))
        return QStringLiteral("parola yeniden belirlenir");
    return SentEdit::heldField(field, value);
}

void AccountsController::readBeforeResend()
{
    const QString name = usernameOf(m_edit.base);
    const QString said = m_edit.said;
    ask("GET", listPath(name, 1), QJsonObject(), [this, said](const ApiResult &reply) {
        const ApiResult result = AnswerReader::checkedRows(reply, AnswerReader::Shape::Envelope,
            { { "id", AnswerReader::Kind::Id }, { "username", AnswerReader::Kind::Text },
                { "role", AnswerReader::Kind::Text, true } },
            PageSize);
        QJsonObject now;
        if (result.ok) {
            const ListEnvelope listed = *AnswerReader::envelope(result.data, PageSize);
            for (const QJsonValue &row : listed.items) {
                if (row.toObject().value(QLatin1String("id")).toVariant().toString() == m_edit.id)
                    now = row.toObject();
            }
        }
        if (now.isEmpty()) {
            // Nothing proves what became of the earlier send, and nothing goes.
            ApiResult look = result;
            if (result.ok)
                look.message = text(kResendMissing) + QLatin1Char('.');
            // The editor's button that sent it reads the account first again.
            const QJsonValue hr = m_edit.request.body.value(QLatin1String("hr_access"));
            const QString again = m_edit.request.path.endsWith(QLatin1String("/password"))
                ? QStringLiteral("Parolayı yenile")
                : hr.isBool() ? (hr.toBool() ? QStringLiteral("İK/ücret yetkisi ver")
                                             : QStringLiteral("İK/ücret yetkisini kaldır"))
                              : QStringLiteral("Yetkileri kaydet");
            endWithOutcome(true, WriteOutcome::lookFailed(said, look, text(kResendUnread), again),
                true, false);
            return;
        }
        m_edit.seen = now;
        const WriteTable::Row &row
            = WriteTable::row(m_edit.request.path.endsWith(QLatin1String("/password"))
                    ? QStringLiteral("account-password-reset")
                    : QStringLiteral("account-rights"));
        // A password is never shown again: a change carrying one is never
        // proven held.
        QStringList unreadable = row.unreadable;
        for (auto it = m_edit.followUp.body.constBegin(); it != m_edit.followUp.body.constEnd();
             ++it) {
            unreadable.append(it.key());
        }
        QJsonObject sent = m_edit.request.body;
        for (auto it = m_edit.followUp.body.constBegin(); it != m_edit.followUp.body.constEnd();
             ++it) {
            sent.insert(it.key(), it.value());
        }
        static const QStringList fields { QStringLiteral("role"), QStringLiteral("is_active"),
            QStringLiteral("hr_access") };
        const SentEdit::Resend judged
            = SentEdit::judgeResend(m_edit.base, sent, now, fields, unreadable, row.values());
        QStringList held;
        for (const QString &field : judged.moved)
            held.append(shownField(field, now.value(field)));
        switch (judged.step) {
        case SentEdit::Resend::Step::Held: {
            QString told = text(kResendHeld);
            if (!held.isEmpty())
                told += text(kResendHeldSince).arg(held.join(QStringLiteral(", ")));
            m_edit = Edit();
            endWithOutcome(false, told, false, false);
            emit saved();
            load(m_state.searchText, m_state.page);
            return;
        }
        case SentEdit::Resend::Step::Send:
            sendEdit();
            return;
        case SentEdit::Resend::Step::Ask:
            break;
        }
        QStringList changes;
        for (const QString &field : judged.changes)
            changes.append(shownField(field, sent.value(field)));
        m_edit.question = text(kResendQuestion)
                              .arg(usernameOf(now), held.join(QStringLiteral(", ")),
                                  changes.join(QStringLiteral(", ")));
        // What was said of the earlier send stays while the person decides.
        endWithOutcome(true, said, true, true);
        emit changed();
    });
}

void AccountsController::confirmResend()
{
    if (m_state.busy || m_edit.question.isEmpty() || !canManage())
        return;
    m_edit.question.clear();
    startBusy();
    sendEdit();
}

void AccountsController::dropResend()
{
    if (m_edit.question.isEmpty())
        return;
    m_edit.question.clear();
    endWithOutcome(false, text(kResendDropped), false, false);
    emit changed();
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
    if (result.ok) {
        message = text(kSaved);
        const QString between = changedBetween(result.data.toObject());
        if (!between.isEmpty())
            message += QLatin1Char(' ') + text(kChangedBetween).arg(between);
    } else if (rightsSaved)
        message = text(unknown ? kRightsSaved : kPasswordNotChanged) + QLatin1Char(' ')
            + WriteOutcome::sentence(result, advice);
    else
        message = WriteOutcome::sentence(result, advice);

    // A change whose outcome is not known is kept for its send again.
    if (unknown) {
        m_edit.unknown = true;
        m_edit.said = message;
    } else {
        m_edit = Edit();
    }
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
    startBusy();

    const QJsonObject body { { "current_password", oldPassword }, { "new_password", newPassword } };
    ask("POST", text(kChangePasswordPath), body, [this](const ApiResult &reply) {
        const ApiResult result = AnswerReader::written(reply);
        bool unknown = WriteOutcome::unknown(result);
        QString message = WriteOutcome::sentence(result, text(kPasswordAdvice));
        // Refused after a change whose answer was lost: the current password
        // it was sent with may no longer be the current one, by that change
        // or by another's. The password is never shown again: not known.
        if (m_passwordUnknown && WriteOutcome::of(result) == WriteOutcome::Kind::Refused
            && result.status != 401) {
            message += QLatin1Char(' ') + text(kPasswordNotKnown);
            unknown = true;
        }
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
    m_accountCreates.clear();
    m_passwordUnknown = false;
    m_edit = Edit();
    m_unsentCreate = QJsonObject();
    m_foundAccount.clear();
    setState(next);
}

QString AccountsController::changedBetween(const QJsonObject &answer) const
{
    if (m_edit.base.isEmpty())
        return QString();
    static const QStringList fields { QStringLiteral("role"), QStringLiteral("is_active"),
        QStringLiteral("hr_access") };
    QStringList told;
    for (const QString &key : fields) {
        if (!m_edit.base.contains(key))
            continue;
        const QJsonValue base = m_edit.base.value(key);
        for (const QJsonObject &held : { m_edit.seen, answer }) {
            if (!held.contains(key))
                continue;
            const QJsonValue value = held.value(key);
            // Neither as the person read it nor as the person sent it.
            const bool moved = !SentEdit::holds(base, value)
                && !(m_edit.sent.contains(key) && SentEdit::holds(m_edit.sent.value(key), value));
            if (!moved)
                continue;
            told.append(shownField(key, value));
            break;
        }
    }
    return told.join(QStringLiteral(", "));
}
