/*
 * Shows the notice window with a single "Quitter" button. The button and the frame's close box
 * share one exit, Label613_Click(), which goes through the registry.
 */
#include "signin/echu.h"

#include "platform/form_builder.h"
#include "platform/form_registry.h"
#include "signin/window_services.h"

#include <QCloseEvent>

namespace tarvel {

echu::echu(FormRegistry &registry) : Form(registry, FormId::echu)
{
    setUpAccountWindow(*this, 7200, 6510);

    buildLabels<echu>(this, {
        {&echu::Label2, nullptr, 0, "Label2", "", {"Arial Black", 12, false}, colours::gold,
         Align::Left, true, {540, 1215, 6345, 1125}, Cursor::Default},
        {nullptr, &echu::Label613, 0, "Label613(0)", "Quitter", {"Arial", 18, true}, colours::white,
         Align::Center, true, {4050, 3045, 2490, 510}, Cursor::Hand},
    });
    connect(Label613(0), &Label::clicked, this, [this] { Label613_Click(0); });
}

echu::~echu() = default;

// Droits is unloaded as well, but Identif is not, so the sign-in window stays if it is loaded.
void echu::Label613_Click(int)
{
    registry().unload(FormId::echu);
    registry().unload(FormId::Droits);
}

void echu::closeEvent(QCloseEvent *event)
{
    // Refused so that closing takes the same path as the button.
    event->ignore();
    Label613_Click(0);
}

} // namespace tarvel
