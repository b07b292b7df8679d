#pragma once

#include "DevZip.h"

#include <QIODevice>

#include <zlib.h>

// One entry of a ZIP archive, unpacked as far as it is read and no
// further: a reader that stops early (a sheet past its rows) unpacks no
// more than it read. The entry may unpack to its size and no more; read to
// its end, its size and checksum must be those of its directory entry.
// Anything else ends the reading with an error (a read answers -1).
//
// The same for a deflated stream whose length no directory gives, as a PDF
// keeps its contents (with a zlib header): it may unpack to a ceiling and
// no further, and one byte more ends the reading as too large. What was
// read before an error stays read.
class DevZipStream : public QIODevice
{
public:
    // `zip` must outlive the stream; `item` is one of its directory's.
    DevZipStream(const QByteArray &zip, const DevZip::Item &item);
    // `packed` (zlib or gzip) must outlive the stream; it unpacks to at
    // most `ceiling` bytes.
    DevZipStream(const QByteArray &packed, qint64 ceiling);
    ~DevZipStream() override;

    bool isSequential() const override { return true; }
    // Whether the entry was read to its end, as long as it said, with its
    // checksum.
    bool whole() const { return m_ended && !m_failed; }
    bool failed() const { return m_failed; }
    // Whether the stream held more than its size or ceiling.
    bool tooLarge() const { return m_tooLarge; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray &m_zip;
    const DevZip::Item m_item;
    // The item's size is a ceiling, and it has no checksum.
    const bool m_bounded = false;
    z_stream m_stream {};
    bool m_inflating = false;
    qint64 m_produced = 0;
    quint32 m_checksum = 0;
    bool m_ended = false;
    bool m_failed = false;
    bool m_tooLarge = false;

    void start(int windowBits);

    // The end reached: the entry's size and checksum checked.
    qint64 end();
    qint64 fail();
};
