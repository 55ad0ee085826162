/*
 * Turns a drive's numeric type into the word that findGpsUnit compares.
 */
#include "common/type_disque.h"

#include "platform/drives.h"

namespace tarvel {

QString driveTypeWord(int typeCode)
{
    switch (typeCode) {
    case kDriveNoRootDir: return QStringLiteral("a");
    // Shares its constant with findGpsUnit's test, so the two cannot drift apart.
    case kDriveRemovable: return QString::fromUtf8(kRemovableDriveWord);
    case kDriveFixed: return QStringLiteral("Disque dur");
    case kDriveRemote: return QStringLiteral("Réseau");
    case kDriveCdrom: return QStringLiteral("CD-ROM");
    case kDriveRamdisk: return QStringLiteral("Disque viruel");
    case -1: return QStringLiteral("Inconnu");
    // A code without a word gives an empty string, which never equals the removable word.
    default: return QString();
    }
}

QString type_disque(Drives &drives, const QString &root)
{
    return driveTypeWord(drives.driveType(root));
}

} // namespace tarvel
