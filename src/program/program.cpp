/*
 * Sets up the application object, registers a factory for each window class and opens the sign-in
 * window. Registration must come before startProgram(), which shows Identif by its id.
 */
#include "program/program.h"

#include "common/brand_background.h"
#include "download/telecharge.h"
#include "platform/form_registry.h"
#include "signin/droits.h"
#include "signin/echu.h"
#include "signin/gab.h"
#include "signin/identif.h"

#include <QApplication>

namespace tarvel {

namespace {
// F must offer kFormId and a constructor taking the registry. Registering builds no window: the
// object is created when the registry calls the factory.
template <class F>
void registerWindow(FormRegistry &forms)
{
    forms.registerForm(F::kFormId, [](FormRegistry &registry) -> Form * { return new F(registry); });
}
} // namespace

void prepareApplication(QApplication &app)
{
    app.setQuitOnLastWindowClosed(false);
    app.setApplicationName(QStringLiteral("Gps-Tarvel"));
    app.setWindowIcon(brandIcon());
}

void registerProgramForms(FormRegistry &forms)
{
    registerWindow<Identif>(forms);
    registerWindow<gab>(forms);
    registerWindow<Droits>(forms);
    registerWindow<echu>(forms);
    registerWindow<Telecharge>(forms);
}

bool startProgram(FormRegistry &forms)
{
    forms.show(FormId::Identif);
    return forms.anyLoaded();
}

} // namespace tarvel
