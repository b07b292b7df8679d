/*
 * Relays the running GUI application's state and its changes through the `ApplicationState`
 * interface.
 */
#include "GuiApplicationState.h"

#include <QGuiApplication>

GuiApplicationState::GuiApplicationState(QObject *parent)
    : ApplicationState(parent)
{
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &ApplicationState::stateChanged);
    }
}

Qt::ApplicationState GuiApplicationState::state() const
{
    // Without a GUI application the state is always active.
    return qGuiApp ? QGuiApplication::applicationState() : Qt::ApplicationActive;
}
