#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QCoreApplication;
class QWheelEvent;

// How the client's scrolled views (lists, tables, pickers, scrolled pages)
// follow the wheel and the keyboard.
//
// The wheel moves the view under the pointer by the notches turned, at once
// and with no momentum: the view stops where the wheel stops, so the row
// under the pointer is the row a click then picks. A view at its end leaves
// the wheel to the view around it. A touchpad's pixel steps move it by
// those pixels. With Shift held the wheel scrolls sideways. A tool tip never
// holds the wheel: it goes to what lies below.
//
// One turning of the wheel stays with the view it moves: while the pointer
// rests and the notches follow each other closely (`LatchMs`), the view that
// moved with the last notch takes the next ones, also when a list inside it
// has meanwhile come under the pointer. So a page scrolled from a place
// beside its lists goes on scrolling past them, however long they are, and a
// list turned to its end hands the rest of the turning to the page. A page
// at its end keeps the rest of its turning, which moves nothing: it is never
// handed in to a list that came under the pointer. A pointer moved, or a
// pause, starts afresh with the view under it.
//
// The control that takes the keyboard focus (by Tab, a click, or a page
// that focuses it) is scrolled into view in every scrolled view around it,
// so that its focus frame shows: Tab goes down a long page to its last
// control. Tab passes over the rows a list keeps aside for reuse, which it
// does not draw.
//
// `install` puts this in place for the whole application, once. In QML the
// type is a singleton whose `reveal` brings any item into view.
class ViewScrolling : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ViewScrolling(QObject *parent = nullptr);

    static void install(QCoreApplication *app);

    // The longest pause between two notches of one turning of the wheel, in
    // milliseconds of the wheel events' own times.
    static constexpr ulong LatchMs = 600;
    // How far the pointer may move within one turning, in pixels.
    static constexpr qreal LatchDrift = 8;

    // Pixels that one notch of the wheel (120 eighths of a degree) moves a
    // view: the platform's lines per notch, 20 pixels each.
    static qreal pixelsPerNotch();

    // The wheel's turn as the person means it, in eighths of a degree
    // (`pixels` false) or in the touchpad's pixels: with Shift held, a turn
    // up or down scrolls sideways, as in every desktop program.
    static QPointF turnOf(const QWheelEvent *wheel, bool pixels = false);

    // Scrolls the views around `item` just so far that it shows whole with
    // a small margin, the innermost view first (an item taller or wider than
    // a view shows from its start).
    Q_INVOKABLE static void reveal(QQuickItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The view that moved with the last notch, and that notch.
    bool followLatched(QQuickItem *view, QWheelEvent *wheel);
    QPointer<QQuickItem> m_latched;
    QPointF m_latchedAt;
    ulong m_latchedTime = 0;
};
