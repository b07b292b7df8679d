#pragma once

#include "DevAccounts.h"
#include "DevFixtures.h"
#include "DevPreviewBudget.h"
#include "DevServerCatalogs.h"
#include "DevServerCounts.h"
#include "DevServerDocuments.h"
#include "DevServerField.h"
#include "DevServerFinance.h"
#include "DevServerHr.h"
#include "DevServerKeys.h"
#include "DevServerLabels.h"
#include "DevServerLists.h"
#include "DevServerPhotos.h"
#include "DevServerProducts.h"
#include "DevServerQuotes.h"
#include "DevServerReports.h"
#include "DevServerStock.h"
#include "DevStockImports.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

// Everything the development server knows, and how it answers from it (see
// DevServer): its accounts and sessions, the fixtures with the records the
// writes of the run changed, the answers kept under idempotency keys and
// the parts that answer from them. The server answers each request on its
// store in one step, on one thread at a time; a copy of the store (copy())
// answers a request that takes long on a thread of its own while the store
// goes on answering the others, and a copy that a write changed becomes the
// store in one step (adopt()). What each part keeps is the part's own: a
// part that works with another names it by a DevLink, and a closure it
// keeps in the store names it so too, so that a copy works with its own.
class DevStore
{
public:
    DevStore() = default;

    // Reads the fixture folder (its accounts and resources), in place of
    // what the store held (the bounds of its kept answers stay); adds
    // "METHOD /path" of each resource to `resources`. On failure returns
    // false and sets `error`.
    bool load(const QString &fixturesDir, QStringList *resources, QString *error);
    // "METHOD /path" of the fixed paths that the parts answer, in place of
    // fixtures.
    static QStringList fixedRoutes();
    // The method and path of each fixture file's answer.
    QList<QPair<QByteArray, QString>> fileRoutes() const;

    // A copy of the store: the same records and answers, changed and read
    // on its own from now on, on any one thread.
    std::unique_ptr<DevStore> copy() const;
    // `copy`, a copy of this store that a write changed and that nothing
    // changed this store since, becomes this store, in place: every
    // DevFixtures taken from the store reads its records.
    void adopt(const DevStore &copy);
    // Keeps the indexes that `copy`, a copy of this store that nothing
    // changed since, made of its lists while it was read.
    void keepIndexes(const DevStore &copy) { m_fixtures.keepIndexes(copy.m_fixtures); }

    // What the server asks of a request beside the request itself.
    struct Asked
    {
        // The server's clock, that tokens end by, and a token's lifetime.
        qint64 now = 0;
        int tokenLifetime = 60 * 60;
        // Fail it with a server error before anything is carried out.
        bool failing = false;
        // An oversized list's rows (0: none), and where lists are oversized.
        int oversized = 0;
        QString oversizedPath;
    };
    // What answering a request told the server: "METHOD /path" of what no
    // resource answered and of what was refused for want of a right, the
    // status and "METHOD target" of what was refused for its body, whether
    // it failed as asked, and whether its answer is one a resource gave.
    struct Told
    {
        QStringList missing;
        QStringList forbidden;
        QList<QPair<int, QString>> refused;
        bool failed = false;
        bool found = false;
    };
    // The answer to `request`: the sign-in and the profile; 401 without a
    // session, whatever its path; 404 for a path with an empty or dot
    // segment or an encoded slash; the refusal of its rights or its body;
    // the answer its key kept, or the one carried out.
    FakeResponse answer(const FakeRequest &request, const Asked &asked, Told *told);

    // The account of the request's token as its user record stands at
    // `now`, or an empty object without a token that is valid then.
    QJsonObject accountOf(const FakeRequest &request, qint64 now) const;
    // The records of the store.
    const DevFixtures &fixtures() const { return m_fixtures; }
    // The answers kept under idempotency keys.
    DevServerKeys &keys() { return m_keys; }
    // The work of applying a long catalog plan that `request` applies, made
    // from the store as it is now (DevCatalogImports::applyApart).
    std::function<void(const FakeRequest &)> applyApart(const FakeRequest &request)
    {
        return m_catalogs.applyApart(request);
    }

    // The work of `work` that follows from the request alone (its parse,
    // its checks, its key's fingerprint, a catalog file's rows, its
    // pictures as JPEG), done on a thread of its own: it reads nothing of
    // the store.
    static void prepare(const FakeRequest &work);
    // Whether `request` is answered oversized while lists of `rows` rows
    // are served at `path` (all lists for an empty one), and the request it
    // is then answered as: its list from the first row, its page size
    // ignored.
    static bool oversizes(const FakeRequest &request, int rows, const QString &path);
    static FakeRequest unpaged(const FakeRequest &request);
    // A read of an oversized list's copied row, as a read of the row it copies.
    static FakeRequest original(const FakeRequest &request);

private:
    // Copied only by copy() and adopt(), which copy what links the parts
    // onto the copy's own.
    DevStore(const DevStore &) = default;
    DevStore &operator=(const DevStore &) = default;

    // One fixture answer of a "METHOD /path": the file's, when the query or
    // the body has `value` at `key` (or always, without a key).
    struct Variant
    {
        QString key;
        QString value;
        FakeResponse answer;
    };
    FakeResponse login(const FakeRequest &request, const Asked &asked);
    // The account writes: a user's own password change, a password set by
    // an administrator, and a new user, who can then sign in; false when
    // `request` is none of them.
    bool accountWrite(const FakeRequest &request, qint64 now, FakeResponse *response);
    FakeResponse profile(const FakeRequest &request, qint64 now) const;
    // Refuses `request` when the account lacks the right its route asks
    // for, or (on the accounts) one that only a master may give.
    bool forbidden(
        const FakeRequest &request, const QJsonObject &account, Told *told, FakeResponse *response);
    // Refuses a body before anything is carried out: a key, kind, value,
    // version left out or id its route does not take, a record other than
    // its path's, a change no account may have.
    bool bodyRefused(const FakeRequest &request, FakeResponse *response) const;
    // Refuses a write, in the step that carries it out: a record it names
    // that is not there (404), a version no longer the record's (409), then
    // its body (422, bodyRefused).
    bool writeRefused(const FakeRequest &request, qint64 now, Told *told, FakeResponse *response);
    bool loadResources(const QString &dir, QStringList *resources, QString *error);
    static FakeResponse missingAnswer(const FakeRequest &request, Told *told);
    // Carries `request` out: a write whose decimals the server cannot keep
    // is refused, then the computed parts, the fixture files and the lists
    // answer; false when none does.
    bool carryOut(const FakeRequest &request, qint64 now, FakeResponse *response);
    // The computed answer to `request`, when one of the computed parts has it.
    bool computed(const FakeRequest &request, FakeResponse *response);

    DevAccounts m_accounts;
    // The fixture files with the records that the writes of the run changed.
    DevFixtures m_fixtures;
    QHash<QPair<QByteArray, QString>, QList<Variant>> m_variants;
    DevServerKeys m_keys;
    DevServerDocuments m_documents;
    DevServerQuotes m_quotes;
    DevServerStock m_stock;
    DevServerReports m_reports;
    DevServerProducts m_products;
    DevServerCounts m_counts;
    DevServerHr m_hr;
    DevServerLists m_lists;
    DevServerFinance m_finance;
    // What the previews of files keep, together.
    DevPreviewBudget m_previews;
    DevServerCatalogs m_catalogs;
    DevServerLabels m_labels;
    DevServerField m_field;
    DevServerPhotos m_photos;
    DevStockImports m_stockImports;
};
