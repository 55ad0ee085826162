/*
 * Turns one routine description into files on the unit. The description selects a list of file
 * names, and each name then goes through address, caption, fetch and placement on its own. Each
 * file's outcome goes to the session's count, so the routine itself returns nothing.
 */
#include "installers/tomtom/tomtom_routines.h"

#include "common/install_session.h"
#include "common/server_urls.h"
#include "common/vehicle_classes.h"
#include "platform/transfer.h"

namespace tarvel {

QStringList tomtomFileNames(const TomTomRoutine &routine)
{
    switch (routine.files) {
    case TomTomFiles::WeightClasses:
        return weightClassFileNames(DecimalMark::Comma, routine.extension);
    case TomTomFiles::HeightClasses:
        return heightClassFileNames(DecimalMark::Comma, routine.extension);
    // Leaving the switch here puts the single-name result after it, so the function returns a list
    // on every path.
    case TomTomFiles::OneCategoryFile:
        break;
    }
    return {categoryFileName(routine.category, StemCase::Garmin, routine.extension)};
}

bool installTomTomFile(InstallSession &session, const QString &fileName, const char *caption,
                       OnFailure onFailure)
{
    const QString url = accountFileUrl(session.urlServeur(), AccountFolder::UnderData,
                                       session.dossierCompte(), fileName);
    if (caption)
        session.showCategoryLine(QString::fromUtf8(caption));
    const QStringList candidates =
        dossiers_carte_tomtom(session.racineGps(), session.serverMapFolders());
    // Empty bytes are the only sign of a failed fetch here, so a file that is empty on the server
    // ends up counted as missing too.
    const QByteArray bytes = session.transfer().fetch(url);
    // A routine that ends at its first failure tests no folder after a failed fetch.
    const bool reached = (bytes.isEmpty() && onFailure == OnFailure::EndRoutine)
                             ? false
                             : placeInFirstMapFolder(session.drives(), candidates, bytes, url,
                                                     onFailure);
    session.countFile(reached);
    return reached;
}

void installTomTomRoutine(InstallSession &session, const TomTomRoutine &routine)
{
    // The result is dropped because installTomTomFile has already counted it.
    for (const QString &fileName : tomtomFileNames(routine))
        installTomTomFile(session, fileName, routine.caption, routine.onFailure);
}

} // namespace tarvel
