// The download's device scan: the first removable drive from C: on that holds
// a Garmin, TomTom or Mio/Navman marker is the unit.

#include "download/telecharge.h"

#include "platform/message_boxes.h"
#include "platform/platform.h"

namespace tarvel {

namespace {
constexpr int kDownloadMarkers = 3;   // Garmin, TomTom, then Mio/Navman
}

std::optional<GpsFamily> Telecharge::recherche_gps()
{
    // No event runs during the scan: on the first load the window is not yet shown.
    Label14->setCaption(QString::fromUtf8("Recherche de votre GPS"));
    const std::optional<FoundUnit> unit = findGpsUnit(drives(), kDownloadMarkers);
    if (!unit) {
        ecran_sans_gps();
        return std::nullopt;
    }
    Text1->setText(unit->root);
    return unit->family;
}

void Telecharge::ecran_sans_gps()
{
    platform().messages->information(QString::fromUtf8(
        "Aucun appareil n'a été détecté. Veuillez connecter votre GPS et cliquez sur "
        "Télécharger. Sinon, cliquez sur Quitter"));
    Label14->hide();
    Label10->show();
    Label9(0)->show();
    Label100(1)->hide();
}

} // namespace tarvel
