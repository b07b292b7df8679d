#include "BridgeLineCodec.h"
#include "FuzzInput.h"

// The cash-register bridge's standard output, read in chunks whose sizes come
// from the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    BridgeLineCodec reader;
    while (!input.atEnd()) {
        const size_t chunk = input.word() % 4096 + 1;
        const BridgeLineCodec::Batch batch = reader.feed(input.take(chunk));
        for (const QJsonObject &event : batch.events)
            (void)event.value(QStringLiteral("event")).toString().size();
    }
    return 0;
}
