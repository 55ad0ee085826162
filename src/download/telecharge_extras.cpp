// The fixed extra downloads of every Garmin run: the speed-camera sample and
// the two welcome pictures, the same for every subscriber; and the base data
// file korv.gpi, which no step fetches any more.

#include "download/telecharge.h"

#include "common/download_to_unit.h"
#include "common/server_urls.h"
#include "installers/garmin_navman/garmin_moves_plan.h"
#include "installers/garmin_navman/garmin_navman_files.h"
#include "platform/events.h"
#include "platform/transfer.h"

#include <QTimer>

namespace tarvel {

void Telecharge::cyclope() { installGarminExtra(*this, GarminExtra::Cyclope); }
void Telecharge::ecran_accueil_320() { installGarminExtra(*this, GarminExtra::EcranAccueil320); }
void Telecharge::ecran_accueil_480N2() { installGarminExtra(*this, GarminExtra::EcranAccueil480N2); }

void Telecharge::korv_gpi()
{
    Label14->setCaption(QStringLiteral("Identification"));
    Label14->setCaption(QStringLiteral("Connexion au serveur"));
    letEventsRun();
    Label14->setCaption(QStringLiteral("Téléchargement ..."));
    Labels(6)->show();

    const QString url = commonFileUrl(urlServeur(), garminExtraRow(GarminExtra::Korv).fileName);
    // While the transfer waits, the speed line ticks between "1" and "2".
    QTimer tick;
    tick.setInterval(250);
    connect(&tick, &QTimer::timeout, this, [this] {
        Vitesse->show();
        Vitesse->setCaption(QStringLiteral("1"));
        letEventsRun();
        Vitesse->setCaption(QStringLiteral("2"));
        letEventsRun();
    });
    tick.start();
    const QByteArray bytes = transfer().fetch(url);
    tick.stop();
    writeDownloaded(drives(), bytes, racineGps() + garminStagingPath(), url);
}

} // namespace tarvel
