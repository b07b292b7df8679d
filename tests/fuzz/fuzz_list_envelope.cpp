#include "FuzzInput.h"
#include "ListEnvelope.h"

#include <QJsonDocument>
#include <QJsonObject>

// The data of a list answer, and the page arithmetic on numbers from the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    qint64 total = 0;
    for (int i = 0; i < 8; ++i)
        total = total << 8 | input.byte();
    const int pageSize = static_cast<int>(static_cast<int16_t>(input.word()));
    (void)ListEnvelope::pageCount(total, pageSize);

    const QJsonDocument json = QJsonDocument::fromJson(input.rest());
    const QJsonValue value = json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object());
    const ListEnvelope envelope = ListEnvelope::fromJson(value);
    (void)ListEnvelope::pageCount(envelope.total, 20);
    for (const QJsonValue &item : envelope.items)
        (void)ListEnvelope::wholeNumber(item);
    return 0;
}
