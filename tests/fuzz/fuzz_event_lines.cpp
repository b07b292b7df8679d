#include "FuzzInput.h"
#include "ServerEvent.h"
#include "ServerEventLines.h"

// The server runtime's standard output, read in chunks whose sizes come from
// the input, each whole line turned into an event as the window does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    ServerEventLines lines;
    while (!input.atEnd()) {
        const size_t chunk = input.word() % 4096 + 1;
        for (const QJsonObject &object : lines.feed(input.take(chunk))) {
            const auto event = ServerEvent::fromJson(object);
            if (event)
                (void)ServerEvent::cutMessage(event->message);
        }
    }
    return 0;
}
