#pragma once

#include "FuzzTarget.h"

#include <QByteArray>
#include <QtEndian>

// Inputs for the targets that read a stream in chunks: each chunk is a 16-bit
// length word (big-endian, the length less one modulo 4096) and its bytes.
namespace FuzzChunks {

constexpr qsizetype MaxChunk = 4096;

inline qsizetype chunkSize(quint16 word)
{
    return word % MaxChunk + 1;
}

// `stream` cut into chunks of the largest size, as one input.
inline QByteArray encode(const QByteArray &stream)
{
    QByteArray input;
    input.reserve(stream.size() + stream.size() / MaxChunk * 2 + 2);
    for (qsizetype at = 0; at < stream.size(); at += MaxChunk) {
        const QByteArray chunk = stream.mid(at, MaxChunk);
        char word[2];
        qToBigEndian(quint16(chunk.size() - 1), word);
        input.append(word, 2).append(chunk);
    }
    return input;
}

// The ceiling samples of a line reader whose buffer holds `limit` bytes: one
// line (`line` padded) that fills the buffer exactly, its line feed
// included, and one a byte longer, each followed by the line `after`, which
// the reader must still read.
inline FuzzTarget::Samples lineCeilingSamples(
    const QByteArray &line, const QByteArray &after, qsizetype limit)
{
    return {
        { QStringLiteral("line-at-limit"),
            encode(FuzzTarget::padded(line, limit - 1) + '\n' + after) },
        { QStringLiteral("line-past-limit"),
            encode(FuzzTarget::padded(line, limit) + '\n' + after) },
    };
}

} // namespace FuzzChunks
