/*
 * Builds windows on demand from registered factories and keeps them in two collections: loaded,
 * one per id, and unloaded, held hidden until destruction. show() goes through form(), which loads
 * when needed; unload() empties the slot and, once none is loaded, calls the end handler, which
 * cannot run again until another window loads. A factory must be registered before its window is
 * first asked for.
 */
#include "platform/form_registry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace tarvel {

FormRegistry::FormRegistry(Platform platform) : m_platform(std::move(platform))
{
    m_programEnd = [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    };
}

FormRegistry::~FormRegistry()
{
    // A QPointer turns null when its window is deleted elsewhere, which makes this delete
    // harmless.
    for (const QPointer<Form> &form : std::as_const(m_loaded))
        delete form.data();
    for (const QPointer<Form> &form : std::as_const(m_unloaded))
        delete form.data();
}

void FormRegistry::registerForm(FormId id, Factory factory)
{
    m_factories.insert(id, std::move(factory));
}

Form &FormRegistry::form(FormId id)
{
    if (Form *loaded = loadedForm(id))
        return *loaded;
    Q_ASSERT_X(m_factories.contains(id), "FormRegistry::form", "window not registered");
    Form *created = m_factories.value(id)(*this);
    // Known before its load handler runs, so the handler (or an event it lets
    // run) reaches this same instance, and may even unload it.
    m_loaded.insert(id, created);
    m_shownOnce.insert(id, false);
    m_programEnded = false;
    emit formLoaded(id);
    created->Form_Load();
    return *created;
}

Form *FormRegistry::loadedForm(FormId id) const
{
    return m_loaded.value(id).data();
}

void FormRegistry::show(FormId id)
{
    Form &window = form(id);
    // Compares addresses because the load handler may have unloaded this window and loaded a fresh
    // one.
    if (loadedForm(id) != &window)
        return; // unloaded by its own load
    if (!m_shownOnce.value(id)) {
        m_shownOnce.insert(id, true);
        window.adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = window.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window.move(frame.topLeft());
        }
    }
    window.show();
    window.raise();
    window.activateWindow();
}

void FormRegistry::unload(FormId id)
{
    Form *window = loadedForm(id);
    // Forgotten before hide() and the signal, so code they run already sees the window as
    // unloaded.
    m_loaded.remove(id);
    m_shownOnce.remove(id);
    if (!window)
        return;
    window->hide();
    m_unloaded << window;
    emit formUnloaded(id);
    // Tested after the signal, so a directly connected slot that loads another window keeps the
    // program running.
    if (m_loaded.isEmpty() && !m_programEnded) {
        m_programEnded = true;
        if (m_programEnd)
            m_programEnd();
    }
}

void FormRegistry::setProgramEndHandler(std::function<void()> handler)
{
    m_programEnd = std::move(handler);
}

} // namespace tarvel
