#pragma once

#include "FileSaver.h"

#include <QIODevice>

// A saver whose writes break off halfway, as a full disk or a pulled drive
// would: half of the bytes go in, then the write reports failure.
class FailingFileSaver : public FileSaver
{
protected:
    bool writeAll(QIODevice &file, const QByteArray &bytes) override
    {
        file.write(bytes.left(bytes.size() / 2));
        return false;
    }
};
