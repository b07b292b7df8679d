/*
 * Builds rows for QTest data tables in which an answer is valid JSON of the wrong shape, and
 * checks the messages such answers lead to. A test's data function calls addColumns first, then
 * adds rows either from fixed bodies chosen by the expected shape or from a good record with one
 * value at a time swapped for another JSON type. The message checks stand apart from the tables
 * and share no state with them; they compare text only.
 */
#include "WrongShapes.h"

#include "AnswerRoutes.h"
#include "ApiResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace WrongShapes {

QString sentence()
{
    return QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
}

bool unusable(const QString &message)
{
    return message.contains(QStringLiteral("Sunucunun "))
        && message.contains(AnswerRoutes::unusableSentence(QString()).trimmed());
}

bool says(const QString &message, const QString &before, const QString &after)
{
    // The middle is cut out before the check, so wording that occurs only in `before` or `after`
    // does not count.
    return message.startsWith(before) && message.endsWith(after)
        && unusable(message.mid(before.size(), message.size() - before.size() - after.size()));
}

QString writeSentence()
{
    return ApiResult::answerUnreadableMessage();
}

QJsonObject retyped(const QJsonObject &record, const QString &path, QString *typeName)
{
    // Only the first dot splits the path; recursion handles the rest. For "lines.0.total", key is
    // "lines", rest is "0.total", at is 0, and the inner call gets element 0 with path "total".
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    QJsonObject changed = record;
    if (dot >= 0) {
        const QString key = path.left(dot);
        const QString rest = path.mid(dot + 1);
        const QJsonValue inner = record.value(key);
        if (inner.isArray()) {
            // "lines.0.total": the value inside one element of an array.
            const qsizetype next = rest.indexOf(QLatin1Char('.'));
            const int at = rest.left(next).toInt();
            QJsonArray entries = inner.toArray();
            // Qt's JSON accessors return copies, so each level must put its changed child back or
            // the swap would be lost.
            entries.replace(at, retyped(entries.at(at).toObject(), rest.mid(next + 1), typeName));
            changed.insert(key, entries);
            return changed;
        }
        changed.insert(key, retyped(inner.toObject(), rest, typeName));
        return changed;
    }
    const QJsonValue value = record.value(path);
    QJsonValue other;
    QString name;
    if (value.isString()) {
        // A figure or a code written as a number, as a careless server does.
        other = 12345;
        name = QStringLiteral("number");
    } else if (value.isDouble() || value.isBool()) {
        other = QStringLiteral("12345");
        name = QStringLiteral("string");
    } else if (value.isArray()) {
        other = QJsonObject { { QStringLiteral("id"), QStringLiteral("x-1") } };
        name = QStringLiteral("object");
    } else {
        // Objects, nulls and absent keys all end here; an absent key is therefore added to the
        // record as a string.
        other = QStringLiteral("12345");
        name = QStringLiteral("string");
    }
    changed.insert(path, other);
    if (typeName)
        *typeName = name;
    return changed;
}

void addTypedRows(const QString &op, const QJsonObject &record, const QStringList &keys)
{
    for (const QString &key : keys) {
        QString typeName;
        // This must run before the row name is built, since it fills typeName.
        const QJsonObject wrong = retyped(record, key, &typeName);
        const QByteArray name
            = (op + QStringLiteral(": ") + key + QStringLiteral(" as ") + typeName).toUtf8();
        QTest::newRow(name.constData())
            << op << QJsonDocument(wrong).toJson(QJsonDocument::Compact);
    }
    // Added once per call, even when `keys` is empty.
    const QByteArray name = op.toUtf8() + ": records for the record";
    QTest::newRow(name.constData())
        << op << QJsonDocument(QJsonArray { record }).toJson(QJsonDocument::Compact);
}

void addColumns()
{
    // The order and types here must match what the row functions stream in: a QString, then a
    // QByteArray.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("body");
}

void addRows(const QString &op, AnswerReader::Shape shape)
{
    struct Row
    {
        const char *name;
        QByteArray body;
    };
    QList<Row> rows;
    switch (shape) {
    case AnswerReader::Shape::Object:
        rows = { { "array for object", "[]" },
            { "records for object", R"([{"id":"x-1","name":"Kayıt"}])" } };
        break;
    case AnswerReader::Shape::List:
        rows = { { "object for list", R"({"items":[{"id":"x-1"}],"total":1})" } };
        break;
    case AnswerReader::Shape::Envelope:
        rows = { { "array for list", R"([{"id":"x-1","name":"Kayıt"}])" },
            { "string items", R"({"items":"abc","total":1,"page":1})" },
            { "object items", R"({"items":{"id":"x-1"},"total":1,"page":1})" },
            { "null items", R"({"items":null,"total":26,"page":1})" },
            { "no items", R"({"total":26,"page":1})" } };
        break;
    }
    for (const Row &row : rows) {
        const QByteArray name = op.toUtf8() + ": " + row.name;
        QTest::newRow(name.constData()) << op << row.body;
    }
}

} // namespace WrongShapes
