#pragma once

#include <QObject>

// Whether the program is in the foreground. GuiApplicationState follows the
// GUI application; tests drive one of their own.
class ApplicationState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual Qt::ApplicationState state() const = 0;

signals:
    void stateChanged(Qt::ApplicationState state);
};
