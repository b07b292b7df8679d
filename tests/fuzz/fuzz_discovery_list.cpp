#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "ServerDiscovery.h"

#include <QSet>
#include <QtEndian>

// The answers of one search, in the order they arrive, as the list of found
// servers takes them: each datagram is a 16-bit length word and its bytes,
// cut as the socket read cuts it.

namespace {

const QString kNonce = QStringLiteral("0123456789abcdef0123456789abcdef");
constexpr int kReadBytes = ServerDiscovery::MaxAnswerBytes + 1;

QByteArray datagram(const QByteArray &bytes)
{
    char word[2];
    qToBigEndian(quint16(bytes.size()), word);
    return QByteArray(word, 2) + bytes;
}

QByteArray answer(int server, const QByteArray &name = "Sunucu")
{
    return datagram(R"({"service":"yarnelit","version":1,"nonce":")" + kNonce.toLatin1()
        + R"(","url":"https://10.0.0.)" + QByteArray::number(server) + R"(:8443","name":")" + name
        + R"("})");
}

FuzzTarget::Samples ceilingSamples()
{
    QByteArray full;
    QByteArray past;
    for (int server = 1; server <= ServerDiscovery::MaxServers; ++server)
        full += answer(server);
    past = full + answer(ServerDiscovery::MaxServers + 1);
    QByteArray twice;
    for (int server = 1; server <= 3; ++server)
        twice += answer(server) + answer(server, "Kopya");
    return {
        { QStringLiteral("servers-at-limit"), full },
        { QStringLiteral("servers-past-limit"), past },
        { QStringLiteral("same-address-twice"), twice },
        { QStringLiteral("full-then-known"), full + answer(1, "Kopya") },
    };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Enough for one more server than the list takes, each answer at its
    // largest, cut or not.
    FuzzTarget::setUp(
        argc, argv, (ServerDiscovery::MaxServers + 4) * (kReadBytes + 2), ceilingSamples);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    QVariantList servers;
    while (!input.atEnd()) {
        const size_t length = input.word();
        // A longer datagram arrives cut to one byte past the answer limit.
        const QByteArray bytes = input.take(length).left(kReadBytes);
        const qsizetype before = servers.size();
        const bool added = ServerDiscovery::addAnswer(&servers, bytes, kNonce);
        FuzzTarget::require(
            servers.size() == before + (added ? 1 : 0), "one answer adds one entry at most");
        if (before == ServerDiscovery::MaxServers && ServerDiscovery::acceptAnswer(bytes, kNonce)) {
            FuzzTarget::pastLimit("answer after 32 servers");
            FuzzTarget::require(!added, "a 33rd server is not listed");
        }
    }
    FuzzTarget::require(servers.size() <= ServerDiscovery::MaxServers, "at most 32 servers");
    QSet<QString> urls;
    for (const QVariant &server : std::as_const(servers)) {
        const QVariantMap entry = server.toMap();
        FuzzTarget::require(entry.size() == 2, "an entry holds its name and address only");
        const QString url = entry.value(QStringLiteral("url")).toString();
        FuzzTarget::require(!urls.contains(url), "an address is listed once");
        urls.insert(url);
    }
    return 0;
}
