#include "AssetUrlInterceptor.h"

#include "AssetImageProvider.h"

#include <QFile>

QUrl AssetUrlInterceptor::intercept(const QUrl &url, QQmlAbstractUrlInterceptor::DataType type)
{
    static const QString folder = QStringLiteral("/visual/");
    if (type != QQmlAbstractUrlInterceptor::UrlString || url.scheme() != QLatin1String("qrc")
        || url.hasQuery() || url.hasFragment() || !url.host().isEmpty())
        return url;
    const QString path = url.path();
    if (!path.startsWith(folder))
        return url;
    const QString id = path.mid(folder.size());
    // Asked at the default ratio of 1.0, so the plain file must exist; the provider looks for the
    // "@2x" twin later, when it loads the picture.
    const QString file = AssetImageProvider::resourcePath(id);
    // A picture that is not there keeps its own URL, and Qt reports it.
    if (file.isEmpty() || !QFile::exists(file))
        return url;
    return QUrl(QStringLiteral("image://assets/") + id);
}
