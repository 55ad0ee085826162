#include "platform/filesystem_drives.h"

#include "platform/fat_attributes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QCoreApplication>

#ifdef __linux__
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>
#include <filesystem>
#include <system_error>

namespace tarvel {

namespace winpath {

QStringList components(const QString &windowsPath)
{
    QString rest = windowsPath;
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':'))
        rest = rest.mid(2);
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

bool wildcardMatch(const QString &pattern, const QString &name)
{
    QString effective = pattern;
    if (effective.endsWith(QLatin1String("*.*")))
        effective.chop(2); // "*.*" at the end takes names without a dot too
    QString expression;
    for (const QChar c : effective) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(expression),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

} // namespace winpath

namespace {

// Every entry name of a folder, hidden ones included, without looking at the
// entries themselves (no status query per entry).
QStringList entryNames(const QString &dir)
{
    QStringList names;
#ifdef __linux__
    DIR *stream = ::opendir(QFile::encodeName(dir).constData());
    if (!stream)
        return names;
    while (const dirent *entry = ::readdir(stream)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            names << QFile::decodeName(name);
    }
    ::closedir(stream);
#else
    names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::NoSort);
#endif
    return names;
}

// What an entry is, the entry itself and not what a link names.
enum class EntryKind { Missing, Link, Folder, File, Other };

EntryKind entryKind(const QString &path)
{
#ifdef __linux__
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return EntryKind::Missing;
    if (S_ISLNK(status.st_mode))
        return EntryKind::Link;
    if (S_ISDIR(status.st_mode))
        return EntryKind::Folder;
    return S_ISREG(status.st_mode) ? EntryKind::File : EntryKind::Other;
#else
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        return EntryKind::Link;
    if (!info.exists())
        return EntryKind::Missing;
    if (info.isDir())
        return EntryKind::Folder;
    return info.isFile() ? EntryKind::File : EntryKind::Other;
#endif
}

// The entry of a folder that a name stands for.
struct StoredEntry {
    QString name;            // its stored spelling; empty when there is none
    EntryKind kind = EntryKind::Missing;
    bool linkPassed = false; // a link of that name was passed over
};

// The stored entry in dir that matches name: the exact spelling first, then
// without regard to case. Links are passed over, as if they were not there.
// When the exact spelling exists and the stored spelling is not wanted, the
// folder is not listed: the file system itself finds the entry. Only the
// entries that match are examined, not every entry of the folder.
StoredEntry storedEntry(const QString &dir, const QString &name, bool wantStoredSpelling)
{
    StoredEntry found;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return found;
    const EntryKind exact = entryKind(dir + QLatin1Char('/') + name);
    const bool exactExists = exact != EntryKind::Missing && exact != EntryKind::Link;
    found.linkPassed = exact == EntryKind::Link;
    if (exactExists && !wantStoredSpelling)
        return {name, exact, found.linkPassed};
    const QStringList entries = entryNames(dir);
    if (exactExists && entries.contains(name))
        return {name, exact, found.linkPassed};
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const EntryKind kind = entry == name ? exact : entryKind(dir + QLatin1Char('/') + entry);
        if (kind == EntryKind::Link)
            found.linkPassed = true;
        else if (kind != EntryKind::Missing)
            return {entry, kind, found.linkPassed};
    }
    return found;
}

QChar driveLetter(const QString &windowsPath)
{
    if (windowsPath.size() < 2 || windowsPath.at(1) != QLatin1Char(':'))
        return QChar();
    return windowsPath.at(0).toUpper();
}

} // namespace

FileSystemDrives::FileSystemDrives(QList<DriveEntry> table)
{
    setTable(table);
}

FileSystemDrives::~FileSystemDrives()
{
    for (const int folder : std::as_const(m_flushFolders))
        closeFolder(folder);
}

void FileSystemDrives::setTable(const QList<DriveEntry> &table)
{
    m_table.clear();
    m_recordedDevices.clear();
    for (const DriveEntry &entry : table) {
        const QChar letter = entry.letter.toUpper();
        m_table.insert(letter, entry);
        if (entry.typeCode == kDriveRemovable)
            m_recordedDevices.insert(letter, mountPointDevice(entry));
    }
}

std::optional<quint64> FileSystemDrives::mountPointDevice(const DriveEntry &drive) const
{
    if (drive.mountPoint.isEmpty())
        return std::nullopt;
#ifdef __linux__
    struct stat status {};
    if (::stat(QFile::encodeName(drive.mountPoint).constData(), &status) != 0
        || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return quint64(status.st_dev);
#else
    // No device number here: the check comes down to the folder being there.
    return QFileInfo(drive.mountPoint).isDir() ? std::optional<quint64>(0) : std::nullopt;
#endif
}

int FileSystemDrives::openMountPoint(const DriveEntry &drive)
{
#ifdef __linux__
    return ::open(QFile::encodeName(drive.mountPoint).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#else
    Q_UNUSED(drive);
    return -1;
#endif
}

bool FileSystemDrives::syncFileSystem(int folder)
{
#ifdef __linux__
    return ::syncfs(folder) == 0;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

void FileSystemDrives::closeFolder(int folder)
{
#ifdef __linux__
    ::close(folder);
#else
    Q_UNUSED(folder);
#endif
}

std::optional<quint64> FileSystemDrives::openedFolderDevice(int folder) const
{
#ifdef __linux__
    struct stat status {};
    if (::fstat(folder, &status) != 0)
        return std::nullopt;
    return quint64(status.st_dev);
#else
    Q_UNUSED(folder);
    return std::nullopt;
#endif
}

const DriveEntry *FileSystemDrives::entryFor(const QString &windowsPath) const
{
    const auto it = m_table.constFind(driveLetter(windowsPath));
    return it == m_table.constEnd() ? nullptr : &it.value();
}

const DriveEntry *FileSystemDrives::reachableEntryFor(const QString &windowsPath) const
{
    const DriveEntry *entry = entryFor(windowsPath);
    if (!entry)
        return nullptr;
    const auto recorded = m_recordedDevices.constFind(entry->letter.toUpper());
    if (recorded == m_recordedDevices.constEnd())
        return entry; // not removable: its medium does not go away
    if (!recorded.value())
        return nullptr; // the mount point was not there when the table was read
    const std::optional<quint64> now = mountPointDevice(*entry);
    return now && *now == *recorded.value() ? entry : nullptr;
}

FileSystemDrives::Resolution FileSystemDrives::reachableResolution(const QString &windowsPath,
                                                                  bool storedLastName) const
{
    if (!reachableEntryFor(windowsPath))
        return Resolution();
    return resolution(windowsPath, storedLastName);
}

QString FileSystemDrives::resolve(const QString &windowsPath, bool *allExist,
                                  bool storedLastName) const
{
    const Resolution resolved = resolution(windowsPath, storedLastName);
    if (allExist)
        *allExist = resolved.allExist;
    return resolved.real;
}

FileSystemDrives::Resolution FileSystemDrives::resolution(const QString &windowsPath,
                                                          bool storedLastName) const
{
    Resolution resolved;
    const DriveEntry *entry = entryFor(windowsPath);
    if (!entry || entry->mountPoint.isEmpty())
        return resolved;
    const QString afterColon = windowsPath.mid(2);
    if (!afterColon.startsWith(QLatin1Char('\\')) && !afterColon.isEmpty())
        return resolved;
    // The mount point itself may be given through a link: it is followed.
    QString real = QDir::cleanPath(entry->mountPoint);
    bool exists = QFileInfo(real).isDir();
    EntryKind reached = exists ? EntryKind::Folder : EntryKind::Missing;
    const QStringList components = winpath::components(windowsPath);
    for (int i = 0; i < components.size(); ++i) {
        const QString &component = components.at(i);
        if (component == QLatin1String(".") || component == QLatin1String(".."))
            return Resolution(); // never leave the drive
        const bool last = i == components.size() - 1;
        if (last)
            resolved.parentIsFolder = exists && reached == EntryKind::Folder;
        const StoredEntry stored =
            exists ? storedEntry(real, component, storedLastName && last) : StoredEntry();
        if (stored.name.isEmpty()) {
            exists = false;
            resolved.lastIsLink = last && stored.linkPassed;
        }
        reached = stored.kind;
        real += QLatin1Char('/') + (stored.name.isEmpty() ? component : stored.name);
    }
    resolved.real = real;
    resolved.allExist = exists;
    return resolved;
}

bool FileSystemDrives::isHiddenOrSystem(const QString &realPath) const
{
    bool fatHidden = false;
    if (readFatHiddenOrSystem(realPath, &fatHidden))
        return fatHidden;
    return QFileInfo(realPath).fileName().startsWith(QLatin1Char('.'));
}

int FileSystemDrives::driveType(const QString &root)
{
    // A drive whose medium went away reads as the letter of an unmounted
    // unit does once the mount table is read again: no root.
    const DriveEntry *entry = reachableEntryFor(root);
    return entry ? entry->typeCode : kDriveNoRootDir;
}

QString FileSystemDrives::findName(const QString &path, bool includeFolders)
{
    const Resolution resolved = reachableResolution(path, /*storedLastName=*/true);
    if (!resolved.allExist)
        return QString();
    const QString &real = resolved.real;
    const QFileInfo info(real);
    if (info.isDir() && !includeFolders)
        return QString();
    if (!info.isDir() && !info.isFile())
        return QString();
    if (isHiddenOrSystem(real))
        return QString();
    return info.fileName();
}

Probe FileSystemDrives::folderExists(const QString &path)
{
    if (!entryFor(path))
        return Probe::Absent;
    const Resolution resolved = reachableResolution(path);
    if (resolved.real.isEmpty())
        return Probe::Failed; // a drive that went away, or a path that leaves the drive
    return resolved.allExist && QFileInfo(resolved.real).isDir() ? Probe::Present : Probe::Absent;
}

bool FileSystemDrives::createFolder(const QString &path)
{
    // The parent must be a real folder of the drive, and a link in the new
    // folder's place is neither replaced nor joined by a folder of another case.
    const Resolution resolved = reachableResolution(path);
    if (resolved.real.isEmpty() || resolved.allExist || !resolved.parentIsFolder || resolved.lastIsLink)
        return false;
    return QDir().mkdir(resolved.real);
}

bool FileSystemDrives::copyFile(const QString &from, const QString &to)
{
    const Resolution source = reachableResolution(from);
    if (!source.allExist || !QFileInfo(source.real).isFile())
        return false;
    QFile in(source.real);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    return writeFile(to, bytes);
}

bool FileSystemDrives::deleteFile(const QString &path)
{
    const Resolution resolved = reachableResolution(path);
    if (!resolved.allExist || !QFileInfo(resolved.real).isFile())
        return false;
    return QFile::remove(resolved.real);
}

int FileSystemDrives::deleteMatching(const QString &folder, const QString &pattern,
                                     const QStringList &keep)
{
    const Resolution resolved = reachableResolution(folder);
    if (!resolved.allExist)
        return 0;
    const QString &real = resolved.real;
    int deleted = 0;
    for (const QString &name : entryNames(real)) {
        if (!winpath::wildcardMatch(pattern, name))
            continue;
        if (keep.contains(name, Qt::CaseInsensitive))
            continue;
        // Only regular files: folders are kept, and links count as not there.
        const QString file = real + QLatin1Char('/') + name;
        if (entryKind(file) != EntryKind::File || isHiddenOrSystem(file))
            continue;
        if (QFile::remove(file))
            ++deleted;
    }
    return deleted;
}

bool FileSystemDrives::writeFile(const QString &path, const QByteArray &bytes)
{
    // The folder must be a real one of the drive, found with no link on the
    // way. A link in the file's own place is refused too, rather than replaced
    // by the rename: it counts as not there, so like deleteFile the write never
    // takes its entry away, and on a file system that ignores case the given
    // spelling could name a link stored in another case.
    const Resolution resolved = reachableResolution(path);
    if (resolved.real.isEmpty() || !resolved.parentIsFolder || resolved.lastIsLink)
        return false;
    const QString &real = resolved.real;
    const QFileInfo info(real);
    if (info.isDir())
        return false;
    // The new content goes to a temporary file beside the target, which then
    // replaces it in one rename: the earlier file stays whole until the new one
    // is complete, and a failed write (a full unit) removes the temporary file.
    // Putting it onto the medium is left to one flush() of the drive at the end.
    static quint64 serial = 0;
    const QString temporaryPath = info.absolutePath()
        + QStringLiteral("/.tarvel-%1-%2.tmp").arg(QCoreApplication::applicationPid()).arg(++serial);
    QFile temporary(temporaryPath);
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = temporary.write(bytes) == bytes.size() && temporary.flush();
    temporary.close();
    std::error_code failed;
    if (written)
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporaryPath).toStdString()),
                                std::filesystem::path(QFile::encodeName(real).toStdString()), failed);
    if (!written || failed) {
        QFile::remove(temporaryPath);
        return false;
    }
    return true;
}

qint64 FileSystemDrives::fileSize(const QString &path)
{
    const Resolution resolved = reachableResolution(path);
    if (!resolved.allExist)
        return -1;
    const QFileInfo info(resolved.real);
    return info.isFile() ? info.size() : -1;
}

std::optional<int> FileSystemDrives::takeFlushFolder(QChar letter)
{
    const auto opened = m_flushFolders.constFind(letter);
    if (opened == m_flushFolders.constEnd())
        return std::nullopt;
    const int folder = opened.value();
    m_flushFolders.erase(opened);
    return folder;
}

bool FileSystemDrives::onRecordedDevice(QChar letter, int folder) const
{
    const auto recorded = m_recordedDevices.constFind(letter);
    if (recorded == m_recordedDevices.constEnd())
        return true; // not removable: nothing recorded
    const std::optional<quint64> device = openedFolderDevice(folder);
    return device && recorded.value() && *device == *recorded.value();
}

void FileSystemDrives::openForFlush(const QString &root)
{
    const QChar letter = driveLetter(root);
    if (const std::optional<int> earlier = takeFlushFolder(letter))
        closeFolder(*earlier);
    const DriveEntry *entry = reachableEntryFor(root);
    if (!entry || entry->mountPoint.isEmpty())
        return;
    const int folder = openMountPoint(*entry);
    if (folder >= 0)
        m_flushFolders.insert(letter, folder);
}

bool FileSystemDrives::flush(const QString &root)
{
    // The folder opened for this flush is closed whatever comes of it; a drive
    // that was not opened for it is not flushed.
    const QChar letter = driveLetter(root);
    const std::optional<int> folder = takeFlushFolder(letter);
    if (!folder)
        return false;
    // The unit may have gone since the open, or between the open's device
    // check and the open itself: the mount point must still show the device
    // recorded for a removable drive, and the folder opened must be on it, or
    // the flush would report the computer's own disk as the unit.
    const bool flushed = reachableEntryFor(root) && onRecordedDevice(letter, *folder)
        && syncFileSystem(*folder);
    closeFolder(*folder);
    return flushed;
}

} // namespace tarvel
