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

// The stored name in dir that matches name: the exact spelling first, then
// without regard to case. Empty when there is none. When the exact spelling
// exists and the stored spelling is not wanted, the folder is not listed: the
// file system itself finds the entry.
QString storedName(const QString &dir, const QString &name, bool wantStoredSpelling)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const bool exactExists = QFileInfo::exists(dir + QLatin1Char('/') + name);
    if (exactExists && !wantStoredSpelling)
        return name;
    const QStringList entries = entryNames(dir);
    if (exactExists && entries.contains(name))
        return name;
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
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
    if (::stat(QFile::encodeName(drive.mountPoint).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return quint64(status.st_dev);
#else
    // No device number here: the check comes down to the folder being there.
    return QFileInfo(drive.mountPoint).isDir() ? std::optional<quint64>(0) : std::nullopt;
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

QString FileSystemDrives::resolveReachable(const QString &windowsPath, bool *allExist,
                                           bool storedLastName) const
{
    if (allExist)
        *allExist = false;
    if (!reachableEntryFor(windowsPath))
        return QString();
    return resolve(windowsPath, allExist, storedLastName);
}

QString FileSystemDrives::resolve(const QString &windowsPath, bool *allExist,
                                  bool storedLastName) const
{
    if (allExist)
        *allExist = false;
    const DriveEntry *entry = entryFor(windowsPath);
    if (!entry || entry->mountPoint.isEmpty())
        return QString();
    const QString afterColon = windowsPath.mid(2);
    if (!afterColon.startsWith(QLatin1Char('\\')) && !afterColon.isEmpty())
        return QString();
    QString real = QDir::cleanPath(entry->mountPoint);
    bool exists = QFileInfo(real).isDir();
    const QStringList components = winpath::components(windowsPath);
    for (int i = 0; i < components.size(); ++i) {
        const QString &component = components.at(i);
        if (component == QLatin1String(".") || component == QLatin1String(".."))
            return QString(); // never leave the drive
        const bool wantStored = storedLastName && i == components.size() - 1;
        const QString stored = exists ? storedName(real, component, wantStored) : QString();
        if (stored.isEmpty())
            exists = false;
        real += QLatin1Char('/') + (stored.isEmpty() ? component : stored);
    }
    if (allExist)
        *allExist = exists;
    return real;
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
    bool exists = false;
    const QString real = resolveReachable(path, &exists, /*storedLastName=*/true);
    if (real.isEmpty() || !exists)
        return QString();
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
    bool exists = false;
    const QString real = resolveReachable(path, &exists);
    if (real.isEmpty())
        return Probe::Failed; // a drive that went away, or a path that leaves the drive
    return exists && QFileInfo(real).isDir() ? Probe::Present : Probe::Absent;
}

bool FileSystemDrives::createFolder(const QString &path)
{
    bool exists = false;
    const QString real = resolveReachable(path, &exists);
    if (real.isEmpty() || exists)
        return false;
    const QFileInfo info(real);
    if (!QFileInfo(info.absolutePath()).isDir())
        return false;
    return QDir().mkdir(real);
}

bool FileSystemDrives::copyFile(const QString &from, const QString &to)
{
    bool exists = false;
    const QString source = resolveReachable(from, &exists);
    if (source.isEmpty() || !exists || !QFileInfo(source).isFile())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    return writeFile(to, bytes);
}

bool FileSystemDrives::deleteFile(const QString &path)
{
    bool exists = false;
    const QString real = resolveReachable(path, &exists);
    if (real.isEmpty() || !exists || !QFileInfo(real).isFile())
        return false;
    return QFile::remove(real);
}

int FileSystemDrives::deleteMatching(const QString &folder, const QString &pattern,
                                     const QStringList &keep)
{
    bool exists = false;
    const QString real = resolveReachable(folder, &exists);
    if (real.isEmpty() || !exists)
        return 0;
    int deleted = 0;
    const QStringList names = QDir(real).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!winpath::wildcardMatch(pattern, name))
            continue;
        if (keep.contains(name, Qt::CaseInsensitive))
            continue;
        const QString file = real + QLatin1Char('/') + name;
        if (isHiddenOrSystem(file))
            continue;
        if (QFile::remove(file))
            ++deleted;
    }
    return deleted;
}

bool FileSystemDrives::writeFile(const QString &path, const QByteArray &bytes)
{
    const QString real = resolveReachable(path);
    if (real.isEmpty())
        return false;
    const QFileInfo info(real);
    if (!QFileInfo(info.absolutePath()).isDir() || info.isDir())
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
    bool exists = false;
    const QString real = resolveReachable(path, &exists);
    if (real.isEmpty() || !exists)
        return -1;
    const QFileInfo info(real);
    return info.isFile() ? info.size() : -1;
}

bool FileSystemDrives::flush(const QString &root)
{
    const DriveEntry *entry = reachableEntryFor(root);
    if (!entry || entry->mountPoint.isEmpty())
        return false;
#ifdef __linux__
    // The device was checked just before: were the unit to go in between, this
    // would only flush the computer's own disk, which writes nothing of ours.
    const int folder = ::open(QFile::encodeName(entry->mountPoint).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool flushed = ::syncfs(folder) == 0;
    ::close(folder);
    return flushed;
#else
    return false;
#endif
}

} // namespace tarvel
