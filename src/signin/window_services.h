#pragma once

#include "common/brand_background.h"
#include "platform/form.h"

namespace tarvel {

// What gab, Droits and echu share: the caption "Form1", the brand background,
// the client area as designed (twips).
inline void setUpAccountWindow(Form &window, int widthTwips, int heightTwips)
{
    window.setWindowTitle(QStringLiteral("Form1"));
    window.setClientSizeTwips(widthTwips, heightTwips);
    window.setBackground(brandBackground());
}

} // namespace tarvel
