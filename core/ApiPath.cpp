/*
 * Percent-encodes outside text as UTF-8 by QUrl's default rules, so that a "/" inside a segment
 * arrives as "%2F".
 */
#include "ApiPath.h"

#include <QUrl>

namespace ApiPath {

QString segment(const QString &value)
{
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String(".."))
        return QString();
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace ApiPath
