#pragma once

#include <QQmlAbstractUrlInterceptor>

// Sends an image's load of one of the client's pictures, named by its
// resource URL ("qrc:/visual/brand/logo-primary.png",
// "qrc:/visual/icons/light/lock.svg"), to `AssetImageProvider`
// ("image://assets/..."). The image's `source` keeps the resource URL; only
// the loading changes. A URL of any other kind, a picture that is not among
// the resources and every file the engine itself loads stay as they are.
// Holds no state: one instance serves every engine, from any thread.
class AssetUrlInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    // The provider's URL for an image's load of such a picture, or `url`.
    QUrl intercept(const QUrl &url, QQmlAbstractUrlInterceptor::DataType type) override;
};
