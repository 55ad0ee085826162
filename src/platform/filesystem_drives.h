#pragma once

#include "platform/drives.h"

#include <QChar>
#include <QMap>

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
class FileSystemDrives : public Drives {
public:
    explicit FileSystemDrives(QList<DriveEntry> table = {});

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

    // The real path of a program path, each component matched without regard
    // to case; missing components keep the given spelling. storedLastName: the
    // last component takes its stored spelling even where the file system
    // would find it under another. Empty when the drive is not in the table or
    // the path is not absolute.
    QString resolve(const QString &windowsPath, bool *allExist = nullptr,
                    bool storedLastName = false) const;

protected:
    // Hidden or system entry, which directory searches pass over. Here: a name
    // that starts with "." or, on FAT file systems, the FAT attribute bits.
    virtual bool isHiddenOrSystem(const QString &realPath) const;

private:
    const DriveEntry *entryFor(const QString &windowsPath) const;
    QMap<QChar, DriveEntry> m_table;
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
