#pragma once

#include <QObject>

class QCoreApplication;

// A tool tip never holds the wheel. A tip that shows under a resting
// pointer, over a list or a page, would otherwise take every turn of the
// wheel there, and the view below it would stop scrolling until the
// pointer moved. `install` lets the wheel pass through every tip of the
// application to what lies below it, once.
class ToolTipWheel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static void install(QCoreApplication *app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
