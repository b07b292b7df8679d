#pragma once

#include "ApplicationState.h"

// The GUI application's own state and its changes.
class GuiApplicationState : public ApplicationState
{
    Q_OBJECT

public:
    explicit GuiApplicationState(QObject *parent = nullptr);

    Qt::ApplicationState state() const override;
};
