#pragma once

#include "common/gps_families.h"
#include "common/install_session.h"
#include "common/shared_state.h"
#include "platform/browser_view.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/stoppable_transfer.h"

#include <memory>
#include <optional>

namespace tarvel {

class Transfer;

// The download window. Its load runs the download driver; its public methods
// are the per-file download routines of every device family.
class Telecharge : public Form, public InstallSession {
    Q_OBJECT
public:
    static constexpr FormId kFormId = FormId::Telecharge;

    explicit Telecharge(FormRegistry &registry);
    ~Telecharge() override;

    // Controls, by their designer names.
    Label *Label14 = nullptr;              // status line
    ControlArray<Label> Labels;            // Labels(6) per-category line, Labels(0) "/ 4"
    Label *Vitesse = nullptr;
    tarvel::ProgressBar *ProgressBar = nullptr;
    Label *Label10 = nullptr;              // text of the no-unit screen
    ControlArray<Label> Label9;            // Label9(0) "Télécharger"
    ControlArray<Label> Label15;           // Label15(0) no-unit "Quitter"
    ControlArray<Label> Label100;          // Label100(1) the download's "Quitter"
    ControlArray<Label> Label3;            // Label3(0) end message
    Label *Label7 = nullptr;               // shown by no step
    TextBox *Text1 = nullptr;              // racine_gps
    TextBox *Text2 = nullptr;
    TextBox *Text3 = nullptr;
    std::unique_ptr<BrowserView> WebBrowser1;  // carries the end report
    // The transfer control; once a stop is asked for, it abandons the fetch in
    // flight and fetches nothing more for the rest of the run.
    StoppableTransfer Inet1;

    // Empty at load, "a" once a stop was asked for, "ok" once the driver ended.
    QString etat_telechargement;

    // The driver.
    void Form_Load() override;

    // Fixed extra downloads.
    void ecran_accueil_320();
    void ecran_accueil_480N2();
    void cyclope();

    // Garmin per-class files (older models), then the nine category files.
    void charge_ga_old();
    void hauteur_ga_old();
    void charge_ga();
    void hauteur_ga();
    void largeur_ga();
    void lavage_ga();
    void longueur_ga();
    void Parking_ga();
    void relais_ga();
    void section_ga();
    void station_ga();

    // Garmin category icons.
    void charge_bmp_ga();
    void hauteur_bmp_ga();
    void largeur_bmp_ga();
    void lavage_bmp_ga();
    void longueur_bmp_ga();
    void Parking_bmp_ga();
    void relais_bmp_ga();
    void section_bmp_ga();
    void station_bmp_ga();

    // Mio/Navman lists, then icons.
    void charge_mio();
    void hauteur_mio();
    void largeur_mio();
    void lavage_mio();
    void longueur_mio();
    void Parking_mio();
    void relais_mio();
    void section_mio();
    void station_mio();
    void charge_bmp_mio();
    void hauteur_bmp_mio();
    void largeur_bmp_mio();
    void lavage_bmp_mio();
    void longueur_bmp_mio();
    void Parking_bmp_mio();
    void relais_bmp_mio();
    void section_bmp_mio();
    void station_bmp_mio();

    // TomTom lists, sounds and icons.
    void charge_to();
    void hauteur_to();
    void largeur_ogg_to();
    void largeur_to();
    void lavage_to();
    void longueur_ogg_to();
    void longueur_to();
    void Parking_to();
    void relais_to();
    void section_ogg_to();
    void section_to();
    void station_to();
    void charge_ogg_to();
    void charge_bmp_to();
    void hauteur_ogg_to();
    void hauteur_bmp_to();
    void largeur_bmp_to();
    void lavage_bmp_to();
    void longueur_bmp_to();
    void Parking_bmp_to();
    void relais_bmp_to();
    void section_bmp_to();
    void station_bmp_to();

    void korv_gpi();

    // Garmin: moves the staged files from "Garmin\" into "Garmin\poi\" and
    // the pictures into "JPEG\", then, once every one of them is in place,
    // clears the product's other installed files.
    void deplacement_garmin();

    // Buttons; each is the only member of its array and ignores the index.
    void Label100_Click(int index);
    void Label15_Click(int index);
    void Label9_Click(int index);
    void Label7_Click();

    // Files of the current run that did not reach the unit (every file of the
    // run once the unit's flush failed).
    int missingFiles() const { return m_missingFiles; }

    // InstallSession
    QString urlServeur() const override;
    QString dossierCompte() override;
    QString racineGps() override;
    QStringList serverMapFolders() override;
    void showCategoryLine(const QString &caption) override;
    Transfer &transfer() override;
    Drives &drives() override;
    void countFile(bool reachedUnit) override;
    void noteStaged(const QString &fileName) override;

protected:
    // Closing the window by its frame acts as the download's "Quitter".
    void closeEvent(QCloseEvent *event) override;

private:
    // How one family's timed preparation phase runs.
    struct Preparation {
        int limit;              // seconds
        float factor;           // bar value per elapsed second
        float cap;              // highest bar value
        bool barEveryPass;      // the bar is shown again in every pass
        const char *at4;        // status from elapsed second 4, or null
        const char *at12;       // status from elapsed second 12, or null
        bool eventsAfter;       // events run once more after the last pass
    };

    // The end message of a stopped download, on the stop screen and the end screen.
    static constexpr char kInterrompu[] = "Téléchargement interrompu";

    void ecran_fin();

    // The driver's phases.
    std::optional<GpsFamily> recherche_gps();
    void ecran_sans_gps();
    void ecran_progression();
    void attente_preparation(const Preparation &phase);
    void attendre_seconde_suivante(qint64 second);
    void branche_garmin();
    void branche_tomtom();
    void branche_mio();
    void legendes_finales();
    void fin_telechargement();

    bool arretDemande() const;
    void demande_arret();
    void fin_programme();

    // What the run takes from the sign-in side (see takeSignInValues and
    // takeServerMapFolders); the sign-in windows are never loaded for it.
    const shared_state::RunAccount &account() const { return m_account; }
    void takeSignInValues();
    void takeServerMapFolders();

    int m_runFiles = 0;         // files of the current run, whether they reached the unit or not
    int m_missingFiles = 0;
    // Files the Garmin routines of the current run wrote into "Garmin\"; a
    // staged copy an earlier run left there is no file of this run.
    QStringList m_staged;
    bool m_running = false;     // a run that found a unit has not reached its tail
    shared_state::RunAccount m_account;
    QStringList m_serverMapFolders;
};

} // namespace tarvel
