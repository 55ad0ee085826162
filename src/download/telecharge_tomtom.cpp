// The TomTom routines of the download window: each runs its row of the TomTom
// table on this window's download session.
#include "download/telecharge.h"

#include "installers/tomtom/tomtom_routines.h"

namespace tarvel {

// The "tomtom::" qualifier is required: inside a member function the plain name charge_to would
// find this method first, not the row of the same name. The same holds for each wrapper below.
void Telecharge::charge_to() { installTomTomRoutine(*this, tomtom::charge_to); }
void Telecharge::hauteur_to() { installTomTomRoutine(*this, tomtom::hauteur_to); }
// Five categories have an "_ogg_" routine beside the plain one: charge, hauteur, largeur, longueur
// and section. The other four, lavage, Parking, relais and station, have only the plain and
// "_bmp_" routines.
void Telecharge::largeur_ogg_to() { installTomTomRoutine(*this, tomtom::largeur_ogg_to); }
void Telecharge::largeur_to() { installTomTomRoutine(*this, tomtom::largeur_to); }
void Telecharge::lavage_to() { installTomTomRoutine(*this, tomtom::lavage_to); }
void Telecharge::longueur_ogg_to() { installTomTomRoutine(*this, tomtom::longueur_ogg_to); }
void Telecharge::longueur_to() { installTomTomRoutine(*this, tomtom::longueur_to); }
void Telecharge::Parking_to() { installTomTomRoutine(*this, tomtom::Parking_to); }
void Telecharge::relais_to() { installTomTomRoutine(*this, tomtom::relais_to); }
void Telecharge::section_ogg_to() { installTomTomRoutine(*this, tomtom::section_ogg_to); }
void Telecharge::section_to() { installTomTomRoutine(*this, tomtom::section_to); }
void Telecharge::station_to() { installTomTomRoutine(*this, tomtom::station_to); }
// The wrappers return nothing, so a caller learns no outcome from the call itself; whatever must
// be remembered has to go through the object passed as *this.
void Telecharge::charge_ogg_to() { installTomTomRoutine(*this, tomtom::charge_ogg_to); }
// Unlike the "_ogg_" routines, the "_bmp_" ones cover all nine categories, one for each plain
// routine above.
void Telecharge::charge_bmp_to() { installTomTomRoutine(*this, tomtom::charge_bmp_to); }
void Telecharge::hauteur_ogg_to() { installTomTomRoutine(*this, tomtom::hauteur_ogg_to); }
void Telecharge::hauteur_bmp_to() { installTomTomRoutine(*this, tomtom::hauteur_bmp_to); }
void Telecharge::largeur_bmp_to() { installTomTomRoutine(*this, tomtom::largeur_bmp_to); }
void Telecharge::lavage_bmp_to() { installTomTomRoutine(*this, tomtom::lavage_bmp_to); }
void Telecharge::longueur_bmp_to() { installTomTomRoutine(*this, tomtom::longueur_bmp_to); }
void Telecharge::Parking_bmp_to() { installTomTomRoutine(*this, tomtom::Parking_bmp_to); }
void Telecharge::relais_bmp_to() { installTomTomRoutine(*this, tomtom::relais_bmp_to); }
void Telecharge::section_bmp_to() { installTomTomRoutine(*this, tomtom::section_bmp_to); }
void Telecharge::station_bmp_to() { installTomTomRoutine(*this, tomtom::station_bmp_to); }

} // namespace tarvel
