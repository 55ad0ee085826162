#pragma once

#include <QString>

#include <array>

namespace tarvel {

// The nine POI categories, in their fixed order, with the stems of their file
// names ("Tarvel-" + stem + extension).
struct Category {
    const char *key;          // categorie_poi: charge, hauteur, largeur, ...
    const char *stem;         // Garmin .gpi and TomTom names: "charge", "hauteur", "Largeur", ...
    const char *capitalStem;  // Mio/Navman and icon names: "Charge", "Hauteur", "Largeur", ...
};

enum CategoryIndex {
    kCharge, kHauteur, kLargeur, kLavage, kLongueur, kParking, kRelais, kSection, kStation,
};

inline constexpr std::array<Category, 9> categorie_poi{{
    {"charge", "charge", "Charge"},
    {"hauteur", "hauteur", "Hauteur"},
    {"largeur", "Largeur", "Largeur"},
    {"lavage", "Lavage", "Lavage"},
    {"longueur", "Longueur", "Longueur"},
    {"Parking", "Parking", "Parking"},
    {"relais", "Relais-brantels", "Relais-brantels"},
    {"section", "SectionLimitee", "SectionLimitee"},
    {"station", "Station", "Station"},
}};

enum class StemCase { Garmin, Capital };

// "Tarvel-" + stem + extension, extension with its dot (".gpi").
QString categoryFileName(CategoryIndex category, StemCase stemCase, const char *extension);

} // namespace tarvel
