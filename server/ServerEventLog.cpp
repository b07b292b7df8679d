#include "ServerEventLog.h"

#include <QScrollBar>
#include <QTextBlock>

ServerEventLog::ServerEventLog(int maximumLines)
    : m_top(document())
{
    setReadOnly(true);
    setMaximumBlockCount(maximumLines);
    // Only the user's own scrolling (wheel, keys, the scroll bar) decides what
    // the log shows. The view also moves by itself: dropping the oldest lines
    // and laying out a hidden or resized log change the scroll range, and the
    // view is put back after each change.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
        &ServerEventLog::userScrolled);
    connect(verticalScrollBar(), &QAbstractSlider::rangeChanged, this, &ServerEventLog::keepView);
}

void ServerEventLog::appendLine(const QString &line)
{
    appendPlainText(line);
    keepView();
}

void ServerEventLog::userScrolled()
{
    // Called before the move is applied; the slider position is its target.
    const QScrollBar *bar = verticalScrollBar();
    const int position = bar->sliderPosition();
    m_follow = position >= bar->maximum();
    // The scroll bar counts visual lines: a wrapped line takes several.
    const QTextBlock top = document()->findBlockByLineNumber(position);
    m_top = QTextCursor(top);
    m_intoTop = position - top.firstLineNumber();
}

void ServerEventLog::keepView()
{
    QScrollBar *bar = verticalScrollBar();
    if (m_follow) {
        bar->setValue(bar->maximum());
        return;
    }
    bar->setValue(m_top.block().firstLineNumber() + m_intoTop);
}
