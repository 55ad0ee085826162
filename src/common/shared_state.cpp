/*
 * Reads the values the windows share straight from their text boxes, all through boxText; nothing
 * is cached, so each call sees the current text.
 */
#include "common/shared_state.h"

#include "platform/controls.h"
#include "platform/form_registry.h"

namespace tarvel::shared_state {

QString boxText(FormRegistry &forms, FormId window, const QString &box)
{
    const TextBox *text = forms.form(window).control<TextBox>(box);
    // A box that is not found reads as empty, which callers cannot tell from a blank one.
    return text ? text->text() : QString();
}

QString login(FormRegistry &forms)
{
    return boxText(forms, FormId::Identif, QStringLiteral("Text3"));
}

QString password(FormRegistry &forms)
{
    return boxText(forms, FormId::Identif, QStringLiteral("Text4"));
}

bool ancienModele(FormRegistry &forms)
{
    return boxText(forms, FormId::Identif, QStringLiteral("Text11")) == QLatin1String("old");
}

RunAccount runAccount(FormRegistry &forms)
{
    // The order must follow RunAccount's fields: login and password are both strings, so a swap
    // would still compile.
    return {login(forms), password(forms), ancienModele(forms)};
}

QString racineGps(FormRegistry &forms)
{
    return boxText(forms, FormId::Telecharge, QStringLiteral("Text1"));
}

QStringList serverMapFolders(FormRegistry &forms)
{
    QStringList names;
    for (int box = 4; box <= 13; ++box)
        names << boxText(forms, FormId::gab, QStringLiteral("Text%1").arg(box));
    return names;
}

} // namespace tarvel::shared_state
