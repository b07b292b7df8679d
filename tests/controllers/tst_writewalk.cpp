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
        const Subject walk = subjects().at(subject);
        const WriteTable::Row &row = WriteTable::row(walk.row);
        const bool create = row.kind == WriteTable::Kind::Create;
        const bool keyed = row.kind == WriteTable::Kind::Keyed;
        // A keyed write that makes its record (the server stamps when), walked
        // from before the record: none stands before it, as before a create,
        // and its key answers it again.
        const bool makes = keyed && !row.made.isEmpty() && walk.makes;

        ControllerRig rig;
        rig.server.setDateClock(
            [clock] { return QDateTime::currentDateTimeUtc().addSecs(clock); });
        Store store;
        store.record = walk.record;
        store.exists = !create && !makes;
        QObject *controller = walk.build(rig, [&store, &walk] { return walk.show(store); });
        QVERIFY(controller);
        if (walk.serve)
            walk.serve(rig, store);
        if (store.exists)
            store.kept.insert(store.revision, store.record);
        rig.serveSignIn();
        QVERIFY(rig.signIn());
        QVERIFY(rig.idle());

        // Another account's write, straight into the store.
        const auto another = [&](const QString &key, const QJsonValue &value) {
            store.record = with(store.record, key, value);
            ++store.revision;
            ++store.changes;
            store.kept.insert(store.revision, store.record);
        };
        // A record of the name made by another account, `seconds` from now.
        const auto made
            = [&](qint64 seconds, bool active, const QString &key, const QJsonValue &value) {
                  store.record = with(walk.record, key, value);
                  store.record.insert("id", "r-other");
                  store.record.insert("is_active", active);
                  store.record.insert("created_at", madeAt(seconds));
                  store.exists = true;
              };
        // The version the record is at, as a write names it.
        const auto version = [&] {
            if (walk.version)
                return walk.version(store);
            return row.version == QLatin1String("expected_updated_at")
                ? QJsonValue(stamp(-3600 + store.revision))
                : QJsonValue(store.revision);
        };
        // The answers the server keeps by their writes' keys.
        QHash<QString, QJsonObject> keys;
        // What the person's write makes of the record it reaches.
        const auto written = [&](const FakeRequest &request) {
            const QJsonObject body = request.json().toObject();
            const QString key = body.value("idempotency_key").toString();
            if (keyed && keys.contains(key))
                return FakeResponse::json(keys.value(key));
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
                keys.insert(key, made);
                return FakeResponse::json(made, 201);
            }
            // A write sent with no version reaches the record whatever
            // changed since, unless the record itself refuses it.
            if (walk.refusesSent
                    ? walk.refusesSent(store, body)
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
            if (!walk.answer)
                return walk.show(store);
            if (keyed)
                keys.insert(key, walk.answer(store));
            return FakeResponse::json(walk.answer(store));
        };

        // The record as the page read it before the edit.
        QJsonObject read = walk.record;
        if (!create && !makes) {
            const QJsonDocument shown = QJsonDocument::fromJson(walk.show(store).body);
            const QJsonObject answer = shown.object();
            read = shown.isArray()         ? shown.array().first().toObject()
                : answer.contains("items") ? answer.value("items").toArray().first().toObject()
                                           : answer;
        }

        int bodyRuns = 0;
        const QString path = !walk.path.isEmpty()
            ? walk.path
            : QString(row.path).replace(QStringLiteral("{id}"),
                row.path.contains(QLatin1String("products")) ? QStringLiteral("P-1")
                                                             : QStringLiteral("c-1"));
        const QByteArray method = row.method.split(' ').first();
        rig.server.on(method, path, [&](const FakeRequest &request) {
            ++bodyRuns;
            const bool first = bodyRuns == 1;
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
                : written(request);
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
        });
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
                if (walk.sendAgain)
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
        case Case::StoredThenOther:
            expected = asCreate ? Verdict::Other : Verdict::Saved;
            break;
        // A keyed write sent again is refused only when its key saved
        // nothing: the server's refusal is the outcome.
        case Case::RefusedOverAnother:
            expected = create || keyed ? Verdict::Other
                : walk.counts          ? Verdict::NotSaved
                                       : Verdict::Unknown;
            break;
        case Case::RefusedThenOther:
            expected = create || keyed ? Verdict::Other : Verdict::Unknown;
            break;
        // Answered by its key, the write is proven saved, whatever came since.
        case Case::StoredThenSame:
            expected = asCreate ? Verdict::Other : keyed ? Verdict::Saved : Verdict::Unknown;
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
        if (row.proof().anyone || (walk.once && row.made.isEmpty()))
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
};

QTEST_GUILESS_MAIN(TestWriteWalk)
#include "tst_writewalk.moc"
