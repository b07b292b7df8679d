/*
 * Passes a URL to the desktop and returns its answer.
 */
#include "FileOpener.h"

#include <QDesktopServices>

FileOpener::FileOpener(QObject *parent)
    : QObject(parent)
{
}

bool FileOpener::open(const QUrl &target)
{
    return QDesktopServices::openUrl(target);
}
