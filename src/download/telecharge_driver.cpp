// The download driver: one run finds the unit, shows the progress screen, runs
// the family's timed preparation and installers with one stop check, and ends
// on the end screen after the end report.

#include "download/telecharge.h"

#include "common/server_urls.h"
#include "common/shared_state.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/events.h"
#include "platform/form_registry.h"
#include "platform/platform.h"

#include <cstdlib>

namespace tarvel {

namespace {
const char kPreparation[] = "Préparation des fichiers à télécharger";
const char kMarquage[] = "Marquage de vos fichiers";
const char kTelechargement[] = "Téléchargement";

QString fr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

void letEventsRunTimes(int times)
{
    for (int i = 0; i < times; ++i)
        letEventsRun();
}
} // namespace

void Telecharge::Form_Load()
{
    takeSignInValues();
    takeServerMapFolders();
    m_runFiles = 0;
    m_missingFiles = 0;
    m_staged.clear();
    const std::optional<GpsFamily> family = recherche_gps();
    if (!family)
        return;
    // From the first write on, whatever goes wrong on the unit's medium fails
    // the flush at the tail, even an error another program's flush of the unit
    // was told of first; the flush closes what this opens.
    drives().openForFlush(racineGps());
    m_running = true;
    ecran_progression();
    switch (*family) {
    case GpsFamily::Garmin: branche_garmin(); break;
    case GpsFamily::TomTom: branche_tomtom(); break;
    case GpsFamily::MioNavman: branche_mio(); break;
    }
    fin_telechargement();
}

void Telecharge::ecran_progression()
{
    Label14->show();
    Label10->hide();
    Label9(0)->hide();
    Label15(0)->hide();
    Labels(6)->hide();
    Labels(0)->hide();
    Label100(1)->show();
    Vitesse->hide();
    registry().show(kFormId);
}

// Passes of the timed phase: one a whole second, each with the effects of the
// waiting loop it stands for; between passes the wait sleeps on the event loop.
void Telecharge::attente_preparation(const Preparation &phase)
{
    Clock &clock = *platform().clock;
    const qint64 t0 = clock.currentSecond();
    while (std::llabs(clock.currentSecond() - t0) < phase.limit) {
        const qint64 second = clock.currentSecond();
        const qint64 e = second - t0;
        letEventsRun();
        if (phase.barEveryPass)
            ProgressBar->show();
        // A value outside 0..100 (the clock set back) is refused; the bar keeps its value.
        ProgressBar->setBarValue(std::min(float(e) * phase.factor, phase.cap));
        if (e == 4 && phase.at4)
            Label14->setCaption(fr(phase.at4));
        if (e == 12 && phase.at12)
            Label14->setCaption(fr(phase.at12));
        attendre_seconde_suivante(second);
    }
    if (phase.eventsAfter)
        letEventsRun();
}

void Telecharge::attendre_seconde_suivante(qint64 second)
{
    Clock &clock = *platform().clock;
    while (clock.currentSecond() == second)
        clock.waitForEventsOrNextSecond();
}

void Telecharge::branche_garmin()
{
    static const Preparation kGarmin{25, 4.0f, 100.0f, true, kMarquage, kTelechargement, true};
    static const Preparation kGarminAncien{60, 1.5f, 90.0f, true, kMarquage, kTelechargement, true};

    Label14->setCaption(fr(kPreparation));
    attente_preparation(account().ancienModele ? kGarminAncien : kGarmin);
    ProgressBar->hide();
    ProgressBar->setBarValue(0);

    // The product's other installed files are cleared at the end of
    // deplacement_garmin, once every new file is in place; the caption keeps
    // its place here.
    Label14->setCaption(fr("Suppression des fichiers"));

    if (account().ancienModele) {
        charge_ga_old();
        hauteur_ga_old();
    } else {
        charge_ga();
        hauteur_ga();
    }
    largeur_ga();
    lavage_ga();
    Labels(6)->hide();
    longueur_ga();
    Parking_ga();
    relais_ga();
    section_ga();
    station_ga();
    Labels(6)->hide();

    if (arretDemande())
        return;

    cyclope();
    Labels(6)->hide();
    ecran_accueil_320();
    ecran_accueil_480N2();
    letEventsRun();

    deplacement_garmin();
}

void Telecharge::branche_tomtom()
{
    static const Preparation kTomTom{60, 1.6f, 96.0f, false, nullptr, kMarquage, false};

    letEventsRun();
    ProgressBar->setBarValue(0);
    Label14->setCaption(fr(kPreparation));
    ProgressBar->show();
    attente_preparation(kTomTom);
    // The folder list may have come in during the wait.
    takeServerMapFolders();
    ProgressBar->hide();
    Label14->setCaption(fr(kTelechargement));

    charge_to();
    hauteur_to();
    largeur_to();
    lavage_to();
    Labels(6)->hide();

    if (arretDemande())
        return;

    longueur_to();
    Parking_to();
    relais_to();
    section_to();
    station_to();
    charge_bmp_to();
    charge_ogg_to();
    hauteur_bmp_to();
    hauteur_ogg_to();
    largeur_bmp_to();
    largeur_ogg_to();
    lavage_bmp_to();
    longueur_bmp_to();
    longueur_ogg_to();
    Parking_bmp_to();
    relais_bmp_to();
    section_bmp_to();
    section_ogg_to();
    station_bmp_to();
    Labels(6)->hide();

    legendes_finales();
}

void Telecharge::branche_mio()
{
    letEventsRun();
    ProgressBar->setBarValue(0);

    charge_mio();
    hauteur_mio();
    largeur_mio();
    lavage_mio();
    Labels(6)->hide();

    if (arretDemande())
        return;

    Label14->setCaption(fr("Téléchargement réussi"));
    longueur_mio();
    Parking_mio();
    relais_mio();
    section_mio();
    Label14->setCaption(fr("Décompression des fichiers"));
    Labels(6)->hide();
    station_mio();
    charge_bmp_mio();
    hauteur_bmp_mio();
    largeur_bmp_mio();
    lavage_bmp_mio();
    longueur_bmp_mio();
    Parking_bmp_mio();
    relais_bmp_mio();
    section_bmp_mio();
    station_bmp_mio();

    legendes_finales();
}

// The closing captions of the TomTom and Mio/Navman branches; no file is
// touched, and "Quitter" takes no click meanwhile.
void Telecharge::legendes_finales()
{
    Label14->setCaption(fr("Copie des fichiers"));
    Label14->setCaption(fr("Création des répertoires"));
    letEventsRun();
    Label100(1)->setEnabled(false);
    letEventsRunTimes(2);
    Label14->setCaption(fr("Vérification des droits ."));
    letEventsRunTimes(53);
    Label14->setCaption(fr("Enregistrement du produit"));
    letEventsRun();
    Label100(1)->setEnabled(true);
}

void Telecharge::fin_telechargement()
{
    // Every file the end screen counts as written is on the medium before the
    // screen says so: the unit may be pulled out right away. When the flush
    // fails (an error of the medium, the unit gone), no file of the run is
    // known to be on it.
    if (!drives().flush(racineGps()))
        m_missingFiles = m_runFiles;

    // No event may run from here to "ok": the next click must find "ok".
    if (arretDemande())
        Label3(0)->setCaption(fr(kInterrompu));
    else if (m_missingFiles == 0)
        Label3(0)->setCaption(fr("Succès de l'installation. Cliquez sur QUITTER ci-dessous"));
    else
        Label3(0)->setCaption(
            fr("Installation incomplète : %1 fichier(s) manquant(s). Cliquez sur QUITTER ci-dessous")
                .arg(m_missingFiles));
    Label100(1)->setEnabled(true);
    Label100(1)->show();
    Label3(0)->show();
    etat_telechargement = QStringLiteral("ok");
    m_running = false;

    WebBrowser1->navigate(pageUrl(urlServeur(), QStringLiteral("listing2.asp"),
                                  {{QStringLiteral("login"), account().login},
                                   {QStringLiteral("password"), account().password}}));

    Label14->hide();
    ProgressBar->hide();
    Labels(6)->hide();
    Labels(0)->hide();
    Vitesse->hide();
}

} // namespace tarvel
