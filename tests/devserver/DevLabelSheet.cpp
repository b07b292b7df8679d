#include "DevLabelSheet.h"

#include "DevPdf.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>

namespace {

using DevPdf::Face;
using DevLabelSheet::Code;
using DevLabelSheet::Label;

constexpr double kPoints = DevPdf::kPointsPerMillimetre;
// The white around a label's texts and code.
constexpr double kPad = 2;
// The white beside a code that its reader needs, in bars or modules.
constexpr int kQrQuiet = 4;
constexpr int kBarQuiet = 11;
// The widest bar a label draws: a code wider than it needs is no easier to read.
constexpr double kWidest = 0.5;
// The smallest letters a label prints, in points.
constexpr double kSmallest = 5.5;
// The text under a bar code.
constexpr double kDigitsSize = 7;

// A label as drawn, in millimetres from its lower left corner: the black
// marks of its code and its texts.
struct Drawing
{
    struct Text
    {
        QString text;
        double x = 0; // the left end, or the middle when centred
        double baseline = 0;
        double size = 0; // points
        Face face = Face::Regular;
        bool centred = false;
    };
    QList<QRectF> marks;
    QList<Text> texts;
};

ZXing::BarcodeFormat formatOf(Code type)
{
    switch (type) {
    case Code::Code128:
        return ZXing::BarcodeFormat::Code128;
    case Code::Ean13:
        return ZXing::BarcodeFormat::EAN13;
    case Code::QR:
        break;
    }
    return ZXing::BarcodeFormat::QRCode;
}

// The modules of the label's code, a pixel each, without a quiet zone (a
// bar code: one row); false when the code cannot hold the data.
bool modulesOf(const Label &label, ZXing::BitMatrix *matrix)
{
    if (label.data.isEmpty())
        return false;
    try {
        ZXing::MultiFormatWriter writer(formatOf(label.type));
        writer.setMargin(0);
        if (label.type == Code::QR)
            writer.setEncoding(ZXing::CharacterSet::UTF8);
        *matrix = writer.encode(label.data.toStdWString(), 0, 0);
        return matrix->width() > 0 && matrix->height() > 0;
    } catch (const std::exception &) {
        return false;
    }
}

double widthOf(const QString &text, double size, Face face)
{
    return DevPdf::width(text, size, face) / kPoints;
}

// `text` cut, with "…", to `width` mm.
QString elided(QString text, double width, double size, Face face)
{
    if (widthOf(text, size, face) <= width)
        return text;
    while (!text.isEmpty() && widthOf(text + QChar(0x2026), size, face) > width)
        text.chop(1);
    return text.trimmed() + QChar(0x2026);
}

// `text` broken between words into lines no wider than `width` mm, where
// its words allow.
QStringList wrapped(const QString &text, double width, double size, Face face)
{
    QStringList lines;
    QString current;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (!current.isEmpty() && widthOf(longer, size, face) > width) {
            lines << current;
            current = word;
        } else {
            current = longer;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// A text of a label and the most lines it may take.
struct Part
{
    QString text;
    Face face = Face::Regular;
    int most = 1;
};

// `parts` from `top` down in the box from `left`, `width` × `height` mm:
// at the largest size from `largest` points that lets every part keep its
// lines and every line its width; at the smallest, cut to fit.
QList<Drawing::Text> fitted(
    const QList<Part> &parts, double left, double top, double width, double height, double largest)
{
    const auto lineHeight = [](double size) { return size * 1.2 / kPoints; };
    QList<QPair<QString, Face>> lines;
    double size = largest;
    for (;; size -= 0.5) {
        lines.clear();
        bool fits = true;
        for (const Part &part : parts) {
            const QStringList broken = wrapped(part.text, width, size, part.face);
            fits = fits && broken.size() <= part.most;
            for (const QString &line : broken) {
                fits = fits && widthOf(line, size, part.face) <= width;
                lines.append({ line, part.face });
            }
        }
        if ((fits && double(lines.size()) * lineHeight(size) <= height) || size <= kSmallest)
            break;
    }
    if (size <= kSmallest) {
        // Each part in the lines it may have, the last of them cut; the
        // lines that the height holds.
        lines.clear();
        for (const Part &part : parts) {
            QStringList broken = wrapped(part.text, width, size, part.face);
            if (broken.size() > part.most) {
                broken = broken.mid(0, part.most);
                broken.last() += QStringLiteral(" ") + QChar(0x2026);
            }
            for (const QString &line : std::as_const(broken))
                lines.append({ elided(line, width, size, part.face), part.face });
        }
        lines = lines.mid(0, qMax(1, int(height / lineHeight(size))));
    }
    QList<Drawing::Text> texts;
    double baseline = top - size * 0.92 / kPoints;
    for (const auto &[line, face] : std::as_const(lines)) {
        texts.append({ line, left, baseline, size, face, false });
        baseline -= lineHeight(size);
    }
    return texts;
}

// The marks of a QR code of `modules`, its quiet zone inside the square of
// `side` mm whose lower left corner is at `x`, `y`.
void drawSquare(const ZXing::BitMatrix &modules, double x, double y, double side, Drawing *drawing)
{
    const int count = modules.width();
    const double module = side / (count + 2 * kQrQuiet);
    for (int row = 0; row < modules.height(); ++row) {
        const double bottom = y + side - (kQrQuiet + row + 1) * module;
        for (int column = 0; column < count;) {
            if (!modules.get(column, row)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < count && modules.get(end, row))
                ++end;
            // A hair higher, so that the rows meet without a seam.
            drawing->marks.append(QRectF(x + (kQrQuiet + column) * module, bottom,
                (end - column) * module, module + 0.01));
            column = end;
        }
    }
}

// The bars of a bar code of `modules`, each `module` mm wide, from `x` on,
// from `bottom` up `height` mm.
void drawBars(const ZXing::BitMatrix &modules, double x, double bottom, double height,
    double module, Drawing *drawing)
{
    const int count = modules.width();
    for (int column = 0; column < count;) {
        if (!modules.get(column, 0)) {
            ++column;
            continue;
        }
        int end = column;
        while (end < count && modules.get(end, 0))
            ++end;
        drawing->marks.append(QRectF(x + column * module, bottom, (end - column) * module, height));
        column = end;
    }
}

// The width of a bar or module of `label`'s code on a label `width` mm wide.
double barWidth(int modules, double width)
{
    return qMin(kWidest, (width - 2 * kPad) / (modules + 2 * kBarQuiet));
}

// `label` on a label of `width` × `height` mm: a QR code on the left with
// the texts beside it, or the texts above a bar code and its digits.
Drawing drawingOf(const Label &label, double width, double height)
{
    Drawing drawing;
    ZXing::BitMatrix modules;
    const bool coded = modulesOf(label, &modules);
    const double top = height - kPad;
    if (label.type == Code::QR) {
        const double side = qMin(height - 2 * kPad, (width - 2 * kPad) / 2);
        if (coded)
            drawSquare(modules, kPad, (height - side) / 2, side, &drawing);
        const double left = kPad + side + 1;
        QList<Part> parts { { label.name, Face::Bold, 3 }, { label.stockCode, Face::Regular, 1 } };
        if (!label.price.isEmpty())
            parts.append({ label.price, Face::Regular, 2 });
        drawing.texts = fitted(parts, left, top, width - kPad - left, height - 2 * kPad, 10);
        return drawing;
    }
    // The bars take at least two fifths of the label's height.
    const double digits = kDigitsSize * 1.1 / kPoints;
    const double bars = qMax(8.0, (height - 2 * kPad) * 0.4);
    QList<Part> parts { { label.name, Face::Bold, 2 } };
    if (label.type == Code::Ean13)
        parts.append({ label.stockCode, Face::Regular, 1 });
    if (!label.price.isEmpty())
        parts.append({ label.price, Face::Regular, 1 });
    drawing.texts = fitted(parts, kPad, top, width - 2 * kPad,
        qMax(3.0, height - 2 * kPad - digits - bars - 1), 10);
    double textBottom = top;
    for (const Drawing::Text &text : std::as_const(drawing.texts))
        textBottom = qMin(textBottom, text.baseline - text.size * 0.3 / kPoints);
    if (!coded)
        return drawing;
    const double module = barWidth(modules.width(), width);
    const double codeWidth = modules.width() * module;
    const double from = (width - codeWidth) / 2;
    const double bottom = kPad + digits;
    drawBars(modules, from, bottom, qMax(4.0, textBottom - 1 - bottom), module, &drawing);
    drawing.texts.append({ elided(label.data, width - 2 * kPad, kDigitsSize, Face::Regular),
        width / 2, kPad + 0.4, kDigitsSize, Face::Regular, true });
    return drawing;
}

// `drawing` on the page at `x`, `y` mm from its lower left corner.
void print(DevPdf::Document &document, const Drawing &drawing, double x, double y)
{
    for (const QRectF &mark : drawing.marks)
        document.fill((x + mark.x()) * kPoints, (y + mark.y()) * kPoints, mark.width() * kPoints,
            mark.height() * kPoints);
    for (const Drawing::Text &text : drawing.texts) {
        const double from = text.centred ? text.x - widthOf(text.text, text.size, text.face) / 2
                                         : text.x;
        document.text(
            text.text, (x + from) * kPoints, (y + text.baseline) * kPoints, text.size, text.face);
    }
}

} // namespace

namespace DevLabelSheet {

QString refusal(const Label &label, double width, QString *field)
{
    ZXing::BitMatrix modules;
    *field = QStringLiteral("items");
    if (!modulesOf(label, &modules)) {
        if (label.type == Code::Ean13)
            return QStringLiteral("%1 ürününün geçerli bir EAN-13 barkodu yok; Code 128 veya QR "
                                  "seçin.")
                .arg(label.stockCode);
        if (label.type == Code::Code128)
            return QStringLiteral("%1 stok kodu Code 128 ile yazılamıyor; QR seçin.")
                .arg(label.stockCode);
        return QStringLiteral("%1 ürününün kodu QR ile yazılamıyor.").arg(label.stockCode);
    }
    *field = QStringLiteral("width_mm");
    if (label.type != Code::QR && barWidth(modules.width(), width) < kNarrowest)
        return QStringLiteral("%1 ürününün barkodu %2 mm etikete okunur genişlikte sığmıyor; "
                              "etiketi genişletin veya QR seçin.")
            .arg(label.stockCode)
            .arg(width);
    return {};
}

QByteArray pdf(const Sheet &sheet, const QList<Label> &labels)
{
    const int perPage = qMax(1, sheet.columns * sheet.rows);
    const double pageWidth = sheet.thermal ? sheet.width : DevPdf::kA4Width / kPoints;
    const double pageHeight = sheet.thermal ? sheet.height : DevPdf::kA4Height / kPoints;
    DevPdf::Document document;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const int place = int(i % perPage);
        if (place == 0)
            document.page(pageWidth * kPoints, pageHeight * kPoints);
        const double x = sheet.margin + (place % sheet.columns) * (sheet.width + sheet.gap);
        const double y = pageHeight - sheet.margin - (place / sheet.columns) * (sheet.height + sheet.gap)
            - sheet.height;
        // On a sheet, each label's edge in a light line to cut by.
        if (!sheet.thermal)
            document.frame(x * kPoints, y * kPoints, sheet.width * kPoints, sheet.height * kPoints,
                0.25, 0.75);
        print(document, drawingOf(labels.at(i), sheet.width, sheet.height), x, y);
    }
    return document.take() + document.finish();
}

QByteArray picture(const Label &label, double width, double height)
{
    const double scale = 10;
    QImage image(qRound(width * scale), qRound(height * scale), QImage::Format_RGB32);
    // Ten dots a millimetre, so that a point is as large as on paper.
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    const Drawing drawing = drawingOf(label, width, height);
    QPainter painter(&image);
    for (const QRectF &mark : drawing.marks)
        painter.fillRect(QRectF(mark.x() * scale, (height - mark.y() - mark.height()) * scale,
                             mark.width() * scale, mark.height() * scale),
            Qt::black);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        static const int regular = QFontDatabase::addApplicationFont(
            QStringLiteral(":/fonts/GoogleSansFlex-Regular.ttf"));
        static const int bold
            = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/GoogleSansFlex-Bold.ttf"));
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::black);
        for (const Drawing::Text &text : drawing.texts) {
            const QStringList families = QFontDatabase::applicationFontFamilies(
                text.face == Face::Bold ? bold : regular);
            QFont font(families.value(0));
            font.setBold(text.face == Face::Bold);
            font.setPointSizeF(text.size);
            painter.setFont(font);
            const double from = text.centred
                ? text.x - widthOf(text.text, text.size, text.face) / 2
                : text.x;
            painter.drawText(QPointF(from * scale, (height - text.baseline) * scale), text.text);
        }
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace DevLabelSheet
