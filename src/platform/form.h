#pragma once

#include "platform/form_id.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

namespace tarvel {

class FormRegistry;
struct Platform;

// A window of the program, as the registry loads, shows and unloads it. Its
// controls are real widgets known by their designer names ("Text9", "Labels(6)").
class Form : public QWidget {
    Q_OBJECT
public:
    Form(FormRegistry &registry, FormId id);
    ~Form() override;

    FormId formId() const { return m_id; }
    // Whether this is still the loaded instance of its window: once unloaded
    // (say by a click that ran while one of its handlers let events run), the
    // window lives on, hidden, but must no longer act as the program's.
    bool stillLoaded() const;
    FormRegistry &registry() const { return m_registry; }
    const Platform &platform() const;

    // The load handler; runs once, when the registry loads the window.
    virtual void Form_Load() {}

    // A control by its designer name, or null.
    template <class T>
    T *control(const QString &name) const { return qobject_cast<T *>(m_controls.value(name)); }
    QWidget *controlWidget(const QString &name) const { return m_controls.value(name); }
    void addControl(const QString &name, QWidget *widget);
    QStringList controlNames() const { return m_controls.keys(); }

    // The picture that fills the client area.
    void setBackground(const QPixmap &picture);
    // Client area in twips, as designed.
    void setClientSizeTwips(int width, int height);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FormRegistry &m_registry;
    FormId m_id;
    QHash<QString, QWidget *> m_controls;
    QPixmap m_background;
};

} // namespace tarvel
