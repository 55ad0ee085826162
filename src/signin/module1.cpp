/*
 * Reduces the desktop's connection state to truth values and words that the sign-in window keeps
 * in text boxes.
 */
#include "signin/module1.h"

#include "platform/desktop.h"

namespace tarvel {

namespace Module1 {

bool connexion_internet(Desktop &desktop)
{
    return desktop.connectionState().connected;
}

bool connexion_lan(Desktop &desktop)
{
    return (desktop.connectionState().flags & kConnectionLan) != 0;
}

} // namespace Module1

QString truthWord(bool value)
{
    // Identif::Form_Load stops the start-up on kFalseWord, so false must give that same constant.
    return value ? QStringLiteral("Vrai") : QString::fromLatin1(kFalseWord);
}

} // namespace tarvel
