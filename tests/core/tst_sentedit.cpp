/*
 * Pins down how a record read back from a server is compared with the values a write sent, and
 * what is concluded from it. Each `_data` function fills a table, and the function of the same
 * name runs every row through `SentEdit` and compares the outcome. The cases climb from single
 * decimals and values, through whole records with nested lines, to verdicts on a create and on a
 * change about to go again. What counts as equal is set by a `Rules` value, so some rows differ
 * from their neighbours in the rules alone.
 */
#include "SentEdit.h"

#include <QJsonDocument>
#include <QTest>

// Lets a `Rules` value be a column of a test table, whose cells are stored by metatype. It has to
// stand outside any namespace and ahead of the first `addColumn` that names the type.
Q_DECLARE_METATYPE(SentEdit::Rules)

namespace {

// Text that does not parse gives an empty object and no error, so a slip in a JSON literal shows
// up as a failed comparison in the rows that use it.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A quote revision as the server keeps it, and the rules a quote save is
// looked for in it by.
const char *const kRecord = R"({
    "id": "q-1", "revision": 3, "title": "Mutfak dolabı", "notes": null,
    "issuer_details": "", "customer_id": "c-1",
    "fx_snapshot": { "currency": "EUR", "rate": "37.5890", "source": "TCMB" },
    "lines": [
        { "line_type": "PRODUCT", "product_id": "p-1", "quantity": "2.000",
          "unit_price_net": "12.5000", "discount_rate": "0.0000", "tax_rate_id": "kdv-20",
          "description_snapshot": "Menteşe", "unit_snapshot": "adet" },
        { "line_type": "LABOR", "product_id": null, "quantity": "1.500",
          "unit_price_net": "400.0000", "discount_rate": "10", "tax_rate_id": null,
          "description_snapshot": "Montaj", "unit_snapshot": "saat" }
    ]
})";

// The rules reach into nested records: `rate` sits inside `fx`, while `price_mode`, `quantity` and
// the renamed `description` and `unit` sit inside each line.
SentEdit::Rules quoteRules()
{
    SentEdit::Rules rules;
    rules.ignored = QStringList { "expected_revision", "idempotency_key", "price_mode" };
    // Pairs run from the name sent to the name the record keeps. Without them `fx` would be looked
    // up under its own name, which the record lacks, and would count as a difference.
    rules.renamed = { { "fx", "fx_snapshot" }, { "description", "description_snapshot" },
        { "unit", "unit_snapshot" } };
    rules.decimals = QStringList { "quantity", "unit_price_net", "discount_rate", "rate" };
    // Keys are listed by the name sent, not the one kept: a null `unit` passes against the
    // record's `unit_snapshot` of "adet". A null sent for one of these leaves the choice to the
    // server, so whatever the record holds is accepted.
    rules.serverFilled = QStringList { "unit_price_net", "unit", "description" };
    return rules;
}

} // namespace

// Whether a record read again carries what a write sent: the one comparison
// every controller makes after a resend was refused as a conflict.
class TestSentEdit : public QObject
{
    Q_OBJECT

private slots:
    // Two texts are the same decimal when sign and digits agree once outer blanks, leading zeros
    // and trailing zeros of the fraction are dropped. A text that is not a plain decimal equals
    // nothing, so such a row expects false even where a reader would see the same number.
    void decimalsOnTheirDigits_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("trailing zeros") << "12.5"
                                        << "12.5000" << true;
        QTest::newRow("whole and its fraction") << "2"
                                                << "2.000" << true;
        QTest::newRow("leading zeros") << "007.50"
                                       << "7.5" << true;
        // Zero has no sign here: "-0.000" loses its zeros and must then lose its minus too, or it
        // would differ from "0".
        QTest::newRow("zero and its sign") << "-0.000"
                                           << "0" << true;
        QTest::newRow("negative") << "-3.10"
                                  << "-3.1" << true;
        QTest::newRow("sign differs") << "-3.1"
                                      << "3.1" << false;
        QTest::newRow("last digit") << "0.1000"
                                    << "0.1001" << false;
        // Beyond a double's digits: two numbers a double would take as one.
        QTest::newRow("beyond a double") << "99999999999999.9999"
                                         << "100000000000000" << false;
        QTest::newRow("blanks around") << " 4.50 "
                                       << "4.5" << true;
        QTest::newRow("decimal comma") << "1,5"
                                       << "1.5" << false;
        // An exponent is not read as a number, though 1e2 is 100 in arithmetic; a parser that goes
        // through a double would get this row wrong.
        QTest::newRow("exponent") << "1e2"
                                  << "100" << false;
        QTest::newRow("point without fraction") << "12."
                                                << "12" << false;
        // Two empty texts are not the same decimal, although they are the same text. Blank against
        // blank is settled by `holds`, which knows about missing values.
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void decimalsOnTheirDigits()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(SentEdit::sameDecimal(a, b), same);
        // The comparison must not depend on which side was sent, so each pair is tried both ways
        // round.
        QCOMPARE(SentEdit::sameDecimal(b, a), same);
    }

    void valueHeld_data()
    {
        // The `sent` and `held` columns are not interchangeable: what was sent may be less than
        // what is held, as the nested record rows show. An undefined value stands for a key the
        // record does not have.
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<QJsonValue>("held");
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<bool>("holds");
        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("null for null") << null << null << false << true;
        QTest::newRow("null for missing")
            << null << QJsonValue(QJsonValue::Undefined) << false << true;
        // Null, a missing key, an empty text and a text of blanks all mean "no value", so a
        // cleared field is held in whichever of these forms the record gives it back.
        QTest::newRow("null for blank") << null << QJsonValue(" ") << false << true;
        QTest::newRow("null for a text") << null << QJsonValue("Not") << false << false;
        QTest::newRow("blank for missing")
            << QJsonValue("") << QJsonValue(QJsonValue::Undefined) << false << true;
        QTest::newRow("blank for null") << QJsonValue(" ") << null << false << true;
        QTest::newRow("text kept trimmed")
            << QJsonValue("Ege Cam ") << QJsonValue("Ege Cam") << false << true;
        QTest::newRow("other text")
            << QJsonValue("Ege Cam") << QJsonValue("Ege Cam A.Ş.") << false << false;
        QTest::newRow("text missing")
            << QJsonValue("Ege") << QJsonValue(QJsonValue::Undefined) << false << false;
        // Texts that only look like numbers keep their zeros.
        QTest::newRow("number-like text")
            << QJsonValue("0123") << QJsonValue("123") << false << false;
        QTest::newRow("decimal") << QJsonValue("2") << QJsonValue("2.000") << true << true;
        // The record may give a decimal as a JSON number while the write sent it as text; with the
        // decimal flag set, "12.5" and the number 12.5 still match.
        QTest::newRow("decimal held as a number")
            << QJsonValue("12.5") << QJsonValue(12.5) << true << true;
        QTest::newRow("other decimal") << QJsonValue("2") << QJsonValue("2.001") << true << false;
        QTest::newRow("flag") << QJsonValue(false) << QJsonValue(false) << false << true;
        // Types are not converted outside decimals: the flag false and the text "false" are
        // different values.
        QTest::newRow("flag as text") << QJsonValue(false) << QJsonValue("false") << false << false;
        QTest::newRow("whole number") << QJsonValue(3) << QJsonValue(3) << false << true;
        // A nested record may hold more than was sent. The extra `district` is passed over,
        // because only the keys sent are asked about.
        QTest::newRow("nested record")
            << QJsonValue(QJsonObject { { "city", "İzmir" } })
            << QJsonValue(QJsonObject { { "city", "İzmir" }, { "district", "Bornova" } }) << false
            << true;
        QTest::newRow("nested record differs")
            << QJsonValue(QJsonObject { { "city", "İzmir" } })
            << QJsonValue(QJsonObject { { "city", "Manisa" } }) << false << false;
        QTest::newRow("list") << QJsonValue(QJsonArray { "A", "B" })
                              << QJsonValue(QJsonArray { "A", "B" }) << false << true;
        // Lists are compared by position, so the same two entries the other way round are not
        // held.
        QTest::newRow("list in another order")
            << QJsonValue(QJsonArray { "A", "B" }) << QJsonValue(QJsonArray { "B", "A" }) << false
            << false;
    }

    void valueHeld()
    {
        QFETCH(QJsonValue, sent);
        QFETCH(QJsonValue, held);
        QFETCH(bool, decimal);
        QFETCH(bool, holds);
        QCOMPARE(SentEdit::holds(sent, held, decimal), holds);
    }

    // A quote save against the revision the server holds: header, currency
    // and lines, each key under the name the record keeps it by.
    void recordCarriesTheEdit_data()
    {
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<SentEdit::Rules>("rules");
        QTest::addColumn<bool>("carried");
        // The same quote as `kRecord` in the form a client sends it: short decimals, the sent
        // names, null for the blank `issuer_details`, and keys the record never shows, such as
        // `expected_revision` and `price_mode`. Each row below copies it and changes one thing, so
        // a failing row points at one rule.
        const QJsonObject saved = object(R"({
            "title": "Mutfak dolabı", "customer_id": "c-1", "notes": null,
            "issuer_details": null, "expected_revision": 2,
            "fx": { "currency": "EUR", "rate": "37.589" },
            "lines": [
                { "line_type": "PRODUCT", "product_id": "p-1", "quantity": "2",
                  "unit_price_net": "12.5", "discount_rate": "0", "tax_rate_id": "kdv-20",
                  "description": "Menteşe", "unit": null, "price_mode": "CARD" },
                { "line_type": "LABOR", "product_id": null, "quantity": "1.5",
                  "unit_price_net": "400", "discount_rate": "10", "tax_rate_id": null,
                  "description": "Montaj", "unit": "saat" }
            ]
        })");
        const SentEdit::Rules rules = quoteRules();
        QTest::newRow("the edit saved") << saved << rules << true;

        QJsonObject title = saved;
        title.insert("title", "Mutfak dolabı B");
        QTest::newRow("another title") << title << rules << false;

        QJsonObject notes = saved;
        notes.insert("notes", "Teslim haftaya");
        QTest::newRow("notes the record lacks") << notes << rules << false;

        QJsonObject rate = saved;
        // The digits are those of the record's 37.5890 with the point moved one place, so a
        // comparison that dropped the point would wrongly accept it.
        rate.insert("fx", QJsonObject { { "currency", "EUR" }, { "rate", "3.7589" } });
        QTest::newRow("another rate") << rate << rules << false;

        QJsonArray lines = saved.value("lines").toArray();
        QJsonObject quantity = lines.at(1).toObject();
        // Only the second line changes, 1.25 against the record's 1.500, so the comparison has to
        // go past a first line that matches.
        quantity.insert("quantity", "1.25");
        QJsonObject changed = saved;
        changed.insert("lines", QJsonArray { lines.at(0), quantity });
        QTest::newRow("another quantity") << changed << rules << false;

        QJsonObject fewer = saved;
        // The one line sent matches the record's first, yet the record has two. Unlike the extra
        // keys of a nested record, extra entries in a list count as a difference, or a save that
        // removed a line would look done when it was not.
        fewer.insert("lines", QJsonArray { lines.at(0) });
        QTest::newRow("a line fewer") << fewer << rules << false;

        // A line without a price takes the card's: any price holds it.
        QJsonObject card = lines.at(0).toObject();
        // Null would not match the record's 12.5000 by itself; it passes because `unit_price_net`
        // is among the `serverFilled` keys.
        card.insert("unit_price_net", QJsonValue::Null);
        QJsonObject priced = saved;
        priced.insert("lines", QJsonArray { card, lines.at(1) });
        QTest::newRow("price left to the server") << priced << rules << true;

        // The keys chosen are the quote's own: its lines are looked at whole.
        SentEdit::Rules header = rules;
        // `only` narrows the top level and is not carried down into the lines. `quantity` is not
        // among the chosen keys, yet the changed quantity in the next row must still be found.
        header.only = QStringList { "title", "lines" };
        QTest::newRow("lines under the header's keys") << changed << header << false;
        QTest::newRow("header and lines chosen") << saved << header << true;

        // Without the rules the record's names and digits tell nothing.
        QTest::newRow("keys under other names") << saved << SentEdit::Rules {} << false;
    }

    void recordCarriesTheEdit()
    {
        QFETCH(QJsonObject, sent);
        QFETCH(SentEdit::Rules, rules);
        QFETCH(bool, carried);
        // `carries` and `differing` are asked with the same record, edit and rules, so that the
        // two cannot drift apart: a page that shows a conflict must have at least one key to name.
        QCOMPARE(SentEdit::carries(object(kRecord), sent, rules), carried);
        // What differs is empty exactly when the record carries the edit.
        QCOMPARE(SentEdit::differing(object(kRecord), sent, rules).isEmpty(), carried);
    }

    // What a page names when it says what differs: the keys sent that the
    // record holds otherwise, looked at as `carries` looks at them.
    void whatDiffers_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<SentEdit::Rules>("rules");
        QTest::addColumn<QStringList>("differing");
        const QJsonObject settings = object(R"({
            "revision": 6, "enabled": true, "terminal_id": "AV9", "username": "baska-kisi",
            "departments": [ { "tax_rate": "20.00", "section_no": 1 },
                             { "tax_rate": "10.00", "section_no": 2 } ]
        })");
        SentEdit::Rules rates;
        // With this rule "20" matches the record's "20.00" inside each department. `section_no` is
        // a JSON number on both sides and needs no rule.
        rates.decimals = QStringList { "tax_rate" };
        const QJsonArray departments { QJsonObject { { "tax_rate", "20" }, { "section_no", 1 } },
            QJsonObject { { "tax_rate", "10" }, { "section_no", 2 } } };
        QTest::newRow("all held, rates written with their decimals")
            << settings
            << QJsonObject { { "enabled", true }, { "terminal_id", "AV9" },
                   { "departments", departments } }
            << rates << QStringList {};
        // Without the decimals rule "20" and "20.00" are different texts. The difference lies two
        // levels down, but the key named is the top one, `departments`, not `tax_rate`.
        QTest::newRow("rates compared as text")
            << settings << QJsonObject { { "departments", departments } } << SentEdit::Rules {}
            << QStringList { "departments" };
        QTest::newRow("one value otherwise")
            << settings
            << QJsonObject { { "enabled", true }, { "terminal_id", "AV9" },
                   { "username", "h10-kisi" } }
            << rates << QStringList { "username" };
        SentEdit::Rules version;
        version.ignored = QStringList { "expected_revision" };
        // The expected keys stand in alphabetical order, not in the order written above, since
        // QJsonObject keeps its keys sorted and comparing string lists minds the order.
        // `expected_revision` is left out although the record lacks it.
        QTest::newRow("a value the record lacks, the ignored left out")
            << settings
            << QJsonObject { { "terminal_id", "AV7" }, { "sender_alias", "urn:mail:a@b.example" },
                   { "expected_revision", 5 } }
            << version << QStringList { "sender_alias", "terminal_id" };
    }

    void whatDiffers()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QJsonObject, sent);
        QFETCH(SentEdit::Rules, rules);
        QFETCH(QStringList, differing);
        QCOMPARE(SentEdit::differing(record, sent, rules), differing);
        QCOMPARE(SentEdit::carries(record, sent, rules), differing.isEmpty());
    }

    // A keyed write's answer is looked at only for the keys its record
    // carries back: a value it holds otherwise names it, one it does not
    // list tells nothing, and one sent that it does not carry is not looked at.
    void answeredOtherwise_data()
    {
        // Each row is an answer to the same write, which sent amount "150.00", currency "TRY" and
        // a note. In the first row the note differs, but `note` is not among the keys asked about,
        // so nothing is named.
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QStringList>("differing");
        QTest::newRow("as sent, decimals on their digits")
            << QJsonObject { { "amount", "150" }, { "currency", "TRY" }, { "note", "başka" } }
            << QStringList {};
        QTest::newRow("another amount")
            << QJsonObject { { "amount", "175.00" }, { "currency", "TRY" } }
            << QStringList { "amount" };
        // Neither the amount nor the currency is in this answer, and that is no difference.
        // `differing` would name both here, because for it a value the record lacks is one it does
        // not hold.
        QTest::newRow("nothing carried listed") << QJsonObject { { "id", "op-1" } }
                                                << QStringList {};
        // `description` is asked about and present in the answer, but the write did not send it,
        // so there is nothing to measure it against.
        QTest::newRow("a value not sent") << QJsonObject { { "description", "Mart" } }
                                          << QStringList {};
    }

    void answeredOtherwise()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QStringList, differing);
        SentEdit::Rules rules;
        rules.decimals = QStringList { "amount" };
        const QJsonObject sent { { "amount", "150.00" }, { "currency", "TRY" },
            { "note", "Mart ödemesi" } };
        QCOMPARE(SentEdit::answeredOtherwise(record, sent,
                     { "amount", "currency", "description" }, rules),
            differing);
    }

    // The keys of a new card's values that a listed card holds otherwise,
    // its texts compared as the server keeps them: trimmed, an e-mail
    // address whatever the case of its letters, a decimal on its digits.
    void cardValuesThatDiffer_data()
    {
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<QStringList>("caseless");
        QTest::addColumn<QStringList>("differing");
        // The blanks around the name are trimmed before comparing, so in both rows that use this
        // card the outcome hangs on the letter case of the e-mail address alone.
        const QJsonObject card { { "name", " Ege Cam " }, { "email", "Bilgi@EgeCam.com.tr" } };
        QTest::newRow("e-mail kept in small letters")
            << card << QStringList { "email" } << QStringList();
        QTest::newRow("letter case counted where the server keeps it")
            << card << QStringList() << QStringList { "email" };
        // "1.5001" differs from the listed "1.500" in its last digit, and the phone in its last
        // four. The name matches and is not reported.
        QTest::newRow("another phone and stock limit") << QJsonObject {
            { "name", "Ege Cam" }, { "phone", "0232 555 09 09" }, { "min_stock", "1.5001" }
        } << QStringList { "email" } << QStringList { "min_stock", "phone" };
        QTest::newRow("the stock limit on its digits")
            << QJsonObject { { "min_stock", "1.5" } } << QStringList() << QStringList();
        QTest::newRow("a blank for a value the card lacks")
            << QJsonObject { { "fax", " " } } << QStringList() << QStringList();
        QTest::newRow("a value the card lacks") << QJsonObject { { "fax", "0232 555 01 03" } }
                                                << QStringList() << QStringList { "fax" };
    }

    void cardValuesThatDiffer()
    {
        QFETCH(QJsonObject, sent);
        QFETCH(QStringList, caseless);
        QFETCH(QStringList, differing);
        const QJsonObject listed { { "name", "Ege Cam" }, { "email", "bilgi@egecam.com.tr" },
            { "phone", "0232 555 01 02" }, { "min_stock", "1.500" } };
        // The rules are rebuilt for each row because `caseless` comes from the table, while
        // `min_stock` is compared as a decimal throughout.
        SentEdit::Rules rules;
        rules.caseless = caseless;
        rules.decimals = QStringList { "min_stock" };
        QCOMPARE(SentEdit::differing(listed, sent, rules), differing);
        QCOMPARE(SentEdit::carries(listed, sent, rules), differing.isEmpty());
    }

    // A record stamped before the send stood before it, by the server's
    // clock as its answers' "Date" tells it: in whole seconds, and from a
    // front server whose clock may stand a few seconds off the one that
    // stamps the records. A stamp within a few seconds of the send, either
    // side, is judged by what the record holds.
    void createMadeBeforeTheSend_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QDateTime>("sentAt");
        QTest::addColumn<int>("verdict");
        // The send is given in UTC and the stamps at +03:00, so 13:00:00+03:00 is 10:00:00 UTC,
        // 0.7 seconds before this moment. The 700 milliseconds check that a record made in the
        // same second is not taken for an older one.
        const QDateTime sent(QDate(2026, 4, 10), QTime(10, 0, 0, 700), Qt::UTC);
        // Verdicts go through the table as plain numbers, so the enum needs no metatype of its
        // own.
        const int saved = int(SentEdit::Verdict::Saved);
        const int other = int(SentEdit::Verdict::Other);
        const int unknown = int(SentEdit::Verdict::Unknown);
        QTest::newRow("made after the send")
            << "2026-04-10T13:00:05+03:00" << true << sent << saved;
        QTest::newRow("made in the second of the send")
            << "2026-04-10T13:00:00+03:00" << true << sent << saved;
        QTest::newRow("made a second before the Date")
            << "2026-04-10T12:59:59+03:00" << true << sent << saved;
        QTest::newRow("made three seconds before the Date")
            << "2026-04-10T12:59:57+03:00" << true << sent << saved;
        // This row and the next fix the edge of the allowance: 12:59:55 is five whole seconds
        // before the send's second and is still judged by its values, while 12:59:54 is six and
        // counts as made before.
        QTest::newRow("made five seconds before the Date")
            << "2026-04-10T12:59:55+03:00" << true << sent << saved;
        QTest::newRow("made six seconds before the Date")
            << "2026-04-10T12:59:54+03:00" << true << sent << other;
        QTest::newRow("made a minute before")
            << "2026-04-10T12:59:00+03:00" << true << sent << other;
        QTest::newRow("made last year") << "2025-11-02T09:00:00+03:00" << true << sent << other;
        // Beside the send, inactive where a new one is active: changed
        // since, or another's: not known, never told as made before.
        QTest::newRow("inactive, made a second before the Date")
            << "2026-04-10T12:59:59+03:00" << false << sent << unknown;
        // The stamp is decisive once it is clearly older: the inactive flag, which gives Unknown
        // beside the send, no longer matters a minute before it.
        QTest::newRow("inactive, made a minute before")
            << "2026-04-10T12:59:00+03:00" << false << sent << other;
        // A null time switches the stamp check off. Even a record from the year before is then
        // judged by its values alone, and these match, so the verdict is Saved.
        QTest::newRow("the server's clock not known")
            << "2025-11-02T09:00:00+03:00" << true << QDateTime() << saved;
    }

    void createMadeBeforeTheSend()
    {
        QFETCH(QString, made);
        QFETCH(bool, active);
        QFETCH(QDateTime, sentAt);
        QFETCH(int, verdict);
        const QJsonObject sent { { "code", "TOP-50" }, { "base_quantity", "50" } };
        const QJsonObject record { { "id", "pk-1" }, { "code", "TOP-50" },
            { "base_quantity", "50.000" }, { "is_active", active }, { "created_at", made } };
        SentEdit::Proof proof;
        proof.values.decimals = QStringList { "base_quantity" };
        // `filled` holds values that were not sent but that a newly made record is expected to
        // have. A record whose `is_active` is false therefore fails this check although both
        // values sent, the code and the quantity of 50, match.
        proof.filled = QJsonObject { { "is_active", true } };
        proof.madeKey = QStringLiteral("created_at");
        proof.sentAt = sentAt;
        const SentEdit::Judgement judged = SentEdit::judgeCreate(sent, record, proof);
        QCOMPARE(int(judged.verdict), verdict);
        // The stamp's key is listed in `existed` exactly when the verdict is Other, so a caller
        // can tell that age decided it. An Unknown verdict must not list it.
        QCOMPARE(judged.existed.contains(QStringLiteral("created_at")),
            verdict == int(SentEdit::Verdict::Other));
    }

    // A change with neither a version nor a key, about to go again: what the
    // record read now says of it, measured against the record as the person
    // read it (role USER, active).
    void resendOnTheRecordAsRead_data()
    {
        // `now` is the record as just read. `moved` lists fields that changed since the person
        // read them, and `changes` lists what would still have to be sent.
        QTest::addColumn<QJsonObject>("now");
        QTest::addColumn<QStringList>("unreadable");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("moved");
        QTest::addColumn<QStringList>("changes");
        using Step = SentEdit::Resend::Step;
        const QJsonObject base { { "role", "USER" }, { "is_active", true } };
        // The role went from USER to SELLER, which is the value sent. That is not counted as
        // moved, and nothing is left to change.
        QTest::newRow("holds the value sent")
            << QJsonObject { { "role", "SELLER" }, { "is_active", true } } << QStringList()
            << int(Step::Held) << QStringList() << QStringList();
        // Held is decided by the sent fields alone; the other field that moved is reported without
        // turning the step into Ask.
        QTest::newRow("holds it, and another field moved")
            << QJsonObject { { "role", "SELLER" }, { "is_active", false } } << QStringList()
            << int(Step::Held) << QStringList { "is_active" } << QStringList();
        QTest::newRow("as read") << base << QStringList() << int(Step::Send) << QStringList()
                                 << QStringList { "role" };
        // ADMIN is neither the USER that was read nor the SELLER being sent, so somebody else set
        // it. Sending now would overwrite that, hence Ask, with the role both moved and still to
        // change.
        QTest::newRow("the field sent moved to a third value")
            << QJsonObject { { "role", "ADMIN" }, { "is_active", true } } << QStringList()
            << int(Step::Ask) << QStringList { "role" } << QStringList { "role" };
        // The role is still as read, but `is_active` is not. A move in a watched field that is not
        // being sent is enough to ask first.
        QTest::newRow("another field moved")
            << QJsonObject { { "role", "USER" }, { "is_active", false } } << QStringList()
            << int(Step::Ask) << QStringList { "is_active" } << QStringList { "role" };
        // A password is never shown again: never proven held.
        QTest::newRow("a password with it, as read")
            << QJsonObject { { "role", "SELLER" }, { "is_active", true } }
            << QStringList { "password" } << int(Step::Send) << QStringList()
            << QStringList { "password" };
    }

    void resendOnTheRecordAsRead()
    {
        QFETCH(QJsonObject, now);
        QFETCH(QStringList, unreadable);
        QFETCH(int, step);
        QFETCH(QStringList, moved);
        QFETCH(QStringList, changes);
        // The `id` is in this base but in none of the `now` records. It is not among the watched
        // keys passed to `judgeResend`, so its absence does not count as a move.
        const QJsonObject base { { "id", "u-3" }, { "role", "USER" }, { "is_active", true } };
        QJsonObject sent { { "role", "SELLER" } };
        // The password is sent only in the row that lists it as unreadable. There the role already
        // holds SELLER, so `changes` is left with the password alone, and the step is Send and not
        // Held.
        if (!unreadable.isEmpty())
            sent.insert("password", "Yeni-Parola-0042");
        // The order of the three records matters: as first read, as sent, as read now. Swapping
        // the first and the last would turn the question of what moved around.
        const SentEdit::Resend judged = SentEdit::judgeResend(
            base, sent, now, { "role", "is_active" }, unreadable, SentEdit::Rules {});
        QCOMPARE(int(judged.step), step);
        QCOMPARE(judged.moved, moved);
        QCOMPARE(judged.changes, changes);
    }
};

// Runs the cases under a core application without a GUI. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSentEdit)
#include "tst_sentedit.moc"
