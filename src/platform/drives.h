#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvel {

// Drive-type codes as the Windows drive-type query reports them.
enum DriveTypeCode : int {
    kDriveUnknown = 0,      // type could not be determined
    kDriveNoRootDir = 1,    // no such root
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdrom = 5,
    kDriveRamdisk = 6,
};

// Outcome of a folder existence test.
enum class Probe { Absent, Present, Failed };

// The unit's file services, addressed by the program's Windows paths
// ("E:\Garmin\poi\"). Every path component resolves without regard to case.
class Drives {
public:
    virtual ~Drives() = default;

    // Drive-type code of a root such as "E:\".
    virtual int driveType(const QString &root) = 0;

    // Directory search for one path (no wildcards): the name of the entry as it
    // is stored, or an empty text. Hidden and system files are never found;
    // folders only when includeFolders is set.
    virtual QString findName(const QString &path, bool includeFolders = false) = 0;

    // Whether a folder exists; Failed when the test itself could not be made.
    virtual Probe folderExists(const QString &path) = 0;

    // Creates one folder (its parent must exist). False when it exists already
    // or cannot be made.
    virtual bool createFolder(const QString &path) = 0;

    // Copies a file, replacing the target atomically.
    virtual bool copyFile(const QString &from, const QString &to) = 0;

    virtual bool deleteFile(const QString &path) = 0;

    // Deletes the files of a folder whose names match a pattern with "*" and
    // "?" ("Tarvel*.*"), in any letter case, sparing the names in keep
    // (compared without regard to case). Returns how many were deleted.
    virtual int deleteMatching(const QString &folder, const QString &pattern,
                               const QStringList &keep = {}) = 0;

    // Writes the bytes as the whole content of a file, replacing an earlier one
    // atomically; a failed write leaves the earlier file as it was and no
    // temporary file behind. The folder is never created.
    virtual bool writeFile(const QString &path, const QByteArray &bytes) = 0;

    // The size of a file in bytes; -1 when there is no such file (or a folder).
    virtual qint64 fileSize(const QString &path) = 0;

    // Opens the drive's root folder ("E:\"), to be flushed by flush(): what goes
    // wrong on the medium from now on fails that flush, even an error another
    // program's flush of the medium was told of first. A run calls it once it
    // has found its unit, before its first write, and its flush closes the
    // folder again: nothing on a unit stays open between runs. Opening the
    // drive again closes the folder opened before.
    virtual void openForFlush(const QString &root) = 0;

    // Puts everything written on the drive of this root ("E:\") onto its medium
    // at once, so a unit pulled out afterwards holds it, and closes the folder
    // openForFlush opened. False when the drive cannot be flushed (not in the
    // table, gone, an error of the medium since that open, or not opened).
    virtual bool flush(const QString &root) = 0;
};

} // namespace tarvel
