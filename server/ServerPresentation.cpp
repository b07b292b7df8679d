/*
 * Turns server state into the texts, colours and positions the window shows, from its arguments
 * alone.
 */
#include "ServerPresentation.h"

#include "ServerEvent.h"

#include <QRegularExpression>

#include <algorithm>

namespace ServerPresentation {

bool openForAccess(bool running, bool database, bool api, bool https)
{
    return running && database && api && https;
}

Title title(bool running, const QString &phase, bool open)
{
    // A stop that has ended, by the runtime itself or by force, no longer shows.
    if (running && phase == QLatin1String("stopping"))
        return { QStringLiteral("Durduruluyor…"), QLatin1String(Neutral) };
    // The order of the tests is the precedence: an error outranks passing checks and shows even
    // when nothing runs.
    if (phase == QLatin1String("error"))
        return { QStringLiteral("Bağlantı sorunu"), QLatin1String(ConnectionProblem) };
    if (open)
        return { QStringLiteral("Sunucu erişime açık"), QLatin1String(Healthy) };
    // Reached only when `open` is false, so a running server in "health" or "ready" has at least
    // one check that did not pass.
    if (running && (phase == QLatin1String("health") || phase == QLatin1String("ready")))
        return { QStringLiteral("Kontrol gerekli"), QLatin1String(CheckNeeded) };
    if (running && phase != QLatin1String("stopped"))
        return { QStringLiteral("Bağlanıyor…"), QLatin1String(Neutral) };
    return { QStringLiteral("Bağlı değil"), QLatin1String(Neutral) };
}

QString checkText(bool healthy)
{
    return healthy ? QStringLiteral("Sağlıklı")
                   : QStringLiteral("Erişilemiyor / kontrol başarısız");
}

QString checkStyle(bool healthy)
{
    return QStringLiteral("color:%1;").arg(QLatin1String(healthy ? Healthy : CheckFailed));
}

QString accessAddress(const QString &host, int port, int apiPort)
{
    return QStringLiteral("https://%1:%2\nYerel API: http://127.0.0.1:%3\nLAN keşfi: UDP %4")
        .arg(host)
        .arg(port)
        .arg(apiPort)
        .arg(DiscoveryPort);
}

QString copyableAddress(const QString &addressText)
{
    static const QRegularExpression https(QStringLiteral("https://[^\\s]+"));
    const QRegularExpressionMatch match = https.match(addressText);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString logLine(const QTime &time, const QString &text)
{
    static_assert(LogTextLimit == ServerEvent::MessageLimit);
    return time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ")
        + ServerEvent::cutMessage(text);
}

// Lines the window's right edge up with the icon's, then keeps it inside `area`. With an area of
// 1920 by 1040 at the origin, a 400 by 600 window and an icon whose right edge is 1823, x is
// min(1519, 1423) = 1423; an icon at the far left gives 0. A window larger than the area starts at
// its left edge.
QPoint panelPosition(const QRect &icon, const QRect &area, const QSize &window)
{
    const int x = std::max(area.left(),
        std::min(
            std::max(area.right() - window.width(), area.left()), icon.right() - window.width()));
    const int y = icon.center().y() < area.center().y()
        ? area.top() + 8
        : std::max(area.bottom() - window.height(), area.top());
    return { x, y };
}

} // namespace ServerPresentation
