/*
 * Backs drive letters with temporary folders and layers records and requested failures over the
 * real drive services. Test helpers work on the folders directly, while the overrides note a call,
 * apply any failure set for it and otherwise pass it to the base class. Write-back errors are
 * simulated with a counter for each drive and a mark for each open folder of how far it has seen.
 * The mark is taken in openMountPoint, compared in syncFileSystem and dropped in closeFolder.
 */
#include "support/folder_drives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tarvel::test {

int descriptorsAt(const QString &folder)
{
    // A descriptor's entry links to what it was opened on, by its real path
    // as it is now.
    const QString real = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist has no real path; an empty prefix would match unrelated
    // descriptors.
    if (real.isEmpty())
        return 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    int count = 0;
    // System is needed to list links whose target is no existing path, such as those of deleted
    // files still open.
    const QStringList names = descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(name));
        // The added slash keeps a neighbour out: "/tmp/drive_E2" is not below "/tmp/drive_E".
        if (target == real || target.startsWith(real + QLatin1Char('/')))
            ++count;
    }
    return count;
}

FolderDrives::FolderDrives() = default;

// Makes spellings of one path compare equal: "E:\Garmin\" and "e:\garmin" both give "e:\garmin".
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
    // The list keeps growing, so the table set here also holds the drives added before.
    m_entries << entry;
    setTable(m_entries);
    return folder;
}

QString FolderDrives::realPath(const QString &windowsPath) const
{
    return resolve(windowsPath);
}

void FolderDrives::put(const QString &windowsPath, const QByteArray &bytes)
{
    // Goes straight to the disk, so the write is not recorded and failWrites() does not stop it.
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
    // A file that cannot be opened reads the same as an empty one; exists() helps tell them apart.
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
    // Hidden and special files are listed too, but folders are not, so an empty folder leaves no
    // trace in the result.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files << QDir(root).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    files.sort();
    return files;
}

void FolderDrives::hide(const QString &windowsPath)
{
    // Kept as a real path, since that is what isHiddenOrSystem() is asked about.
    m_hidden.insert(resolve(windowsPath));
}

void FolderDrives::failFolderTest(const QString &windowsPath)
{
    m_failingTests.insert(key(windowsPath));
}

void FolderDrives::failWrites(const QString &windowsPath)
{
    // The "*" stays as it is because writeFile() looks it up literally.
    m_failingWrites.insert(windowsPath == QLatin1String("*") ? windowsPath : key(windowsPath));
}

void FolderDrives::changeDevice(QChar letter)
{
    m_changedDevices.insert(letter.toUpper());
}

void FolderDrives::reportWriteBackError(QChar letter)
{
    WriteBackErrors &errors = m_writeBackErrors[letter.toUpper()];
    ++errors.count;
    // Cleared only together with a count increase, so seenByNewFile() never subtracts from 0.
    errors.told = false;
}

// Suppose a folder opened at count 0 and then one error came. A file opened now starts at 0, and
// its sync returns false and marks the error told. A file opened after that starts at 1 and syncs
// cleanly, yet the first folder still gets false once. Several errors since the last sync are told
// as one, because seen jumps to the count.
bool FolderDrives::WriteBackErrors::sync(quint64 &seen)
{
    if (seen == count)
        return true;
    seen = count;
    told = true;
    return false;
}

bool FolderDrives::syncByAnotherProgram(QChar letter)
{
    WriteBackErrors &errors = m_writeBackErrors[letter.toUpper()];
    // This mark is local, so open folders keep theirs and still hear of the error. Folders opened
    // afterwards do not, as it now counts as told.
    quint64 seen = errors.seenByNewFile();
    return errors.sync(seen);
}

int FolderDrives::descriptorsOnDrive(QChar letter) const
{
    return descriptorsAt(table().value(letter.toUpper()).mountPoint);
}

void FolderDrives::clearRecords()
{
    // Only the records go; requested failures, hidden entries and write-back errors stay in force.
    m_folderTests.clear();
    m_writes.clear();
    m_opens.clear();
    m_flushes.clear();
}

Probe FolderDrives::folderExists(const QString &path)
{
    // Recorded as given and before the failure check, so failed tests show up too.
    m_folderTests << path;
    if (m_failingTests.contains(key(path)))
        return Probe::Failed;
    return FileSystemDrives::folderExists(path);
}

bool FolderDrives::writeFile(const QString &path, const QByteArray &bytes)
{
    m_writes << path;
    // A refused write does not reach the disk, so an existing file keeps its contents.
    if (m_failingWrites.contains(QStringLiteral("*")) || m_failingWrites.contains(key(path)))
        return false;
    return FileSystemDrives::writeFile(path, bytes);
}

void FolderDrives::openForFlush(const QString &root)
{
    m_opens << root;
    FileSystemDrives::openForFlush(root);
}

bool FolderDrives::flush(const QString &root)
{
    m_flushes << root;
    // A failing flush still closes what the drive opened for it.
    const bool flushed = FileSystemDrives::flush(root);
    return flushed && !m_failingFlushes;
}

bool FolderDrives::isHiddenOrSystem(const QString &realPath) const
{
    return m_hidden.contains(realPath) || FileSystemDrives::isHiddenOrSystem(realPath);
}

std::optional<quint64> FolderDrives::mountPointDevice(const DriveEntry &drive) const
{
    const std::optional<quint64> device = FileSystemDrives::mountPointDevice(drive);
    if (device && m_changedDevices.contains(drive.letter.toUpper()))
        return ~*device;
    return device;
}

int FolderDrives::openMountPoint(const DriveEntry &drive)
{
    const int folder = FileSystemDrives::openMountPoint(drive);
    // A negative value means the open failed, so there is nothing to track.
    if (folder >= 0) {
        const QChar letter = drive.letter.toUpper();
        m_openFolders.insert(folder, {letter, m_writeBackErrors[letter].seenByNewFile()});
    }
    return folder;
}

bool FolderDrives::syncFileSystem(int folder)
{
    const bool synced = FileSystemDrives::syncFileSystem(folder);
    const auto open = m_openFolders.find(folder);
    if (open == m_openFolders.end())
        return synced;
    // The simulated sync stands first so that it runs, and marks its error as told, even when the
    // real one failed.
    return m_writeBackErrors[open->letter].sync(open->seen) && synced;
}

void FolderDrives::closeFolder(int folder)
{
    // Forgotten before closing, as the system may give the same number to the next open.
    m_openFolders.remove(folder);
    FileSystemDrives::closeFolder(folder);
}

} // namespace tarvel::test
