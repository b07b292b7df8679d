#include "StepIncubation.h"

#include <QQmlEngine>

StepIncubation::StepIncubation(QObject *parent)
    : QObject(parent)
{
}

StepIncubation::~StepIncubation()
{
    release();
}

bool StepIncubation::hold(QQuickItem *item)
{
    QQmlEngine *engine = item ? qmlEngine(item) : nullptr;
    if (!engine || m_steps)
        return false;
    m_engine = engine;
    m_window = engine->incubationController();
    m_steps = std::make_unique<QQmlIncubationController>();
    engine->setIncubationController(m_steps.get());
    return true;
}

void StepIncubation::step()
{
    // No time at all: the incubator stops at its first chance, after one
    // piece.
    if (m_steps)
        m_steps->incubateFor(0);
}

void StepIncubation::release()
{
    if (!m_steps)
        return;
    if (m_engine)
        m_engine->setIncubationController(m_window);
    m_steps.reset();
    m_window = nullptr;
}

namespace {

// Reaches the item's own record of its completion, which Qt keeps for its
// subclasses.
struct Completion : QQuickItem
{
    static bool of(const QQuickItem *item)
    {
        return (item->*(&Completion::isComponentComplete))();
    }
};

} // namespace

bool StepIncubation::complete(QQuickItem *item) const
{
    return item && Completion::of(item);
}
