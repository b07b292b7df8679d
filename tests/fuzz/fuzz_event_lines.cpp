#include "FuzzChunks.h"
#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "ServerEvent.h"
#include "ServerEventLines.h"

// The server runtime's standard output, read in chunks whose sizes come from
// the input, each whole line turned into an event as the window does.

namespace {

FuzzTarget::Samples ceilingSamples()
{
    // Past the limit the buffer is emptied and the next line is read.
    return FuzzChunks::lineCeilingSamples(
        R"({"phase":"ready","message":"Sunucu hazır","changed":true})",
        R"({"phase":"health","message":"Sağlık denetimi"})"
        "\n",
        ServerEventLines::BufferLimit);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzTarget::setUp(argc, argv, 2 * ServerEventLines::BufferLimit + 8192, ceilingSamples);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    ServerEventLines lines;
    while (!input.atEnd()) {
        const QByteArray chunk = input.take(size_t(FuzzChunks::chunkSize(input.word())));
        const bool overflows
            = lines.pending().size() + chunk.size() > ServerEventLines::BufferLimit;
        for (const QJsonObject &object : lines.feed(chunk)) {
            const auto event = ServerEvent::fromJson(object);
            if (event)
                (void)ServerEvent::cutMessage(event->message);
        }
        if (overflows) {
            FuzzTarget::pastLimit("runtime output buffer over 65536 bytes");
            FuzzTarget::require(lines.pending().isEmpty(), "an overflow empties the buffer");
        }
        FuzzTarget::require(lines.pending().size() <= ServerEventLines::BufferLimit,
            "the buffer stays within its limit");
        FuzzTarget::require(!lines.pending().contains('\n'), "no whole line is left behind");
    }
    return 0;
}
