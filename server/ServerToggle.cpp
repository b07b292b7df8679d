/*
 * Paints the switch by hand inside a fixed 152 by 72 area: track, knob, power symbol and focus
 * ring, in that order, so later shapes lie on top.
 */
#include "ServerToggle.h"

#include <QPainter>

ServerToggle::ServerToggle(bool on)
    : QPushButton(nullptr)
    , m_on(on)
{
    setFixedSize(152, 72);
    setCursor(Qt::PointingHandCursor);
    const QString name = on ? QStringLiteral("Sunucuyu durdur / izlemeyi kapat")
                            : QStringLiteral("Sunucuyu başlat");
    setAccessibleName(name);
    setToolTip(name);
}

void ServerToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor track = !isEnabled() ? QColor(0xD8, 0xE1, 0xE9)
        : m_on                        ? QColor(0x08, 0x7F, 0x8C)
                                      : QColor(0xCF, 0xD9, 0xE4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(4, 4, 144, 64), 32, 32);

    // The knob's centre: 115 spans 90 to 140 and 37 spans 12 to 62, 8 pixels from the track's end
    // either way.
    const qreal x = m_on ? 115 : 37;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x - 25, 11, 50, 50));

    QPen symbol(m_on ? QColor(0x08, 0x7F, 0x8C) : QColor(0x53, 0x66, 0x7C), 2.8, Qt::SolidLine,
        Qt::RoundCap, Qt::BevelJoin);
    painter.setPen(symbol);
    painter.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree: 270 degrees clockwise from 45 leave a gap at the top
    // for the line.
    painter.drawArc(QRectF(x - 10, 26, 20, 20), 45 * 16, -270 * 16);
    painter.drawLine(QPointF(x, 23), QPointF(x, 33));

    if (hasFocus()) {
        painter.setPen(
            QPen(QColor(0x25, 0x63, 0xEB), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRoundedRect(QRectF(1, 1, 150, 70), 35, 35);
    }
}
