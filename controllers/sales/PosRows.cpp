/*
 * Holds two fixed tables of row keys and a filter that rebuilds JSON rows from such a table,
 * copying values without checking their kinds.
 */
#include "PosRows.h"

#include <QJsonObject>

namespace PosRows {

const AnswerReader::Fields &department()
{
    using AnswerReader::Kind;
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const AnswerReader::Fields row { { "tax_rate", Kind::Percent, true },
        { "section_no", Kind::Count, true } };
    return row;
}

const AnswerReader::Fields &deviceSection()
{
    using AnswerReader::Kind;
    static const AnswerReader::Fields row { { "sectionNo", Kind::Integer, true },
        { "taxPercent", Kind::Integer, true } };
    return row;
}

QStringList keys(const AnswerReader::Fields &row)
{
    QStringList names;
    for (const AnswerReader::Field &field : row)
        names.append(QString::fromLatin1(field.key));
    return names;
}

QJsonArray cut(const QJsonArray &rows, const AnswerReader::Fields &row)
{
    const QStringList names = keys(row);
    QJsonArray kept;
    for (const QJsonValue &entry : rows) {
        // A non-object entry passes through unchanged, so the result keeps the input's length and
        // order.
        if (!entry.isObject()) {
            kept.append(entry);
            continue;
        }
        const QJsonObject record = entry.toObject();
        QJsonObject only;
        for (const QString &name : names) {
            const auto found = record.constFind(name);
            // An absent key stays absent instead of becoming null: {"tax_rate": 20, "x": 1} cut by
            // department() gives {"tax_rate": 20}.
            if (found != record.constEnd())
                only.insert(name, *found);
        }
        kept.append(only);
    }
    return kept;
}

} // namespace PosRows
