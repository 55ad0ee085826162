/*
 * Gives each window a black ground, an optional picture drawn over it and a table of named
 * controls, and asks the registry whether this instance is still current.
 */
#include "platform/form.h"

#include "platform/controls.h"
#include "platform/form_registry.h"

#include <QPainter>

namespace tarvel {

Form::Form(FormRegistry &registry, FormId id) : QWidget(nullptr), m_registry(registry), m_id(id)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette p = palette();
    p.setColor(QPalette::Window, colours::black);
    setPalette(p);
    setAutoFillBackground(true);
}

Form::~Form() = default;

bool Form::stillLoaded() const
{
    // After an unload the registry holds null or a fresh instance, so comparing addresses tells
    // this window from its successor.
    return m_registry.loadedForm(m_id) == this;
}

const Platform &Form::platform() const
{
    return m_registry.platform();
}

void Form::addControl(const QString &name, QWidget *widget)
{
    widget->setObjectName(name);
    m_controls.insert(name, widget);
}

void Form::setBackground(const QPixmap &picture)
{
    m_background = picture;
    update();
}

void Form::setClientSizeTwips(int width, int height)
{
    // Integer division drops any part of a pixel.
    setFixedSize(width / kTwipsPerPixel, height / kTwipsPerPixel);
}

void Form::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_background.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

} // namespace tarvel
