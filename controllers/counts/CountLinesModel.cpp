/*
 * Serves JSON line records to a view one row at a time, building a map only when a row is asked
 * for. Rows are made by prepared(), which touches no model state, then swapped in whole by take();
 * after that put() changes single rows. The records and the product index in m_lines describe the
 * same rows, so whatever changes one has to keep the other in step.
 */
#include "CountLinesModel.h"

namespace {

constexpr int RecordRole = Qt::UserRole + 1;

} // namespace

CountLinesModel::CountLinesModel(bool indexed, QObject *parent)
    : QAbstractListModel(parent)
    , m_indexed(indexed)
{
}

QString CountLinesModel::productOf(const QJsonObject &line)
{
    return line.value(QLatin1String("product_id")).toVariant().toString();
}

CountLinesModel::Lines CountLinesModel::prepared(const QJsonValue &lines, bool indexed)
{
    Lines prepared;
    const QJsonArray entries = lines.toArray();
    bool allRecords = true;
    for (const QJsonValue &entry : entries)
        allRecords = allRecords && entry.isObject();
    // When every entry is an object the array is taken as it is, sharing its data instead of being
    // rebuilt entry by entry.
    if (allRecords) {
        prepared.records = entries;
    } else {
        for (const QJsonValue &entry : entries) {
            if (entry.isObject())
                prepared.records.append(entry);
        }
    }
    if (!indexed)
        return prepared;
    prepared.rows.reserve(prepared.records.size());
    for (qsizetype row = 0; row < prepared.records.size(); ++row) {
        const QString product = productOf(prepared.records.at(row).toObject());
        // The first line of a product keeps the index: products A, B, A give A row 0 and B row 1.
        if (!prepared.rows.contains(product))
            prepared.rows.insert(product, int(row));
    }
    return prepared;
}

int CountLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant CountLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || role != RecordRole)
        return QVariant();
    return line(index.row()).toVariantMap();
}

QHash<int, QByteArray> CountLinesModel::roleNames() const
{
    return { { RecordRole, QByteArrayLiteral("record") } };
}

QVariantMap CountLinesModel::at(int row) const
{
    if (row < 0 || row >= count())
        return QVariantMap();
    return line(row).toVariantMap();
}

int CountLinesModel::rowOf(const QString &productId) const
{
    return m_lines.rows.value(productId, -1);
}

QVariantList CountLinesModel::toVariantList() const
{
    return m_lines.records.toVariantList();
}

CountLinesModel::Lines CountLinesModel::take(Lines lines)
{
    const int before = count();
    beginResetModel();
    // After the swap `lines` holds the old rows, and count() already gives the new number.
    std::swap(m_lines, lines);
    endResetModel();
    if (count() != before)
        emit countChanged();
    return lines;
}

void CountLinesModel::put(const QString &product, const QJsonObject &line)
{
    Q_ASSERT(m_indexed);
    int row = rowOf(product);
    if (row >= 0) {
        m_lines.records.replace(row, line);
        // A line of another product in its place: the rows are found anew.
        if (productOf(line) != product)
            m_lines = prepared(m_lines.records, true);
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, { RecordRole });
        return;
    }
    row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_lines.records.append(line);
    const QString own = productOf(line);
    // When the line's own product already has a row, the line is still appended but the index
    // stays on the earlier row.
    if (!m_lines.rows.contains(own))
        m_lines.rows.insert(own, row);
    endInsertRows();
    emit countChanged();
}
