#pragma once

#include "CredentialVault.h"

// The credential store on Linux: one item per account key in the desktop's
// Secret Service (libsecret's synchronous calls), matched by the application's
// service name and the account key. Where no Secret Service answers, every
// operation reports "not ok". Holds no state.
class NativeVault final : public CredentialVault
{
public:
    NativeVault() = default;
    ~NativeVault() override = default;

    CredentialResult read(const QString &key) override;
    CredentialResult write(const QString &key, const QByteArray &secret) override;
    CredentialResult remove(const QString &key) override;

    // The fixed service name under which every item is stored.
    static QString serviceName();
};
