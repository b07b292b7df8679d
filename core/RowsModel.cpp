/*
 * Serves a list of record maps to QML, turning each role number into a column and that column's
 * key into a value of the row's map.
 */
#include "RowsModel.h"

RowsModel::RowsModel(QList<Column> columns, QObject *parent)
    : QAbstractListModel(parent)
    , m_columns(std::move(columns))
{
}

int RowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    // With three columns, Qt::UserRole + 3 gives column 2 and Qt::UserRole + 4 is out of range; a
    // key the record lacks gives an invalid QVariant.
    if (!index.isValid() || index.row() >= m_rows.size() || role < Qt::UserRole + 1)
        return QVariant();
    const qsizetype column = role - (Qt::UserRole + 1);
    if (column >= m_columns.size())
        return QVariant();
    return m_rows.at(index.row()).value(m_columns.at(column).key);
}

QHash<int, QByteArray> RowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        names.insert(Qt::UserRole + 1 + int(i), m_columns.at(i).role);
    return names;
}

QVariantMap RowsModel::at(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return QVariantMap();
    return m_rows.at(index);
}

void RowsModel::replace(const QList<QVariantMap> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
    // Sent after the reset, so listeners read the new count, even when it is unchanged.
    emit countChanged();
}
