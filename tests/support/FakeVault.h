#pragma once

#include "CredentialVault.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

// An in-memory credential store for tests. It keeps items like the real one
// (update else add, label set on creation, removing a missing item is ok), can
// be told to fail each operation, counts and logs the calls, and can hold the
// calls at a gate so that a test decides when a job finishes.
//
// Operations run on the session manager's vault thread; everything here is
// safe to read from the test's thread at the same time.
class FakeVault final : public CredentialVault
{
public:
    struct Item
    {
        QByteArray secret;
        QString label;
    };

    FakeVault() = default;
    ~FakeVault() override;

    CredentialResult read(const QString &key) override;
    CredentialResult write(const QString &key, const QByteArray &secret) override;
    CredentialResult remove(const QString &key) override;

    // The store's contents.
    void setItem(const QString &key, const QByteArray &secret);
    bool contains(const QString &key) const;
    QByteArray secret(const QString &key) const;
    QString label(const QString &key) const;
    // Changes an item's label as another program could.
    void setLabel(const QString &key, const QString &label);
    QStringList keys() const;
    int itemCount() const;

    // Make the next operations of one kind fail (the store then changes nothing).
    void setReadFails(bool fails);
    void setWriteFails(bool fails);
    void setRemoveFails(bool fails);
    // Makes a read that finds an item answer "not ok", as for an item whose
    // data cannot be used.
    void setReadFoundButBroken(bool broken);

    int readCount() const;
    int writeCount() const;
    int removeCount() const;
    // Every call in order, as "read:<key>", "write:<key>" or "remove:<key>".
    QStringList calls() const;

    // While held, every operation waits at the gate before it touches the
    // store. release() opens the gate for all waiting and later calls;
    // releaseOne() lets exactly one waiting call through and keeps the gate.
    void hold();
    void release();
    void releaseOne();
    // Calls now waiting at the gate.
    int waiting() const;
    // Runs the event loop until `count` calls wait at the gate.
    bool waitForWaiting(int count, int timeoutMs = 5000) const;

    // Longest a call waits at a closed gate, so a forgotten release cannot hang
    // a test process at exit.
    static constexpr int GateTimeoutMs = 30000;

private:
    void pass(const QString &call);

    mutable QMutex m_mutex;
    QWaitCondition m_gateOpened;
    QHash<QString, Item> m_items;
    bool m_readFails = false;
    bool m_writeFails = false;
    bool m_removeFails = false;
    bool m_readBroken = false;
    int m_reads = 0;
    int m_writes = 0;
    int m_removes = 0;
    QStringList m_calls;
    bool m_held = false;
    int m_waiting = 0;
    int m_passes = 0; // single passes granted by releaseOne()
};
