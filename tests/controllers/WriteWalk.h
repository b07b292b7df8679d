#pragma once

// The walk of the write table through the controllers: the cases a write
// meets when its answer is lost, and one subject per row, made in the file
// of its area.
#include "ControllerRig.h"
#include "SentEdit.h"
#include "WriteTable.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QTest>

#include <functional>

namespace WriteWalk {

using SentEdit::Verdict;

// The ways a record can stand after a write whose answer was lost, and
// another account's write before the write is looked at again.
enum class Case {
    Stored, // stored as sent
    RefusedOverAnother, // refused: another change of the same field (or
                        // another record of the name) came first
    StoredThenOther, // stored, then another change of another field
    RefusedThenOther, // refused, then another change
    StoredThenSame, // stored, then another change of the same field
    // Creates only: a record of the name that stood before the send, with
    // every value sent: inactive, or made before the send.
    InactiveBefore,
    OlderBefore,
    // Stored as sent, but late: the server carried the write out after the
    // client had given up waiting for its answer, and after a create's
    // first look for its record.
    Late,
};

// The ways a held write goes on after its answer was lost or never came:
// each ends in what the record as read proves, and the page shows it.
enum class Held {
    // The answer lost, and every read of the record failing until the
    // person's retry after it: the write stays held, then the retry goes on.
    LookFails,
    // The send never reached the server, another account made the same
    // record (or the same change), and the write sent again is refused.
    NotSentThenSame,
    // The answer lost before anything was stored, another account's change
    // of the record, and the write sent again refused.
    OtherThenRefused,
    // Creates: stored, and one field of the record changed by another
    // account before the look finds it; the person's save again sends
    // nothing, and only their word that it is another record does.
    CreateChanged,
};

inline const QDateTime &walkStart()
{
    static const QDateTime start = QDateTime::currentDateTimeUtc();
    return start;
}

// The record the walk's server holds, and its revision.
struct Store
{
    QJsonObject record;
    bool exists = false;
    int revision = 7;
    int changes = 0;
    // Each revision the record went through, by its number: what a server
    // that keeps the revisions answers for one of them.
    QHash<int, QJsonObject> kept;
};

// A controller made on the rig, its reads served by `read`.
using Build = std::function<QObject *(ControllerRig &, std::function<FakeResponse()> read)>;

// One write of the table as a person makes it through its controller: what
// it reads first, the person's change of one field, the same write again,
// and how the server keeps and shows the record.
struct Subject
{
    QString row;
    // The field the person changes, and one the person leaves: a nested
    // field as "profile.phone".
    QString mine;
    QString theirs;
    // Whether the record counts its changes (a revision); a card that
    // keeps only the time of its last change counts none.
    bool counts = true;
    // The record as first read (a change), or as the create makes it.
    QJsonObject record;
    // Values the person and another account give the fields.
    QJsonValue personal;
    QJsonValue another;
    QJsonValue yetAnother;
    // The controller built on the rig, with the routes its reads take.
    Build build;
    // The person's write of `value` into `mine`, from the record as read.
    std::function<void(QObject *, const QJsonObject &read, const QJsonValue &value)> send;
    // The same write again (a change: the retry the page offers).
    std::function<void(QObject *)> again;
    // How the server shows the record to the controller's reads.
    std::function<FakeResponse(const Store &)> show;
    // Whether the controller keeps the edit (a change not known to be
    // saved, or not saved).
    std::function<bool(QObject *)> kept;
    // A create's "send it again", which looks for the record first; none
    // where the page's advice is to save it again, which looks first too.
    const char *sendAgain = nullptr;
    // Whether the page offers `sendAgain` now; unset: whenever a create is
    // held. Where it is not offered, the person saves again, which looks.
    std::function<bool(QObject *controller)> offersAgain;
    // The path written to, where the row's braces stand for more than one
    // id; empty for the row's own path with the walk's ids.
    QString path;
    // The record a write is answered with (and a keyed write's key keeps),
    // where it differs from how the reads show it.
    std::function<QJsonObject(const Store &)> answer;
    // What the write makes of the record, where it is no copy of the
    // person's value from the body (an action).
    std::function<QJsonObject(const QJsonObject &record)> apply;
    // The record is never changed once made (a posting, corrected only by
    // another posting): no other account's change reaches it.
    bool fixed = false;
    // Routes that read the store beyond the controller's first read (a
    // revision asked for by its number), added once the controller is built.
    std::function<void(ControllerRig &, const Store &)> serve;
    // The page offers no retry of the write, which keeps nothing to send
    // again (a status set): it goes once, and what the controller tells
    // after its answer was lost is its outcome.
    bool once = false;
    // Whether the server refuses the write on the record as it stands,
    // whatever version it goes with (a sale that has its invoice already):
    // answered with a conflict, unless its key saved it before.
    std::function<bool(const Store &)> refuses;
    // The version a write names as the store holds it, where it is no
    // revision (the current password a password change is sent with).
    std::function<QJsonValue(const Store &)> version;
    // Whether the server refuses the write against the record as it stands,
    // for a write that names no version (an issue beyond the stock); by
    // default, the version the write names is no longer the record's.
    std::function<bool(const Store &, const QJsonObject &body)> refusesSent;
    // How the page tells a value of the record (a state by its name); by
    // default as it is.
    std::function<QString(const QJsonValue &)> told;
    // A keyed write that makes its record is walked from before the record
    // exists (a posting, a new card); otherwise the record it answers with
    // stands from the start and is read as the page reads it.
    bool makes = false;
    // The server's answer when `refuses` holds, where it is no conflict (a
    // plan the server no longer keeps is not found); by default a conflict.
    std::function<FakeResponse(const Store &)> refusal;
    // What else the page must tell in a case beyond its verdict (the apply
    // of a plan the server no longer keeps turned off).
    std::function<void(QObject *, Case)> check;
    // What the page shows of the record's `mine` once a write sent again
    // was refused and the record was read: the record as it now stands (a
    // delivery made by another account, the count's line, the category that
    // exists). None where the page shows nothing of the record but the
    // sentence; undefined where the record read holds nothing the write is
    // about (no receipt under the supplier's document).
    std::function<QJsonValue(QObject *)> shown;
    // No read shows the record (a password changed): a refused resend is
    // told not known, and nothing is there to read.
    bool recordless = false;
};

// A plan the server keeps from a preview (of prices, of a workbook, of a
// photo archive) and applies by its id once, to whoever sends its apply
// first: its record is its state. Applied, it is never changed again; the
// server drops it in time. Its apply is refused once another account's
// write took it from "READY" (a conflict: applied, or where the plan is the
// person's alone, outdated by another's change) or once the server no longer
// keeps it (not found); sent again, it is answered by its key, the key kept
// longer than the plan.
inline void appliesPlan(Subject &subject, const QString &id, const QJsonValue &answerOfApplied)
{
    subject.mine = QStringLiteral("status");
    subject.theirs = QStringLiteral("kept");
    subject.record = QJsonObject { { "id", id }, { "status", "READY" }, { "kept", true } };
    subject.personal = QStringLiteral("APPLIED");
    // Another account's writes: the plan dropped, the plan applied.
    subject.another = false;
    subject.yetAnother = QStringLiteral("APPLIED");
    subject.fixed = true;
    subject.apply = [](QJsonObject record) {
        record.insert("status", "APPLIED");
        return record;
    };
    subject.show = [](const Store &store) { return FakeResponse::json(store.record); };
    subject.answer = [answerOfApplied](const Store &) { return answerOfApplied.toObject(); };
    subject.refuses = [](const Store &store) {
        return store.record.value("status") != QLatin1String("READY")
            || !store.record.value("kept").toBool();
    };
    subject.refusal = [](const Store &store) {
        return store.record.value("kept").toBool()
            ? FakeResponse::error(409, QStringLiteral("Plan zaten uygulandı."))
            : FakeResponse::error(404, QStringLiteral("Plan bulunamadı."));
    };
}

// What a controller tells, read as its page reads it.
inline bool flag(const QObject *controller, const char *name)
{
    return controller->property(name).toBool();
}

// A sentence that tells a write saved: "may have been saved" tells nothing.
inline bool claimsSaved(const QString &said)
{
    static const QRegularExpression saved(QStringLiteral("kaydedilmiş(?! olabilir)(?!\\w)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return saved.match(said).hasMatch();
}

inline QJsonValue at(const QJsonObject &record, const QString &key)
{
    QJsonValue value = record;
    for (const QString &part : key.split(QLatin1Char('.')))
        value = value.toObject().value(part);
    return value;
}

inline QJsonObject with(QJsonObject record, const QString &key, const QJsonValue &value)
{
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        record.insert(key, value);
        return record;
    }
    const QString head = key.left(dot);
    record.insert(head, with(record.value(head).toObject(), key.mid(dot + 1), value));
    return record;
}

inline QJsonObject envelope(const QJsonArray &items)
{
    return QJsonObject { { "items", items }, { "total", items.size() } };
}

inline QString stamp(qint64 seconds)
{
    return walkStart().addSecs(seconds).toString(Qt::ISODate);
}

// When a record is made, by the clock the server stamps its records with,
// `seconds` from now. The answers' "Date" may stand a few seconds off it.
inline QString madeAt(qint64 seconds)
{
    return QDateTime::currentDateTimeUtc().addSecs(seconds).toString(Qt::ISODate);
}

// A controller of the rig whose record, or list, the walk's server shows at
// `path`.
template<typename Controller> Build controllerReading(const QString &path)
{
    return [path](ControllerRig &rig, std::function<FakeResponse()> read) {
        auto *controller = new Controller(&rig.api, rig.session.get(), &rig.server);
        rig.server.on("GET", path, [read](const FakeRequest &) { return read(); });
        rig.busy = [controller] { return controller->busy(); };
        return controller;
    };
}

// The subjects of each area, and the rows of the area whose controllers the
// walk does not drive yet, with why: a write added to the table without a
// subject or a place in these lists fails the walk.
QList<Subject> settingsSubjects();
QList<Subject> contactSubjects();
QList<Subject> inventorySubjects();
QList<Subject> commerceSubjects();
QList<Subject> catalogSubjects();
QList<Subject> operationsSubjects();
QHash<QString, QString> inventoryNotWalked();
QHash<QString, QString> commerceNotWalked();
QHash<QString, QString> catalogNotWalked();
QHash<QString, QString> operationsNotWalked();

} // namespace WriteWalk

Q_DECLARE_METATYPE(WriteWalk::Case)
Q_DECLARE_METATYPE(WriteWalk::Held)
