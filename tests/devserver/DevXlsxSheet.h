#pragma once

#include "DevXlsx.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

class DevXmlRuns;

// The reading of one sheet of a workbook within its limits. Every cell and
// row element, filled or empty, and every shared text counts against one
// budget, so that no sheet costs more than its rows allow however few
// bytes it came in; a filled cell right of the columns read, a text longer
// than a cell holds and a document type stop it too. A reading that stops
// says why in `stop` (nothing: the part is no workbook's).
class DevXlsxSheet
{
public:
    explicit DevXlsxSheet(const DevXlsx::Limits &limits);

    // The next element `xml` starts; false at the end or at an error. A
    // document type, which may declare entities and which no workbook has,
    // is an error.
    static bool nextElement(QXmlStreamReader &xml);

    // The shared texts of `part` (the workbook's sharedStrings.xml).
    bool sharedTexts(QIODevice *part, QStringList *shared);
    // The rows of `part` (a sheet) that have a filled cell, at most
    // `limits.rows` + 1 of them, their shared texts from `shared`.
    bool rows(QIODevice *part, const QStringList &shared, QList<DevXlsx::Row> *rows);

    QString stop;

private:
    const DevXlsx::Limits m_limits;
    const qint64 m_budget;
    qint64 m_elements = 0;

    // One element more read: false past the budget.
    bool counted();
    // False, with the reason when `runs` stopped at a run longer than a
    // cell's text.
    bool overlong(const DevXmlRuns &runs);
    // Whether `text` fits a cell.
    bool fits(const QString &text);
    // The texts of the <t> elements inside the element `xml` stands on, up
    // to its end; phonetic runs left out.
    bool innerText(QXmlStreamReader &xml, QString *text);
};
