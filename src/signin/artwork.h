#pragma once

#include "platform/form_builder.h"

#include <QPixmap>

namespace tarvel {

// Where the sign-in window's controls lie over its picture (twips); the
// picture paints its white fields and button words exactly there.
namespace signin_layout {
inline constexpr TwipsRect loginBox{2235, 810, 4815, 435};        // Identif.Text3
inline constexpr TwipsRect passwordBox{3315, 1365, 3735, 435};    // Identif.Text4
inline constexpr TwipsRect validerZone{990, 2070, 1515, 975};     // Identif.Label18
inline constexpr TwipsRect quitterZone{4545, 2070, 1725, 915};    // Identif.Label7
} // namespace signin_layout

// The button words of the sign-in picture.
inline const QColor kValiderYellow(255, 221, 0);

// The sign-in window's picture: the brand background with the heading
// "Veuillez saisir :", the prompts "Votre login" and "Votre mot de passe"
// beside two white fields, and the words "Valider" (yellow) and "Quitter"
// (white) under the two click zones. 480 x 435 pixels.
QPixmap signInBackground();

} // namespace tarvel
