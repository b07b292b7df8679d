#include "YarnelitPlugin.h"

#include "AssetImageProvider.h"
#include "AssetUrlInterceptor.h"
#include "PictureImageProvider.h"
#include "PictureStore.h"

#include <QQmlEngine>

extern void qml_register_types_Yarnelit();
Q_GHS_KEEP_REFERENCE(qml_register_types_Yarnelit)

YarnelitPlugin::YarnelitPlugin(QObject *parent)
    : QQmlEngineExtensionPlugin(parent)
{
    // Keeps the module's type registration in every program that links it.
    volatile auto registration = &qml_register_types_Yarnelit;
    Q_UNUSED(registration)
}

void YarnelitPlugin::initializeEngine(QQmlEngine *engine, const char *uri)
{
    Q_UNUSED(uri)
    // The engine owns the provider but not the interceptor, which has no
    // state and serves every engine.
    static AssetUrlInterceptor interceptor;
    if (engine->imageProvider(QStringLiteral("assets")))
        return;
    engine->addImageProvider(QStringLiteral("assets"), new AssetImageProvider);
    engine->addImageProvider(QLatin1String(PictureStore::Provider), new PictureImageProvider);
    engine->addUrlInterceptor(&interceptor);
}
