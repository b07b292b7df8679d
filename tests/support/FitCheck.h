#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QQuickItem;
class QQuickWindow;

// Looks at what a window shows as a person would and names every text that a
// person cannot read whole:
// - a text that is elided, or whose content is wider or taller than its box,
//   or that a clipping parent cuts (a text that elides by design and shows its
//   whole text on hover, through a tool tip, passes; a scrolled view's edge
//   cuts nothing, the person scrolls);
// - two texts or controls of one layer (the window, or one open dialog or
//   menu) that overlap, where neither holds the other and they are not parts
//   of one control;
// - a text that lies partly outside the window;
// - a text whose colour against the nearest opaque background behind it (its
//   own background or its parents' rectangles, with every opacity on the way)
//   has a contrast ratio under 4.5:1; tool tips are checked too, although
//   they show only on hover.
// - a list, grid or table of records that shows less than one of its rows:
//   squeezed by the items around it, or by a view smaller than a row; and
//   one that shows fewer than three rows (or than all it has) while the view
//   around it has room for them (the page may scroll to give it the room);
// - a wrapped text that breaks a value inside itself: a value without spaces
//   (a code, a date, a figure) shown on more than one line, or a line break
//   inside a run of digits (the groups of a phone number too); a value
//   longer than a line of text holds (a fingerprint, a path) may wrap;
// - a control that its scrolled view, a clipping parent or the window cuts
//   in a direction that does not scroll, and a control that a shown scroll
//   bar lies over;
// - an amount or a count that is elided, even with the whole figure on hover;
// - a text or control that the far edge of a view scrolling sideways cuts
//   while the view rests at its start: the person has not scrolled yet, and
//   a column cut there reads as another value;
// - a text field without the focus that shows its text from within rather
//   than from its start.
// Each finding is one line: "where: what: object «text» (detail)", the object
// named by its objectName, or by its type and position.
//
// `placements` and `moved` compare two shows of one screen: each text and
// control must be drawn at the same place both times.
class FitCheck
{
public:
    // Looks at the window once its layout has settled (`settle`).
    static QStringList check(QQuickWindow *window, const QString &where);

    // Waits until what the window shows holds still: runs what was queued,
    // lays out every item, draws a frame, and compares where every shown
    // text, control and row is drawn with the frame before, until two frames
    // in a row agree. A page builds parts of itself on first show, a list
    // lays its rows out a frame later and a column may widen to its widest
    // row after that; a busy machine spreads this over several frames. False
    // when it still moved after `timeoutMs` (an animation that never ends):
    // the check then looks at it as it is.
    static bool settle(QQuickWindow *window, int timeoutMs = 5000);

    // Where each shown text and control below `root` is drawn, in the scene,
    // by a key that names it the same way on every show: its path of object
    // names and types from `root`, and its text. The rows of lists are left
    // out; a list reuses them as it pleases.
    static QHash<QString, QRectF> placements(QQuickItem *root);
    // The items that both placements hold at different places, one line
    // each: "where: drawn at another place: key (first at …, then at …)".
    static QStringList moved(const QHash<QString, QRectF> &first,
        const QHash<QString, QRectF> &second, const QString &where);

    // WCAG 2 contrast ratio of two opaque colours, 1 to 21.
    static double contrast(const QColor &a, const QColor &b);
    static constexpr double minimumContrast = 4.5;
};

// The check for Qt Quick tests: `FitCheck.check(item, "picture name")` looks
// at the window that shows `item` and returns the findings.
class QmlFitCheck : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE QStringList check(QQuickItem *item, const QString &where) const;
    // Waits for the settled layout of the window that shows `item`.
    Q_INVOKABLE bool settle(QQuickItem *item, int timeoutMs = 5000) const;
    // Placements of what `item` holds, key to rectangle ({x, y, width, height}).
    Q_INVOKABLE QVariantMap placements(QQuickItem *item) const;
    Q_INVOKABLE QStringList moved(
        const QVariantMap &first, const QVariantMap &second, const QString &where) const;
    Q_INVOKABLE double contrast(const QColor &a, const QColor &b) const
    {
        return FitCheck::contrast(a, b);
    }
};
