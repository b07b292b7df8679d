#include "ApiResult.h"
#include "FuzzInput.h"
#include "FuzzTarget.h"

#include <QtEndian>

// A finished reply as the REST client hands it over: status, whether the
// network failed, the request's method and accepted type from the front of
// the input, then the "Content-Type" line, then the body.

namespace {

const char *const kMethods[] = { "GET", "POST", "PUT", "PATCH", "DELETE" };
const char *const kAccepted[] = { "application/json", "application/pdf",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "image/jpeg" };

// The front of an input: status, then flags (bit 0 network error, bits 1–3
// the method, bits 4–5 the accepted type), then the content type line.
QByteArray head(quint16 status, quint8 flags, const QByteArray &contentType)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToBigEndian(status, bytes.data());
    return bytes + char(flags) + contentType + '\n';
}

FuzzTarget::Samples ceilingSamples()
{
    const qsizetype limit = ApiResult::MaxBodyBytes;
    const QByteArray list = R"({"items":[{"id":1}],"total":1,"note":")";
    const QByteArray json = head(200, 0x00, "application/json");
    const QByteArray pdf = head(200, 0x10, "application/pdf");
    const QByteArray invalid
        = R"({"error":{"message":"Geçersiz","fields":["lines.0.quantity","customer_id"]},"x":")";
    return {
        { QStringLiteral("json-at-limit"),
            json + FuzzTarget::padded(list, limit - 2, 'x') + "\"}" },
        { QStringLiteral("json-past-limit"),
            json + FuzzTarget::padded(list, limit - 1, 'x') + "\"}" },
        { QStringLiteral("pdf-at-limit"), pdf + FuzzTarget::padded("%PDF-1.4\n", limit, '%') },
        { QStringLiteral("pdf-past-limit"),
            pdf + FuzzTarget::padded("%PDF-1.4\n", limit + 1, '%') },
        { QStringLiteral("422-past-limit"),
            head(422, 0x02, "application/json") + FuzzTarget::padded(invalid, limit - 1, 'x')
                + "\"}" },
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
    ApiResult::Reply reply;
    reply.status = input.word() % 700;
    const uint8_t flags = input.byte();
    reply.networkError = flags & 1;
    reply.tooLarge = flags & 64;
    const char *method = kMethods[(flags >> 1) % 5];
    const char *accepted = kAccepted[(flags >> 4) % 4];
    reply.contentTypeHeader = input.line();
    reply.body = input.rest();

    const ApiResult result = ApiResult::fromReply(reply, accepted, method);
    // What callers read of every result.
    (void)result.message.size();
    (void)result.data.isObject();

    if (reply.body.size() > ApiResult::MaxBodyBytes) {
        FuzzTarget::pastLimit("reply body over 16 MiB");
        FuzzTarget::require(!result.ok, "a body over 16 MiB is never a success");
    }
    FuzzTarget::require(!reply.tooLarge || !result.ok, "an answer cut off is never a success");
    FuzzTarget::require(result.ok || !result.message.isEmpty(), "a failure always has a sentence");
    FuzzTarget::require(!(result.ok && result.uncertain), "a success is never uncertain");
    return 0;
}
