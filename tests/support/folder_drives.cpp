/*
 * Backs drive letters with subfolders of one temporary directory and injects failures into the
 * inherited file services. The folder-test, write and flush overrides record the call, then either
 * fail it or hand it on to FileSystemDrives. Hidden entries are matched by resolved real path,
 * while failing tests and writes are matched by normalised program path.
 */
#include "support/folder_drives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tarvel::test {

FolderDrives::FolderDrives() = default;

// Lower case without trailing backslashes, so "E:\Garmin\" and "e:\garmin" share one key.
QString FolderDrives::key(const QString &windowsPath)
{
    QString normal = windowsPath.toLower();
    while (normal.endsWith(QLatin1Char('\\')))
        normal.chop(1);
    return normal;
}

QString FolderDrives::addDrive(QChar letter, int typeCode)
{
    const QString folder = m_root.path() + QStringLiteral("/drive_") + letter.toUpper();
    QDir().mkpath(folder);
    DriveEntry entry;
    entry.letter = letter.toUpper();
    entry.typeCode = typeCode;
    entry.mountPoint = folder;
    entry.fsType = QStringLiteral("test");
    m_entries << entry;
    // The full list is passed again, so drives added earlier stay in the table.
    setTable(m_entries);
    return folder;
}

QString FolderDrives::realPath(const QString &windowsPath) const
{
    return resolve(windowsPath);
}

void FolderDrives::put(const QString &windowsPath, const QByteArray &bytes)
{
    const QString real = resolve(windowsPath);
    QDir().mkpath(QFileInfo(real).absolutePath());
    QFile file(real);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void FolderDrives::makeFolder(const QString &windowsPath)
{
    QDir().mkpath(resolve(windowsPath));
}

QByteArray FolderDrives::read(const QString &windowsPath) const
{
    QFile file(resolve(windowsPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool FolderDrives::exists(const QString &windowsPath) const
{
    bool all = false;
    resolve(windowsPath, &all);
    return all;
}

QStringList FolderDrives::tree(QChar letter) const
{
    const QString root = table().value(letter.toUpper()).mountPoint;
    QStringList files;
    // Hidden and system files are asked for explicitly, because Qt's filter leaves them out
    // otherwise.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files << QDir(root).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    // The iterator promises no order, so sorting gives tests a stable list to compare.
    files.sort();
    return files;
}

void FolderDrives::hide(const QString &windowsPath)
{
    // Resolved at the time of this call, to match the real path that isHiddenOrSystem receives.
    m_hidden.insert(resolve(windowsPath));
}

void FolderDrives::failFolderTest(const QString &windowsPath)
{
    m_failingTests.insert(key(windowsPath));
}

void FolderDrives::failWrites(const QString &windowsPath)
{
    // The star is stored as it is, and writeFile looks for it before the path's own key.
    m_failingWrites.insert(windowsPath == QLatin1String("*") ? windowsPath : key(windowsPath));
}

void FolderDrives::changeDevice(QChar letter)
{
    m_changedDevices.insert(letter.toUpper());
}

void FolderDrives::clearRecords()
{
    m_folderTests.clear();
    m_writes.clear();
    m_flushes.clear();
}

Probe FolderDrives::folderExists(const QString &path)
{
    // Recorded ahead of the failure check, so tests made to fail are listed too.
    m_folderTests << path;
    if (m_failingTests.contains(key(path)))
        return Probe::Failed;
    return FileSystemDrives::folderExists(path);
}

bool FolderDrives::writeFile(const QString &path, const QByteArray &bytes)
{
    // Failed writes are recorded as well, so writes() shows attempts, not successes.
    m_writes << path;
    if (m_failingWrites.contains(QStringLiteral("*")) || m_failingWrites.contains(key(path)))
        return false;
    return FileSystemDrives::writeFile(path, bytes);
}

bool FolderDrives::flush(const QString &root)
{
    m_flushes << root;
    if (m_failingFlushes)
        return false;
    return FileSystemDrives::flush(root);
}

bool FolderDrives::isHiddenOrSystem(const QString &realPath) const
{
    return m_hidden.contains(realPath) || FileSystemDrives::isHiddenOrSystem(realPath);
}

std::optional<quint64> FolderDrives::mountPointDevice(const DriveEntry &drive) const
{
    const std::optional<quint64> device = FileSystemDrives::mountPointDevice(drive);
    // Flipping every bit gives a number that differs from the real one whatever it is: 5 becomes
    // 18446744073709551610. A drive without a device number stays without one.
    if (device && m_changedDevices.contains(drive.letter.toUpper()))
        return ~*device;
    return device;
}

} // namespace tarvel::test
