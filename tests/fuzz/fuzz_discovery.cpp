#include "ServerDiscovery.h"

// A datagram that any machine of the network may send back to a search.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString nonce = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QByteArray datagram(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto answer = ServerDiscovery::acceptAnswer(datagram, nonce);
    if (answer)
        (void)answer->value(QStringLiteral("url")).toString().size();
    return 0;
}
