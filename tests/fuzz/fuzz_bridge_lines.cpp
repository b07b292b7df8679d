/*
 * Feeds the input chunk by chunk to one BridgeLineCodec and compares each batch with what the
 * buffer size foretold. The codec lasts for the whole input, so bytes held from one read meet the
 * next. Reading goes on after an overflow, which tries the emptied codec too.
 */
#include "BridgeLineCodec.h"
#include "FuzzChunks.h"
#include "FuzzInput.h"
#include "FuzzTarget.h"

// The cash-register bridge's standard output, read in chunks whose sizes come
// from the input.

namespace {

FuzzTarget::Samples ceilingSamples()
{
    return FuzzChunks::lineCeilingSamples(
        R"({"event":"device","connected":true,"terminal_id":"AV123"})",
        R"({"event":"ready","protocol":1})"
        "\n",
        BridgeLineCodec::MaxBufferBytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzTarget::setUp(argc, argv, BridgeLineCodec::MaxBufferBytes + 65536, ceilingSamples);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    BridgeLineCodec reader;
    while (!input.atEnd()) {
        const QByteArray chunk = input.take(size_t(FuzzChunks::chunkSize(input.word())));
        // Taken before feed(), which changes buffered(). The whole chunk counts, line ends or not:
        // 1048570 bytes held and 10 read make 1048580, an overflow.
        const bool overflows = reader.buffered() + chunk.size() > BridgeLineCodec::MaxBufferBytes;
        const BridgeLineCodec::Batch batch = reader.feed(chunk);
        for (const QJsonObject &event : batch.events)
            (void)event.value(QStringLiteral("event")).toString().size();
        FuzzTarget::require(batch.overflowed == overflows, "the limit is checked after each read");
        if (overflows) {
            FuzzTarget::pastLimit("bridge output buffer over 1048576 bytes");
            FuzzTarget::require(reader.buffered() == 0 && batch.events.isEmpty(),
                "an overflow drops the whole read");
        }
    }
    return 0;
}
