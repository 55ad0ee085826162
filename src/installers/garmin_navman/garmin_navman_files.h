#pragma once

#include "common/categories.h"

#include <QList>
#include <QString>

namespace tarvel {

class InstallSession;

// Where a file comes from on the data server.
enum class RemoteFolder {
    AccountUnderData,   // url_serveur + "data/" + dossier_compte + "/" + name
    AccountAtRoot,      // url_serveur + dossier_compte + "/" + name
    Common,             // url_serveur + "data/" + name
};

// Where a file goes on the unit.
enum class UnitFolder {
    GarminStaging,      // "Garmin\": the unit reads nothing there until the moves
    NavmanPois,         // "Navman\POIs\": read by the unit as written
};

// The folder under racine_gps, with its final backslash.
QString unitFolderPath(UnitFolder folder);

// A file reaches the unit when it is written into this folder (the staged
// Garmin files reach it only when the moves copy them).
bool reachesUnitWhenWritten(UnitFolder folder);

// One file of an installer: its name (on the server and on the unit alike),
// where it comes from, where it goes, and the caption of the per-category line
// while it downloads (empty: the routine touches no control).
struct InstallFileRow {
    QString fileName;
    RemoteFolder remote;
    UnitFolder folder;
    QString caption;
};

// The Garmin ".gpi" file of a category, "Tarvel-charge.gpi" ... "Tarvel-Station.gpi".
InstallFileRow garminCategoryRow(CategoryIndex category);
// The per-class files of older Garmin models, in pass order.
enum class ClassSeries { Weight, Height };
QList<InstallFileRow> garminClassRows(ClassSeries series);
// The Garmin icon of a category ("Tarvel-Charge.bmp"), staged, never moved.
InstallFileRow garminIconRow(CategoryIndex category);
// The Mio/Navman list (".csv") and icon (".bmp") of a category.
InstallFileRow navmanListRow(CategoryIndex category);
InstallFileRow navmanIconRow(CategoryIndex category);

// The fixed files of every Garmin download, the same for every subscriber.
enum class GarminExtra { Cyclope, EcranAccueil320, EcranAccueil480N2, Korv };
InstallFileRow garminExtraRow(GarminExtra extra);

// Fetches the row's file and writes it into its folder on the unit; shows the
// caption first when the row has one. A file that should have reached the unit
// and did not is counted missing; a file written into the staging folder is
// noted as staged, so the moves can tell this run's files from copies an
// earlier run left there. Never fails: the caller goes on. True when the file
// was written into its folder.
bool installFile(InstallSession &session, const InstallFileRow &row);

// The routines of the download window, one row each.
void installGarminCategory(InstallSession &session, CategoryIndex category);
void installGarminClassSeries(InstallSession &session, ClassSeries series);
void installGarminIcon(InstallSession &session, CategoryIndex category);
void installGarminExtra(InstallSession &session, GarminExtra extra);
void installNavmanList(InstallSession &session, CategoryIndex category);
void installNavmanIcon(InstallSession &session, CategoryIndex category);

} // namespace tarvel
