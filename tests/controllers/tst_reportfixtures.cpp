/*
 * Loads each of three reports through a real ReportsController from a development server session
 * and checks the shape of what comes back, then exports each one as PDF and XLSX and checks the
 * saved bytes. One server session serves the whole run: initTestCase starts it and cleanupTestCase
 * drops its rig. Each data row builds its own controller on that rig, so no report or message
 * carries over between rows. Calls return before their answers arrive, so each test waits in
 * idle() before it reads a result.
 */
#include "DevServerSession.h"
#include "FileSaver.h"
#include "ReportsController.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The three reports and their exports as the development server serves them:
// every read and export the reports controller makes of its fixtures succeeds
// and carries what the reports page shows.
class TestReportFixtures : public QObject
{
    Q_OBJECT

private:
    DevServerSession m_server;
    FileSaver m_saver;

    // The controller must stop being busy before the rig is asked whether it has drained; a wait
    // that ends without success gives false, which the callers turn into a failure with QVERIFY.
    bool idle(const ReportsController &reports)
    {
        return TestSupport::waitUntil([&reports] { return !reports.busy(); })
            && m_server.rig->drained();
    }

    static QVariantMap monthFilters()
    {
        return QVariantMap { { "start_date", "2026-03-01" }, { "end_date", "2026-03-31" },
            { "group_by", "DAY" }, { "stock_filter", "ALL" } };
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void cleanupTestCase() { m_server.rig.reset(); }

    // Qt Test pairs this table with the test by the _data suffix, so both names have to change
    // together.
    void reportsCarryWhatThePageShows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("rowKeys"); // of every row
        QTest::newRow("sales") << "sales" << QStringList { "period", "grand_total", "bar_percent" };
        QTest::newRow("stock") << "stock" << QStringList { "product_code", "stock_state" };
        QTest::newRow("movements")
            << "movements" << QStringList { "created_at", "movement_type", "total_cost_net" };
    }

    void reportsCarryWhatThePageShows()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, rowKeys);
        ReportsController reports(&m_server.rig->api, m_server.rig->session.get(), &m_saver);
        reports.load(kind, monthFilters());
        QVERIFY(idle(reports));
        QVERIFY2(!reports.failed(), qPrintable(reports.message()));
        const QVariantMap report = reports.report();
        QCOMPARE(report.value("kind").toString(), kind);
        for (const char *key : { "title", "period_label", "total", "page", "pages", "columns",
                 "summary", "detail_columns", "notes" })
            QVERIFY2(report.contains(key), key);
        // The equality works both ways: sales must carry a comparison, and stock and movements
        // must not.
        QCOMPARE(report.contains("comparison"), kind == "sales");
        const QVariantList items = report.value("items").toList();
        QVERIFY(!items.isEmpty());
        // The items are one page of the report while total counts the whole, so total may be
        // larger but not smaller.
        QVERIFY(items.size() <= report.value("total").toInt());
        for (const QVariant &item : items)
            for (const QString &key : rowKeys)
                QVERIFY2(item.toMap().contains(key), qPrintable(key));
        for (const QVariant &column : report.value("columns").toList())
            QVERIFY(!column.toMap().value("label").toString().isEmpty());
        QCOMPARE(report.value("summary").toList().size(), 4);
    }

    void exportsAreFilesOfTheirFormat_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<QByteArray>("ending");
        for (const char *kind : { "sales", "stock", "movements" }) {
            // Only the row name passed to addRow is a format string. The two percent signs in the
            // ending are literal bytes of the PDF end marker.
            QTest::addRow("%s pdf", kind) << QString::fromLatin1(kind) << QString("pdf")
                                          << QByteArray("%PDF-") << QByteArray("%%EOF\n");
            // The end of a ZIP archive's central directory.
            QTest::addRow("%s xlsx", kind) << QString::fromLatin1(kind) << QString("xlsx")
                                           << QByteArray("PK\x03\x04") << QByteArray("PK\x05\x06");
        }
    }

    void exportsAreFilesOfTheirFormat()
    {
        QFETCH(QString, kind);
        QFETCH(QString, format);
        QFETCH(QByteArray, magic);
        QFETCH(QByteArray, ending);
        QTemporaryDir dir;
        ReportsController reports(&m_server.rig->api, m_server.rig->session.get(), &m_saver);
        reports.load(kind, monthFilters());
        // The report has to be there before save() is called, as an export repeats the query of
        // the report shown.
        QVERIFY(idle(reports));
        const QString path = dir.filePath("rapor." + format);
        reports.save(format, QUrl::fromLocalFile(path));
        QVERIFY(idle(reports));
        QVERIFY2(!reports.failed(), qPrintable(reports.message()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith(magic));
        // A PDF must end with its marker. In a ZIP archive more fields follow the signature of the
        // end record, so there it is only searched for.
        QVERIFY(format == "pdf" ? bytes.endsWith(ending) : bytes.contains(ending));
        QCOMPARE(reports.exportResult().value("format").toString(), format.toUpper());
    }
};

QTEST_GUILESS_MAIN(TestReportFixtures)
#include "tst_reportfixtures.moc"
