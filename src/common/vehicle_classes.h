#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace tarvel {

// Weight and height classes, held in tenths so labels never depend on the
// system's number format.
inline constexpr std::array<int, 6> classes_poids{{35, 50, 75, 120, 400, 440}};
// 2.5 m to 5 m by tenths, then the class above 5 metres.
inline constexpr int kHeightClassCount = 27;
inline constexpr int kFirstHeightTenths = 25;
inline constexpr int kAboveFiveMetres = 51;

// Garmin names write the class with a decimal point, TomTom names with a comma.
enum class DecimalMark { Point, Comma };

// 35 -> "3.5" or "3,5"; 50 -> "5": one decimal for tenths, none for whole values.
QString classLabel(int tenths, DecimalMark mark);

// The 27 height classes in pass order, in tenths; the last is kAboveFiveMetres.
std::array<int, kHeightClassCount> classes_hauteur();

// "Tarvel-charge-3.5-tonnes" + extension, for each weight class in order.
QStringList weightClassFileNames(DecimalMark mark, const char *extension);
// "Tarvel-hauteur-2.5-metres" ... "Tarvel-hauteur-superieure-a-5-metres" + extension.
QStringList heightClassFileNames(DecimalMark mark, const char *extension);

} // namespace tarvel
