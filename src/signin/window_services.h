#pragma once

#include "common/brand_background.h"
#include "platform/form.h"
#include "platform/form_registry.h"

#include <QPointer>

namespace tarvel {

// What gab, Droits and echu share: the caption "Form1", the brand background,
// the client area as designed (twips).
inline void setUpAccountWindow(Form &window, int widthTwips, int heightTwips)
{
    window.setWindowTitle(QStringLiteral("Form1"));
    window.setClientSizeTwips(widthTwips, heightTwips);
    window.setBackground(brandBackground());
}

// Whether a window is still the loaded one after events were let run (a
// message box, a wait): an event may have unloaded it, and an unloaded window
// may already be deleted, so the guard is taken before the events run.
template <class F>
bool stillLoaded(const FormRegistry &forms, const QPointer<F> &window)
{
    return window && forms.loadedForm(F::kFormId) == window.data();
}

} // namespace tarvel
