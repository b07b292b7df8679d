#pragma once

#include <QtQml/QQmlEngineExtensionPlugin>

// The "Yarnelit" module's plugin, linked statically. Importing the module
// into an engine gives that engine the client's pictures: the provider
// ("image://assets/...") and the interceptor that sends the images' loads of
// "qrc:/visual/..." pictures to it.
class YarnelitPlugin : public QQmlEngineExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlEngineExtensionInterface_iid)

public:
    explicit YarnelitPlugin(QObject *parent = nullptr);

    void initializeEngine(QQmlEngine *engine, const char *uri) override;
};
