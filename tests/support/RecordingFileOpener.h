#pragma once

#include "FileOpener.h"

#include <QList>

// An opener that opens nothing: it notes every URL it is handed and gives
// the answer a test chose.
class RecordingFileOpener : public FileOpener
{
public:
    bool open(const QUrl &target) override
    {
        opened.append(target);
        return answer;
    }

    QList<QUrl> opened;
    bool answer = true;
};
