#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

// The server window's event log: a read-only plain-text view that keeps its
// last lines. The newest line stays in view unless the user has scrolled up
// to read older ones, also when lines arrive while the log is hidden or full;
// scrolling back to the end follows the newest line again. While the user
// reads, the line at the top stays there as the oldest lines make room.
class ServerEventLog : public QPlainTextEdit
{
public:
    explicit ServerEventLog(int maximumLines);

    void appendLine(const QString &line);

    // False while the user keeps an older part of the log in view.
    bool followsNewest() const { return m_follow; }

private:
    void userScrolled();
    void keepView();

    bool m_follow = true;
    // Where the user reads: the top line's block (the cursor moves with the
    // text as older lines go) and the visual line inside that block.
    QTextCursor m_top;
    int m_intoTop = 0;
};
