/*
 * Paints the sign-in window's picture over the brand background, placing fields and words from the
 * twips rectangles in signin_layout. Those rectangles also describe the controls, so a change
 * there moves both together. Text is shrunk to its room before it is drawn, and the finished image
 * is kept for later calls.
 */
#include "signin/artwork.h"

#include "common/brand_background.h"
#include "platform/controls.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace tarvel {

namespace {

QRectF pixels(const TwipsRect &rect)
{
    return QRectF(twipsToPixels(rect.left, rect.top, rect.width, rect.height));
}

// The largest size, from `points` down, at which the text fits the width.
QFont fittedFont(const char *family, qreal points, bool bold, const QString &text, qreal width)
{
    QFont font(QString::fromUtf8(family));
    font.setBold(bold);
    // From 13 this tries 13, 12.5, 12 and so on down to 6.5. If even 6.5 is too wide, the font
    // stays at 6.5 and the text may overrun the width.
    for (; points > 6; points -= 0.5) {
        font.setPointSizeF(points);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            break;
    }
    return font;
}

// A prompt, right-aligned against the field it names, vertically centred on it.
void paintPrompt(QPainter &painter, const QString &text, const QRectF &field)
{
    // The room ends 8 pixels left of the field: for a field at x = 149 it runs from 14 to 14 + 127
    // = 141.
    const QRectF room(14, field.top() - 4, field.left() - 22, field.height() + 8);
    painter.setFont(fittedFont("Arial", 13, true, text, room.width()));
    painter.setPen(colours::white);
    painter.drawText(room, Qt::AlignRight | Qt::AlignVCenter, text);
}

// A white field with a thin gold rim, a pixel larger than the box over it.
void paintField(QPainter &painter, const QRectF &box)
{
    // The rim reaches 2 pixels out and the white 1 pixel, which leaves 1 pixel of gold visible.
    // The rim must be painted first, since the white covers its middle.
    const QRectF rim = box.adjusted(-2, -2, 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(238, 195, 28, 170));
    painter.drawRoundedRect(rim, 3, 3);
    painter.setBrush(colours::white);
    painter.drawRect(box.adjusted(-1, -1, 1, 1));
}

// A button word centred in its click zone, over a faint plate.
void paintButton(QPainter &painter, const QString &word, const QColor &colour, const QRectF &zone)
{
    // A zone of 101 x 65 gives a plate of 93 x 45, and the word may take up to 81 pixels, 6 less
    // than the plate on either side.
    const QRectF plate = zone.adjusted(4, 10, -4, -10);
    QColor rim = colour;
    rim.setAlpha(140);
    painter.setPen(QPen(rim, 1.5));
    painter.setBrush(QColor(255, 255, 255, 18));
    painter.drawRoundedRect(plate, 8, 8);
    painter.setFont(fittedFont("Arial", 17, true, word, plate.width() - 12));
    painter.setPen(colour);
    painter.drawText(plate, Qt::AlignCenter, word);
}

} // namespace

namespace {
QImage drawSignInBackground()
{
    QImage picture = brandBackgroundImage();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF login = pixels(signin_layout::loginBox);
    const QRectF password = pixels(signin_layout::passwordBox);

    painter.setFont(fittedFont("Arial", 16, true, QStringLiteral("Veuillez saisir :"), 300));
    painter.setPen(colours::gold);
    painter.drawText(QRectF(18, 12, 440, login.top() - 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Veuillez saisir :"));

    paintPrompt(painter, QStringLiteral("Votre login"), login);
    paintPrompt(painter, QStringLiteral("Votre mot de passe"), password);
    paintField(painter, login);
    paintField(painter, password);

    paintButton(painter, QStringLiteral("Valider"), kValiderYellow, pixels(signin_layout::validerZone));
    paintButton(painter, QStringLiteral("Quitter"), colours::white, pixels(signin_layout::quitterZone));
    // The painter must let go of the image before it is returned; it would otherwise still be
    // active on it at the return.
    painter.end();
    return picture;
}
} // namespace

QPixmap signInBackground()
{
    // Drawn once, on the first call. The cache is a QImage because a static QPixmap would outlive
    // the QApplication; the call itself still needs a running application for fonts and the
    // pixmap.
    static const QImage picture = drawSignInBackground();
    return QPixmap::fromImage(picture);
}

} // namespace tarvel
