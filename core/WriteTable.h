#pragma once

#include "SentEdit.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Every write the client sends, one row each, with what proves its outcome
// when its answer was lost: the fields its record carries back, what
// identifies the record, and what the server fills in or normalises. The
// one judge (SentEdit's `judgeChange`, `judgeRevision`, `judgeCreate` and
// `judgeReplay`) reads a row's proof; a place that tells an outcome takes
// its rules from its row, so that no write is judged by rules of its own.
// A request that records nothing although it sends a body (a check, a
// calculation, a preview, a look-up, a file made) is no write: it is a row
// of QueryRoutes and of no row here. Each area keeps the rows of its own
// writes beside its controllers and hands them in at start.
namespace WriteTable {

// How a write's outcome is proven.
enum class Kind {
    // A change of an existing record sent with the version it was made on
    // and no key: judged by the fields the person changed (`judgeChange`,
    // `judgeRevision` where the server keeps the revisions).
    Change,
    // A create without a key: its record is looked for by what names it and
    // is the person's only when it carries back every value sent and could
    // not have stood before the send (`judgeCreate`).
    Create,
    // A one-off action on a record (a status, a cancel, a binding): the
    // record's state after it proves it as a create's does.
    Action,
    // A write that carries an idempotency key: sent again, the server
    // answers the record it made the first time (`judgeReplay`), and
    // nothing is made twice.
    Keyed,
};

struct Row
{
    // The row's own name, which places ask their rules by.
    QString name;
    // The controller functions that send it ("Class::function"), separated
    // by spaces: a function that sends a write names a row.
    QString origins;
    QByteArray method;
    // Its path, a segment in braces standing for an id.
    QString path;
    Kind kind = Kind::Change;
    // The key that names the record (a create's name, or "id").
    QString identity;
    // The fields its record carries back that prove it.
    QStringList carried;
    // Fields sent that no record carries back (a password, payment terms):
    // their write is at best not known.
    QStringList unreadable;
    // What the server gives every record the write makes.
    QJsonObject filled;
    // The server's stamp of when a record was made ("created_at").
    QString made;
    // The version a change is sent with ("expected_revision").
    QString version;
    // Whether the server keeps the record's revisions, each readable.
    bool revisions = false;
    // How the server keeps the values sent.
    QStringList decimals;
    QStringList caseless;
    // Keys of the body that are no part of the record.
    QStringList ignored;
    // Keys of the body the record keeps under another name.
    QHash<QString, QString> renamed;

    // Keys of a body are named as dotted paths: a record's keys under its
    // own ("profile.phone"), the keys of the records of a list under the
    // list's ("lines.quantity"). Each class above may name them so, and may
    // name "a.*" for every key within "a", or "*" for every key, where the
    // body is what another program made (a device's answer).

    // The keys of `body` that have no place in this row: neither carried
    // back, nor unread, nor ignored, nor renamed, nor the version it is sent
    // with, nor a key of the write protocol (anywhere in the body). In the
    // order of the body, each once.
    QStringList unplaced(const QJsonObject &body) const;

    // How the values sent are looked for in the record.
    SentEdit::Rules values() const;
    // How a create's or an action's record proves it.
    SentEdit::Proof proof() const;

    // A row is built by what it holds: begun by its kind (`change`,
    // `create`, `action`, `keyed`), then told the rest.
    //
    //     keyed("catalog-link", "PUT", "/api/v1/catalogs/entries/{id}/product")
    //         .sentBy("CatalogController::link")
    //         .names("id")
    //         .carries({ "product_id" })
    //         .expects("expected_revision");
    Row &sentBy(const QString &functions);
    Row &names(const QString &key);
    Row &carries(const QStringList &keys);
    Row &unread(const QStringList &keys);
    Row &fills(const QJsonObject &values);
    Row &stamped(const QString &key);
    Row &expects(const QString &key);
    Row &keepsRevisions();
    Row &decimal(const QStringList &keys);
    Row &anyCase(const QStringList &keys);
    Row &ignores(const QStringList &keys);
    Row &renames(const QHash<QString, QString> &names);
};

// A row of each kind, named `name`, sent as `method` `path`.
Row change(const QString &name, const QByteArray &method, const QString &path);
Row create(const QString &name, const QByteArray &method, const QString &path);
Row action(const QString &name, const QByteArray &method, const QString &path);
Row keyed(const QString &name, const QByteArray &method, const QString &path);

// The areas hand their rows in when the program starts, before any request
// is sent; core names no area's write.
void handIn(const QList<Row> &rows);

// Every row handed in, in the order they came.
const QList<Row> &rows();
// The row of `name`; a name no row has is a fault of the caller, answered
// with an empty row.
const Row &row(const QString &name);
// The row a request `method` `path` takes (its query ignored), or null.
// Where two rows take one path, `body` tells them apart: the row that
// places every key of it comes first; then the one whose path is the more
// particular (fewer braces); then the one handed in first.
const Row *rowFor(const QByteArray &method, const QString &path, const QJsonObject &body = {});

// The keys of `body` as dotted paths (see `Row`), in its order, each once.
QStringList keysOf(const QJsonObject &body);

// `keys` named under `key`: {"lines.quantity", …} for `under("lines", {"quantity", …})`.
QStringList under(const QString &key, const QStringList &keys);
// The keys of a document line the forms send (a quote's, a sale's, a
// document-centre form's) under "lines", each kept as it was sent; a line's
// price version is a key of the write protocol.
QStringList documentLines();
// The keys of a document's currency under "fx", which the record keeps as
// its "fx_snapshot".
QStringList documentCurrency();
// `key` ("payment_terms", or a finance operation's "terms") and the keys of
// the payment terms the one terms editor sends under it.
QStringList paymentTerms(const QString &key = QStringLiteral("payment_terms"));

} // namespace WriteTable
