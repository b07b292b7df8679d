#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CredentialVault;

// The behaviour every credential store must show, as one table that the
// in-memory vault and the desktop's store both run. Each row is a list of
// steps over two symbolic keys "a" and "b":
//   "read a -> missing"   "read a -> found pw1"   "write a pw1"   "remove a"
//   "items a -> 1"        "relabel a"             "label a -> custom"
// Secrets are named: pw1, pw2, utf8, spaces, empty.
namespace VaultBehaviour {

struct Hooks
{
    // The labels of every item stored under `key` (one entry per item).
    std::function<QStringList(const QString &key)> labels;
    // Changes the label of the item under `key` from outside the vault.
    std::function<void(const QString &key, const QString &label)> relabel;
};

// Adds the "steps" column and the named rows to the current test's data.
void addRows();

// Runs the current row's steps on `vault`. Keys are made fresh for every run
// and removed afterwards, so a shared store keeps nothing behind.
void run(CredentialVault &vault, const Hooks &hooks);

// The label that "relabel" sets.
QString customLabel();

} // namespace VaultBehaviour
