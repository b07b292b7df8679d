#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <utility>

// Work on a file the person chose (reading it, checking it, making the
// request that sends it), done on a thread of its own so that the window
// answers meanwhile however large the file is; the result comes back on the
// owner's thread. One piece of work runs at a time, in the order started.
//
// The owner keeps its FileWork as a member, declared after what the result
// calls into: the FileWork goes first and waits for the work under way.
//
//     m_files.start<QByteArray>([file] { return read(file); },
//         [this](QByteArray bytes) { send(bytes); });
class FileWork
{
public:
    FileWork(QObject *owner, const QString &name);
    ~FileWork();
    FileWork(const FileWork &) = delete;
    FileWork &operator=(const FileWork &) = delete;

    // Runs `work` on the file thread, then `done` with its result on the
    // owner's thread, unless `drop` was called in between.
    template<typename Result>
    void start(std::function<Result()> work, std::function<void(Result)> done)
    {
        const quint64 generation = ++m_generation;
        m_pool.start([this, generation, work = std::move(work), done = std::move(done)] {
            Result result = work();
            QMetaObject::invokeMethod(
                m_owner,
                [this, generation, done, result = std::move(result)]() mutable {
                    if (generation == m_generation)
                        done(std::move(result));
                },
                Qt::QueuedConnection);
        });
    }

    // The result of the work under way goes nowhere (the session it was
    // started in ended).
    void drop() { ++m_generation; }

private:
    QObject *m_owner;
    QThreadPool m_pool;
    // Raised by each start and drop; owner's thread only.
    quint64 m_generation = 0;
};
