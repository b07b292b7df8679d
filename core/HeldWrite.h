#pragma once

#include "AnswerReader.h"
#include "ApiResult.h"
#include "SentEdit.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>

// The one way a write goes from its send to its outcome when its answer did
// not tell it, whatever the area. A controller holds at most one such write;
// it starts it (`start`, through `AreaController::holdWrite` for the area
// controllers), gives the steps that are its own (what a saved answer
// shows, how its record is read and judged, how the outcome is shown), and
// offers the person's retry and word. The rest is here, once:
//
// - A write whose answer was lost (it reached the server) may have been
//   carried out: it is held, with the sentence of its place, and nothing new
//   is made while it is held (no new key, no other write of the
//   controller).
// - A write that never reached the server was not carried out: it is held
//   as it was, and its retry sends it again unchanged.
// - Its retry sends it again only where that cannot make a second record or
//   overwrite another's change unseen: a write with its own key (answered
//   by the server with the record it made the first time) or with the
//   version it was made on (refused once the record moved). Any other
//   write (a create or an action without a key, a change without a
//   version) is looked at first: its record is read, and only what the
//   record proves is told.
// - A resend refused for any reason (a conflict, a field, a record gone) is
//   no outcome of its own: the record is read and judged. An earlier send
//   that may have been carried out may be what refused it.
// - A look that fails proves nothing: the write stays held with its own
//   sentence, what was wrong with the look, and the way to look again; its
//   retry looks again and sends nothing.
// - A look whose record does not prove the outcome (a record made after the
//   send that holds one value otherwise: the person's own, changed since, or
//   another's) keeps the write held and tells the record as read. Its retry
//   looks again. A create goes again only on the person's word that the
//   record found is another (`AreaController::sendHeldAnew`).
// - A record found when no send of the write can have been carried out (the
//   sends never reached the server, or were refused, a keyed resend by the
//   key that made nothing) is never the person's: it is another's.
class HeldWrite
{
public:
    // Where the held write stands.
    enum class Stage {
        None, // nothing is held
        Sending, // sent; its answer awaited
        Unknown, // it reached the server without a usable answer
        NotSent, // it never reached the server: nothing was carried out
        Looking, // its record is being read
        LookFailed, // the read of its record failed: nothing is known
        // The record read does not prove the outcome: it may be the
        // person's, changed since, or another's.
        Unproven,
        // A create looked for and not found (yet: a slow server may still
        // make it): it goes again only on the person's word.
        Missing,
    };

    // One write as it is held: sent every time exactly so.
    struct Write
    {
        // Its row of the write table: its kind, its key or version, its proof.
        QString row;
        QByteArray method;
        QString path;
        QJsonObject body;
        // The record it is about, as the pages name it (AreaController::writeFor).
        QString id;
        QString name;
        // A body that is no JSON (a photo, a file) goes as it is, of
        // `contentType`, within `deadlineMs` (0: the client's own); `body`
        // is then what the judge reads of it.
        QByteArray raw {};
        QByteArray contentType {};
        int deadlineMs = 0;
    };

    // Why a look is made, which tells how far its record can prove the write.
    struct Why
    {
        // A resend's refusal, when one led to the look; a failed result
        // otherwise empty (status 0, no message).
        ApiResult refusal;
        // Whether a send of the write may have been carried out: one reached
        // the server without a usable answer. None may: a record found is
        // another's.
        bool carried = false;
        // The look follows a resend refused, of a write with its own key:
        // the key made nothing, or the server would have answered its record.
        bool keyRefused = false;
        // The person's word that the record found is another: the look that
        // comes before the create goes again.
        bool anew = false;
    };

    // What a look read proves of the held write: the area's judge
    // (SentEdit, CreateCheck, by the write's row) gives the verdict and the
    // record as read; the cycle settles what the write's sends allow.
    struct Found
    {
        SentEdit::Verdict verdict = SentEdit::Verdict::Unknown;
        // Nothing was found of a create (not listed): not known yet.
        bool missing = false;
        // The record as read, which the page shows.
        QJsonObject record;
        // The keys of the record that hold another value than was sent, or
        // that tell it stood before.
        QStringList keys;
        // Another's for no other reason than that no send of the write can
        // have made it (`settled`).
        bool unsent = false;
        // The record is in the state the write would bring it to (a count
        // cancelled), whoever brought it there: nothing is left for the
        // write to do, and not proven, it is told as not known and let go.
        bool moot = false;
        // Not proven, but the record holds every value it shows (a value
        // sent is one it never shows): no word of the person's makes it
        // another, and the create is not sent anew over it.
        bool alike = false;
    };
    using Looked = std::function<void(const ApiResult &read, const Found &found)>;
    using Look = std::function<void(const Why &why, const Looked &looked)>;

    // The steps that are the area's own.
    struct Steps
    {
        // What a saved answer must show to be taken as the write's record
        // (AnswerReader::written); empty to take any object.
        AnswerReader::Fields answer;
        // The answer to a send: a success (after a resend, `resent`), or the
        // refusal of its first send. The write is no longer held; the area
        // tells it and announces it (`changed`), as `told` does.
        std::function<void(const ApiResult &answer, bool resent)> answered;
        // Reads the write's record and judges it by the write's row; calls
        // `looked` once, with the read (a failure proves nothing) and what
        // it proves. None: the write has no record to look at, and its
        // retry sends it again.
        Look look;
        // What a look proved, shown by the area with the record as read:
        // `held` while the write stays held (not proven, or not found).
        std::function<void(const Why &why, const Found &found, bool held)> told;
        // The answer left the write held (its outcome not known, or it never
        // left): what the area does beside the held sentence (its list read
        // again).
        std::function<void(const ApiResult &answer)> kept;
        // The sentence that follows an answer lost: what to look at, how to
        // go on. And the one that follows a send that never left.
        QString advice;
        QString notSentAdvice;
        // The name of the button that looks again ("Kartı yeniden ara").
        QString lookAgain;
        // The page offers no retry of it (a status set): an answer that did
        // not tell its outcome is followed at once by a look at its record,
        // and what that proves, or does not, is its outcome. It is not held
        // after.
        bool once = false;
    };

    // How the cycle reaches the controller that holds it.
    struct Port
    {
        // Sends the held write's request; `answer` runs with its answer.
        std::function<void(const Write &write, const std::function<void(const ApiResult &)> &answer)>
            send;
        // The write is held from now on (`true`) or no longer (`false`).
        std::function<void(bool held)> holding;
        // The held write's sentence, while it stays held: `said`, of an
        // outcome not known when `unknown`; `answer` is what refused or lost
        // it (its refused fields), empty otherwise. An empty `said` keeps
        // what the area told as the held write's sentence.
        std::function<void(const QString &said, bool unknown, const ApiResult &answer)> tell;
        // What the held write said so far, which a failed look repeats.
        std::function<QString()> said;
        // Something changed that the pages show.
        std::function<void()> changed;
    };

    explicit HeldWrite(Port port);

    // Whether a write of `row` sent with `body` may go again without a look:
    // it carries its own key, or its row sends the version it was made on.
    static bool guarded(const QString &row, const QJsonObject &body);
    // Whether a write of `row` is a create: a record it finds that may be
    // the person's waits for the person's word.
    static bool creates(const QString &row);
    // What a look's verdict becomes, knowing why it was made: a record that
    // no send of the write can have made is another's.
    static Found settled(const Found &found, const Why &why);

    // Holds `write` and sends it, with `steps` the area's own. With
    // `sentBefore`, the same write was sent before and its outcome is not
    // known (a create whose editor was left unresolved): it is held as
    // such, and goes only as its retry allows.
    void start(const Write &write, const Steps &steps, bool sentBefore = false);
    // The person's retry: a look at the record, or the resend the cycle
    // allows; nothing while a send or a look is out.
    void retry();
    // The person's word that the record a create's look found is another:
    // it goes anew, after one more look. After a look that failed it only
    // looks again.
    void sendAnew();
    // Lets the held write go without an outcome (the person replaced its
    // record, the session ended). Announces nothing.
    void drop();

    Stage stage() const { return m_stage; }
    // A write is in the cycle: sent, or held after its answer.
    bool held() const { return m_stage != Stage::None; }
    // A send or a look of the held write is out.
    bool out() const { return m_stage == Stage::Sending || m_stage == Stage::Looking; }
    const Write &write() const { return m_write; }
    const Steps &steps() const { return m_steps; }
    // The retry only looks: it sends nothing.
    bool retryLooks() const;
    // The person may say that the record found is another, which sends the
    // create anew.
    bool anewOffered() const
    {
        return ((m_stage == Stage::Unproven && !m_foundAlike) || m_stage == Stage::Missing)
            && creates(m_write.row);
    }
    // The record the last look found while the write stays held; empty
    // otherwise.
    const QJsonObject &found() const { return m_found; }
    // A send of the write may have been carried out.
    bool carried() const { return m_carried; }
    // The write went more than once.
    bool resent() const { return m_sends > 1; }

private:
    void send();
    void answered(quint64 generation, const ApiResult &reply);
    void look(const Why &why);
    void looked(const Why &why, const Found &raw);
    // The held write ends: it is let go, then `then` tells its outcome.
    void end(const std::function<void(const Steps &steps)> &then);

    Port m_port;
    Stage m_stage = Stage::None;
    Write m_write;
    Steps m_steps;
    QJsonObject m_found;
    bool m_foundAlike = false;
    bool m_carried = false;
    // The controller was told that the write is held.
    bool m_holding = false;
    int m_sends = 0;
    // Why the last look was made, which a look again keeps.
    Why m_why;
    // What the write's own answer said: a failed look repeats it.
    QString m_said;
    // Raised with every write held: an answer or a look of an earlier one
    // changes nothing.
    quint64 m_generation = 0;
};
