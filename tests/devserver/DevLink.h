#pragma once

#include "DevStoreCopy.h"

// A part of the development server's store that another part works with
// (its stock, its counts, the budget of its previews): a pointer that,
// copied with the store (DevStoreCopy), names the copy's own part. A
// closure that the store keeps (a preview's drop) names its part by one of
// these too, never by `this`.
template<typename T> class DevLink
{
public:
    DevLink() = default;
    DevLink(T *to)
        : m_to(to)
    {
    }
    DevLink(const DevLink &other)
        : m_to(DevStoreCopy::relocated(other.m_to))
    {
    }
    DevLink &operator=(const DevLink &other)
    {
        m_to = DevStoreCopy::relocated(other.m_to);
        return *this;
    }

    T *operator->() const { return m_to; }
    T &operator*() const { return *m_to; }
    operator T *() const { return m_to; }

private:
    T *m_to = nullptr;
};
