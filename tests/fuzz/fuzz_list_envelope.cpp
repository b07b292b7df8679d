#include "ApiResult.h"
#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "ListEnvelope.h"

#include <QJsonDocument>
#include <QJsonObject>

// The data of a list answer, and the page arithmetic on numbers from the input:
// 8 bytes of a total and 2 of a page size, then the answer's body.

namespace {

FuzzTarget::Samples ceilingSamples()
{
    // The largest body a reply may carry, filled with records, and one byte more.
    const qsizetype limit = ApiResult::MaxBodyBytes;
    const QByteArray front = QByteArray(8, '\0') + QByteArray("\x00\x14", 2);
    const QByteArray record = R"({"id":123456,"name":"Ürün","price":"12.50"},)";
    QByteArray items = R"({"total":2147483647,"page":1,"items":[)";
    const QByteArray end = R"({"id":0}]})";
    while (items.size() + record.size() + end.size() <= limit)
        items += record;
    const QByteArray body = FuzzTarget::padded(items + end, limit);
    return {
        { QStringLiteral("records-at-limit"), front + body },
        { QStringLiteral("records-past-limit"), front + body + ' ' },
    };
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
    qint64 total = 0;
    for (int i = 0; i < 8; ++i)
        total = total << 8 | input.byte();
    const int pageSize = static_cast<int>(static_cast<int16_t>(input.word()));
    FuzzTarget::require(ListEnvelope::pageCount(total, pageSize) >= 1, "there is always a page");

    const QByteArray body = input.rest();
    if (body.size() > ApiResult::MaxBodyBytes)
        FuzzTarget::pastLimit("list body over 16 MiB");
    const QJsonDocument json = QJsonDocument::fromJson(body);
    const QJsonValue value = json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object());
    const ListEnvelope envelope = ListEnvelope::fromJson(value);
    (void)ListEnvelope::pageCount(envelope.total, 20);
    for (const QJsonValue &item : envelope.items)
        (void)ListEnvelope::wholeNumber(item);
    return 0;
}
