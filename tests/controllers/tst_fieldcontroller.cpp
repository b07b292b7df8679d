/*
 * Checks FieldController against a fake server: which requests leave, which signals fire and what
 * state stays after good, failed, late and wrong-shaped answers. A controller test builds a Rig,
 * signs in, registers routes, calls the controller and waits with rig.idle() before comparing
 * rig.sent(), rig.log and the getters. Routes must stand before the call that needs them, and log
 * and requests are cleared before the step under test so that the setup does not count. Dispatches
 * and entries go from preview to post to the saved signal; a write of unknown outcome is held for
 * retry(). The first tests call FieldRules directly.
 */
#include "AnswerReader.h"
#include "BusinessDay.h"
#include "ControllerRig.h"
#include "FailingFileSaver.h"
#include "FieldController.h"
#include "FieldRules.h"
#include "FileSaver.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <memory>

namespace {

// The trailing slash is part of the value, so a path is built by appending the kind straight away:
// kField + "teams" gives /api/v1/field/teams.
const QString kField = QStringLiteral("/api/v1/field/");
const QString kSaved = QStringLiteral("Saha kaydı kaydedildi.");
// Begins with a space because it is appended to another sentence: a lost write is expected to read
// message + kUncertain, for instance kUnknownOutcome followed by this text.
const QString kUncertain = QStringLiteral(
    " “Aynı kaydı kontrol et / tekrar dene” ile kontrol edin; yeni kayıt girmeyin.");
const QString kBadTimes = QStringLiteral("Tarihi GG.AA.YYYY, saatleri SS:DD biçiminde girin. "
                                         "Bitiş aynı gün içinde başlangıçtan sonra olmalı.");
const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
const QString kUnknownOutcome
    = QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.");
const QString kUnreadable
    = QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir.");
const QString kPdfSaved
    = QStringLiteral("Servis raporu PDF olarak kaydedildi. Dosyayı açarak yazdırabilirsiniz.");
const QString kPdfNotSaved = QStringLiteral("PDF kaydedilemedi.");
// The bytes start with the %PDF- mark. The report tests also send them under another content type,
// and send HTML under the PDF type, so that type and content are checked apart from each other.
const QByteArray kPdf = QByteArrayLiteral("%PDF-1.7\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n");

// The "other" ids differ from their partners in the last digit alone, so a test that swaps one
// record for another also shows that the whole id is compared. The letters in the id matter too:
// recordIds_data() upper-cases it to get a different but still valid spelling.
const QString kTeam = QStringLiteral("3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01");
const QString kOtherTeam = QStringLiteral("3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f02");
const QString kVehicle = QStringLiteral("7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01");
const QString kDispatch = QStringLiteral("c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01");
const QString kOtherDispatch = QStringLiteral("c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c02");
const QString kWork = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501");
const QString kOtherWork = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a502");
const QString kMembership = QStringLiteral("2b4d6f81-0a3c-4e5f-9b7d-1c3e5a7f9b01");
// Has the right form of a UUID but is refused as a record id. entriesAreSavedOnlyAsSent also uses
// it as a vehicle that is not the one sent.
const QString kNil = QStringLiteral("00000000-0000-0000-0000-000000000000");

// Rows are named r-0, r-1 and so on. The number of rows and the stated total are independent, so
// listAnswer(5, 25) can stand for the last page of 25 records, and listAnswer(35, 35) for a server
// that sent more than one page at once.
QJsonObject listAnswer(int count, const QJsonValue &total = QJsonValue::Undefined)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject { { "id", QStringLiteral("r-%1").arg(i) },
            { "name", QStringLiteral("Kayıt %1").arg(i) } });
    QJsonObject answer { { "items", items } };
    // Tests for undefined, not for zero: listAnswer(0, 0) has to state a total of 0, while
    // listAnswer(3) has to leave the key out so that the rows are counted instead.
    if (!total.isUndefined())
        answer.insert("total", total);
    return answer;
}

// A map without "items", such as an emptied listing, gives an empty list. A row without an id
// still adds an empty string, so the size is the number of rows shown, not the number of ids
// found.
QStringList ids(const QVariantMap &list)
{
    QStringList out;
    for (const QVariant &item : list.value("items").toList())
        out << item.toMap().value("id").toString();
    return out;
}

// Carries the visit, billing and product-group counts because the controller fills in some missing
// counts with 0. Without them a comparison of workOrder() with this record's toVariantMap() would
// fail on the added keys. Tests pass another revision when they need to see that an answer has
// replaced the record opened with revision 3.
QJsonObject workOrder(const QString &id, int revision = 3)
{
    return QJsonObject { { "id", id }, { "work_no", "IS-2025-0042" },
        { "title", "Kombi bakımı ve petek temizliği" }, { "status", "IN_PROGRESS" },
        { "revision", revision }, { "customer_name", "Anadolu Yapı" },
        { "visits", QJsonObject { { "total", 1 }, { "PLANNED", 1 }, { "IN_PROGRESS", 0 } } },
        { "billable_lines", 0 }, { "unreturned_groups", 0 } };
}

// A planned visit of one team with one vehicle, as the plan form gives it.
QVariantMap visitFields()
{
    // The note is empty on purpose: dispatchPreviewAndPost expects it to be sent as null. The date
    // and times are valid as they stand, so a row made with withField() differs from a valid visit
    // only in what it replaces.
    return QVariantMap { { "work_date", "2025-03-14" }, { "start_time", "08:00" },
        { "end_time", "18:00" }, { "note", "" }, { "team_id", kTeam }, { "vehicle_id", kVehicle },
        { "job_id", "job-7" } };
}

// Works on a copy, so the caller's map is unchanged and can serve the next row. insert()
// overwrites an existing key, and calls can be nested to replace two fields, as the "one minute"
// row does.
QVariantMap withField(QVariantMap fields, const QString &key, const QVariant &value)
{
    fields.insert(key, value);
    return fields;
}

// The body without the key that each write adds.
QJsonObject withoutKey(QJsonObject body)
{
    // The key differs from write to write, so a body can be compared with fixed values only once
    // it is gone. Its presence and form are checked separately with isWriteKey().
    body.remove("idempotency_key");
    return body;
}

// A value that is missing or no string reads as empty text and fails on the length. A UUID in
// braces has 38 characters, so only the plain dashed form of 36 passes, and fromString() gives the
// null UUID for text it cannot parse.
bool isWriteKey(const QJsonValue &value)
{
    const QString key = value.toString();
    return key.size() == 36 && !key.startsWith(QLatin1Char('{'))
        && !QUuid::fromString(key).isNull();
}

// The controller on the shared core, with a log of its signals. Every
// request without a route gets an empty list. Reports are saved by the
// client's saver unless the test gives another.
struct Rig : ControllerRig
{
    // Without an argument the controller gets the rig's own saver member. A saver passed in is
    // only pointed to, so it has to outlive the controller; declaring it before the Rig in the
    // test is enough for that.
    explicit Rig(FileSaver *fileSaver = nullptr)
    {
        field = std::make_unique<FieldController>(
            &api, session.get(), fileSaver ? fileSaver : &saver);
        // Looks the controller up through the rig at the time of the call and keeps no pointer of
        // its own. It must therefore not be asked once field has been reset, which is why the one
        // test that resets it does so as its last step.
        busy = [this] { return field->busy(); };
        // An unexpected request is answered with success and does not fail a test by itself. A
        // test that cares about what leaves has to compare sent() or the request count.
        server.setFallback([](const FakeRequest &) {
            return FakeResponse::json(QJsonObject { { "items", QJsonArray() } });
        });
        // The signals go into one log in the order they arrive, so a test can check both that a
        // signal came and that nothing else did, as with QStringList { "changed" } for an answer
        // that was dropped.
        QObject::connect(field.get(), &FieldController::changed, [this] { log << "changed"; });
        QObject::connect(field.get(), &FieldController::reset, [this] { log << "reset"; });
        QObject::connect(field.get(), &FieldController::opened,
            [this](const QString &kind) { log << "opened " + kind; });
        QObject::connect(field.get(), &FieldController::prepared, [this] { log << "prepared"; });
        QObject::connect(field.get(), &FieldController::saved,
            [this](const QString &kind, const QVariantMap &record) {
                log << "saved " + kind;
                savedRecords << record;
                // Has to be asked inside the handler: by the time the test looks, the write is
                // over anyway. A page that reads again on this signal would be refused while a
                // write is still held, so the entry "saved while pending" marks a signal sent too
                // early.
                if (field->pending())
                    log << "saved while pending";
            });
    }

    // Serves an account with the given role and signs in with it. The default role is one the
    // controller accepts, so tests that are not about roles can leave it out.
    bool signInAs(const QString &role = QStringLiteral("MASTER"))
    {
        serveSignIn(FakeAccount { role });
        return signIn();
    }

    // Opens a record of `kind` that the server answers with `record`, and waits.
    bool opened(const QString &kind, const QJsonObject &record)
    {
        // The path is taken from the record's own id, so the route and the answer agree. The route
        // stays registered afterwards and answers later reads of the same record until the test
        // replaces it.
        const QString id = record.value("id").toString();
        server.on("GET", kField + kind + "/" + id, FakeResponse::json(record));
        field->open(kind, id);
        // The log is searched from its start. A test that needs the signal of this very call must
        // begin with a log that has no earlier "opened" entry for the same kind. A record the
        // controller will not take makes this false, which workOrderStatusChange relies on.
        return idle() && log.contains("opened " + kind);
    }

    // Leaves a team card as a write whose outcome is unknown.
    bool holdUncertainWrite()
    {
        // A 503 does not tell whether the card was stored, so the controller keeps the request and
        // pending() stays true. The route goes on answering 503 until the test registers another,
        // which it has to do before a retry can succeed.
        server.on("POST", kField + "teams", FakeResponse::empty(503));
        field->saveCard("teams", QVariantMap { { "code", "EK-01" }, { "name", "Montaj 1" } });
        return idle() && field->pending();
    }

    // Answers a preview at `path` with `answer` and waits for it.
    bool previewWork(const QString &kind, const QJsonObject &answer)
    {
        // Ledger entries have a path of their own, while the other kinds lie under the open work
        // order. For those a work order must have been opened first, since its id is read from the
        // controller here.
        const QString base = kind == QLatin1String("vehicle-entries")
            ? kField + kind
            : kField + "work-orders/" + field->workOrder().value("id").toString() + "/" + kind;
        // A billing's total and a ledger entry's amount come with their
        // currency, as the server states them; a billing's lines add up to
        // its total, and a ledger entry is an entry, not a reversal.
        QJsonObject stated = answer;
        // Filled in only where the test states no snapshot, so a test can still supply its own.
        // The figures agree with each other: one line of 1000.00 is the subtotal, and 200.00 of
        // tax brings the grand total to 1200.00.
        if ((kind == QLatin1String("billing") || kind == QLatin1String("vehicle-entries"))
            && !stated.contains("snapshot"))
            stated.insert("snapshot",
                QJsonObject { { "currency", "TRY" }, { "subtotal", "1000.00" },
                    { "tax_total", "200.00" }, { "grand_total", "1200.00" },
                    { "lines", QJsonArray { QJsonObject { { "line_total", "1000.00" } } } } });
        if (kind == QLatin1String("vehicle-entries") && !stated.contains("direction"))
            stated.insert("direction", 1);
        server.on("POST", base + "/preview", FakeResponse::json(stated));
        field->prepareWork(kind, workFields(kind));
        // True says only that the answer has come in. Whether the preview was accepted is for the
        // test to check, through canPost(), preview() or the "prepared" entry in the log.
        return idle();
    }

    // What the form of each kind sends: a material used, a billing's
    // document and terms, a fuel receipt of the ledger.
    static QVariantMap workFields(const QString &kind)
    {
        // Static so that a test can rebuild the body it expects: aPreviewIsPostedOnlyAsItsOwnKind
        // takes these billing fields, adds the hash and compares the result with what was posted.
        if (kind == QLatin1String("billing"))
            return { { "kind", "INVOICE" },
                { "payment_terms",
                    QVariantMap { { "mode", "TERM" }, { "due_date", "2026-04-01" } } } };
        // The answer in replayedEntryReadAgain repeats this vehicle, day, 19.000 litres and
        // 910.00. They have to match, because an entry that comes back with other values is not
        // taken as the one sent.
        if (kind == QLatin1String("vehicle-entries"))
            return { { "kind", "FUEL" }, { "vehicle_id", kVehicle },
                { "occurred_on", "2026-03-02" }, { "liters", "19.000" },
                { "amount_total", "910.00" } };
        // Used for any kind not named above, so "entries" previews a use of 2.000 of a material.
        return { { "action", "USE" }, { "quantity", "2.000" } };
    }

    // Sends visitFields() for its check. As with previewWork(), true means answered, not accepted:
    // a dispatch can be posted afterwards only when the answer carries can_save as true.
    bool previewDispatch(const QJsonObject &answer)
    {
        server.on("POST", kField + "dispatches/preview", FakeResponse::json(answer));
        field->prepareDispatch(visitFields());
        return idle();
    }

    // Everything is answered and nothing was sent.
    bool quiet() { return api.inFlightCount() == 0 && sent().isEmpty(); }

    // Declared before field, and members are destroyed in reverse order, so the controller that
    // points to this saver is gone before the saver is.
    FileSaver saver;
    std::unique_ptr<FieldController> field;
    // Holds the record of each saved signal in the order of arrival, so last() is the newest. The
    // kinds that belong to them are in the log.
    QList<QVariantMap> savedRecords;
};

} // namespace

// Makes FakeResponse usable as a column of a QtTest table, for addColumn and QFETCH alike. The
// macro belongs at global scope, hence its place between the unnamed namespace and the class.
Q_DECLARE_METATYPE(FakeResponse)

class TestFieldController : public QObject
{
    Q_OBJECT

private slots:
    // ---- Request rules ------------------------------------------------------

    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("valid");
        for (const char *kind :
            { "teams", "vehicles", "dispatches", "work-orders", "vehicle-entries" })
            QTest::newRow(kind) << QString::fromLatin1(kind) << true;
        // The match is exact. The kind becomes part of the request path, so another letter case or
        // a trailing space is refused and not corrected. "memberships" is refused although it
        // occurs in paths, because it is reached through its team and not as a kind of its own.
        QTest::newRow("other letter case") << "Teams" << false;
        QTest::newRow("capitals") << "WORK-ORDERS" << false;
        QTest::newRow("singular") << "vehicle" << false;
        QTest::newRow("trailing space") << "dispatches " << false;
        QTest::newRow("membership resource") << "memberships" << false;
        QTest::newRow("empty") << "" << false;
    }

    // QtTest first calls the slot of the same name with _data added, then runs this one once for
    // each row it filled in. The paired slots further down work the same way.
    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, valid);
        QCOMPARE(FieldRules::validKind(kind), valid);
    }

    // The accepted form is 36 characters with dashes at the UUID positions, in upper or lower
    // case, bare or with both braces. The refused rows start from such an id and damage one thing
    // at a time, apart from the path steps and the empty text, which are no ids at all.
    void recordIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << kTeam << true;
        QTest::newRow("upper-case digits") << kTeam.toUpper() << true;
        QTest::newRow("in braces") << "{" + kTeam + "}" << true;
        QTest::newRow("nil") << kNil << false;
        QTest::newRow("nil in braces") << "{" + kNil + "}" << false;
        QTest::newRow("one brace") << "{" + kTeam << false;
        QTest::newRow("one character short") << kTeam.chopped(1) << false;
        QTest::newRow("one character long") << kTeam + "0" << false;
        QTest::newRow("trailing text after braces") << "{" + kTeam + "}x" << false;
        // A pattern that ends in $ can match just before a final newline. This row holds the check
        // to the very end of the text.
        QTest::newRow("trailing newline") << kTeam + "\n" << false;
        QTest::newRow("no dashes") << QString(kTeam).remove('-') << false;
        // Keeps the length of 36 and the four dashes but groups the digits 9-3-4-4-12, so neither
        // counting characters nor counting dashes is enough to refuse it.
        QTest::newRow("dash moved") << "3f6c1a528-e0d-4b7a-9c21-5d4e3b2a1f01" << false;
        QTest::newRow("not hexadecimal") << "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1g01" << false;
        // An id is placed in the path of a request, so text that would climb to another path has
        // to fail here already.
        QTest::newRow("path steps") << "../../../../../../../../../../../../.." << false;
        QTest::newRow("empty") << "" << false;
    }

    void recordIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QCOMPARE(FieldRules::isRecordId(id), valid);
    }

    // A page holds 20 rows and the page count is the total divided by 20, rounded up, with 1 as
    // the least: 40 gives 2, 41 gives 3 and 0 gives 1. The page column is a QJsonValue so that the
    // number is compared as it stands in the answer.
    void listAnswersKeepOnePage_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QJsonValue>("page");
        QTest::addColumn<int>("total");

        QJsonObject many = listAnswer(35, 35);
        many.insert("page", 1);
        // The answer holds 35 rows at once. Only the first 20 are kept, but the total stays 35,
        // which makes 2 pages.
        QTest::newRow("35 of 35") << many << 20 << 2 << QJsonValue(1) << 35;
        QTest::newRow("no total counts the rows") << listAnswer(3) << 3 << 1 << QJsonValue(1) << 3;
        QTest::newRow("total 0") << listAnswer(0, 0) << 0 << 1 << QJsonValue(1) << 0;
        QTest::newRow("total 40") << listAnswer(20, 40) << 20 << 2 << QJsonValue(1) << 40;
        QTest::newRow("total 41") << listAnswer(20, 41) << 20 << 3 << QJsonValue(1) << 41;
        // The stated 9 pages do not fit a total of 1, so the count is worked out again and becomes
        // 1. The page number is taken from the answer even where it lies beyond that.
        QJsonObject serverPages = listAnswer(1, 1);
        serverPages.insert("pages", 9);
        serverPages.insert("page", 4);
        QTest::newRow("the server's pages replaced, its page kept")
            << serverPages << 1 << 1 << QJsonValue(4) << 1;
        // A total that is text is not read as a number: the two rows are counted, not 45. The
        // negative total below is handled the same way and gives 0 for an empty list.
        QTest::newRow("total as text counts the rows")
            << listAnswer(2, "45") << 2 << 1 << QJsonValue(1) << 2;
        QTest::newRow("negative total") << listAnswer(0, -30) << 0 << 1 << QJsonValue(1) << 0;
        QJsonObject holes = listAnswer(3, 3);
        // value() hands out a copy of the array, so the changed rows must be inserted again. With
        // the null row left out, both the rows and the total come to 2, although the answer states
        // 3.
        QJsonArray rows = holes.value("items").toArray();
        rows.replace(1, QJsonValue::Null);
        holes.insert("items", rows);
        QTest::newRow("rows that are no records are left out")
            << holes << 2 << 1 << QJsonValue(1) << 2;
        // An object in place of the list counts as no rows, and the stated total of 5 is then not
        // believed either: the result is an empty page with total 0.
        QTest::newRow("items that are no list")
            << QJsonObject { { "items", QJsonObject { { "a", 1 } } }, { "total", 5 } } << 0 << 1
            << QJsonValue(1) << 0;
        QTest::newRow("empty answer") << QJsonObject() << 0 << 1 << QJsonValue(1) << 0;
    }

    void listAnswersKeepOnePage()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, items);
        QFETCH(int, pages);
        QFETCH(QJsonValue, page);
        QFETCH(int, total);
        // A key that the paging does not know. It is added to each row's answer to see that such
        // values pass through unchanged.
        answer.insert("summary", QJsonObject { { "liters", "41.500" } });
        const QJsonObject list = QJsonObject::fromVariantMap(FieldRules::bounded(answer));
        QCOMPARE(list.value("items").toArray().size(), items);
        QCOMPARE(list.value("pages").toInt(), pages);
        QCOMPARE(list.value("page"), page);
        // The total counts what is shown; everything else stays as the server sent it.
        QCOMPARE(list.value("total").toInt(), total);
        // The pager says how many came when they were more than the page.
        const qsizetype came = AnswerReader::records(answer.value("items").toArray()).size();
        // The key tells how many records came, and only when some were cut off: 35 for the row
        // with 35 of 35, while a missing key reads as 0 for the rest. Records are counted after
        // the unusable ones are dropped, so the row with a null in it also expects 0.
        QCOMPARE(list.value(AnswerReader::SentKey).toInt(), came > items ? int(came) : 0);
        QCOMPARE(
            list.value("summary").toObject().value("liters").toString(), QStringLiteral("41.500"));
        // Shows that the page is cut at its end and not at its start. In the row with a null, the
        // null stands second, so the first record is the same on both sides.
        if (items > 0)
            QCOMPARE(
                list.value("items").toArray().first(), answer.value("items").toArray().first());
    }

    // A path holds the filters that the kind knows, in key order, then page_number and a page_size
    // of 20. Filters unknown to the kind are dropped silently, as "status" is for teams, so one
    // filter map can be passed to several lists.
    void listPaths_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("filters");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("path");

        QTest::newRow("trimmed search, a filter teams do not have")
            << "teams" << QVariantMap { { "search", " ab " }, { "status", "X" } } << 1
            << "/api/v1/field/teams?search=ab&page_number=1&page_size=20";
        // The search is trimmed before it is judged, so three spaces count as empty and the filter
        // is left out instead of being sent without a value.
        QTest::newRow("blank filters left out")
            << "vehicles" << QVariantMap { { "search", "   " }, { "is_active", "" } } << 2
            << "/api/v1/field/vehicles?page_number=2&page_size=20";
        // False is a real choice and must not be mistaken for a blank filter: it is written out as
        // is_active=false.
        QTest::newRow("a flag as text")
            << "vehicles" << QVariantMap { { "is_active", false } } << 1
            << "/api/v1/field/vehicles?is_active=false&page_number=1&page_size=20";
        QTest::newRow("page 0 asks page 1")
            << "work-orders" << QVariantMap() << 0
            << "/api/v1/field/work-orders?page_number=1&page_size=20";
        QTest::newRow("page -3 asks page 1")
            << "work-orders" << QVariantMap() << -3
            << "/api/v1/field/work-orders?page_number=1&page_size=20";
        // A QVariantMap is sorted by key, so the order in which the filters are written here does
        // not show in the path. "kind" is no dispatch filter and disappears. The letters ı and ö
        // go out as their UTF-8 bytes, %C4%B1 and %C3%B6.
        QTest::newRow("dispatch filters in key order")
            << "dispatches"
            << QVariantMap { { "vehicle_id", kVehicle }, { "team_id", kTeam },
                   { "status", "PLANNED" }, { "start_date", "2025-03-01" }, { "search", "Kadıköy" },
                   { "end_date", "2025-03-31" }, { "kind", "FUEL" } }
            << 3
            << "/api/v1/field/dispatches?end_date=2025-03-31&search=Kad%C4%B1k%C3%B6y"
               "&start_date=2025-03-01&status=PLANNED&team_id="
                + kTeam + "&vehicle_id=" + kVehicle + "&page_number=3&page_size=20";
        // start_date is dropped here although dispatches accept it: the set of known filters
        // belongs to the kind.
        QTest::newRow("work-order filters")
            << "work-orders"
            << QVariantMap { { "duration_model", "PROJECT" }, { "status", "OPEN" },
                   { "start_date", "2025-03-01" } }
            << 1
            << "/api/v1/field/"
               "work-orders?duration_model=PROJECT&status=OPEN&page_number=1&page_size=20";
        QTest::newRow("ledger filters")
            << "vehicle-entries"
            << QVariantMap { { "work_order_id", kWork }, { "kind", "FUEL" }, { "status", "X" },
                   { "vehicle_id", kVehicle } }
            << 1
            << "/api/v1/field/vehicle-entries?kind=FUEL&vehicle_id=" + kVehicle
                + "&work_order_id=" + kWork + "&page_number=1&page_size=20";
        // These characters have a meaning in a query: an unescaped & would begin another
        // parameter, # would end the query, and + is widely read as a space. Each is escaped, so
        // the search text reaches the server whole.
        QTest::newRow("search arrives as typed")
            << "teams" << QVariantMap { { "search", "A+B & C=D #1" } } << 1
            << "/api/v1/field/teams?search=A%2BB%20%26%20C%3DD%20%231&page_number=1&page_size=20";
        // The empty path is the sign that there is nothing to ask.
        QTest::newRow("unknown kind") << "Teams" << QVariantMap() << 1 << QString();
    }

    void listPaths()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, filters);
        QFETCH(int, page);
        QFETCH(QString, path);
        QCOMPARE(FieldRules::listPath(kind, filters, page), path);
    }

    // Only a text of no characters at all becomes null. A single space, surrounding spaces, false
    // and 0 are values and are sent as they are, so the form must trim for itself where that
    // matters.
    void formFieldsSendEmptyTextsAsNull()
    {
        const QVariantMap values { { "code", "" }, { "name", " " }, { "note", "  Kat 3 " },
            { "is_active", false }, { "revision", 0 },
            { "crew", QVariantList { QVariantMap { { "name", "" } } } } };
        const QJsonObject body = FieldRules::fields(values);
        QCOMPARE(body.value("code"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("name"), QJsonValue(" "));
        QCOMPARE(body.value("note"), QJsonValue("  Kat 3 "));
        QCOMPARE(body.value("is_active"), QJsonValue(false));
        QCOMPARE(body.value("revision"), QJsonValue(0));
        // Only the form's own fields are converted.
        QCOMPARE(body.value("crew").toArray().first().toObject().value("name"), QJsonValue(""));
        // The field that became null is still in the body: the server is told that it is empty,
        // and the key is not left out.
        QCOMPARE(body.size(), values.size());
    }

    // A visit is valid when its day exists and lies from 2000-01-01 to 2100-12-31, both times are
    // written as two digits, colon, two digits, and the end is later than the start. The rows at
    // the edges of the range come in pairs, such as 2100-12-31 accepted and 2101-01-01 refused.
    void visitTimes_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<bool>("valid");
        const QVariantMap good = visitFields();
        QTest::newRow("a working day") << good << true;
        QTest::newRow("first day of 2000") << withField(good, "work_date", "2000-01-01") << true;
        QTest::newRow("last day of 2100") << withField(good, "work_date", "2100-12-31") << true;
        // The shortest visit that passes: 23:58 to 23:59 is one minute long, while the row with
        // equal times is refused.
        QTest::newRow("one minute")
            << withField(withField(good, "start_time", "23:58"), "end_time", "23:59") << true;
        QTest::newRow("1999") << withField(good, "work_date", "1999-12-31") << false;
        QTest::newRow("2101") << withField(good, "work_date", "2101-01-01") << false;
        QTest::newRow("30 February") << withField(good, "work_date", "2025-02-30") << false;
        QTest::newRow("day.month.year") << withField(good, "work_date", "14.03.2025") << false;
        QTest::newRow("date with a time")
            << withField(good, "work_date", "2025-03-14T08:00") << false;
        QTest::newRow("date with slashes") << withField(good, "work_date", "2025/03/14") << false;
        // An invalid QVariant stands for a form that gives no date at all. It has to end as a
        // refusal like any text that is no date.
        QTest::newRow("no date") << withField(good, "work_date", QVariant()) << false;
        QTest::newRow("hour without its zero") << withField(good, "start_time", "8:00") << false;
        QTest::newRow("seconds") << withField(good, "end_time", "18:00:00") << false;
        QTest::newRow("24:00") << withField(good, "end_time", "24:00") << false;
        QTest::newRow("minute 60") << withField(good, "start_time", "07:60") << false;
        // These are digits by Unicode, and QChar::isDigit() would accept them, but the server
        // expects 0 to 9.
        QTest::newRow("other digits")
            << withField(good, "start_time", QString::fromUtf8("٠٨:٠٠")) << false;
        QTest::newRow("end equals start") << withField(good, "end_time", "08:00") << false;
        QTest::newRow("end before start") << withField(good, "end_time", "07:30") << false;
        // Start and end belong to the same work_date, so 22:00 to 02:00 is an end before the start
        // and not a visit over two days.
        QTest::newRow("past midnight")
            << withField(withField(good, "start_time", "22:00"), "end_time", "02:00") << false;
    }

    void visitTimes()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(bool, valid);
        QCOMPARE(FieldRules::visitTimesValid(fields), valid);
    }

    // ---- Reads --------------------------------------------------------------

    void loadAsksTheListAndKeepsOnePage()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The answer is held back so that the state while the request is on its way can be looked
        // at. Without that the test could not tell busy() during the read from busy() after it.
        rig.server.on("GET", kField + "teams", FakeResponse::json(listAnswer(35, 35)).held());
        rig.field->load("teams", QVariantMap { { "search", " ab " }, { "status", "X" } });
        QVERIFY(rig.field->busy());
        QVERIFY(rig.held(1));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(),
            QStringList { "GET /api/v1/field/teams?search=ab&page_number=1&page_size=20" });
        // The answer had 35 rows: 20 are kept, and the total of 35 gives 2 pages. The answer names
        // no page, so page 1 is assumed.
        const QVariantMap directory = rig.field->directory();
        QCOMPARE(directory.value("kind").toString(), QStringLiteral("teams"));
        QCOMPARE(ids(directory).size(), 20);
        QCOMPARE(directory.value("pages").toInt(), 2);
        QCOMPARE(directory.value("page").toInt(), 1);
        QVERIFY(!rig.field->failed());

        // A new load empties the listing at once.
        rig.server.on("GET", kField + "vehicles", FakeResponse::json(listAnswer(2)).held());
        // The kind changes here, so the team rows would be wrong under the new title and go before
        // the answer comes. The same list read again keeps its rows, which
        // failedReadShowsItsSentenceUntilAnAnswer checks.
        rig.field->load("vehicles");
        QVERIFY(rig.field->directory().isEmpty());
        QVERIFY(rig.held(1));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.field->directory().value("kind").toString(), QStringLiteral("vehicles"));
        QCOMPARE(rig.field->directory().value("pages").toInt(), 1);
    }

    void refusedReadsSendAndChangeNothing()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Fills the listing first. With an empty one, a refused call that cleared it by mistake
        // could not be noticed.
        rig.server.on("GET", kField + "teams", FakeResponse::json(listAnswer(2)));
        rig.field->load("teams");
        QVERIFY(rig.idle());
        const QVariantMap before = rig.field->directory();
        rig.server.clearRequests();
        rig.log.clear();

        for (const char *kind : { "Teams", "TEAMS", "team", "", "memberships" })
            rig.field->load(kind);
        // Ledger entries can be listed but not opened as a record, so a valid id does not help
        // here.
        rig.field->open("vehicle-entries", kVehicle);
        rig.field->open("Teams", kTeam);
        for (const QString &id :
            { kNil, "{" + kNil + "}", QString("t-1"), QString(".."), QString() })
            rig.field->open("teams", id);
        rig.field->members("t-1");
        rig.field->members(kNil);
        // No work order is open.
        rig.field->loadWorkRecords("visits");
        // There is no waiting before this check: a refused call must not even start a request, so
        // nothing may be in flight right after it.
        QVERIFY(rig.quiet());
        QVERIFY(rig.log.isEmpty());
        QCOMPARE(rig.field->directory(), before);

        // A UUID in braces is an id.
        rig.field->open("teams", "{" + kTeam + "}");
        QVERIFY(rig.idle());
        // The braces are sent as given and escaped as %7B and %7D; the id is not rewritten to its
        // bare form.
        QCOMPARE(rig.sent(), QStringList { "GET /api/v1/field/teams/%7B" + kTeam + "%7D" });
    }

    void rolesOutsideTheGateSendNothing_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("MASTER") << "MASTER" << true;
        QTest::newRow("ADMIN") << "ADMIN" << true;
        QTest::newRow("MANAGER") << "MANAGER" << true;
        // Roles are compared letter by letter, so a role in lower case opens nothing.
        QTest::newRow("manager in lower case") << "manager" << false;
        QTest::newRow("SELLER") << "SELLER" << false;
        QTest::newRow("USER") << "USER" << false;
    }

    void rolesOutsideTheGateSendNothing()
    {
        QFETCH(QString, role);
        QFETCH(bool, allowed);
        Rig rig;
        QVERIFY(rig.signInAs(role));
        // Four reads that do not wait for one another, hence the 4 requests expected for an
        // allowed role. For the others the log must stay empty as well: a refused call does not
        // even report a change.
        rig.field->context();
        rig.field->load("dispatches");
        rig.field->open("dispatches", kDispatch);
        rig.field->members(kTeam);
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent().size(), allowed ? 4 : 0);
        QCOMPARE(rig.log.isEmpty(), !allowed);

        rig.server.clearRequests();
        // The calls are separated by idle() because a request still on its way holds back the next
        // write or preview. Two previews and one card make the 3 requests expected.
        rig.field->prepareDispatch(visitFields());
        QVERIFY(rig.idle());
        rig.field->prepareVehicleEntry(QVariantMap { { "kind", "FUEL" } });
        QVERIFY(rig.idle());
        rig.field->saveCard("vehicles", QVariantMap { { "plate", "34 ABC 123" } });
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent().size(), allowed ? 3 : 0);
    }

    // The ids passed are valid ones, so it is the missing session and not the id check that stops
    // these calls. The requests are read from the server itself, which must not have seen any.
    void signedOutNothingLeaves()
    {
        Rig rig;
        rig.field->context();
        rig.field->load("teams");
        rig.field->open("teams", kTeam);
        rig.field->members(kTeam);
        rig.field->saveCard("teams", QVariantMap());
        rig.field->saveMembership(kTeam, QVariantMap());
        rig.field->saveWork(QVariantMap());
        rig.field->bindVehicle(QVariantMap { { "id", kVehicle } });
        rig.field->prepareDispatch(visitFields());
        rig.field->prepareVehicleEntry(QVariantMap());
        rig.field->postDispatch();
        rig.field->postWork();
        rig.field->retry();
        rig.field->saveWorkPdf(QUrl::fromLocalFile(QDir::temp().filePath("rapor.pdf")));
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.server.requests().isEmpty());
        QVERIFY(rig.log.isEmpty());
    }

    void onlyTheNewestAnswerOfAChannelIsApplied()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The two dispatches are answered in the order the test chooses. Holding both allows the
        // older request to be answered while the newer one is still open, which is the order that
        // could put the wrong record on screen.
        rig.server.on("GET", kField + "dispatches/" + kDispatch,
            FakeResponse::json(QJsonObject { { "id", kDispatch }, { "dispatch_no", "SG-1" } })
                .held());
        rig.server.on("GET", kField + "dispatches/" + kOtherDispatch,
            FakeResponse::json(QJsonObject { { "id", kOtherDispatch }, { "dispatch_no", "SG-2" } })
                .held());
        rig.server.on("GET", kField + "vehicles/" + kVehicle,
            FakeResponse::json(QJsonObject { { "id", kVehicle }, { "plate", "34ABC123" } }).held());
        rig.field->open("dispatches", kDispatch);
        QVERIFY(rig.held(1));
        rig.field->open("dispatches", kOtherDispatch);
        QVERIFY(rig.held(2));
        // Another channel: the vehicle's answer is not made stale.
        rig.field->open("vehicles", kVehicle);
        QVERIFY(rig.held(3));

        rig.log.clear();
        rig.server.release(0); // the first dispatch
        // Waits for the count and not for idle(), since two answers are still held and the
        // controller stays busy on purpose.
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.api.inFlightCount() == 2; }));
        // The stale answer is reported as a change, because one request fewer is open, but it
        // brings no "opened" and no record.
        QCOMPARE(rig.log, QStringList { "changed" });
        QVERIFY(rig.field->dispatch().isEmpty());
        QVERIFY(rig.field->busy());

        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.field->dispatch().value("dispatch_no").toString(), QStringLiteral("SG-2"));
        QCOMPARE(rig.field->vehicle().value("plate").toString(), QStringLiteral("34ABC123"));
        QCOMPARE(rig.log.count("opened dispatches"), 1);
        QCOMPARE(rig.log.count("opened vehicles"), 1);
        QVERIFY(!rig.field->busy());
    }

    void pageAndReloadWaitForReads()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The last page of 25 records: five rows, stated as page 2 by the server.
        QJsonObject second = listAnswer(5, 25);
        second.insert("page", 2);
        rig.server.on("GET", kField + "work-orders", FakeResponse::json(second));
        const QVariantMap filters { { "status", "OPEN" } };
        rig.field->load("work-orders", filters, 2);
        QVERIFY(rig.idle());

        rig.server.on("GET", kField + "context",
            FakeResponse::json(QJsonObject { { "today", "2025-03-14" } }).held());
        rig.field->context();
        QVERIFY(rig.held(1));
        rig.server.clearRequests();
        // Paging and reloading are ignored while any read is open, here that of the context. The
        // request list was just cleared, so the count of 1 is the held context alone.
        rig.field->page(3);
        rig.field->reload();
        QCOMPARE(rig.api.inFlightCount(), 1);
        // A load does not wait.
        rig.field->load("work-orders", filters, 1);
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(),
            QStringList { "GET /api/v1/field/work-orders?status=OPEN&page_number=1&page_size=20" });

        rig.server.clearRequests();
        // The load before asked for page 1, but the route still answers with page 2. Asking for
        // page 2 again shows that a reload follows the page in the answer, not the one last
        // requested; both calls also keep the OPEN filter.
        rig.field->reload(); // the answer said page 2
        QVERIFY(rig.idle());
        rig.field->page(4);
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(),
            QStringList({ "GET /api/v1/field/work-orders?status=OPEN&page_number=2&page_size=20",
                "GET /api/v1/field/work-orders?status=OPEN&page_number=4&page_size=20" }));
    }

    void failedReadShowsItsSentenceUntilAnAnswer()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // A good listing comes first, so that the failure has rows to leave in place.
        rig.server.on("GET", kField + "vehicles", FakeResponse::json(listAnswer(2)));
        rig.field->load("vehicles");
        QVERIFY(rig.idle());
        // Registering the same method and path again replaces the earlier route, which is how a
        // test changes the server's mind between two calls.
        rig.server.on("GET", kField + "vehicles",
            FakeResponse::error(503, QStringLiteral("Araç listesi şu an okunamıyor.")));
        rig.field->load("vehicles");
        QVERIFY(rig.idle());
        QVERIFY(rig.field->failed());
        QCOMPARE(rig.field->message(), QStringLiteral("Araç listesi şu an okunamıyor."));
        // The rows of the same list stay under the failure.
        QCOMPARE(ids(rig.field->directory()).size(), 2);

        rig.server.on("GET", kField + "vehicles", FakeResponse::json(listAnswer(1)).held());
        rig.field->load("vehicles");
        // The sentence stays until the answer.
        QVERIFY(rig.field->failed());
        QVERIFY(rig.held(1));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QVERIFY(!rig.field->failed());
        QVERIFY(rig.field->message().isEmpty());
        // Shows that the new answer replaced the rows: there were two before and one now.
        QCOMPARE(ids(rig.field->directory()), QStringList { "r-0" });
    }

    // What a write or a saved report said stays through the reads that
    // complete it (the page reads the work order again, then its visits, as
    // the answer arrives); a good read of another record, or of the list,
    // empties it.
    void aGoodReadOfAnotherRecordEmptiesTheOutcome_data()
    {
        // "step" chooses between a status change and a report, "said" is the sentence it must
        // leave, and "read" chooses what follows: another work order or the list.
        QTest::addColumn<QString>("step");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("read");
        const FakeResponse done = FakeResponse::json(workOrder(kWork, 4));
        const FakeResponse refused = FakeResponse::error(409, QStringLiteral("Durum değişemez."));
        // The content type is right and the bytes are not, so the download succeeds and the saving
        // fails.
        const FakeResponse notPdf = FakeResponse::text("<html></html>", "application/pdf");
        QTest::newRow("saved, another work order") << "status" << done << kSaved << "work";
        QTest::newRow("saved, the list") << "status" << done << kSaved << "list";
        QTest::newRow("refused, another work order")
            << "status" << refused << QStringLiteral("Durum değişemez.") << "work";
        QTest::newRow("report not saved, another work order")
            << "report" << notPdf << kPdfNotSaved << "work";
        QTest::newRow("report not saved, the list") << "report" << notPdf << kPdfNotSaved << "list";
    }

    void aGoodReadOfAnotherRecordEmptiesTheOutcome()
    {
        QFETCH(QString, step);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, said);
        QFETCH(QString, read);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        // As the work orders page does.
        FieldController *field = rig.field.get();
        // Opens the work order from inside the saved signal. This works only if the controller has
        // let go of the write before it sends the signal, because a held write refuses any open().
        QObject::connect(field, &FieldController::saved, field,
            [field] { field->open(QStringLiteral("work-orders"), kWork); });
        // The second link of the chain. It is connected after the work order was opened above, so
        // that setup did not start a read of the visits.
        QObject::connect(field, &FieldController::opened, field, [field](const QString &kind) {
            if (kind == QLatin1String("work-orders"))
                field->loadWorkRecords(QStringLiteral("visits"));
        });
        rig.server.clearRequests();
        QTemporaryDir dir;
        if (step == "status") {
            rig.server.on("POST", kField + "work-orders/" + kWork + "/status", answer);
            rig.field->workStatus("COMPLETED", QString());
        } else {
            rig.server.on("GET", kField + "work-orders/" + kWork + "/report.pdf", answer);
            rig.field->saveWorkPdf(QUrl::fromLocalFile(dir.filePath("rapor.pdf")));
        }
        QVERIFY(rig.idle());
        QCOMPARE(rig.field->message(), said);
        // The sentence has survived two good reads by now. The order of requests is fixed too,
        // since each read is started by the signal of the answer before it. A refused change or a
        // report starts no such chain.
        if (said == kSaved) {
            const QString work = "/api/v1/field/work-orders/" + kWork;
            QCOMPARE(rig.sent(),
                QStringList({ "POST " + work + "/status", "GET " + work,
                    "GET " + work + "/visits?page_size=20&page_number=1" }));
        }

        if (read == "work") {
            rig.server.on("GET", kField + "work-orders/" + kOtherWork,
                FakeResponse::json(workOrder(kOtherWork)));
            rig.field->open("work-orders", kOtherWork);
        } else {
            // No route is set for the list, so the rig's empty list answers. An empty answer is
            // still a good read and is enough to clear the sentence.
            rig.field->load("work-orders");
        }
        QVERIFY(rig.idle());
        QCOMPARE(rig.field->message(), QString());
        QVERIFY(!rig.field->failed());
    }

    void workRecordsOfTheOpenWorkOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("target"); // after the work order's path

        // "labor" and "entries" are two views of the same resource, told apart by the category
        // alone. Pages below 1 ask for page 1, as the rows with 0 and -1 show.
        QTest::newRow("labour") << "labor" << 2
                                << "entries?page_size=20&page_number=2&category=LABOR";
        QTest::newRow("material") << "entries" << 0
                                  << "entries?page_size=20&page_number=1&category=MATERIAL";
        QTest::newRow("visits") << "visits" << 1 << "visits?page_size=20&page_number=1";
        QTest::newRow("allocations")
            << "allocations" << 3 << "allocations?page_size=20&page_number=3";
        QTest::newRow("events") << "events" << -1 << "events?page_size=20&page_number=1";
        // An empty target means that the list is refused and nothing is sent. "billing" is
        // something a work order can be sent, but not a list to read.
        QTest::newRow("other letter case") << "Visits" << 1 << QString();
        QTest::newRow("unknown list") << "billing" << 1 << QString();
    }

    void workRecordsOfTheOpenWorkOrder()
    {
        QFETCH(QString, kind);
        QFETCH(int, page);
        QFETCH(QString, target);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        rig.server.clearRequests();
        // What remains on a vehicle is listed with its quantity.
        QJsonObject answer = listAnswer(25, 25);
        // A row without its quantity as text would not be listed, so the 25 plain rows need one
        // before they can fill a page of 20.
        if (kind == QLatin1String("allocations")) {
            QJsonArray items = answer.value("items").toArray();
            // The loop variable is a reference into the array, so assigning to it changes the row
            // there. The array itself is a copy of the one in the answer and has to be inserted
            // back.
            for (QJsonValueRef item : items) {
                QJsonObject row = item.toObject();
                row.insert("quantity", "2.000");
                item = row;
            }
            answer.insert("items", items);
        }
        // Answers whatever path is asked, so a wrong path does not show up in the rows. It is the
        // comparison of sent() that checks it.
        rig.server.setFallback(
            [answer](const FakeRequest &) { return FakeResponse::json(answer); });
        rig.field->loadWorkRecords(kind, page);
        QVERIFY(rig.idle());
        if (target.isEmpty()) {
            QVERIFY(rig.sent().isEmpty());
            return;
        }
        QCOMPARE(
            rig.sent(), QStringList { "GET /api/v1/field/work-orders/" + kWork + "/" + target });
        const QVariantMap records = rig.field->workRecords();
        QCOMPARE(records.value("kind").toString(), kind);
        QCOMPARE(ids(records).size(), 20);
        QCOMPARE(records.value("pages").toInt(), 2);
    }

    void answerOfAReplacedWorkOrderIsNotStored_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("message");
        // Both rows answer for a work order no longer on screen. The list is dropped without a
        // word, while a failure is still told, because nothing else would say that the request did
        // not work.
        QTest::newRow("list") << FakeResponse::json(listAnswer(3)) << false << QString();
        QTest::newRow("failure") << FakeResponse::error(
            404, QStringLiteral("İş dosyası bulunamadı."))
                                 << true << QStringLiteral("İş dosyası bulunamadı.");
    }

    void answerOfAReplacedWorkOrderIsNotStored()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, failed);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        rig.server.on("GET", kField + "work-orders/" + kWork + "/visits", answer.held());
        rig.field->loadWorkRecords("visits");
        QVERIFY(rig.held(1));
        // Another work order opens while the list is on its way.
        rig.server.on(
            "GET", kField + "work-orders/" + kOtherWork, FakeResponse::json(workOrder(kOtherWork)));
        rig.field->open("work-orders", kOtherWork);
        // Counts the signals because idle() cannot be used while the visits are held. The first of
        // the two came from the setup.
        QVERIFY(
            TestSupport::waitUntil([&rig] { return rig.log.count("opened work-orders") == 2; }));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.field->workOrder().value("id").toString(), kOtherWork);
        // The visits belong to the first work order. Stored now, they would stand under the second
        // one.
        QVERIFY(rig.field->workRecords().isEmpty());
        QCOMPARE(rig.field->failed(), failed);
        QCOMPARE(rig.field->message(), message);
    }

    void membersOfATeam()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kField + "teams/" + kTeam + "/memberships",
            FakeResponse::json(listAnswer(4, 24)));
        // Page 0 is asked as page 1. The route answers both calls alike with 4 rows of 24, and 24
        // records make 2 pages.
        rig.field->members(kTeam, 0);
        QVERIFY(rig.idle());
        rig.field->members(kTeam, 2);
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(),
            QStringList({ "GET /api/v1/field/teams/" + kTeam
                    + "/memberships?page_number=1&page_size=20",
                "GET /api/v1/field/teams/" + kTeam + "/memberships?page_number=2&page_size=20" }));
        QCOMPARE(ids(rig.field->memberships()).size(), 4);
        QCOMPARE(rig.field->memberships().value("pages").toInt(), 2);
    }

    // What a form would start from or send back is taken only when it is
    // what it should be: a business day that is no date leaves the day as
    // it was, a membership whose duty is no duty the form offers is not
    // listed (the form would show and send another), and what remains on a
    // vehicle without its quantity is not offered for a return.
    void answersFormsStartFromAreChecked_data()
    {
        // "what" names the read that is tried, and the answer is damaged in one value. For the day
        // that means missing, of another type, or well written but not in the calendar.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("day missing") << "context" << QJsonObject();
        QTest::newRow("day as a number") << "context" << QJsonObject { { "today", 20250314 } };
        QTest::newRow("no such day") << "context" << QJsonObject { { "today", "2025-02-30" } };
        // Wraps a row in a list that is otherwise in order, so that the row alone is the reason
        // for leaving it out.
        const auto one = [](const QJsonObject &row) {
            return QJsonObject { { "items", QJsonArray { row } }, { "total", 1 } };
        };
        QTest::newRow("unknown duty") << "members"
                                      << one({ { "id", "m-1" }, { "employee_id", "e-1" },
                                             { "duty", "DRIVER" }, { "revision", 1 } });
        // The revision goes back to the server with a change, so it has to be a number: "1" as
        // text is refused although it could be converted.
        QTest::newRow("revision as text") << "members"
                                          << one({ { "id", "m-1" }, { "employee_id", "e-1" },
                                                 { "duty", "MEMBER" }, { "revision", "1" } });
        QTest::newRow("allocation without its quantity")
            << "allocations" << one({ { "product_id", "p-1" }, { "vehicle_id", "v-1" } });
        QTest::newRow("allocation with a quantity as a number")
            << "allocations"
            << one({ { "product_id", "p-1" }, { "vehicle_id", "v-1" }, { "quantity", 2 } });
    }

    void answersFormsStartFromAreChecked()
    {
        QFETCH(QString, what);
        QFETCH(QJsonObject, answer);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The day has a value before any context is read, so keeping it can be told apart from
        // clearing it.
        const QString before = rig.field->today();
        rig.server.setFallback(
            [answer](const FakeRequest &) { return FakeResponse::json(answer); });
        if (what == QLatin1String("context")) {
            rig.field->context();
            QVERIFY(rig.idle());
            QCOMPARE(rig.field->today(), before);
            QVERIFY(!before.isEmpty());
        } else if (what == QLatin1String("members")) {
            rig.field->members(kTeam, 1);
            QVERIFY(rig.idle());
            QVERIFY(ids(rig.field->memberships()).isEmpty());
        } else {
            // opened() registers a route of its own for this record, and a route goes before the
            // fallback. The work order therefore opens properly, and only its allocations get the
            // damaged answer.
            QVERIFY(rig.opened("work-orders", workOrder(kWork)));
            rig.field->loadWorkRecords(what, 1);
            QVERIFY(rig.idle());
            QVERIFY(rig.field->workRecords().value("items").toList().isEmpty());
        }
        // Dropping a row is not silent: the message must be one that says the answer could not be
        // used.
        QVERIFY2(WrongShapes::unusable(rig.field->message()), qPrintable(rig.field->message()));
    }

    // The TZ variable has to be set to New York before the program starts, or the first comparison
    // ends the test. The zones have to differ for the check to mean something: at 20:00 in New
    // York the next day has already begun in Istanbul.
    void businessDayFollowsTheContext()
    {
        // The test runs in New York's zone, whose date lags Turkey's in the evening.
        QCOMPARE(qgetenv("TZ"), QByteArray("America/New_York"));
        Rig rig;
        // Worked out from UTC through the business zone, the way the controller's day is expected
        // to be before any context has been read.
        const QString istanbul = dateInZone(QDateTime::currentDateTimeUtc(), businessZone());
        QCOMPARE(rig.field->today(), istanbul);

        QVERIFY(rig.signInAs());
        // A fixed day in the past, so that it cannot be confused with the day worked out from the
        // clock.
        rig.server.on("GET", kField + "context",
            FakeResponse::json(QJsonObject { { "today", "2025-03-14" } }));
        rig.field->context();
        QVERIFY(rig.idle());
        QCOMPARE(rig.field->today(), QStringLiteral("2025-03-14"));
        QCOMPARE(rig.sent(), QStringList { "GET /api/v1/field/context" });

        // Only a current answer of the context moves the day.
        rig.server.on("GET", kField + "context", FakeResponse::error(503, QString()));
        rig.field->context();
        QVERIFY(rig.idle());
        QCOMPARE(rig.field->today(), QStringLiteral("2025-03-14"));
        // The error came without a sentence of its own, so the general one is told.
        QCOMPARE(rig.field->message(), kGeneric);

        // The day is not part of what a session owns and stays after signing out.
        rig.session->logout();
        QCOMPARE(rig.field->today(), QStringLiteral("2025-03-14"));
    }

    // ---- Writes -------------------------------------------------------------

    void cardWrites_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("request"); // empty: nothing is sent

        // An empty id creates a card with POST, and an id changes one with PUT. The rows with an
        // empty request are refused before anything is sent: dispatches are a known kind, but not
        // one saved as a card.
        QTest::newRow("new team") << "teams"
                                  << ""
                                  << "POST /api/v1/field/teams";
        QTest::newRow("team") << "teams" << kTeam << "PUT /api/v1/field/teams/" + kTeam;
        QTest::newRow("vehicle in braces") << "vehicles"
                                           << "{" + kVehicle + "}"
                                           << "PUT /api/v1/field/vehicles/%7B" + kVehicle + "%7D";
        QTest::newRow("a dispatch is no card") << "dispatches"
                                               << "" << QString();
        QTest::newRow("other letter case") << "Teams"
                                           << "" << QString();
        QTest::newRow("an id that is no UUID") << "teams"
                                               << "t-1" << QString();
        QTest::newRow("nil id") << "vehicles" << kNil << QString();
    }

    void cardWrites()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QString, request);
        Rig rig;
        QVERIFY(rig.signInAs());
        const QJsonObject record { { "id", kTeam }, { "name", "Montaj 1" }, { "is_active", true } };
        // The same record answers each row, also the vehicle's, so what the controller shows
        // afterwards can only come from the answer and not from the fields that were sent.
        rig.server.setFallback(
            [&record](const FakeRequest &) { return FakeResponse::json(record); });
        rig.field->saveCard(kind, QVariantMap { { "code", "" }, { "name", " " } }, id);
        QVERIFY(rig.idle());
        if (request.isEmpty()) {
            QVERIFY(rig.sent().isEmpty());
            // A refused card leaves no trace at all, not even a "changed".
            QVERIFY(rig.log.isEmpty());
            return;
        }
        QCOMPARE(rig.sent(), QStringList { request });
        const QJsonObject body = rig.server.lastRequest().json().toObject();
        QVERIFY(isWriteKey(body.value("idempotency_key")));
        // Cards go through the rule for form fields: the empty code becomes null, while the name
        // made of one space is sent as it is.
        QCOMPARE(withoutKey(body), QJsonObject({ { "code", QJsonValue::Null }, { "name", " " } }));
        QCOMPARE(rig.log.count("saved " + kind), 1);
        QVERIFY(!rig.log.contains("saved while pending"));
        QCOMPARE(rig.field->message(), kSaved);
        QCOMPARE(rig.field->lastSaved(), record.toVariantMap());
        // The answer is stored in the slot of its kind as well as in lastSaved(), so the open card
        // is current without another read.
        QCOMPARE(kind == "teams" ? rig.field->team() : rig.field->vehicle(), record.toVariantMap());
    }

    // Unlike cards, a work order is sent as the form gives it: the empty address stays "" and does
    // not become null.
    void workOrderBodyKeepsEmptyTexts()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("POST", kField + "work-orders", FakeResponse::json(workOrder(kWork)));
        const QVariantMap fields { { "title", "Kombi bakımı" }, { "address", "" },
            { "customer_id", "cu-1" } };
        rig.field->saveWork(fields);
        QVERIFY(rig.idle());
        // The same fields are saved again on purpose. This is a second write and not a retry, so
        // it must carry another key; a server that recognises writes by their key would otherwise
        // take it for the first.
        rig.field->saveWork(fields);
        QVERIFY(rig.idle());
        const QList<FakeRequest> writes = rig.server.requestsTo(kField + "work-orders");
        QCOMPARE(writes.size(), 2);
        const QJsonObject first = writes[0].json().toObject();
        const QJsonObject second = writes[1].json().toObject();
        QCOMPARE(withoutKey(first), QJsonObject::fromVariantMap(fields));
        QCOMPARE(first.value("address"), QJsonValue(""));
        // Every write gets a key of its own.
        QVERIFY(isWriteKey(first.value("idempotency_key")));
        QVERIFY(isWriteKey(second.value("idempotency_key")));
        QVERIFY(first.value("idempotency_key") != second.value("idempotency_key"));
        QCOMPARE(rig.field->workOrder(), workOrder(kWork).toVariantMap());
        QCOMPARE(rig.log.count("saved work-orders"), 2);
    }

    void membershipSaveReopensTheTeam()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The first call has a bad team id, the second a good team but a nil membership id. One
        // bad id is enough to stop the write.
        rig.field->saveMembership("t-1", QVariantMap());
        rig.field->saveMembership(kTeam, QVariantMap(), kNil);
        QVERIFY(rig.quiet());

        rig.server.on("PUT", kField + "teams/" + kTeam + "/memberships/" + kMembership,
            FakeResponse::json(QJsonObject { { "id", kMembership }, { "duty", "LEADER" } }));
        // Both reads that follow the write are held, so the test can look at the moment when the
        // membership is saved and the team is not yet read again.
        rig.server.on("GET", kField + "teams/" + kTeam,
            FakeResponse::json(QJsonObject { { "id", kTeam }, { "name", "Montaj 1" } }).held());
        rig.server.on("GET", kField + "teams/" + kTeam + "/memberships",
            FakeResponse::json(listAnswer(2, 2)).held());
        rig.field->saveMembership(kTeam,
            QVariantMap { { "employee_id", "em-4" }, { "end_date", "" }, { "duty", "LEADER" } },
            kMembership);
        QVERIFY(rig.held(2));
        // The success sentence outlives the reads that follow.
        QCOMPARE(rig.field->message(), kSaved);
        QCOMPARE(rig.log.count("saved memberships"), 1);
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.field->message(), kSaved);
        // A copy that can be taken apart: the write must come first and is removed, then the
        // remaining two are sorted because their order is not fixed.
        QStringList sent = rig.sent();
        QCOMPARE(
            sent.takeFirst(), "PUT /api/v1/field/teams/" + kTeam + "/memberships/" + kMembership);
        // The two reads leave together, in either order.
        sent.sort();
        QCOMPARE(sent,
            QStringList({ "GET /api/v1/field/teams/" + kTeam,
                "GET /api/v1/field/teams/" + kTeam + "/memberships?page_number=1&page_size=20" }));
        const QJsonObject body
            = rig.server.requestsTo(kField + "teams/" + kTeam + "/memberships/" + kMembership)
                  .value(0)
                  .json()
                  .toObject();
        // The empty end date is sent as null, so memberships follow the same rule for form fields
        // as cards do.
        QCOMPARE(withoutKey(body),
            QJsonObject({ { "employee_id", "em-4" }, { "end_date", QJsonValue::Null },
                { "duty", "LEADER" } }));
        QCOMPARE(rig.field->team().value("name").toString(), QStringLiteral("Montaj 1"));
        QCOMPARE(ids(rig.field->memberships()).size(), 2);

        // A new membership of another team is posted, and that team is read again.
        rig.server.clearRequests();
        // Registered for POST only. The reads of this team have no route and get the rig's empty
        // list, which is enough, as only the requests are compared here.
        rig.server.on("POST", kField + "teams/" + kOtherTeam + "/memberships",
            FakeResponse::json(QJsonObject { { "id", kMembership }, { "duty", "MEMBER" } }));
        rig.field->saveMembership(kOtherTeam, QVariantMap { { "employee_id", "em-5" } });
        QVERIFY(rig.idle());
        sent = rig.sent();
        QCOMPARE(sent.takeFirst(), "POST /api/v1/field/teams/" + kOtherTeam + "/memberships");
        sent.sort();
        QCOMPARE(sent,
            QStringList({ "GET /api/v1/field/teams/" + kOtherTeam,
                "GET /api/v1/field/teams/" + kOtherTeam
                    + "/memberships?page_number=1&page_size=20" }));
    }

    // The record on screen read again and not read keeps what it showed,
    // whatever the read failed of; another record that could not be opened
    // leaves none of the one before.
    void aFailedReadOfTheOpenRecordKeepsIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FakeResponse>("failure");
        // Two kinds with two failures each make four rows. The second failure is a success by its
        // status, but its record has no id and cannot be used.
        for (const char *kind : { "work-orders", "dispatches" }) {
            QTest::addRow("%s: a server error", kind) << QString::fromLatin1(
                kind) << FakeResponse::error(503, QStringLiteral("Sunucu hatası"));
            QTest::addRow("%s: an answer that cannot be used", kind) << QString::fromLatin1(
                kind) << FakeResponse::json(QJsonObject { { "status", "OPEN" } });
        }
    }

    void aFailedReadOfTheOpenRecordKeepsIt()
    {
        QFETCH(QString, kind);
        QFETCH(FakeResponse, failure);
        Rig rig;
        QVERIFY(rig.signInAs());
        const bool work = kind == QLatin1String("work-orders");
        const QString id = work ? kWork : kDispatch;
        const QString other = work ? kOtherWork : kOtherDispatch;
        // Both records carry an id and a revision. A work order without its revision would not
        // open, and the test needs a record on screen to begin with.
        const QJsonObject record = work
            ? workOrder(id)
            : QJsonObject { { "id", id }, { "status", "PLANNED" }, { "revision", 4 },
                  { "dispatch_no", "SG-2025-0131" } };
        QVERIFY(rig.opened(kind, record));
        // Picks the getter of the tested kind, so the checks below are the same for both. It reads
        // the controller anew at each call.
        const auto shown
            = [&rig, work] { return work ? rig.field->workOrder() : rig.field->dispatch(); };
        const QVariantMap before = shown();
        QCOMPARE(before.value("id").toString(), id);

        rig.server.on("GET", kField + kind + "/" + id, failure);
        // opened() has left its own entry in the log, which would make the check for a missing
        // "opened" fail.
        rig.log.clear();
        rig.field->open(kind, id);
        QVERIFY(rig.idle());
        QVERIFY(rig.field->failed());
        QVERIFY(!rig.field->message().isEmpty());
        QCOMPARE(shown(), before);
        QVERIFY(!rig.log.contains("opened " + kind));

        // Another id with the same failure. The record before must go now, or its values would be
        // shown under a request for a different one.
        rig.server.on("GET", kField + kind + "/" + other, failure);
        rig.field->open(kind, other);
        QVERIFY(rig.idle());
        QVERIFY(rig.field->failed());
        QVERIFY(shown().isEmpty());
    }

    // A write whose answer proved it stays told as saved when the read that
    // follows it fails: the record on screen is the saved one, and the
    // read's failure is said on a line of its own.
    void aSavedWriteStaysToldWhenItsReadFails()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        QVERIFY(rig.opened("dispatches",
            QJsonObject { { "id", kDispatch }, { "status", "PLANNED" }, { "revision", 4 },
                { "dispatch_no", "SG-2025-0131" } }));
        // As the work orders page does after a visit's change.
        FieldController *field = rig.field.get();
        // Opening the work order from the saved signal adds a second read to the one the
        // controller makes of the dispatch itself.
        QObject::connect(field, &FieldController::saved, field, [field](const QString &kind) {
            if (kind == QLatin1String("dispatches"))
                field->open(QStringLiteral("work-orders"), kWork);
        });
        const QJsonObject answer { { "id", kDispatch }, { "status", "IN_PROGRESS" },
            { "revision", 5 }, { "dispatch_no", "SG-2025-0131" } };
        rig.server.on(
            "POST", kField + "dispatches/" + kDispatch + "/status", FakeResponse::json(answer));
        const QString failure = QStringLiteral("Sunucu hatası");
        // Both reads fail with the same sentence. The message must still have just two lines, the
        // saved sentence and one for the failure.
        rig.server.on("GET", kField + "dispatches/" + kDispatch, FakeResponse::error(500, failure));
        rig.server.on("GET", kField + "work-orders/" + kWork, FakeResponse::error(500, failure));
        rig.field->setStatus("IN_PROGRESS", "Sahaya çıkıldı");
        QVERIFY(rig.idle());
        QCOMPARE(rig.log.count("saved dispatches"), 1);
        // The write counts more than the reads after it: the outcome is not marked as failed, so
        // the user is not led to enter the change again.
        QVERIFY(!rig.field->failed());
        const QStringList lines = rig.field->message().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), kSaved);
        QVERIFY2(lines.last().contains(failure), qPrintable(lines.last()));
        // The dispatch shown is the answer to the POST, with revision 5, since the read that would
        // have brought a newer one has failed.
        QCOMPARE(rig.field->dispatch(), answer.toVariantMap());
        QCOMPARE(rig.field->workOrder().value("id").toString(), kWork);

        // The record's own read, once it answers, shows it as it stands.
        rig.server.on("GET", kField + "dispatches/" + kDispatch, FakeResponse::json(answer));
        rig.field->open("dispatches", kDispatch);
        QVERIFY(rig.idle());
        QVERIFY(!rig.field->failed());
        QCOMPARE(rig.field->dispatch().value("status").toString(), QStringLiteral("IN_PROGRESS"));
    }

    // A work order counts what it does not give as 0: its visits and the
    // product groups still on vehicles, listed and opened alike, and a
    // write's answer as well. Lines to bill it does not give are not
    // counted: they offer no billing.
    void workOrderCountsNotGivenAreZero()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Starts from a full record and takes the counts away, so that nothing else is missing
        // that could stop the work order from opening.
        QJsonObject work = workOrder(kWork);
        work.remove("visits");
        work.remove("unreturned_groups");
        work.remove("billable_lines");
        QVERIFY(rig.opened("work-orders", work));
        // A count that is there, as a whole number.
        const auto count = [](const QVariantMap &record, const QString &key) {
            // Tells a count of 0 from one that is not there. toString() on a missing value would
            // give empty text, and toInt() would give 0 for both.
            const QVariant value = record.value(key);
            return value.isValid() ? value.toString() : QStringLiteral("missing");
        };
        const QVariantMap opened = rig.field->workOrder();
        QCOMPARE(count(opened, "unreturned_groups"), QStringLiteral("0"));
        const QVariantMap visits = opened.value("visits").toMap();
        QCOMPARE(count(visits, "total"), QStringLiteral("0"));
        QCOMPARE(count(visits, "PLANNED"), QStringLiteral("0"));
        QCOMPARE(count(visits, "IN_PROGRESS"), QStringLiteral("0"));
        QCOMPARE(count(opened, "billable_lines"), QStringLiteral("missing"));

        QJsonObject row = work;
        // A visits object that is there but incomplete: PLANNED keeps its 2, while the missing
        // total is filled with 0 and not added up from the parts.
        row.insert("visits", QJsonObject { { "PLANNED", 2 } });
        rig.server.on("GET", kField + "work-orders",
            FakeResponse::json(QJsonObject { { "items", QJsonArray { row } }, { "total", 1 } }));
        rig.field->load("work-orders");
        QVERIFY(rig.idle());
        const QVariantMap listed = rig.field->directory().value("items").toList().value(0).toMap();
        QCOMPARE(count(listed.value("visits").toMap(), "total"), QStringLiteral("0"));
        QCOMPARE(count(listed.value("visits").toMap(), "PLANNED"), QStringLiteral("2"));
        QCOMPARE(count(listed, "unreturned_groups"), QStringLiteral("0"));
    }

    // A membership keeps whether it is active, listed and saved, so that
    // its card can say "Pasif".
    void aMembershipKeepsItsActivity()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        const QJsonObject membership { { "id", kMembership }, { "employee_id", "em-4" },
            { "duty", "MEMBER" }, { "revision", 2 }, { "is_active", false } };
        rig.server.on("GET", kField + "teams/" + kTeam + "/memberships",
            FakeResponse::json(
                QJsonObject { { "items", QJsonArray { membership } }, { "total", 1 } }));
        rig.field->members(kTeam, 1);
        QVERIFY(rig.idle());
        // Compared with QVariant(false) and not through toBool(), because a key that was dropped
        // would read as false as well.
        QCOMPARE(
            rig.field->memberships().value("items").toList().value(0).toMap().value("is_active"),
            QVariant(false));

        rig.server.on("PUT", kField + "teams/" + kTeam + "/memberships/" + kMembership,
            FakeResponse::json(membership));
        rig.field->saveMembership(kTeam,
            QVariantMap {
                { "employee_id", "em-4" }, { "duty", "MEMBER" }, { "expected_revision", 2 } },
            kMembership);
        QVERIFY(rig.idle());
        // The answer to the write has to keep the value too, not just the listing.
        QCOMPARE(rig.field->lastSaved().value("is_active"), QVariant(false));
    }

    void dispatchStatusChanges()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.field->setStatus("COMPLETED", "bitti"); // no dispatch is open
        QVERIFY(rig.quiet());
        QVERIFY(rig.opened("dispatches",
            QJsonObject { { "id", kDispatch }, { "status", "PLANNED" }, { "revision", 4 } }));
        rig.server.clearRequests();
        // None of these is accepted as a new status: PLANNED cannot be set, the names are compared
        // in their exact case, and the rest are unknown. They are refused although a dispatch is
        // open.
        for (const char *status : { "PLANNED", "in_progress", "", "DONE" })
            rig.field->setStatus(status, "not");
        QVERIFY(rig.quiet());

        const QJsonObject answer { { "id", kDispatch }, { "status", "IN_PROGRESS" },
            { "revision", 5 } };
        rig.server.on(
            "POST", kField + "dispatches/" + kDispatch + "/status", FakeResponse::json(answer));
        // This answer has the events that the answer to the POST lacks. Finding them in dispatch()
        // at the end proves that the second read was made and stored.
        rig.server.on("GET", kField + "dispatches/" + kDispatch,
            FakeResponse::json(
                QJsonObject { { "id", kDispatch }, { "status", "IN_PROGRESS" }, { "revision", 5 },
                    { "events", QJsonArray { QJsonObject { { "to_status", "IN_PROGRESS" } } } } }));
        rig.log.clear();
        // A reason of spaces is trimmed and sent as "", not as null and not left out.
        rig.field->setStatus("IN_PROGRESS", "   ");
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(),
            QStringList({ "POST /api/v1/field/dispatches/" + kDispatch + "/status",
                "GET /api/v1/field/dispatches/" + kDispatch }));
        // The write is the last request but one, because the dispatch is read again after it.
        const QJsonObject body
            = rig.server.requests().at(rig.server.requests().size() - 2).json().toObject();
        QCOMPARE(withoutKey(body),
            QJsonObject(
                { { "expected_revision", 4 }, { "status", "IN_PROGRESS" }, { "reason", "" } }));
        QCOMPARE(rig.log.count("saved dispatches"), 1);
        // The signal carries the answer to the write, without the events, since the read comes
        // later.
        QCOMPARE(rig.savedRecords.last(), answer.toVariantMap());
        QCOMPARE(rig.log.count("opened dispatches"), 1);
        QVERIFY(rig.field->dispatch().contains("events"));
    }

    void workOrderStatusChange()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.field->workStatus("COMPLETED", "x");
        QVERIFY(rig.quiet());
        // A work order read without its revision does not open: nothing
        // is sent from it.
        QJsonObject work = workOrder(kWork);
        work.remove("revision");
        QVERIFY(!rig.opened("work-orders", work));
        QVERIFY(rig.field->workOrder().isEmpty());
        QVERIFY(rig.opened("work-orders", workOrder(kWork, 6)));
        rig.server.clearRequests();
        const QJsonObject answer = workOrder(kWork, 7);
        rig.server.on(
            "POST", kField + "work-orders/" + kWork + "/status", FakeResponse::json(answer));
        // The status goes out as it is given, in lower case too: unlike setStatus(), this call
        // does not check the name against a list. The reason is trimmed.
        rig.field->workStatus("waiting", "  Parça bekleniyor ");
        QVERIFY(rig.idle());
        // One request and no more: the answer is a complete work order and is shown directly, with
        // no read after it.
        QCOMPARE(rig.sent(), QStringList { "POST /api/v1/field/work-orders/" + kWork + "/status" });
        QCOMPARE(withoutKey(rig.server.lastRequest().json().toObject()),
            QJsonObject({ { "status", "waiting" }, { "reason", "Parça bekleniyor" },
                { "expected_revision", 6 } }));
        QCOMPARE(rig.field->workOrder(), answer.toVariantMap());
        QCOMPARE(rig.log.count("saved work-status"), 1);
    }

    void vehicleWarehouseBinding()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // An id that is no UUID and a map without any id are both refused before sending.
        rig.field->bindVehicle(QVariantMap { { "id", "v-1" } });
        rig.field->bindVehicle(QVariantMap());
        QVERIFY(rig.quiet());
        rig.server.on("POST", kField + "vehicles/" + kVehicle + "/warehouse",
            FakeResponse::json(QJsonObject { { "id", kVehicle }, { "warehouse_id", "wh-9" } }));
        rig.field->bindVehicle(QVariantMap { { "id", kVehicle }, { "revision", 2 } });
        QVERIFY(rig.idle());
        // The vehicle's revision is the whole body apart from the key. It travels as
        // expected_revision, so the server can compare it with the one it holds.
        QCOMPARE(withoutKey(rig.server.lastRequest().json().toObject()),
            QJsonObject({ { "expected_revision", 2 } }));
        QCOMPARE(rig.log.count("saved vehicle-warehouse"), 1);
        // No vehicle was open, and binding one does not open it. The answer is found in
        // lastSaved() only.
        QVERIFY(rig.field->vehicle().isEmpty());
        QCOMPARE(rig.field->lastSaved().value("warehouse_id").toString(), QStringLiteral("wh-9"));
    }

    // A work or ledger entry whose answer was lost, sent again and answered
    // by its key with the entry as first booked: the entry is read again in
    // its list. Corrected by a reversal since, that is said and the saved
    // entry is the one read now; unchanged, it is simply saved.
    void replayedEntryReadAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reversedSince");
        QTest::newRow("work entry reversed since") << QStringLiteral("entries") << true;
        QTest::newRow("work entry as booked") << QStringLiteral("entries") << false;
        QTest::newRow("ledger entry reversed since") << QStringLiteral("vehicle-entries") << true;
        QTest::newRow("ledger entry as booked") << QStringLiteral("vehicle-entries") << false;
    }

    void replayedEntryReadAgain()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reversedSince);
        Rig rig;
        QVERIFY(rig.signInAs());
        // Opened for the ledger rows as well, although their path does not need it, so both kinds
        // start from the same state.
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        QVERIFY(rig.previewWork(kind, QJsonObject { { "expected_hash", "h-1" } }));
        const bool ledger = kind == QLatin1String("vehicle-entries");
        const QString path = ledger ? kField + kind : kField + "work-orders/" + kWork + "/" + kind;
        // The values repeat what previewWork() has sent for each kind, because an entry that comes
        // back with others is not taken as the one that was sent. The entry is shown as first
        // booked, so "reversed" is false in both.
        const QJsonObject entry = ledger
            ? QJsonObject { { "id", "ve-0400" }, { "vehicle_id", kVehicle },
                  { "occurred_on", "2026-03-02" }, { "kind", "FUEL" }, { "amount_total", "910.00" },
                  { "liters", "19.000" }, { "direction", 1 }, { "reversed", false } }
            : QJsonObject { { "id", "fe-0400" }, { "action", "USE" }, { "quantity", "2.000" },
                  { "category", "MATERIAL" }, { "total", "1300.00" }, { "reversed", false } };
        // The connection ends without an answer, once. The server may or may not have booked the
        // entry, so the write is held for a retry.
        rig.server.hangUpOnce("POST", path);
        rig.field->postWork();
        QVERIFY(rig.idle());
        QVERIFY(rig.field->pending());
        rig.server.on("POST", path,
            FakeResponse::json(QJsonObject { { "entry", entry },
                                   { "work_order", ledger ? QJsonObject() : workOrder(kWork, 4) } },
                201));
        // The list shows the entry as it stands today, while the retry is answered with the state
        // at booking. Only in the rows "reversed since" do the two differ.
        QJsonObject listed = entry;
        listed.insert("reversed", reversedSince);
        const QString list = path;
        rig.server.on("GET", list, [listed](const FakeRequest &) {
            return FakeResponse::json(QJsonObject { { "items", QJsonArray { listed } },
                { "total", 1 }, { "page", 1 }, { "pages", 1 } });
        });
        rig.server.clearRequests();
        rig.field->retry();
        QVERIFY(rig.idle());
        // The retry's answer starts another request for the list, so the outcome settles after a
        // moment and is waited for with the QTRY macros.
        QTRY_COMPARE(rig.field->property("outcomeUnknown").toBool(), false);
        QTRY_VERIFY(rig.api.inFlightCount() == 0);
        // Looked for where it is listed: a ledger entry by its vehicle and
        // day, a work entry by its work order and category.
        QList<FakeRequest> looks;
        // The post and the list share one path, so the reads are picked out by their method.
        // Exactly one is expected.
        for (const FakeRequest &request : rig.server.requestsTo(list)) {
            if (request.method == "GET")
                looks.append(request);
        }
        QCOMPARE(looks.size(), 1);
        if (ledger) {
            QCOMPARE(looks.first().queryValue("vehicle_id"), kVehicle);
            QCOMPARE(looks.first().queryValue("start_date"), QStringLiteral("2026-03-02"));
            QCOMPARE(looks.first().queryValue("end_date"), QStringLiteral("2026-03-02"));
        } else {
            QCOMPARE(looks.first().queryValue("category"), QStringLiteral("MATERIAL"));
        }
        QVERIFY(!rig.field->failed());
        // The saved entry must be the one from the list. Its "reversed" value decides between the
        // plain sentence and the one that mentions the later correction.
        const QVariantMap saved = rig.field->lastSaved().value("entry").toMap();
        QCOMPARE(saved.value("reversed").toBool(), reversedSince);
        QCOMPARE(rig.field->message(),
            reversedSince ? QStringLiteral("Saha kaydı kaydedilmiş; ardından başka bir işlemle "
                                           "ters kayıtla düzeltildi. Kayıt şimdiki hâliyle "
                                           "gösteriliyor.")
                          : kSaved);
    }

    // An entry refused as a conflict, the work order having moved on since
    // it was read, reads the order again: a new check goes on the order as
    // it stands. Any other refusal reads nothing.
    void refusedEntryReadsTheOrderAgain_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("readAgain");
        // 409 says that the work order has changed meanwhile, 422 that a value was wrong. Only
        // after the first is the revision on screen known to be old.
        QTest::newRow("conflict") << 409 << true;
        QTest::newRow("refused value") << 422 << false;
    }

    void refusedEntryReadsTheOrderAgain()
    {
        QFETCH(int, status);
        QFETCH(bool, readAgain);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        QVERIFY(rig.previewWork("entries", QJsonObject { { "expected_hash", "h-1" } }));
        const QString path = kField + "work-orders/" + kWork + "/entries";
        rig.server.on("POST", path,
            FakeResponse::error(status, QStringLiteral("İş dosyası başka bir işlemle değişti.")));
        // The order was opened with revision 3 and now stands at 5, so the revision tells
        // afterwards whether it was read again.
        rig.server.on(
            "GET", kField + "work-orders/" + kWork, FakeResponse::json(workOrder(kWork, 5)));
        rig.server.clearRequests();
        rig.field->postWork();
        QVERIFY(rig.idle());
        // Both statuses are clear refusals: nothing was booked, so nothing is held for a retry.
        QVERIFY(!rig.field->pending());
        QVERIFY(rig.field->failed());
        // Checks just the start, since more text may follow the server's sentence.
        QVERIFY(rig.field->message().startsWith(QStringLiteral("İş dosyası başka bir işlemle")));
        QCOMPARE(rig.server.requestsTo(kField + "work-orders/" + kWork).size(), readAgain ? 1 : 0);
        QCOMPARE(rig.field->workOrder().value("revision").toInt(), readAgain ? 5 : 3);
        // Reading the order again must not send the entry again. That needs a new preview.
        QCOMPARE(rig.server.requestsTo(path).size(), 1);
    }

    void uncertainOutcomeKeepsTheWriteForARetry_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");

        // The status of 200 plays no part: the connection is closed before any reply is sent.
        FakeResponse closed = FakeResponse::empty(200);
        closed.delivery = FakeResponse::Delivery::CloseWithoutReply;
        QTest::newRow("no answer") << closed << kUnknownOutcome;
        // An error with a sentence is shown with the remark that the work may have been saved
        // after all, because a 500 does not say how far the server came.
        QTest::newRow("server error")
            << FakeResponse::error(500, QStringLiteral("Geçici sunucu hatası."))
            << QStringLiteral("Geçici sunucu hatası. İşlem yine de kaydedilmiş olabilir.");
        // 402 is held like a server error and not dropped like 409 or 422, so the range of 4xx
        // alone does not decide whether a write has failed for good.
        QTest::newRow("payment required")
            << FakeResponse::error(402, QStringLiteral("Lisans süresi doldu."))
            << QStringLiteral("Lisans süresi doldu. İşlem yine de kaydedilmiş olabilir.");
        // The status says success, but the body cannot be read, so it is not known what was saved.
        QTest::newRow("success that is no JSON")
            << FakeResponse::text("kaydedildi", "text/plain") << kUnreadable;
    }

    void uncertainOutcomeKeepsTheWriteForARetry()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        QVERIFY(rig.previewWork("entries", QJsonObject { { "expected_hash", "h-1" } }));
        const QString path = kField + "work-orders/" + kWork + "/entries";
        rig.server.on("POST", path, answer);
        rig.log.clear();
        rig.field->postWork();
        // The write counts as pending from the moment it is sent, and still does after the answer
        // that settles nothing.
        QVERIFY(rig.field->pending());
        QVERIFY(rig.idle());
        QVERIFY(rig.field->pending());
        QVERIFY(rig.field->failed());
        QCOMPARE(rig.field->message(), message + kUncertain);
        QVERIFY(!rig.log.join(' ').contains("saved"));
        // The prepared request stays, but cannot be posted a second time.
        QVERIFY(!rig.field->preview().isEmpty());
        QVERIFY(!rig.field->canPost());
        // The bytes are kept to compare them with the retry. Equal bytes mean the same idempotency
        // key too, by which the server can see that it is the same write.
        const QByteArray first = rig.server.requestsTo(path).value(0).body;

        // While the write is held, nothing new starts and records stay; the day is read.
        rig.server.clearRequests();
        rig.log.clear();
        // The valid kinds and ids used here would be accepted at another time, so it is the held
        // write that stops these calls. invalidate() is among them: the preview belongs to the
        // held request and must stay.
        rig.field->load("work-orders");
        rig.field->open("work-orders", kWork);
        rig.field->members(kTeam);
        rig.field->loadWorkRecords("events");
        rig.field->saveWork(QVariantMap { { "title", "x" } });
        rig.field->prepareWork("entries", QVariantMap());
        rig.field->prepareDispatch(visitFields());
        rig.field->postWork();
        rig.field->invalidate();
        QVERIFY(rig.quiet());
        QVERIFY(rig.log.isEmpty());
        QVERIFY(!rig.field->preview().isEmpty());
        rig.field->context();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET /api/v1/field/context" });
        QVERIFY(rig.field->pending());

        rig.server.on("POST", path,
            FakeResponse::json(QJsonObject { { "entry", QJsonObject { { "id", "en-1" } } },
                { "work_order", workOrder(kWork, 9) } }));
        // The second retry comes while the first is on its way and must be ignored. A single post
        // in the list further down shows that it was.
        rig.field->retry();
        QVERIFY(rig.field->busy());
        rig.field->retry();
        QVERIFY(rig.idle());
        // The entries are listed at the same path: only the posts are writes.
        const auto posts = [&rig, &path] {
            QList<FakeRequest> sent;
            for (const FakeRequest &request : rig.server.requestsTo(path)) {
                if (request.method == "POST")
                    sent.append(request);
            }
            return sent;
        };
        const QList<FakeRequest> writes = posts();
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.last().body, first);
        QCOMPARE(writes.last().json().toObject().value("expected_hash").toString(),
            QStringLiteral("h-1"));
        QVERIFY(!rig.field->pending());
        QVERIFY(!rig.field->failed());
        QCOMPARE(rig.field->message(), kSaved);
        QCOMPARE(rig.log.count("saved work-entry"), 1);
        QVERIFY(!rig.log.contains("saved while pending"));
        // With the outcome known, the preview has done its work and goes, so the same entry cannot
        // be posted once more from it.
        QVERIFY(rig.field->preview().isEmpty());

        // Nothing is left to send again.
        rig.field->retry();
        rig.field->postWork();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QCOMPARE(posts().size(), 1);
    }

    void definiteFailureDropsTheWrite()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(
            rig.previewDispatch(QJsonObject { { "can_save", true }, { "expected_hash", "h" } }));
        // A conflict is a definite answer: the dispatch was not saved. The request is dropped, and
        // so is the preview, since a new check has to show the new situation.
        rig.server.on("POST", kField + "dispatches",
            FakeResponse::error(409, QStringLiteral("Ekip bu saatlerde başka görevde.")));
        rig.field->postDispatch();
        QVERIFY(rig.idle());
        QVERIFY(!rig.field->pending());
        QVERIFY(rig.field->failed());
        QCOMPARE(rig.field->message(), QStringLiteral("Ekip bu saatlerde başka görevde."));
        QVERIFY(rig.field->preview().isEmpty());
        QVERIFY(!rig.field->canPost());
        // Neither call has anything left to send: the write was dropped, and the preview it came
        // from is empty.
        rig.field->retry();
        rig.field->postDispatch();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QCOMPARE(rig.server.requestsTo(kField + "dispatches").size(), 1);
        QVERIFY(!rig.log.join(' ').contains("saved"));
    }

    void readsInFlightHoldEveryWrite()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Both records have to be open, or the status changes further down would be refused for
        // want of a record and not because of the read.
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        QVERIFY(rig.opened("dispatches", QJsonObject { { "id", kDispatch } }));
        // Starts with a held write, to show first that even its retry has to wait for a read. The
        // context is the one read that can start in this state.
        QVERIFY(rig.holdUncertainWrite());
        rig.server.on("GET", kField + "context", FakeResponse::json(QJsonObject()).held());
        rig.field->context();
        QVERIFY(rig.held(1));
        rig.server.clearRequests();

        rig.field->retry();
        QCOMPARE(rig.api.inFlightCount(), 1);
        QVERIFY(rig.sent().isEmpty());

        // With no write held, every write, preview and the retry wait for the read.
        rig.server.on(
            "POST", kField + "teams", FakeResponse::json(QJsonObject { { "id", kTeam } }));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        // The route answers properly now, so this retry completes the card and frees the
        // controller for the second half.
        rig.field->retry();
        QVERIFY(rig.idle());
        QVERIFY(!rig.field->pending());
        rig.server.on("GET", kField + "teams", FakeResponse::json(listAnswer(1)).held());
        rig.field->load("teams");
        QVERIFY(rig.held(1));
        rig.server.clearRequests();
        rig.log.clear();
        // With the list of teams still on its way, none of these may send or report anything. The
        // empty maps do no harm, since no request is built from them.
        rig.field->saveCard("teams", QVariantMap());
        rig.field->saveMembership(kTeam, QVariantMap());
        rig.field->saveWork(QVariantMap());
        rig.field->setStatus("COMPLETED", "");
        rig.field->workStatus("COMPLETED", "");
        rig.field->bindVehicle(QVariantMap { { "id", kVehicle } });
        rig.field->prepareDispatch(visitFields());
        rig.field->prepareWork("entries", QVariantMap());
        rig.field->prepareVehicleEntry(QVariantMap());
        rig.field->retry();
        // The one request in flight is the held list, and the log is still empty: the refusals are
        // silent.
        QCOMPARE(rig.api.inFlightCount(), 1);
        QVERIFY(rig.sent().isEmpty());
        QVERIFY(rig.log.isEmpty());
        rig.server.releaseAll();
        QVERIFY(rig.idle());
    }

    // ---- Previews -----------------------------------------------------------

    void dispatchCheckBeforeThePreview_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        const QVariantMap good = visitFields();
        QTest::newRow("1999") << withField(good, "work_date", "1999-06-01");
        QTest::newRow("2101") << withField(good, "work_date", "2101-06-01");
        QTest::newRow("8:00") << withField(good, "start_time", "8:00");
        QTest::newRow("end equals start") << withField(good, "end_time", "08:00");
        QTest::newRow("end before start") << withField(good, "end_time", "07:00");
    }

    void dispatchCheckBeforeThePreview()
    {
        QFETCH(QVariantMap, fields);
        Rig rig;
        QVERIFY(rig.signInAs());
        // A valid preview comes first, so the test can see that a refused attempt also takes the
        // old one away.
        QVERIFY(
            rig.previewDispatch(QJsonObject { { "can_save", true }, { "expected_hash", "h" } }));
        QVERIFY(rig.field->canPost());
        rig.server.clearRequests();
        rig.log.clear();
        rig.field->prepareDispatch(fields);
        // The times are checked before anything is sent, so the message is there at once and no
        // request is made.
        QVERIFY(rig.quiet());
        QVERIFY(rig.field->failed());
        QCOMPARE(rig.field->message(), kBadTimes);
        // Exactly one signal for the whole refusal. "prepared" in particular must not appear.
        QCOMPARE(rig.log, QStringList { "changed" });
        // The earlier preview is gone with the new attempt.
        QVERIFY(rig.field->preview().isEmpty());
        QVERIFY(!rig.field->canPost());
        // The visit checked earlier must not be posted in place of the one just refused.
        rig.field->postDispatch();
        QVERIFY(rig.quiet());
    }

    void dispatchPreviewAndPost()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        const QJsonObject answer { { "can_save", true }, { "expected_hash", "h-77" },
            { "conflicts", QJsonArray() }, { "team_name", "Montaj 1" } };
        rig.server.on("POST", kField + "dispatches/preview", FakeResponse::json(answer).held());
        QVariantMap fields = visitFields();
        // A hash in the form's own fields must not reach the post: the one from the preview, h-77,
        // takes its place below.
        fields.insert("expected_hash", "from-the-form");
        rig.field->prepareDispatch(fields);
        QVERIFY(rig.field->busy());
        QVERIFY(rig.held(1));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.log.count("prepared"), 1);
        QCOMPARE(rig.field->message(),
            QStringLiteral("Ekip, müşteri, plaka, saat ve çakışmaları kontrol edin."));
        QVERIFY(!rig.field->failed());
        QCOMPARE(rig.field->preview(), answer.toVariantMap());
        QVERIFY(rig.field->canPost());
        const QJsonObject sent = rig.server.lastRequest().json().toObject();
        QCOMPARE(sent.value("note"), QJsonValue(QJsonValue::Null));
        // A preview saves nothing, so it carries no key. The key is added when the dispatch is
        // posted.
        QVERIFY(!sent.contains("idempotency_key"));

        const QJsonObject saved { { "id", kDispatch }, { "dispatch_no", "SG-2025-0101" },
            { "status", "PLANNED" } };
        rig.server.on("POST", kField + "dispatches", FakeResponse::json(saved));
        rig.server.clearRequests();
        rig.log.clear();
        rig.field->postDispatch();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(),
            QStringList(
                { "POST /api/v1/field/dispatches", "GET /api/v1/field/dispatches/" + kDispatch }));
        QJsonObject posted = rig.server.requests().first().json().toObject();
        QVERIFY(isWriteKey(posted.value("idempotency_key")));
        // The post has to repeat the checked request. Its expected body is what the preview sent,
        // with only the hash changed to the server's.
        QJsonObject expected = sent;
        expected.insert("expected_hash", "h-77");
        QCOMPARE(withoutKey(posted), expected);
        QCOMPARE(rig.log.count("saved dispatches"), 1);
        QVERIFY(rig.field->preview().isEmpty());
        QVERIFY(!rig.field->canPost());
        QCOMPARE(rig.field->lastSaved(), saved.toVariantMap());
    }

    void canPostFollowsThePreview_data()
    {
        QTest::addColumn<QString>("kind"); // "dispatch" or a work kind
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("canPost");

        // For a dispatch the server's verdict decides, and a missing verdict counts as no. The
        // kinds that belong to work orders and the ledger can be posted once their preview is
        // accepted, even where the answer says can_save false or has no hash.
        QTest::newRow("dispatch that may be saved")
            << "dispatch" << QJsonObject { { "can_save", true }, { "expected_hash", "h" } } << true;
        QTest::newRow("dispatch with conflicts")
            << "dispatch"
            << QJsonObject { { "can_save", false }, { "expected_hash", "h" },
                   { "conflicts", QJsonArray { QJsonObject { { "dispatch_no", "SG-9" } } } } }
            << false;
        QTest::newRow("dispatch without a verdict")
            << "dispatch" << QJsonObject { { "expected_hash", "h" } } << false;
        QTest::newRow("work entry without a verdict")
            << "entries" << QJsonObject { { "expected_hash", "h" } } << true;
        QTest::newRow("billing the server would not allow")
            << "billing" << QJsonObject { { "can_save", false }, { "expected_hash", "h" } } << true;
        QTest::newRow("ledger entry without a hash") << "vehicle-entries" << QJsonObject() << true;
    }

    // Works with one Rig for each row, so a row's preview is the only one that canPost() can speak
    // of.
    void canPostFollowsThePreview()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, canPost);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        if (kind == "dispatch")
            QVERIFY(rig.previewDispatch(answer));
        else
            QVERIFY(rig.previewWork(kind, answer));
        QCOMPARE(rig.log.count("prepared"), 1);
        QCOMPARE(rig.field->canPost(), canPost);
        if (kind != "dispatch") {
            QCOMPARE(rig.field->message(), QStringLiteral("Önizlemeyi kontrol edip onaylayın."));
            // For these kinds the controller writes can_save as true into the preview itself, also
            // over a false from the server. A view that reads the preview then agrees with
            // canPost().
            QCOMPARE(rig.field->preview().value("can_save"), QVariant(true));
        }
    }

    void failedPreviewLeavesNothingPrepared()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Something valid is prepared first, so that the failed attempt has something to remove.
        QVERIFY(rig.previewWork("vehicle-entries", QJsonObject { { "expected_hash", "h" } }));
        QVERIFY(rig.field->canPost());
        rig.server.on("POST", kField + "vehicle-entries/preview",
            FakeResponse::error(422, QStringLiteral("Tutar geçersiz.")));
        // The new attempt ends the old preview even though it fails itself: afterwards there is
        // nothing to post.
        rig.field->prepareVehicleEntry(QVariantMap { { "amount_total", "-1" } });
        QVERIFY(rig.idle());
        QVERIFY(rig.field->failed());
        QVERIFY(rig.field->message().startsWith(QStringLiteral("Tutar geçersiz.")));
        QVERIFY(rig.field->preview().isEmpty());
        QVERIFY(!rig.field->canPost());
        rig.field->postWork();
        QCOMPARE(rig.api.inFlightCount(), 0);
    }

    void invalidateMakesAPreviewOnItsWayStale()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("POST", kField + "dispatches/preview",
            FakeResponse::json(QJsonObject { { "can_save", true }, { "expected_hash", "h" } })
                .held());
        rig.field->prepareDispatch(visitFields());
        QVERIFY(rig.held(1));
        // Does not stop the request, so the controller stays busy until the answer comes. It only
        // makes that answer count for nothing.
        rig.field->invalidate();
        QVERIFY(rig.field->busy());
        rig.log.clear();
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        // One "changed" for the end of the request, with no "prepared" and no message: the form
        // was altered meanwhile, and the check no longer fits it.
        QCOMPARE(rig.log, QStringList { "changed" });
        QVERIFY(rig.field->preview().isEmpty());
        QVERIFY(!rig.field->canPost());
        QVERIFY(rig.field->message().isEmpty());
        QVERIFY(!rig.field->failed());
    }

    void aPreviewIsPostedOnlyAsItsOwnKind()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        QVERIFY(
            rig.previewDispatch(QJsonObject { { "can_save", true }, { "expected_hash", "h" } }));
        QVERIFY(rig.field->canPost());
        rig.server.clearRequests();
        // A dispatch is prepared, so the call for work entries finds nothing of its own and sends
        // nothing. The reverse is tried below with a billing.
        rig.field->postWork();
        QVERIFY(rig.quiet());

        QVERIFY(rig.previewWork("billing", QJsonObject { { "expected_hash", "hb" } }));
        QVERIFY(rig.field->canPost());
        rig.server.clearRequests();
        rig.field->postDispatch();
        QVERIFY(rig.quiet());

        // A billing is answered with the work order itself, not with an entry beside it, and the
        // whole answer becomes the open work order.
        const QJsonObject billed = workOrder(kWork, 8);
        rig.server.on(
            "POST", kField + "work-orders/" + kWork + "/billing", FakeResponse::json(billed));
        rig.field->postWork();
        QVERIFY(rig.idle());
        QCOMPARE(
            rig.sent(), QStringList { "POST /api/v1/field/work-orders/" + kWork + "/billing" });
        // The expected body is the form's fields with the hash of the preview, "hb", added. The
        // snapshot from the preview is not sent back.
        QJsonObject billing = QJsonObject::fromVariantMap(Rig::workFields("billing"));
        billing.insert("expected_hash", "hb");
        QCOMPARE(withoutKey(rig.server.lastRequest().json().toObject()), billing);
        QCOMPARE(rig.log.count("saved work-billing"), 1);
        QCOMPARE(rig.field->workOrder(), billed.toVariantMap());
    }

    void entriesUpdateTheOpenWorkOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("savedKind");
        QTest::addColumn<int>("revision"); // of the open work order afterwards

        // "label" and the quantity are left out. A value that the entry does not list cannot
        // contradict what was sent, so the post still counts as saved.
        const QJsonObject entry { { "id", "en-1" }, { "action", "USE" } };
        QTest::newRow("work entry")
            << "entries"
            << QJsonObject { { "entry", entry }, { "work_order", workOrder(kWork, 6) } }
            << "work-entry" << 6;
        QTest::newRow("ledger entry of the open work order")
            << "vehicle-entries"
            << QJsonObject { { "entry", entry }, { "work_order", workOrder(kWork, 6) } }
            << "vehicle-entry" << 6;
        // The ledger can name any work order. An answer for another one must not replace the one
        // on screen, which keeps its revision of 3.
        QTest::newRow("ledger entry of another work order")
            << "vehicle-entries"
            << QJsonObject { { "entry", entry }, { "work_order", workOrder(kOtherWork, 6) } }
            << "vehicle-entry" << 3;
        QTest::newRow("ledger entry of no work order")
            << "vehicle-entries" << QJsonObject { { "entry", entry } } << "vehicle-entry" << 3;
    }

    void entriesUpdateTheOpenWorkOrder()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, savedKind);
        QFETCH(int, revision);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork, 3)));
        QVERIFY(rig.previewWork(kind, QJsonObject { { "expected_hash", "h" } }));
        const QString path = kind == "entries" ? kField + "work-orders/" + kWork + "/entries"
                                               : kField + "vehicle-entries";
        rig.server.on("POST", path, FakeResponse::json(answer));
        rig.field->postWork();
        QVERIFY(rig.idle());
        QCOMPARE(rig.log.count("saved " + savedKind), 1);
        // The signal passes on the whole answer, with the entry and the work order side by side.
        QCOMPARE(rig.savedRecords.last(), answer.toVariantMap());
        QCOMPARE(rig.field->workOrder().value("id").toString(), kWork);
        QCOMPARE(rig.field->workOrder().value("revision").toInt(), revision);
    }

    // A work or ledger entry's post is the person's only when the entry it
    // is answered with carries back the values sent, as the server keeps
    // them; a value the entry does not list tells nothing.
    void entriesAreSavedOnlyAsSent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("differing");

        // The amounts are written with trailing zeros, as the form sends them. The rows answer
        // with "48" and "2150.4", which are the same numbers in a shorter form.
        const QVariantMap fuel { { "kind", "FUEL" }, { "vehicle_id", kVehicle },
            { "occurred_on", "2026-03-02" }, { "liters", "48.000" }, { "amount_total", "2150.40" },
            { "document_no", "FİŞ-88121" } };
        const QVariantMap labour { { "action", "LABOR" }, { "quantity", "3" },
            { "description", "Kombi bakımı" } };
        // Values are compared as numbers where they are numbers, so 48.000 equals 48. The vehicle
        // is missing in this answer and tells nothing.
        QTest::newRow("ledger entry as the server keeps it")
            << "vehicle-entries" << fuel
            << QJsonObject { { "id", "en-1" }, { "liters", "48" }, { "amount_total", "2150.4" },
                   { "document_no", "FİŞ-88121" } }
            << QString();
        QTest::newRow("ledger entry of other litres")
            << "vehicle-entries" << fuel
            << QJsonObject { { "id", "en-1" }, { "liters", "52.500" },
                   { "document_no", "FİŞ-88121" } }
            << QStringLiteral("Yakıt litre");
        // Two values differ, and both must be named in the message, in this order. The litres are
        // not in the answer, so they are not mentioned.
        QTest::newRow("ledger entry of another vehicle and receipt")
            << "vehicle-entries" << fuel
            << QJsonObject { { "id", "en-1" }, { "vehicle_id", kNil }, { "document_no", "FİŞ-1" } }
            << QStringLiteral("Belge numarası, Araç");
        // The description comes back under another key, "label", and spaces around it do not count
        // as a difference.
        QTest::newRow("work entry as the server keeps it")
            << "entries" << labour
            << QJsonObject { { "id", "en-2" }, { "action", "LABOR" },
                   { "label", " Kombi bakımı " } }
            << QString();
        QTest::newRow("work entry of another description")
            << "entries" << labour
            << QJsonObject { { "id", "en-2" }, { "action", "LABOR" },
                   { "label", "Petek temizliği" } }
            << QStringLiteral("Açıklama");
        QTest::newRow("work entry of another action")
            << "entries" << labour
            << QJsonObject { { "id", "en-2" }, { "action", "USE" }, { "label", "Kombi bakımı" } }
            << QStringLiteral("İşlem türü");
    }

    void entriesAreSavedOnlyAsSent()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, fields);
        QFETCH(QJsonObject, entry);
        QFETCH(QString, differing);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork, 3)));
        const QString path = kind == "entries" ? kField + "work-orders/" + kWork + "/entries"
                                               : kField + "vehicle-entries";
        // The snapshot states a currency and the direction is 1 because a ledger preview needs
        // them. For a work entry the same answer does no harm.
        rig.server.on("POST", path + "/preview",
            FakeResponse::json(QJsonObject { { "expected_hash", "h" }, { "direction", 1 },
                { "snapshot", QJsonObject { { "currency", "TRY" } } } }));
        rig.field->prepareWork(kind, fields);
        QVERIFY(rig.idle());
        QVERIFY(rig.field->canPost());
        rig.server.on("POST", path,
            FakeResponse::json(
                QJsonObject { { "entry", entry }, { "work_order", workOrder(kWork, 4) } }));
        rig.log.clear();
        rig.field->postWork();
        QVERIFY(rig.idle());
        // Holds for both outcomes. Even an entry that differs is an answer, so the write is over
        // and not kept for a retry.
        QVERIFY(!rig.field->pending());
        const QString said = rig.field->message();
        if (differing.isEmpty()) {
            QCOMPARE(said, kSaved);
            QCOMPARE(rig.log.filter("saved ").size(), 1);
            return;
        }
        // Another entry under this write says nothing about the fate of the one sent, so the
        // outcome is told as unknown. The message names the fields that differ, and may not
        // contain the word for "saved".
        QVERIFY2(rig.field->failed() && rig.field->outcomeUnknown(), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("bilinmiyor")) && said.contains(differing),
            qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("kaydedil")), qPrintable(said));
        QVERIFY(rig.log.filter("saved ").isEmpty());
        // Nothing of the answer is taken as the person's: the open work
        // order stays as read, and nothing is held to post again.
        QCOMPARE(rig.field->workOrder().value("revision").toInt(), 3);
        QVERIFY(!rig.field->canPost());
        // Sending the same request again would only bring the same foreign entry, so there is
        // nothing left to retry.
        rig.field->retry();
        QCOMPARE(rig.api.inFlightCount(), 0);
    }

    void openRecordIdsTravelAsOneSegment()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The server names the opened records; their ids are not checked as UUIDs.
        QJsonObject work = workOrder(QStringLiteral("../x y"));
        rig.server.on("GET", kField + "work-orders/" + kWork, FakeResponse::json(work));
        rig.server.on("GET", kField + "dispatches/" + kDispatch,
            FakeResponse::json(QJsonObject { { "id", ".." } }));
        // The two records are of different kinds, so both can be opened together without one
        // making the other stale.
        rig.field->open("work-orders", kWork);
        rig.field->open("dispatches", kDispatch);
        QVERIFY(rig.idle());
        rig.server.clearRequests();
        rig.field->loadWorkRecords("visits");
        QVERIFY(rig.idle());
        rig.field->prepareWork("entries", QVariantMap());
        QVERIFY(rig.idle());
        rig.server.setFallback([](const FakeRequest &) { return FakeResponse::empty(404); });
        rig.field->workStatus("OPEN", "");
        QVERIFY(rig.idle());
        // The id "../x y" becomes one segment, ..%2Fx%20y, because its slash and space are
        // escaped. An id of ".." has nothing to escape and would remain a step up in the path, so
        // the status of this dispatch is not sent: the list below has no request for it.
        rig.field->setStatus("COMPLETED", "");
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(),
            QStringList(
                { "GET /api/v1/field/work-orders/..%2Fx%20y/visits?page_size=20&page_number=1",
                    "POST /api/v1/field/work-orders/..%2Fx%20y/entries/preview",
                    "POST /api/v1/field/work-orders/..%2Fx%20y/status" }));
    }

    // ---- Service report ------------------------------------------------------

    void serviceReport_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("target"); // in a folder with "rapor.pdf" and "klasor/"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("file"); // the target's bytes afterwards

        const FakeResponse pdf = FakeResponse::text(kPdf, "application/pdf");
        // What contentsOf() is expected to give where there is no file to read, for a missing path
        // as well as for a folder.
        const QByteArray none("<none>");
        QTest::newRow("a new file") << pdf << "IS-2025-0042.pdf" << kPdfSaved << kPdf;
        QTest::newRow("an older report replaced") << pdf << "rapor.pdf" << kPdfSaved << kPdf;
        // A sign-in page sent under the PDF type. The type alone is not enough: the bytes are
        // looked at, and the older report keeps its content.
        QTest::newRow("bytes that are no PDF")
            << FakeResponse::text("<html>Oturum açın</html>", "application/pdf") << "rapor.pdf"
            << kPdfNotSaved << QByteArray("eski");
        // The other way round: real PDF bytes under another type. This is refused as an answer,
        // with the general sentence, before it comes to saving.
        QTest::newRow("another type") << FakeResponse::text(kPdf, "application/octet-stream")
                                      << "rapor.pdf" << kGeneric << QByteArray("eski");
        QTest::newRow("server failure")
            << FakeResponse::error(409, QStringLiteral("İş dosyasının sonucu girilmedi."))
            << "yeni.pdf" << QStringLiteral("İş dosyasının sonucu girilmedi.") << none;
        QTest::newRow("a missing folder") << pdf << "yok/rapor.pdf" << kPdfNotSaved << none;
        QTest::newRow("a folder in the file's place") << pdf << "klasor" << kPdfNotSaved << none;
    }

    void serviceReport()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, target);
        QFETCH(QString, message);
        QFETCH(QByteArray, file);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        QTemporaryDir dir;
        // An older report and a folder are there in each row, so that a row can replace the one,
        // run into the other, or leave both alone.
        QVERIFY(TestSupport::writeFile(dir.filePath("rapor.pdf"), "eski"));
        QVERIFY(QDir(dir.path()).mkdir("klasor"));
        rig.server.on("GET", kField + "work-orders/" + kWork + "/report.pdf", answer);
        rig.server.clearRequests();
        rig.log.clear();
        rig.field->saveWorkPdf(QUrl::fromLocalFile(dir.filePath(target)));
        QVERIFY(rig.field->busy());
        QVERIFY(rig.idle());
        const bool saved = message == kPdfSaved;
        QCOMPARE(rig.field->message(), message);
        QCOMPARE(rig.field->failed(), !saved);
        QCOMPARE(TestSupport::contentsOf(dir.filePath(target)), file);
        // The listing of the folder must match exactly. A temporary or half-written file left
        // behind by the saving would show up here.
        QStringList entries { "klasor", "rapor.pdf" };
        if (saved && !entries.contains(target))
            entries << target;
        entries.sort();
        QCOMPARE(TestSupport::entriesOf(dir.path()), entries);
        // A report saved under another name, or not saved, must not touch the older one beside it.
        if (target != "rapor.pdf")
            QCOMPARE(TestSupport::contentsOf(dir.filePath("rapor.pdf")), QByteArray("eski"));

        QCOMPARE(
            rig.sent(), QStringList { "GET /api/v1/field/work-orders/" + kWork + "/report.pdf" });
        // The request asks for a PDF, unlike the other reads, which expect JSON.
        QCOMPARE(rig.server.lastRequest().header("Accept"), QByteArray("application/pdf"));
        // The report has no signal of its own, and the open work order stays.
        QCOMPARE(rig.log.count("changed"), rig.log.size());
        // The controller reports a download through "changed" and its message alone, so the open
        // work order has to be the one read before.
        QCOMPARE(rig.field->workOrder(), workOrder(kWork).toVariantMap());
    }

    void serviceReportBrokenOffKeepsTheOldFile()
    {
        // Declared before the rig and therefore destroyed after it: the controller only points to
        // this saver.
        FailingFileSaver failing;
        Rig rig(&failing);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("rapor.pdf"), "eski"));
        rig.server.on("GET", kField + "work-orders/" + kWork + "/report.pdf",
            FakeResponse::text(kPdf, "application/pdf"));
        rig.field->saveWorkPdf(QUrl::fromLocalFile(dir.filePath("rapor.pdf")));
        QVERIFY(rig.idle());
        QVERIFY(rig.field->failed());
        QCOMPARE(rig.field->message(), kPdfNotSaved);
        QCOMPARE(TestSupport::contentsOf(dir.filePath("rapor.pdf")), QByteArray("eski"));
        // The write broke off part way. The old report must be whole, and nothing unfinished may
        // lie beside it.
        QCOMPARE(TestSupport::entriesOf(dir.path()), QStringList { "rapor.pdf" });
        // Ends the controller while the saver it points to is still there.
        rig.field.reset();
    }

    // A "content" document is downloaded, then fails at the write without
    // creating a file named after the address.
    void serviceReportToAContentDocument()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        rig.server.on("GET", kField + "work-orders/" + kWork + "/report.pdf",
            FakeResponse::text(kPdf, "application/pdf"));
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        // A file named after the address would be created relative to the current folder. Moving
        // into an empty one makes such a file visible to the last check.
        QVERIFY(QDir::setCurrent(dir.path()));
        rig.field->saveWorkPdf(QUrl("content:rapor.pdf"));
        // Kept in a variable and not checked at once: QVERIFY leaves the function on failure, and
        // the process would then stay in a folder that is deleted with the test. The current
        // folder is put back first.
        const bool settled = rig.idle();
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(settled);
        // The target is turned down at the writing, not earlier: the report has been downloaded
        // once by then.
        QCOMPARE(rig.server.requestsTo(kField + "work-orders/" + kWork + "/report.pdf").size(), 1);
        QVERIFY(rig.field->failed());
        QCOMPARE(rig.field->message(), kPdfNotSaved);
        QVERIFY(TestSupport::entriesOf(dir.path()).isEmpty());
    }

    void serviceReportIsRefusedSilently()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QTemporaryDir dir;
        const QUrl local = QUrl::fromLocalFile(dir.filePath("rapor.pdf"));
        rig.field->saveWorkPdf(local); // no work order is open
        QVERIFY(rig.quiet());

        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        rig.server.clearRequests();
        rig.log.clear();
        // Two remote addresses, one without a scheme and an empty one. None of them names a local
        // file, so nothing is downloaded and nothing is said.
        for (const QUrl &target : { QUrl("https://example.com/rapor.pdf"),
                 QUrl("ftp://127.0.0.1/rapor.pdf"), QUrl("rapor.pdf"), QUrl() })
            rig.field->saveWorkPdf(target);
        QVERIFY(rig.quiet());
        QVERIFY(rig.log.isEmpty());

        // Not while a read is on its way, nor while a write is held.
        rig.server.on("GET", kField + "context", FakeResponse::json(QJsonObject()).held());
        rig.field->context();
        QVERIFY(rig.held(1));
        // The call is dropped, not queued: the count stays at the one held read, and no file is
        // found at the end.
        rig.field->saveWorkPdf(local);
        QCOMPARE(rig.api.inFlightCount(), 1);
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QVERIFY(rig.holdUncertainWrite());
        rig.server.clearRequests();
        rig.field->saveWorkPdf(local);
        QVERIFY(rig.quiet());
        QVERIFY(TestSupport::entriesOf(dir.path()).isEmpty());
    }

    // ---- Session ------------------------------------------------------------

    void signOutDropsEverythingButTheDay()
    {
        // Gathers as much state as one session can hold: the day, a record of two kinds, a
        // listing, a preview, a write without a known outcome and a read on its way.
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kField + "context",
            FakeResponse::json(QJsonObject { { "today", "2025-03-14" } }));
        rig.field->context();
        QVERIFY(rig.idle());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        QVERIFY(rig.opened("teams", QJsonObject { { "id", kTeam } }));
        rig.field->load("teams");
        QVERIFY(rig.idle());
        QVERIFY(rig.previewWork("entries", QJsonObject { { "expected_hash", "h" } }));
        // A 502 leaves the outcome open, so the write and its preview are held. Signing out has to
        // drop both.
        rig.server.on(
            "POST", kField + "work-orders/" + kWork + "/entries", FakeResponse::empty(502));
        rig.field->postWork();
        QVERIFY(rig.idle());
        QVERIFY(rig.field->pending());
        rig.server.on("GET", kField + "teams", FakeResponse::json(listAnswer(3)).held());
        rig.field->load("teams"); // refused: a write is held
        // The held answer carries a later day, 2025-03-20. Should it be applied after signing out,
        // today() would show it.
        rig.server.on("GET", kField + "context",
            FakeResponse::json(QJsonObject { { "today", "2025-03-20" } }).held());
        rig.field->context();
        QVERIFY(rig.held(1));

        rig.log.clear();
        rig.session->logout();
        // Signing out gives exactly these two signals in this order, even though several things
        // are dropped.
        QCOMPARE(rig.log, QStringList({ "changed", "reset" }));
        QCOMPARE(rig.field->today(), QStringLiteral("2025-03-14"));
        QVERIFY(!rig.field->busy());
        QVERIFY(!rig.field->pending());
        QVERIFY(!rig.field->failed());
        QVERIFY(!rig.field->canPost());
        QVERIFY(rig.field->message().isEmpty());
        // Getters that were not filled above are checked too, so the loop stays right when a later
        // change to the setup fills them.
        for (const QVariantMap &map :
            { rig.field->directory(), rig.field->team(), rig.field->vehicle(),
                rig.field->dispatch(), rig.field->workOrder(), rig.field->workRecords(),
                rig.field->memberships(), rig.field->preview(), rig.field->lastSaved() })
            QVERIFY(map.isEmpty());

        // An answer of the old session never arrives.
        rig.log.clear();
        // The answer is let go only after the session has ended. drained() waits for it, so the
        // empty log means that it was ignored, not that it was late.
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QVERIFY(rig.log.isEmpty());
        QCOMPARE(rig.field->today(), QStringLiteral("2025-03-14"));

        // The next session has no write to retry, and no listing to page.
        QVERIFY(rig.signInAs());
        rig.server.clearRequests();
        // A retry must not carry a write of the last session into this one. The paging calls have
        // no listing to start from and are refused as well.
        rig.field->retry();
        rig.field->postWork();
        rig.field->page(2);
        rig.field->reload();
        QVERIFY(rig.quiet());
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        WrongShapes::addColumns();
        // Each operation gets its own set of damaged bodies, chosen by the shape it expects: a
        // list with its envelope, or a single record. The name in the first argument selects the
        // branch in the test.
        WrongShapes::addRows("list", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("work records", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("open", AnswerReader::Shape::Object);
        WrongShapes::addRows("preview", AnswerReader::Shape::Object);
        WrongShapes::addRows("save", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        // The content type is the right one and only the body is wrong, so the answer is judged by
        // its shape.
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.idle());
        rig.server.on("GET", kField + "teams", FakeResponse::json(listAnswer(3, 3)));
        rig.field->load("teams", {}, 1);
        QVERIFY(rig.idle());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        const QVariantMap directory = rig.field->directory();
        // Not constant like the listing, because one branch expects something else: a different
        // work order that fails to open leaves none on screen.
        QVariantMap work = rig.field->workOrder();
        QCOMPARE(ids(directory).size(), 3);

        if (op == "list") {
            rig.server.on("GET", kField + "teams", wrong);
            rig.field->load("teams", {}, 1);
            QVERIFY(rig.idle());
            // The same list read again keeps its rows.
            QCOMPARE(rig.field->directory(), directory);
        } else if (op == "work records") {
            rig.server.on("GET", kField + "work-orders/" + kWork + "/visits", wrong);
            rig.field->loadWorkRecords("visits");
        } else if (op == "open") {
            rig.server.on("GET", kField + "work-orders/" + kOtherWork, wrong);
            rig.field->open("work-orders", kOtherWork);
            work.clear();
        } else if (op == "preview") {
            rig.server.on("POST", kField + "dispatches/preview", wrong);
            rig.field->prepareDispatch(visitFields());
            QVERIFY(rig.idle());
            QVERIFY(rig.field->preview().isEmpty());
            QVERIFY(!rig.field->canPost());
        } else if (op == "save") {
            // A card whose answer cannot be used may have been stored, so it is held and not
            // dropped. This branch finishes by itself, as the common checks at the end expect no
            // pending write.
            rig.server.on("POST", kField + "teams", wrong);
            rig.field->saveCard(
                "teams", QVariantMap { { "code", "EK-01" }, { "name", "Montaj 1" } });
            QVERIFY(rig.idle());
            QCOMPARE(rig.field->message(), WrongShapes::writeSentence() + kUncertain);
            QVERIFY(rig.field->failed());
            QVERIFY(rig.field->pending());
            QVERIFY(rig.field->lastSaved().isEmpty());
            QVERIFY(rig.log.filter("saved").isEmpty());
            const QByteArray sent = rig.server.lastRequest().body;
            rig.server.on("POST", kField + "teams",
                FakeResponse::json(QJsonObject { { "id", kTeam }, { "code", "EK-01" } }));
            rig.server.clearRequests();
            rig.field->retry();
            QVERIFY(rig.idle());
            // The retry repeats the same bytes and with them the same key, so a card that was
            // stored the first time can be recognised.
            QCOMPARE(rig.server.requestsTo(kField + "teams").value(0).body, sent);
            QVERIFY(!rig.field->pending());
            return;
        }
        QVERIFY(rig.idle());
        QVERIFY2(WrongShapes::unusable(rig.field->message()), qPrintable(rig.field->message()));
        QVERIFY(rig.field->failed());
        QVERIFY(!rig.field->pending());
        QCOMPARE(rig.field->directory(), directory);
        QCOMPARE(rig.field->workOrder(), work);
        // Holds for each operation that gets this far: no visits were stored, whether they were
        // asked for and damaged or not asked for at all.
        QVERIFY(ids(rig.field->workRecords()).isEmpty());
    }

    // A dispatch or a work entry answered with values of other types than the
    // record has is held as a write whose outcome is unknown: nothing is
    // shown as saved, the open work order stays, and the same request
    // completes it.
    void wrongTypedWriteIsHeld_data()
    {
        WrongShapes::addColumns();
        // The good answer comes first, then the values to be replaced by ones of another type. A
        // dotted name such as entry.id reaches into the nested object.
        WrongShapes::addTypedRows("dispatch",
            QJsonObject { { "id", kDispatch }, { "dispatch_no", "SG-2025-0101" },
                { "status", "PLANNED" }, { "revision", 1 },
                { "snapshot", QJsonObject { { "team_name", "Montaj 1" } } } },
            { "id", "dispatch_no", "status", "revision", "snapshot" });
        WrongShapes::addTypedRows("entry",
            QJsonObject { { "entry", QJsonObject { { "id", "en-1" }, { "action", "USE" } } },
                { "work_order", workOrder(kWork, 6) } },
            { "entry", "entry.id", "work_order", "work_order.id", "work_order.revision" });
    }

    void wrongTypedWriteIsHeld()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        // Remembered to show that even a damaged answer with a work order in it changes nothing on
        // screen.
        const QVariantMap work = rig.field->workOrder();
        QString path;
        if (op == "dispatch") {
            QVERIFY(rig.previewDispatch(
                QJsonObject { { "can_save", true }, { "expected_hash", "h" } }));
            path = kField + "dispatches";
        } else {
            QVERIFY(rig.previewWork("entries", QJsonObject { { "expected_hash", "h" } }));
            path = kField + "work-orders/" + kWork + "/entries";
        }
        rig.server.on("POST", path, FakeResponse::text(body, "application/json"));
        rig.server.clearRequests();
        rig.log.clear();
        if (op == "dispatch")
            rig.field->postDispatch();
        else
            rig.field->postWork();
        QVERIFY(rig.idle());
        QVERIFY(rig.field->pending());
        QVERIFY(rig.field->failed());
        QCOMPARE(rig.field->message(), WrongShapes::writeSentence() + kUncertain);
        QVERIFY(rig.log.filter("saved").isEmpty());
        QVERIFY(rig.field->lastSaved().isEmpty());
        QVERIFY(rig.field->dispatch().isEmpty());
        QCOMPARE(rig.field->workOrder(), work);
        // Only the post itself left. A dispatch known to be saved would have been read again, and
        // this one is not known to be.
        QCOMPARE(rig.sent(), QStringList { "POST " + path });

        const QByteArray sent = rig.server.lastRequest().body;
        // The good answer to the repeated request. It may be shorter than the one in the table:
        // what matters is that the values present have the right types.
        rig.server.on("POST", path,
            FakeResponse::json(op == "dispatch"
                    ? QJsonObject { { "id", kDispatch }, { "dispatch_no", "SG-2025-0101" } }
                    : QJsonObject { { "entry", QJsonObject { { "id", "en-1" } } },
                        { "work_order", workOrder(kWork, 6) } }));
        rig.server.clearRequests();
        rig.field->retry();
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestsTo(path).value(0).body, sent);
        QVERIFY(!rig.field->pending());
        // One signal for two posts, since the first answer proved nothing.
        QCOMPARE(rig.log.filter("saved").size(), 1);
    }

    // A preview answered with values of other types than its review shows
    // is a failed check: no review is prepared from it, nothing can be
    // posted, and the open work order stays.
    void wrongTypedPreviewPreparesNothing_data()
    {
        WrongShapes::addColumns();
        // These are the values the review shows for a dispatch. A number in a name is a position
        // in a list, so crew.0.name is the name of the first crew member.
        WrongShapes::addTypedRows("dispatches",
            QJsonObject { { "period", "14.03.2025 08:00 – 12:00" }, { "team_name", "Montaj 1" },
                { "plate", "34ABC123" }, { "customer_name", "Boğaziçi Sitesi" },
                { "address", "Çamlık Sok. 12" }, { "can_save", true },
                { "crew", QJsonArray { QJsonObject { { "name", "Mehmet Yılmaz" } } } },
                { "conflicts",
                    QJsonArray { QJsonObject {
                        { "dispatch_no", "SG-2025-0129" }, { "plate", "34ABC123" } } } },
                { "expected_hash", "h" } },
            { "period", "team_name", "plate", "customer_name", "address", "can_save", "crew",
                "crew.0.name", "conflicts.0.dispatch_no", "expected_hash" });
        WrongShapes::addTypedRows("entries",
            QJsonObject { { "quantity", "1.000" }, { "billable", true }, { "expected_hash", "h" },
                { "snapshot",
                    QJsonObject { { "line", QJsonObject { { "grand_total", "1140.00" } } },
                        { "allocated_before", "1.000" }, { "allocated_after", "0.000" },
                        { "reason", "Kalan kimyasal" } } } },
            { "quantity", "billable", "expected_hash", "snapshot", "snapshot.line.grand_total",
                "snapshot.allocated_before", "snapshot.allocated_after", "snapshot.reason" });
        // Fewer names are listed than the answer has values: just those named here are replaced,
        // and the rest of the answer stays as it is.
        WrongShapes::addTypedRows("billing",
            QJsonObject { { "expected_hash", "h" },
                { "snapshot",
                    QJsonObject { { "currency", "TRY" }, { "grand_total", "12780.00" },
                        { "lines", QJsonArray { QJsonObject { { "line_total", "6850.00" } } } },
                        { "payment_terms",
                            QJsonObject {
                                { "mode", "TERM" }, { "due_date", "2025-04-15" } } } } } },
            { "snapshot.grand_total", "snapshot.lines", "snapshot.payment_terms",
                "snapshot.payment_terms.mode", "snapshot.payment_terms.due_date" });
        WrongShapes::addTypedRows("vehicle-entries",
            QJsonObject { { "kind", "FUEL" }, { "occurred_on", "2025-03-14" },
                { "amount_total", "1980.00" }, { "liters", "41.250" }, { "direction", 1 },
                { "expected_hash", "h" },
                { "snapshot",
                    QJsonObject { { "currency", "TRY" }, { "label", "Yakıt" },
                        { "plate", "34ABC123" }, { "work_no", "IS-2025-0042" },
                        { "unit_price", "48.00" } } } },
            { "kind", "occurred_on", "amount_total", "liters", "direction", "snapshot.currency",
                "snapshot.label", "snapshot.plate", "snapshot.unit_price" });
    }

    void wrongTypedPreviewPreparesNothing()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("work-orders", workOrder(kWork)));
        const QVariantMap work = rig.field->workOrder();
        // Dispatches and ledger entries are previewed at their own path, the other two kinds under
        // the open work order.
        const QString path = op == "dispatches" || op == "vehicle-entries"
            ? kField + op + "/preview"
            : kField + "work-orders/" + kWork + "/" + op + "/preview";
        rig.server.on("POST", path, FakeResponse::text(body, "application/json"));
        rig.log.clear();
        if (op == "dispatches")
            rig.field->prepareDispatch(visitFields());
        else
            rig.field->prepareWork(op, QVariantMap { { "action", "USE" }, { "quantity", "2" } });
        QVERIFY(rig.idle());
        // The damaged answer is not asked for a second time.
        QCOMPARE(rig.server.requestsTo(path).size(), 1);
        QVERIFY(rig.field->failed());
        QVERIFY2(WrongShapes::unusable(rig.field->message()), qPrintable(rig.field->message()));
        QVERIFY(!rig.log.contains("prepared"));
        QVERIFY(rig.field->preview().isEmpty());
        QVERIFY(!rig.field->canPost());
        QVERIFY(!rig.field->pending());
        QCOMPARE(rig.field->workOrder(), work);
        // Nothing prepared can be posted.
        rig.server.clearRequests();
        // Both calls are tried, whichever kind the row is about: with no preview of either kind,
        // neither may send.
        rig.field->postDispatch();
        rig.field->postWork();
        QVERIFY(rig.quiet());
    }

    void listCountsOnlyTheRecordsShown()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.idle());
        // Written as raw text to put a null between the records. There are six rows and no total,
        // so counting the rows as they came would give 6 and not 5.
        rig.server.on("GET", kField + "teams",
            FakeResponse::text(
                R"({"items":[{"id":"r-1"},null,{"id":"r-2"},{"id":"r-3"},{"id":"r-4"},{"id":"r-5"}]})",
                "application/json"));
        rig.field->load("teams", {}, 1);
        QVERIFY(rig.idle());
        QCOMPARE(ids(rig.field->directory()).size(), 5);
        QCOMPARE(rig.field->directory().value("total").toInt(), 5);
        QCOMPARE(rig.field->directory().value("pages").toInt(), 1);
    }
};

// Supplies main(), which runs the slots above as tests. The moc file is included below because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestFieldController)

#include "tst_fieldcontroller.moc"
