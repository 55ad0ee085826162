/*
 * Builds a table of drive letters from the text of a Linux mount table and a sysfs tree. The text
 * is split into mount lines, the last mount on each mount point is kept, and typeOf() sorts each
 * one into a drive type, asking SysBlock which disk lies behind a device and whether it is
 * removable. Volumes that get a type take letters in mount-point order after C. MachineDrives
 * keeps the text its table came from and rebuilds the table when that text differs.
 */
#include "platform/machine_drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <climits>
#include <unistd.h>
#endif

namespace tarvel {

namespace {

// The first three fields of a mount table line; the options and numbers that follow them are
// dropped.
struct MountLine {
    QString device;
    QString mountPoint;
    QString fsType;
};

// Undoes the octal escapes of the mount table ("\040" for a blank).
QString unescapeField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // A backslash without three octal digits after it is kept as it stands. In "My\040Disk"
        // the digits 040 give 32, a blank, and the index moves past them, so a decoded backslash
        // ("\134") is not taken for the start of another escape.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (const char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                out += char(digits.toInt(nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return QFile::decodeName(out);
}

QList<MountLine> parseMounts(const QByteArray &mounts)
{
    QList<MountLine> lines;
    for (const QByteArray &raw : mounts.split('\n')) {
        // The line is split before its fields are unescaped; the other way round, a blank inside a
        // mount point would break the field in two.
        const QList<QByteArray> fields = raw.simplified().split(' ');
        if (fields.size() < 3 || fields.at(0).isEmpty() || fields.at(0).startsWith('#'))
            continue;
        lines.append({unescapeField(fields.at(0)), unescapeField(fields.at(1)),
                      QString::fromLatin1(fields.at(2))});
    }
    return lines;
}

bool isNetworkFs(const QString &fsType)
{
    // These types are matched whole, so a "fuse." type not listed here is judged by its device
    // name in typeOf().
    static const QSet<QString> types = {
        QStringLiteral("nfs"),   QStringLiteral("nfs4"),  QStringLiteral("cifs"),
        QStringLiteral("smb3"),  QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"),
        QStringLiteral("sshfs"),
    };
    return types.contains(fsType);
}

bool isRamFs(const QString &fsType)
{
    return fsType == QLatin1String("tmpfs") || fsType == QLatin1String("ramfs");
}

// Tells a RAM disk mounted for the user from the system's own, such as one on /run or /dev/shm.
// The slash in the comparison keeps "/mnt2" from counting as a folder under "/mnt".
bool underUserMediaFolder(const QString &mountPoint)
{
    for (const char *folder : {"/media", "/run/media", "/mnt"}) {
        const QString base = QLatin1String(folder);
        if (mountPoint == base || mountPoint.startsWith(base + QLatin1Char('/')))
            return true;
    }
    return false;
}

QString readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A file that cannot be opened gives a null text, which equals none of the values the callers
    // compare with. Trimming removes the line feed that sysfs puts after a value.
    return QString::fromUtf8(file.read(4096)).trimmed();
}

// The raw target text of a symbolic link ("../devices/pci0000:00/.../block/sdb").
QString linkText(const QString &path)
{
#ifdef Q_OS_UNIX
    char buffer[PATH_MAX];
    const QByteArray native = QFile::encodeName(path);
    // readlink() writes no terminating zero, so the length it returns bounds the text. On failure
    // it returns -1 and Qt's own lookup is used instead.
    const ssize_t length = ::readlink(native.constData(), buffer, sizeof buffer);
    if (length > 0)
        return QFile::decodeName(QByteArray(buffer, int(length)));
#endif
    return QFileInfo(path).symLinkTarget();
}

// Sysfs lookups for one machine (or one fixture tree), with a cache per name.
class SysBlock {
public:
    explicit SysBlock(QString sysRoot) : m_root(QDir::cleanPath(sysRoot)) {}

    // Kernel name of a block device from its /dev path ("/dev/sdb1" -> "sdb1").
    QString kernelName(const QString &device) const
    {
        QString name = device.mid(5); // after "/dev/"
        if (name.startsWith(QLatin1String("mapper/"))) {
            // Device-mapper volumes appear in sysfs as dm-0, dm-1 and so on, so the mapper name is
            // looked up there first. This also works on a fixture tree, where the /dev link may
            // not exist.
            const QString mapped = dmByName(name.mid(7));
            if (!mapped.isEmpty())
                return mapped;
        }
        if (name.contains(QLatin1Char('/'))) {
            // /dev/disk/by-uuid/... and the like: links to the kernel name.
            const QString canonical = QFileInfo(device).canonicalFilePath();
            if (canonical.startsWith(QLatin1String("/dev/")) &&
                !canonical.mid(5).contains(QLatin1Char('/')))
                return canonical.mid(5);
            // An unresolved mapper name gives an empty name, which diskOf() passes on and
            // removable() answers with false, so the volume counts as fixed unless its file system
            // type says otherwise.
            if (name.startsWith(QLatin1String("mapper/")))
                return QString();
        }
        return name;
    }

    // The whole disk a partition belongs to ("sdb1" -> "sdb", "mmcblk0p1" -> "mmcblk0").
    QString diskOf(const QString &name) const
    {
        // Whole disks have a folder of their own directly under /block, while partitions do not,
        // so a name found there is already the answer.
        if (name.isEmpty() || exists(QStringLiteral("/block/") + name))
            return name;
        // The class link of a partition points into its disk's folder.
        const QString classLink = m_root + QStringLiteral("/class/block/") + name;
        if (QFileInfo::exists(classLink + QStringLiteral("/partition"))) {
            const QString target = linkText(classLink);
            const QStringList parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            // For a link ending in "/block/sdb/sdb1" the last but one part is "sdb"; it is
            // accepted if /block has a folder of that name.
            if (parts.size() >= 2 && exists(QStringLiteral("/block/") + parts.at(parts.size() - 2)))
                return parts.at(parts.size() - 2);
        }
        // By name: trailing partition number, after a "p" when the disk name ends in a digit.
        QString disk = name;
        // "mmcblk0p1" loses its digit and becomes "mmcblk0p"; the digit before the "p" marks it as
        // a separator, so "mmcblk0" is tried first. "sdb1" becomes "sdb" directly. If no such disk
        // exists, the name is returned unchanged.
        while (!disk.isEmpty() && disk.back().isDigit())
            disk.chop(1);
        if (disk.size() < name.size()) {
            if (disk.endsWith(QLatin1Char('p')) && disk.size() >= 2 && disk.at(disk.size() - 2).isDigit()) {
                const QString withoutP = disk.left(disk.size() - 1);
                if (exists(QStringLiteral("/block/") + withoutP))
                    return withoutP;
            }
            if (exists(QStringLiteral("/block/") + disk))
                return disk;
        }
        return name;
    }

    // Removable media or a disk on the USB bus; dm devices by their slaves.
    bool removable(const QString &disk, int depth = 0) const
    {
        // The depth limit ends the walk through stacked dm devices, even if the slave links formed
        // a loop.
        if (disk.isEmpty() || depth > 4)
            return false;
        const auto cached = m_removable.constFind(disk);
        if (cached != m_removable.constEnd())
            return cached.value();
        bool result = false;
        const QString base = m_root + QStringLiteral("/block/") + disk;
        if (readSmallFile(base + QStringLiteral("/removable")) == QLatin1String("1"))
            result = true;
        else if (onUsb(disk))
            result = true;
        else if (disk.startsWith(QLatin1String("mmcblk")) &&
                 readSmallFile(base + QStringLiteral("/device/type")) == QLatin1String("SD"))
            result = true; // SD card slot (an eMMC reports "MMC")
        else {
            const QStringList slaves =
                QDir(base + QStringLiteral("/slaves")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
            // A slave may be a partition, so it is traced to its disk before the question is asked
            // again. One removable slave makes the whole device removable: an encrypted stick seen
            // as dm-0 over sdb1 gets its answer from sdb.
            for (const QString &slave : slaves) {
                if (removable(diskOf(slave), depth + 1)) {
                    result = true;
                    break;
                }
            }
        }
        m_removable.insert(disk, result);
        return result;
    }

private:
    bool exists(const QString &relative) const { return QFileInfo::exists(m_root + relative); }

    bool onUsb(const QString &disk) const
    {
        for (const QString &link : {m_root + QStringLiteral("/block/") + disk,
                                    m_root + QStringLiteral("/class/block/") + disk}) {
            const QFileInfo info(link);
            if (!info.isSymLink())
                continue;
            // The raw link text is tested before the resolved path, so a link whose target is
            // absent from a fixture tree still tells the bus by a part such as "/usb1/".
            if (linkText(link).contains(QLatin1String("/usb")))
                return true;
            // Relative to the tree's root, so the tree's own location does not count.
            QString resolved = info.canonicalFilePath();
            const QString root = QFileInfo(m_root).canonicalFilePath();
            if (!root.isEmpty() && resolved.startsWith(root + QLatin1Char('/')))
                resolved = resolved.mid(root.size());
            if (resolved.contains(QLatin1String("/usb")))
                return true;
        }
        return false;
    }

    QString dmByName(const QString &mapperName) const
    {
        const QStringList disks =
            QDir(m_root + QStringLiteral("/block")).entryList({QStringLiteral("dm-*")}, QDir::AllEntries);
        for (const QString &disk : disks) {
            // The dm/name file holds the name that appears after "/dev/mapper/", which ties that
            // name to its dm-N folder.
            if (readSmallFile(m_root + QStringLiteral("/block/") + disk + QStringLiteral("/dm/name")) ==
                mapperName)
                return disk;
        }
        return QString();
    }

    QString m_root;
    // Mutable so that the const lookups can fill it; several partitions of one disk then cost one
    // round of sysfs reads.
    mutable QHash<QString, bool> m_removable;
};

// The order of the tests matters. Network shares ("server:/share") and RAM disks have no /dev/
// device, so they must be recognised before the test that rejects such devices. Optical discs are
// settled before removability, since their drives may report removable media as well.
int typeOf(const MountLine &line, const SysBlock &sys)
{
    if (isNetworkFs(line.fsType))
        return kDriveRemote;
    if (isRamFs(line.fsType))
        return underUserMediaFolder(line.mountPoint) ? kDriveRamdisk : kDriveUnknown;
    if (!line.device.startsWith(QLatin1String("/dev/")))
        return kDriveUnknown; // proc, sysfs, cgroup, overlay, autofs, fuse, ...
    if (line.fsType == QLatin1String("squashfs"))
        return kDriveUnknown; // read-only program images (snaps), never a drive
    const QString disk = sys.diskOf(sys.kernelName(line.device));
    if (line.fsType == QLatin1String("iso9660") || line.fsType == QLatin1String("udf") ||
        disk.startsWith(QLatin1String("sr")))
        return kDriveCdrom;
    return sys.removable(disk) ? kDriveRemovable : kDriveFixed;
}

} // namespace

QList<DriveEntry> parseDriveTable(const QByteArray &mounts, const QString &sysRoot)
{
    const QList<MountLine> lines = parseMounts(mounts);
    // Lives for one parse, so its cached answers do not outlast the table and a disk name reused
    // by another unit is looked up afresh at the next rebuild.
    const SysBlock sys(sysRoot);

    // A mount point mounted over again shows its last mount.
    QMap<QString, MountLine> byMountPoint; // sorted by mount-point text
    for (const MountLine &line : lines)
        byMountPoint.insert(line.mountPoint, line);

    QList<DriveEntry> table;
    QSet<QString> devicesWithLetter;
    const auto root = byMountPoint.constFind(QStringLiteral("/"));
    DriveEntry c;
    c.letter = QLatin1Char('C');
    c.typeCode = kDriveFixed;
    c.mountPoint = QStringLiteral("/");
    // C: is listed even when the text has no line for "/", so the table has at least one entry.
    // Noting the root's device keeps a second mount of it from taking another letter.
    if (root != byMountPoint.constEnd()) {
        c.fsType = root->fsType;
        if (root->device.startsWith(QLatin1String("/dev/")))
            devicesWithLetter.insert(root->device);
    }
    table.append(c);

    // The letter advances when an entry is added, so skipped mounts leave no gap; D to Z gives
    // room for 23 volumes after C. Letters follow mount-point order and can shift: a unit newly
    // mounted on /media/a takes D: from the one on /media/b.
    char letter = 'D';
    for (auto it = byMountPoint.constBegin(); it != byMountPoint.constEnd() && letter <= 'Z'; ++it) {
        const MountLine &line = it.value();
        if (line.mountPoint == QLatin1String("/") || !line.mountPoint.startsWith(QLatin1Char('/')))
            continue;
        const int type = typeOf(line, sys);
        if (type == kDriveUnknown)
            continue;
        // One volume, one letter (bind mounts, subvolumes, container files).
        if (type != kDriveRamdisk) {
            // With /dev/sdb1 on both /media/a and /mnt/b, /media/a sorts first and gets the
            // letter. RAM disks bypass this test because separate ones commonly share the device
            // text "tmpfs".
            if (devicesWithLetter.contains(line.device))
                continue;
            devicesWithLetter.insert(line.device);
        }
        DriveEntry entry;
        entry.letter = QLatin1Char(letter++);
        entry.typeCode = type;
        entry.mountPoint = line.mountPoint;
        entry.fsType = line.fsType;
        table.append(entry);
    }
    return table;
}

QList<DriveEntry> readDriveTable(const QString &mountsFile, const QString &sysRoot)
{
    QFile file(mountsFile);
    // An unreadable mount table is treated as an empty one, which still yields C:.
    if (!file.open(QIODevice::ReadOnly))
        return parseDriveTable(QByteArray(), sysRoot);
    return parseDriveTable(file.readAll(), sysRoot);
}

QList<DriveEntry> machineDriveTable()
{
    return readDriveTable(QStringLiteral("/proc/self/mounts"), QStringLiteral("/sys"));
}

MachineDrives::MachineDrives()
{
    refresh();
}

void MachineDrives::refresh()
{
    QFile file(QStringLiteral("/proc/self/mounts"));
    QByteArray mounts;
    if (file.open(QIODevice::ReadOnly))
        mounts = file.readAll();
    // The test for an empty table matters on the first call: if the file cannot be read, the text
    // equals the initial empty m_mounts, yet a table with C: must still be built.
    if (!table().isEmpty() && mounts == m_mounts)
        return; // nothing mounted or unmounted since the last look
    m_mounts = mounts;
    setTable(parseDriveTable(mounts, QStringLiteral("/sys")));
}

int MachineDrives::driveType(const QString &root)
{
    // Refreshing comes first, so the base class answers from the current mounts; its letters may
    // differ from those of the previous call.
    refresh();
    return FileSystemDrives::driveType(root);
}

} // namespace tarvel
