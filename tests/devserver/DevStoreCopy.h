#pragma once

#include <QHash>

#include <cstddef>
#include <functional>
#include <memory>

// A copy of the development server's store under way on this thread. While
// one is alive, what ties the parts of the store together is copied onto
// the copy's own: a link from one part to another (DevLink) that points
// into the store is moved by as far as the copy lies from it, and what the
// parts share by a std::shared_ptr (the records of DevFixtures) is copied
// once, for every part that shared it. Outside a copy, links and what is
// shared are copied as they are. What the parts hold themselves (Qt's
// implicitly shared containers) is shared by the copy until either side
// changes it, so that a copy costs what the store's parts are, not what
// they hold, and each side may then be read and changed on a thread of its
// own.
class DevStoreCopy
{
public:
    // Copies the store of `bytes` at `from` onto `to`.
    DevStoreCopy(const void *from, void *to, std::size_t bytes);
    ~DevStoreCopy();
    DevStoreCopy(const DevStoreCopy &) = delete;
    DevStoreCopy &operator=(const DevStoreCopy &) = delete;

    // In this copy, `to` stands for what `from` shares (the store's own
    // records, to be changed in place), rather than a copy of it.
    template<typename T> void share(const std::shared_ptr<T> &from, const std::shared_ptr<T> &to)
    {
        m_copies.insert(from.get(), to);
    }

    // Where `pointer` points in the copy under way on this thread: into the
    // copy when it points into the store, where it did otherwise.
    template<typename T> static T *relocated(T *pointer)
    {
        const DevStoreCopy *copying = current();
        if (!copying || !pointer)
            return pointer;
        const char *at = static_cast<const char *>(static_cast<const void *>(pointer));
        const std::less<const char *> before;
        if (before(at, copying->m_from) || !before(at, copying->m_from + copying->m_bytes))
            return pointer;
        return static_cast<T *>(static_cast<void *>(copying->m_to + (at - copying->m_from)));
    }

    // What `shared` stands for in the copy under way on this thread: one
    // copy of what it holds for every part that shared it; itself outside a
    // copy.
    template<typename T> static std::shared_ptr<T> copied(const std::shared_ptr<T> &shared)
    {
        DevStoreCopy *copying = current();
        if (!copying || !shared)
            return shared;
        std::shared_ptr<void> &copy = copying->m_copies[shared.get()];
        if (!copy)
            copy = std::make_shared<T>(*shared);
        return std::static_pointer_cast<T>(copy);
    }

private:
    static DevStoreCopy *&current();

    const char *m_from;
    char *m_to;
    std::size_t m_bytes;
    QHash<const void *, std::shared_ptr<void>> m_copies;
    DevStoreCopy *m_outer;
};
