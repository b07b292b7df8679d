#pragma once

#include <QPushButton>

// The large start/stop switch of the server manager. Drawn on (teal track,
// knob right) or off (grey track, knob left); the state is fixed at creation:
// the window shows the off switch to start and the on switch to stop.
class ServerToggle : public QPushButton
{
public:
    explicit ServerToggle(bool on);

    bool isOn() const { return m_on; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const bool m_on;
};
