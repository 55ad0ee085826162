// The machine's drive table from a mount table and a sysfs tree (fixtures).

#include "platform/machine_drives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvel;

namespace {

// A sysfs tree as the kernel lays it out: the disk's folder below devices/, and
// links to it from block/ and class/block/.
class SysTree {
public:
    // The root is only remembered here. Its folders come into being through mkpath as disks are
    // added, and they stay when this object goes.
    explicit SysTree(const QString &root) : m_root(root) {}

    // Makes the disk's real folder first, then the two links to it, then one folder and one link
    // for each partition. A partition's folder lies inside its disk's folder, so a resolved
    // partition link also leads to the disk above it. A failed QVERIFY returns from this helper
    // only: the failure is recorded, but the caller goes on.
    void addDisk(const QString &name, const QString &devicePath, const QString &removable,
                 const QStringList &partitions = {})
    {
        // The bus part of the path matters: sda and sdb both say removable=0, and only "usb2" in
        // sdb's path tells the USB disk from the SATA one.
        const QString relative = QStringLiteral("devices/") + devicePath + QStringLiteral("/block/") + name;
        const QString folder = m_root + QLatin1Char('/') + relative;
        QVERIFY(QDir().mkpath(folder));
        write(folder + QStringLiteral("/removable"), removable);
        // A relative target counts from the folder that holds the link: block/sda needs one "../"
        // to reach the root, class/block/sda needs two.
        link(QStringLiteral("../") + relative, QStringLiteral("block/") + name);
        link(QStringLiteral("../../") + relative, QStringLiteral("class/block/") + name);
        for (const QString &partition : partitions) {
            QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + partition));
            // Every partition gets the number 1, sda3 too, so only the presence of this file means
            // anything in the fixture.
            write(folder + QLatin1Char('/') + partition + QStringLiteral("/partition"), QStringLiteral("1"));
            link(QStringLiteral("../../") + relative + QLatin1Char('/') + partition,
                 QStringLiteral("class/block/") + partition);
        }
    }

    // A device-mapper disk ("/dev/mapper/<mapperName>") over slave partitions.
    void addMapped(const QString &name, const QString &mapperName, const QStringList &slaves)
    {
        // Below "virtual" and with removable=0, neither the path nor the flag tells what the
        // volume lies on. Only the slaves do.
        addDisk(name, QStringLiteral("virtual"), QStringLiteral("0"));
        // This path goes through the block/ link that addDisk has just made, so dm/ and slaves/
        // end up in the disk's real folder.
        const QString folder = m_root + QStringLiteral("/block/") + name;
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/dm")));
        // Joins the two names of the volume: mount tables say /dev/mapper/vg-home, sysfs calls the
        // same disk dm-0.
        write(folder + QStringLiteral("/dm/name"), mapperName);
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/slaves")));
        // A slave link leads to the partition's link in class/block, so the disk with that
        // partition must have been added for it to lead anywhere.
        for (const QString &slave : slaves)
            QVERIFY(QFile::link(m_root + QStringLiteral("/class/block/") + slave,
                                folder + QStringLiteral("/slaves/") + slave));
    }

    void setFile(const QString &relative, const QString &text) { write(m_root + QLatin1Char('/') + relative, text); }

private:
    // Ends the text with a newline, as the kernel does with such values, so the reader meets "0\n"
    // and not "0".
    void write(const QString &path, const QString &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8() + '\n');
    }

    // The target is stored unchecked, exactly as given. The parent folder is made first because
    // QFile::link does not create it, and a link that exists already makes the call fail.
    void link(const QString &target, const QString &relativeLink)
    {
        const QString path = m_root + QLatin1Char('/') + relativeLink;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY2(QFile::link(target, path), qPrintable(path));
    }

    QString m_root;
};

// Gives a line such as "D: 2 /media/driver/GARMIN vfat", which a failed comparison prints
// readably. The last two texts go into a single arg call, which fills both places at once, so a
// "%" followed by a digit in a mount point is not taken for a place to fill.
QString describe(const DriveEntry &entry)
{
    return QStringLiteral("%1: %2 %3 %4")
        .arg(entry.letter)
        .arg(entry.typeCode)
        .arg(entry.mountPoint, entry.fsType);
}

// Keeps the table's order, so comparing the lines checks which drive got which letter as well.
QStringList describe(const QList<DriveEntry> &table)
{
    QStringList lines;
    for (const DriveEntry &entry : table)
        lines.append(describe(entry));
    return lines;
}

// Put before a row's own mounts, it takes C:, so the first drive the row adds gets D:. Its device
// sda2 is a partition of the SATA disk in the fixture.
const char kRoot[] = "/dev/sda2 / ext4 rw,relatime 0 0\n";
const QString kC = QStringLiteral("C: 3 / ext4");

} // namespace

class TestDriveTable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void table_data();
    void table();
    void missingMountTable();
    void machineTable();

private:
    // Holds the sysfs tree for the whole run and the "mounts" file that each row of table() writes
    // anew.
    QTemporaryDir m_dir;
    QString m_sys;
};

// Qt Test calls this once, before the other test functions. The rows share the tree and only read
// it, so a disk added here is there for all of them.
void TestDriveTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_sys = m_dir.filePath(QStringLiteral("sys"));
    SysTree sys(m_sys);
    // SATA disk and an NVMe disk inside the machine.
    sys.addDisk(QStringLiteral("sda"),
                QStringLiteral("pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0"),
                QStringLiteral("0"), {QStringLiteral("sda1"), QStringLiteral("sda2"), QStringLiteral("sda3")});
    // NVMe and SD card partitions have a "p" before their number (nvme0n1p1, mmcblk0p1). Cutting
    // the digits off the end, which works for sda1, would not give the disk's name here.
    sys.addDisk(QStringLiteral("nvme0n1"), QStringLiteral("pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0"),
                QStringLiteral("0"), {QStringLiteral("nvme0n1p1"), QStringLiteral("nvme0n1p2")});
    // The GPS unit: a USB disk that does not report removable media.
    sys.addDisk(QStringLiteral("sdb"),
                QStringLiteral("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0"),
                QStringLiteral("0"), {QStringLiteral("sdb1"), QStringLiteral("sdb2")});
    // An SD card in the machine's own slot: removable media, not USB.
    sys.addDisk(QStringLiteral("mmcblk0"), QStringLiteral("platform/soc/fe340000.mmc/mmc_host/mmc0/mmc0:aaaa"),
                QStringLiteral("1"), {QStringLiteral("mmcblk0p1")});
    // The DVD drive.
    sys.addDisk(QStringLiteral("sr0"), QStringLiteral("pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0"),
                QStringLiteral("1"));
    // A loop device shows nothing of an optical drive in sysfs, so in the CD-ROM row only the file
    // system iso9660 can make it type 5.
    sys.addDisk(QStringLiteral("loop0"), QStringLiteral("virtual"), QStringLiteral("0"));
    // Logical volumes: one on the SATA disk, one (encrypted) on the USB disk.
    sys.addMapped(QStringLiteral("dm-0"), QStringLiteral("vg-home"), {QStringLiteral("sda3")});
    // Its slave sdb2 is on the USB disk, so this volume has to come out as removable although its
    // own flag says 0.
    sys.addMapped(QStringLiteral("dm-1"), QStringLiteral("luks-gps"), {QStringLiteral("sdb2")});
}

// Each row gives the text of a mount table and the lines describe() should make of the result. The
// number after the letter is the type code: 2 removable, 3 fixed, 4 network, 5 CD-ROM, 6 RAM disk.
void TestDriveTable::table_data()
{
    QTest::addColumn<QByteArray>("mounts");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("root file system is C:") << QByteArray(kRoot) << QStringList{kC};
    // The source "overlay" is no device that sysfs could know, yet the root must still be a fixed
    // C:. An overlay mounted elsewhere is not listed, as the row on pseudo file systems shows.
    QTest::newRow("overlay root is C:")
        << QByteArray("overlay / overlay rw,lowerdir=/a,upperdir=/b,workdir=/c 0 0\n")
        << QStringList{QStringLiteral("C: 3 / overlay")};
    QTest::newRow("USB disk, removable=0")
        << (QByteArray(kRoot) + "/dev/sdb1 /media/driver/GARMIN vfat rw,nosuid,nodev 0 0\n")
        << QStringList{kC, QStringLiteral("D: 2 /media/driver/GARMIN vfat")};
    // The name sdb has no "partition" file and no disk above it, so the lookup has to take it as
    // the disk itself.
    QTest::newRow("USB disk, whole disk without partitions")
        << (QByteArray(kRoot) + "/dev/sdb /media/driver/GARMIN vfat rw 0 0\n")
        << QStringList{kC, QStringLiteral("D: 2 /media/driver/GARMIN vfat")};
    QTest::newRow("SD card, removable=1")
        << (QByteArray(kRoot) + "/dev/mmcblk0p1 /media/driver/SDCARD exfat rw 0 0\n")
        << QStringList{kC, QStringLiteral("D: 2 /media/driver/SDCARD exfat")};
    QTest::newRow("SATA disk")
        << (QByteArray(kRoot) + "/dev/sda3 /data ext4 rw 0 0\n")
        << QStringList{kC, QStringLiteral("D: 3 /data ext4")};
    QTest::newRow("NVMe partition")
        << (QByteArray(kRoot) + "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n")
        << QStringList{kC, QStringLiteral("D: 3 /boot/efi vfat")};
    // None of these sources is a device, so the file system's name has to decide. fuse.sshfs
    // counts as network, while fuse.gvfsd-fuse further down gets no letter.
    QTest::newRow("network: nfs, cifs, sshfs")
        << (QByteArray(kRoot) + "nas:/export/maps /net/maps nfs rw,addr=10.0.0.2 0 0\n"
                                "nas:/export/poi /net/poi nfs4 rw 0 0\n"
                                "//nas/share /net/share cifs rw,vers=3.0 0 0\n"
                                "driver@laptop:/home /net/ssh fuse.sshfs rw,user_id=0 0 0\n")
        << QStringList{kC, QStringLiteral("D: 4 /net/maps nfs"), QStringLiteral("E: 4 /net/poi nfs4"),
                       QStringLiteral("F: 4 /net/share cifs"), QStringLiteral("G: 4 /net/ssh fuse.sshfs")};
    // sr0 says removable=1 like the SD card, but must come out as 5 and not 2.
    QTest::newRow("CD-ROM: sr0, iso9660 image")
        << (QByteArray(kRoot) + "/dev/sr0 /media/driver/DVD udf ro 0 0\n"
                                "/dev/loop0 /mnt/image iso9660 ro 0 0\n")
        << QStringList{kC, QStringLiteral("D: 5 /media/driver/DVD udf"),
                       QStringLiteral("E: 5 /mnt/image iso9660")};
    // The mounts are not in letter order: /mnt/ramfs is last in the text but sorts before
    // /run/media, so it gets E: and the tmpfs there F:.
    QTest::newRow("RAM disks under /media, /run/media, /mnt")
        << (QByteArray(kRoot) + "tmpfs /media/ram tmpfs rw,size=65536k 0 0\n"
                                "tmpfs /run/media/driver/RAM tmpfs rw 0 0\n"
                                "none /mnt/ramfs ramfs rw 0 0\n")
        << QStringList{kC, QStringLiteral("D: 6 /media/ram tmpfs"), QStringLiteral("E: 6 /mnt/ramfs ramfs"),
                       QStringLiteral("F: 6 /run/media/driver/RAM tmpfs")};
    // The tmpfs mounts here are outside the folders of the row above, so the same file system that
    // got letters there gets none here.
    QTest::newRow("pseudo file systems not listed")
        << (QByteArray(kRoot) + "proc /proc proc rw 0 0\n"
                                "sysfs /sys sysfs rw 0 0\n"
                                "udev /dev devtmpfs rw 0 0\n"
                                "tmpfs /run tmpfs rw,mode=755 0 0\n"
                                "tmpfs /dev/shm tmpfs rw 0 0\n"
                                "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                                "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                                "overlay /var/lib/docker/overlay2/x/merged overlay rw 0 0\n"
                                "systemd-1 /proc/sys/fs/binfmt_misc autofs rw 0 0\n"
                                "/dev/loop1 /snap/core22/1033 squashfs ro 0 0\n"
                                "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n")
        << QStringList{kC};
    // Sorted by mount point, /data comes first and gets D: although it is third in the text. ZUMO
    // is first in the text and gets G:, the last letter.
    QTest::newRow("letters in mount-point order")
        << (QByteArray(kRoot) + "/dev/sdb1 /media/driver/ZUMO vfat rw 0 0\n"
                                "nas:/export /home/driver/nas nfs rw 0 0\n"
                                "/dev/sda3 /data ext4 rw 0 0\n"
                                "/dev/mmcblk0p1 /media/driver/CARD vfat rw 0 0\n")
        << QStringList{kC, QStringLiteral("D: 3 /data ext4"), QStringLiteral("E: 4 /home/driver/nas nfs"),
                       QStringLiteral("F: 2 /media/driver/CARD vfat"),
                       QStringLiteral("G: 2 /media/driver/ZUMO vfat")};
    // The mount table writes a blank as a backslash and the octal digits 040, a tab as 011. The
    // doubled backslash puts these four characters into the text undecoded, and the expected lines
    // hold the real blank and tab.
    QTest::newRow("blanks and tabs in mount points decoded")
        << (QByteArray(kRoot) + "/dev/sdb1 /media/driver/MY\\040GPS\\011UNIT vfat rw 0 0\n"
                                "//nas/poi\\040files /net/poi\\040files cifs rw 0 0\n")
        << QStringList{kC, QStringLiteral("D: 2 /media/driver/MY GPS\tUNIT vfat"),
                       QStringLiteral("E: 4 /net/poi files cifs")};
    // The bytes c3 a9 are the UTF-8 form of U+00E9. Read as Latin-1 they would give two characters
    // and the row would fail.
    QTest::newRow("non-ASCII mount point")
        << (QByteArray(kRoot) + "/dev/sdb1 /media/driver/Cl\xc3\xa9 vfat rw 0 0\n")
        << QStringList{kC, QStringLiteral("D: 2 /media/driver/Cl\u00e9 vfat")};
    // vg-home leads by dm/name to dm-0 and by its slave sda3 to the SATA disk, so type 3. luks-gps
    // leads to dm-1, sdb2 and the USB disk, so type 2.
    QTest::newRow("device mapper: by slaves")
        << (QByteArray(kRoot) + "/dev/mapper/vg-home /home ext4 rw 0 0\n"
                                "/dev/mapper/luks-gps /media/driver/SAFE ext4 rw 0 0\n")
        << QStringList{kC, QStringLiteral("D: 3 /home ext4"), QStringLiteral("E: 2 /media/driver/SAFE ext4")};
    // Two mount points occur twice. The later mount hides the earlier, so ext4 replaces rootfs on
    // / and the vfat of sdb1 replaces the ext4 of sda3, which gets no letter at all.
    QTest::newRow("mounted over: the last mount shows")
        << (QByteArray("rootfs / rootfs rw 0 0\n") + kRoot +
            "/dev/sda3 /media/driver/GARMIN ext4 rw 0 0\n"
            "/dev/sdb1 /media/driver/GARMIN vfat rw 0 0\n")
        << QStringList{kC, QStringLiteral("D: 2 /media/driver/GARMIN vfat")};
    // sda2 and sdb1 are each mounted twice. The expected lines keep / and /media/driver/GARMIN,
    // and the second place of each device uses up no letter.
    QTest::newRow("one letter per device (bind mounts)")
        << (QByteArray(kRoot) + "/dev/sda2 /etc/hosts ext4 rw 0 0\n"
                                "/dev/sdb1 /media/driver/GARMIN vfat rw 0 0\n"
                                "/dev/sdb1 /srv/garmin vfat rw 0 0\n")
        << QStringList{kC, QStringLiteral("D: 2 /media/driver/GARMIN vfat")};

    QByteArray many = kRoot;
    QStringList letters{kC};
    // Letters D to Z are 23, for i from 0 to 22 ('D' + 22 is 'Z'). The other 7 of the 30 shares
    // are in the mount table but not in the expected lines.
    for (int i = 0; i < 30; ++i) {
        // The leading zero makes the order of the text the order of the numbers. Without it
        // /net/10 would sort before /net/2 and get another letter than expected.
        many += QStringLiteral("nas:/e%1 /net/%1 nfs rw 0 0\n").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        if (i < 23)
            letters.append(QStringLiteral("%1: 4 /net/%2 nfs")
                               .arg(QChar(QLatin1Char('D').unicode() + i))
                               .arg(i, 2, 10, QLatin1Char('0')));
    }
    QTest::newRow("no letter after Z:") << many << letters;
}

void TestDriveTable::table()
{
    QFETCH(QByteArray, mounts);
    QFETCH(QStringList, expected);
    // Every row uses the same file, so it is truncated below: a shorter table would otherwise keep
    // the end of the longer one before it.
    const QString mountsFile = m_dir.filePath(QStringLiteral("mounts"));
    QFile file(mountsFile);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(mounts);
    // The text may still be in the file's buffer. Closing writes it out before readDriveTable
    // opens the file by its name.
    file.close();
    QCOMPARE(describe(readDriveTable(mountsFile, m_sys)), expected);
}

// Nothing creates a file "none" in the folder. An unreadable mount table must still give one
// drive, C: at the root.
void TestDriveTable::missingMountTable()
{
    const QList<DriveEntry> table = readDriveTable(m_dir.filePath(QStringLiteral("none")), m_sys);
    QCOMPARE(table.size(), 1);
    QCOMPARE(table.first().letter, QLatin1Char('C'));
    QCOMPARE(table.first().mountPoint, QStringLiteral("/"));
}

// Reads the mounts of the machine the test runs on, so it checks only the root drive by value and
// compares everything else with the table just read.
void TestDriveTable::machineTable()
{
    const QList<DriveEntry> table = machineDriveTable();
    QVERIFY(!table.isEmpty());
    // The first six characters are "C: 3 /". The file system's name after them differs between
    // machines and is left out.
    QCOMPARE(describe(table.first()).left(6), QStringLiteral("C: 3 /"));
    MachineDrives drives;
    QCOMPARE(drives.driveType(QStringLiteral("C:\\")), int(kDriveFixed));
    QCOMPARE(drives.table().size(), table.size());
    QCOMPARE(drives.driveType(QStringLiteral("C:\\")), int(kDriveFixed)); // unchanged table
    // Every drive just read from the machine is reached: a removable one's
    // device was recorded as its mount point shows it.
    for (const DriveEntry &entry : table)
        QCOMPARE(drives.driveType(QString(entry.letter) + QStringLiteral(":\\")), entry.typeCode);
    // A flush needs the drive opened beforehand, so the two calls belong together in this order.
    drives.openForFlush(QStringLiteral("C:\\"));
    QVERIFY(drives.flush(QStringLiteral("C:\\")));
}

QTEST_GUILESS_MAIN(TestDriveTable)
#include "test_drive_table.moc"
