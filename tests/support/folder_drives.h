#pragma once

#include "platform/filesystem_drives.h"

#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvel::test {

// Drive letters mapped to temporary folders with a chosen type, a set of hidden
// entries, recorded folder tests, writes and flushes, and failures on request.
// The inspection helpers (realPath, put, read, exists, tree, makeFolder) reach
// the folders whatever happened to the drive.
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

    QStringList folderTests() const { return m_folderTests; }
    QStringList writes() const { return m_writes; }
    // The roots that flush was asked for, in order.
    QStringList flushes() const { return m_flushes; }
    void clearRecords();

    Probe folderExists(const QString &path) override;
    bool writeFile(const QString &path, const QByteArray &bytes) override;
    bool flush(const QString &root) override;

protected:
    bool isHiddenOrSystem(const QString &realPath) const override;
    std::optional<quint64> mountPointDevice(const DriveEntry &drive) const override;

private:
    static QString key(const QString &windowsPath);
    QTemporaryDir m_root;
    QList<DriveEntry> m_entries;
    QSet<QString> m_hidden;        // real paths
    QSet<QString> m_failingTests;  // program paths, normalised
    QSet<QString> m_failingWrites;
    QSet<QChar> m_changedDevices;  // letters
    bool m_failingFlushes = false;
    QStringList m_folderTests;
    QStringList m_writes;
    QStringList m_flushes;
};

} // namespace tarvel::test
