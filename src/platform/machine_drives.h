#pragma once

#include "platform/filesystem_drives.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarvel {

// The drive table of a Linux machine, as the Windows drive letters would show it:
// C: is the root file system; the other mounted block-device, network and
// RAM-disk file systems take D: onwards in the order of their mount points (up
// to Z:). mountsFile has the format of /proc/self/mounts; sysRoot is the root of
// a sysfs tree ("/sys"), consulted for removable media and the USB bus.
// A pure function of both files, so tests point it at fixture trees.
QList<DriveEntry> readDriveTable(const QString &mountsFile, const QString &sysRoot);

// The same over the text of a mount table.
QList<DriveEntry> parseDriveTable(const QByteArray &mounts, const QString &sysRoot);

// readDriveTable("/proc/self/mounts", "/sys").
QList<DriveEntry> machineDriveTable();

// Drive services over the machine's drive table. The table is re-read whenever a
// scan asks for the type of a drive, so a unit plugged in between two scans is
// found; it is rebuilt only when the mount table changed.
class MachineDrives : public FileSystemDrives {
public:
    MachineDrives();

    int driveType(const QString &root) override;

private:
    void refresh();
    QByteArray m_mounts; // the mount table the current drive table was built from
};

} // namespace tarvel
