/*
 * Hands the whole input as one datagram to ServerDiscovery::acceptAnswer() and checks what comes
 * back. An accepted answer must hold an HTTPS address and a name within its limit, and a datagram
 * past the size limit must not be accepted. The target keeps no state of its own between runs.
 */
#include "FuzzTarget.h"
#include "ServerDiscovery.h"

// A datagram that any machine of the network may send back to a search.

namespace {

// Shared by the samples and the call under test, so the samples answer that very search.
const QString kNonce = QStringLiteral("0123456789abcdef0123456789abcdef");

FuzzTarget::Samples ceilingSamples()
{
    const qsizetype limit = ServerDiscovery::MaxAnswerBytes;
    const QByteArray answer = R"({"service":"yarnelit","version":1,"nonce":")" + kNonce.toLatin1()
        + R"(","url":"https://192.168.1.20:8443","name":"Merkez"})";
    // An address of `length` characters: a long host of short labels.
    const auto urlOfLength = [](qsizetype length) {
        QByteArray host;
        while (host.size() < length - 13)
            host += host.isEmpty() ? "a" : (host.size() % 60 == 59 ? "." : "a");
        return "https://" + host + ":8443";
    };
    const auto withUrl = [](const QByteArray &url) {
        return R"({"service":"yarnelit","version":1,"nonce":")" + kNonce.toLatin1() + R"(","url":")"
            + url + R"("})";
    };
    return {
        { QStringLiteral("answer-at-limit"), FuzzTarget::padded(answer, limit) },
        { QStringLiteral("answer-past-limit"), FuzzTarget::padded(answer, limit + 1) },
        { QStringLiteral("url-at-limit"), withUrl(urlOfLength(ServerDiscovery::MaxUrlLength)) },
        { QStringLiteral("url-past-limit"),
            withUrl(urlOfLength(ServerDiscovery::MaxUrlLength + 1)) },
    };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzTarget::setUp(argc, argv, 2 * ServerDiscovery::MaxAnswerBytes, ceilingSamples);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto answer = ServerDiscovery::acceptAnswer(datagram, kNonce);
    if (answer) {
        const QString url = answer->value(QStringLiteral("url")).toString();
        // The comparison is case-sensitive: the scheme must come back in lower case.
        FuzzTarget::require(
            url.startsWith(QLatin1String("https://")), "only HTTPS servers are listed");
        // QString counts UTF-16 units, so a character outside the basic plane takes two of the 64.
        FuzzTarget::require(answer->value(QStringLiteral("name")).toString().size()
                <= ServerDiscovery::MaxNameLength,
            "a name is cut to 64 characters");
    }
    if (datagram.size() > ServerDiscovery::MaxAnswerBytes) {
        FuzzTarget::pastLimit("answer over 1024 bytes");
        FuzzTarget::require(!answer, "an answer over 1024 bytes is refused");
    }
    return 0;
}
