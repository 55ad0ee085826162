// The Garmin and Mio/Navman routines of the download window: each is one row
// of the installers' tables.

#include "download/telecharge.h"

#include "installers/garmin_navman/garmin_navman_files.h"

namespace tarvel {

// Older models: one call downloads the whole weight series, one file per class in the order of
// garminClassRows. The result of each file is ignored by the loop, so a failed class does not stop
// the ones after it.
void Telecharge::charge_ga_old() { installGarminClassSeries(*this, ClassSeries::Weight); }
void Telecharge::hauteur_ga_old() { installGarminClassSeries(*this, ClassSeries::Height); }

// Normal models: one ".gpi" file replaces the class series. It lands in "Garmin\", and the move
// plan later copies it into "Garmin\poi\", so a finished download is only noted as staged here,
// not counted.
void Telecharge::charge_ga() { installGarminCategory(*this, kCharge); }
void Telecharge::hauteur_ga() { installGarminCategory(*this, kHauteur); }
void Telecharge::largeur_ga() { installGarminCategory(*this, kLargeur); }
void Telecharge::lavage_ga() { installGarminCategory(*this, kLavage); }
void Telecharge::longueur_ga() { installGarminCategory(*this, kLongueur); }
void Telecharge::Parking_ga() { installGarminCategory(*this, kParking); }
void Telecharge::relais_ga() { installGarminCategory(*this, kRelais); }
void Telecharge::section_ga() { installGarminCategory(*this, kSection); }
void Telecharge::station_ga() { installGarminCategory(*this, kStation); }

// The icon rows have an empty caption, so the category line keeps its previous text while they
// download. The move plan has no step for these names, so they stay in "Garmin\".
void Telecharge::charge_bmp_ga() { installGarminIcon(*this, kCharge); }
void Telecharge::hauteur_bmp_ga() { installGarminIcon(*this, kHauteur); }
void Telecharge::largeur_bmp_ga() { installGarminIcon(*this, kLargeur); }
void Telecharge::lavage_bmp_ga() { installGarminIcon(*this, kLavage); }
void Telecharge::longueur_bmp_ga() { installGarminIcon(*this, kLongueur); }
void Telecharge::Parking_bmp_ga() { installGarminIcon(*this, kParking); }
void Telecharge::relais_bmp_ga() { installGarminIcon(*this, kRelais); }
void Telecharge::section_bmp_ga() { installGarminIcon(*this, kSection); }
void Telecharge::station_bmp_ga() { installGarminIcon(*this, kStation); }

// Navman files go straight into "Navman\POIs\" and no move follows, so installFile reports each
// outcome to countFile at once, success or failure.
void Telecharge::charge_mio() { installNavmanList(*this, kCharge); }
void Telecharge::hauteur_mio() { installNavmanList(*this, kHauteur); }
void Telecharge::largeur_mio() { installNavmanList(*this, kLargeur); }
void Telecharge::lavage_mio() { installNavmanList(*this, kLavage); }
void Telecharge::longueur_mio() { installNavmanList(*this, kLongueur); }
void Telecharge::Parking_mio() { installNavmanList(*this, kParking); }
void Telecharge::relais_mio() { installNavmanList(*this, kRelais); }
void Telecharge::section_mio() { installNavmanList(*this, kSection); }
void Telecharge::station_mio() { installNavmanList(*this, kStation); }

// Same server folder, unit folder and name stem as the list of the category; only the extension
// differs, ".bmp" instead of ".csv".
void Telecharge::charge_bmp_mio() { installNavmanIcon(*this, kCharge); }
void Telecharge::hauteur_bmp_mio() { installNavmanIcon(*this, kHauteur); }
void Telecharge::largeur_bmp_mio() { installNavmanIcon(*this, kLargeur); }
void Telecharge::lavage_bmp_mio() { installNavmanIcon(*this, kLavage); }
void Telecharge::longueur_bmp_mio() { installNavmanIcon(*this, kLongueur); }
void Telecharge::Parking_bmp_mio() { installNavmanIcon(*this, kParking); }
void Telecharge::relais_bmp_mio() { installNavmanIcon(*this, kRelais); }
void Telecharge::section_bmp_mio() { installNavmanIcon(*this, kSection); }
void Telecharge::station_bmp_mio() { installNavmanIcon(*this, kStation); }

} // namespace tarvel
