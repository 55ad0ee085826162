/*
 * Adapts Qt widgets to the behaviour the windows expect of their controls. For a label, a new
 * caption and a new design rectangle both lead to fitCaption, which sets the height. Mouse
 * releases and calls from code share click(), so both obey the same enabled and hidden test.
 */
#include "platform/controls.h"

#include <QMouseEvent>

namespace tarvel {

Label::Label(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setWordWrap(true);
}

void Label::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    fitCaption();
}

void Label::setDesignGeometry(const QRect &rect)
{
    m_designHeight = rect.height();
    setGeometry(rect);
    fitCaption();
}

void Label::fitCaption()
{
    // A negative design height means setDesignGeometry has not run yet, so there is no height to
    // fall back on.
    if (m_designHeight < 0 || !wordWrap())
        return;
    const int needed = heightForWidth(width());
    // Starting from the designed height, not the current one, lets the label shrink back after a
    // long caption.
    resize(width(), qMax(m_designHeight, needed));
}

void Label::setForeColor(const QColor &colour)
{
    m_foreColor = colour;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    setPalette(p);
}

void Label::setFontSize(qreal points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void Label::click()
{
    if (isEnabled() && !isHidden())
        emit clicked();
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label is no click, so the user can drag away to cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

TextBox::TextBox(QWidget *parent) : QLineEdit(parent) {}

CheckBox::CheckBox(QWidget *parent) : QCheckBox(parent) {}

void CheckBox::userClick()
{
    if (isEnabled() && !isHidden())
        click();
}

ProgressBar::ProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

bool ProgressBar::setBarValue(float value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(value >= 0.0f && value <= 100.0f))
        return false;
    m_value = value;
    // The widget shows whole steps only: 42.7 draws as 42 while barValue() still gives 42.7.
    setValue(int(value));
    return true;
}

} // namespace tarvel
