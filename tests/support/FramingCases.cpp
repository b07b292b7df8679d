/*
 * Builds raw HTTP requests that a server has to refuse, each paired with the status of the refusal
 * and whether the connection closes after it. request() adds the request line, the Host header and
 * the closing blank line, and withLength() puts a Content-Length of the caller's choosing on top;
 * cases with a bad request line are written out in full. The size limits come from FakeServer's
 * constants, so the oversized cases follow them.
 */
#include "FramingCases.h"

#include "FakeServer.h"

namespace {

// Two letters of the name take two bytes each in UTF-8, so this is 24 bytes for 22 characters, and
// Content-Length counts bytes.
const QByteArray kBody = R"({"name":"Çerçeve Ltd"})";

QByteArray request(const QByteArray &headers, const QByteArray &body = QByteArray())
{
    // `headers` must end each of its lines with CRLF, because the CRLF added after it is the blank
    // line that ends the headers.
    return "POST " + FramingCases::path() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n"
        + body;
}

QByteArray withLength(const QByteArray &length, const QByteArray &body = kBody)
{
    return request("Content-Type: application/json\r\nContent-Length: " + length + "\r\n", body);
}

} // namespace

QByteArray FramingCases::path()
{
    return QByteArrayLiteral("/api/v1/customers");
}

QList<FramingCase> FramingCases::all()
{
    QByteArray manyHeaders;
    // Each filler line is 112 bytes and the loop ends only past the limit, so these lines alone
    // exceed it, by at most 112 bytes.
    while (manyHeaders.size() <= FakeServer::MaxHeaderBytes)
        manyHeaders += "X-Filler: " + QByteArray(100, 'a') + "\r\n";
    // 0xff and 0xfe occur nowhere in UTF-8, and 0xc3 opens a two-byte letter that the quote after
    // it cannot finish.
    const QByteArray notUtf8 = "{\"name\":\"\xff\xfe\xc3\"}";
    const QByteArray length = QByteArray::number(kBody.size());
    return {
        { "negative length", withLength("-1000"), 400, true },
        { "length with a sign", withLength("+" + QByteArray::number(kBody.size())), 400, true },
        { "length with letters", withLength(QByteArray::number(kBody.size()) + "abc"), 400, true },
        { "length in hexadecimal", withLength("0x16"), 400, true },
        { "empty length", withLength(""), 400, true },
        { "two lengths that differ",
            request(
                "Content-Length: " + QByteArray::number(kBody.size()) + "\r\nContent-Length: 3\r\n",
                kBody),
            400, true },
        { "chunked body",
            request("Transfer-Encoding: chunked\r\n", "16\r\n" + kBody + "\r\n0\r\n\r\n"), 400,
            true },
        { "body without a length", request("Content-Type: application/json\r\n", kBody), 400,
            true },
        // Refused at once: no byte of the body is waited for.
        { "length of a terabyte", withLength("1000000000000", QByteArray()), 413, true },
        { "length past every number", withLength(QByteArray(40, '9'), QByteArray()), 413, true },
        { "length one over the limit",
            withLength(QByteArray::number(FakeServer::MaxBodyBytes + 1), QByteArray()), 413, true },
        { "headers over the limit", request(manyHeaders, kBody), 431, true },
        { "headers over the limit without an end", "POST / HTTP/1.1\r\n" + manyHeaders, 431, true },
        { "request line of one word", "GARBAGE\r\n\r\n", 400, true },
        { "request line of another protocol",
            "POST " + path() + " HTTP/2.0\r\nContent-Length: 0\r\n\r\n", 400, true },
        { "target without a slash", "POST customers HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 400,
            true },
        { "control character in the target",
            "POST " + path() + "\x01x HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 400, true },
        { "header without a colon", request("Content-Length " + length + "\r\n", kBody), 400,
            true },
        { "space before a colon", request("Content-Length : " + length + "\r\n", kBody), 400,
            true },
        { "folded header", request("X-Note: a\r\n b\r\nContent-Length: " + length + "\r\n", kBody),
            400, true },
        { "control character in a header",
            request("X-Note: a\x1b[2Jb\r\nContent-Length: " + length + "\r\n", kBody), 400, true },
        // The framing holds: the connection can carry the next request.
        { "JSON that is not UTF-8", withLength(QByteArray::number(notUtf8.size()), notUtf8), 400,
            false },
    };
}
