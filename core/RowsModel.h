#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

// The base of the client's list models: server records (maps with the
// server's snake_case keys) shown to QML views. A subclass picks, once, which
// record keys become which roles; column i serves role Qt::UserRole + 1 + i.
// Rows are only ever replaced as a whole.
class RowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Column
    {
        QByteArray role; // the name QML reads the value under
        QString key; // the key of the value in a record
    };

    explicit RowsModel(QList<Column> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    // The whole record of a row; an empty map outside the rows.
    Q_INVOKABLE QVariantMap at(int index) const;
    void replace(const QList<QVariantMap> &rows);

signals:
    void countChanged();

private:
    const QList<Column> m_columns;
    QList<QVariantMap> m_rows;
};
