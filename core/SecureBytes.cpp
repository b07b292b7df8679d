#include "SecureBytes.h"

#include <utility>

namespace {

// Volatile stores, so the compiler cannot drop writes to a buffer that is
// about to be released.
void zero(const char *data, qsizetype size)
{
    volatile char *p = const_cast<char *>(data);
    for (qsizetype i = 0; i < size; ++i)
        p[i] = 0;
}

} // namespace

QByteArray SecureBytes::unsharedCopy(const QByteArray &bytes)
{
    return QByteArray(bytes.constData(), bytes.size());
}

void SecureBytes::wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty() && bytes.isDetached())
        zero(bytes.data(), bytes.size());
    bytes.clear();
}

std::shared_ptr<QByteArray> SecureBytes::sharedCopy(const QByteArray &bytes)
{
    return std::shared_ptr<QByteArray>(new QByteArray(unsharedCopy(bytes)), [](QByteArray *copy) {
        wipe(*copy);
        delete copy;
    });
}

SecureBytes::SecureBytes(QByteArray &&bytes)
{
    if (bytes.isDetached()) {
        m_bytes = std::move(bytes);
    } else {
        m_bytes = unsharedCopy(bytes);
        bytes = QByteArray();
    }
}

SecureBytes::SecureBytes(SecureBytes &&other) noexcept
    : m_bytes(std::exchange(other.m_bytes, QByteArray()))
{
}

SecureBytes &SecureBytes::operator=(SecureBytes &&other) noexcept
{
    if (this != &other) {
        clear();
        m_bytes = std::exchange(other.m_bytes, QByteArray());
    }
    return *this;
}

SecureBytes::~SecureBytes()
{
    clear();
}

void SecureBytes::clear()
{
    // Written through the shared pointer on purpose: a detaching write would
    // zero a fresh copy and leave the lent buffer as it was.
    zero(m_bytes.constData(), m_bytes.size());
    m_bytes = QByteArray();
}
