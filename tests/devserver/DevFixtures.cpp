#include "DevFixtures.h"

#include <QFile>
#include <QJsonDocument>

namespace {

QJsonDocument read(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(in.readAll()) : QJsonDocument();
}

// A path of the API, never a way out of the fixture folder.
bool safe(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) && !path.contains(QLatin1String(".."));
}

} // namespace

QJsonObject DevFixtures::object(const QString &path) const
{
    if (!safe(path))
        return {};
    return read(m_folder + QStringLiteral("/GET") + path + QStringLiteral(".json")).object();
}

QJsonArray DevFixtures::rows(const QString &path) const
{
    if (!safe(path))
        return {};
    const QJsonDocument document
        = read(m_folder + QStringLiteral("/GET") + path + QStringLiteral(".json"));
    return document.isArray() ? document.array()
                              : document.object().value(QStringLiteral("items")).toArray();
}

QJsonObject DevFixtures::row(const QString &path, const QString &id) const
{
    for (const QJsonValue &value : rows(path)) {
        if (value.toObject().value(QStringLiteral("id")).toString() == id)
            return value.toObject();
    }
    return {};
}
