#include "BarcodeDecoder.h"

// The reader's text as UTF-8 (its public form of Result::utf8 in this version).
#define ZX_USE_UTF8

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <QHash>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <exception>
#include <optional>

// The reader of this version compares every new result with the ones it
// already holds when it is asked for more than one symbol, and for linear
// codes that comparison ends in an internal assertion, which Debian's build
// keeps: the process aborts. Matrix codes compare safely. So QR codes are
// looked for several at a time, and linear codes strictly one at a time: each
// one found is painted over and the picture read again for the next.

namespace {

using ZXing::BarcodeFormat;

const ZXing::BarcodeFormats kMatrixFormats = BarcodeFormat::QRCode;
const ZXing::BarcodeFormats kLinearFormats = BarcodeFormat::Code128 | BarcodeFormat::EAN13
    | BarcodeFormat::EAN8 | BarcodeFormat::UPCA | BarcodeFormat::UPCE;

struct Found
{
    QString text;
    ZXing::Position position;
};

std::vector<Found> read(const QImage &gray, ZXing::BarcodeFormats formats, int maxSymbols)
{
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryRotate(true);
    hints.setMaxNumberOfSymbols(uint8_t(qBound(1, maxSymbols, 255)));

    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
        ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::Results results;
    try {
        results = ZXing::ReadBarcodes(view, hints);
    } catch (const std::exception &) {
        return {}; // a picture the reader cannot cope with holds no code for us
    }
    std::vector<Found> found;
    for (const ZXing::Result &result : results) {
        if (result.isValid())
            found.push_back({ QString::fromStdString(result.text()), result.position() });
    }
    return found;
}

// The pixels of `gray` along a line, dark (true) or light, split at the middle
// of their range; empty when the line holds no contrast.
QList<bool> profile(const QImage &gray, QPointF from, QPointF step, int count)
{
    QList<uchar> values;
    values.reserve(count);
    uchar low = 255;
    uchar high = 0;
    for (int i = 0; i < count; ++i) {
        const QPoint at = (from + step * i).toPoint();
        if (!gray.rect().contains(at))
            return {};
        const uchar value = gray.constScanLine(at.y())[at.x()];
        values.append(value);
        low = qMin(low, value);
        high = qMax(high, value);
    }
    if (high - low < 48)
        return {};
    const int middle = (low + high) / 2;
    QList<bool> dark;
    dark.reserve(count);
    for (uchar value : std::as_const(values))
        dark.append(value < middle);
    return dark;
}

// How far the bars of a linear code reach from its scan line along `normal`:
// lines that still show the same pattern belong to the code.
double reach(const QImage &gray, QPointF start, QPointF step, int count, QPointF normal,
    const QList<bool> &reference)
{
    const int limit = gray.width() + gray.height();
    int distance = 0;
    for (; distance < limit; ++distance) {
        const QList<bool> line = profile(gray, start + normal * (distance + 1), step, count);
        if (line.isEmpty())
            break;
        int differing = 0;
        for (int i = 0; i < count; ++i)
            differing += line.at(i) != reference.at(i);
        if (differing * 4 > count)
            break;
    }
    return distance;
}

// The area of a linear code found along the scan line of `position`. The
// narrow area follows the bars up and down from the scan line; the wide one is
// the whole band across the picture that the scan line spans.
QPolygonF linearArea(const QImage &gray, const ZXing::Position &position, bool wide)
{
    const QPointF first(position.topLeft().x, position.topLeft().y);
    const QPointF last(position.topRight().x, position.topRight().y);
    const QLineF scan(first, last);
    const double length = qMax(1.0, scan.length());
    const QPointF along = (last - first) / length;
    const QPointF normal(-along.y(), along.x());
    const double margin = qMax(4.0, length * 0.08);

    double up = gray.width() + gray.height();
    double down = up;
    if (!wide) {
        const int count = int(std::ceil(length)) + 1;
        const QList<bool> reference = profile(gray, first, along, count);
        up = reference.isEmpty() ? 0 : reach(gray, first, along, count, -normal, reference);
        down = reference.isEmpty() ? 0 : reach(gray, first, along, count, normal, reference);
        const double extra = qMax(3.0, (up + down) * 0.05);
        up += extra;
        down += extra;
    }
    const QPointF left = first - along * margin;
    const QPointF right = last + along * margin;
    return QPolygonF({ left - normal * up, right - normal * up, right + normal * down,
        left + normal * down });
}

void paintOver(QImage &gray, const QPolygonF &area)
{
    QPainter painter(&gray);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(area);
}

// Linear codes of one picture, one per reading. A text read again means what
// was painted over left enough of its code: the band across the picture goes
// next, and a third time ends the search.
void readLinear(QImage picture, int maxSymbols, QStringList &codes)
{
    QHash<QString, int> paintings;
    for (int round = 0; codes.size() < maxSymbols && round < 2 * maxSymbols + 2; ++round) {
        const std::vector<Found> found = read(picture, kLinearFormats, 1);
        if (found.empty())
            return;
        const Found &code = found.front();
        int &painted = paintings[code.text];
        if (painted >= 2)
            return;
        if (!codes.contains(code.text))
            codes.append(code.text);
        paintOver(picture, linearArea(picture, code.position, painted == 1));
        ++painted;
    }
}

void readMatrix(const QImage &picture, int maxSymbols, QStringList &codes)
{
    const int wanted = maxSymbols - int(codes.size());
    if (wanted <= 0)
        return;
    for (const Found &code : read(picture, kMatrixFormats, wanted)) {
        if (!codes.contains(code.text))
            codes.append(code.text);
    }
}

} // namespace

QStringList BarcodeDecoder::decode(const QImage &image, int maxSymbols)
{
    if (image.isNull() || maxSymbols <= 0)
        return {};
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);

    QStringList codes;
    readMatrix(gray, maxSymbols, codes);
    readLinear(gray, maxSymbols, codes);
    // This version of the reader cannot look for light codes on dark ground
    // itself: an inverted copy is read after the image, when room is left.
    if (codes.size() < maxSymbols) {
        gray.invertPixels();
        readMatrix(gray, maxSymbols, codes);
        readLinear(gray, maxSymbols, codes);
    }
    while (codes.size() > maxSymbols)
        codes.removeLast();
    return codes;
}
