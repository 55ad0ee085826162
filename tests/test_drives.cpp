// The shared drive services over real folders (FileSystemDrives), addressed by
// Windows paths, and their test double's stand-in for a unit that went away.

#include "platform/filesystem_drives.h"
#include "support/folder_drives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tarvel;
using tarvel::test::descriptorsAt;

namespace {

// Creates missing parent folders and empties a file that exists. A failed check returns from this
// helper only, so the test calling it goes on with the failure recorded.
void makeFile(const QString &path, const QByteArray &bytes = QByteArrayLiteral("x"))
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A file that cannot be opened gives the same empty bytes as an empty one. Tests that must tell
// them apart check for the file as well.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden and System bring in dot files and dangling links, so a temporary file left behind by a
// write shows up. A missing folder gives an empty list, just like an empty one.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Limits the size of the files this process writes, as a full unit would; the
// super-user is held to it too. SIGXFSZ is ignored so the write itself fails.
class FileSizeLimit {
public:
    // Lowers only the soft limit, because raising that again up to the hard limit needs no
    // privileges. The signal is ignored before the limit is set: its default action would end the
    // process at the first write that is too long.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        // If the old limit could not be read, m_saved holds nothing to build on, and the new limit
        // is not set at all.
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Goes back in the opposite order, the limit first and the signal after it, so that at no
    // moment the low limit meets the signal's default action.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    // True only when the old limit was read and the new one set. A test has to check it, or a
    // write that succeeds would say nothing about a full unit.
    bool m_ok = false;
};

// Every entry below a folder, hidden ones included, with the bytes of each file
// ("poi/" for a folder, "poi/x.gpi=bytes" for a file); "(no folder)" when the
// folder itself is missing.
QStringList snapshot(const QString &folder)
{
    // Tells a missing folder from an empty one, which gives no lines. An operation that creates
    // the folder again therefore changes the snapshot.
    if (!QFileInfo(folder).isDir())
        return {QStringLiteral("(no folder)")};
    QStringList lines;
    // Links are listed but not entered, as FollowSymlinks is not given. A link to a folder appears
    // as "Link/" without what lies below it.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // Latin-1 turns each byte into one character, so files with different bytes give different
        // lines whatever they hold.
        lines << (it.fileInfo().isDir() ? relative + QLatin1Char('/')
                                        : relative + QLatin1Char('=') + QString::fromLatin1(contents(path)));
    }
    // The iterator promises no order. Without sorting, two snapshots of the same folder could
    // differ.
    lines.sort();
    return lines;
}

// A unit in the middle of a Garmin run: a staged copy beside the installed
// files it is to replace.
void fillUnit(const QString &folder)
{
    // The rows of refusedOnceTheUnitIsGone count on these files: "new" has the 3 bytes that
    // fileSize expects, and of the two Tarvel files in poi one is kept, so deleteMatching reports
    // 1.
    makeFile(folder + QStringLiteral("/Garmin/Tarvel.gpi"), "new");
    makeFile(folder + QStringLiteral("/Garmin/poi/Tarvel.gpi"), "old");
    makeFile(folder + QStringLiteral("/Garmin/poi/Tarvel-Old.gpi"), "older");
}

// stat follows links, so for a mount point replaced by a link this is the device of the folder it
// leads to. Null when the path cannot be read.
std::optional<dev_t> deviceOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

// A writable temporary folder on another file system than the one holding
// `here`, or null when this machine has none to offer.
std::unique_ptr<QTemporaryDir> folderOnAnotherDevice(const QString &here)
{
    // Tries the folders in turn and takes the first that is writable and on another device. A
    // candidate that does not fit is deleted again when its pointer goes out of scope.
    const std::optional<dev_t> local = deviceOf(here);
    for (const QString &base : {QStringLiteral("/dev/shm"), QStringLiteral("/run"), QStringLiteral("/var/tmp"),
                                QDir::homePath(), QDir::currentPath()}) {
        auto folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tarvel-other-XXXXXX"));
        // Both devices must be known before they are compared. An unknown one counts as unfit, not
        // as different.
        if (folder->isValid() && local && deviceOf(folder->path()) && *deviceOf(folder->path()) != *local)
            return folder;
    }
    // Not an error: the tests that call this skip themselves when they get null.
    return nullptr;
}

// How the unit behind E: went away.
enum class Gone {
    DeviceChanged, // the double's stand-in: same folder, another device
    OtherDevice,   // the real thing: the mount point now leads onto another file system
    Removed,       // the mount point folder is gone
};

// One drive operation on paths made from the text given: a drive ("E:", with
// G: at the other end of copies) or the name of an entry; its result as the
// test compares it.
using Operation = std::function<QVariant(Drives &, const QString &drive)>;

// The real drive layer, with its path resolution open to the tests.
class ResolvingDrives : public FileSystemDrives {
public:
    using FileSystemDrives::FileSystemDrives;
    using FileSystemDrives::resolve;
};

// How an opened folder's device reads against the one its drive recorded.
enum class OpenedOn { RecordedDevice, OtherDevice, NoDevice };

// Opens the drive of a root for its flush, then flushes it.
bool openAndFlush(Drives &drives, const QString &root)
{
    // Nothing is reported by the open itself, so an open that failed shows only in the result of
    // the flush.
    drives.openForFlush(root);
    return drives.flush(root);
}

// What befalls a drive between its open for a flush and the flush.
enum class FlushFault { None, WriteBackError, DeviceChanged, Refused };

// Steps on the drives of a write-back error test.
enum class Step {
    Open,        // E: opened for its flush
    Error,       // a write-back error on E:'s file system
    ErrorOnF,    // one on F:'s
    OtherSync,   // another program syncs E:'s file system, and is told of an error
    OtherSyncOk, // the same, and is told of none
};

// What becomes of a drive's mount point after its folder was opened.
enum class MountPoint {
    Kept,
    Replaced,        // another folder in its place, on the same device
    OnAnotherDevice, // it leads onto another file system
};

// The real drive layer, with the device of the folders it opens for a flush
// read as chosen; it notes the inode of every folder it is asked about.
class OpenedDeviceDrives : public FileSystemDrives {
public:
    OpenedDeviceDrives(const QList<DriveEntry> &table, OpenedOn opened)
        : FileSystemDrives(table), m_opened(opened)
    {
    }
    // An empty list means that no opened folder's device was asked for, which tells a flush
    // refused earlier from one refused by that device.
    QList<quint64> examinedInodes() const { return m_examined; }

protected:
    // The flush of the real layer reaches this override and takes its answer for the opened
    // folder's device. Everything else, the check of the mount point included, stays real.
    std::optional<quint64> openedFolderDevice(int folder) const override
    {
        struct stat status {};
        // The inode is read from the open folder and not from a path, so it still names that
        // folder after another one has taken its place. 0 stands for a folder that could not be
        // examined.
        m_examined << (::fstat(folder, &status) == 0 ? quint64(status.st_ino) : 0);
        const std::optional<quint64> device = FileSystemDrives::openedFolderDevice(folder);
        switch (m_opened) {
        case OpenedOn::RecordedDevice:
            return device;
        case OpenedOn::OtherDevice:
            // With all bits inverted the number can never equal the real one, so it is another
            // device on every machine.
            return device ? std::optional<quint64>(~*device) : std::nullopt;
        case OpenedOn::NoDevice:
            // Leaves the switch for the null at the end, as if the device could not be read.
            break;
        }
        return std::nullopt;
    }

private:
    OpenedOn m_opened;
    // Mutable because the overridden method is const and still has to note what it was asked.
    mutable QList<quint64> m_examined;
};

} // namespace

// QFETCH and addColumn need these types known to Qt's meta-type system. The macro specialises a
// template of the global namespace, so the declarations stand outside the unnamed one. QList<Step>
// is covered by the declaration of Step.
Q_DECLARE_METATYPE(Gone)
Q_DECLARE_METATYPE(OpenedOn)
Q_DECLARE_METATYPE(MountPoint)
Q_DECLARE_METATYPE(FlushFault)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Operation)

class TestDrives : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void driveType_data();
    void driveType();
    void resolve_data();
    void resolve();
    void findName_data();
    void findName();
    void folders();
    void deleteMatching_data();
    void deleteMatching();
    void writeReplacesLongerFile();
    void failedWriteKeepsEarlierFile_data();
    void failedWriteKeepsEarlierFile();
    void writeOntoFolderFails();
    void writeIntoMissingFolderCreatesNothing();
    void dotDotNeverLeavesTheDrive_data();
    void dotDotNeverLeavesTheDrive();
    void fileSize_data();
    void fileSize();
    void flush();
    void flushNeedsItsOwnOpen();
    void flushClosesItsFolder_data();
    void flushClosesItsFolder();
    void writeBackErrorSinceTheOpenFailsTheFlush_data();
    void writeBackErrorSinceTheOpenFailsTheFlush();
    void flushChecksTheOpenedFolder_data();
    void flushChecksTheOpenedFolder();
    void refusedOnceTheUnitIsGone_data();
    void refusedOnceTheUnitIsGone();
    void deviceRecordedWhenTheTableIsRead();
    void linksLeadNowhere_data();
    void linksLeadNowhere();
    void mountPointGivenThroughALink();
    void realEntryFoundBesideALinkOfAnotherCase();

private:
    // The folder behind E:, a removable drive. Files put here directly are what the drive should
    // show.
    QString unit() const { return m_dir->filePath(QStringLiteral("unit")); }
    // The folder behind C:, a fixed drive beside the unit, so "..\disk" would lead from E: into
    // it.
    QString disk() const { return m_dir->filePath(QStringLiteral("disk")); }
    // Belongs to no drive. init does not create it, and tests that list the temporary folder rely
    // on that.
    QString outside() const { return m_dir->filePath(QStringLiteral("outside")); }

    // Declared before m_drives, so if cleanup did not run, the drives would still be destroyed
    // before their folders.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ResolvingDrives> m_drives;
};

// Qt Test calls this before each test function and each data row, so every row starts with two
// empty folders and drives that hold nothing open.
void TestDrives::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(unit()));
    QVERIFY(QDir().mkpath(disk()));
    // The folders must exist by now: a removable drive whose mount point is missing when the table
    // is read stays out of reach. E: is entered as a small 'e', so each path with a capital E also
    // tests that letters match in either case.
    m_drives = std::make_unique<ResolvingDrives>(QList<DriveEntry>{
        {QLatin1Char('C'), kDriveFixed, disk(), QStringLiteral("ext4")},
        {QLatin1Char('e'), kDriveRemovable, unit(), QStringLiteral("vfat")},
    });
}

// The drives go first, as they may still hold a folder open that the temporary folder is about to
// delete.
void TestDrives::cleanup()
{
    m_drives.reset();
    m_dir.reset();
}

void TestDrives::driveType_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<int>("type");
    QTest::newRow("E:\\") << QStringLiteral("E:\\") << int(kDriveRemovable);
    QTest::newRow("e: lower case") << QStringLiteral("e:\\") << int(kDriveRemovable);
    QTest::newRow("C:\\") << QStringLiteral("C:\\") << int(kDriveFixed);
    // A letter that is not in the table and a text without any letter give the same answer, a type
    // code and not an error.
    QTest::newRow("letter not in table") << QStringLiteral("F:\\") << int(kDriveNoRootDir);
    QTest::newRow("Z:\\") << QStringLiteral("Z:\\") << int(kDriveNoRootDir);
    QTest::newRow("no letter") << QString() << int(kDriveNoRootDir);
}

void TestDrives::driveType()
{
    QFETCH(QString, root);
    QFETCH(int, type);
    QCOMPARE(m_drives->driveType(root), type);
}

void TestDrives::resolve_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("real"); // below the unit's folder
    QTest::addColumn<bool>("allExist");
    // The expected path has the spelling on disk, not the one asked for: "JPEG" finds the folder
    // "jpeg".
    QTest::newRow("existing folder in other case") << QStringLiteral("E:\\JPEG") << QStringLiteral("/jpeg") << true;
    QTest::newRow("missing name below it") << QStringLiteral("E:\\JPEG\\x") << QStringLiteral("/jpeg/x") << false;
    // Each folder on the way is matched on its own, GARMIN to Garmin and poi to POI. The backslash
    // at the end adds no empty name.
    QTest::newRow("nested, trailing backslash")
        << QStringLiteral("e:\\GARMIN\\poi\\") << QStringLiteral("/Garmin/POI") << true;
    // Garmin is found, New is not. From there on nothing on disk could give a spelling, so the
    // rest is taken as written, and a file to be created gets the name the caller chose.
    QTest::newRow("missing folder keeps spelling")
        << QStringLiteral("E:\\Garmin\\New\\File.gpi") << QStringLiteral("/Garmin/New/File.gpi") << false;
    // The empty text stands for the mount point itself, without a slash at its end.
    QTest::newRow("root") << QStringLiteral("E:\\") << QString() << true;
}

void TestDrives::resolve()
{
    QFETCH(QString, path);
    QFETCH(QString, real);
    QFETCH(bool, allExist);
    QVERIFY(QDir().mkpath(unit() + QStringLiteral("/jpeg")));
    QVERIFY(QDir().mkpath(unit() + QStringLiteral("/Garmin/POI")));
    // Starts as the opposite of what is expected, so the test also fails when resolve leaves it
    // untouched.
    bool exist = !allExist;
    QCOMPARE(m_drives->resolve(path, &exist), QDir::cleanPath(unit()) + real);
    QCOMPARE(exist, allExist);
}

void TestDrives::findName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("includeFolders");
    QTest::addColumn<QString>("found");
    QTest::newRow("file in other case") << QStringLiteral("E:\\tomtom.ico") << false << QStringLiteral("TOMTOM.ICO");
    QTest::newRow("file, mixed case") << QStringLiteral("e:\\TomTom.Ico") << false << QStringLiteral("TOMTOM.ICO");
    QTest::newRow("file in a folder")
        << QStringLiteral("E:\\garmin\\POI\\tarvel.gpi") << false << QStringLiteral("Tarvel.GPI");
    // A folder is no match unless folders are asked for, although its name fits.
    QTest::newRow("folder not asked for") << QStringLiteral("E:\\GARMIN") << false << QString();
    QTest::newRow("folder asked for") << QStringLiteral("E:\\GARMIN") << true << QStringLiteral("Garmin");
    // The spelling is exactly that on disk, so the empty result comes from the file being hidden
    // and not from its case.
    QTest::newRow("hidden file") << QStringLiteral("E:\\.Hidden.gpi") << false << QString();
    QTest::newRow("hidden file, folders too") << QStringLiteral("E:\\.hidden.gpi") << true << QString();
    QTest::newRow("hidden folder") << QStringLiteral("E:\\.trash") << true << QString();
    QTest::newRow("missing") << QStringLiteral("E:\\missing.gpi") << false << QString();
    QTest::newRow("drive not in table") << QStringLiteral("F:\\TOMTOM.ICO") << false << QString();
    // The file lies on E: only. Finding it here would mean that the letter is not respected.
    QTest::newRow("other drive") << QStringLiteral("C:\\TOMTOM.ICO") << false << QString();
}

void TestDrives::findName()
{
    QFETCH(QString, path);
    QFETCH(bool, includeFolders);
    QFETCH(QString, found);
    makeFile(unit() + QStringLiteral("/TOMTOM.ICO"));
    makeFile(unit() + QStringLiteral("/Garmin/Poi/Tarvel.GPI"));
    makeFile(unit() + QStringLiteral("/.Hidden.gpi"));
    makeFile(unit() + QStringLiteral("/.Trash/file"));
    QCOMPARE(m_drives->findName(path, includeFolders), found);
}

// The steps build on each other: Garmin is absent, then created, then found in another case.
void TestDrives::folders()
{
    QCOMPARE(m_drives->folderExists(QStringLiteral("E:\\Garmin")), Probe::Absent);
    QVERIFY(m_drives->createFolder(QStringLiteral("E:\\Garmin")));
    // The file system under the test could hold GARMIN beside Garmin. The drive must refuse, as
    // names on it differ by more than case.
    QVERIFY(!m_drives->createFolder(QStringLiteral("E:\\GARMIN"))); // exists already
    QCOMPARE(m_drives->folderExists(QStringLiteral("e:\\garmin\\")), Probe::Present);
    // Parents are not created on the way: with "No" missing the call fails.
    QVERIFY(!m_drives->createFolder(QStringLiteral("E:\\No\\Parent")));
    // Shows that the two refused calls left neither a second Garmin nor a folder "No".
    QCOMPARE(entries(unit()), QStringList{QStringLiteral("Garmin")});
    // A letter that is not in the table gives Absent. Failed is the answer for a drive in the
    // table that can no longer be reached, as refusedOnceTheUnitIsGone expects.
    QCOMPARE(m_drives->folderExists(QStringLiteral("F:\\Garmin")), Probe::Absent);
}

void TestDrives::deleteMatching_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("keep");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QStringList>("remaining");
    // Written in another case than the file TARVEL-KEEP.GPI, so the list of names to keep must be
    // compared without regard to case.
    const QStringList keep{QStringLiteral("Tarvel-Keep.gpi")};
    // Deletes tarvel-old.GPI, TARVEL-x and Tarvel. The last two have no dot: "*.*" matches them
    // too, as it does on Windows. The hidden file and the folder stay, though the folder's name
    // fits.
    QTest::newRow("Tarvel*.*") << QStringLiteral("Tarvel*.*") << keep << 3
                               << QStringList{QStringLiteral(".tarvel-hidden"), QStringLiteral("Other.gpi"),
                                              QStringLiteral("TARVEL-KEEP.GPI"), QStringLiteral("TarvelFolder")};
    // With nothing to keep, TARVEL-KEEP.GPI goes as well, which makes 4.
    QTest::newRow("nothing kept") << QStringLiteral("tarvel*.*") << QStringList() << 4
                                  << QStringList{QStringLiteral(".tarvel-hidden"), QStringLiteral("Other.gpi"),
                                                 QStringLiteral("TarvelFolder")};
    // Takes tarvel-old.GPI and Other.gpi. TARVEL-KEEP.GPI fits too but is kept, so the count is 2.
    QTest::newRow("*.gpi") << QStringLiteral("*.gpi") << keep << 2
                           << QStringList{QStringLiteral(".tarvel-hidden"), QStringLiteral("TARVEL-KEEP.GPI"),
                                          QStringLiteral("TARVEL-x"), QStringLiteral("Tarvel"),
                                          QStringLiteral("TarvelFolder")};
    // The question mark stands for one character, so of all the names only TARVEL-x fits.
    QTest::newRow("Tarvel?x") << QStringLiteral("Tarvel?x") << keep << 1
                              << QStringList{QStringLiteral(".tarvel-hidden"), QStringLiteral("Other.gpi"),
                                             QStringLiteral("TARVEL-KEEP.GPI"), QStringLiteral("Tarvel"),
                                             QStringLiteral("TarvelFolder"), QStringLiteral("tarvel-old.GPI")};
}

void TestDrives::deleteMatching()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, keep);
    QFETCH(int, deleted);
    QFETCH(QStringList, remaining);
    const QString poi = unit() + QStringLiteral("/Garmin/POI");
    // The last name has a folder in it, which makeFile creates: TarvelFolder is there to show that
    // folders are passed over.
    for (const char *name : {"tarvel-old.GPI", "TARVEL-x", "Tarvel", "Other.gpi", "TARVEL-KEEP.GPI",
                             ".tarvel-hidden", "TarvelFolder/inside.gpi"})
        makeFile(poi + QLatin1Char('/') + QLatin1String(name));
    QCOMPARE(m_drives->deleteMatching(QStringLiteral("E:\\GARMIN\\poi"), pattern, keep), deleted);
    QStringList left = entries(poi);
    // Both lists are sorted by the same rule, because the order of QDir::Name need not be the
    // order in which the rows were written.
    left.sort(Qt::CaseSensitive);
    remaining.sort(Qt::CaseSensitive);
    QCOMPARE(left, remaining);
    // The folder's content is checked too: deleting must not go down into a folder whose name fits
    // the pattern.
    QCOMPARE(entries(poi + QStringLiteral("/TarvelFolder")), QStringList{QStringLiteral("inside.gpi")});
}

void TestDrives::writeReplacesLongerFile()
{
    const QString poi = unit() + QStringLiteral("/Garmin/POI");
    // Far longer than the new content, so bytes left over from the old file could not go
    // unnoticed.
    makeFile(poi + QStringLiteral("/Tarvel.gpi"), QByteArray(100000, 'L'));
    // The length is given because of the zero byte in the middle: 6 + 1 + 5 characters are 12
    // bytes, and without it the text would end after GRMREC.
    const QByteArray shorter("GRMREC\0short", 12);
    QVERIFY(m_drives->writeFile(QStringLiteral("E:\\garmin\\poi\\TARVEL.GPI"), shorter));
    // The path said TARVEL.GPI. A second file of that name, or a temporary one, would appear in
    // this list.
    QCOMPARE(entries(poi), QStringList{QStringLiteral("Tarvel.gpi")}); // stored name kept, no leftovers
    QCOMPARE(contents(poi + QStringLiteral("/Tarvel.gpi")), shorter);

    QVERIFY(m_drives->writeFile(QStringLiteral("E:\\garmin\\poi\\New.gpi"), QByteArray()));
    // Writing no bytes must still create the file. Its existence is checked separately, as
    // contents() gives the same for an empty file and a missing one.
    QVERIFY(QFileInfo(poi + QStringLiteral("/New.gpi")).isFile());
    QCOMPARE(QFileInfo(poi + QStringLiteral("/New.gpi")).size(), qint64(0));
}

void TestDrives::failedWriteKeepsEarlierFile_data()
{
    QTest::addColumn<int>("size");
    // Both sizes are above the limit of 4096. The small one may wait in the buffer and fail only
    // when that is written out, so a write that looked only at the first result would miss it.
    QTest::newRow("buffered write") << 8000;      // below Qt's 16 KiB write buffer
    QTest::newRow("direct write") << 200000;
}

void TestDrives::failedWriteKeepsEarlierFile()
{
    QFETCH(int, size);
    const QString poi = unit() + QStringLiteral("/Garmin/POI");
    const QByteArray earlier("earlier content");
    makeFile(poi + QStringLiteral("/Tarvel.gpi"), earlier);
    // Starts as true, so the test cannot pass without the write having answered.
    bool written = true;
    {
        // The unit is full after 4 KiB: root cannot write past that either.
        FileSizeLimit full(4096);
        // Leaves the test when the limit is not in force. It ends with this block, because it
        // holds for every file of the process, a test log included.
        QVERIFY(full.ok());
        written = m_drives->writeFile(QStringLiteral("E:\\Garmin\\POI\\Tarvel.gpi"), QByteArray(size, 'N'));
    }
    QVERIFY(!written);
    // The earlier bytes must be whole, so the new content must not be written straight into the
    // existing file.
    QCOMPARE(contents(poi + QStringLiteral("/Tarvel.gpi")), earlier);
    // Nothing may remain of the attempt either, such as a partly written file under another name.
    QCOMPARE(entries(poi), QStringList{QStringLiteral("Tarvel.gpi")});
}

void TestDrives::writeOntoFolderFails()
{
    const QString poi = unit() + QStringLiteral("/Garmin/POI");
    // A folder with the name of the file to be written, in other case than the path below.
    QVERIFY(QDir().mkpath(poi + QStringLiteral("/Tarvel.gpi")));
    QVERIFY(!m_drives->writeFile(QStringLiteral("E:\\Garmin\\POI\\tarvel.gpi"), "bytes"));
    QVERIFY(QFileInfo(poi + QStringLiteral("/Tarvel.gpi")).isDir());
    // A file tarvel.gpi beside the folder Tarvel.gpi would be possible on this file system and
    // must not appear.
    QCOMPARE(entries(poi), QStringList{QStringLiteral("Tarvel.gpi")});
}

// Three ways to have no folder to write to: two missing levels, one missing level, and a letter
// without a drive. Each must fail without creating anything.
void TestDrives::writeIntoMissingFolderCreatesNothing()
{
    QVERIFY(!m_drives->writeFile(QStringLiteral("E:\\Garmin\\POI\\Tarvel.gpi"), "bytes"));
    QVERIFY(!m_drives->writeFile(QStringLiteral("E:\\Missing\\Tarvel.gpi"), "bytes"));
    QVERIFY(!m_drives->writeFile(QStringLiteral("F:\\Tarvel.gpi"), "bytes"));
    QCOMPARE(entries(unit()), QStringList());
    // Looks beside the drives as well, where a path resolved wrongly could have put a file. Only
    // the two folders of init are there.
    QCOMPARE(entries(m_dir->path()), (QStringList{QStringLiteral("disk"), QStringLiteral("unit")}));
}

void TestDrives::dotDotNeverLeavesTheDrive_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("E:\\..\\disk\\secret.txt") << QStringLiteral("E:\\..\\disk\\secret.txt");
    // Two steps up from Garmin end beside the unit. One step alone would still be on the drive.
    QTest::newRow("below a folder") << QStringLiteral("E:\\Garmin\\..\\..\\disk\\secret.txt");
    // Forward slashes separate names as well. Taken as part of a single name, the whole text would
    // reach the file system, which would follow it out of the drive.
    QTest::newRow("forward slashes") << QStringLiteral("E:\\Garmin/../../disk/secret.txt");
    QTest::newRow("dot") << QStringLiteral("E:\\.\\..\\disk\\secret.txt");
}

void TestDrives::dotDotNeverLeavesTheDrive()
{
    QFETCH(QString, path);
    QVERIFY(QDir().mkpath(unit() + QStringLiteral("/Garmin")));
    // The file that every row's path would reach if ".." were followed: unit/../disk/secret.txt
    // exists, so a refusal is not just a missing file.
    makeFile(disk() + QStringLiteral("/secret.txt"), "secret");
    // An empty text means that there is no such path on the drive. The operations below must each
    // take it as a refusal.
    QCOMPARE(m_drives->resolve(path), QString());
    QCOMPARE(m_drives->findName(path), QString());
    QVERIFY(!m_drives->writeFile(path, "overwritten"));
    QVERIFY(!m_drives->deleteFile(path));
    // Uses the folder and not the row's path, with a pattern that would fit secret.txt.
    QCOMPARE(m_drives->deleteMatching(QStringLiteral("E:\\..\\disk"), QStringLiteral("*.*")), 0);
    QVERIFY(!m_drives->copyFile(path, QStringLiteral("E:\\Garmin\\copy.txt")));
    QVERIFY(!m_drives->createFolder(QStringLiteral("E:\\..\\escaped")));
    QCOMPARE(contents(disk() + QStringLiteral("/secret.txt")), QByteArray("secret"));
    // Also shows that no folder "escaped" was made beside the unit.
    QCOMPARE(entries(m_dir->path()), (QStringList{QStringLiteral("disk"), QStringLiteral("unit")}));
    QCOMPARE(entries(unit() + QStringLiteral("/Garmin")), QStringList());
}

void TestDrives::fileSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("size");
    QTest::newRow("file") << QStringLiteral("E:\\Garmin\\POI\\Tarvel.gpi") << qint64(6);
    QTest::newRow("file in other case") << QStringLiteral("e:\\GARMIN\\poi\\TARVEL.GPI") << qint64(6);
    // An empty file gives 0, which must stay distinct from the -1 for everything that is not a
    // file.
    QTest::newRow("empty file") << QStringLiteral("E:\\Garmin\\Empty.gpi") << qint64(0);
    QTest::newRow("missing file") << QStringLiteral("E:\\Garmin\\POI\\Missing.gpi") << qint64(-1);
    QTest::newRow("missing folder") << QStringLiteral("E:\\Missing\\Tarvel.gpi") << qint64(-1);
    QTest::newRow("folder") << QStringLiteral("E:\\Garmin\\POI") << qint64(-1);
    QTest::newRow("root") << QStringLiteral("E:\\") << qint64(-1);
    QTest::newRow("drive not in table") << QStringLiteral("F:\\Garmin\\POI\\Tarvel.gpi") << qint64(-1);
    // The file exists and has 6 bytes, so -1 can come only from the refused path.
    QTest::newRow("leaves the drive") << QStringLiteral("E:\\..\\disk\\secret.txt") << qint64(-1);
}

void TestDrives::fileSize()
{
    QFETCH(QString, path);
    QFETCH(qint64, size);
    makeFile(unit() + QStringLiteral("/Garmin/POI/Tarvel.gpi"), "GRMREC");
    makeFile(unit() + QStringLiteral("/Garmin/Empty.gpi"), QByteArray());
    makeFile(disk() + QStringLiteral("/secret.txt"), "secret");
    QCOMPARE(m_drives->fileSize(path), size);
}

// Uses the test double, which works on folders of its own and records the roots it was asked to
// open and flush.
void TestDrives::flush()
{
    test::FolderDrives drives;
    drives.addDrive(QLatin1Char('E'));
    drives.addDrive(QLatin1Char('F'));
    QVERIFY(openAndFlush(drives, QStringLiteral("E:\\")));
    QVERIFY(!openAndFlush(drives, QStringLiteral("H:\\"))); // not in the table
    // The letter is given in lower case and must still mean F:. The flush of E: after it shows
    // that only the one drive is affected.
    drives.changeDevice(QLatin1Char('f'));
    QVERIFY(!openAndFlush(drives, QStringLiteral("F:\\")));
    QVERIFY(openAndFlush(drives, QStringLiteral("e:\\")));
    const QStringList roots{QStringLiteral("E:\\"), QStringLiteral("H:\\"), QStringLiteral("F:\\"),
                            QStringLiteral("e:\\")};
    // Refused roots are recorded too, in the order of the calls and spelled as given: "E:\" and
    // "e:\" are two entries.
    QCOMPARE(drives.opens(), roots);
    QCOMPARE(drives.flushes(), roots);
    drives.clearRecords();
    QCOMPARE(drives.opens(), QStringList());
    QCOMPARE(drives.flushes(), QStringList());

    // A drive without a folder has nothing to open. The flush must report that as a failure, even
    // though the drive is fixed and in the table.
    FileSystemDrives noMountPoint({{QLatin1Char('D'), kDriveFixed, QString(), QStringLiteral("ext4")}});
    QVERIFY(!openAndFlush(noMountPoint, QStringLiteral("D:\\")));
}

// Follows the life of the folder that openForFlush keeps open: one for each drive, used up by one
// flush, and closed at the latest with the drives object.
void TestDrives::flushNeedsItsOwnOpen()
{
    test::FolderDrives drives;
    drives.addDrive(QLatin1Char('E'));
    drives.addDrive(QLatin1Char('F'));
    // Never opened: no flush, and nothing left open by the try.
    QVERIFY(!drives.flush(QStringLiteral("E:\\")));
    // The refused flush must not open the folder by itself, since it would then miss errors from
    // before.
    QCOMPARE(drives.descriptorsOnDrive(QLatin1Char('E')), 0);

    // One folder a drive: a second open closes the first.
    drives.openForFlush(QStringLiteral("E:\\"));
    // The same drive in other case. If the letter were not folded, two folders would be open now.
    drives.openForFlush(QStringLiteral("e:\\"));
    QCOMPARE(drives.descriptorsOnDrive(QLatin1Char('E')), 1);
    // F: was not opened, and E:'s folder is not F:'s.
    QVERIFY(!drives.flush(QStringLiteral("F:\\")));
    // The refused flush of F: must leave E:'s open folder alone, as the next step needs it.
    QCOMPARE(drives.descriptorsOnDrive(QLatin1Char('E')), 1);
    QVERIFY(drives.flush(QStringLiteral("E:\\")));
    QCOMPARE(drives.descriptorsOnDrive(QLatin1Char('E')), 0);
    // The flush used up the open.
    QVERIFY(!drives.flush(QStringLiteral("E:\\")));

    // What no flush closed, the drives close as they go.
    {
        // Built in a block of its own, so that its end destroys the drives with both folders still
        // open.
        FileSystemDrives unflushed({{QLatin1Char('E'), kDriveRemovable, unit(), QStringLiteral("vfat")},
                                    {QLatin1Char('C'), kDriveFixed, disk(), QStringLiteral("ext4")}});
        unflushed.openForFlush(QStringLiteral("E:\\"));
        unflushed.openForFlush(QStringLiteral("C:\\"));
        // Shows that two folders really are open, without which the 0 after the block would prove
        // nothing.
        QCOMPARE(descriptorsAt(unit()) + descriptorsAt(disk()), 2);
    }
    QCOMPARE(descriptorsAt(unit()) + descriptorsAt(disk()), 0);
}

void TestDrives::flushClosesItsFolder_data()
{
    QTest::addColumn<FlushFault>("fault"); // what befalls E: between the open and the flush
    QTest::addColumn<bool>("flushed");
    QTest::newRow("none") << FlushFault::None << true;
    QTest::newRow("write-back error") << FlushFault::WriteBackError << false;
    QTest::newRow("device changed") << FlushFault::DeviceChanged << false;
    QTest::newRow("flush refused") << FlushFault::Refused << false;
}

// Whatever the flush answers, the folder must be closed after it. A unit whose folder stays open
// could not be unmounted.
void TestDrives::flushClosesItsFolder()
{
    QFETCH(FlushFault, fault);
    QFETCH(bool, flushed);
    test::FolderDrives drives;
    drives.addDrive(QLatin1Char('E'));
    QCOMPARE(drives.descriptorsOnDrive(QLatin1Char('E')), 0);
    drives.openForFlush(QStringLiteral("E:\\"));
    QCOMPARE(drives.descriptorsOnDrive(QLatin1Char('E')), 1);
    // The fault comes after the open on purpose: the folder is already held when things go wrong.
    switch (fault) {
    case FlushFault::None: break;
    case FlushFault::WriteBackError: drives.reportWriteBackError(QLatin1Char('E')); break;
    case FlushFault::DeviceChanged: drives.changeDevice(QLatin1Char('E')); break;
    case FlushFault::Refused: drives.failFlushes(); break;
    }
    QCOMPARE(drives.flush(QStringLiteral("E:\\")), flushed);
    // The same count for every row, failed flushes included.
    QCOMPARE(drives.descriptorsOnDrive(QLatin1Char('E')), 0);
    QCOMPARE(drives.opens(), QStringList{QStringLiteral("E:\\")});
    // One call is one record, so a failed flush is not tried again behind the caller's back.
    QCOMPARE(drives.flushes(), QStringList{QStringLiteral("E:\\")});
}

// On Linux an open file is told once of each write-back error that happens after it was opened.
// The rows place errors, the open and another program's sync in different orders around that rule.
void TestDrives::writeBackErrorSinceTheOpenFailsTheFlush_data()
{
    QTest::addColumn<QList<Step>>("steps"); // then the flush of E:
    QTest::addColumn<bool>("flushed");
    using S = Step;
    QTest::newRow("no error") << QList<Step>{S::Open} << true;
    // A sync by another program is harmless in itself and must not make the flush fail.
    QTest::newRow("no error, another program syncs") << QList<Step>{S::Open, S::OtherSyncOk} << true;
    QTest::newRow("error after the open") << QList<Step>{S::Open, S::Error} << false;
    // The fault of a folder opened only at the flush: the other program's sync
    // collects the error, and a file opened after that is never told of it.
    QTest::newRow("error after the open, another program told first")
        << QList<Step>{S::Open, S::Error, S::OtherSync} << false;
    // The error was told before E: was opened, so the folder opened later starts afresh and the
    // flush succeeds.
    QTest::newRow("error before the open, another program told")
        << QList<Step>{S::Error, S::OtherSync, S::Open} << true;
    // The first error is over by the time of the open, the second is not. The other program being
    // told of it first does not take it from our folder.
    QTest::newRow("error before the open, another program told, then one more")
        << QList<Step>{S::Error, S::OtherSync, S::Open, S::Error, S::OtherSync} << false;
    // The system tells an error no sync was told of to files opened later too.
    QTest::newRow("error before the open, told to no one") << QList<Step>{S::Error, S::Open} << false;
    // F: has a file system of its own, so its error must not reach the flush of E:.
    QTest::newRow("error on another drive") << QList<Step>{S::Open, S::ErrorOnF} << true;
}

// Plays the steps, flushes E:, then checks that the error was used up and that F: was treated on
// its own.
void TestDrives::writeBackErrorSinceTheOpenFailsTheFlush()
{
    QFETCH(QList<Step>, steps);
    QFETCH(bool, flushed);
    test::FolderDrives drives;
    drives.addDrive(QLatin1Char('E'));
    drives.addDrive(QLatin1Char('F'));
    for (const Step step : std::as_const(steps)) {
        switch (step) {
        case Step::Open: drives.openForFlush(QStringLiteral("E:\\")); break;
        case Step::Error: drives.reportWriteBackError(QLatin1Char('E')); break;
        case Step::ErrorOnF: drives.reportWriteBackError(QLatin1Char('F')); break;
        // The check belongs to the step: the other program must really be told of an error here,
        // or the row would not show what it is named for.
        case Step::OtherSync: QVERIFY(!drives.syncByAnotherProgram(QLatin1Char('E'))); break;
        case Step::OtherSyncOk: QVERIFY(drives.syncByAnotherProgram(QLatin1Char('E'))); break;
        }
    }
    QCOMPARE(drives.flush(QStringLiteral("E:\\")), flushed);
    // Each file is told of an error once: another program's sync after ours
    // finds nothing new, and neither does a later flush of ours.
    QVERIFY(drives.syncByAnotherProgram(QLatin1Char('E')));
    QVERIFY(openAndFlush(drives, QStringLiteral("E:\\")));
    // F:'s error is F:'s: its file system tells it to the next file opened.
    QCOMPARE(openAndFlush(drives, QStringLiteral("F:\\")), !steps.contains(Step::ErrorOnF));
}

void TestDrives::flushChecksTheOpenedFolder_data()
{
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<OpenedOn>("opened");
    QTest::addColumn<MountPoint>("afterOpen"); // what became of the mount point before the flush
    QTest::addColumn<bool>("flushed");
    QTest::addColumn<bool>("examined"); // the opened folder's device was looked at
    const int removable = kDriveRemovable;
    const int fixed = kDriveFixed;
    QTest::newRow("removable, on its device")
        << removable << OpenedOn::RecordedDevice << MountPoint::Kept << true << true;
    QTest::newRow("removable, on another device")
        << removable << OpenedOn::OtherDevice << MountPoint::Kept << false << true;
    QTest::newRow("removable, device unknown")
        << removable << OpenedOn::NoDevice << MountPoint::Kept << false << true;
    // The opened folder claims another device and the flush succeeds all the same: for a fixed
    // drive no device is compared, and none is asked for.
    QTest::newRow("fixed, nothing recorded")
        << fixed << OpenedOn::OtherDevice << MountPoint::Kept << true << false;
    // The folder examined and flushed is the one opened before: a new folder in
    // its place on the same device is not looked at.
    QTest::newRow("removable, mount point folder replaced after the open")
        << removable << OpenedOn::RecordedDevice << MountPoint::Replaced << true << true;
    // The mount point already shows the change, so the flush is refused before the opened folder
    // is examined.
    QTest::newRow("removable, mount point on another device after the open")
        << removable << OpenedOn::RecordedDevice << MountPoint::OnAnotherDevice << false << false;
    QTest::newRow("fixed, mount point on another device after the open")
        << fixed << OpenedOn::RecordedDevice << MountPoint::OnAnotherDevice << true << false;
}

// A flush checks two things on a removable drive, the device at the mount point and that of the
// folder opened earlier. The inodes noted by the test class tell which check was reached.
void TestDrives::flushChecksTheOpenedFolder()
{
    QFETCH(int, typeCode);
    QFETCH(OpenedOn, opened);
    QFETCH(MountPoint, afterOpen);
    QFETCH(bool, flushed);
    QFETCH(bool, examined);
    std::unique_ptr<QTemporaryDir> other;
    // The folder is kept in a variable of the whole test, since it is deleted with its pointer and
    // the link below has to lead to it.
    if (afterOpen == MountPoint::OnAnotherDevice) {
        other = folderOnAnotherDevice(m_dir->path());
        if (!other)
            QSKIP("no writable folder on another file system");
    }
    // Unless it is moved, the mount point still shows its device, so only the
    // opened folder's device can refuse the flush.
    OpenedDeviceDrives drives({{QLatin1Char('E'), typeCode, unit(), QStringLiteral("vfat")}}, opened);
    // Makes sure the drive is reached to begin with, so a refused flush has its cause in what
    // follows.
    QCOMPARE(drives.driveType(QStringLiteral("E:\\")), typeCode);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(unit()).constData(), &status), 0);
    // Taken before anything is moved. Afterwards the path may lead to a different folder.
    const quint64 openedInode = status.st_ino;
    drives.openForFlush(QStringLiteral("E:\\"));
    QCOMPARE(descriptorsAt(unit()), 1);
    switch (afterOpen) {
    case MountPoint::Kept:
        break;
    case MountPoint::Replaced:
        // Renaming keeps the inode, and the open folder goes along with it. The new folder at the
        // old path gets another inode, since both exist at once.
        QVERIFY(QDir().rename(unit(), unit() + QStringLiteral("-before")));
        QVERIFY(QDir().mkpath(unit()));
        break;
    case MountPoint::OnAnotherDevice:
        QVERIFY(QDir().rename(unit(), unit() + QStringLiteral("-before")));
        // A link stands in for a new mount: reading the mount point's device follows it to the
        // other file system.
        QVERIFY(QFile::link(other->path(), unit()));
        break;
    }
    QCOMPARE(drives.flush(QStringLiteral("E:\\")), flushed);
    // Exactly one look, at the folder opened before, or none at all. After Replaced, the new
    // folder's inode here would mean that the flush had opened the path again.
    QCOMPARE(drives.examinedInodes(), examined ? QList<quint64>{openedInode} : QList<quint64>());
    // The opened folder may now be at either path, so both are counted.
    QCOMPARE(descriptorsAt(unit() + QStringLiteral("-before")) + descriptorsAt(unit()), 0);
}

// Combines every operation with every way a unit can go. Results travel as QVariant, which lets
// booleans, numbers and names share the same two columns.
void TestDrives::refusedOnceTheUnitIsGone_data()
{
    QTest::addColumn<Gone>("gone");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QVariant>("reached"); // on a unit that is still there
    QTest::addColumn<QVariant>("refused"); // on the unit that went away

    struct Row {
        const char *name;
        Operation operation;
        QVariant reached;
        QVariant refused;
    };
    // Puts the drive before the rest of the path, "E:" and "\GARMIN" giving "E:\GARMIN", so the
    // same operation runs on the lost unit and on the one that stays.
    const auto at = [](const QString &drive, const char *path) { return drive + QLatin1String(path); };
    // For folderExists the refusal is Failed in both rows. Absent would claim to know that the
    // folder is not there, although the unit cannot be asked.
    const QList<Row> rows{
        {"driveType", [](Drives &d, const QString &x) { return QVariant(d.driveType(x + QStringLiteral("\\"))); },
         int(kDriveRemovable), int(kDriveNoRootDir)},
        {"findName file",
         [at](Drives &d, const QString &x) { return QVariant(d.findName(at(x, "\\garmin\\POI\\tarvel.gpi"))); },
         QStringLiteral("Tarvel.gpi"), QString()},
        {"findName folder",
         [at](Drives &d, const QString &x) { return QVariant(d.findName(at(x, "\\GARMIN"), true)); },
         QStringLiteral("Garmin"), QString()},
        {"folderExists, present",
         [at](Drives &d, const QString &x) { return QVariant(int(d.folderExists(at(x, "\\Garmin\\poi")))); },
         int(Probe::Present), int(Probe::Failed)},
        {"folderExists, absent",
         [at](Drives &d, const QString &x) { return QVariant(int(d.folderExists(at(x, "\\jpeg")))); },
         int(Probe::Absent), int(Probe::Failed)},
        {"createFolder", [at](Drives &d, const QString &x) { return QVariant(d.createFolder(at(x, "\\jpeg"))); },
         true, false},
        {"copyFile on the unit",
         [at](Drives &d, const QString &x) {
             // Both ends are on the unit, and the target exists already, so on the drive that
             // stays this replaces "old" by "new".
             return QVariant(d.copyFile(at(x, "\\Garmin\\Tarvel.gpi"), at(x, "\\Garmin\\poi\\Tarvel.gpi")));
         },
         true, false},
        {"copyFile from the unit",
         [at](Drives &d, const QString &x) {
             // The target drive G: is still there. The refusal must leave its installed file as it
             // was, which the test checks by a snapshot.
             return QVariant(d.copyFile(at(x, "\\Garmin\\Tarvel.gpi"), QStringLiteral("G:\\Garmin\\poi\\Tarvel.gpi")));
         },
         true, false},
        {"copyFile onto the unit",
         [at](Drives &d, const QString &x) {
             // Here the source can be read and only the target is lost.
             return QVariant(d.copyFile(QStringLiteral("G:\\Garmin\\Tarvel.gpi"), at(x, "\\Garmin\\poi\\Tarvel.gpi")));
         },
         true, false},
        {"deleteFile",
         [at](Drives &d, const QString &x) { return QVariant(d.deleteFile(at(x, "\\Garmin\\poi\\Tarvel-Old.gpi"))); },
         true, false},
        {"deleteMatching",
         [at](Drives &d, const QString &x) {
             // Tarvel.gpi and Tarvel-Old.gpi both fit, and the first is kept, so one file is
             // deleted on the drive that stays.
             return QVariant(d.deleteMatching(at(x, "\\Garmin\\poi"), QStringLiteral("Tarvel*.*"),
                                              {QStringLiteral("Tarvel.gpi")}));
         },
         1, 0},
        {"writeFile, new file",
         [at](Drives &d, const QString &x) { return QVariant(d.writeFile(at(x, "\\Garmin\\poi\\New.gpi"), "new")); },
         true, false},
        {"writeFile, replacing",
         [at](Drives &d, const QString &x) {
             return QVariant(d.writeFile(at(x, "\\Garmin\\poi\\Tarvel.gpi"), "replaced"));
         },
         true, false},
        {"fileSize", [at](Drives &d, const QString &x) { return QVariant(d.fileSize(at(x, "\\Garmin\\Tarvel.gpi"))); },
         qint64(3), qint64(-1)},
        {"flush",
         [](Drives &d, const QString &x) { return QVariant(openAndFlush(d, x + QStringLiteral("\\"))); },
         true, false},
    };
    const QList<std::pair<const char *, Gone>> ways{{"device changed (double)", Gone::DeviceChanged},
                                                    {"mount point on another device", Gone::OtherDevice},
                                                    {"mount point removed", Gone::Removed}};
    // 3 ways with 15 operations give 45 rows. addRow is used because each name is put together
    // from two parts.
    for (const auto &[way, gone] : ways) {
        for (const Row &row : rows)
            QTest::addRow("%s: %s", way, row.name) << gone << row.operation << row.reached << row.refused;
    }
}

// Runs one operation first on the lost unit E: and then on its twin F:. The second run shows that
// the operation works on the same files, so the refusal comes from the loss alone.
void TestDrives::refusedOnceTheUnitIsGone()
{
    QFETCH(Gone, gone);
    QFETCH(Operation, operation);
    QFETCH(QVariant, reached);
    QFETCH(QVariant, refused);

    // E: is the unit that goes away, F: a unit just like it that stays, G: the
    // other end of copies. Each holds the same files.
    std::unique_ptr<FileSystemDrives> drives;
    // Not always E:'s mount point: with another file system in its place this is the folder there,
    // where wrong writes would land.
    QString unitFolder;  // the folder that E: leads to once it went away
    QString thirdFolder; // G:'s folder
    std::unique_ptr<QTemporaryDir> other;
    if (gone == Gone::DeviceChanged) {
        auto folders = std::make_unique<test::FolderDrives>();
        for (const char letter : {'E', 'F', 'G'})
            fillUnit(folders->addDrive(QLatin1Char(letter)));
        // Comes after the folders are filled, so the files are in place and only the device
        // differs.
        folders->changeDevice(QLatin1Char('E'));
        // The file can still be read directly. A refusal below therefore cannot be explained by
        // missing files.
        QCOMPARE(folders->read(QStringLiteral("E:\\Garmin\\poi\\Tarvel.gpi")), QByteArray("old"));
        unitFolder = folders->realPath(QStringLiteral("E:\\"));
        thirdFolder = folders->realPath(QStringLiteral("G:\\"));
        drives = std::move(folders);
    } else {
        QList<DriveEntry> table;
        for (const char letter : {'E', 'F', 'G'}) {
            const QString folder = m_dir->filePath(QStringLiteral("drive_") + QLatin1Char(letter));
            fillUnit(folder);
            table.append({QLatin1Char(letter), kDriveRemovable, folder, QStringLiteral("vfat")});
        }
        // The drives are made while all three folders exist, so the device of each is recorded.
        // Only then is E:'s folder taken away; the other order would test a drive that was never
        // there.
        drives = std::make_unique<FileSystemDrives>(table);
        unitFolder = table.first().mountPoint;
        thirdFolder = table.last().mountPoint;
        QVERIFY(QDir(unitFolder).removeRecursively());
        if (gone == Gone::OtherDevice) {
            // Another file system stands for the computer's disk under the mount
            // point; it holds the same files, so only the device check refuses.
            other = folderOnAnotherDevice(m_dir->path());
            if (!other)
                QSKIP("no writable folder on another file system");
            fillUnit(other->path());
            // The link takes the place of the removed folder, so E:'s mount point now leads to a
            // folder with the expected files on the wrong device.
            QVERIFY(QFile::link(other->path(), unitFolder));
            unitFolder = other->path();
        }
    }
    // For a removed mount point this is "(no folder)", so an operation that brought the folder
    // back would be noticed.
    const QStringList unitBefore = snapshot(unitFolder);
    const QStringList thirdBefore = snapshot(thirdFolder);

    QCOMPARE(operation(*drives, QStringLiteral("E:")), refused);
    QCOMPARE(snapshot(unitFolder), unitBefore);
    // Must come before the operation on F:, because copying from there does write to G:.
    QCOMPARE(snapshot(thirdFolder), thirdBefore);
    QCOMPARE(operation(*drives, QStringLiteral("F:")), reached);
}

// Three states of one mount point: changed after the table was read, read again after the change,
// and missing while it is read. Only the moment of reading decides which device counts.
void TestDrives::deviceRecordedWhenTheTableIsRead()
{
    const std::unique_ptr<QTemporaryDir> other = folderOnAnotherDevice(m_dir->path());
    if (!other)
        QSKIP("no writable folder on another file system");
    // Kept for the calls of setTable below, which pass the same entries again. What changes is the
    // folder they lead to.
    const QList<DriveEntry> table{{QLatin1Char('E'), kDriveRemovable, unit(), QStringLiteral("vfat")}};
    FileSystemDrives drives(table);
    QVERIFY(QDir(unit()).removeRecursively());
    QVERIFY(QFile::link(other->path(), unit()));
    // The folder behind the link exists and is writable, so only the recorded device can refuse
    // it.
    QCOMPARE(drives.driveType(QStringLiteral("E:\\")), int(kDriveNoRootDir));
    QVERIFY(!drives.createFolder(QStringLiteral("E:\\jpeg")));

    // Read again, the table finds the drive on its new device (a unit mounted
    // there again) and the drive is reached.
    drives.setTable(table);
    QCOMPARE(drives.driveType(QStringLiteral("E:\\")), int(kDriveRemovable));
    QVERIFY(drives.createFolder(QStringLiteral("E:\\jpeg")));
    // Looked up in the other folder directly, which shows where the drive leads now.
    QVERIFY(QFileInfo(other->filePath(QStringLiteral("jpeg"))).isDir());

    // A mount point that is missing when the table is read is no drive, even
    // once a folder appears there.
    QVERIFY(QFile::remove(unit()));
    drives.setTable(table);
    QVERIFY(QDir().mkpath(unit()));
    QCOMPARE(drives.driveType(QStringLiteral("E:\\")), int(kDriveNoRootDir));
    // A write here would land on the computer's own disk, in a plain folder where the unit used to
    // be mounted.
    QVERIFY(!drives.writeFile(QStringLiteral("E:\\Tarvel.gpi"), "bytes"));
    QCOMPARE(entries(unit()), QStringList());
}

// Each operation has one result for a link and three for real entries, one for each kind of
// target. A link must behave as if it could not be used, wherever it leads.
void TestDrives::linksLeadNowhere_data()
{
    QTest::addColumn<QString>("target"); // of the link, in the temporary folder
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QVariant>("refused"); // on the link "Link"
    QTest::addColumn<QVariant>("reached"); // on "Twin", a real entry like the link's target

    // Each operation takes the name of an entry of E:\Garmin. Its result on
    // the real twin of the link's target: a folder, a file, or (for a dangling
    // link) nothing at all.
    struct Row {
        const char *name;
        Operation operation;
        QVariant refused;
        QVariant onFolder;
        QVariant onFile;
        QVariant onNothing;
    };
    // Builds the path around the entry's name: "E:\Garmin\", "Link" and "\poi" give
    // E:\Garmin\Link\poi. Without the last part it is the entry itself.
    const auto at = [](const char *before, const QString &name, const char *after = "") {
        return QLatin1String(before) + name + QLatin1String(after);
    };
    const QString none;
    const QList<Row> rows{
        {"findName, the entry in other case",
         [at](Drives &d, const QString &n) { return QVariant(d.findName(at("E:\\garmin\\", n.toLower()), true)); },
         none, QStringLiteral("Twin"), QStringLiteral("Twin"), none},
        {"findName, through it",
         [at](Drives &d, const QString &n) { return QVariant(d.findName(at("E:\\Garmin\\", n, "\\tarvel.gpi"))); },
         none, QStringLiteral("Tarvel.gpi"), none, none},
        {"folderExists, the entry",
         [at](Drives &d, const QString &n) { return QVariant(int(d.folderExists(at("E:\\Garmin\\", n)))); },
         int(Probe::Absent), int(Probe::Present), int(Probe::Absent), int(Probe::Absent)},
        {"folderExists, through it",
         [at](Drives &d, const QString &n) { return QVariant(int(d.folderExists(at("E:\\Garmin\\", n, "\\poi")))); },
         int(Probe::Absent), int(Probe::Present), int(Probe::Absent), int(Probe::Absent)},
        {"fileSize, the entry",
         [at](Drives &d, const QString &n) { return QVariant(d.fileSize(at("E:\\Garmin\\", n))); },
         qint64(-1), qint64(-1), qint64(4), qint64(-1)},
        {"fileSize, through it",
         [at](Drives &d, const QString &n) { return QVariant(d.fileSize(at("E:\\Garmin\\", n, "\\Tarvel.gpi"))); },
         qint64(-1), qint64(4), qint64(-1), qint64(-1)},
        {"copyFile from the entry",
         [at](Drives &d, const QString &n) {
             // Copying works only from a real file: a folder, a link and a missing name are all
             // refused.
             return QVariant(d.copyFile(at("E:\\Garmin\\", n), QStringLiteral("E:\\Garmin\\Copy.gpi")));
         },
         false, false, true, false},
        {"copyFile from through it",
         [at](Drives &d, const QString &n) {
             return QVariant(d.copyFile(at("E:\\Garmin\\", n, "\\Tarvel.gpi"), QStringLiteral("E:\\Garmin\\Copy.gpi")));
         },
         false, true, false, false},
        {"copyFile onto the entry",
         [at](Drives &d, const QString &n) {
             // A missing target is created and a file replaced, so both give true. A link at that
             // place must be neither followed nor replaced, even a dangling one.
             return QVariant(d.copyFile(QStringLiteral("E:\\Garmin\\Source.gpi"), at("E:\\Garmin\\", n)));
         },
         false, false, true, true},
        {"copyFile into it",
         [at](Drives &d, const QString &n) {
             return QVariant(d.copyFile(QStringLiteral("E:\\Garmin\\Source.gpi"), at("E:\\Garmin\\", n, "\\Tarvel.gpi")));
         },
         false, true, false, false},
        {"deleteFile, the entry",
         [at](Drives &d, const QString &n) { return QVariant(d.deleteFile(at("E:\\Garmin\\", n))); },
         false, false, true, false},
        {"deleteFile, through it",
         [at](Drives &d, const QString &n) { return QVariant(d.deleteFile(at("E:\\Garmin\\", n, "\\Tarvel.gpi"))); },
         false, true, false, false},
        {"deleteMatching, the entry listed",
         [](Drives &d, const QString &n) {
             // The first two letters give "Li*" or "Tw*". Neither fits Source.gpi, so the count
             // speaks for the entry alone.
             return QVariant(d.deleteMatching(QStringLiteral("E:\\Garmin"), n.left(2) + QStringLiteral("*")));
         },
         0, 0, 1, 0},
        {"deleteMatching, in it",
         [at](Drives &d, const QString &n) {
             // Twin as a folder holds Tarvel.gpi and the folder poi. Only the file is deleted, so
             // the result is 1.
             return QVariant(d.deleteMatching(at("E:\\Garmin\\", n), QStringLiteral("*.*")));
         },
         0, 1, 0, 0},
        {"createFolder, the entry",
         [at](Drives &d, const QString &n) { return QVariant(d.createFolder(at("E:\\Garmin\\", n))); },
         false, false, false, true},
        {"createFolder, the entry in other case",
         [at](Drives &d, const QString &n) { return QVariant(d.createFolder(at("E:\\Garmin\\", n.toUpper()))); },
         false, false, false, true},
        {"createFolder, in it",
         [at](Drives &d, const QString &n) { return QVariant(d.createFolder(at("E:\\Garmin\\", n, "\\New"))); },
         false, true, false, false},
        {"writeFile, the entry",
         [at](Drives &d, const QString &n) { return QVariant(d.writeFile(at("E:\\Garmin\\", n), "written")); },
         false, false, true, true},
        {"writeFile, the entry in other case",
         [at](Drives &d, const QString &n) { return QVariant(d.writeFile(at("E:\\Garmin\\", n.toUpper()), "written")); },
         false, false, true, true},
        {"writeFile, replacing through it",
         [at](Drives &d, const QString &n) {
             return QVariant(d.writeFile(at("E:\\Garmin\\", n, "\\Tarvel.gpi"), "written"));
         },
         false, true, false, false},
        {"writeFile, new file through it",
         [at](Drives &d, const QString &n) { return QVariant(d.writeFile(at("E:\\Garmin\\", n, "\\New.gpi"), "written")); },
         false, true, false, false},
    };
    // The last member is a pointer to a member of Row. It says which of the three results applies
    // to a twin of this link's target.
    struct Link {
        const char *name;
        const char *target;
        QVariant Row::*reached;
    };
    // Links inside the unit are refused just like those that lead out. It is being a link that
    // counts, not where the target is.
    const QList<Link> links{{"folder outside", "outside/Folder", &Row::onFolder},
                            {"folder inside", "unit/Inside", &Row::onFolder},
                            {"file outside", "outside/File.gpi", &Row::onFile},
                            {"file inside", "unit/Inside.gpi", &Row::onFile},
                            {"dangling", "outside/Missing", &Row::onNothing}};
    for (const Link &link : links) {
        // Here row.*link.reached picks the result: for "file outside" it reads row.onFile, for
        // "dangling" row.onNothing.
        for (const Row &row : rows)
            QTest::addRow("link to %s: %s", link.name, row.name)
                << QString::fromLatin1(link.target) << row.operation << row.refused << row.*link.reached;
    }
}

void TestDrives::linksLeadNowhere()
{
    QFETCH(QString, target);
    QFETCH(Operation, operation);
    QFETCH(QVariant, refused);
    QFETCH(QVariant, reached);

    // Outside the unit: a folder and a file of the computer's disk. Inside it:
    // the same again. Garmin\Link leads to one of them (or nowhere), and
    // Garmin\Twin is a real entry of the unit like the link's target.
    for (const QString &folder : {outside() + QStringLiteral("/Folder"), unit() + QStringLiteral("/Inside")}) {
        // "real" and "twin" both have 4 bytes, so a size alone would not tell the two apart. That
        // the link is refused shows in the -1.
        makeFile(folder + QStringLiteral("/Tarvel.gpi"), "real");
        makeFile(folder + QStringLiteral("/poi/x.gpi"), "x");
    }
    makeFile(outside() + QStringLiteral("/File.gpi"), "real");
    makeFile(unit() + QStringLiteral("/Inside.gpi"), "real");
    makeFile(unit() + QStringLiteral("/Garmin/Source.gpi"), "source");
    const QString twin = unit() + QStringLiteral("/Garmin/Twin");
    // Turns the column's relative path into an absolute one, so the link does not depend on the
    // folder it lies in.
    target = m_dir->filePath(target);
    // Gives Twin the kind of the target. For the dangling link neither branch applies and Twin
    // stays missing, so the twin is real only where the target is.
    if (QFileInfo(target).isDir()) {
        makeFile(twin + QStringLiteral("/Tarvel.gpi"), "twin");
        makeFile(twin + QStringLiteral("/poi/x.gpi"), "x");
    } else if (QFileInfo(target).isFile()) {
        makeFile(twin, "twin");
    }
    QVERIFY(QFile::link(target, unit() + QStringLiteral("/Garmin/Link")));
    // Checks the fixture, as a link that was not made would turn the refusals into plain missing
    // entries.
    QVERIFY(QFileInfo(unit() + QStringLiteral("/Garmin/Link")).isSymLink());

    const QStringList outsideBefore = snapshot(outside());
    const QStringList unitBefore = snapshot(unit());
    // The link comes first, while both snapshots are still valid: nothing may have changed, inside
    // the unit or outside.
    QCOMPARE(operation(*m_drives, QStringLiteral("Link")), refused);
    QCOMPARE(snapshot(outside()), outsideBefore);
    QCOMPARE(snapshot(unit()), unitBefore);
    QVERIFY(QFileInfo(unit() + QStringLiteral("/Garmin/Link")).isSymLink());
    // The link is still there and leads to the same place, so it was not replaced by a file or
    // folder of its name.
    QCOMPARE(QFileInfo(unit() + QStringLiteral("/Garmin/Link")).symLinkTarget(), target);

    // Now the unit may change, since some operations write to Twin. Only the folder outside is
    // compared again.
    QCOMPARE(operation(*m_drives, QStringLiteral("Twin")), reached);
    QCOMPARE(snapshot(outside()), outsideBefore);
}

// The rule against links holds for what lies below the mount point. The mount point itself may be
// given as a link, and all the operations then have to work as usual.
void TestDrives::mountPointGivenThroughALink()
{
    const QString alias = m_dir->filePath(QStringLiteral("alias"));
    QVERIFY(QFile::link(unit(), alias));
    QVERIFY(QDir().mkpath(unit() + QStringLiteral("/Garmin/POI")));
    FileSystemDrives drives({{QLatin1Char('E'), kDriveRemovable, alias, QStringLiteral("vfat")}});
    QCOMPARE(drives.driveType(QStringLiteral("E:\\")), int(kDriveRemovable));
    QCOMPARE(drives.folderExists(QStringLiteral("E:\\garmin\\poi")), Probe::Present);
    QVERIFY(drives.createFolder(QStringLiteral("E:\\Garmin\\New")));
    QVERIFY(drives.writeFile(QStringLiteral("E:\\garmin\\poi\\Tarvel.gpi"), "written"));
    QCOMPARE(drives.findName(QStringLiteral("E:\\GARMIN\\POI\\TARVEL.GPI")), QStringLiteral("Tarvel.gpi"));
    QCOMPARE(drives.fileSize(QStringLiteral("E:\\Garmin\\POI\\Tarvel.gpi")), qint64(7));
    // Read through the unit's real folder, which proves that the alias led there.
    QCOMPARE(contents(unit() + QStringLiteral("/Garmin/POI/Tarvel.gpi")), QByteArray("written"));
    QVERIFY(QFileInfo(unit() + QStringLiteral("/Garmin/New")).isDir());
    QVERIFY(openAndFlush(drives, QStringLiteral("E:\\")));
}

void TestDrives::realEntryFoundBesideALinkOfAnotherCase()
{
    // "garmin" leads out of the unit, "Garmin" is the unit's own folder; in
    // it, "tarvel.gpi" leads to a file outside, "Tarvel.gpi" is the unit's.
    makeFile(outside() + QStringLiteral("/poi/Tarvel.gpi"), "outside");
    makeFile(outside() + QStringLiteral("/Tarvel.gpi"), "outside");
    makeFile(unit() + QStringLiteral("/Garmin/poi/Tarvel.gpi"), "unit");
    // Needs a file system that tells "garmin" from "Garmin". The link has exactly the spelling
    // used in the paths below, so a search that preferred an exact match would take the wrong one.
    QVERIFY(QFile::link(outside(), unit() + QStringLiteral("/garmin")));
    QVERIFY(QFile::link(outside() + QStringLiteral("/Tarvel.gpi"), unit() + QStringLiteral("/Garmin/poi/tarvel.gpi")));
    const QStringList outsideBefore = snapshot(outside());

    // Both levels are chosen anew: the link garmin gives way to Garmin, and the link tarvel.gpi to
    // Tarvel.gpi.
    QCOMPARE(m_drives->resolve(QStringLiteral("E:\\garmin\\poi\\tarvel.gpi"), nullptr, true),
             QDir::cleanPath(unit()) + QStringLiteral("/Garmin/poi/Tarvel.gpi"));
    QCOMPARE(m_drives->findName(QStringLiteral("E:\\garmin\\poi\\tarvel.gpi")), QStringLiteral("Tarvel.gpi"));
    QCOMPARE(m_drives->findName(QStringLiteral("E:\\garmin"), true), QStringLiteral("Garmin"));
    // The unit's file holds "unit", 4 bytes. The one outside holds "outside" and would give 7.
    QCOMPARE(m_drives->fileSize(QStringLiteral("E:\\garmin\\poi\\tarvel.gpi")), qint64(4));
    QVERIFY(m_drives->writeFile(QStringLiteral("E:\\garmin\\poi\\tarvel.gpi"), "written"));
    QCOMPARE(contents(unit() + QStringLiteral("/Garmin/poi/Tarvel.gpi")), QByteArray("written"));
    // The write went to the real file, and the link whose name was used is still a link.
    QVERIFY(QFileInfo(unit() + QStringLiteral("/Garmin/poi/tarvel.gpi")).isSymLink());
    // Both names fit the pattern, but only the real file is deleted and counted. The link is left
    // behind, as the next line shows.
    QCOMPARE(m_drives->deleteMatching(QStringLiteral("E:\\garmin\\poi"), QStringLiteral("tarvel*.*")), 1);
    QCOMPARE(entries(unit() + QStringLiteral("/Garmin/poi")), QStringList{QStringLiteral("tarvel.gpi")});
    QCOMPARE(snapshot(outside()), outsideBefore);
}

QTEST_GUILESS_MAIN(TestDrives)
#include "test_drives.moc"
