/*
 * Turns each file to install into a row, then downloads every row through one function,
 * installFile. The row builders decide the name, the server folder, the unit folder and the
 * caption; installFile builds the URL from them, writes the file and reports to the session. The
 * unit folder also decides the report: Navman files are counted at once, while Garmin files are
 * only noted as staged for the later moves. The install routines at the end pair a builder with
 * installFile and drop its result, so one failed file never stops a run.
 */
#include "installers/garmin_navman/garmin_navman_files.h"

#include "common/download_to_unit.h"
#include "common/install_session.h"
#include "common/server_urls.h"
#include "common/vehicle_classes.h"

#include <array>

namespace tarvel {

namespace {

// The per-category line while a Garmin category file downloads, in category
// order. The older-model class series show the caption of their category.
constexpr std::array<const char *, 9> kGarminCaptions{{
    "Téléchargement des restrictions de Charge",
    "Téléchargement des restrictions de Hauteur",
    "Téléchargement des restrictions de Largeur",
    "Téléchargement des stations de lavage",
    "Téléchargement des restrictions de Longueur",
    "Téléchargement des parking poids lourds",
    "Téléchargement des Relais Brantels",
    "Téléchargement des sections limitées",
    "Téléchargement des stations service",
}};

// Plain C strings keep the table constexpr; garminExtraRow converts them to QString.
struct ExtraFile {
    GarminExtra extra;
    const char *fileName;
    const char *caption;
};

// Each name serves for both the URL and the file on the unit, so the space before ".jpg" is part
// of it. An empty caption leaves the category line as it was.
constexpr std::array<ExtraFile, 4> kGarminExtras{{
    {GarminExtra::Cyclope, "CyclopsFrance082906Sample.gpi", "Téléchargement des radars"},
    {GarminExtra::EcranAccueil320, "ecran_accueil_320 .jpg", ""},
    {GarminExtra::EcranAccueil480N2, "ecran_accueil_480N2 .jpg", ""},
    {GarminExtra::Korv, "korv.gpi", ""},
}};

QString remoteUrl(InstallSession &session, const InstallFileRow &row)
{
    switch (row.remote) {
    case RemoteFolder::AccountUnderData:
        return accountFileUrl(session.urlServeur(), AccountFolder::UnderData, session.dossierCompte(),
                              row.fileName);
    case RemoteFolder::AccountAtRoot:
        return accountFileUrl(session.urlServeur(), AccountFolder::AtRoot, session.dossierCompte(),
                              row.fileName);
    case RemoteFolder::Common:
        break;
    }
    // Reached by the Common rows, whose URL needs no account folder.
    return commonFileUrl(session.urlServeur(), row.fileName);
}

} // namespace

QString unitFolderPath(UnitFolder folder)
{
    // Both paths end with a backslash because file names are appended to them as they are.
    return folder == UnitFolder::GarminStaging ? QStringLiteral("Garmin\\")
                                               : QStringLiteral("Navman\\POIs\\");
}

bool reachesUnitWhenWritten(UnitFolder folder)
{
    return folder == UnitFolder::NavmanPois;
}

InstallFileRow garminCategoryRow(CategoryIndex category)
{
    // The category indexes kGarminCaptions without a range check, so the captions must stay in
    // CategoryIndex order, one for each category.
    return {categoryFileName(category, StemCase::Garmin, ".gpi"), RemoteFolder::AccountUnderData,
            UnitFolder::GarminStaging, QString::fromUtf8(kGarminCaptions[category])};
}

QList<InstallFileRow> garminClassRows(ClassSeries series)
{
    // Two series only: whatever is not Weight is built as Height, so a third series would need its
    // own branch here.
    const bool weight = series == ClassSeries::Weight;
    const QStringList names = weight ? weightClassFileNames(DecimalMark::Point, ".gpi")
                                     : heightClassFileNames(DecimalMark::Point, ".gpi");
    const QString caption = QString::fromUtf8(kGarminCaptions[weight ? kCharge : kHauteur]);
    QList<InstallFileRow> rows;
    // All rows share one caption, so the category line does not change from one class to the next.
    for (const QString &name : names)
        rows.append({name, RemoteFolder::AccountUnderData, UnitFolder::GarminStaging, caption});
    return rows;
}

InstallFileRow garminIconRow(CategoryIndex category)
{
    // Unlike the ".gpi" files, the icons sit in the account folder directly under the server root,
    // not under "data/".
    return {categoryFileName(category, StemCase::Capital, ".bmp"), RemoteFolder::AccountAtRoot,
            UnitFolder::GarminStaging, QString()};
}

InstallFileRow navmanListRow(CategoryIndex category)
{
    return {categoryFileName(category, StemCase::Capital, ".csv"), RemoteFolder::AccountAtRoot,
            UnitFolder::NavmanPois, QString()};
}

InstallFileRow navmanIconRow(CategoryIndex category)
{
    return {categoryFileName(category, StemCase::Capital, ".bmp"), RemoteFolder::AccountAtRoot,
            UnitFolder::NavmanPois, QString()};
}

InstallFileRow garminExtraRow(GarminExtra extra)
{
    // Searches by value, so the order of the table does not matter.
    for (const ExtraFile &file : kGarminExtras) {
        if (file.extra == extra)
            return {QString::fromUtf8(file.fileName), RemoteFolder::Common, UnitFolder::GarminStaging,
                    QString::fromUtf8(file.caption)};
    }
    // All four extras have an entry, so this serves only an enumerator added without one; the row
    // then has an empty file name.
    return {};
}

bool installFile(InstallSession &session, const InstallFileRow &row)
{
    const QString url = remoteUrl(session, row);
    if (!row.caption.isEmpty())
        session.showCategoryLine(row.caption);
    // The root must already end with its separator: "E:\" gives "E:\Garmin\" for a staged file.
    const QString folder = session.racineGps() + unitFolderPath(row.folder);
    const bool written = telecharge_vers_gps(session.transfer(), session.drives(), url, folder);
    // A failed Navman file is passed to countFile as false. A failed Garmin file leaves no note,
    // and that absence is what tells the moves that any copy found in staging is not from this
    // run.
    if (reachesUnitWhenWritten(row.folder))
        session.countFile(written);
    else if (written)
        session.noteStaged(row.fileName);
    return written;
}

void installGarminCategory(InstallSession &session, CategoryIndex category)
{
    installFile(session, garminCategoryRow(category));
}

void installGarminClassSeries(InstallSession &session, ClassSeries series)
{
    // Each class file is noted separately, so a partly downloaded series still leaves its
    // successful files marked for the moves.
    for (const InstallFileRow &row : garminClassRows(series))
        installFile(session, row);
}

void installGarminIcon(InstallSession &session, CategoryIndex category)
{
    installFile(session, garminIconRow(category));
}

void installGarminExtra(InstallSession &session, GarminExtra extra)
{
    installFile(session, garminExtraRow(extra));
}

void installNavmanList(InstallSession &session, CategoryIndex category)
{
    installFile(session, navmanListRow(category));
}

void installNavmanIcon(InstallSession &session, CategoryIndex category)
{
    installFile(session, navmanIconRow(category));
}

} // namespace tarvel
