#pragma once

#include "platform/filesystem_drives.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvel::test {

// Descriptors of this process open on a folder or below it (from /proc/self/fd).
int descriptorsAt(const QString &folder);

// Drive letters mapped to temporary folders with a chosen type, a set of hidden
// entries, recorded folder tests, writes, opens for a flush and flushes, and
// failures on request. The inspection helpers (realPath, put, read, exists,
// tree, makeFolder, descriptorsOnDrive) reach the folders whatever happened to
// the drive.
//
// Each drive stands for a file system of its own, whose write-back errors are
// reported to open folders as the system reports them: an error is told once
// to each file that was open when it came (or was opened before any sync was
// told of it), at that file's next sync, whether or not another file was told
// of it first.
class FolderDrives : public FileSystemDrives {
public:
    FolderDrives();

    // Adds a drive and returns its real folder (created empty). The table is read
    // again, so every removable drive's device is recorded anew.
    QString addDrive(QChar letter, int typeCode = kDriveRemovable);

    // From now on the drive's mount point reads as another device than the one
    // recorded with the table, as when the unit was unmounted and its mount
    // point folder left on the computer's disk: the drive services refuse the
    // drive through their own device check. (A later addDrive records the new
    // device, as a fresh look at the mount table would.)
    void changeDevice(QChar letter);

    // Real path of a program path ("E:\Garmin\poi\x.gpi").
    QString realPath(const QString &windowsPath) const;
    // Creates a file (and its folders) at a program path.
    void put(const QString &windowsPath, const QByteArray &bytes = "x");
    void makeFolder(const QString &windowsPath);
    QByteArray read(const QString &windowsPath) const;
    bool exists(const QString &windowsPath) const;
    // Every file of a drive, as sorted paths relative to its root with "\".
    QStringList tree(QChar letter) const;

    // The entry at this program path counts as hidden or system.
    void hide(const QString &windowsPath);
    // Folder tests of this path fail with an error.
    void failFolderTest(const QString &windowsPath);
    // Writes to this path (or every write, with "*") fail.
    void failWrites(const QString &windowsPath);
    // Every flush from now on fails, as on a medium's write error.
    void failFlushes() { m_failingFlushes = true; }

    // Writing cached data of the drive's file system onto its medium failed,
    // as on a full or failing medium.
    void reportWriteBackError(QChar letter);
    // Another program's "sync -f" of the drive: it opens a file of the drive,
    // syncs the file system through it and closes it. False when that sync was
    // told of a write-back error.
    bool syncByAnotherProgram(QChar letter);
    // descriptorsAt() the drive's folder.
    int descriptorsOnDrive(QChar letter) const;

    QStringList folderTests() const { return m_folderTests; }
    QStringList writes() const { return m_writes; }
    // The roots that openForFlush was asked for, in order.
    QStringList opens() const { return m_opens; }
    // The roots that flush was asked for, in order.
    QStringList flushes() const { return m_flushes; }
    void clearRecords();

    Probe folderExists(const QString &path) override;
    bool writeFile(const QString &path, const QByteArray &bytes) override;
    void openForFlush(const QString &root) override;
    bool flush(const QString &root) override;

protected:
    bool isHiddenOrSystem(const QString &realPath) const override;
    std::optional<quint64> mountPointDevice(const DriveEntry &drive) const override;
    int openMountPoint(const DriveEntry &drive) override;
    bool syncFileSystem(int folder) override;
    void closeFolder(int folder) override;

private:
    // The write-back errors of one file system, as the system keeps them.
    struct WriteBackErrors {
        quint64 count = 0;  // errors so far
        bool told = true;   // the last one was told to a sync
        // What a file opened now has seen: every error but one that no sync
        // was told of yet.
        quint64 seenByNewFile() const { return told ? count : count - 1; }
        // A sync through a file that has seen `seen` errors: false when another
        // came since, of which the file has then been told.
        bool sync(quint64 &seen);
    };
    // A folder open on a drive, and the errors of its file system it has seen.
    struct OpenFolder {
        QChar letter;
        quint64 seen = 0;
    };

    static QString key(const QString &windowsPath);
    QTemporaryDir m_root;
    QList<DriveEntry> m_entries;
    QSet<QString> m_hidden;        // real paths
    QSet<QString> m_failingTests;  // program paths, normalised
    QSet<QString> m_failingWrites;
    QSet<QChar> m_changedDevices;  // letters
    bool m_failingFlushes = false;
    QMap<QChar, WriteBackErrors> m_writeBackErrors; // letters
    QMap<int, OpenFolder> m_openFolders;            // descriptors
    QStringList m_folderTests;
    QStringList m_writes;
    QStringList m_opens;
    QStringList m_flushes;
};

} // namespace tarvel::test
