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

    const QString file = rowsFile.isEmpty() ? QStringLiteral("Dosya") : rowsFile;
    const QString row = rowsName.isEmpty() ? QStringLiteral("satır") : rowsName;
    const QString tooManyRows
        = QStringLiteral("%1 en fazla %2 %3 taşıyabilir; bu dosyada daha fazlası var. Dosyayı "
                         "en fazla %2 satırlık parçalara bölüp her parçayı ayrı aktarın.")
              .arg(file)
              .arg(rows)
              .arg(row);
    const QString tooLargeRow
        = QStringLiteral("%1 içinde bir %2 en fazla %3 değer taşıyabilir; dosyanın %4. satırı "
                         "daha fazlasını taşıyor. O satırı düzeltip dosyayı yeniden seçin.")
              .arg(file, row)
              .arg(rowValues);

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
    // The list of rows, while it is open: its place among the open ones;
    // the rows so far and the values of the current one.
    qsizetype rowsAt = -1;
    bool rowsSeen = false;
    qint64 rowCount = 0;
    qint64 rowTotal = 0;
    // The body's own object: whether a member's name comes next, and the
    // name of the member whose value comes.
    bool nameNext = false;
    qsizetype nameStart = -1;
    QByteArrayView name;
    // A value met where the open ones end: a row, a value of a row, or a
    // value of the body.
    const auto counted = [&]() -> QString {
        if (rowsAt >= 0 && open.size() - 1 == rowsAt) {
            rowTotal = 0;
            return rows > 0 && ++rowCount > rows ? tooManyRows : QString();
        }
        if (rowsAt >= 0 && open.size() - 1 > rowsAt)
            return rowValues > 0 && ++rowTotal > rowValues ? tooLargeRow.arg(rowCount)
                                                            : QString();
        return values > 0 && ++total > values ? tooManyValues : QString();
    };
    const auto topObject = [&] { return open.size() == 1 && open.first().object; };
    bool inString = false;
    for (qsizetype i = start; i < body.size(); ++i) {
        const char c = body.at(i);
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                if (nameStart >= 0)
                    name = body.sliced(nameStart, i - nameStart);
                nameStart = -1;
            }
            continue;
        }
        if (space(c))
            continue;
        if (c == ':') {
            if (topObject())
                nameNext = false;
            continue;
        }
        if (c == '}' || c == ']') {
            if (!open.isEmpty())
                open.removeLast();
            if (open.size() == rowsAt)
                rowsAt = -1;
            continue;
        }
        if (c == ',') {
            if (open.isEmpty())
                continue;
            if (++open.last().count > members && members > 0 && open.last().object)
                return tooManyMembers;
            if (topObject())
                nameNext = true;
            const QString refusal = counted();
            if (!refusal.isEmpty())
                return refusal;
            continue;
        }
        inString = c == '"';
        if (inString && nameNext && topObject())
            nameStart = i + 1;
        // The first byte of the body, or of an object's first member or a
        // list's first element; the others follow a comma, which counted
        // them, and a member's value follows its name.
        if (open.isEmpty() ? total == 0 : open.last().count == 0) {
            if (!open.isEmpty())
                open.last().count = 1;
            const QString refusal = counted();
            if (!refusal.isEmpty())
                return refusal;
        }
        if (c == '{' || c == '[') {
            if (open.size() >= deepest)
                return tooDeep;
            // The value of the body's member named as the rows' list.
            const bool rowList = c == '[' && topObject() && !nameNext && !rowsSeen
                && !rowsKey.isEmpty() && name == QByteArrayView(rowsKey);
            open.append({ c == '{', 0 });
            if (rowList) {
                rowsAt = open.size() - 1;
                rowsSeen = true;
            }
            if (c == '{' && open.size() == 1)
                nameNext = true;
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
