#pragma once

#include "platform/form.h"
#include "platform/form_id.h"
#include "platform/platform.h"

#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>

namespace tarvel {

// Owns the single instance of each window. Every access goes through here:
// the first access builds the window at its design state and runs its load
// handler to the end before it returns; show() loads if needed, then shows the
// window modeless and raises it; unload() hides it and forgets it (the next
// access builds a fresh one). When the last window is unloaded the program ends.
//
// An unloaded window is kept, hidden, until the registry itself goes: one of
// its handlers may still be on the stack, waiting in a nested event pass, and a
// deletion deferred to "later" would run inside that very pass.
class FormRegistry : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<Form *(FormRegistry &)>;

    explicit FormRegistry(Platform platform);
    ~FormRegistry() override;

    const Platform &platform() const { return m_platform; }

    void registerForm(FormId id, Factory factory);

    // The window, loaded hidden when it is not loaded.
    Form &form(FormId id);
    template <class F>
    F &form() { return static_cast<F &>(form(F::kFormId)); }

    // The window when it is loaded, else null; never loads.
    Form *loadedForm(FormId id) const;
    template <class F>
    F *loadedForm() const { return static_cast<F *>(loadedForm(F::kFormId)); }
    bool isLoaded(FormId id) const { return loadedForm(id) != nullptr; }
    bool anyLoaded() const { return !m_loaded.isEmpty(); }

    void show(FormId id);
    // Unloading a window that is not loaded does nothing.
    void unload(FormId id);

    // What happens when the last window is unloaded. By default the
    // application's event loop is asked to quit (queued, so it also works
    // before the loop has started).
    void setProgramEndHandler(std::function<void()> handler);
    bool programEnded() const { return m_programEnded; }

signals:
    void formLoaded(tarvel::FormId id);
    void formUnloaded(tarvel::FormId id);

private:
    Platform m_platform;
    QMap<FormId, Factory> m_factories;
    QMap<FormId, QPointer<Form>> m_loaded;
    QList<QPointer<Form>> m_unloaded;
    QMap<FormId, bool> m_shownOnce;
    std::function<void()> m_programEnd;
    bool m_programEnded = false;
};

} // namespace tarvel
