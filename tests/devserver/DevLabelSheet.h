#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Product labels as they print: a sheet of A4 paper laid out in a grid of
// labels of the chosen size, its margin at the sheet's edges and its gap
// between the labels (or a thermal roll, a label a page), every label at
// its real size, each with its code drawn as bars or modules of whole
// widths (a QR code, a Code 128 or an EAN-13) and its texts beside or above
// it: the product's name, its stock code and, when asked, its price.
namespace DevLabelSheet {

enum class Code { QR, Code128, Ean13 };

// What one label shows.
struct Label
{
    QString name;
    QString stockCode;
    QString price; // empty: no price
    Code type = Code::QR;
    QString data; // what the code holds
};

// The paper: a label's size, the sheet's margin and the gap between labels
// in millimetres, and the labels a sheet holds across and down.
struct Sheet
{
    double width = 64;
    double height = 40;
    double margin = 0;
    double gap = 0;
    bool thermal = false;
    int columns = 1;
    int rows = 1;
};

// The narrowest bar or module a label draws, in millimetres: what a
// printer at 300 dpi prints as two dots and a phone reads.
constexpr double kNarrowest = 0.19;

// Why `label` cannot be printed on labels `width` mm wide, and the field
// of the request to change: its code cannot hold its data ("items"), or its
// bars would be narrower than `kNarrowest` ("width_mm"); empty when it can.
QString refusal(const Label &label, double width, QString *field);

// The PDF of `labels`, in their order, a label a place of the grid from the
// top left, row by row, as many sheets as they take.
QByteArray pdf(const Sheet &sheet, const QList<Label> &labels);

// A picture of `label` on a label of `width` × `height` mm, at ten pixels
// a millimetre, as the PDF prints it (its texts where the process can draw
// letters: a GUI application).
QByteArray picture(const Label &label, double width, double height);

} // namespace DevLabelSheet
