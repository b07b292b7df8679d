#include "FileOpener.h"

#include <QDesktopServices>

bool FileOpener::open(const QUrl &target)
{
    return QDesktopServices::openUrl(target);
}
