#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlIncubationController>

#include <memory>

class QQmlEngine;
#include <QQuickItem>

// Makes what a QML engine builds in frames one piece at a time, for tests
// that change something at a given moment of the making: `hold(item)` takes
// the incubation of `item`'s engine from its window, `step()` makes one
// piece (an object, a binding or one object's completion), `release()` gives
// the window its incubation back. `complete(item)` tells whether `item`'s
// completion has run.
class StepIncubation : public QObject
{
    Q_OBJECT

public:
    explicit StepIncubation(QObject *parent = nullptr);
    ~StepIncubation() override;

    Q_INVOKABLE bool hold(QQuickItem *item);
    Q_INVOKABLE void step();
    Q_INVOKABLE void release();
    Q_INVOKABLE bool complete(QQuickItem *item) const;

private:
    QPointer<QQmlEngine> m_engine;
    QQmlIncubationController *m_window = nullptr;
    std::unique_ptr<QQmlIncubationController> m_steps;
};
