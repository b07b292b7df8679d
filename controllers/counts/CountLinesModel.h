#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <QVariantMap>

// The lines of a count as the page lists them: one row per count line, each
// the line's record as the server sent it (QML reads it as `record`). An
// entry's answer replaces its product's row in place, or adds a row for a
// product that had none, so a count of any size costs one row per entry; a
// product's row is found by its id without walking the lines.
//
// The lines are kept as the answer's JSON and made into a map only for the
// rows a view asks for: a count of tens of thousands of lines is never
// copied into maps as a whole.
class CountLinesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // The rows of a model: the records of a line list, and the row of each
    // product's first line when the model finds products.
    struct Lines
    {
        QJsonArray records;
        QHash<QString, int> rows;
    };

    // Whether the model finds a product's row (the count's lines do; the
    // lines of a review are only shown).
    explicit CountLinesModel(bool indexed, QObject *parent = nullptr);

    // `lines` made into rows: its records in order, anything else left out,
    // and, when `indexed`, the row of each product's first line. Reads
    // nothing but `lines`, so a long list is made ready on another thread.
    static Lines prepared(const QJsonValue &lines, bool indexed);
    // A line's product as text, as the count compares products.
    static QString productOf(const QJsonObject &line);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_lines.records.size()); }
    // The record of a row; an empty map outside the rows.
    Q_INVOKABLE QVariantMap at(int row) const;
    // The row of the first line of `productId`, or -1.
    int rowOf(const QString &productId) const;
    QJsonObject line(int row) const { return m_lines.records.at(row).toObject(); }
    // Every line as a list of maps (made on each call).
    QVariantList toVariantList() const;

    // Shows `lines` in place of the rows; what was shown is handed back, so
    // that a long list can be let go on another thread.
    Lines take(Lines lines);
    // `line` replaces the first line of `product` in place, or is added at
    // the end when the product has none (a model that finds products).
    void put(const QString &product, const QJsonObject &line);

signals:
    void countChanged();

private:
    const bool m_indexed;
    Lines m_lines;
};
