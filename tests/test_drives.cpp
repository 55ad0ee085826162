// The shared drive services over real folders (FileSystemDrives), addressed by
// Windows paths.

#include "platform/filesystem_drives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace tarvel;

namespace {

void makeFile(const QString &path, const QByteArray &bytes = QByteArrayLiteral("x"))
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Limits the size of the files this process writes, as a full unit would; the
// super-user is held to it too. SIGXFSZ is ignored so the write itself fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_ok = false;
};

} // namespace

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

private:
    QString unit() const { return m_dir->filePath(QStringLiteral("unit")); }
    QString disk() const { return m_dir->filePath(QStringLiteral("disk")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FileSystemDrives> m_drives;
};

void TestDrives::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(unit()));
    QVERIFY(QDir().mkpath(disk()));
    m_drives = std::make_unique<FileSystemDrives>(QList<DriveEntry>{
        {QLatin1Char('C'), kDriveFixed, disk(), QStringLiteral("ext4")},
        {QLatin1Char('e'), kDriveRemovable, unit(), QStringLiteral("vfat")},
    });
}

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
    QTest::newRow("existing folder in other case") << QStringLiteral("E:\\JPEG") << QStringLiteral("/jpeg") << true;
    QTest::newRow("missing name below it") << QStringLiteral("E:\\JPEG\\x") << QStringLiteral("/jpeg/x") << false;
    QTest::newRow("nested, trailing backslash")
        << QStringLiteral("e:\\GARMIN\\poi\\") << QStringLiteral("/Garmin/POI") << true;
    QTest::newRow("missing folder keeps spelling")
        << QStringLiteral("E:\\Garmin\\New\\File.gpi") << QStringLiteral("/Garmin/New/File.gpi") << false;
    QTest::newRow("root") << QStringLiteral("E:\\") << QString() << true;
}

void TestDrives::resolve()
{
    QFETCH(QString, path);
    QFETCH(QString, real);
    QFETCH(bool, allExist);
    QVERIFY(QDir().mkpath(unit() + QStringLiteral("/jpeg")));
    QVERIFY(QDir().mkpath(unit() + QStringLiteral("/Garmin/POI")));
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
    QTest::newRow("folder not asked for") << QStringLiteral("E:\\GARMIN") << false << QString();
    QTest::newRow("folder asked for") << QStringLiteral("E:\\GARMIN") << true << QStringLiteral("Garmin");
    QTest::newRow("hidden file") << QStringLiteral("E:\\.Hidden.gpi") << false << QString();
    QTest::newRow("hidden file, folders too") << QStringLiteral("E:\\.hidden.gpi") << true << QString();
    QTest::newRow("hidden folder") << QStringLiteral("E:\\.trash") << true << QString();
    QTest::newRow("missing") << QStringLiteral("E:\\missing.gpi") << false << QString();
    QTest::newRow("drive not in table") << QStringLiteral("F:\\TOMTOM.ICO") << false << QString();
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

void TestDrives::folders()
{
    QCOMPARE(m_drives->folderExists(QStringLiteral("E:\\Garmin")), Probe::Absent);
    QVERIFY(m_drives->createFolder(QStringLiteral("E:\\Garmin")));
    QVERIFY(!m_drives->createFolder(QStringLiteral("E:\\GARMIN"))); // exists already
    QCOMPARE(m_drives->folderExists(QStringLiteral("e:\\garmin\\")), Probe::Present);
    QVERIFY(!m_drives->createFolder(QStringLiteral("E:\\No\\Parent")));
    QCOMPARE(entries(unit()), QStringList{QStringLiteral("Garmin")});
    QCOMPARE(m_drives->folderExists(QStringLiteral("F:\\Garmin")), Probe::Absent);
}

void TestDrives::deleteMatching_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("keep");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QStringList>("remaining");
    const QStringList keep{QStringLiteral("Tarvel-Keep.gpi")};
    QTest::newRow("Tarvel*.*") << QStringLiteral("Tarvel*.*") << keep << 3
                               << QStringList{QStringLiteral(".tarvel-hidden"), QStringLiteral("Other.gpi"),
                                              QStringLiteral("TARVEL-KEEP.GPI"), QStringLiteral("TarvelFolder")};
    QTest::newRow("nothing kept") << QStringLiteral("tarvel*.*") << QStringList() << 4
                                  << QStringList{QStringLiteral(".tarvel-hidden"), QStringLiteral("Other.gpi"),
                                                 QStringLiteral("TarvelFolder")};
    QTest::newRow("*.gpi") << QStringLiteral("*.gpi") << keep << 2
                           << QStringList{QStringLiteral(".tarvel-hidden"), QStringLiteral("TARVEL-KEEP.GPI"),
                                          QStringLiteral("TARVEL-x"), QStringLiteral("Tarvel"),
                                          QStringLiteral("TarvelFolder")};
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
    for (const char *name : {"tarvel-old.GPI", "TARVEL-x", "Tarvel", "Other.gpi", "TARVEL-KEEP.GPI",
                             ".tarvel-hidden", "TarvelFolder/inside.gpi"})
        makeFile(poi + QLatin1Char('/') + QLatin1String(name));
    QCOMPARE(m_drives->deleteMatching(QStringLiteral("E:\\GARMIN\\poi"), pattern, keep), deleted);
    QStringList left = entries(poi);
    left.sort(Qt::CaseSensitive);
    remaining.sort(Qt::CaseSensitive);
    QCOMPARE(left, remaining);
    QCOMPARE(entries(poi + QStringLiteral("/TarvelFolder")), QStringList{QStringLiteral("inside.gpi")});
}

void TestDrives::writeReplacesLongerFile()
{
    const QString poi = unit() + QStringLiteral("/Garmin/POI");
    makeFile(poi + QStringLiteral("/Tarvel.gpi"), QByteArray(100000, 'L'));
    const QByteArray shorter("GRMREC\0short", 12);
    QVERIFY(m_drives->writeFile(QStringLiteral("E:\\garmin\\poi\\TARVEL.GPI"), shorter));
    QCOMPARE(entries(poi), QStringList{QStringLiteral("Tarvel.gpi")}); // stored name kept, no leftovers
    QCOMPARE(contents(poi + QStringLiteral("/Tarvel.gpi")), shorter);

    QVERIFY(m_drives->writeFile(QStringLiteral("E:\\garmin\\poi\\New.gpi"), QByteArray()));
    QVERIFY(QFileInfo(poi + QStringLiteral("/New.gpi")).isFile());
    QCOMPARE(QFileInfo(poi + QStringLiteral("/New.gpi")).size(), qint64(0));
}

void TestDrives::failedWriteKeepsEarlierFile_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("buffered write") << 8000;      // below Qt's 16 KiB write buffer
    QTest::newRow("direct write") << 200000;
}

void TestDrives::failedWriteKeepsEarlierFile()
{
    QFETCH(int, size);
    const QString poi = unit() + QStringLiteral("/Garmin/POI");
    const QByteArray earlier("earlier content");
    makeFile(poi + QStringLiteral("/Tarvel.gpi"), earlier);
    bool written = true;
    {
        // The unit is full after 4 KiB: root cannot write past that either.
        FileSizeLimit full(4096);
        QVERIFY(full.ok());
        written = m_drives->writeFile(QStringLiteral("E:\\Garmin\\POI\\Tarvel.gpi"), QByteArray(size, 'N'));
    }
    QVERIFY(!written);
    QCOMPARE(contents(poi + QStringLiteral("/Tarvel.gpi")), earlier);
    QCOMPARE(entries(poi), QStringList{QStringLiteral("Tarvel.gpi")});
}

void TestDrives::writeOntoFolderFails()
{
    const QString poi = unit() + QStringLiteral("/Garmin/POI");
    QVERIFY(QDir().mkpath(poi + QStringLiteral("/Tarvel.gpi")));
    QVERIFY(!m_drives->writeFile(QStringLiteral("E:\\Garmin\\POI\\tarvel.gpi"), "bytes"));
    QVERIFY(QFileInfo(poi + QStringLiteral("/Tarvel.gpi")).isDir());
    QCOMPARE(entries(poi), QStringList{QStringLiteral("Tarvel.gpi")});
}

void TestDrives::writeIntoMissingFolderCreatesNothing()
{
    QVERIFY(!m_drives->writeFile(QStringLiteral("E:\\Garmin\\POI\\Tarvel.gpi"), "bytes"));
    QVERIFY(!m_drives->writeFile(QStringLiteral("E:\\Missing\\Tarvel.gpi"), "bytes"));
    QVERIFY(!m_drives->writeFile(QStringLiteral("F:\\Tarvel.gpi"), "bytes"));
    QCOMPARE(entries(unit()), QStringList());
    QCOMPARE(entries(m_dir->path()), (QStringList{QStringLiteral("disk"), QStringLiteral("unit")}));
}

void TestDrives::dotDotNeverLeavesTheDrive_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("E:\\..\\disk\\secret.txt") << QStringLiteral("E:\\..\\disk\\secret.txt");
    QTest::newRow("below a folder") << QStringLiteral("E:\\Garmin\\..\\..\\disk\\secret.txt");
    QTest::newRow("forward slashes") << QStringLiteral("E:\\Garmin/../../disk/secret.txt");
    QTest::newRow("dot") << QStringLiteral("E:\\.\\..\\disk\\secret.txt");
}

void TestDrives::dotDotNeverLeavesTheDrive()
{
    QFETCH(QString, path);
    QVERIFY(QDir().mkpath(unit() + QStringLiteral("/Garmin")));
    makeFile(disk() + QStringLiteral("/secret.txt"), "secret");
    QCOMPARE(m_drives->resolve(path), QString());
    QCOMPARE(m_drives->findName(path), QString());
    QVERIFY(!m_drives->writeFile(path, "overwritten"));
    QVERIFY(!m_drives->deleteFile(path));
    QCOMPARE(m_drives->deleteMatching(QStringLiteral("E:\\..\\disk"), QStringLiteral("*.*")), 0);
    QVERIFY(!m_drives->copyFile(path, QStringLiteral("E:\\Garmin\\copy.txt")));
    QVERIFY(!m_drives->createFolder(QStringLiteral("E:\\..\\escaped")));
    QCOMPARE(contents(disk() + QStringLiteral("/secret.txt")), QByteArray("secret"));
    QCOMPARE(entries(m_dir->path()), (QStringList{QStringLiteral("disk"), QStringLiteral("unit")}));
    QCOMPARE(entries(unit() + QStringLiteral("/Garmin")), QStringList());
}

QTEST_GUILESS_MAIN(TestDrives)
#include "test_drives.moc"
