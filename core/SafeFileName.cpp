/*
 * Turns any text into a single file name by replacing unsafe characters first and trimming the
 * ends afterwards.
 */
#include "SafeFileName.h"

namespace {

bool isUnsafe(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return c.category() == QChar::Other_Control || forbidden.contains(c);
}

bool isDotOrBlank(QChar c)
{
    return c == QLatin1Char('.') || c.isSpace();
}

} // namespace

QString safeFileName(const QString &text)
{
    QString name = text;
    for (QChar &c : name) {
        if (isUnsafe(c))
            c = QLatin1Char('-');
    }
    qsizetype start = 0;
    // Dots and blanks may alternate: " ..a/b " is " ..a-b " by now and ends as "a-b".
    while (start < name.size() && isDotOrBlank(name.at(start)))
        ++start;
    name = name.mid(start).trimmed();
    return name.isEmpty() ? QStringLiteral("belge") : name;
}
