/*
 * Walks the drive letters upward and returns the first removable drive holding a family's marker.
 */
#include "common/gps_families.h"

#include "common/type_disque.h"
#include "platform/drives.h"

namespace tarvel {

std::optional<FoundUnit> findGpsUnit(Drives &drives, int markerCount)
{
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const QString root = QString(QLatin1Char(letter)) + QStringLiteral(":\\");
        // Tested before the markers, so no other kind of drive is searched.
        if (type_disque(drives, root) != QString::fromUtf8(kRemovableDriveWord))
            continue;
        for (int i = 0; i < markerCount; ++i) {
            // markerCount is not checked here: it must not exceed the entries of famille_gps.
            const FamilyMarker &marker = famille_gps[i];
            if (drives.findName(root + QString::fromUtf8(marker.path)) == QString::fromUtf8(marker.name))
                return FoundUnit{root, marker.family};
        }
    }
    return std::nullopt;
}

} // namespace tarvel
