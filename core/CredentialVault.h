#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The outcome of one operation on the credential store.
struct CredentialResult
{
    bool ok = false; // succeeded; for read and remove a missing item counts as success
    bool found = false; // read only: an item existed
    QByteArray secret; // read only: a copy of the stored bytes
};

// The client's one secure store: it holds the password of the remembered
// sign-in under an account key. Every operation blocks until the store
// answers, so callers run them on the session manager's vault pool, never on
// the main thread.
class CredentialVault
{
public:
    virtual ~CredentialVault() = default;

    virtual CredentialResult read(const QString &key) = 0;
    // Updates the item of `key`, or creates it when there is none.
    virtual CredentialResult write(const QString &key, const QByteArray &secret) = 0;
    virtual CredentialResult remove(const QString &key) = 0;

    // The platform's store (the desktop's Secret Service on Linux). Its
    // library is a part of the program loaded at the store's first use, on the
    // vault's thread; without the part every operation reports "not ok".
    static std::shared_ptr<CredentialVault> native();

    // 64 lower-case hexadecimal digits naming one remembered sign-in, made from
    // the server address, the user name and the trusted CA's fingerprint; ""
    // when the address is refused or the user name is blank.
    static QString accountKey(
        const QString &server, const QString &username, const QString &caFingerprint);

    // The label a newly created item carries.
    static QString itemLabel() { return QStringLiteral("Yarnelit · Beni hatırla"); }

protected:
    CredentialVault() = default;
    CredentialVault(const CredentialVault &) = delete;
    CredentialVault &operator=(const CredentialVault &) = delete;
};
