#pragma once

#include "SessionRig.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The core over a fake server, as SessionRig, with what every controller
// test repeats: a log of the controller's signals, and the waits for its
// answers. A test's rig derives from this one, builds its controller and
// says what keeps it busy.
class ControllerRig : public SessionRig
{
public:
    // The signals noted so far, by name, in the order they came.
    QStringList log;
    // Whether the controller is still waiting for an answer; none by default.
    std::function<bool()> busy;

    // Notes `name` in the log each time `sender` emits `signal`.
    template<typename Sender, typename Signal>
    void note(const Sender *sender, Signal signal, const char *name)
    {
        QObject::connect(sender, signal, [this, name] { log << QString::fromLatin1(name); });
    }

    // Waits until the controller is no longer busy and every reply has been handled.
    bool idle();
    // Waits until the server holds `count` requests.
    bool held(int count);
    // Signs in as `role` and waits until idle; both logs start empty afterwards.
    bool signInAs(const QString &role = QStringLiteral("MASTER"));
    // Empties the request log and the signal log; returns true.
    bool logsCleared();
};
