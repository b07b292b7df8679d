#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Read access to the development server's fixture answers, for the answers
// that it computes from them: the JSON that a GET of a path would answer.
class DevFixtures
{
public:
    void setFolder(const QString &resourcesDir) { m_folder = resourcesDir; }
    QString folder() const { return m_folder; }

    // The object that "GET <path>" answers, or an empty object.
    QJsonObject object(const QString &path) const;
    // The rows of a list answer: its "items", or the array itself.
    QJsonArray rows(const QString &path) const;
    // The row whose "id" is `id` among the rows of `path`.
    QJsonObject row(const QString &path, const QString &id) const;

private:
    QString m_folder;
};
