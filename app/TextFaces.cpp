#include "TextFaces.h"

#include <QFontMetricsF>
#include <QGuiApplication>

QList<TextFace> signInFaces()
{
    // Roughly in the order the window creates them, so that whatever is
    // prepared before the window's types are loaded is what it needs first.
    return {
        { 13, QFont::DemiBold }, // buttons
        { 0, QFont::Normal }, // the application font, which Qt's text layout reads too
        { 11, QFont::Normal }, // notes under the form and the artwork
        { 16, QFont::Normal }, // the maker's mark, the check box's tick
        { 14, QFont::Normal }, // the fields
        { 9, QFont::Normal }, // the fields' floating labels
        { 12, QFont::Normal }, // captions and the subtitle
        { 15, QFont::Medium }, // the server's name
        { 10, QFont::Normal }, // the server's caption
        { 29, QFont::Medium }, // the title
        { 18, QFont::Bold }, // "ZUV"
        { 17, QFont::Medium }, // the line under the artwork
    };
}

QFont textFaceFont(const QString &family, const TextFace &face)
{
    QFont font(family);
    if (face.pixelSize > 0)
        font.setPixelSize(face.pixelSize);
    font.setWeight(face.weight);
    return font.resolve(QGuiApplication::font());
}

void prepareTextFace(const QString &family, const TextFace &face)
{
    // Shaping a line loads the face's metrics and the advances of its glyphs
    // into the engine; the window's texts then reuse them.
    static const QString kSample
        = QStringLiteral("AaBbCcÇçDdEeFfGgĞğHhIıİiJjKkLlMmNnOoÖöPpQqRrSsŞşTtUuÜüVvWwXxYyZz"
                         " 0123456789.,:;!?/()-–…@");
    const QFontMetricsF metrics(textFaceFont(family, face));
    metrics.height();
    metrics.horizontalAdvance(kSample);
}
