#pragma once

#include "DevPdf.h"

#include <QList>
#include <QString>
#include <QStringList>

// A page of a document, a report or a label sheet as the development
// server prints it, built from the top down: the issuer, a heading, facts
// ("Belge tarihi: 02.03.2026"), tables with their column headings (a text
// column takes the width the figures leave and wraps its words, figures
// stand right-aligned), right-aligned totals and notes. Also the Turkish
// forms of the values a person reads there: dates, amounts, prices,
// quantities and rates.
class DevPrintSheet
{
public:
    explicit DevPrintSheet(bool landscape = false);

    struct Column
    {
        QStringList heading; // one or two lines
        DevPdf::Align align = DevPdf::Align::Left;
        bool wraps = false; // takes the width left and wraps its words
    };

    void title(const QString &text, double size = 14);
    void text(const QString &text, double size = 9, DevPdf::Face face = DevPdf::Face::Regular);
    void space(double points = 8);
    // Label and value pairs, the labels in one column; empty values left out.
    void facts(const QList<QPair<QString, QString>> &facts);
    void table(const QList<Column> &columns, const QList<QStringList> &rows, double size = 8.5);

    // A table whose rows come one at a time, for a table too long to hold
    // whole: each row is measured first, then its lines are made.
    class Table
    {
    public:
        Table(const QList<Column> &columns, bool landscape, int number, double size);
        // Widens the columns that do not wrap to the row's cells.
        void measure(const QStringList &row);
        // Once every row was measured: the heading's lines, then each row's.
        QList<DevPdf::Line> heading();
        QList<DevPdf::Line> lines(const QStringList &row, bool last);

    private:
        QList<Column> m_columns;
        bool m_landscape = false;
        int m_number = 0;
        double m_size = 8.5;
        QList<double> m_widths;
        QList<double> m_xs;
        int m_wrapping = -1;
    };
    // A table of this sheet, its lines laid by the caller after the
    // sheet's own.
    Table longTable(const QList<Column> &columns, double size = 8.5);
    // Label and value pairs right-aligned at the page's right margin; the
    // last one in bold when `strongLast`.
    void totals(const QList<QPair<QString, QString>> &totals, bool strongLast = true);

    QByteArray pdf(const QString &footer = {}) const;
    const QList<DevPdf::Line> &lines() const { return m_lines; }

    // "02.03.2026" of "2026-03-02" (a day, or the day of a time); the text
    // itself when it is no date.
    static QString date(const QString &iso);
    // "02.03.2026 09:00", in Turkey time.
    static QString dateTime(const QString &iso);
    // "12.500,00 USD": an amount with two decimals and its currency.
    static QString money(const QString &amount, const QString &currency);
    // "44,6329 TRY", "205,00 TRY": a unit price with the decimals it has,
    // at least two, and its currency.
    static QString price(const QString &amount, const QString &currency);
    // "40", "2,5", "1.240": a quantity without trailing zeros.
    static QString quantity(const QString &amount);
    // "%20", "%7,5".
    static QString percent(const QString &rate);
    // "34,3750": an exchange rate with its four decimals.
    static QString rate(const QString &rate);

private:
    void add(const DevPdf::Line &line) { m_lines.append(line); }

    bool m_landscape = false;
    int m_tables = 0;
    QList<DevPdf::Line> m_lines;
};
