#include "ApiResult.h"
#include "FuzzInput.h"

// A finished reply as the REST client hands it over: status, whether the
// network failed, the request's method and accepted type from the front of
// the input, then the "Content-Type" line, then the body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const kMethods[] = { "GET", "POST", "PUT", "PATCH", "DELETE" };
    static const char *const kAccepted[] = { "application/json", "application/pdf",
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "image/jpeg" };

    FuzzInput input(data, size);
    ApiResult::Reply reply;
    reply.status = input.word() % 700;
    const uint8_t flags = input.byte();
    reply.networkError = flags & 1;
    const char *method = kMethods[(flags >> 1) % 5];
    const char *accepted = kAccepted[(flags >> 4) % 4];
    reply.contentTypeHeader = input.line();
    reply.body = input.rest();

    const ApiResult result = ApiResult::fromReply(reply, accepted, method);
    // What callers read of every result.
    (void)result.message.size();
    (void)result.data.isObject();
    return 0;
}
