#include "WriteWalk.h"

#include <QSet>

using namespace WriteWalk;

namespace {

QList<Subject> subjects()
{
    QList<Subject> all;
    for (const auto &area : { settingsSubjects, contactSubjects, inventorySubjects,
             commerceSubjects, catalogSubjects, operationsSubjects })
        all += area();
    return all;
}

const QHash<QString, QString> &notWalked()
{
    static const QHash<QString, QString> rows = [] {
        QHash<QString, QString> all;
        for (const auto &area :
            { inventoryNotWalked, commerceNotWalked, catalogNotWalked, operationsNotWalked })
            all.insert(area());
        return all;
    }();
    return rows;
}

// One subject's walk: its controller over the walk's server, the record that
// server holds, another account's writes into it, and the writes it takes.
struct Run
{
    const Subject &walk;
    const WriteTable::Row &row;
    const bool create;
    const bool keyed;
    // A keyed write that makes its record (the server stamps when), walked
    // from before the record: none stands before it, as before a create,
    // and its key answers it again.
    const bool makes;
    ControllerRig rig;
    Store store;
    QObject *controller = nullptr;
    // The answers the server keeps by their writes' keys.
    QHash<QString, FakeResponse> keys;
    // The record as the page read it before the edit.
    QJsonObject read;
    QString path;
    QByteArray method;
    // How often the server ran the write, and the status of its last answer.
    int bodyRuns = 0;
    int lastStatus = 0;
    // Every read fails while set, as a server that cannot read its records.
    bool unreadable = false;
    // What the server makes of the write at its `runs`th run: `written` by
    // default.
    std::function<FakeResponse(const FakeRequest &, int runs)> onWrite;

    Run(const Subject &subject, int clock)
        : walk(subject)
        , row(WriteTable::row(subject.row))
        , create(row.kind == WriteTable::Kind::Create)
        , keyed(row.kind == WriteTable::Kind::Keyed)
        , makes(keyed && !row.made.isEmpty() && subject.makes)
    {
        rig.server.setDateClock(
            [clock] { return QDateTime::currentDateTimeUtc().addSecs(clock); });
        store.record = walk.record;
        store.exists = !create && !makes;
        path = !walk.path.isEmpty() ? walk.path
                                    : QString(row.path).replace(QStringLiteral("{id}"),
                                        row.path.contains(QLatin1String("products"))
                                            ? QStringLiteral("P-1")
                                            : QStringLiteral("c-1"));
        method = row.method.split(' ').first();
    }

    // The controller built and signed in, the route of its write served.
    bool started()
    {
        controller = walk.build(rig, [this] { return walk.show(store); });
        if (!controller)
            return false;
        if (walk.serve)
            walk.serve(rig, store);
        if (store.exists)
            store.kept.insert(store.revision, store.record);
        rig.serveSignIn();
        if (!rig.signIn() || !rig.idle())
            return false;
        rig.server.setAnswerFilter([this](const FakeRequest &request, const FakeResponse &answer) {
            return unreadable && request.method == "GET"
                ? FakeResponse::error(500, QStringLiteral("Sunucu kaydı okuyamadı."))
                : answer;
        });
        if (!create && !makes) {
            const QJsonDocument shown = QJsonDocument::fromJson(walk.show(store).body);
            const QJsonObject answer = shown.object();
            read = shown.isArray()         ? shown.array().first().toObject()
                : answer.contains("items") ? answer.value("items").toArray().first().toObject()
                                           : answer;
        } else {
            read = walk.record;
        }
        rig.server.on(method, path, [this](const FakeRequest &request) {
            ++bodyRuns;
            const FakeResponse answer = onWrite ? onWrite(request, bodyRuns) : written(request);
            lastStatus = answer.status;
            return answer;
        });
        // What the sign-in sent (the rates refreshed at every sign-in) is no
        // part of the walk.
        return rig.logsCleared();
    }

    // Another account's write, straight into the store.
    void another(const QString &key, const QJsonValue &value)
    {
        store.record = with(store.record, key, value);
        ++store.revision;
        ++store.changes;
        store.kept.insert(store.revision, store.record);
    }

    // Another account's action on the record: what the write makes of it.
    void applied()
    {
        store.record = walk.apply(store.record);
        ++store.revision;
        ++store.changes;
        store.kept.insert(store.revision, store.record);
    }

    // A record of the name made by another account, `seconds` from now.
    void made(qint64 seconds, bool active, const QString &key, const QJsonValue &value)
    {
        store.record = with(walk.record, key, value);
        store.record.insert("id", "r-other");
        store.record.insert("is_active", active);
        store.record.insert("created_at", madeAt(seconds));
        store.exists = true;
    }

    // The version the record is at, as a write names it.
    QJsonValue version() const
    {
        if (walk.version)
            return walk.version(store);
        return row.version == QLatin1String("expected_updated_at")
            ? QJsonValue(stamp(-3600 + store.revision))
            : QJsonValue(store.revision);
    }

    // What the person's write makes of the record it reaches.
    FakeResponse written(const FakeRequest &request)
    {
        const QJsonObject body = request.json().toObject();
        // A file goes with its key in the query.
        const QString key = body.contains("idempotency_key")
            ? body.value("idempotency_key").toString()
            : request.queryValue("idempotency_key");
        // A key the server knows answers what it first made, whatever the
        // write's kind; a keyed row's record id is its key where its body
        // carries none.
        const bool knowsRepeats = keyed || !key.isEmpty();
        if (knowsRepeats && keys.contains(key))
            return keys.value(key);
        if (walk.refuses && walk.refuses(store))
            return walk.refusal
                ? walk.refusal(store)
                : FakeResponse::error(409, QStringLiteral("Kayıt başka bir işlemle değişti."));
        if (create || makes) {
            if (store.exists)
                return FakeResponse::error(422, QStringLiteral("Bu ad zaten kullanılıyor."));
            store.record = with(walk.record, walk.mine, at(walk.record, walk.mine));
            store.record.insert("id", "r-1");
            store.record.insert("created_at", madeAt(0));
            store.exists = true;
            if (!makes)
                return FakeResponse::json(store.record, 201);
            const QJsonObject made = walk.answer ? walk.answer(store) : store.record;
            keys.insert(key, FakeResponse::json(made, 201));
            return FakeResponse::json(made, 201);
        }
        // A write sent with no version reaches the record whatever
        // changed since, unless the record itself refuses it.
        if (walk.refusesSent ? walk.refusesSent(store, body)
                             : !row.version.isEmpty() && body.value(row.version) != version())
            return FakeResponse::error(409, QStringLiteral("Kayıt başka bir işlemle değişti."));
        // An action on a record already in the state it makes is refused.
        if (walk.apply && walk.apply(store.record) == store.record)
            return FakeResponse::error(422, QStringLiteral("Kayıt zaten bu durumda."));
        store.record = walk.apply ? walk.apply(store.record)
                                  : with(store.record, walk.mine, at(body, walk.mine));
        ++store.revision;
        ++store.changes;
        store.kept.insert(store.revision, store.record);
        const FakeResponse answer
            = walk.answer ? FakeResponse::json(walk.answer(store)) : walk.show(store);
        if (knowsRepeats)
            keys.insert(key, answer);
        return answer;
    }

    // The person's write, and its retry as the page offers it.
    void send() { walk.send(controller, read, walk.personal); }
    void retry()
    {
        if (walk.again)
            walk.again(controller);
        else
            send();
    }
    // How often the write reached the server.
    int sends() const { return rig.server.requestCount(method, path); }
    // The write went with an idempotency key, which the server answers
    // again with what it first made.
    bool sentKeyed() const
    {
        const QStringList sent = keysSent();
        return std::any_of(
            sent.cbegin(), sent.cend(), [](const QString &key) { return !key.isEmpty(); });
    }
    // The keys the write went with, each once.
    QStringList keysSent() const
    {
        QStringList sent;
        for (const FakeRequest &request : rig.server.requestsTo(path)) {
            const QJsonObject body = request.json().toObject();
            const QString key = body.contains("idempotency_key")
                ? body.value("idempotency_key").toString()
                : request.queryValue("idempotency_key");
            if (request.method == method && !sent.contains(key))
                sent.append(key);
        }
        return sent;
    }
    // The reads sent so far.
    int reads() const
    {
        int count = 0;
        for (const FakeRequest &request : rig.server.requests())
            count += request.method == "GET" ? 1 : 0;
        return count;
    }
    QString said() const { return controller->property("message").toString(); }
};

} // namespace

// Every write of the table, made through its controller against the test
// server, with its answer lost and another account writing before it is
// looked at again: what the page is told is what the record proves.
class TestWriteWalk : public QObject
{
    Q_OBJECT

private slots:
    void everyRowIsWalked()
    {
        QSet<QString> walked;
        for (const Subject &subject : subjects()) {
            QVERIFY2(!WriteTable::row(subject.row).name.isEmpty(), qPrintable(subject.row));
            walked.insert(subject.row);
        }
        QStringList missing;
        for (const WriteTable::Row &row : WriteTable::rows()) {
            if (!walked.contains(row.name) && !notWalked().contains(row.name))
                missing.append(row.name);
            QVERIFY2(!(walked.contains(row.name) && notWalked().contains(row.name)),
                qPrintable(row.name));
        }
        QVERIFY2(missing.isEmpty(),
            qPrintable(QStringLiteral("rows not walked: ") + missing.join(QStringLiteral(", "))));
    }

    // Every case of every row, with the answers' "Date" standing off the
    // clock that stamps the records by the seconds YARNELIT_WALK_CLOCKS
    // lists ("1,3": a front server's clock ahead; an HTTP date in whole
    // seconds), or by none.
    void fiveCases_data()
    {
        QList<int> clocks;
        for (const QString &clock :
            qEnvironmentVariable("YARNELIT_WALK_CLOCKS", QStringLiteral("0")).split(u','))
            clocks.append(clock.trimmed().toInt());
        QTest::addColumn<int>("subject");
        QTest::addColumn<Case>("which");
        QTest::addColumn<int>("clock");
        const QList<Subject> all = subjects();
        for (qsizetype i = 0; i < all.size(); ++i) {
            const bool create = WriteTable::row(all.at(i).row).kind == WriteTable::Kind::Create;
            const auto add = [&](const char *name, Case which) {
                for (const int clock : std::as_const(clocks)) {
                    const QString skew = clock == 0
                        ? QString()
                        : QStringLiteral(" · Date %1%2 s").arg(clock > 0 ? "+" : "").arg(clock);
                    QTest::newRow(qPrintable(
                        all.at(i).row + QStringLiteral(": ") + QLatin1String(name) + skew))
                        << int(i) << which << clock;
                }
            };
            add("stored as sent", Case::Stored);
            add(create ? "refused, another of the name differs" : "refused over another change",
                Case::RefusedOverAnother);
            add("stored, then another field changed", Case::StoredThenOther);
            add("refused, then another change", Case::RefusedThenOther);
            add("stored, then the same field changed", Case::StoredThenSame);
            add("stored after the client gave up", Case::Late);
            if (create) {
                add("one of the name stood before, inactive", Case::InactiveBefore);
                add("one of the name stood before, older", Case::OlderBefore);
            }
        }
    }

    void fiveCases()
    {
        QFETCH(int, subject);
        QFETCH(Case, which);
        QFETCH(int, clock);
        const QList<Subject> all = subjects();
        Run run(all.at(subject), clock);
        QVERIFY(run.started());
        const Subject &walk = run.walk;
        const WriteTable::Row &row = run.row;
        const bool create = run.create;
        // A write of any kind that goes with a key is answered by it again.
        bool keyed = run.keyed;
        const bool makes = run.makes;
        ControllerRig &rig = run.rig;
        Store &store = run.store;
        QObject *controller = run.controller;
        const QJsonObject &read = run.read;
        const QString &path = run.path;
        const QByteArray &method = run.method;
        int &bodyRuns = run.bodyRuns;
        const auto another = [&](const QString &key, const QJsonValue &value) {
            run.another(key, value);
        };
        const auto made = [&](qint64 seconds, bool active, const QString &key,
                              const QJsonValue &value) { run.made(seconds, active, key, value); };
        run.onWrite = [&](const FakeRequest &request, int runs) {
            const bool first = runs == 1;
            // Before the send: another change of the same field, or another
            // record of the name.
            if (first && which == Case::RefusedOverAnother) {
                if (create || makes)
                    made(-30, true, walk.mine, walk.yetAnother);
                else
                    another(walk.mine, walk.yetAnother);
            }
            if (first && which == Case::InactiveBefore)
                made(-30, false, walk.mine, at(walk.record, walk.mine));
            if (first && which == Case::OlderBefore)
                made(-400 * 86400, true, walk.mine, at(walk.record, walk.mine));
            // Refused: the request reached no record.
            FakeResponse answer = first && which == Case::RefusedThenOther
                ? FakeResponse::error(500, QStringLiteral("Sunucu hatası."))
                : run.written(request);
            if (!first)
                return answer;
            // After it, before the page looks again: another account's write.
            // A record no one changes once made is left as it is.
            switch (which) {
            case Case::StoredThenOther:
                if (!walk.fixed)
                    another(walk.theirs, walk.another);
                break;
            case Case::StoredThenSame:
                if (!walk.fixed)
                    another(walk.mine, walk.yetAnother);
                break;
            case Case::RefusedThenOther:
                if (create || makes)
                    made(30, true, walk.mine, walk.yetAnother);
                else
                    another(walk.theirs, walk.another), another(walk.mine, walk.yetAnother);
                break;
            default:
                break;
            }
            return answer;
        };
        // What the sign-in sent (the rates refreshed at every sign-in) is no
        // part of the walk.
        QVERIFY(rig.logsCleared());
        if (which == Case::Late) {
            // The client gives up at its deadline; the server is still at it.
            rig.server.carryOutLateOnce(method, path);
            rig.api.setDeadlineLimit(300);
            walk.send(controller, read, walk.personal);
            QVERIFY(rig.idle());
            rig.api.setDeadlineLimit(0);
            QCOMPARE(bodyRuns, 0);
            // Nothing is known yet: neither saved nor not saved.
            const QString said = controller->property("message").toString();
            QVERIFY2(flag(controller, "outcomeUnknown") || flag(controller, "pending"),
                qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("kaydedilmedi")) && !claimsSaved(said),
                qPrintable(said));
            rig.server.carryOutLate();
            QTRY_COMPARE(bodyRuns, 1);
            if (create) {
                if (walk.sendAgain && (!walk.offersAgain || walk.offersAgain(controller)))
                    QVERIFY(QMetaObject::invokeMethod(controller, walk.sendAgain));
                else
                    walk.send(controller, read, walk.personal);
                QVERIFY(rig.idle());
            }
        } else {
            rig.server.hangUpOnce(method, path);
            walk.send(controller, read, walk.personal);
            QVERIFY(rig.idle());
        }
        // A write sent with neither a version nor a key is taken by the
        // server at every send: sent again, it goes only on the record as
        // read then. What the record holds of the person's field before the
        // send again: the person's value, or another that a change since
        // put there.
        const bool unguarded
            = !create && row.kind != WriteTable::Kind::Keyed && row.version.isEmpty() && !walk.once;
        // Where no other account ever changes what the write stores (the
        // day's exchange rates), nothing can be overwritten by it.
        const bool readsFirst = unguarded && !walk.fixed;
        const bool mineUnread = row.unreadable.contains(walk.mine);
        const QJsonValue mineNow = at(store.record, walk.mine);
        const bool holdsMine = !mineUnread && mineNow == walk.personal;
        const bool mineMoved = !mineUnread && mineNow != at(read, walk.mine) && !holdsMine;
        bool asked = false;
        // A write that goes once is told its outcome at once.
        if (!create && !walk.once) {
            QVERIFY2(flag(controller, "outcomeUnknown") || flag(controller, "pending"),
                qPrintable(controller->property("message").toString()));
            if (walk.again)
                walk.again(controller);
            else
                walk.send(controller, read, walk.personal);
            QVERIFY(rig.idle());
            // Moved since the person read it, the record is shown with what
            // the send would change, and nothing goes without the person's
            // word.
            const QString question = controller->property("resendQuestion").toString();
            asked = !question.isEmpty();
            if (readsFirst && mineMoved)
                QVERIFY2(asked, qPrintable(controller->property("message").toString()));
            if (asked) {
                QVERIFY2(readsFirst, qPrintable(question));
                QCOMPARE(rig.server.requestCount(method, path), 1);
                if (walk.kept)
                    QVERIFY2(walk.kept(controller), qPrintable(question));
                QVERIFY(QMetaObject::invokeMethod(controller, "confirmResend"));
                QVERIFY(rig.idle());
            }
        }

        keyed = keyed || run.sentKeyed();
        // What the record proves, by the rules of the row.
        const bool passwordUnread = !row.unreadable.isEmpty();
        // A write that goes once and whose record carries the server's stamp
        // of when it was made is proven as a create is, by that record.
        const bool asCreate = create || (walk.once && !row.made.isEmpty());
        Verdict expected = Verdict::Unknown;
        switch (which) {
        case Case::Stored:
        case Case::Late:
            expected = asCreate && passwordUnread ? Verdict::Unknown : Verdict::Saved;
            break;
        // A record of the name made after the send that holds another value
        // may be the create's own, changed since: not known.
        case Case::StoredThenOther:
            expected = create ? Verdict::Unknown : asCreate ? Verdict::Other : Verdict::Saved;
            break;
        // A keyed write sent again is refused only when its key saved
        // nothing: the server's refusal is the outcome.
        case Case::RefusedOverAnother:
            expected = create || keyed ? Verdict::Other
                : walk.counts          ? Verdict::NotSaved
                                       : Verdict::Unknown;
            break;
        case Case::RefusedThenOther:
            expected = create ? Verdict::Unknown : keyed ? Verdict::Other : Verdict::Unknown;
            break;
        // Answered by its key, the write is proven saved, whatever came since.
        case Case::StoredThenSame:
            expected = create ? Verdict::Unknown
                : asCreate    ? Verdict::Other
                : keyed       ? Verdict::Saved
                              : Verdict::Unknown;
            break;
        case Case::InactiveBefore:
        case Case::OlderBefore:
            expected = Verdict::Other;
            break;
        }
        // Where the server keeps every revision, the one right after the
        // edit's base tells a change: the person's when it holds the value
        // changed (a change on any other base is refused), another's
        // otherwise, whatever came after it.
        if (row.revisions && row.kind == WriteTable::Kind::Change) {
            if (which == Case::RefusedThenOther)
                expected = Verdict::NotSaved;
            if (which == Case::StoredThenSame)
                expected = Verdict::Saved;
        }
        // An action whose record shows its result and not who brought it
        // about is at best not known to be the person's.
        // So is a write that goes once, never answered again by a key, whose
        // record shows neither who made it nor when.
        if ((row.proof().anyone && !keyed) || (walk.once && row.made.isEmpty()))
            expected = Verdict::Unknown;
        // Carried out only after the controller told its outcome, a write
        // that goes once, and is not looked for again, stays not known.
        if (walk.once && which == Case::Late)
            expected = Verdict::Unknown;
        // A write sent with neither a version nor a key goes again only on
        // the record as read then: not at all where it holds the person's
        // value, on the person's word where it moved, and the answer to the
        // send is its outcome. What came between the sends is told beside it
        // where the record shows it: a value the person neither read nor
        // sent, of a field the record carries back.
        if (unguarded)
            expected = Verdict::Saved;
        const auto unseen = [&](const QString &key, const QJsonValue &value) {
            return row.unreadable.contains(key) || at(read, key) == value;
        };
        const bool betweenUnseen = unguarded
            && ((which == Case::StoredThenSame && unseen(walk.mine, walk.yetAnother))
                || (which == Case::StoredThenOther && unseen(walk.theirs, walk.another)));
        const QString said = controller->property("message").toString();
        switch (expected) {
        case Verdict::Saved:
            QVERIFY2(!flag(controller, "failed") && !flag(controller, "outcomeUnknown"),
                qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("kaydedilmedi")), qPrintable(said));
            if ((which == Case::StoredThenOther || which == Case::StoredThenSame) && !walk.fixed
                && !betweenUnseen)
                QVERIFY2(said.contains(QStringLiteral("değişti")), qPrintable(said));
            // Replayed by its key, the answer is the record as first saved:
            // what it holds now is told beside it.
            if (keyed && which == Case::StoredThenSame && !walk.fixed)
                QVERIFY2(said.contains(
                             walk.told ? walk.told(walk.yetAnother) : walk.yetAnother.toString()),
                    qPrintable(said));
            break;
        case Verdict::NotSaved:
            QVERIFY2(flag(controller, "failed") && !flag(controller, "outcomeUnknown"),
                qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("kaydedilmedi")), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("kaydedilmiş")), qPrintable(said));
            break;
        case Verdict::Unknown:
            QVERIFY2(
                flag(controller, "failed") && flag(controller, "outcomeUnknown"), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("bilinmiyor")), qPrintable(said));
            // "May have been saved", the sentence of an answer lost, tells nothing.
            QVERIFY2(!claimsSaved(said), qPrintable(said));
            break;
        case Verdict::Other:
            QVERIFY2(flag(controller, "failed"), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("kaydedilmiş")), qPrintable(said));
            // A record the server made after the send never stood before it.
            if (which == Case::StoredThenOther || which == Case::StoredThenSame)
                QVERIFY2(!said.contains(QStringLiteral("zaten vardı")), qPrintable(said));
            // One made before it did, and is told so.
            if (which == Case::InactiveBefore || which == Case::OlderBefore)
                QVERIFY2(said.contains(QStringLiteral("zaten vardı")), qPrintable(said));
            break;
        }
        // Nothing goes twice: a change is sent again once, a create and a
        // write the page offers no retry of never, nor a change without a
        // version or a key whose record holds it already.
        QCOMPARE(rig.server.requestCount(method, path),
            create || walk.once || (readsFirst && holdsMine) ? 1 : 2);
        // The edit stays wherever it is not known to be saved.
        if (!create && expected != Verdict::Saved && walk.kept)
            QVERIFY2(walk.kept(controller), qPrintable(said));
        if (walk.check)
            walk.check(controller, which);
    }

    // Every row with its write held: a look that fails, a send that never
    // left while another account made the same record, another account's
    // change before a resend that is refused, and, for creates, a record
    // found changed. Whatever happens, nothing goes twice without the
    // person's word, no new key is made, a refused resend is read and told
    // by the record, and a look that proved nothing is never told as a
    // failure.
    void heldCases_data()
    {
        QTest::addColumn<int>("subject");
        QTest::addColumn<Held>("which");
        const QList<Subject> all = subjects();
        for (qsizetype i = 0; i < all.size(); ++i) {
            const bool create = WriteTable::row(all.at(i).row).kind == WriteTable::Kind::Create;
            const auto add = [&](const char *name, Held which) {
                QTest::newRow(qPrintable(all.at(i).row + QStringLiteral(": ") + QLatin1String(name)))
                    << int(i) << which;
            };
            add("answer lost, the look failing", Held::LookFails);
            add("never sent, the same record made by another", Held::NotSentThenSame);
            add("lost unstored, another's change, resend refused", Held::OtherThenRefused);
            if (create)
                add("found with a field changed by another", Held::CreateChanged);
        }
    }

    void heldCases()
    {
        QFETCH(int, subject);
        QFETCH(Held, which);
        const QList<Subject> all = subjects();
        Run run(all.at(subject), 0);
        QVERIFY(run.started());
        const Subject &walk = run.walk;
        const WriteTable::Row &row = run.row;
        QObject *controller = run.controller;
        const bool madeByIt = run.create || run.makes;
        // A write with its own key or version goes again at once; any other
        // is looked at first.
        const auto guarded = [&] { return run.keyed || run.sentKeyed() || !row.version.isEmpty(); };
        const bool unguarded = !run.create && !run.keyed && row.version.isEmpty() && !walk.once;
        // What a held write must never be told while its outcome is open.
        const auto unproven = [&](const char *when) {
            const QString said = run.said();
            QVERIFY2(flag(controller, "outcomeUnknown") || flag(controller, "pending"),
                qPrintable(QLatin1String(when) + QStringLiteral(": ") + said));
            QVERIFY2(!claimsSaved(said), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("tamamlanamadı")), qPrintable(said));
        };
        // One key for every send of the write.
        const auto oneKey = [&] { QVERIFY2(run.keysSent().size() <= 1, qPrintable(run.keysSent().join(u','))); };

        switch (which) {
        case Held::LookFails: {
            run.onWrite = [&](const FakeRequest &request, int runs) {
                const FakeResponse answer = run.written(request);
                if (runs == 1)
                    run.unreadable = true;
                return answer;
            };
            run.rig.server.hangUpOnce(run.method, run.path);
            run.send();
            QVERIFY(run.rig.idle());
            if (walk.once) {
                unproven("told once");
                QCOMPARE(run.sends(), 1);
                break;
            }
            // The person's retry while nothing can be read.
            run.retry();
            QVERIFY(run.rig.idle());
            if (walk.fixed) {
                // What no other account changes (the day's rates) goes again
                // at once, and its answer tells.
                QCOMPARE(run.sends(), 2);
                QVERIFY2(!flag(controller, "pending"), qPrintable(run.said()));
                break;
            }
            QVERIFY2(controller->property("resendQuestion").toString().isEmpty(),
                qPrintable(run.said()));
            oneKey();
            if ((run.keyed || run.sentKeyed()) && run.sends() == 2) {
                // Answered by its key as first saved: the key proves it.
                QVERIFY2(!flag(controller, "pending"), qPrintable(run.said()));
                break;
            }
            if (run.keyed || run.sentKeyed()) {
                // A keyed write whose retry reads its record first (an
                // invoice of a sale, made once): held while nothing can be
                // read, and sent by its key once the read tells nothing
                // stands in its way.
                QCOMPARE(run.sends(), 1);
                unproven("looked at before its resend while nothing can be read");
                QVERIFY2(run.said().contains(QStringLiteral("bilinmiyor")), qPrintable(run.said()));
                run.unreadable = false;
                run.retry();
                QVERIFY(run.rig.idle());
                oneKey();
                QCOMPARE(run.sends(), 2);
                QVERIFY2(!flag(controller, "pending"), qPrintable(run.said()));
                break;
            }
            unproven("looked at while nothing can be read");
            QVERIFY2(run.said().contains(QStringLiteral("bilinmiyor")), qPrintable(run.said()));
            QCOMPARE(run.sends(), run.create || !guarded() ? 1 : 2);
            const int sendsBefore = run.sends();
            // Read again, the record proves the write: the retry looks and
            // sends nothing more.
            run.unreadable = false;
            run.retry();
            QVERIFY(run.rig.idle());
            if (!controller->property("resendQuestion").toString().isEmpty())
                QVERIFY(QMetaObject::invokeMethod(controller, "confirmResend"));
            QVERIFY(run.rig.idle());
            oneKey();
            // Proven not carried out (nothing moved since the person read
            // it), a change without a version or key goes once more; so does
            // a write whose record no read shows, which its version guards.
            if (unguarded || walk.recordless)
                QVERIFY2(run.sends() <= sendsBefore + 1, qPrintable(run.said()));
            else
                QCOMPARE(run.sends(), sendsBefore);
            // A value sent that no read shows again (a password) leaves the
            // write unproven; one the row may carry but this write did not
            // send proves nothing either way.
            bool sentUnreadable = false;
            for (const FakeRequest &request : run.rig.server.requestsTo(run.path)) {
                for (const QString &key : row.unreadable)
                    sentUnreadable = sentUnreadable
                        || (request.method == run.method
                            && request.json().toObject().contains(key));
            }
            if (!sentUnreadable && !row.proof().anyone && !run.create) {
                QVERIFY2(!flag(controller, "failed") && !flag(controller, "pending"),
                    qPrintable(run.said()));
            } else if (sentUnreadable || row.proof().anyone) {
                QVERIFY2(!claimsSaved(run.said()), qPrintable(run.said()));
            } else {
                QVERIFY2(!flag(controller, "failed"), qPrintable(run.said()));
            }
            break;
        }
        case Held::NotSentThenSame: {
            // The write never leaves; the reads the page sends first do.
            run.rig.api.failNextUnsent(run.method, run.path);
            run.send();
            QVERIFY(run.rig.idle());
            QCOMPARE(run.bodyRuns, 0);
            QVERIFY2(!claimsSaved(run.said()), qPrintable(run.said()));
            if (walk.once)
                break;
            // Another account makes the same record, or the same change.
            if (madeByIt)
                run.made(1, true, walk.mine, walk.personal);
            else if (walk.apply)
                run.applied();
            else
                run.another(walk.mine, walk.personal);
            const int readsBefore = run.reads();
            run.retry();
            QVERIFY(run.rig.idle());
            if (!controller->property("resendQuestion").toString().isEmpty())
                QVERIFY(QMetaObject::invokeMethod(controller, "confirmResend"));
            QVERIFY(run.rig.idle());
            oneKey();
            QVERIFY2(run.sends() <= 1, qPrintable(run.said()));
            const QString said = run.said();
            const bool refused = run.lastStatus < 200 || run.lastStatus > 299;
            if (!refused) {
                // Taken when sent again (nothing stood in its way): saved.
                QVERIFY2(!flag(controller, "failed") || !flag(controller, "pending"),
                    qPrintable(said));
            } else if (guarded() || run.create) {
                // Refused, and read: the record is another's, never the
                // person's.
                if (!walk.recordless)
                    QVERIFY2(run.reads() > readsBefore, qPrintable(said));
                QVERIFY2(flag(controller, "failed"), qPrintable(said));
                QVERIFY2(!claimsSaved(said), qPrintable(said));
                QVERIFY2(!flag(controller, "pending"), qPrintable(said));
                if (walk.shown && !walk.shown(controller).isUndefined())
                    QCOMPARE(walk.shown(controller), at(run.store.record, walk.mine));
            }
            break;
        }
        case Held::OtherThenRefused: {
            run.onWrite = [&](const FakeRequest &request, int runs) {
                if (runs > 1)
                    return run.written(request);
                // Nothing stored; before the person looks again another
                // account writes the record.
                if (madeByIt)
                    run.made(30, true, walk.mine, walk.yetAnother);
                else if (walk.apply)
                    run.applied();
                else
                    run.another(walk.mine, walk.yetAnother);
                return FakeResponse::error(500, QStringLiteral("Sunucu hatası."));
            };
            run.rig.server.hangUpOnce(run.method, run.path);
            run.send();
            QVERIFY(run.rig.idle());
            if (walk.once) {
                QVERIFY2(!claimsSaved(run.said()), qPrintable(run.said()));
                break;
            }
            const int readsBefore = run.reads();
            run.retry();
            QVERIFY(run.rig.idle());
            oneKey();
            const QString said = run.said();
            if (!controller->property("resendQuestion").toString().isEmpty()) {
                // Moved since the person read it: nothing goes without their word.
                QCOMPARE(run.sends(), 1);
                break;
            }
            QVERIFY2(!claimsSaved(said), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("tamamlanamadı")) || !flag(controller, "pending"),
                qPrintable(said));
            if (run.create) {
                // Another's record of the name made after the send, holding
                // another value: not known, and nothing sent again.
                QCOMPARE(run.sends(), 1);
                unproven("a create found changed");
                QVERIFY2(said.contains(QStringLiteral("bilinmiyor")), qPrintable(said));
                break;
            }
            QVERIFY2(run.sends() <= 2, qPrintable(said));
            const bool refused = run.lastStatus < 200 || run.lastStatus > 299;
            if (run.sends() == 2 && guarded() && refused) {
                // Refused when sent again: read, and told by the record.
                if (!walk.recordless)
                    QVERIFY2(run.reads() > readsBefore, qPrintable(said));
                QVERIFY2(flag(controller, "failed"), qPrintable(said));
                if (walk.shown && !walk.shown(controller).isUndefined())
                    QCOMPARE(walk.shown(controller), at(run.store.record, walk.mine));
            }
            break;
        }
        case Held::CreateChanged: {
            run.onWrite = [&](const FakeRequest &request, int runs) {
                const FakeResponse answer = run.written(request);
                if (runs == 1)
                    run.another(walk.theirs, walk.another);
                return answer;
            };
            run.rig.server.hangUpOnce(run.method, run.path);
            run.send();
            QVERIFY(run.rig.idle());
            unproven("a create found changed");
            QVERIFY2(run.said().contains(QStringLiteral("bilinmiyor")), qPrintable(run.said()));
            QCOMPARE(run.sends(), 1);
            // Saved again, it only looks.
            run.send();
            QVERIFY(run.rig.idle());
            QCOMPARE(run.sends(), 1);
            unproven("saved again");
            // The person's word that the record found is another sends it.
            QVERIFY(walk.sendAgain);
            QVERIFY(QMetaObject::invokeMethod(controller, walk.sendAgain));
            QVERIFY(run.rig.idle());
            QCOMPARE(run.sends(), 2);
            QVERIFY2(!claimsSaved(run.said()), qPrintable(run.said()));
            break;
        }
        }
    }
};

QTEST_GUILESS_MAIN(TestWriteWalk)
#include "tst_writewalk.moc"
