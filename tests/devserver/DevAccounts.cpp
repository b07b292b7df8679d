/*
 * Keeps sign-in accounts, their passwords and their bearer tokens on top of the user records in
 * m_fixtures. load() fills passwords and profiles keyed by user id, signIn() exchanges a name and
 * password for a token, and account() resolves that token through accountOf(), which lays the
 * record over the profile. A token stores just an id and an expiry, so role and activity are read
 * afresh at each lookup. The caller passes the current time in milliseconds, while token lifetimes
 * are in seconds.
 */
#include "DevAccounts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

const auto text = &DevFixtures::text;

QByteArray newToken()
{
    // Eight 32-bit words give 256 random bits, written as 64 hex characters; being plain ASCII,
    // they survive the Latin-1 conversion in signIn() unchanged.
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof(words)).toHex();
}

// Only a literal false switches a user off: a record without is_active yields an undefined value,
// which differs from false and counts as active.
bool activeMaster(const QJsonObject &user)
{
    return text(user, QStringLiteral("role")) == QLatin1String("MASTER")
        && user.value(QLatin1String("is_active")) != QJsonValue(false);
}

} // namespace

const QString &DevAccounts::usersPath()
{
    static const QString users = QStringLiteral("/api/v1/users");
    return users;
}

bool DevAccounts::load(const QString &file, const DevFixtures &fixtures, QString *error)
{
    // Old state is dropped before the file is opened, so a failed reload never leaves earlier
    // accounts or tokens usable. Entries ahead of a bad one stay in the maps, so rely on the
    // contents only after a true result.
    m_fixtures = fixtures;
    m_passwords.clear();
    m_profiles.clear();
    m_tokens.clear();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot be read").arg(file);
        return false;
    }
    QJsonParseError parse {};
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1: %2 at offset %3")
                     .arg(file, parse.errorString())
                     .arg(parse.offset);
        return false;
    }
    if (!document.isArray()) {
        *error = QStringLiteral("%1: a list of accounts is expected").arg(file);
        return false;
    }
    for (const QJsonValue &value : document.array()) {
        // An entry that is not an object becomes an empty one here and is refused by the check for
        // missing fields.
        const QJsonObject account = value.toObject();
        const QString username = text(account, QStringLiteral("username"));
        const QString password = text(account, QStringLiteral("password"));
        const QJsonObject profile = account.value(QLatin1String("profile")).toObject();
        const QString id = text(profile, QStringLiteral("id"));
        if (username.isEmpty() || password.isEmpty() || id.isEmpty()
            || text(profile, QStringLiteral("username")) != username) {
            *error = QStringLiteral("%1: every account needs username, password and a profile "
                                    "with its user record's id and the same username")
                         .arg(file);
            return false;
        }
        // The id keys both maps, so without this check a second entry would silently replace the
        // first one's password and profile.
        if (m_passwords.contains(id)) {
            *error = QStringLiteral("%1: two accounts of the user record %2").arg(file, id);
            return false;
        }
        m_passwords.insert(id, password);
        m_profiles.insert(id, profile);
    }
    return true;
}

// The name in the record wins over the name in the profile. If a profile says "ada" but its record
// now says "ada2", then "ada2" finds the id and "ada" finds nothing, because the second loop skips
// ids that have a record.
QString DevAccounts::idNamed(const QString &username) const
{
    if (username.isEmpty())
        return QString();
    for (const QJsonValue &row : m_fixtures.rows(usersPath())) {
        const QJsonObject user = row.toObject();
        if (text(user, QStringLiteral("username")) == username)
            return text(user, QStringLiteral("id"));
    }
    // A fixture account whose record no list holds signs in by its profile.
    for (auto it = m_profiles.cbegin(); it != m_profiles.cend(); ++it) {
        if (text(*it, QStringLiteral("username")) == username
            && m_fixtures.row(usersPath(), it.key()).isEmpty())
            return it.key();
    }
    return QString();
}

// An empty object is the answer for an id without a password and for an inactive account, and
// callers test for exactly that.
QJsonObject DevAccounts::accountOf(const QString &id) const
{
    if (id.isEmpty() || !m_passwords.contains(id))
        return QJsonObject();
    // Accounts added by created() or setPassword() have no profile, so this starts empty and the
    // record supplies the fields.
    QJsonObject account = m_profiles.value(id);
    const QJsonObject record = m_fixtures.row(usersPath(), id);
    // Just these five fields follow the record; anything else in the profile stays as loaded.
    for (const char *key : { "id", "username", "role", "hr_access", "is_active" }) {
        if (record.contains(QLatin1String(key)))
            account.insert(QLatin1String(key), record.value(QLatin1String(key)));
    }
    if (account.isEmpty() || account.value(QLatin1String("is_active")) == QJsonValue(false))
        return QJsonObject();
    return account;
}

FakeResponse DevAccounts::signIn(const QJsonObject &body, qint64 now, int lifetime)
{
    const QString id = idNamed(text(body, QStringLiteral("username")));
    const auto password = m_passwords.constFind(id);
    // An unknown name and a wrong password get the same answer. The 403 for a closed account comes
    // after this check, so it is seen only with the right password.
    if (id.isEmpty() || password == m_passwords.constEnd()
        || *password != text(body, QStringLiteral("password")))
        return FakeResponse::error(401, QStringLiteral("Kullanıcı adı veya parola hatalı."));
    if (accountOf(id).isEmpty())
        return FakeResponse::error(
            403, QStringLiteral("Bu hesap kullanıma kapalı; yöneticinize başvurun."));
    // The tokens that have ended are forgotten.
    m_tokens.removeIf([now](const auto &token) { return now >= token.value().expiresAt; });
    const QByteArray token = newToken();
    // Widening before the multiplication keeps a long lifetime from overflowing int. With now at
    // 1000 and a lifetime of 60 the expiry is 61000: the token works at 60999 and has ended at
    // 61000.
    m_tokens.insert(token, Token { id, now + qint64(lifetime) * 1000 });
    return FakeResponse::json(QJsonObject {
        { QStringLiteral("access_token"), QString::fromLatin1(token) },
        { QStringLiteral("token_type"), QStringLiteral("bearer") },
        { QStringLiteral("expires_in"), lifetime },
    });
}

QJsonObject DevAccounts::account(const QByteArray &token, qint64 now) const
{
    // Expired tokens are refused here but not erased, since the method is const; the next
    // successful signIn() clears them out.
    const auto found = token.isEmpty() ? m_tokens.constEnd() : m_tokens.constFind(token);
    if (found == m_tokens.constEnd() || now >= found->expiresAt)
        return QJsonObject();
    return accountOf(found->id);
}

FakeResponse DevAccounts::changeOwnPassword(
    const QByteArray &token, qint64 now, const QJsonObject &body)
{
    // An expired token or an inactive account resolves to an empty object, so the id is empty and
    // the request ends in the refusal below.
    const QString id = text(account(token, now), QStringLiteral("id"));
    // The iterator is kept to overwrite the password in place later, so nothing in between may
    // modify m_passwords.
    const auto password = m_passwords.find(id);
    if (id.isEmpty() || password == m_passwords.end()
        || *password != text(body, QStringLiteral("current_password")))
        return FakeResponse::error(422, QStringLiteral("Mevcut parola hatalı."));
    const QString next = text(body, QStringLiteral("new_password"));
    if (next.size() < 8)
        return FakeResponse::error(422, QStringLiteral("Yeni parola en az 8 karakter olmalı."),
            { QStringLiteral("password") });
    *password = next;
    endOtherSessions(id, token);
    return FakeResponse::json(QJsonObject { { QStringLiteral("changed"), true } });
}

// The result tells whether the request was handled, not whether it succeeded: false leaves the
// response untouched because no such record exists, while true also covers the refusal of a short
// password.
bool DevAccounts::setPassword(
    const QString &id, const QByteArray &token, const QJsonObject &body, FakeResponse *response)
{
    if (m_fixtures.row(usersPath(), id).isEmpty())
        return false;
    const QString password = text(body, QStringLiteral("password"));
    if (password.size() < 8) {
        *response = FakeResponse::error(
            422, QStringLiteral("Parola en az 8 karakter olmalı."), { QStringLiteral("password") });
        return true;
    }
    // The record is the account: one that had no password has this one.
    m_passwords.insert(id, password);
    // Whoever knew the old password is signed out; an administrator who
    // set their own keeps the session it was set from.
    endOtherSessions(id, token);
    *response = FakeResponse::json(QJsonObject { { QStringLiteral("id"), id } });
    return true;
}

// Only the password is stored; the name and role come from the record, so m_fixtures must hold one
// before this account can sign in.
void DevAccounts::created(const QString &id, const QString &password)
{
    if (!id.isEmpty())
        m_passwords.insert(id, password);
}

// account() already refuses these tokens, but removing them keeps an old token from working again
// if the account is later reactivated.
void DevAccounts::endInactiveSessions()
{
    m_tokens.removeIf([this](const auto &token) { return accountOf(token.value().id).isEmpty(); });
}

// An empty kept token matches no stored one, so every session of the id ends.
void DevAccounts::endOtherSessions(const QString &id, const QByteArray &kept)
{
    m_tokens.removeIf(
        [&id, &kept](const auto &token) { return token.value().id == id && token.key() != kept; });
}

// Returns true, with the refusal in the response, only when the PATCH would leave no active
// master. It changes no record itself.
bool DevAccounts::refusedChange(const FakeRequest &request, FakeResponse *response) const
{
    const QString prefix = usersPath() + QLatin1Char('/');
    if (request.method != "PATCH" || !request.path.startsWith(prefix))
        return false;
    const QString id = request.path.mid(prefix.size());
    const QJsonObject target = m_fixtures.row(usersPath(), id);
    const QJsonObject body = request.json().toObject();
    if (target.isEmpty() || id.contains(QLatin1Char('/')))
        return false;
    if (!activeMaster(target))
        return false;
    // The change is tried on a copy. A body touching neither field leaves the copy an active
    // master, so the request passes.
    QJsonObject after = target;
    for (const char *key : { "role", "is_active" }) {
        if (body.contains(QLatin1String(key)))
            after.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
    if (activeMaster(after))
        return false;
    // An inactive master does not count as a replacement. If A is the only active master and B is
    // a switched-off one, setting A's is_active to false is refused and names that field; a body
    // that also changes the role names role instead.
    for (const QJsonValue &row : m_fixtures.rows(usersPath())) {
        const QJsonObject other = row.toObject();
        if (text(other, QStringLiteral("id")) != id && activeMaster(other))
            return false;
    }
    // Only a master gives the master's role: the last one keeps it.
    *response = DevFixtures::refused(
        QStringLiteral("Son etkin Master hesabı rolünü veya etkinliğini kaybedemez; önce başka "
                       "bir hesaba Master rolü verin."),
        text(after, QStringLiteral("role")) != QLatin1String("MASTER")
            ? QStringLiteral("role")
            : QStringLiteral("is_active"));
    return true;
}
