#pragma once

#include "DevStore.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <functional>

// A development server for the client, built on the test fake server: it
// signs users in from a fixture list of accounts, answers the profile of the
// signed-in user and serves the resources that fixture files hold (JSON, and
// files such as PDFs and pictures), over plain HTTP on 127.0.0.1.
//
// Fixture folder:
//   accounts.json                        [{"username", "password", "profile": {…}}, …]
//   resources/<METHOD>/<path>.json       the answer to METHOD /<path>; a list's rows
//                                        answer the query as DevListQuery reads it
//   resources/<METHOD>/<path>.<ext>      the file's bytes as the answer to METHOD /<path>,
//                                        with the content type of its extension:
//                                        pdf, jpg, xlsx or zip
//   resources/<METHOD>/<path>~<key>=<value>.<ext>
//                                        the answer to METHOD /<path> when its query has
//                                        <key>=<value> (one page of a paged list), or
//                                        whose JSON body has the string <value> at <key>
//                                        (one preview of several); other requests get the
//                                        file without the condition
//
// Every preview and write is computed from the request, starting from the
// fixtures: sales documents, document-centre forms, purchase receipts and
// fiscal receipts (DevServerDocuments), quotes (DevServerQuotes), stock
// movements and their history (DevServerStock), products, their currency
// references and repricing by a rate (DevServerProducts), stock counts
// (DevServerCounts), the stock workbooks sent for import (DevStockImports),
// HR postings (DevServerHr), finance and treasury
// operations (DevServerFinance, DevFinanceOperation), catalog links, rules,
// discounts and plans (DevServerCatalogs), the catalog files sent for import
// (DevCatalogImports), labels (DevServerLabels), field work (DevServerField)
// and product photos with their ZIP import (DevServerPhotos). What a write
// changes is kept in the fixtures' record of the run (DevFixtures), so the
// lists and records read afterwards show it; directory and settings writes
// are kept the same way (DevServerLists), a reference record in every list
// that offers it (DevServerReferences), and every row of a list opens,
// also where no file holds the record. Every list answers the query it is
// asked, its search, filters, period and page, through one list query
// (DevListQuery), whether its rows come from a file or from records.
// Computed answers come before the files'; a file stays only for what no
// record can give (an internet search, a product's picture). A file a
// client sends (a photo archive, a price list, a workbook, a package) is
// read for what it holds (DevZip, DevXlsx, DevPdfReader), and every PDF the
// server answers is printed from its records (DevDocumentPrint,
// DevReportPrint). No figure is kept beside the records it describes:
// balances, ledgers, dues and counts are worked out from the store when
// they are read (DevLedgers, DevBookings), and every new id or number comes
// from the store's one counter of its kind.
// Every request asks first for a bearer token that a sign-in gave and that
// has not expired: without one it gets 401, whatever its path. A path
// spelled otherwise than the server routes it (an empty or dot segment, an
// encoded slash) is then missing, before its rights or any record are read;
// and a route asks for the right of the account's role (DevRights): a
// request without it is refused with 403 before anything is carried out.
// Accounts are held by their user records (DevAccounts), read anew at each
// request, so a changed role, HR flag or activity holds at once; an account
// that is not active neither signs in nor is served, and the tokens it had
// end for good. A password changed or set ends every other session of its
// account: the one it was changed from stays. Every record a write makes
// names the token's user as its author. A body larger than its route
// reads, or whose JSON nests, spreads or counts past its route's limits, is
// refused with 413 before anything parses it (DevBodyLimits). A write goes
// only by the routes of DevWriteKeys (or a fixture file's), and before any
// route a body that is not labelled JSON is refused with 415 where no file
// is taken, one that cannot be read or is no JSON object with 400, a name or
// a file name with control characters with 422 (DevRequestChecks). Then,
// in the same step that carries the write out, its checks come in the
// order 404, 409, 422: a record its path names that is not there, a
// version that is no longer the record's (DevVersions), and then a key, a
// flag or an id that its route does not take (DevWriteKeys), a value of
// another kind (DevWriteKinds), a value its record cannot mean or a
// version left out (DevWriteValues), a body that names another record
// than its path (DevWriteRoutes) and a change that would leave no active
// master. A write with
// an idempotency key is carried out once (DevServerKeys), and one with a
// decimal the server cannot keep, or with a decimal sent as a number rather
// than as text, is refused with 422 naming the field (DevDecimal); a 422
// names at most a handful of fields and says how many more there are. A
// request that no resource answers gets 404 and is reported as missing, so
// that a walk through the client can fail on it.
// Its costs grow with what a request touches, not with the store: records
// are found through the indexes of their lists (DevFixtures), and what a
// request takes long to work out (a large catalog file read into rows,
// PNG and WebP photos turned into JPEG, the records of a long catalog
// made) is worked out on a thread of its own before the request is
// carried out, so that every other connection is answered meanwhile.
// Everything the server knows is one store (DevStore), read and changed on
// the server's thread, each request in one step: a write's checks of
// versions and keys and its change go together, and a read sees the store
// before or after a write, never half of it. A request whose work grows
// with the store or with a whole record of thousands of lines (a report,
// the history of every movement, a count of a whole warehouse made,
// reviewed or applied, a file's plan and its apply: the table of lengthy()
// names them) is carried out on a copy of the store made in one step, on a
// thread of its own, while the store answers the others. A read is
// answered from its copy. A write's copy becomes the store in one step when
// no write was carried out since the copy was made; otherwise what it
// decided by (versions, keys, balances) may no longer hold, and it is
// carried out again on the store as it then stands, the other writes
// waiting for it, so that it is not overtaken again. Reads never wait for a
// write apart, nor for its end: the records its copy replaced, and a copy
// no longer read, are freed on a thread apart, and a long answer goes out
// a piece at a time (FakeServer). A route that walks a whole list of the store is named in
// that table; what its handler keeps in the store is its part's own, and
// a part names another part, and a closure it keeps names its part, by a
// DevLink, so that a copy of the store works with its own.
class DevServer : public QObject
{
    Q_OBJECT

public:
    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Reads the fixture folder; on failure returns false and sets `error`.
    bool load(const QString &fixturesDir, QString *error);
    bool listen();

    QUrl url() const { return m_server.url(); }
    quint16 port() const { return m_server.port(); }
    FakeServer &server() { return m_server; }
    const FakeServer &server() const { return m_server; }
    // The store of records, as the server's writes left it: a copy that
    // reads the records as they stand, also after later writes.
    DevFixtures fixtures() const { return m_store->fixtures(); }
    // "METHOD /path" of every resource, sorted.
    QStringList resources() const { return m_resources; }
    // Serves the hostile fixture set (DevHostile): long names with "&",
    // markup and right-to-left marks, and 15-digit figures.
    void setHostile(bool hostile) { m_hostile = hostile; }
    // Answers every write (any method but GET, the sign-in and sign-out
    // aside) as a proxy that types every value wrongly would
    // (DevHostile::retype), after carrying it out.
    void setWrongTypes(bool wrongTypes) { m_wrongTypes = wrongTypes; }
    // Answers every paged list (under `path` only, when one is given) as a
    // server that ignores the page size asked for would: `rows` rows from
    // the first whatever the page (the list's own rows, then copies of them
    // under other ids), and a total of `rows`. 0: lists answer their page.
    void setOversized(int rows, const QString &path = QString())
    {
        m_oversized = rows;
        m_oversizedPath = path;
    }
    // The next answer to `method` `path` only, whatever its method.
    void retypeOnce(const QByteArray &method, const QString &path);
    // The next request of `method` `path` fails with a server error before
    // anything is carried out, as a server that breaks off at once: nothing
    // is stored, nor kept under its key.
    void failOnce(const QByteArray &method, const QString &path);
    // Holds the next request of `method` `path` that is carried out apart
    // from the connections, once it is worked out: what it changes waits to
    // become the store, and its answer waits, until `releaseApart`, while
    // the others are answered (for the tests of what they see meanwhile,
    // whatever the machine's speed).
    void holdApart(const QByteArray &method, const QString &path);
    // Whether such a request is held, worked out; and it goes on.
    bool heldApart() const { return !m_heldApart.isEmpty(); }
    void releaseApart();
    // Keeps fewer answers under their idempotency keys (DevServerKeys).
    void setKeyBound(qsizetype answers, qint64 bytes) { m_store->keys().setBound(answers, bytes); }
    // Forget each request once answered, so a long run keeps no log.
    void setKeepRequestLog(bool keep);
    // "METHOD /path" of every request that no resource answered, in order.
    QStringList missing() const { return m_missing; }
    void clearMissing() { m_missing.clear(); }

    // The lifetime of a sign-in's token, in seconds (the longest the client
    // accepts, an hour, unless set), and the clock it is measured by: any
    // count of milliseconds that only grows (default: since the server was
    // made). A token ends when its lifetime has passed on that clock.
    void setTokenLifetime(int seconds) { m_tokenLifetime = seconds; }
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);

    // The folder of the fixtures that come with the sources.
    static QString defaultFixtures();

signals:
    // A request that no resource answered: "METHOD /path".
    void missingResource(const QString &request);
    // A request refused for want of a right: "METHOD /path".
    void forbiddenRequest(const QString &request);
    // A write refused for its body before anything was carried out (415,
    // 400 or 422): its status and "METHOD target".
    void refusedRequest(int status, const QString &request);

private:
    // A request answered later, apart from the connections, which are
    // answered meanwhile: what it takes long to work out from itself alone
    // (`prepare`), then, when its work grows with the store (`apart`), its
    // carrying out on a copy of the store.
    struct Job
    {
        FakeRequest request;
        std::function<void(const FakeRequest &)> prepare;
        bool apart = false;
        // A write carried out again, the other writes held meanwhile.
        bool again = false;
        FakeResponse::Answer answered;
    };
    FakeResponse serve(const FakeRequest &request);
    // Whether the work of `request` grows with the store or with a whole
    // record of thousands of lines, rather than with what it names.
    static bool lengthy(const FakeRequest &request);
    // The work of `request` that takes long and follows from the request
    // alone (a large catalog file read, pictures turned into JPEG, the
    // records of a long catalog made), when its account may send it; none
    // for a request whose work is short.
    std::function<void(const FakeRequest &)> apartWork(const FakeRequest &request);
    DevStore::Asked asked(const FakeRequest &request) const;
    // Carries `request` out on the store, now.
    FakeResponse carriedOut(const FakeRequest &request);
    // The answer to `request` as the store answered and told it: logged
    // where missing, forbidden or refused, dressed and `named`.
    FakeResponse answered(
        const FakeRequest &request, const FakeResponse &answer, const DevStore::Told &told);
    // Starts the jobs that wait, as far as threads are free: a write waits
    // while another is carried out again.
    void pump();
    void prepareApart(Job job);
    void carryOutApart(Job job);
    // The job carried out on `copy`, a copy of the store made when
    // `writesBefore` writes had been carried out: a read is answered; a
    // write's copy becomes the store when no write came between, and the
    // write is carried out again otherwise.
    void settle(Job job, const DevStore &copy, const FakeResponse &answer,
        const DevStore::Told &told, quint64 writesBefore);
    // Frees `store` (a copy no longer read, the records a write replaced)
    // on a thread apart: what only it held can be a whole warehouse's
    // worth, which the connections would wait for.
    void letGo(std::shared_ptr<DevStore> store);
    // A refusal (422) names at most `kNamedFields` fields, as many as a
    // person reads, and says how many more there are.
    static constexpr qsizetype kNamedFields = 6;
    static FakeResponse named(const FakeResponse &answer);
    FakeResponse dressed(const FakeRequest &request, const FakeResponse &answer);

    FakeServer m_server;
    // Everything the server knows, read and changed on this thread only.
    std::unique_ptr<DevStore> m_store;
    int m_tokenLifetime = 60 * 60;
    Clock m_clock;
    QStringList m_resources;
    QStringList m_missing;
    QMetaObject::Connection m_logCleaner;
    // The threads that work out what takes long, apart from the
    // connections, which are answered meanwhile (and one more for a write
    // carried out again), and the jobs that run on them or wait, oldest
    // first.
    static constexpr int kApartThreads = 2;
    QThreadPool m_apart;
    QList<Job> m_waiting;
    int m_running = 0;
    // The writes carried out on the store so far; whether writes wait for
    // one carried out again, and those that wait.
    quint64 m_writes = 0;
    bool m_writesHeld = false;
    QList<Job> m_heldWrites;
    bool m_hostile = false;
    bool m_wrongTypes = false;
    int m_oversized = 0;
    QString m_oversizedPath;
    // "METHOD /path" of the answers to retype once.
    QStringList m_retypeOnce;
    // "METHOD /path" of the requests to hold once worked out apart, and
    // those held, each settled when released.
    QStringList m_holdApart;
    struct Held
    {
        Job job;
        std::shared_ptr<DevStore> copy;
        FakeResponse answer;
        std::shared_ptr<DevStore::Told> told;
        quint64 writesBefore = 0;
    };
    QList<Held> m_heldApart;
    QStringList m_failOnce;
};
