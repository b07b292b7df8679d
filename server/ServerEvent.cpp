/*
 * Turns a decoded JSON object into a `ServerEvent`, or into nothing when its phase is not on the
 * fixed list. The phase is tested before the other keys are read; after that, missing or wrongly
 * typed values fall back to empty or false and never reject the event.
 */
#include "ServerEvent.h"

#include <QJsonValue>

namespace {

// Keeps "not reported" apart from "failed": an absent key gives no value, while a JSON null is
// present and gives false.
std::optional<bool> checkValue(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return std::nullopt;
    return value.isBool() && value.toBool();
}

bool flag(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isBool() && value.toBool();
}

QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

bool ServerEvent::isKnownPhase(const QString &phase)
{
    static const QStringList phases {
        QStringLiteral("database"),
        QStringLiteral("api"),
        QStringLiteral("tls"),
        QStringLiteral("ready"),
        QStringLiteral("health"),
        QStringLiteral("stopping"),
        QStringLiteral("stopped"),
        QStringLiteral("error"),
    };
    return phases.contains(phase, Qt::CaseSensitive);
}

QString ServerEvent::cutMessage(const QString &message)
{
    if (message.size() <= MessageLimit)
        return message;
    qsizetype length = MessageLimit;
    // The limit counts UTF-16 units. If unit 1200 is the first half of a pair, its second half
    // would be cut off, so 1199 units are kept.
    if (message.at(length - 1).isHighSurrogate())
        --length;
    return message.left(length);
}

std::optional<ServerEvent> ServerEvent::fromJson(const QJsonObject &object)
{
    ServerEvent event;
    event.phase = text(object, "phase");
    if (!isKnownPhase(event.phase))
        return std::nullopt;
    event.message = cutMessage(text(object, "message"));
    event.database = checkValue(object, "database");
    event.api = checkValue(object, "api");
    event.https = checkValue(object, "https");
    event.changed = flag(object, "changed");
    event.apiOwned = flag(object, "api_owned");
    event.listenersOwned = flag(object, "listeners_owned");
    event.caPath = text(object, "ca_path");
    return event;
}
