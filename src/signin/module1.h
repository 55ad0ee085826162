#pragma once

#include <QString>

namespace tarvel {

class Desktop;

// The connection-state functions of the sign-in side.
namespace Module1 {

// True when the system reports the computer connected.
bool connexion_internet(Desktop &desktop);
// True when the reported state carries the LAN flag; the connected result
// itself is not looked at.
bool connexion_lan(Desktop &desktop);

} // namespace Module1

// A truth value kept as text: the French word, whatever the system's language.
QString truthWord(bool value);
inline constexpr char kFalseWord[] = "Faux";

} // namespace tarvel
