#pragma once

#include <QByteArray>

#include <memory>

// Secrets held in byte arrays (passwords, tokens, store data, request bodies).
//
// The static helpers work on arrays their callers own. An instance keeps one
// buffer of its own that it shares with no array it did not hand out itself:
// `bytes()` lends the very buffer (to the network, say), and `clear()`
// overwrites that buffer with zeros in place, so every array that was lent
// it sees zeros afterwards. Clear only once the borrowers are done reading.
class SecureBytes
{
public:
    // A deep copy that shares no buffer with `bytes`, so that wiping the copy
    // later really overwrites the only buffer that holds it.
    static QByteArray unsharedCopy(const QByteArray &bytes);

    // Overwrites every byte with zero, then empties the array. A buffer shared
    // with another array is left to its other owner; keep secrets unshared.
    static void wipe(QByteArray &bytes);

    // An unshared copy held by shared ownership (for a job that may be copied
    // between threads); the bytes are wiped when the last owner lets go.
    static std::shared_ptr<QByteArray> sharedCopy(const QByteArray &bytes);

    SecureBytes() = default;
    // Takes the buffer of `bytes` when nothing else shares it, else an
    // unshared copy; either way `bytes` is left empty.
    explicit SecureBytes(QByteArray &&bytes);
    SecureBytes(SecureBytes &&other) noexcept;
    SecureBytes &operator=(SecureBytes &&other) noexcept;
    SecureBytes(const SecureBytes &) = delete;
    SecureBytes &operator=(const SecureBytes &) = delete;
    ~SecureBytes();

    bool isEmpty() const { return m_bytes.isEmpty(); }
    qsizetype size() const { return m_bytes.size(); }
    // The kept buffer itself, shared rather than copied.
    QByteArray bytes() const { return m_bytes; }
    // Zeros the kept buffer in place, also where it is lent out, and lets it go.
    void clear();

private:
    QByteArray m_bytes;
};
