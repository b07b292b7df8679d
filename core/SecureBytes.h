#pragma once

#include <QByteArray>

#include <memory>

// Helpers for secrets held in byte arrays (passwords, tokens, store data).
namespace SecureBytes {

// A deep copy that shares no buffer with `bytes`, so that wiping the copy
// later really overwrites the only buffer that holds it.
QByteArray unsharedCopy(const QByteArray &bytes);

// Overwrites every byte with zero, then empties the array. A buffer shared
// with another array is left to its other owner; keep secrets unshared.
void wipe(QByteArray &bytes);

// An unshared copy held by shared ownership (for a job that may be copied
// between threads); the bytes are wiped when the last owner lets go.
std::shared_ptr<QByteArray> sharedCopy(const QByteArray &bytes);

} // namespace SecureBytes
