#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// What a request's body may hold before anything reads it: its bytes, and,
// for a body that reads as JSON (its first byte past white space opens an
// object or a list), how deep it nests, how many members any one object has
// and how many values it holds all told. A limit of 0 is none.
//
// A body that carries a file of rows (a catalog of items) may name the
// list that holds them: the list at `rowsKey` of the body's object. Its
// elements are counted as rows, at most `rows` of them, each with at most
// `rowValues` values; the values of its rows do not count toward `values`,
// so that a long file of ordinary rows is taken whole, while a row that
// holds far more than a row does is refused. The refusals name the file
// (`rowsFile`, "Katalog JSON dosyası") and what a row is (`rowsName`,
// "ürün satırı"), and say what to change.
//
// The shape is judged in one pass over the bytes that keeps nothing but
// the nesting, so a body is refused in the time it takes to look at it,
// before a parser spends time or memory on it.
struct BodyLimits
{
    qint64 bytes = 0;
    int depth = 0;
    qint64 members = 0;
    qint64 values = 0;
    QByteArray rowsKey = {};
    qint64 rows = 0;
    qint64 rowValues = 0;
    QString rowsFile = {};
    QString rowsName = {};

    // Whether the shape is judged at all.
    bool judgesShape() const
    {
        return depth > 0 || members > 0 || values > 0 || rows > 0 || rowValues > 0;
    }
    // The sentence that refuses `body` for its shape, or an empty one.
    QString exceeded(QByteArrayView body) const;
    // "90 MB", "16 KB": a limit as the refusals say it.
    static QString sized(qint64 bytes);
};
