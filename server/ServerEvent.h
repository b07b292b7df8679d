#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One progress report of the server runtime, read from a JSON event line.
// Only the keys the window uses are kept; every other key is ignored.
struct ServerEvent
{
    // Longest message shown or logged, in characters.
    static constexpr int MessageLimit = 1200;

    QString phase;
    QString message;
    // Absent keys stay empty; a present key that is not a boolean reads as false.
    std::optional<bool> database;
    std::optional<bool> api;
    std::optional<bool> https;
    bool changed = false;
    bool apiOwned = false;
    bool listenersOwned = false;
    QString caPath;

    // The event of a decoded line, or nothing when its phase is missing, not a
    // string or not one of the runtime's phases (compared case-sensitively).
    static std::optional<ServerEvent> fromJson(const QJsonObject &object);

    static bool isKnownPhase(const QString &phase);

    // The first MessageLimit characters; a surrogate pair is never split.
    static QString cutMessage(const QString &message);
};
