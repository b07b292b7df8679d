#include "WrongShapes.h"

#include <QTest>

namespace WrongShapes {

QString sentence()
{
    return QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
}

void addColumns()
{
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
