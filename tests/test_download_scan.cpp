// The download's device scan over the drive table: which drive is the unit,
// which family it is (told by the branch the driver takes: the Garmin wait is
// 25 seconds, the TomTom wait 60, Mio/Navman units have none), and the no-unit
// outcome.

#include "download/telecharge.h"
#include "support/test_platform.h"

#include <QDir>
#include <QtTest>

using namespace tarvel;
using namespace tarvel::test;

namespace {
// The three marker constants are paths below a drive's root, appended to a prefix such as "E:\"
// before a file is put there. Case counts in the file name but not in the Garmin folder:
// "GARMIN\GarminDevice.xml" is found and "Garmin\garmindevice.xml" is not.
const char kGarmin[] = "Garmin\\GarminDevice.xml";
const char kTomTom[] = "tomtom.ico";
const char kMio[] = "Source.txt";
// Compared in full as the single recorded message, so a change to its wording fails every row that
// finds no unit.
const QString kNoUnitMessage = QStringLiteral(
    "Aucun appareil n'a été détecté. Veuillez connecter votre GPS et cliquez sur Télécharger. "
    "Sinon, cliquez sur Quitter");

// The wait separates Garmin and TomTom from the rest. None and MioNavman both wait 0 seconds and
// differ by root, message and labels.
enum class Found { None, Garmin, TomTom, MioNavman };

// One drive of a row: "E" (removable) or "E=3" (type code), then its files;
// a file starting with "." is hidden, "/" names a folder, "!" drops the drive's
// medium.
struct DriveRow {
    QString drive;
    QStringList files;
};
} // namespace

// QFETCH and addColumn need both types registered, and the macro has to stand at global scope,
// after the anonymous namespace is closed.
Q_DECLARE_METATYPE(Found)
Q_DECLARE_METATYPE(QList<DriveRow>)

class TestDownloadScan : public QObject {
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
};

void TestDownloadScan::scan_data()
{
    QTest::addColumn<QList<DriveRow>>("drives");
    QTest::addColumn<QString>("root");
    QTest::addColumn<Found>("found");

    const QString g = QString::fromUtf8(kGarmin), t = QString::fromUtf8(kTomTom), m = QString::fromUtf8(kMio);
    // A drive holding all three markers would be found whichever family were tried, so a None
    // result shows that the drive itself was passed over.
    const QStringList all{g, t, m};
    using L = QList<DriveRow>;

    QTest::newRow("Garmin") << L{{"E", {g}}} << "E:\\" << Found::Garmin;
    QTest::newRow("Garmin folder in capitals")
        << L{{"E", {"GARMIN\\GarminDevice.xml"}}} << "E:\\" << Found::Garmin;
    QTest::newRow("Garmin marker in lower case")
        << L{{"E", {"Garmin\\garmindevice.xml"}}} << "" << Found::None;
    QTest::newRow("TomTom") << L{{"E", {t}}} << "E:\\" << Found::TomTom;
    QTest::newRow("TomTom marker in capitals") << L{{"E", {"TOMTOM.ICO"}}} << "" << Found::None;
    QTest::newRow("TomTom marker with capital Ts") << L{{"E", {"TomTom.ico"}}} << "" << Found::None;
    QTest::newRow("Mio/Navman") << L{{"E", {m}}} << "E:\\" << Found::MioNavman;
    QTest::newRow("Mio/Navman marker in lower case") << L{{"E", {"source.txt"}}} << "" << Found::None;
    // The TomTom file is put first, so the Garmin result does not follow the order in which the
    // files were made.
    QTest::newRow("Garmin before TomTom on one drive") << L{{"E", {t, g}}} << "E:\\" << Found::Garmin;
    QTest::newRow("TomTom before Mio/Navman on one drive")
        << L{{"E", {m, t}}} << "E:\\" << Found::TomTom;
    // F: is added before D: and holds the Garmin marker, yet D: wins: the letter decides, not the
    // order of adding or the family.
    QTest::newRow("earlier letter wins") << L{{"F", {g}}, {"D", {m}}} << "D:\\" << Found::MioNavman;
    QTest::newRow("C: is examined") << L{{"C", {m}}, {"E", {g}}} << "C:\\" << Found::MioNavman;
    QTest::newRow("fixed drive") << L{{"D=3", all}} << "" << Found::None;
    QTest::newRow("network drive") << L{{"D=4", all}} << "" << Found::None;
    QTest::newRow("CD-ROM") << L{{"D=5", all}} << "" << Found::None;
    QTest::newRow("RAM disk") << L{{"D=6", all}} << "" << Found::None;
    QTest::newRow("type of no word") << L{{"D=0", all}} << "" << Found::None;
    QTest::newRow("no root") << L{{"D=1", all}} << "" << Found::None;
    // Had C:, D: or E: been examined, its root would show instead of F:, because each holds every
    // marker.
    QTest::newRow("passed-over drives before the unit")
        << L{{"C=3", all}, {"D=4", all}, {"E=5", all}, {"F", {g}}} << "F:\\" << Found::Garmin;
    // Without a type code both drives count as removable, so only their letters can rule them out.
    QTest::newRow("A: and B: never") << L{{"A", all}, {"B", all}} << "" << Found::None;
    QTest::newRow("hidden marker") << L{{"E", {".tomtom.ico"}}} << "" << Found::None;
    QTest::newRow("marker that is a folder") << L{{"E", {"/Source.txt"}}} << "" << Found::None;
    QTest::newRow("slot without a medium")
        << L{{"E", {"!"}}, {"F", {m}}} << "F:\\" << Found::MioNavman;
}

void TestDownloadScan::scan()
{
    QFETCH(QList<DriveRow>, drives);
    QFETCH(QString, root);
    QFETCH(Found, found);

    TestPlatform platform(2000, /*scriptedBrowsers=*/true);
    platform.forms().form(FormId::Identif);   // its own scan and message come first
    // Drops what loading Identif recorded, so the comparison below sees only the messages of
    // Telecharge.
    platform.messages.texts.clear();
    for (const DriveRow &row : drives) {
        const QChar letter = row.drive.at(0);
        // "D=3" has three characters and gives mid(2) = "3", type 3. Plain "E" has one and falls
        // back to removable.
        const int type = row.drive.size() > 2 ? row.drive.mid(2).toInt() : int(kDriveRemovable);
        const QString folder = platform.drives.addDrive(letter, type);
        const QString prefix = QString(letter) + QStringLiteral(":\\");
        for (const QString &file : row.files) {
            // Removing the folder behind the letter leaves the drive in the table, so the scan
            // meets E: and has to go on to F:.
            if (file == QLatin1String("!"))
                QVERIFY(QDir(folder).removeRecursively());
            else if (file.startsWith(QLatin1Char('/')))
                platform.drives.makeFolder(prefix + file.mid(1));
            else if (file.startsWith(QLatin1Char('.'))) {
                // The leading dot is only the row's mark: ".tomtom.ico" is put as "tomtom.ico" and
                // then hidden under that same path.
                platform.drives.put(prefix + file.mid(1));
                platform.drives.hide(prefix + file.mid(1));
            } else
                platform.drives.put(prefix + file);
        }
    }

    // Taken after Identif has loaded, so the difference holds only the time that showing
    // Telecharge uses.
    const qint64 start = platform.clock.currentSecond();
    platform.forms().show(FormId::Telecharge);
    Telecharge &window = *platform.forms().loadedForm<Telecharge>();

    QCOMPARE(window.Text1->text(), root);
    QCOMPARE(platform.messages.texts, found == Found::None ? QStringList{kNoUnitMessage} : QStringList{});
    QCOMPARE(window.Label10->shown(), found == Found::None);
    QCOMPARE(window.Label3(0)->shown(), found != Found::None);
    // The comparison is exact: a drive with both markers that went through both branches would
    // give 85 seconds, not 25.
    const qint64 wait = found == Found::Garmin ? 25 : found == Found::TomTom ? 60 : 0;
    QCOMPARE(platform.clock.currentSecond() - start, wait);
}

QTEST_MAIN(TestDownloadScan)
#include "test_download_scan.moc"
