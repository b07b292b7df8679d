#include "BodyLimits.h"

#include <QVarLengthArray>

namespace {

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

QString BodyLimits::exceeded(QByteArrayView body) const
{
    if (!judgesShape())
        return QString();
    qsizetype start = 0;
    while (start < body.size() && space(body.at(start)))
        ++start;
    if (start == body.size() || (body.at(start) != '{' && body.at(start) != '['))
        return QString();

    // Without a depth of its own, as deep as a JSON reader goes.
    const int deepest = depth > 0 ? depth : 1024;
    const QString tooDeep
        = QStringLiteral("İstek gövdesi çok derin; iç içe en fazla %1 nesne veya liste olabilir.")
              .arg(deepest);
    const QString tooManyMembers
        = QStringLiteral("İstek gövdesinde bir nesne en fazla %1 alan taşıyabilir.").arg(members);
    const QString tooManyValues
        = QStringLiteral("İstek gövdesi en fazla %1 değer taşıyabilir.").arg(values);

    // For each open object or list: whether it is an object, and how many
    // members or elements it has had so far.
    struct Open
    {
        bool object;
        qint64 count;
    };
    QVarLengthArray<Open, 64> open;
    // The body itself, each member of an object and each element of a list.
    qint64 total = 0;
    const auto counted = [&] { return values <= 0 || ++total <= values; };
    bool inString = false;
    for (qsizetype i = start; i < body.size(); ++i) {
        const char c = body.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (space(c) || c == ':')
            continue;
        if (c == '}' || c == ']') {
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (c == ',') {
            if (open.isEmpty())
                continue;
            if (++open.last().count > members && members > 0 && open.last().object)
                return tooManyMembers;
            if (!counted())
                return tooManyValues;
            continue;
        }
        inString = c == '"';
        // The first byte of the body, or of an object's first member or a
        // list's first element; the others follow a comma, which counted
        // them, and a member's value follows its name.
        if (open.isEmpty() ? total == 0 : open.last().count == 0) {
            if (!open.isEmpty())
                open.last().count = 1;
            if (!counted())
                return tooManyValues;
        }
        if (c == '{' || c == '[') {
            if (open.size() >= deepest)
                return tooDeep;
            open.append({ c == '{', 0 });
        }
    }
    return QString();
}

QString BodyLimits::sized(qint64 bytes)
{
    constexpr qint64 kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0)
        return QStringLiteral("%1 MB").arg(bytes / kMiB);
    if (bytes >= kMiB)
        return QStringLiteral("%1 MB").arg(double(bytes) / double(kMiB), 0, 'f', 1);
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}
