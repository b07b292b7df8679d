#pragma once

#include <QFont>
#include <QList>
#include <QString>

// A size and weight of the embedded family that texts are laid out in.
// `pixelSize` 0 stands for the application font's own size (10 points).
struct TextFace
{
    int pixelSize = 0;
    QFont::Weight weight = QFont::Normal;
};

// The faces of the sign-in window's texts at its opening size, hidden texts
// included (each text is laid out when it is created). The first text in a
// face makes Qt build that face's font engine, with a fontconfig match over
// every font of the machine, and load the metrics of its letters.
QList<TextFace> signInFaces();

// The font a text item asks for when it sets `face`'s pixel size and weight
// in `family` and takes the rest from the application font.
QFont textFaceFont(const QString &family, const TextFace &face);

// Builds `face`'s font engine in this thread's font cache, with the metrics
// and shapes of the letters, digits and signs of the client's texts, so that
// the first text laid out in it finds them ready. GUI thread: the cache is
// the thread's own.
void prepareTextFace(const QString &family, const TextFace &face);
