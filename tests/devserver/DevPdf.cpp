#include "DevPdf.h"

#include <QHash>
#include <QList>

namespace {

// One line as a PDF string in the WinAnsi encoding of the standard fonts.
QByteArray pdfString(const QString &line)
{
    static const QHash<QChar, char> nearest {
        { QChar(0x015F), 's' },
        { QChar(0x015E), 'S' },
        { QChar(0x011F), 'g' },
        { QChar(0x011E), 'G' },
        { QChar(0x0131), 'i' },
        { QChar(0x0130), 'I' },
        { QChar(0x00B2), '2' },
    };
    QByteArray out("(");
    for (const QChar c : line) {
        char byte = '?';
        if (nearest.contains(c))
            byte = nearest.value(c);
        else if (c.unicode() >= 0x20 && c.unicode() <= 0xFF)
            byte = char(c.unicode());
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        out += byte;
    }
    return out + ')';
}

} // namespace

namespace DevPdf {

QByteArray textPage(const QStringList &lines)
{
    QByteArray content("BT /F1 11 Tf 56 780 Td 15 TL\n");
    for (const QString &line : lines)
        content += pdfString(line) + " '\n";
    content += "ET\n";

    const QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
        "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
            + "endstream",
    };
    QByteArray pdf("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace DevPdf
