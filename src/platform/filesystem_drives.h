#pragma once

#include "platform/drives.h"

#include <QChar>
#include <QMap>

#include <optional>

namespace tarvel {

// One drive letter of the table: its type code and the folder it stands for.
struct DriveEntry {
    QChar letter;          // 'C' .. 'Z'
    int typeCode = kDriveNoRootDir;
    QString mountPoint;    // real folder on this machine
    QString fsType;        // "vfat", "ext4", ... (empty when unknown)
};

// Windows-style drive services over real folders: each letter maps to a folder,
// and every component of a program path is matched without regard to case.
// The native platform fills the table from the mount table; tests give their own.
//
// A removable drive stands for a medium that can go away while the program
// runs: once the unit is unmounted, its mount point is an ordinary folder of the
// computer's own disk. So reading the table records the device that holds each
// removable drive's mount point, and every operation on that drive is refused
// once its mount point is gone or held by another device: the drive then reads
// as no root, and nothing is ever created or written in the folder left behind.
//
// Nothing on a drive leads out of it: below the mount point, an entry that is
// a symbolic link counts as not there, so nothing is read, written, created,
// deleted, copied or listed through it. (The mount point itself may be reached
// through a link.)
class FileSystemDrives : public Drives {
public:
    explicit FileSystemDrives(QList<DriveEntry> table = {});
    // Closes the folders still open for a flush.
    ~FileSystemDrives() override;
    FileSystemDrives(const FileSystemDrives &) = delete;
    FileSystemDrives &operator=(const FileSystemDrives &) = delete;

    // Takes a new drive table, recording the device of each removable drive's
    // mount point as it is now.
    void setTable(const QList<DriveEntry> &table);
    const QMap<QChar, DriveEntry> &table() const { return m_table; }

    int driveType(const QString &root) override;
    QString findName(const QString &path, bool includeFolders = false) override;
    Probe folderExists(const QString &path) override;
    bool createFolder(const QString &path) override;
    bool copyFile(const QString &from, const QString &to) override;
    bool deleteFile(const QString &path) override;
    int deleteMatching(const QString &folder, const QString &pattern,
                       const QStringList &keep = {}) override;
    bool writeFile(const QString &path, const QByteArray &bytes) override;
    qint64 fileSize(const QString &path) override;
    // Opens the drive's mount point, when the drive is reached, and keeps it
    // open for flush(). The system reports a write-back error of a file system
    // once to each file open on it when the error came, at that file's next
    // sync: a folder opened only at the flush would miss an error that another
    // program's sync collected first.
    void openForFlush(const QString &root) override;
    // One syncfs(2) through the folder openForFlush opened, which it then
    // closes; for a removable drive, only while the mount point shows the
    // recorded device and once that folder shows it too.
    bool flush(const QString &root) override;

protected:
    // The real path of a program path, each component matched without regard
    // to case; missing components keep the given spelling. storedLastName: the
    // last component takes its stored spelling even where the file system
    // would find it under another. Empty when the drive is not in the table or
    // the path is not absolute. A symbolic link below the mount point counts as
    // missing, and so does everything below it.
    QString resolve(const QString &windowsPath, bool *allExist = nullptr,
                    bool storedLastName = false) const;

    // Hidden or system entry, which directory searches pass over. Here: a name
    // that starts with "." or, on FAT file systems, the FAT attribute bits.
    virtual bool isHiddenOrSystem(const QString &realPath) const;

    // The device that holds a drive's mount point (st_dev of its status); none
    // when the mount point is gone or is not a folder.
    virtual std::optional<quint64> mountPointDevice(const DriveEntry &drive) const;

    // Opens a drive's mount point as a folder: its descriptor, or -1.
    virtual int openMountPoint(const DriveEntry &drive);
    // syncfs(2) of the file system that holds an opened folder; false on an
    // error, a write-back error reported to this descriptor included.
    virtual bool syncFileSystem(int folder);
    // Closes a folder that openMountPoint opened.
    virtual void closeFolder(int folder);

    // The device that holds an opened folder (st_dev of its descriptor's
    // status); none when it cannot be examined.
    virtual std::optional<quint64> openedFolderDevice(int folder) const;

private:
    // Where a program path leads on its drive.
    struct Resolution {
        QString real;                // empty: not in the table, or the path leaves the drive
        bool allExist = false;       // every component is there, none a link
        bool parentIsFolder = false; // all but the last are there, none a link, the last of them a folder
        bool lastIsLink = false;     // the last component names a link and nothing else
    };
    Resolution resolution(const QString &windowsPath, bool storedLastName) const;
    // resolution() on a reachable drive; an empty one otherwise.
    Resolution reachableResolution(const QString &windowsPath, bool storedLastName = false) const;

    const DriveEntry *entryFor(const QString &windowsPath) const;
    // The drive of a program path when operations may reach it: null when it is
    // not in the table, or it is a removable drive whose mount point no longer
    // shows the device recorded with the table.
    const DriveEntry *reachableEntryFor(const QString &windowsPath) const;
    // The folder openForFlush opened for a drive, which the caller now closes;
    // none when there is none.
    std::optional<int> takeFlushFolder(QChar letter);
    // Whether an opened folder of a drive is on the device recorded for it
    // (always, for a drive that is not removable).
    bool onRecordedDevice(QChar letter, int folder) const;

    QMap<QChar, DriveEntry> m_table;
    // Removable drives only: the device of the mount point when the table was
    // read (none when it could not be examined then).
    QMap<QChar, std::optional<quint64>> m_recordedDevices;
    // Letter -> the mount point folder openForFlush opened, until flush().
    QMap<QChar, int> m_flushFolders;
};

// Windows path helpers shared by the drive services and their callers.
namespace winpath {
// "E:\Garmin\poi\x.gpi" -> {"Garmin", "poi", "x.gpi"}; empty components dropped.
QStringList components(const QString &windowsPath);
// Matches a Windows wildcard pattern ("Tarvel*.*") against a name, without regard
// to case; a trailing ".*" also matches a name without a dot.
bool wildcardMatch(const QString &pattern, const QString &name);
} // namespace winpath

} // namespace tarvel
