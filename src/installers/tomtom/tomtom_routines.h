#pragma once

#include "common/categories.h"
#include "installers/tomtom/tomtom_map_folders.h"

#include <QString>
#include <QStringList>

#include <array>

namespace tarvel {

class InstallSession;

// Which files a TomTom routine installs: the one file of its category, or one
// file per weight or height class.
enum class TomTomFiles { OneCategoryFile, WeightClasses, HeightClasses };

// One TomTom routine: its files, the caption of the per-category line (none
// when null: the routine touches no control) and what a failing step does.
struct TomTomRoutine {
    const char *name;
    TomTomFiles files;
    CategoryIndex category;  // OneCategoryFile only
    const char *extension;   // ".ov2", ".ogg", ".bmp"
    const char *caption;
    OnFailure onFailure;
};

// Captions of the per-category line; a category's sound shows its list's.
namespace tomtom_captions {
inline constexpr const char hauteur[] = "Téléchargement des restrictions de Hauteur";
inline constexpr const char largeur[] = "Téléchargement des restrictions de Largeur";
inline constexpr const char lavage[] = "Téléchargement des Stations Lavage";
inline constexpr const char longueur[] = "Téléchargement des restrictions de Longueur";
inline constexpr const char parking[] = "Téléchargement des Parkings";
inline constexpr const char relais[] = "Téléchargement des Relais Brantels";
inline constexpr const char section[] = "Téléchargement des Sections Limitées";
inline constexpr const char station[] = "Téléchargement des Stations Service Poids Lourds";
} // namespace tomtom_captions

namespace tomtom {
using F = TomTomFiles;
using S = OnFailure;
namespace c = tomtom_captions;

// Weight and height class series.
inline constexpr TomTomRoutine charge_to{"charge_to", F::WeightClasses, kCharge, ".ov2", nullptr, S::SkipStep};
inline constexpr TomTomRoutine charge_ogg_to{"charge_ogg_to", F::WeightClasses, kCharge, ".ogg", nullptr, S::SkipStep};
inline constexpr TomTomRoutine charge_bmp_to{"charge_bmp_to", F::WeightClasses, kCharge, ".bmp", nullptr, S::SkipStep};
inline constexpr TomTomRoutine hauteur_to{"hauteur_to", F::HeightClasses, kHauteur, ".ov2", c::hauteur, S::SkipStep};
inline constexpr TomTomRoutine hauteur_ogg_to{"hauteur_ogg_to", F::HeightClasses, kHauteur, ".ogg", nullptr, S::SkipStep};
inline constexpr TomTomRoutine hauteur_bmp_to{"hauteur_bmp_to", F::HeightClasses, kHauteur, ".bmp", nullptr, S::SkipStep};

// Category lists and alert sounds.
inline constexpr TomTomRoutine largeur_to{"largeur_to", F::OneCategoryFile, kLargeur, ".ov2", c::largeur, S::SkipStep};
inline constexpr TomTomRoutine largeur_ogg_to{"largeur_ogg_to", F::OneCategoryFile, kLargeur, ".ogg", c::largeur, S::SkipStep};
inline constexpr TomTomRoutine lavage_to{"lavage_to", F::OneCategoryFile, kLavage, ".ov2", c::lavage, S::EndRoutine};
inline constexpr TomTomRoutine longueur_to{"longueur_to", F::OneCategoryFile, kLongueur, ".ov2", c::longueur, S::SkipStep};
inline constexpr TomTomRoutine longueur_ogg_to{"longueur_ogg_to", F::OneCategoryFile, kLongueur, ".ogg", c::longueur, S::SkipStep};
inline constexpr TomTomRoutine Parking_to{"Parking_to", F::OneCategoryFile, kParking, ".ov2", c::parking, S::EndRoutine};
inline constexpr TomTomRoutine relais_to{"relais_to", F::OneCategoryFile, kRelais, ".ov2", c::relais, S::SkipStep};
inline constexpr TomTomRoutine section_to{"section_to", F::OneCategoryFile, kSection, ".ov2", c::section, S::EndRoutine};
inline constexpr TomTomRoutine section_ogg_to{"section_ogg_to", F::OneCategoryFile, kSection, ".ogg", c::section, S::SkipStep};
inline constexpr TomTomRoutine station_to{"station_to", F::OneCategoryFile, kStation, ".ov2", c::station, S::SkipStep};

// Category icons.
inline constexpr TomTomRoutine largeur_bmp_to{"largeur_bmp_to", F::OneCategoryFile, kLargeur, ".bmp", nullptr, S::SkipStep};
inline constexpr TomTomRoutine lavage_bmp_to{"lavage_bmp_to", F::OneCategoryFile, kLavage, ".bmp", nullptr, S::SkipStep};
inline constexpr TomTomRoutine longueur_bmp_to{"longueur_bmp_to", F::OneCategoryFile, kLongueur, ".bmp", nullptr, S::SkipStep};
inline constexpr TomTomRoutine Parking_bmp_to{"Parking_bmp_to", F::OneCategoryFile, kParking, ".bmp", nullptr, S::SkipStep};
inline constexpr TomTomRoutine relais_bmp_to{"relais_bmp_to", F::OneCategoryFile, kRelais, ".bmp", nullptr, S::SkipStep};
inline constexpr TomTomRoutine section_bmp_to{"section_bmp_to", F::OneCategoryFile, kSection, ".bmp", nullptr, S::SkipStep};
inline constexpr TomTomRoutine station_bmp_to{"station_bmp_to", F::OneCategoryFile, kStation, ".bmp", nullptr, S::SkipStep};

// Every routine, in the order of the table above.
inline constexpr std::array<const TomTomRoutine *, 23> kAllRoutines{{
    &charge_to, &charge_ogg_to, &charge_bmp_to, &hauteur_to, &hauteur_ogg_to, &hauteur_bmp_to,
    &largeur_to, &largeur_ogg_to, &lavage_to, &longueur_to, &longueur_ogg_to, &Parking_to,
    &relais_to, &section_to, &section_ogg_to, &station_to,
    &largeur_bmp_to, &lavage_bmp_to, &longueur_bmp_to, &Parking_bmp_to, &relais_bmp_to,
    &section_bmp_to, &station_bmp_to,
}};
} // namespace tomtom

// The names of a routine's files, in the order they are installed
// ("Tarvel-charge-3,5-tonnes.ov2" ..., or "Tarvel-Largeur.ov2").
QStringList tomtomFileNames(const TomTomRoutine &routine);

// Installs one file from the account folder under "data/" into the first
// existing map folder: URL, caption, candidates (read now, for this file),
// fetch, then placement. A file that does not reach the unit is counted
// missing. True when it reached the unit.
bool installTomTomFile(InstallSession &session, const QString &fileName, const char *caption,
                       OnFailure onFailure);

// Runs a routine: each of its files in turn, a failing one never stopping the
// next.
void installTomTomRoutine(InstallSession &session, const TomTomRoutine &routine);

} // namespace tarvel
