/*
 * Checks that RowsModel turns QVariantMap records into roles numbered from Qt::UserRole + 1 in
 * column order. Tests build their own model from the columns() and rows() fixtures, so no state
 * passes between them. Slots ending in _data fill the table that Qt Test then runs the slot of the
 * same name against, row by row. Signal spies and QAbstractItemModelTester watch replace(), which
 * has to announce new content as a model reset.
 */
#include "RowsModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Role name first, record key second. They differ in the first and third pair, so a mix-up of the
// two shows. The order fixes the role numbers: 257, 258, 259.
QList<RowsModel::Column> columns()
{
    return { { "productId", QStringLiteral("product_id") }, { "name", QStringLiteral("name") },
        { "unitPriceNet", QStringLiteral("unit_price_net") } };
}

// "extra" belongs to no column, so only at() can show it.
QList<QVariantMap> rows()
{
    return {
        QVariantMap { { "product_id", "p-1" }, { "name", "Vida" }, { "unit_price_net", "1.2500" },
            { "extra", 7 } },
        QVariantMap { { "product_id", "p-2" }, { "name", "Somun" } }, // no price
    };
}

// Can make an index the views would never ask for.
class ProbeModel : public RowsModel
{
public:
    using RowsModel::RowsModel;
    // createIndex() checks no range, while index(2) on a two-row list gives an invalid index. This
    // way row 2 reaches data() inside an index that looks valid.
    QModelIndex rawIndex(int row) const { return createIndex(row, 0); }
};

} // namespace

class TestRowsModel : public QObject
{
    Q_OBJECT

private slots:
    void rolesAndNames();
    void data_data();
    void data();
    void rowCountOnlyForRoot();
    void at_data();
    void at();
    void replaceResetsAndCounts();
};

void TestRowsModel::rolesAndNames()
{
    RowsModel model(columns());
    const QHash<int, QByteArray> names = model.roleNames();
    QCOMPARE(names.size(), 3);
    QCOMPARE(names.value(Qt::UserRole + 1), QByteArray("productId"));
    QCOMPARE(names.value(Qt::UserRole + 2), QByteArray("name"));
    QCOMPARE(names.value(Qt::UserRole + 3), QByteArray("unitPriceNet"));
    // Ties the literal role numbers in data_data() to Qt's enum.
    QCOMPARE(Qt::UserRole + 1, 257);
}

void TestRowsModel::data_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected"); // invalid: no value

    QTest::newRow("first column") << 0 << 257 << QVariant("p-1");
    QTest::newRow("second column") << 0 << 258 << QVariant("Vida");
    QTest::newRow("third column") << 0 << 259 << QVariant("1.2500");
    QTest::newRow("key missing in the record") << 1 << 259 << QVariant();
    QTest::newRow("other keys of the same record") << 1 << 258 << QVariant("Somun");
    // 256 and 260 are the neighbours of the valid roles 257 to 259, so an offset wrong by one
    // fails here.
    QTest::newRow("role below the columns") << 0 << 256 << QVariant();
    QTest::newRow("role after the columns") << 0 << 260 << QVariant();
    QTest::newRow("display role") << 0 << int(Qt::DisplayRole) << QVariant();
    QTest::newRow("row past the end") << 2 << 257 << QVariant();
}

void TestRowsModel::data()
{
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    ProbeModel model(columns());
    model.replace(rows());
    const QVariant value = model.data(model.rawIndex(row), role);
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(value, expected);
}

void TestRowsModel::rowCountOnlyForRoot()
{
    RowsModel model(columns());
    // Attached before replace(), so it also follows the reset; in this mode a broken model rule
    // counts as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.replace(rows());
    QCOMPARE(model.rowCount(), 2);
    // A list row has no children; any other answer would make it look like a tree.
    QCOMPARE(model.rowCount(model.index(0)), 0);
    QVERIFY(!model.data(QModelIndex(), 257).isValid());
}

void TestRowsModel::at_data()
{
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("found");
    QTest::newRow("first") << 2 << 0 << true;
    QTest::newRow("last") << 2 << 1 << true;
    QTest::newRow("-1") << 2 << -1 << false;
    QTest::newRow("count") << 2 << 2 << false;
    QTest::newRow("0 on an empty model") << 0 << 0 << false;
}

void TestRowsModel::at()
{
    QFETCH(int, filled);
    QFETCH(int, index);
    QFETCH(bool, found);

    RowsModel model(columns());
    // With filled at 0, mid() gives an empty list, so index 0 is already out of range.
    model.replace(rows().mid(0, filled));
    const QVariantMap record = model.at(index);
    if (found)
        QCOMPARE(record, rows().at(index)); // the whole record, extra keys included
    else
        QVERIFY(record.isEmpty());
    // Callable from QML.
    QVariantMap viaMeta;
    // The lookup by name succeeds only for an invokable method or slot whose parameter types
    // match; otherwise it returns false.
    QVERIFY(QMetaObject::invokeMethod(
        &model, "at", Q_RETURN_ARG(QVariantMap, viaMeta), Q_ARG(int, index)));
    QCOMPARE(viaMeta, record);
}

void TestRowsModel::replaceResetsAndCounts()
{
    RowsModel model(columns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Spies count from their creation on, so they have to exist before the first replace().
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy count(&model, &RowsModel::countChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);

    model.replace(rows());
    QCOMPARE(model.count(), 2);
    QCOMPARE(model.property("count").toInt(), 2);
    model.replace(rows()); // same length: still a reset and a count signal
    QCOMPARE(reset.count(), 2);
    QCOMPARE(count.count(), 2);
    model.replace({});
    QCOMPARE(model.count(), 0);
    QCOMPARE(count.count(), 3);
    // Neither growing from 0 to 2 rows nor refilling may be reported row by row.
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(dataChanged.count(), 0);
}

QTEST_GUILESS_MAIN(TestRowsModel)
#include "tst_rowsmodel.moc"
