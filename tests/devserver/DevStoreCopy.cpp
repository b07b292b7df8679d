/*
 * Keeps the copies under way as a chain for each thread: construction makes this one current,
 * destruction restores the outer one.
 */
#include "DevStoreCopy.h"

DevStoreCopy::DevStoreCopy(const void *from, void *to, std::size_t bytes)
    : m_from(static_cast<const char *>(from))
    , m_to(static_cast<char *>(to))
    , m_bytes(bytes)
    , m_outer(current())
{
    current() = this;
}

DevStoreCopy::~DevStoreCopy()
{
    current() = m_outer;
}

DevStoreCopy *&DevStoreCopy::current()
{
    thread_local DevStoreCopy *copying = nullptr;
    return copying;
}
