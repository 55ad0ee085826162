#include "program/program.h"

#include "download/telecharge.h"
#include "platform/form_registry.h"
#include "signin/droits.h"
#include "signin/echu.h"
#include "signin/gab.h"
#include "signin/identif.h"

namespace tarvel {

namespace {
template <class F>
void registerWindow(FormRegistry &forms)
{
    forms.registerForm(F::kFormId, [](FormRegistry &registry) -> Form * { return new F(registry); });
}
} // namespace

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
