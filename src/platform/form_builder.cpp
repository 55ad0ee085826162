#include "platform/form_builder.h"

#include <QBitmap>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace tarvel {

QFont makeFont(const FontSpec &spec)
{
    QString family = QString::fromUtf8(spec.family);
    bool black = false;
    // Where Arial Black is not installed, Arial (or its metric twin) at its
    // heaviest weight stands in, rather than some wider fallback face.
    if (family == QLatin1String("Arial Black") && !QFontDatabase::hasFamily(family)) {
        family = QStringLiteral("Arial");
        black = true;
    }
    QFont font(family);
    font.setPointSizeF(spec.points);
    font.setBold(spec.bold);
    if (black)
        font.setWeight(QFont::Black);
    return font;
}

QCursor handCursor()
{
    // A pointing hand drawn once: white glove, black outline, hot spot at the
    // finger tip.
    static const QCursor cursor = [] {
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath hand;
        hand.addRoundedRect(QRectF(9, 2, 5, 16), 2.5, 2.5);      // index finger
        hand.addRoundedRect(QRectF(14, 10, 4.5, 10), 2, 2);      // middle finger
        hand.addRoundedRect(QRectF(18.5, 11, 4.5, 10), 2, 2);    // ring finger
        hand.addRoundedRect(QRectF(23, 12, 4, 9), 2, 2);         // little finger
        hand.addRoundedRect(QRectF(9, 15, 18, 13), 4, 4);        // palm
        hand.addRoundedRect(QRectF(4, 15, 7, 4), 2, 2);          // thumb
        painter.setPen(QPen(Qt::black, 1.2));
        painter.setBrush(Qt::white);
        painter.drawPath(hand.simplified());
        painter.end();
        return QCursor(picture, 11, 2);
    }();
    return cursor;
}

void placeInTwips(QWidget *widget, const TwipsRect &rect)
{
    widget->setGeometry(twipsToPixels(rect.left, rect.top, rect.width, rect.height));
}

void styleLabel(Label *label, const FontSpec &font, const QColor &colour, Align align,
                Cursor cursor)
{
    label->setFont(makeFont(font));
    label->setForeColor(colour);
    label->setAlignment(align == Align::Center ? Qt::AlignHCenter | Qt::AlignTop
                                               : Qt::AlignLeft | Qt::AlignTop);
    if (cursor == Cursor::Hand)
        label->setCursor(handCursor());
}

void styleTextBox(TextBox *box, const TextBoxOptions &options)
{
    box->setFont(makeFont(options.font));
    box->setFrame(!options.flat);
    if (options.masked)
        box->setEchoMode(QLineEdit::Password);
    QPalette p = box->palette();
    p.setColor(QPalette::Text, options.foreground);
    p.setColor(QPalette::Base, options.background);
    box->setPalette(p);
}

} // namespace tarvel
