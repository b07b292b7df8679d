#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Takes a fuzzer's bytes apart: small choices from the front, the rest as
// data. Reading past the end gives zeros and empty arrays, never a fault.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(reinterpret_cast<const char *>(data))
        , m_size(size)
    {
    }

    bool atEnd() const { return m_at >= m_size; }

    uint8_t byte()
    {
        return m_at < m_size ? static_cast<uint8_t>(m_data[m_at++]) : 0;
    }

    uint16_t word()
    {
        const uint16_t high = byte();
        return static_cast<uint16_t>(high << 8 | byte());
    }

    // The bytes up to the next line feed (which is consumed), or the rest.
    QByteArray line()
    {
        size_t end = m_at;
        while (end < m_size && m_data[end] != '\n')
            ++end;
        const QByteArray text(m_data + m_at, static_cast<qsizetype>(end - m_at));
        m_at = end < m_size ? end + 1 : end;
        return text;
    }

    QByteArray take(size_t count)
    {
        const size_t length = count < m_size - m_at ? count : m_size - m_at;
        const QByteArray part(m_data + m_at, static_cast<qsizetype>(length));
        m_at += length;
        return part;
    }

    QByteArray rest() { return take(m_size - m_at); }

private:
    const char *m_data;
    size_t m_size;
    size_t m_at = 0;
};
