/*
 * Paints the shared window background and the program's icon in code, without image files. The
 * background is built in layers, each over the last: black ground, warm glow, road, then a double
 * gold frame. It is drawn on first use and kept, and the pixmap function converts that stored
 * picture on each call. The icon is drawn anew per call, once for each size.
 */
#include "common/brand_background.h"

#include "platform/controls.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tarvel {

namespace {

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// A road running away to the horizon in the lower part of the picture, in
// dark tones so that text laid over it stays readable.
void paintRoad(QPainter &painter)
{
    // The horizon height of 318 is also the centre of the glow in drawBrandBackground; moving one
    // means moving the other.
    const QPointF vanishing(kBackgroundWidth / 2.0, 318);
    const qreal bottom = kBackgroundHeight;
    // The road widens from 12 pixels at the horizon, x 234 to 246, to 340 at the bottom edge, x 70
    // to 410.
    const qreal halfBase = 170;

    QPainterPath road;
    road.moveTo(vanishing.x() - 6, vanishing.y());
    road.lineTo(vanishing.x() + 6, vanishing.y());
    road.lineTo(vanishing.x() + halfBase, bottom);
    road.lineTo(vanishing.x() - halfBase, bottom);
    road.closeSubpath();
    QLinearGradient asphalt(0, vanishing.y(), 0, bottom);
    asphalt.setColorAt(0, QColor(10, 10, 10));
    asphalt.setColorAt(1, QColor(34, 34, 36));
    painter.fillPath(road, asphalt);

    // Edge lines.
    painter.setPen(QPen(withAlpha(colours::gold, 120), 1.6));
    painter.drawLine(QPointF(vanishing.x() - 6, vanishing.y()), QPointF(vanishing.x() - halfBase, bottom));
    painter.drawLine(QPointF(vanishing.x() + 6, vanishing.y()), QPointF(vanishing.x() + halfBase, bottom));

    // Centre dashes, longer and brighter as they come nearer.
    painter.setPen(Qt::NoPen);
    qreal y = vanishing.y() + 4;
    qreal dash = 3;
    while (y < bottom) {
        // Runs from 0 at the horizon to 1 at the bottom edge and drives width and opacity: the
        // first dash, at y 322, has t = 4/117 and an alpha of 74.
        const qreal t = (y - vanishing.y()) / (bottom - vanishing.y());
        const qreal halfWidth = 0.5 + 2.5 * t;
        painter.setBrush(withAlpha(colours::gold, int(70 + 140 * t)));
        painter.drawRect(QRectF(vanishing.x() - halfWidth, y, 2 * halfWidth, dash));
        // The step includes a gap of 1.2 dash lengths. Both grow each time, from 322 to 328.6 at
        // first, so the loop is sure to reach the bottom.
        y += dash * 2.2;
        dash *= 1.32;
    }
}

QImage drawBrandBackground()
{
    QImage picture(kBackgroundWidth, kBackgroundHeight, QImage::Format_RGB32);
    picture.fill(colours::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // A warm glow over the horizon, fading into the black ground.
    QRadialGradient glow(QPointF(kBackgroundWidth / 2.0, 318), 300);
    glow.setColorAt(0, QColor(64, 51, 10));
    glow.setColorAt(0.3, QColor(22, 18, 4));
    glow.setColorAt(0.6, QColor(6, 5, 1));
    glow.setColorAt(1, colours::black);
    painter.fillRect(picture.rect(), glow);

    paintRoad(painter);

    // A fine gold frame.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(colours::gold, 150), 1));
    // The half-pixel offsets put the one-pixel pen on pixel centres; on whole coordinates
    // antialiasing would smear each line over two rows.
    painter.drawRect(QRectF(5.5, 5.5, kBackgroundWidth - 11, kBackgroundHeight - 11));
    painter.setPen(QPen(withAlpha(colours::gold, 60), 1));
    painter.drawRect(QRectF(8.5, 8.5, kBackgroundWidth - 17, kBackgroundHeight - 17));
    painter.end();
    return picture;
}

} // namespace

QImage brandBackgroundImage()
{
    // The static is initialised once, and copies of a QImage share its pixels until one is
    // changed.
    static const QImage picture = drawBrandBackground();
    return picture;
}

QPixmap brandBackground()
{
    return QPixmap::fromImage(brandBackgroundImage());
}

QIcon brandIcon()
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        // A diamond road sign, gold with a black border, and a road in it.
        QPolygonF sign({QPointF(s / 2, 0.5), QPointF(s - 0.5, s / 2), QPointF(s / 2, s - 0.5),
                        QPointF(0.5, s / 2)});
        // The border scales with the icon: 1 pixel at 16, 2 at 32.
        painter.setPen(QPen(colours::black, s / 16));
        painter.setBrush(colours::gold);
        painter.drawPolygon(sign);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours::black);
        painter.drawPolygon(QPolygonF({QPointF(s * 0.44, s * 0.22), QPointF(s * 0.56, s * 0.22),
                                       QPointF(s * 0.68, s * 0.78), QPointF(s * 0.32, s * 0.78)}));
        painter.end();
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

} // namespace tarvel
