#include "DevServerLists.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

// What a write sends that the record itself does not hold.
QJsonObject recordOf(QJsonObject body)
{
    for (const QString &key : body.keys()) {
        if (key == QLatin1String("password") || key == QLatin1String("idempotency_key")
            || key.startsWith(QLatin1String("expected_")))
            body.remove(key);
    }
    return body;
}

} // namespace

void DevServerLists::load(const QString &resourcesDir)
{
    m_fixtures.setFolder(resourcesDir);
    m_created.clear();
}

bool DevServerLists::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.path.contains(QLatin1String("..")))
        return false;
    if (request.method == "GET")
        return read(request, response);
    return write(request, response);
}

bool DevServerLists::write(const FakeRequest &request, FakeResponse *response)
{
    const QJsonValue body = request.json();
    if (!body.isObject())
        return false;
    if (request.method == "POST") {
        const QJsonArray rows = m_fixtures.rows(request.path);
        if (rows.isEmpty())
            return false;
        // An id in the manner of the list's own: "cus-…", "usr-0005".
        const QString first = rows.first().toObject().value(QStringLiteral("id")).toString();
        const QString prefix = first.left(first.indexOf(QLatin1Char('-')));
        QJsonObject created = recordOf(body.toObject());
        created.insert(QStringLiteral("id"),
            prefix
                + QStringLiteral("-%1").arg(
                    rows.size() + ++m_created[request.path], 4, 10, QLatin1Char('0')));
        if (!created.contains(QStringLiteral("is_active")))
            created.insert(QStringLiteral("is_active"), true);
        *response = FakeResponse::json(created, 201);
        return true;
    }
    if (request.method == "PATCH" || request.method == "PUT") {
        const qsizetype slash = request.path.lastIndexOf(QLatin1Char('/'));
        QJsonObject row = m_fixtures.row(request.path.left(slash), request.path.mid(slash + 1));
        if (row.isEmpty())
            return false;
        const QJsonObject changes = recordOf(body.toObject());
        for (auto it = changes.begin(); it != changes.end(); ++it)
            row.insert(it.key(), it.value());
        *response = FakeResponse::json(row);
        return true;
    }
    return false;
}

bool DevServerLists::read(const FakeRequest &request, FakeResponse *response) const
{
    const QStringList parts = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // "api", "v1", the list's own segments, the id and at most one part.
    for (int idAt = parts.size() - 1; idAt >= 3 && idAt >= parts.size() - 2; --idAt) {
        const QString list = QLatin1Char('/') + parts.mid(0, idAt).join(QLatin1Char('/'));
        const QString id = parts.at(idAt);
        const QJsonObject row = m_fixtures.row(list, id);
        if (row.isEmpty())
            continue;
        if (idAt == parts.size() - 1) {
            *response = FakeResponse::json(row);
            return true;
        }
        // The same part of another row of the list gives the shape.
        const QString part = parts.constLast();
        const QDir rows(m_fixtures.folder() + QStringLiteral("/GET") + list);
        for (const QString &other : rows.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file(rows.filePath(other + QLatin1Char('/') + part + QStringLiteral(".json")));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonDocument shape = QJsonDocument::fromJson(file.readAll());
            if (shape.isArray()) {
                *response = FakeResponse::json(QJsonArray());
                return true;
            }
            if (shape.object().contains(QStringLiteral("items"))) {
                QJsonObject empty = shape.object();
                empty.insert(QStringLiteral("items"), QJsonArray());
                empty.insert(QStringLiteral("total"), 0);
                if (empty.contains(QStringLiteral("page")))
                    empty.insert(QStringLiteral("page"), 1);
                *response = FakeResponse::json(empty);
                return true;
            }
        }
        return false;
    }
    return false;
}
