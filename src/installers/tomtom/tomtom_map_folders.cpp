/*
 * Lists the folders that may hold the TomTom map, fixed names before server names, and writes a
 * file into the first one that qualifies.
 */
#include "installers/tomtom/tomtom_map_folders.h"

#include "common/download_to_unit.h"
#include "platform/drives.h"

namespace tarvel {

// The name must be a single path component, since it is joined to the unit's root: "..", "a\b" and
// "C:" are all refused.
bool isPlainFolderName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':')
            || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QStringList dossiers_carte_tomtom(const QString &racineGps, const QStringList &serverNames)
{
    QStringList candidates;
    for (const char *fixed : kFixedTomTomMapFolders)
        candidates << racineGps + QString::fromUtf8(fixed) + QLatin1Char('\\');
    // value(i) gives an empty name past the end of the list, so the result keeps its length;
    // unusable names become empty entries.
    for (int i = 0; i < kTomTomCandidateCount - int(kFixedTomTomMapFolders.size()); ++i) {
        const QString name = serverNames.value(i);
        candidates << (isPlainFolderName(name) ? racineGps + name + QLatin1Char('\\') : QString());
    }
    return candidates;
}

bool placeInFirstMapFolder(Drives &drives, const QStringList &candidates, const QByteArray &bytes,
                           const QString &url, OnFailure onFailure)
{
    for (const QString &folder : candidates) {
        if (folder.isEmpty())
            continue;
        const Probe probe = drives.folderExists(folder);
        if (probe == Probe::Absent)
            continue;
        if (probe == Probe::Failed && onFailure == OnFailure::EndRoutine)
            return false;
        // Ends the search even when the write fails; later folders are not tried.
        return writeDownloaded(drives, bytes, folder, url);
    }
    return false;
}

} // namespace tarvel
