#include "AnswerReader.h"
#include "ApiResult.h"
#include "FuzzInput.h"
#include "FuzzTarget.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

// A JSON answer as the area controllers read it: the reply rules of the REST
// client, then the reader's shape checks on what they made of it, then the
// readings of records, paged lists and amounts on every part of the answer.
// One byte in front: bit 0 makes the request a write, bit 1 gives the reply
// a failure status; the rest is the body.

namespace {

using AnswerReader::Shape;

const Shape kShapes[] = { Shape::Object, Shape::List, Shape::Envelope };

FuzzTarget::Samples ceilingSamples()
{
    // The largest body a reply may carry: a paged list whose rows are records
    // with long notes, amounts and values of other kinds, and one byte more.
    const qsizetype limit = ApiResult::MaxBodyBytes;
    const QByteArray rows = R"({"id":"p-1","quantity":"12.50","price":-3,"note":")"
        + QByteArray(2000, 'n') + R"("},"12.50",7,null,[{"id":"q"}],)";
    QByteArray body = R"({"total":2147483647,"page":1,"items":[)";
    const QByteArray end = R"({"id":"p-2","quantity":"-0.5"}]})";
    while (body.size() + rows.size() + end.size() <= limit)
        body += rows;
    body = FuzzTarget::padded(body + end, limit);
    return {
        { QStringLiteral("read-at-limit"), QByteArray(1, '\0') + body },
        { QStringLiteral("read-past-limit"), QByteArray(1, '\0') + body + ' ' },
        { QStringLiteral("write-past-limit"), QByteArray(1, '\1') + body + ' ' },
    };
}

// What the server writes as an amount, read independently of the reader.
bool looksDecimal(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A-?[0-9]+(\\.[0-9]+)?\\z"));
    return pattern.match(text).hasMatch();
}

qsizetype objectsIn(const QJsonArray &values)
{
    qsizetype count = 0;
    for (const QJsonValue &value : values)
        count += value.isObject() ? 1 : 0;
    return count;
}

void readRecords(const QJsonArray &values)
{
    const QJsonArray kept = AnswerReader::records(values);
    FuzzTarget::require(kept.size() == objectsIn(values), "records keeps every object");
    qsizetype from = 0;
    for (const QJsonValue &record : kept) {
        FuzzTarget::require(record.isObject(), "records keeps only objects");
        // In their order: each record is found after the one before it.
        while (from < values.size() && values.at(from) != record)
            ++from;
        FuzzTarget::require(from < values.size(), "records keeps the order of the answer");
        ++from;
    }
}

void readAmount(const QJsonValue &value)
{
    const std::optional<QString> amount = AnswerReader::decimal(value);
    const bool expected = value.isString() && looksDecimal(value.toString());
    FuzzTarget::require(
        amount.has_value() == expected, "an amount is read exactly when it is a decimal string");
    if (amount)
        FuzzTarget::require(*amount == value.toString(), "an amount is read as it was written");
}

// Every value of the answer, as controllers read fields and nested lists.
void readEverywhere(const QJsonValue &value, int depth)
{
    readAmount(value);
    if (depth > 64)
        return;
    if (value.isArray()) {
        const QJsonArray values = value.toArray();
        readRecords(values);
        for (const QJsonValue &item : values)
            readEverywhere(item, depth + 1);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            readEverywhere(it.value(), depth + 1);
    }
}

void readPage(const QJsonValue &data, int pageSize)
{
    const std::optional<ListEnvelope> page = AnswerReader::envelope(data, pageSize);
    const std::optional<QJsonObject> whole = AnswerReader::envelopeObject(data, pageSize);
    FuzzTarget::require(page.has_value() == AnswerReader::fits(data, Shape::Envelope),
        "a paged list is read exactly when the answer is one");
    FuzzTarget::require(whole.has_value() == page.has_value(),
        "the whole paged answer is read exactly when its list is");
    if (!page)
        return;
    const QJsonArray received = data.toObject().value(QLatin1String("items")).toArray();
    const qsizetype records = objectsIn(received);
    FuzzTarget::require(
        page->items.size() == (pageSize > 0 ? std::min<qsizetype>(records, pageSize) : records),
        "a page shows every record it asked for");
    FuzzTarget::require(page->sent == (page->items.size() < records ? records : 0),
        "the records beyond the page asked for are told");
    FuzzTarget::require(
        page->total >= page->items.size(), "a total never counts fewer rows than shown");
    FuzzTarget::require(whole->value(QLatin1String("items")).toArray() == page->items
            && whole->value(QLatin1String("total")).toInt() == page->total,
        "the whole paged answer carries the list as read");
    const QJsonObject answer = data.toObject();
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        if (it.key() != QLatin1String("items") && it.key() != QLatin1String("total"))
            FuzzTarget::require(whole->value(it.key()) == it.value(),
                "the whole paged answer keeps the other fields");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzTarget::setUp(argc, argv, ApiResult::MaxBodyBytes + 65536, ceilingSamples);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t flags = input.byte();
    const bool write = flags & 1;
    ApiResult::Reply reply;
    reply.status = flags & 2 ? 422 : (write ? 201 : 200);
    reply.contentTypeHeader = "application/json; charset=utf-8";
    reply.requestWritten = true;
    reply.body = input.rest();
    const ApiResult result
        = ApiResult::fromReply(reply, "application/json", write ? "POST" : "GET");
    if (reply.body.size() > ApiResult::MaxBodyBytes) {
        FuzzTarget::pastLimit("answer body over 16 MiB");
        FuzzTarget::require(!result.ok, "a body over 16 MiB is never read");
    }

    for (const Shape shape : kShapes) {
        const ApiResult taken = AnswerReader::checked(result, shape);
        const bool fits = AnswerReader::fits(result.data, shape);
        FuzzTarget::require(taken.ok == (result.ok && fits),
            "an answer is taken exactly when it succeeded in the shape needed");
        if (!taken.ok)
            FuzzTarget::require(!taken.message.isEmpty(), "a refused answer has a sentence");
        if (result.ok && !fits)
            FuzzTarget::require(taken.uncertain, "a success of the wrong shape stays uncertain");
        if (!result.ok)
            FuzzTarget::require(taken.message == result.message
                    && taken.uncertain == result.uncertain && taken.status == result.status,
                "a failure passes unchanged");
    }
    if (write) {
        // A write's answer: shown only as a record with its fields' kinds,
        // otherwise held as unknown whenever the server answered with success.
        using AnswerReader::Kind;
        const AnswerReader::Fields fields { { "id", Kind::Id }, { "total", Kind::Decimal, true },
            { "lines", Kind::Records, true }, { "lines.*.quantity", Kind::Decimal, true },
            { "revision", Kind::Integer, true }, { "active", Kind::Flag, true } };
        const ApiResult shown = AnswerReader::written(result, fields);
        const bool whole = result.ok && result.data.isObject()
            && AnswerReader::hasFields(result.data.toObject(), fields);
        FuzzTarget::require(shown.ok == whole, "a write is shown exactly from a whole record");
        if (!shown.ok && result.status >= 200 && result.status <= 299)
            FuzzTarget::require(
                shown.uncertain && shown.message == ApiResult::answerUnreadableMessage(),
                "a success that cannot be shown is held as unknown");
        if (result.status < 200 || result.status > 299)
            FuzzTarget::require(
                shown.message == result.message && shown.uncertain == result.uncertain,
                "a failure passes unchanged");
    }
    FuzzTarget::require(AnswerReader::object(result.data).has_value()
            == AnswerReader::fits(result.data, Shape::Object),
        "a record is read exactly when the answer is an object");
    FuzzTarget::require(
        AnswerReader::list(result.data).has_value() == AnswerReader::fits(result.data, Shape::List),
        "a list is read exactly when the answer is an array");

    // Controllers read into an answer only once it was taken.
    if (result.ok) {
        // A list that is not paged keeps every record; a paged one its
        // page, however many came.
        readPage(result.data, 0);
        readPage(result.data, 2);
        readEverywhere(result.data, 0);
    }
    return 0;
}
