#include "FitCheck.h"

#include "FrameWait.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Half a pixel of rounding on either side is not a fault.
constexpr qreal slack = 1.5;
// Beyond any window.
constexpr qreal far = 1e7;

bool isA(const QObject *object, const char *className)
{
    return object && object->inherits(className);
}

bool isText(const QQuickItem *item)
{
    return isA(item, "QQuickText") || isA(item, "QQuickTextInput") || isA(item, "QQuickTextEdit");
}

bool isInput(const QQuickItem *item)
{
    return isA(item, "QQuickTextInput") || isA(item, "QQuickTextEdit");
}

// Controls that a person presses or types into. Their own parts (label,
// icon, indicator, background) are laid out by the control; the check looks
// at the control as one thing.
bool isControl(const QQuickItem *item)
{
    static const char *const kinds[] = { "QQuickAbstractButton", "QQuickComboBox", "QQuickSpinBox",
        "QQuickSlider", "QQuickRangeSlider", "QQuickTextField", "QQuickTextArea", "QQuickDial",
        "QQuickTumbler", "QQuickProgressBar" };
    for (const char *kind : kinds) {
        if (isA(item, kind))
            return true;
    }
    return false;
}

// A text as it reads, with the marks that show nothing (direction marks,
// zero-width spaces) left out.
QString readable(QString text)
{
    static const QString invisible
        = QStringLiteral("\u200B\u200C\u200D\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067"
                         "\u2068\u2069\uFEFF");
    text.removeIf([](QChar c) { return invisible.contains(c); });
    return text.simplified();
}

// What a text item shows.
QString shownText(const QQuickItem *item)
{
    return readable(isA(item, "QQuickTextInput") ? item->property("displayText").toString()
                                                 : item->property("text").toString());
}

// An amount, a quantity or a count: digits with their separators and
// sign, and at most a short unit or currency after them ("-1.250,00 TRY",
// "123456789012345.67", "12 %").
bool isFigure(const QString &text)
{
    static const QRegularExpression figure(QStringLiteral(
        R"(^[-+\x{2212}]?\p{Sc}?\s?\d[\d.,'\x{00A0}\x{202F} ]*(\s?(%|\p{Sc}|\p{L}{1,5}\.?))?$)"));
    return figure.match(text).hasMatch();
}

QString quoted(const QString &text)
{
    constexpr int most = 80;
    const QString shown = text.size() > most ? text.left(most - 1) + QChar(0x2026) : text;
    return QStringLiteral("«") + shown + QStringLiteral("»");
}

// Separators inside one figure, date or time: "1.250,00", "05.03.2026",
// "10:30", "1'000".
bool joinsDigits(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char(':')
        || c == QLatin1Char('\'') || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool invisibleMark(QChar c)
{
    return readable(QString(c)).isEmpty() && !c.isSpace();
}

// Whether a line break between `before` and `after` falls inside a run of
// digits: digits (or a digit and its separator) on both sides, with at most
// one space between, as in the groups of a phone number.
bool breaksDigits(QString before, QString after)
{
    before.removeIf(invisibleMark);
    after.removeIf(invisibleMark);
    int spaces = 0;
    while (!before.isEmpty() && before.back().isSpace()) {
        before.chop(1);
        ++spaces;
    }
    while (!after.isEmpty() && after.front().isSpace()) {
        after.remove(0, 1);
        ++spaces;
    }
    if (spaces > 1 || before.isEmpty() || after.isEmpty())
        return false;
    const bool digitBefore = before.back().isDigit()
        || (before.size() > 1 && joinsDigits(before.back()) && before.at(before.size() - 2).isDigit());
    const bool digitAfter = after.front().isDigit()
        || (after.size() > 1 && joinsDigits(after.front()) && after.at(1).isDigit());
    return digitBefore && digitAfter;
}

// The lines of each paragraph of a wrapped plain text as the text item lays
// them out (the same font, width and wrapping), up to the lines it shows.
QList<QStringList> shownLines(const QQuickItem *item)
{
    QList<QStringList> paragraphs;
    constexpr int plain = 0;
    constexpr int autoText = 2;
    constexpr int nativeRendering = 1;
    const int format = item->property("textFormat").toInt();
    const QString text = item->property("text").toString();
    if ((format != plain && format != autoText) || (format == autoText && Qt::mightBeRichText(text)))
        return paragraphs;
    // A text that sizes itself to fit keeps its size to itself.
    if (item->property("fontSizeMode").toInt() != 0)
        return paragraphs;
    const qreal width = item->width() - item->property("leftPadding").toReal()
        - item->property("rightPadding").toReal();
    int left = item->property("lineCount").toInt();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapMode(item->property("wrapMode").toInt()));
    option.setUseDesignMetrics(item->property("renderType").toInt() != nativeRendering);
    const QFont font = item->property("font").value<QFont>();
    static const QRegularExpression breaks(QStringLiteral("[\\n\\x{2028}]"));
    for (const QString &paragraph : text.split(breaks)) {
        if (left <= 0)
            break;
        QStringList lines;
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && left > 0;
             line = layout.createLine(), --left) {
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        paragraphs.append(lines);
    }
    return paragraphs;
}

// The longest value without spaces that is still expected on one line. A
// longer one (a certificate's fingerprint, a file's path) is more than a
// line of text holds and wraps.
constexpr qsizetype longestWhole = 48;

// The word around the place `at` of `text`: the characters up to the
// spaces on either side.
qsizetype wordAround(const QString &text, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    qsizetype end = at;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return end - start;
}

// How a wrapped text breaks a value inside itself: a paragraph without
// spaces (a code, a date, a figure) on more than one line, or a line break
// inside a run of digits. Empty when it breaks none.
QString brokenValue(const QQuickItem *item)
{
    if (item->property("lineCount").toInt() < 2 || item->property("wrapMode").toInt() == 0)
        return QString();
    const QList<QStringList> paragraphs = shownLines(item);
    for (const QStringList &lines : paragraphs) {
        if (lines.size() < 2)
            continue;
        QStringList shown;
        for (const QString &line : lines)
            shown.append(quoted(readable(line)));
        const QString paragraph = lines.join(QString());
        const QString whole = readable(paragraph);
        if (!whole.contains(QLatin1Char(' ')) && whole.size() <= longestWhole)
            return QStringLiteral("a value without spaces on %1 lines: %2")
                .arg(lines.size())
                .arg(shown.join(QStringLiteral(" / ")));
        qsizetype at = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            at += lines.at(i - 1).size();
            if (wordAround(paragraph, at) > longestWhole)
                continue;
            if (breaksDigits(lines.mid(0, i).join(QString()), lines.mid(i).join(QString())))
                return QStringLiteral("a line break inside a run of digits: %1 / %2")
                    .arg(shown.at(i - 1), shown.at(i));
        }
    }
    return QString();
}

QString typeName(const QObject *object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype qml = name.indexOf(QLatin1String("_QML"));
    if (qml > 0)
        name.truncate(qml);
    if (name.startsWith(QLatin1String("QQuick")))
        name.remove(0, 6);
    return name;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// "productRowBalance", or "Text in productActionsOpen3 @(812,240)".
QString nameOf(const QQuickItem *item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    QString name = typeName(item);
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->objectName().isEmpty()) {
            name += QStringLiteral(" in ") + up->objectName();
            break;
        }
    }
    const QPointF at = item->mapToScene(QPointF(0, 0));
    return name + QStringLiteral(" @(%1,%2)").arg(qRound(at.x())).arg(qRound(at.y()));
}

// Children in the order they are painted: by z, then in the order of the list.
QList<QQuickItem *> paintOrder(const QQuickItem *item)
{
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
        [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    return children;
}

qreal effectiveOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

QColor over(const QColor &below, const QColor &above, qreal alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    return QColor::fromRgbF(float(below.redF() * (1 - alpha) + above.redF() * alpha),
        float(below.greenF() * (1 - alpha) + above.greenF() * alpha),
        float(below.blueF() * (1 - alpha) + above.blueF() * alpha));
}

double luminance(const QColor &colour)
{
    auto channel
        = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
        + 0.0722 * channel(colour.blueF());
}

// What is painted behind a point of the window, found from an item upwards.
class Backdrop
{
public:
    struct Paint
    {
        QColor colour;
        qreal alpha = 1;
    };

    explicit Backdrop(QQuickWindow *window)
        : m_window(window)
    {
    }

    // The colour a person sees behind `item` at scene point `point`; false
    // when a picture or a gradient lies there, which has no one colour.
    bool behind(const QQuickItem *item, const QPointF &point, QColor *colour) const
    {
        QList<Paint> layers; // topmost first
        bool known = true;
        bool opaque = false;
        const QQuickItem *child = item;
        for (const QQuickItem *parent = item->parentItem(); parent && !opaque && known;
             child = parent, parent = parent->parentItem()) {
            const QList<QQuickItem *> siblings = paintOrder(parent);
            for (qsizetype i = siblings.indexOf(const_cast<QQuickItem *>(child)) - 1;
                 i >= 0 && !opaque && known; --i)
                opaque = topmost(siblings.at(i), point, &layers, &known);
            if (!opaque && known)
                opaque = paintOf(parent, point, &layers, &known);
        }
        if (!known)
            return false;
        QColor result = m_window->color();
        for (auto layer = layers.crbegin(); layer != layers.crend(); ++layer)
            result = over(result, layer->colour, layer->alpha);
        *colour = result;
        return true;
    }

private:
    // Looks through `item` and what it holds, topmost first, for paint at
    // `point`; true once an opaque layer was found.
    bool topmost(
        const QQuickItem *item, const QPointF &point, QList<Paint> *layers, bool *known) const
    {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return false;
        if (item->clip() && !sceneRect(item).contains(point))
            return false;
        const QList<QQuickItem *> children = paintOrder(item);
        for (auto child = children.crbegin(); child != children.crend(); ++child) {
            if (topmost(*child, point, layers, known) || !*known)
                return true;
        }
        return paintOf(item, point, layers, known);
    }

    // The paint of `item` itself at `point`.
    bool paintOf(
        const QQuickItem *item, const QPointF &point, QList<Paint> *layers, bool *known) const
    {
        if (!item->isVisible() || !sceneRect(item).contains(point))
            return false;
        if (isA(item, "QQuickRectangle")) {
            if (item->property("gradient").value<QObject *>()) {
                *known = false;
                return true;
            }
            const QColor colour = item->property("color").value<QColor>();
            const qreal alpha = colour.alphaF() * effectiveOpacity(item);
            if (alpha <= 0.01)
                return false;
            layers->append({ colour, alpha });
            return alpha >= 0.99;
        }
        if (isA(item, "QQuickImage") || isA(item, "QQuickPaintedItem")
            || isA(item, "QQuickShaderEffect") || isA(item, "QQuickCanvasItem")) {
            // An icon is small and sits beside texts, not behind them; a
            // picture wider than a line of text is a backdrop of many colours.
            if (item->width() > 48 && item->height() > 48) {
                *known = false;
                return true;
            }
        }
        return false;
    }

    QQuickWindow *m_window;
};

struct Mark
{
    QQuickItem *item = nullptr;
    QRectF rect;
    bool text = false;
};

struct Clip
{
    // What the window shows of the subtree: clipping parents and the window.
    QRectF shown;
    // The same, with scrolled views cutting off what lies beyond their
    // viewport (that part is reached by scrolling).
    QRectF reachable;
    // Only the clipping that cuts for good: clipping parents, and scrolled
    // views in the directions they cannot scroll.
    QRectF hard;
    const QQuickItem *hardBy = nullptr;
    // The open dialog, menu or tool tip the subtree belongs to; null for the
    // window's own content.
    const QQuickItem *layer = nullptr;
    // The nearest control holding the subtree.
    const QQuickItem *control = nullptr;
    // The most of the subtree a person sees at once: the size of the
    // smallest view (a clipping parent, a scrolled view or the window)
    // around it.
    QSizeF view;
    // The nearest scrolled view holding the subtree.
    const QQuickItem *flickable = nullptr;
    // The nearest view that scrolls sideways, while it rests at its start
    // (null otherwise), and its far edge in the scene: what the person
    // sees first there is cut by that edge nowhere.
    const QQuickItem *sidewaysStart = nullptr;
    qreal farEdge = 0;
};

// What an opaque item painted later hides: a panel laid over another, a
// page over the one below it. A person sees nothing of an item that such a
// cover holds whole.
class Covers
{
public:
    explicit Covers(QQuickWindow *window)
    {
        const QRectF whole(0, 0, window->width(), window->height());
        collect(window->contentItem(), whole);
    }

    // True when a cover painted after `item` and all it holds lies over the
    // part of it that shows.
    bool hides(const QQuickItem *item, const QRectF &shown) const
    {
        const int after = m_last.value(item, -1);
        if (after < 0 || shown.isEmpty())
            return false;
        for (const Cover &cover : m_covers) {
            if (cover.order > after
                && cover.rect.adjusted(-slack, -slack, slack, slack).contains(shown))
                return true;
        }
        return false;
    }

private:
    struct Cover
    {
        QRectF rect;
        int order = 0;
    };

    static bool opaque(const QQuickItem *item)
    {
        if (!isA(item, "QQuickRectangle") || item->property("gradient").value<QObject *>())
            return false;
        return item->property("color").value<QColor>().alphaF() >= 0.99
            && effectiveOpacity(item) >= 0.99;
    }

    void collect(const QQuickItem *item, QRectF shown)
    {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        m_order.insert(item, int(m_order.size()));
        const QRectF box = sceneRect(item);
        if (item->clip())
            shown &= box;
        if (opaque(item) && !(box & shown).isEmpty())
            m_covers.append({ box & shown, m_order.value(item) });
        const QList<QQuickItem *> children = paintOrder(item);
        for (const QQuickItem *child : children)
            collect(child, shown);
        m_last.insert(item, int(m_order.size()) - 1);
    }

    // Paint order of each item, and the last of the items it holds.
    QHash<const QQuickItem *, int> m_order;
    QHash<const QQuickItem *, int> m_last;
    QList<Cover> m_covers;
};

class Walker
{
public:
    Walker(QQuickWindow *window, const QString &where)
        : m_window(window)
        , m_where(where)
        , m_backdrop(window)
        , m_covers(window)
    {
    }

    QStringList run()
    {
        const QRectF whole(0, 0, m_window->width(), m_window->height());
        // Only a clipping item or a scrolled view bounds what can be
        // reached; what lies beyond the window's edge is lost.
        const QRectF unbounded(-far, -far, 2 * far, 2 * far);
        visit(m_window->contentItem(),
            Clip { whole, unbounded, whole, nullptr, nullptr, nullptr, whole.size(), nullptr,
                nullptr, 0 });
        overlaps();
        underScrollBars();
        return m_findings;
    }

private:
    void find(const QString &what, const QQuickItem *item, const QString &text,
        const QString &detail = QString())
    {
        QString line = m_where + QStringLiteral(": ") + what + QStringLiteral(": ") + nameOf(item)
            + QLatin1Char(' ') + quoted(text);
        if (!detail.isEmpty())
            line += QStringLiteral(" (") + detail + QLatin1Char(')');
        if (!m_seen.contains(line)) {
            m_seen.insert(line);
            m_findings.append(line);
        }
    }

    void visit(QQuickItem *item, Clip clip)
    {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        const QRectF box = sceneRect(item);
        if (isA(item, "QQuickPopupItem") || isA(item, "QQuickOverlay"))
            clip.layer = item;
        if (item->clip()) {
            clip.shown &= box;
            clip.reachable &= box;
            clip.hard &= box;
            clip.hardBy = item;
        }
        // The most a person sees at once around the item, before it bounds
        // that itself.
        const QSizeF around = clip.view;
        if (item->clip() || isA(item, "QQuickFlickable"))
            clip.view = clip.view.boundedTo(box.size());
        if (isA(item, "QQuickScrollBar"))
            scrollBar(item, clip);
        if (isA(item, "QQuickItemView"))
            rows(item, box, clip, around);
        if (isA(item, "QQuickFlickable")) {
            clip.flickable = item;
            clip.reachable &= box;
            const bool sideways = item->property("contentWidth").toReal() > item->width() + 0.5;
            const bool upDown = item->property("contentHeight").toReal() > item->height() + 0.5;
            // Undo the cut in the direction the view scrolls, whether the
            // view clips or the scroll view around it does.
            if (sideways) {
                // Sideways the person reaches the whole content, and only
                // that: what lies beyond its ends stays out of reach.
                const qreal contentX = item->property("contentX").toReal();
                const qreal start
                    = item->property("originX").toReal() - item->property("leftMargin").toReal();
                const qreal end = item->property("originX").toReal()
                    + item->property("contentWidth").toReal()
                    + item->property("rightMargin").toReal();
                clip.hard.setLeft(std::min(box.left(), box.left() + start - contentX));
                clip.hard.setRight(std::max(box.right(), box.left() + end - contentX));
                if (!clip.hardBy)
                    clip.hardBy = item;
                clip.sidewaysStart = contentX <= start + 0.5 ? item : nullptr;
                clip.farEdge = box.right();
            }
            if (upDown) {
                clip.hard.setTop(-far);
                clip.hard.setBottom(far);
            }
        }
        // Hidden whole under an opaque item painted above it; what it holds
        // may still show beyond it.
        const bool hidden = m_covers.hides(item, box & clip.shown);
        const bool control = isControl(item);
        if (control && !clip.control && !hidden) {
            const QRectF shown = box & clip.shown;
            if (shown.width() > slack && shown.height() > slack) {
                m_marks[clip.layer].append({ item, shown, false });
                m_inView.insert(item, shown);
                controlCut(item, box, clip);
                cutAtFarEdge(item, box, controlText(item), clip);
            }
        }
        if (isText(item) && !hidden)
            text(item, clip);
        if (!hidden)
            toolTips(item);
        if (control)
            clip.control = item;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            visit(child, clip);
    }

    // A control that its view cuts for good: a scrolled view in the
    // direction it does not scroll, a clipping parent or the window's edge.
    void controlCut(const QQuickItem *item, const QRectF &box, const Clip &clip)
    {
        const QRectF kept = box & clip.hard;
        if (kept.width() >= box.width() - slack && kept.height() >= box.height() - slack)
            return;
        find(QStringLiteral("control cut off"), item, controlText(item),
            QStringLiteral("%1 of %2×%3 px shown, by %4")
                .arg(QStringLiteral("%1×%2").arg(qRound(kept.width())).arg(qRound(kept.height())))
                .arg(qRound(box.width()))
                .arg(qRound(box.height()))
                .arg(clip.hardBy ? nameOf(clip.hardBy) : QStringLiteral("the window's edge")));
    }

    // What a view that scrolls sideways shows at its start ends before its
    // far edge or begins beyond it: a column cut there reads as another
    // value (a figure loses its last digits, a button its frame), and the
    // person has not scrolled yet to see it whole.
    void cutAtFarEdge(
        const QQuickItem *item, const QRectF &rect, const QString &text, const Clip &clip)
    {
        if (!clip.sidewaysStart || rect.left() >= clip.farEdge - slack
            || rect.right() <= clip.farEdge + slack)
            return;
        find(QStringLiteral("cut at the far edge of a view at its start"), item, text,
            QStringLiteral("%1 of %2 px shown, by %3")
                .arg(qRound(clip.farEdge - rect.left()))
                .arg(qRound(rect.width()))
                .arg(nameOf(clip.sidewaysStart)));
    }

    // A text field without the focus shows its text from the start, as
    // the person reads it: a long name scrolled to its end reads as
    // another name.
    void startShown(QQuickItem *item, const QString &shown)
    {
        if (!isA(item, "QQuickTextInput") || item->hasActiveFocus())
            return;
        const int length = int(item->property("length").toInt());
        bool rightToLeft = false;
        QMetaObject::invokeMethod(item, "isRightToLeft", Q_RETURN_ARG(bool, rightToLeft),
            Q_ARG(int, 0), Q_ARG(int, length));
        if (rightToLeft)
            return;
        // Where the first letter stands, from where the text begins
        // when it is not scrolled (the padding left out).
        QRectF first;
        QMetaObject::invokeMethod(
            item, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
        if (first.x() < -slack)
            find(QStringLiteral("shows its text from within, not from its start"), item, shown,
                QStringLiteral("its start %1 px to the left").arg(qRound(-first.x())));
    }

    // A scroll bar that stays drawn: turned on for good while its view
    // holds more than it shows. One drawn only while the view scrolls lies
    // over the view's edge as overlay bars do. Controls under a drawn one
    // are looked for once the walk is done.
    void scrollBar(const QQuickItem *bar, const Clip &clip)
    {
        constexpr int alwaysOn = 2;
        if (bar->property("policy").toInt() != alwaysOn
            || bar->property("size").toReal() >= 1.0 - 1e-6)
            return;
        const QRectF shown = sceneRect(bar) & clip.shown;
        if (shown.width() > slack && shown.height() > slack)
            m_bars.append({ const_cast<QQuickItem *>(bar), shown, false });
    }

    // A list, grid or table of records: a person sees at least three of its
    // rows whole (all of them when it has fewer), or as many as the view
    // around it holds and at least one, without scrolling the page around
    // it to and fro. The page may scroll to give the list that room.
    void rows(QQuickItem *view, const QRectF &box, const Clip &clip, const QSizeF &around)
    {
        constexpr int wanted = 3;
        const int count = view->property("count").toInt();
        if (count <= 0)
            return;
        const bool across = isA(view, "QQuickListView")
            && view->property("orientation").toInt() == Qt::Horizontal;
        qreal row = 0;
        int lines = count;
        if (isA(view, "QQuickGridView")) {
            row = view->property(across ? "cellWidth" : "cellHeight").toReal();
            const qreal cell = view->property(across ? "cellHeight" : "cellWidth").toReal();
            const qreal breadth = across ? view->height() : view->width();
            if (cell > slack)
                lines = int(std::ceil(count / std::max(1.0, std::floor((breadth + slack) / cell))));
        } else {
            QQuickItem *first = nullptr;
            QMetaObject::invokeMethod(
                view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
            if (first)
                row = across ? first->width() : first->height();
            else
                row = (across ? view->property("contentWidth") : view->property("contentHeight"))
                          .toReal()
                    / count;
        }
        if (row <= slack)
            return;
        // A header or footer that stays in place takes its room from the
        // rows; one that scrolls with them (the default) does not.
        qreal taken = 0;
        for (const char *part : { "header", "footer" }) {
            const QByteArray item = QByteArray(part) + "Item";
            const QByteArray positioning = QByteArray(part) + "Positioning";
            const auto *extra = view->property(item.constData()).value<QQuickItem *>();
            if (extra && view->property(positioning.constData()).toInt() != 0)
                taken += across ? extra->width() : extra->height();
        }
        const QRectF kept = box & clip.hard;
        const qreal seen = across ? std::min(kept.width(), clip.view.width()) - taken
                                  : std::min(kept.height(), clip.view.height()) - taken;
        if (seen < row - slack) {
            find(QStringLiteral("shorter than one row"), view, QString(),
                QStringLiteral("%1 px shown of a %2 px row")
                    .arg(qRound(std::max<qreal>(0, seen)))
                    .arg(qRound(row)));
            return;
        }
        if (across)
            return;
        const int room = int(std::floor((around.height() - taken + slack) / row));
        const int needed = std::min(lines, std::clamp(room, 1, wanted));
        if (seen < needed * row - slack)
            find(QStringLiteral("fewer rows than it has room for"), view, QString(),
                QStringLiteral("%1 px shown of %2 rows of %3 px")
                    .arg(qRound(seen))
                    .arg(needed)
                    .arg(qRound(row)));
    }

    // Controls that a shown scroll bar lies over: the bar takes the clicks
    // there and hides the control's edge.
    void underScrollBars()
    {
        for (const Mark &bar : std::as_const(m_bars)) {
            const QQuickItem *owner = bar.item->parentItem();
            for (auto control = m_inView.cbegin(); control != m_inView.cend(); ++control) {
                const QQuickItem *item = control.key();
                if (!owner || !holds(owner, item) || holds(bar.item, item))
                    continue;
                const QRectF both = control.value() & bar.rect;
                if (both.width() <= slack || both.height() <= slack)
                    continue;
                find(QStringLiteral("under the scroll bar"), item, controlText(item),
                    QStringLiteral("%1×%2 px under %3")
                        .arg(qRound(both.width()))
                        .arg(qRound(both.height()))
                        .arg(nameOf(bar.item)));
            }
        }
    }

    // Where a text's letters are, in the scene.
    static QRectF ink(const QQuickItem *item)
    {
        const qreal width = item->width();
        const qreal height = item->height();
        const qreal left = item->property("leftPadding").toReal();
        const qreal right = item->property("rightPadding").toReal();
        const qreal top = item->property("topPadding").toReal();
        const qreal bottom = item->property("bottomPadding").toReal();
        if (isInput(item))
            return item->mapRectToScene(
                QRectF(left, top, width - left - right, height - top - bottom));
        qreal contentWidth = item->property("contentWidth").toReal();
        const qreal contentHeight = item->property("contentHeight").toReal();
        if (item->property("elide").toInt() != 0)
            contentWidth = std::min(contentWidth, width - left - right);
        const int horizontal = item->property("effectiveHorizontalAlignment").toInt();
        const int vertical = item->property("verticalAlignment").toInt();
        qreal x = left;
        if (horizontal & Qt::AlignRight)
            x = width - right - contentWidth;
        else if (horizontal & Qt::AlignHCenter)
            x = left + (width - left - right - contentWidth) / 2;
        qreal y = top;
        if (vertical & Qt::AlignBottom)
            y = height - bottom - contentHeight;
        else if (vertical & Qt::AlignVCenter)
            y = top + (height - top - bottom - contentHeight) / 2;
        return item->mapRectToScene(QRectF(x, y, contentWidth, contentHeight));
    }

    // The whole text shows on hover: a tool tip of the text or of an item
    // around it (a cell, a row, the control) holds it.
    static bool wholeOnHover(const QQuickItem *item, QString text)
    {
        // Marks before the words, such as the arrow of a back button, are
        // decoration; the tip names what the words say.
        while (!text.isEmpty() && !text.front().isLetterOrNumber())
            text.remove(0, 1);
        int levels = 0;
        for (const QQuickItem *at = item; at && levels < 6; at = at->parentItem(), ++levels) {
            const QObjectList children = at->children();
            for (const QObject *child : children) {
                QString tip;
                if (isA(child, "QQuickToolTipAttached") || isA(child, "QQuickToolTip"))
                    tip = child->property("text").toString();
                if (tip.isEmpty() && isA(child, "QQuickToolTip")) {
                    if (const auto *content = child->property("contentItem").value<QQuickItem *>())
                        tip = content->property("text").toString();
                }
                // The client's plain tool tip, made only while it shows.
                if (tip.isEmpty() && child->objectName() == QLatin1String("plainToolTip"))
                    tip = child->property("text").toString();
                if (!tip.isEmpty() && readable(tip).contains(text))
                    return true;
            }
            if (isA(at, "QQuickPopupItem"))
                break;
        }
        return false;
    }

    void text(QQuickItem *item, const Clip &clip)
    {
        const QString shown = shownText(item);
        if (shown.isEmpty())
            return;
        const QRectF letters = ink(item);
        const QRectF visible = letters & clip.shown;
        if (visible.width() <= 0.5 || visible.height() <= 0.5)
            return;

        if (!isInput(item)) {
            const qreal width = item->width() - item->property("leftPadding").toReal()
                - item->property("rightPadding").toReal();
            const qreal height = item->height() - item->property("topPadding").toReal()
                - item->property("bottomPadding").toReal();
            const qreal contentWidth = item->property("contentWidth").toReal();
            const qreal contentHeight = item->property("contentHeight").toReal();
            if (item->property("truncated").toBool()) {
                // A figure cut short reads as another figure; a tip that
                // shows it on hover does not mend that.
                if (isFigure(shown))
                    find(QStringLiteral("figure cut"), item, shown,
                        QStringLiteral("%1 px wide").arg(qRound(item->width())));
                else if (!wholeOnHover(item, shown))
                    find(QStringLiteral("elided"), item, shown,
                        QStringLiteral("%1 px wide").arg(qRound(item->width())));
            } else if (contentWidth > width + slack) {
                find(QStringLiteral("wider than its box"), item, shown,
                    QStringLiteral("%1 px in %2 px").arg(qRound(contentWidth)).arg(qRound(width)));
            } else if (contentHeight > height + slack) {
                find(QStringLiteral("taller than its box"), item, shown,
                    QStringLiteral("%1 px in %2 px")
                        .arg(qRound(contentHeight))
                        .arg(qRound(height)));
            }
            const QString broken = brokenValue(item);
            if (!broken.isEmpty())
                find(QStringLiteral("broken inside a value"), item, shown, broken);
        }
        cutAtFarEdge(item, letters, shown, clip);
        startShown(item, shown);

        const QRectF kept = letters & clip.hard;
        if (clip.hardBy
            && (kept.width() < letters.width() - slack || kept.height() < letters.height() - slack))
            find(QStringLiteral("cut off"), item, shown,
                QStringLiteral("by %1").arg(nameOf(clip.hardBy)));

        const QRectF reachable = letters & clip.reachable;
        const QRectF window(0, 0, m_window->width(), m_window->height());
        if (!reachable.isEmpty()
            && !window.adjusted(-slack, -slack, slack, slack).contains(reachable))
            find(QStringLiteral("outside the window"), item, shown,
                QStringLiteral("at %1,%2 %3×%4")
                    .arg(qRound(reachable.x()))
                    .arg(qRound(reachable.y()))
                    .arg(qRound(reachable.width()))
                    .arg(qRound(reachable.height())));

        const QColor colour = item->property("color").value<QColor>();
        QColor background;
        if (m_backdrop.behind(item, visible.center(), &background)) {
            // Opacity applies to each layer on its own: the text over a
            // half-transparent button over the panel.
            const QColor seen = over(background, colour, colour.alphaF() * effectiveOpacity(item));
            const double ratio = FitCheck::contrast(seen, background);
            if (ratio < FitCheck::minimumContrast)
                find(QStringLiteral("low contrast"), item, shown,
                    QStringLiteral("%1:1, %2 on %3")
                        .arg(ratio, 0, 'f', 2)
                        .arg(seen.name(), background.name()));
        }

        if (!clip.control && !isControl(item))
            m_marks[clip.layer].append({ item, visible, true });
    }

    // Tool tips show only on hover; their colours are checked whenever the
    // item that owns one is shown.
    void toolTips(const QQuickItem *item)
    {
        const QObjectList children = item->children();
        for (const QObject *child : children) {
            const QObject *tip = nullptr;
            if (isA(child, "QQuickToolTip"))
                tip = child;
            else if (isA(child, "QQuickToolTipAttached")
                && !child->property("text").toString().isEmpty())
                tip = child->property("toolTip").value<QObject *>();
            if (!tip || m_tips.contains(tip))
                continue;
            m_tips.insert(tip);
            const auto *content = tip->property("contentItem").value<QQuickItem *>();
            const auto *background = tip->property("background").value<QQuickItem *>();
            if (!isA(content, "QQuickText") || !isA(background, "QQuickRectangle"))
                continue;
            const QColor text = content->property("color").value<QColor>();
            const QColor behind
                = over(m_window->color(), background->property("color").value<QColor>(),
                    background->property("color").value<QColor>().alphaF());
            const QColor seen = over(behind, text, text.alphaF());
            const double ratio = FitCheck::contrast(seen, behind);
            if (ratio < FitCheck::minimumContrast) {
                QString shown = child->property("text").toString();
                if (shown.isEmpty())
                    shown = content->property("text").toString();
                find(QStringLiteral("low contrast in the tool tip of %1").arg(nameOf(item)),
                    content, shown,
                    QStringLiteral("%1:1, %2 on %3")
                        .arg(ratio, 0, 'f', 2)
                        .arg(seen.name(), behind.name()));
            }
        }
    }

    static bool holds(const QQuickItem *outer, const QQuickItem *inner)
    {
        for (const QQuickItem *at = inner->parentItem(); at; at = at->parentItem()) {
            if (at == outer)
                return true;
        }
        return false;
    }

    void overlaps()
    {
        for (auto layer = m_marks.cbegin(); layer != m_marks.cend(); ++layer) {
            const QList<Mark> &marks = layer.value();
            for (qsizetype i = 0; i < marks.size(); ++i) {
                for (qsizetype j = i + 1; j < marks.size(); ++j) {
                    const Mark &a = marks.at(i);
                    const Mark &b = marks.at(j);
                    const QRectF both = a.rect & b.rect;
                    if (both.width() <= slack || both.height() <= slack)
                        continue;
                    if (a.item == b.item || holds(a.item, b.item) || holds(b.item, a.item))
                        continue;
                    // A control laid into another on purpose, such as the
                    // calendar button at a date field's end or a clear
                    // button in a search field, lies wholly inside it.
                    if ((!a.text && a.rect.adjusted(-slack, -slack, slack, slack).contains(b.rect))
                        || (!b.text
                            && b.rect.adjusted(-slack, -slack, slack, slack).contains(a.rect)))
                        continue;
                    const QString textA = a.text ? shownText(a.item) : controlText(a.item);
                    const QString textB = b.text ? shownText(b.item) : controlText(b.item);
                    find(QStringLiteral("overlaps"), a.item, textA,
                        QStringLiteral("with %1 %2, %3×%4 px")
                            .arg(nameOf(b.item), quoted(textB))
                            .arg(qRound(both.width()))
                            .arg(qRound(both.height())));
                }
            }
        }
    }

    static QString controlText(const QQuickItem *control)
    {
        const QString text = control->property("text").toString();
        if (!text.isEmpty())
            return text.simplified();
        return control->property("displayText").toString().simplified();
    }

    QQuickWindow *m_window;
    QString m_where;
    Backdrop m_backdrop;
    Covers m_covers;
    QStringList m_findings;
    QSet<QString> m_seen;
    QSet<const QObject *> m_tips;
    QHash<const QQuickItem *, QList<Mark>> m_marks;
    // The controls shown, each with the part of it that shows.
    QHash<const QQuickItem *, QRectF> m_inView;
    QList<Mark> m_bars;
};

void place(QQuickItem *item, const QString &path, QHash<QString, QRectF> *found)
{
    if (!item->isVisible() || item->opacity() <= 0.01 || item->width() <= 0 || item->height() <= 0)
        return;
    const bool control = isControl(item);
    if (control || isText(item)) {
        const QString text = control ? item->property("text").toString().simplified()
                                     : shownText(item);
        if (control || !text.isEmpty())
            found->insert(path + QLatin1Char(' ') + quoted(text), sceneRect(item));
    }
    // A control is one thing; a list's rows come and go as it scrolls.
    if (control || isA(item, "QQuickItemView"))
        return;
    QHash<QString, int> seen;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        QString step = child->objectName();
        if (step.isEmpty()) {
            step = typeName(child);
            step += QLatin1Char('#') + QString::number(seen[step]++);
        }
        place(child, path + QLatin1Char('/') + step, found);
    }
}

QString rectText(const QRectF &rect)
{
    return QStringLiteral("%1,%2 %3×%4")
        .arg(qRound(rect.x()))
        .arg(qRound(rect.y()))
        .arg(qRound(rect.width()))
        .arg(qRound(rect.height()));
}

} // namespace

QHash<QString, QRectF> FitCheck::placements(QQuickItem *root)
{
    QHash<QString, QRectF> found;
    if (root)
        place(root, root->objectName().isEmpty() ? typeName(root) : root->objectName(), &found);
    return found;
}

QStringList FitCheck::moved(
    const QHash<QString, QRectF> &first, const QHash<QString, QRectF> &second, const QString &where)
{
    QStringList keys;
    for (auto at = first.cbegin(); at != first.cend(); ++at) {
        const auto then = second.constFind(at.key());
        if (then == second.cend())
            continue;
        const QRectF a = at.value();
        const QRectF b = then.value();
        if (std::abs(a.x() - b.x()) > slack || std::abs(a.y() - b.y()) > slack
            || std::abs(a.width() - b.width()) > slack || std::abs(a.height() - b.height()) > slack)
            keys.append(at.key());
    }
    keys.sort();
    QStringList findings;
    for (const QString &key : std::as_const(keys))
        findings.append(where + QStringLiteral(": drawn at another place: ") + key
            + QStringLiteral(" (first at %1, then at %2)")
                  .arg(rectText(first.value(key)), rectText(second.value(key))));
    return findings;
}

namespace {

// Lays `item` and everything below it out now, from the leaves up, as the
// next frame would.
void polishAll(QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        polishAll(child);
    item->ensurePolished();
}

// Where every shown text, control and list row below `item` is drawn, and how
// large it would like to be, in paint order.
void layoutOf(const QQuickItem *item, QList<qreal> *found)
{
    if (!item->isVisible())
        return;
    const QQuickItem *parent = item->parentItem();
    const bool row = parent && (isA(parent, "QQuickItemView")
                                   || (parent->parentItem() && isA(parent->parentItem(), "QQuickItemView")));
    if (row || isText(item) || isControl(item)) {
        const QRectF rect = sceneRect(item);
        found->append({ rect.x(), rect.y(), rect.width(), rect.height(), item->implicitWidth(),
            item->implicitHeight() });
    }
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children)
        layoutOf(child, found);
}

QList<qreal> layoutOf(QQuickWindow *window)
{
    // A layout's size follows the items inside it: a few passes.
    for (int pass = 0; pass < 3; ++pass)
        polishAll(window->contentItem());
    QList<qreal> found;
    layoutOf(window->contentItem(), &found);
    return found;
}

} // namespace

bool FitCheck::settle(QQuickWindow *window, int timeoutMs)
{
    if (!window || !window->contentItem() || !window->isVisible())
        return false;
    QElapsedTimer clock;
    clock.start();
    QList<qreal> before = layoutOf(window);
    while (clock.elapsed() < TestSupport::patience(timeoutMs)) {
        FrameWait::next(window, 1000);
        const QList<qreal> now = layoutOf(window);
        if (now == before)
            return true;
        before = now;
    }
    return false;
}

QStringList FitCheck::check(QQuickWindow *window, const QString &where)
{
    if (!window || !window->contentItem())
        return { where + QStringLiteral(": no window") };
    settle(window);
    return Walker(window, where).run();
}

double FitCheck::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList QmlFitCheck::check(QQuickItem *item, const QString &where) const
{
    return FitCheck::check(item ? item->window() : nullptr, where);
}

bool QmlFitCheck::settle(QQuickItem *item, int timeoutMs) const
{
    return FitCheck::settle(item ? item->window() : nullptr, timeoutMs);
}

QVariantMap QmlFitCheck::placements(QQuickItem *item) const
{
    QVariantMap result;
    const QHash<QString, QRectF> found = FitCheck::placements(item);
    for (auto at = found.cbegin(); at != found.cend(); ++at)
        result.insert(at.key(), at.value());
    return result;
}

QStringList QmlFitCheck::moved(
    const QVariantMap &first, const QVariantMap &second, const QString &where) const
{
    const auto rects = [](const QVariantMap &map) {
        QHash<QString, QRectF> result;
        for (auto at = map.cbegin(); at != map.cend(); ++at)
            result.insert(at.key(), at.value().toRectF());
        return result;
    };
    return FitCheck::moved(rects(first), rects(second), where);
}
