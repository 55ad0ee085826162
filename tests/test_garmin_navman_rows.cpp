// The Garmin and Mio/Navman installer rows through their one generic routine,
// against the fixture server and folder drives: remote path, file on the unit,
// caption, and what a file that does not arrive counts.

#include "common/install_session.h"
#include "installers/garmin_navman/garmin_navman_files.h"
#include "platform/http_transfer.h"
#include "support/fixture_server.h"
#include "support/folder_drives.h"
#include "support/manual_clock.h"

#include <QNetworkAccessManager>
#include <QtTest>

#include <functional>

using namespace tarvel;
using tarvel::test::FixtureServer;
using tarvel::test::FolderDrives;

namespace {

// What an installer sees, over real loopback HTTP and real folders.
class FixtureSession : public InstallSession {
public:
    // m_transfer is built from m_network and m_clock, so it must stay declared after both: members
    // are constructed in declaration order, whatever the initialiser list says. Drive E is the
    // letter racineGps() reports and has to change together with it.
    FixtureSession() : m_transfer(m_network, m_clock) { unit.addDrive('E'); }

    QString urlServeur() const override { return server.baseUrl(); }
    QString dossierCompte() override { return password; }
    QString racineGps() override { return QStringLiteral("E:\\"); }
    QStringList serverMapFolders() override { return {}; }
    // Captions are kept in the order shown, repeats included, so a test can compare both their
    // number and their sequence.
    void showCategoryLine(const QString &caption) override { captions << caption; }
    Transfer &transfer() override { return m_transfer; }
    Drives &drives() override { return unit; }
    // Only a file reported as not reached adds to the count. A count of 0 therefore covers both a
    // routine that reported success and one that reported nothing at all.
    void countFile(bool reachedUnit) override { missing += reachedUnit ? 0 : 1; }

    FixtureServer server;
    FolderDrives unit;
    // Blank, "/" and "&" in the password: the account folder segment must be encoded.
    QString password = QStringLiteral("p/w &");
    QStringList captions;
    int missing = 0;

private:
    QNetworkAccessManager m_network;
    test::ManualClock m_clock;
    HttpTransfer m_transfer;
};

using Routine = std::function<void(InstallSession &)>;

} // namespace

// Needed to carry a routine through a test table column and QFETCH. The macro specialises a Qt
// template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(Routine)

class GarminNavmanRowsTest : public QObject {
    Q_OBJECT
private slots:
    void routineFetchesOneFileIntoItsFolder_data()
    {
        QTest::addColumn<Routine>("routine");
        QTest::addColumn<QString>("served");     // decoded server path
        QTest::addColumn<QString>("target");     // request line target
        QTest::addColumn<QString>("onUnit");
        QTest::addColumn<QStringList>("captions");
        // The expected value of missing after the second run, when the server has lost the file;
        // the first run expects 0 in each row.
        QTest::addColumn<int>("missingWhenAbsent");

        // The account segment as it travels: "/" becomes %2F, the blank %20 and "&" %26. An
        // unencoded "/" would split the segment in two.
        const QString account = QStringLiteral("p%2Fw%20%26");
        // Streams the values in the order of the addColumn calls above. Served path, target and
        // path on the unit are all strings, so swapping two of them would compile and pass the
        // type check.
        const auto row = [&](const char *name, Routine routine, const QString &served, const QString &target,
                             const QString &onUnit, const QStringList &captions, int missing) {
            QTest::newRow(name) << routine << served << target << onUnit << captions << missing;
        };
        // The file name has a small "charge" here while the icon and the Navman list use "Charge";
        // the paths are compared exactly, so the case matters.
        row("charge_ga", [](InstallSession &s) { installGarminCategory(s, kCharge); },
            "data/p/w &/Tarvel-charge.gpi", "/data/" + account + "/Tarvel-charge.gpi",
            "E:\\Garmin\\Tarvel-charge.gpi", {"Téléchargement des restrictions de Charge"}, 0);
        row("lavage_ga", [](InstallSession &s) { installGarminCategory(s, kLavage); },
            "data/p/w &/Tarvel-Lavage.gpi", "/data/" + account + "/Tarvel-Lavage.gpi",
            "E:\\Garmin\\Tarvel-Lavage.gpi", {"Téléchargement des stations de lavage"}, 0);
        row("Parking_ga", [](InstallSession &s) { installGarminCategory(s, kParking); },
            "data/p/w &/Tarvel-Parking.gpi", "/data/" + account + "/Tarvel-Parking.gpi",
            "E:\\Garmin\\Tarvel-Parking.gpi", {"Téléchargement des parking poids lourds"}, 0);
        row("relais_ga", [](InstallSession &s) { installGarminCategory(s, kRelais); },
            "data/p/w &/Tarvel-Relais-brantels.gpi", "/data/" + account + "/Tarvel-Relais-brantels.gpi",
            "E:\\Garmin\\Tarvel-Relais-brantels.gpi", {"Téléchargement des Relais Brantels"}, 0);
        row("section_ga", [](InstallSession &s) { installGarminCategory(s, kSection); },
            "data/p/w &/Tarvel-SectionLimitee.gpi", "/data/" + account + "/Tarvel-SectionLimitee.gpi",
            "E:\\Garmin\\Tarvel-SectionLimitee.gpi", {"Téléchargement des sections limitées"}, 0);
        // Icons are asked for directly under the account folder, without "data/", and show no
        // caption.
        row("relais_bmp_ga", [](InstallSession &s) { installGarminIcon(s, kRelais); },
            "p/w &/Tarvel-Relais-brantels.bmp", "/" + account + "/Tarvel-Relais-brantels.bmp",
            "E:\\Garmin\\Tarvel-Relais-brantels.bmp", {}, 0);
        row("charge_bmp_ga", [](InstallSession &s) { installGarminIcon(s, kCharge); },
            "p/w &/Tarvel-Charge.bmp", "/" + account + "/Tarvel-Charge.bmp", "E:\\Garmin\\Tarvel-Charge.bmp",
            {}, 0);
        // The Navman rows land in Navman\POIs and expect 1 for a file that does not arrive, where
        // the Garmin rows expect 0.
        row("charge_mio", [](InstallSession &s) { installNavmanList(s, kCharge); },
            "p/w &/Tarvel-Charge.csv", "/" + account + "/Tarvel-Charge.csv",
            "E:\\Navman\\POIs\\Tarvel-Charge.csv", {}, 1);
        row("hauteur_bmp_mio", [](InstallSession &s) { installNavmanIcon(s, kHauteur); },
            "p/w &/Tarvel-Hauteur.bmp", "/" + account + "/Tarvel-Hauteur.bmp",
            "E:\\Navman\\POIs\\Tarvel-Hauteur.bmp", {}, 1);
        // The extras are the same for each account: their path has no account segment.
        row("cyclope", [](InstallSession &s) { installGarminExtra(s, GarminExtra::Cyclope); },
            "data/CyclopsFrance082906Sample.gpi", "/data/CyclopsFrance082906Sample.gpi",
            "E:\\Garmin\\CyclopsFrance082906Sample.gpi", {"Téléchargement des radars"}, 0);
        // The blank before ".jpg" belongs to the name. It is sent as %20 but stays a blank in the
        // file name on the unit.
        row("ecran_accueil_320", [](InstallSession &s) { installGarminExtra(s, GarminExtra::EcranAccueil320); },
            "data/ecran_accueil_320 .jpg", "/data/ecran_accueil_320%20.jpg", "E:\\Garmin\\ecran_accueil_320 .jpg",
            {}, 0);
        row("ecran_accueil_480N2",
            [](InstallSession &s) { installGarminExtra(s, GarminExtra::EcranAccueil480N2); },
            "data/ecran_accueil_480N2 .jpg", "/data/ecran_accueil_480N2%20.jpg",
            "E:\\Garmin\\ecran_accueil_480N2 .jpg", {}, 0);
    }

    // Runs each routine twice in one session, first with the file on the server and then without
    // it, so the second run meets the file left by the first.
    void routineFetchesOneFileIntoItsFolder()
    {
        QFETCH(Routine, routine);
        QFETCH(QString, served);
        QFETCH(QString, target);
        QFETCH(QString, onUnit);
        QFETCH(QStringList, captions);
        QFETCH(int, missingWhenAbsent);

        FixtureSession session;
        // Both target folders are made whatever the row, so one body serves both makes. tree()
        // lists files, not empty folders, which is why one file gives size 1 below.
        session.unit.makeFolder(QStringLiteral("E:\\Garmin"));
        session.unit.makeFolder(QStringLiteral("E:\\Navman\\POIs"));
        session.server.setBody(served, "served bytes");

        routine(session);
        // Comparing the whole list also proves that exactly one request was sent.
        QCOMPARE(session.server.targets(), QStringList{target});
        QCOMPARE(session.unit.read(onUnit), QByteArray("served bytes"));
        QCOMPARE(session.unit.tree('E').size(), 1);
        QCOMPARE(session.captions, captions);
        QCOMPARE(session.missing, 0);

        // The server no longer has the file: the file on the unit keeps its
        // content, the caption still shows, and a file the unit reads as
        // written counts missing.
        session.server.remove(served);
        // Captions are cleared but the recorded targets are not, so the second run must bring the
        // targets to 2. The missing count was just checked to be 0 and needs no reset.
        session.captions.clear();
        routine(session);
        QCOMPARE(session.server.targets().size(), 2);
        QCOMPARE(session.unit.read(onUnit), QByteArray("served bytes"));
        QCOMPARE(session.captions, captions);
        QCOMPARE(session.missing, missingWhenAbsent);
    }

    // Older models: one file per class, each pass captioned.
    void classSeriesFetchEveryClassInOrder()
    {
        FixtureSession session;
        // A password that needs no encoding keeps the expected paths readable.
        session.password = QStringLiteral("pw");
        session.unit.makeFolder(QStringLiteral("E:\\Garmin"));
        // Only the third of the six classes is served, so the list below also shows that a missing
        // file does not stop the series.
        session.server.setBody(QStringLiteral("data/pw/Tarvel-charge-7.5-tonnes.gpi"), "7.5 t");

        installGarminClassSeries(session, ClassSeries::Weight);
        QCOMPARE(session.server.targets(),
                 (QStringList{"/data/pw/Tarvel-charge-3.5-tonnes.gpi", "/data/pw/Tarvel-charge-5-tonnes.gpi",
                              "/data/pw/Tarvel-charge-7.5-tonnes.gpi", "/data/pw/Tarvel-charge-12-tonnes.gpi",
                              "/data/pw/Tarvel-charge-40-tonnes.gpi", "/data/pw/Tarvel-charge-44-tonnes.gpi"}));
        // Six copies of one caption: it shows for each class, including the five whose file is
        // absent.
        QCOMPARE(session.captions, QStringList(6, "Téléchargement des restrictions de Charge"));
        // Only the class the server has is staged; staged files are not counted.
        QCOMPARE(session.unit.tree('E'), QStringList{"Garmin\\Tarvel-charge-7.5-tonnes.gpi"});
        QCOMPARE(session.missing, 0);

        // Without this the six weight requests would stay in front and shift each index checked
        // below.
        session.server.clearTargets();
        session.captions.clear();
        installGarminClassSeries(session, ClassSeries::Height);
        const QStringList targets = session.server.targets();
        // The heights rise by 0.1 from 2.5, so index i stands for 2.5 + i/10: index 5 is 3, index
        // 17 is 4.2, index 25 is 5. Index 26 is the open class above 5. Whole heights are written
        // without a decimal.
        QCOMPARE(targets.size(), 27);
        QCOMPARE(targets.first(), QStringLiteral("/data/pw/Tarvel-hauteur-2.5-metres.gpi"));
        QCOMPARE(targets.at(5), QStringLiteral("/data/pw/Tarvel-hauteur-3-metres.gpi"));
        QCOMPARE(targets.at(17), QStringLiteral("/data/pw/Tarvel-hauteur-4.2-metres.gpi"));
        QCOMPARE(targets.at(25), QStringLiteral("/data/pw/Tarvel-hauteur-5-metres.gpi"));
        QCOMPARE(targets.last(), QStringLiteral("/data/pw/Tarvel-hauteur-superieure-a-5-metres.gpi"));
        QCOMPARE(session.captions, QStringList(27, "Téléchargement des restrictions de Hauteur"));
    }
};

// The routines need an event loop for the network but no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(GarminNavmanRowsTest)
#include "test_garmin_navman_rows.moc"
