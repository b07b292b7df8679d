#pragma once

#include "DevZip.h"

#include <QIODevice>

#include <zlib.h>

// One entry of a ZIP archive, unpacked as far as it is read and no
// further: a reader that stops early (a sheet past its rows) unpacks no
// more than it read. The entry may unpack to its size and no more; read to
// its end, its size and checksum must be those of its directory entry.
// Anything else ends the reading with an error (a read answers -1).
class DevZipStream : public QIODevice
{
public:
    // `zip` must outlive the stream; `item` is one of its directory's.
    DevZipStream(const QByteArray &zip, const DevZip::Item &item);
    ~DevZipStream() override;

    bool isSequential() const override { return true; }
    // Whether the entry was read to its end, as long as it said, with its
    // checksum.
    bool whole() const { return m_ended && !m_failed; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray &m_zip;
    const DevZip::Item m_item;
    z_stream m_stream {};
    bool m_inflating = false;
    qint64 m_produced = 0;
    quint32 m_checksum = 0;
    bool m_ended = false;
    bool m_failed = false;

    // The end reached: the entry's size and checksum checked.
    qint64 end();
    qint64 fail();
};
