// The TomTom installation: each routine's files and captions, the map folder
// each file lands in, and what a failing fetch, folder test or write does;
// first routine by routine on a small download session, then as whole
// downloads through the download window.

#include "common/install_session.h"
#include "download/telecharge.h"
#include "installers/tomtom/tomtom_routines.h"
#include "platform/controls.h"
#include "platform/form_registry.h"
#include "platform/http_transfer.h"
#include "signin/droits.h"
#include "signin/gab.h"
#include "signin/identif.h"
#include "support/test_platform.h"

#include <QNetworkAccessManager>
#include <QtTest>

using namespace tarvel;
using tarvel::test::FixtureAnswer;
using tarvel::test::FixtureServer;
using tarvel::test::FolderDrives;
using tarvel::test::TestPlatform;

namespace {

const QStringList kWeightLabels{"3,5", "5", "7,5", "12", "40", "44"};
const QStringList kHeightLabels{"2,5", "2,6", "2,7", "2,8", "2,9", "3",   "3,1", "3,2", "3,3",
                                "3,4", "3,5", "3,6", "3,7", "3,8", "3,9", "4",   "4,1", "4,2",
                                "4,3", "4,4", "4,5", "4,6", "4,7", "4,8", "4,9", "5"};

QStringList weightFiles(const QString &extension)
{
    QStringList names;
    for (const QString &label : kWeightLabels)
        names << "Tarvel-charge-" + label + "-tonnes" + extension;
    return names;
}

QStringList heightFiles(const QString &extension)
{
    QStringList names;
    for (const QString &label : kHeightLabels)
        names << "Tarvel-hauteur-" + label + "-metres" + extension;
    return names << "Tarvel-hauteur-superieure-a-5-metres" + extension;
}

// What each routine installs, and the caption it shows (empty: none).
struct Expected {
    QString routine;
    QStringList files;
    QString caption;
};

const QList<Expected> &expectedRoutines()
{
    static const QString hauteur = "Téléchargement des restrictions de Hauteur";
    static const QString largeur = "Téléchargement des restrictions de Largeur";
    static const QString longueur = "Téléchargement des restrictions de Longueur";
    static const QString section = "Téléchargement des Sections Limitées";
    static const QList<Expected> rows{
        {"charge_to", weightFiles(".ov2"), {}},
        {"charge_ogg_to", weightFiles(".ogg"), {}},
        {"charge_bmp_to", weightFiles(".bmp"), {}},
        {"hauteur_to", heightFiles(".ov2"), hauteur},
        {"hauteur_ogg_to", heightFiles(".ogg"), {}},
        {"hauteur_bmp_to", heightFiles(".bmp"), {}},
        {"largeur_to", {"Tarvel-Largeur.ov2"}, largeur},
        {"largeur_ogg_to", {"Tarvel-Largeur.ogg"}, largeur},
        {"lavage_to", {"Tarvel-Lavage.ov2"}, "Téléchargement des Stations Lavage"},
        {"longueur_to", {"Tarvel-Longueur.ov2"}, longueur},
        {"longueur_ogg_to", {"Tarvel-Longueur.ogg"}, longueur},
        {"Parking_to", {"Tarvel-Parking.ov2"}, "Téléchargement des Parkings"},
        {"relais_to", {"Tarvel-Relais-brantels.ov2"}, "Téléchargement des Relais Brantels"},
        {"section_to", {"Tarvel-SectionLimitee.ov2"}, section},
        {"section_ogg_to", {"Tarvel-SectionLimitee.ogg"}, section},
        {"station_to", {"Tarvel-Station.ov2"}, "Téléchargement des Stations Service Poids Lourds"},
        {"largeur_bmp_to", {"Tarvel-Largeur.bmp"}, {}},
        {"lavage_bmp_to", {"Tarvel-Lavage.bmp"}, {}},
        {"longueur_bmp_to", {"Tarvel-Longueur.bmp"}, {}},
        {"Parking_bmp_to", {"Tarvel-Parking.bmp"}, {}},
        {"relais_bmp_to", {"Tarvel-Relais-brantels.bmp"}, {}},
        {"section_bmp_to", {"Tarvel-SectionLimitee.bmp"}, {}},
        {"station_bmp_to", {"Tarvel-Station.bmp"}, {}},
    };
    return rows;
}

const Expected &expected(const QString &routine)
{
    for (const Expected &row : expectedRoutines()) {
        if (row.routine == routine)
            return row;
    }
    qFatal("no routine %s", qPrintable(routine));
}

const TomTomRoutine *routineNamed(const QString &name)
{
    for (const TomTomRoutine *routine : tomtom::kAllRoutines) {
        if (name == QLatin1String(routine->name))
            return routine;
    }
    return nullptr;
}

// Folder tests and writes, in one log with the fetches and captions.
class LoggedDrives : public FolderDrives {
public:
    explicit LoggedDrives(QStringList &log) : m_log(log) {}
    Probe folderExists(const QString &path) override
    {
        m_log << "test " + path;
        return FolderDrives::folderExists(path);
    }
    bool writeFile(const QString &path, const QByteArray &bytes) override
    {
        m_log << "write " + path;
        return FolderDrives::writeFile(path, bytes);
    }

private:
    QStringList &m_log;
};

class LoggedTransfer : public Transfer {
public:
    LoggedTransfer(Transfer &inner, QStringList &log) : m_inner(inner), m_log(log) {}
    QByteArray fetch(const QString &url, const GiveUp &giveUp) override
    {
        m_log << "fetch " + url.mid(url.lastIndexOf('/') + 1);
        return m_inner.fetch(url, giveUp);
    }

private:
    Transfer &m_inner;
    QStringList &m_log;
};

// A download session over the fixture server and a unit with drive E:.
class Session : public InstallSession {
public:
    Session() : http(network, clock), logged(http, log), unit(log)
    {
        unit.addDrive('E');
        for (int box = 4; box <= 13; ++box)
            mapNames << QStringLiteral("Text%1").arg(box);
    }

    QString urlServeur() const override { return server.baseUrl(); }
    QString dossierCompte() override { return password; }
    QString racineGps() override { return root; }
    QStringList serverMapFolders() override { return mapNames; }
    void showCategoryLine(const QString &caption) override { log << "caption " + caption; }
    Transfer &transfer() override { return logged; }
    Drives &drives() override { return unit; }
    void countFile(bool reachedUnit) override { missing += reachedUnit ? 0 : 1; }

    QStringList log;
    FixtureServer server;
    QNetworkAccessManager network;
    test::ManualClock clock;
    HttpTransfer http;
    LoggedTransfer logged;
    LoggedDrives unit;
    QString password = QStringLiteral("pw");
    QString root = QStringLiteral("E:\\");
    QStringList mapNames;
    int missing = 0;
};

QStringList fixedCandidates(int count)
{
    QStringList tests;
    for (int i = 0; i < count; ++i)
        tests << QStringLiteral("E:\\") + QString::fromUtf8(kFixedTomTomMapFolders[i]) + '\\';
    return tests;
}

QStringList onlyTests(const QStringList &log)
{
    QStringList tests;
    for (const QString &entry : log) {
        if (entry.startsWith("test "))
            tests << entry.mid(5);
    }
    return tests;
}

// The TomTom branch of the download driver calls the routines in this order;
// a stop request is honoured after the fourth.
const QStringList kDriverOrder{
    "charge_to", "hauteur_to", "largeur_to", "lavage_to",
    "longueur_to", "Parking_to", "relais_to", "section_to", "station_to",
    "charge_bmp_to", "charge_ogg_to", "hauteur_bmp_to", "hauteur_ogg_to",
    "largeur_bmp_to", "largeur_ogg_to", "lavage_bmp_to", "longueur_bmp_to", "longueur_ogg_to",
    "Parking_bmp_to", "relais_bmp_to", "section_bmp_to", "section_ogg_to", "station_bmp_to",
};
constexpr int kFirstGroup = 4;

QStringList filesOfRoutines(const QStringList &routines)
{
    QStringList files;
    for (const QString &routine : routines)
        files << expected(routine).files;
    return files;
}

QStringList allFiles()
{
    return filesOfRoutines(kDriverOrder);
}

QString incomplete(int missing)
{
    return QString("Installation incomplète : %1 fichier(s) manquant(s). Cliquez sur QUITTER "
                   "ci-dessous").arg(missing);
}

const QString kSuccess = "Succès de l'installation. Cliquez sur QUITTER ci-dessous";

// A whole download onto a TomTom unit at E:, signed in as "jean" / "pw",
// through the program's own windows.
struct TomTomRun {
    TestPlatform tp;

    TomTomRun()
    {
        tp.drives.addDrive('E');
        tp.drives.put("E:\\tomtom.ico");
        // The sign-in pages find nothing, whatever fallback serves the files.
        for (const char *page : {"listing.asp", "listing-dossiers-tomtom.asp", "listing2.asp"})
            tp.server.setAnswer(page, {404, QByteArray()});
        box(FormId::Identif, "Text3")->setText("jean");
        box(FormId::Identif, "Text4")->setText("pw");
    }

    TextBox *box(FormId window, const QString &name)
    {
        TextBox *found = tp.forms().form(window).control<TextBox>(name);
        if (!found)
            qFatal("no text box %s", qPrintable(name));
        return found;
    }

    // Server-sent map-folder names, into gab.Text4 onwards.
    void setServerNames(const QStringList &names)
    {
        for (int i = 0; i < names.size(); ++i)
            box(FormId::gab, QStringLiteral("Text%1").arg(4 + i))->setText(names.at(i));
    }

    // Every file answers with its own name.
    void serveAll()
    {
        for (const QString &file : allFiles())
            tp.server.setBody("data/pw/" + file, file.toUtf8());
    }

    // Opens the download window, whose load runs the whole download.
    void run() { tp.forms().show(FormId::Telecharge); }

    Telecharge *window() { return tp.forms().loadedForm<Telecharge>(); }

    // The POI file requests, in arrival order, without the account folder.
    QStringList fileRequests() const
    {
        QStringList files;
        for (const QString &target : tp.server.targets()) {
            if (target.startsWith("/data/pw/"))
                files << target.mid(9);
        }
        return files;
    }

    QString endMessage() { return window()->Label3(0)->caption(); }
};

// The unit's files after a run: its marker, and these files in this folder.
QStringList unitTree(const QString &folder, const QStringList &files)
{
    QStringList paths{"tomtom.ico"};
    for (const QString &file : files)
        paths << folder + "\\" + file;
    paths.sort();
    return paths;
}

} // namespace

class TestTomTomInstall : public QObject {
    Q_OBJECT

private slots:
    void routineFiles_data();
    void routineFiles();
    void mapFolderChoice_data();
    void mapFolderChoice();
    void accountFolderInUrl_data();
    void accountFolderInUrl();
    void failingFetch_data();
    void failingFetch();
    void failingFolderTest_data();
    void failingFolderTest();
    void failingWrite_data();
    void failingWrite();
    void seriesGoesOnAfterMissingClass();
    void candidatesFormedForEachFile();

    // Whole downloads through the driver.
    void wholeRun();
    void wholeRunMapFolders_data();
    void wholeRunMapFolders();
    void wholeRunFailingFetches();
    void wholeRunFailingFolderTest();
    void wholeRunStop_data();
    void wholeRunStop();
    void signInSideClosedDuringRun_data();
    void signInSideClosedDuringRun();
    void serverNamesOfTheLastLook_data();
    void serverNamesOfTheLastLook();
};

void TestTomTomInstall::routineFiles_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("caption"); // empty: no control touched
    for (const Expected &row : expectedRoutines())
        QTest::newRow(qPrintable(row.routine)) << row.routine << row.files << row.caption;
}

// Each file in turn: caption (where the routine has one), fetch, folder tests
// up to the first existing candidate, one write there.
void TestTomTomInstall::routineFiles()
{
    QFETCH(QString, routine);
    QFETCH(QStringList, files);
    QFETCH(QString, caption);
    const TomTomRoutine *row = routineNamed(routine);
    QVERIFY2(row, qPrintable(routine));

    Session session;
    session.unit.makeFolder("E:\\Western_and_Central_Europe");
    session.unit.makeFolder("E:\\Europe_2GB");
    session.unit.put("E:\\Western_and_Central_Europe\\" + files.first(), "older and longer content");
    QStringList expectedLog, expectedTargets, expectedTree;
    for (const QString &file : files) {
        session.server.setBody("data/pw/" + file, file.toUtf8());
        if (!caption.isEmpty())
            expectedLog << "caption " + caption;
        expectedLog << "fetch " + file << "test E:\\France\\"
                    << "test E:\\Western_and_Central_Europe\\"
                    << "write E:\\Western_and_Central_Europe\\" + file;
        expectedTargets << "/data/pw/" + file;
        expectedTree << "Western_and_Central_Europe\\" + file;
    }
    expectedTree.sort();

    installTomTomRoutine(session, *row);

    QCOMPARE(session.server.targets(), expectedTargets);
    QCOMPARE(session.log, expectedLog);
    QCOMPARE(session.unit.tree('E'), expectedTree);
    for (const QString &file : files)
        QCOMPARE(session.unit.read("E:\\Western_and_Central_Europe\\" + file), file.toUtf8());
    QCOMPARE(session.missing, 0);
}

void TestTomTomInstall::mapFolderChoice_data()
{
    QTest::addColumn<QStringList>("folders");      // on the unit
    QTest::addColumn<QStringList>("serverNames");  // replacing the first boxes
    QTest::addColumn<QString>("chosen");           // empty: none
    QTest::addColumn<QString>("stored");           // the file as stored, from the root
    QTest::addColumn<int>("tests");                // folder tests made

    QTest::newRow("France-map before Southern_Europe")
        << QStringList{"Southern_Europe", "France-map"} << QStringList{} << "E:\\France-map\\"
        << "France-map\\Tarvel-Largeur.bmp" << 3;
    QTest::newRow("last fixed folder")
        << QStringList{"Europe_2GB", "MyMap"} << QStringList{"MyMap"} << "E:\\Europe_2GB\\"
        << "Europe_2GB\\Tarvel-Largeur.bmp" << 10;
    QTest::newRow("server's third name")
        << QStringList{"MyMap", "Other"} << QStringList{"First", "Second", "MyMap", "Other"}
        << "E:\\MyMap\\" << "MyMap\\Tarvel-Largeur.bmp" << 13;
    QTest::newRow("folder list never arrived")
        << QStringList{"Text7", "Text13"} << QStringList{} << "E:\\Text7\\"
        << "Text7\\Tarvel-Largeur.bmp" << 14;
    QTest::newRow("letter case of the unit")
        << QStringList{"SOUTHERN_europe"} << QStringList{} << "E:\\Southern_Europe\\"
        << "SOUTHERN_europe\\Tarvel-Largeur.bmp" << 8;
    QTest::newRow("no candidate") << QStringList{"Maps", "tomtom"} << QStringList{} << QString()
                                  << QString() << 20;
    QTest::newRow("a file is not a folder") << QStringList{} << QStringList{"France.txt"} << QString()
                                            << QString() << 20;
    QTest::newRow("traversal names name no folder")
        << QStringList{"a\\b", "C:", "Maps"} << QStringList{"..", "a\\b", "C:", "", ".", "a/b"}
        << QString() << QString() << 14;
}

void TestTomTomInstall::mapFolderChoice()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, serverNames);
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    QFETCH(int, tests);

    Session session;
    for (const QString &folder : folders)
        session.unit.makeFolder("E:\\" + folder);
    session.unit.put("E:\\France.txt");
    for (int i = 0; i < serverNames.size(); ++i)
        session.mapNames[i] = serverNames.at(i);
    session.server.setFallback({200, "icon"});

    installTomTomRoutine(session, tomtom::largeur_bmp_to);

    QCOMPARE(session.server.targets(), QStringList{"/data/pw/Tarvel-Largeur.bmp"});
    const QStringList made = onlyTests(session.log);
    QCOMPARE(made.size(), tests);
    QCOMPARE(made.mid(0, qMin(tests, 10)), fixedCandidates(qMin(tests, 10)));
    for (const QString &path : made) {
        QVERIFY2(!path.contains("..") && !path.contains("a\\b") && !path.contains("C:\\")
                     && !path.contains("a/b") && !path.endsWith("\\\\") && !path.endsWith("\\.\\"),
                 qPrintable(path));
    }
    QStringList expectedTree{"France.txt"};
    if (chosen.isEmpty()) {
        QVERIFY(!session.log.join('\n').contains("write "));
        QCOMPARE(session.missing, 1);
    } else {
        QCOMPARE(made.last(), chosen);
        QCOMPARE(session.log.last(), "write " + chosen + "Tarvel-Largeur.bmp");
        QCOMPARE(session.unit.read(chosen + "Tarvel-Largeur.bmp"), QByteArray("icon"));
        QCOMPARE(session.missing, 0);
        expectedTree << stored;
        expectedTree.sort();
    }
    QCOMPARE(session.unit.tree('E'), expectedTree);
}

void TestTomTomInstall::accountFolderInUrl_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("target");

    QTest::newRow("plain") << "Abc-12_x.y~z" << "/data/Abc-12_x.y~z/Tarvel-Largeur.ov2";
    QTest::newRow("empty") << "" << "/data//Tarvel-Largeur.ov2";
    QTest::newRow("slash and blank") << "a/b c" << "/data/a%2Fb%20c/Tarvel-Largeur.ov2";
    QTest::newRow("parent and query") << "../x?y#z" << "/data/..%2Fx%3Fy%23z/Tarvel-Largeur.ov2";
}

// The password goes in as one path segment; the file keeps its own name.
void TestTomTomInstall::accountFolderInUrl()
{
    QFETCH(QString, password);
    QFETCH(QString, target);

    Session session;
    session.password = password;
    session.unit.makeFolder("E:\\France");
    session.server.setFallback({200, "list"});

    installTomTomRoutine(session, tomtom::largeur_to);

    QCOMPARE(session.server.targets(), QStringList{target});
    QCOMPARE(session.unit.tree('E'), QStringList{"France\\Tarvel-Largeur.ov2"});
}

void TestTomTomInstall::failingFetch_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<bool>("endsRoutine");
    QTest::addColumn<int>("status");

    QTest::newRow("lavage_to, 404") << "lavage_to" << true << 404;
    QTest::newRow("Parking_to, 500") << "Parking_to" << true << 500;
    QTest::newRow("section_to, 404") << "section_to" << true << 404;
    QTest::newRow("largeur_to, 404") << "largeur_to" << false << 404;
    QTest::newRow("section_ogg_to, 200 empty") << "section_ogg_to" << false << 200;
    QTest::newRow("station_bmp_to, 404") << "station_bmp_to" << false << 404;
    QTest::newRow("hauteur_bmp_to, 404") << "hauteur_bmp_to" << false << 404;
}

// No bytes: nothing written, an existing file kept. The three routines that
// end at their first failure test no folder; the others go on to the placement.
void TestTomTomInstall::failingFetch()
{
    QFETCH(QString, routine);
    QFETCH(bool, endsRoutine);
    QFETCH(int, status);
    const TomTomRoutine *row = routineNamed(routine);
    QVERIFY(row);
    const QStringList files = tomtomFileNames(*row);

    Session session;
    session.unit.makeFolder("E:\\France-map");
    session.unit.put("E:\\France-map\\" + files.first(), "kept");
    session.server.setFallback({status, QByteArray()});

    installTomTomRoutine(session, *row);

    QCOMPARE(session.server.targets().size(), files.size());
    QVERIFY(!session.log.join('\n').contains("write "));
    QCOMPARE(session.unit.read("E:\\France-map\\" + files.first()), QByteArray("kept"));
    QCOMPARE(session.unit.tree('E'), QStringList{"France-map\\" + files.first()});
    QCOMPARE(session.missing, files.size());
    QStringList expectedTests;
    for (int i = 0; !endsRoutine && i < files.size(); ++i)
        expectedTests << fixedCandidates(3);
    QCOMPARE(onlyTests(session.log), expectedTests);
    if (row->caption)
        QCOMPARE(session.log.first(), "caption " + QString::fromUtf8(row->caption));
}

void TestTomTomInstall::failingFolderTest_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<bool>("thirdExists");
    QTest::addColumn<bool>("written");

    QTest::newRow("largeur_to, third exists") << "largeur_to" << true << true;
    QTest::newRow("largeur_to, third missing") << "largeur_to" << false << false;
    QTest::newRow("relais_bmp_to, third exists") << "relais_bmp_to" << true << true;
    QTest::newRow("lavage_to, third exists") << "lavage_to" << true << false;
    QTest::newRow("Parking_to, third exists") << "Parking_to" << true << false;
    QTest::newRow("section_to, third missing") << "section_to" << false << false;
}

// A test that fails at the third candidate ends the search there: the fourth
// to twentieth are never tried, even when a later one exists.
void TestTomTomInstall::failingFolderTest()
{
    QFETCH(QString, routine);
    QFETCH(bool, thirdExists);
    QFETCH(bool, written);
    const TomTomRoutine *row = routineNamed(routine);
    QVERIFY(row);
    const QString file = tomtomFileNames(*row).constFirst();

    Session session;
    if (thirdExists)
        session.unit.makeFolder("E:\\France-map");
    session.unit.makeFolder("E:\\Southern_Europe");
    session.unit.failFolderTest("E:\\France-map\\");
    session.server.setFallback({200, "bytes"});

    installTomTomRoutine(session, *row);

    QCOMPARE(onlyTests(session.log), fixedCandidates(3));
    const bool attempted = row->onFailure == OnFailure::SkipStep;
    QCOMPARE(session.unit.writes(), attempted ? QStringList{"E:\\France-map\\" + file} : QStringList{});
    QCOMPARE(session.unit.tree('E'), written ? QStringList{"France-map\\" + file} : QStringList{});
    QCOMPARE(session.missing, written ? 0 : 1);
}

void TestTomTomInstall::failingWrite_data()
{
    QTest::addColumn<QString>("routine");
    QTest::newRow("station_to") << "station_to";
    QTest::newRow("section_to") << "section_to";
    QTest::newRow("longueur_bmp_to") << "longueur_bmp_to";
}

// A failed write is not retried in a later folder; the earlier file stays.
void TestTomTomInstall::failingWrite()
{
    QFETCH(QString, routine);
    const TomTomRoutine *row = routineNamed(routine);
    QVERIFY(row);
    const QString file = tomtomFileNames(*row).constFirst();

    Session session;
    session.unit.makeFolder("E:\\Western_Europe");
    session.unit.makeFolder("E:\\Europe_2GB");
    session.unit.put("E:\\Western_Europe\\" + file, "earlier");
    session.unit.failWrites("E:\\Western_Europe\\" + file);
    session.server.setFallback({200, "new bytes"});

    installTomTomRoutine(session, *row);

    QCOMPARE(session.unit.writes(), QStringList{"E:\\Western_Europe\\" + file});
    QCOMPARE(onlyTests(session.log), fixedCandidates(5));
    QCOMPARE(session.unit.tree('E'), QStringList{"Western_Europe\\" + file});
    QCOMPARE(session.unit.read("E:\\Western_Europe\\" + file), QByteArray("earlier"));
    QCOMPARE(session.missing, 1);
}

// A class missing on the server, or cut short, does not stop the series.
void TestTomTomInstall::seriesGoesOnAfterMissingClass()
{
    Session session;
    session.unit.makeFolder("E:\\France");
    session.server.setFallback({200, "list"});
    session.server.setAnswer("data/pw/Tarvel-charge-7,5-tonnes.ov2", {404, "not found page"});
    session.server.setAnswer("data/pw/Tarvel-charge-40-tonnes.ov2",
                             {200, "cut short body", FixtureAnswer::Mode::CutShort});

    installTomTomRoutine(session, tomtom::charge_to);

    QCOMPARE(session.server.targets().size(), 6);
    QCOMPARE(session.unit.tree('E'),
             (QStringList{"France\\Tarvel-charge-12-tonnes.ov2", "France\\Tarvel-charge-3,5-tonnes.ov2",
                          "France\\Tarvel-charge-44-tonnes.ov2", "France\\Tarvel-charge-5-tonnes.ov2"}));
    QCOMPARE(session.missing, 2);
}

// The candidates are read for each file before its fetch, and tested after it:
// a server name that changes during a fetch counts from the next file on, a
// folder that appears during a fetch receives that very file.
void TestTomTomInstall::candidatesFormedForEachFile()
{
    Session session;
    session.unit.makeFolder("E:\\Late");
    session.server.setFallback({200, "list"});
    int requests = 0;
    session.server.setRequestObserver([&](const QString &) {
        ++requests;
        if (requests == 1)
            session.mapNames[0] = "Late";
        if (requests == 3)
            session.unit.makeFolder("E:\\France");
    });

    installTomTomRoutine(session, tomtom::charge_bmp_to);

    QCOMPARE(requests, 6);
    QCOMPARE(session.unit.tree('E'),
             (QStringList{"France\\Tarvel-charge-12-tonnes.bmp", "France\\Tarvel-charge-40-tonnes.bmp",
                          "France\\Tarvel-charge-44-tonnes.bmp", "France\\Tarvel-charge-7,5-tonnes.bmp",
                          "Late\\Tarvel-charge-5-tonnes.bmp"}));
    QCOMPARE(session.missing, 1);
}

// Every file of the 23 routines in the driver's order, each in the first
// existing map folder only, and the per-category line at each request.
void TestTomTomInstall::wholeRun()
{
    TomTomRun run;
    run.tp.drives.makeFolder("E:\\Western_and_Central_Europe");
    run.tp.drives.makeFolder("E:\\Europe_2GB");
    run.serveAll();
    QStringList lineAtRequests;
    run.tp.server.setRequestObserver([&](const QString &target) {
        if (!target.startsWith("/data/pw/"))
            return;
        const Label *line = run.window()->Labels(6);
        lineAtRequests << (line->shown() ? line->caption() : "(hidden)");
    });

    run.run();

    QStringList expectedLine;
    QString line = "(hidden)";
    for (int i = 0; i < kDriverOrder.size(); ++i) {
        if (i == kFirstGroup)
            line = "(hidden)";
        const Expected &routine = expected(kDriverOrder.at(i));
        for (int file = 0; file < routine.files.size(); ++file) {
            if (!routine.caption.isEmpty())
                line = routine.caption;
            expectedLine << line;
        }
    }

    const QStringList files = allFiles();
    QCOMPARE(files.size(), 116);
    QCOMPARE(files.first(), "Tarvel-charge-3,5-tonnes.ov2");
    QCOMPARE(files.last(), "Tarvel-Station.bmp");
    QVERIFY(files.contains("Tarvel-hauteur-superieure-a-5-metres.bmp"));
    QCOMPARE(run.fileRequests(), files);
    QVERIFY(run.tp.server.targets().contains("/data/pw/Tarvel-charge-3,5-tonnes.ov2"));
    QCOMPARE(lineAtRequests, expectedLine);

    QCOMPARE(run.tp.drives.tree('E'), unitTree("Western_and_Central_Europe", files));
    QCOMPARE(run.tp.drives.read("E:\\Western_and_Central_Europe\\Tarvel-hauteur-3-metres.ogg"),
             QByteArray("Tarvel-hauteur-3-metres.ogg"));
    QCOMPARE(run.endMessage(), kSuccess);
    QCOMPARE(run.tp.messages.texts, QStringList{});
}

void TestTomTomInstall::wholeRunMapFolders_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("serverNames");
    QTest::addColumn<QString>("receiver"); // the folder that receives everything, or none
    // The vehicle-size window is loaded (its boxes at their design texts where
    // no answer filled them), or no folder-list answer ever loaded it.
    QTest::addColumn<bool>("gabLoaded");

    QTest::newRow("France-map before Southern_Europe")
        << QStringList{"Southern_Europe", "France-map"} << QStringList{"Southern_Europe"} << "France-map"
        << true;
    QTest::newRow("only the server's third name")
        << QStringList{"MyMap", "Later"} << QStringList{"First", "Second", "MyMap", "Later"} << "MyMap"
        << true;
    QTest::newRow("no folder list") << QStringList{"Text13", "Maps"} << QStringList{} << "Text13" << true;
    QTest::newRow("no candidate folder") << QStringList{"Maps", "MyMap"} << QStringList{} << QString()
                                         << true;
    QTest::newRow("traversal names")
        << QStringList{"a\\b", "C:", "Text7"} << QStringList{"..", "a\\b", "C:"} << "Text7" << true;
    // The run never loads that window blank: no server name is a candidate.
    QTest::newRow("vehicle-size window never loaded")
        << QStringList{"Text13", "Text4"} << QStringList{} << QString() << false;
}

void TestTomTomInstall::wholeRunMapFolders()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, serverNames);
    QFETCH(QString, receiver);
    QFETCH(bool, gabLoaded);

    TomTomRun run;
    for (const QString &folder : folders)
        run.tp.drives.makeFolder("E:\\" + folder);
    if (gabLoaded)
        run.tp.forms().form(FormId::gab);
    run.setServerNames(serverNames);
    run.tp.server.setFallback({200, "poi"});

    run.run();

    QCOMPARE(run.fileRequests(), allFiles());
    QCOMPARE(run.tp.drives.tree('E'), unitTree(receiver, receiver.isEmpty() ? QStringList{} : allFiles()));
    for (const QString &test : run.tp.drives.folderTests()) {
        QVERIFY2(!test.contains("..") && !test.contains("a\\b") && !test.contains("C:\\")
                     && test.count(':') == 1,
                 qPrintable(test));
    }
    QCOMPARE(run.endMessage(), receiver.isEmpty() ? incomplete(116) : kSuccess);
    QVERIFY2(run.tp.messages.texts.isEmpty(), qPrintable(run.tp.messages.texts.join(" | ")));
    QCOMPARE(run.tp.forms().isLoaded(FormId::gab), gabLoaded);
}

// lavage_to ends at its failed fetch; largeur_to and the height series go on.
void TestTomTomInstall::wholeRunFailingFetches()
{
    TomTomRun run;
    run.tp.drives.makeFolder("E:\\France");
    run.tp.drives.put("E:\\France\\Tarvel-Lavage.ov2", "earlier");
    run.tp.server.setFallback({200, "poi"});
    for (const QString &file : {"Tarvel-Lavage.ov2", "Tarvel-Largeur.ov2", "Tarvel-hauteur-3-metres.ov2"})
        run.tp.server.setAnswer("data/pw/" + QString(file), {404, "not found page"});
    // Folder tests made so far, at each file request.
    QMap<QString, int> testsBefore;
    run.tp.server.setRequestObserver([&](const QString &target) {
        if (target.startsWith("/data/pw/"))
            testsBefore.insert(target.mid(9), run.tp.drives.folderTests().size());
    });

    run.run();

    QCOMPARE(run.fileRequests(), allFiles());
    QCOMPARE(testsBefore.value("Tarvel-Longueur.ov2") - testsBefore.value("Tarvel-Lavage.ov2"), 0);
    QCOMPARE(testsBefore.value("Tarvel-Lavage.ov2") - testsBefore.value("Tarvel-Largeur.ov2"), 1);
    QStringList written = allFiles();
    written.removeOne("Tarvel-Lavage.ov2");
    written.removeOne("Tarvel-Largeur.ov2");
    written.removeOne("Tarvel-hauteur-3-metres.ov2");
    written << "Tarvel-Lavage.ov2"; // the earlier one, kept
    QCOMPARE(run.tp.drives.tree('E'), unitTree("France", written));
    QCOMPARE(run.tp.drives.read("E:\\France\\Tarvel-Lavage.ov2"), QByteArray("earlier"));
    QVERIFY(run.tp.drives.exists("E:\\France\\Tarvel-hauteur-3,1-metres.ov2"));
    QCOMPARE(run.endMessage(), incomplete(3));
}

// A folder test that fails at the third candidate ends each search there; the
// three routines that end at their first failure write nothing.
void TestTomTomInstall::wholeRunFailingFolderTest()
{
    TomTomRun run;
    run.tp.drives.makeFolder("E:\\France-map");
    run.tp.drives.makeFolder("E:\\Southern_Europe");
    run.tp.drives.failFolderTest("E:\\France-map\\");
    run.tp.server.setFallback({200, "poi"});

    run.run();

    QCOMPARE(run.fileRequests(), allFiles());
    for (const QString &test : run.tp.drives.folderTests())
        QVERIFY2(fixedCandidates(3).contains(test), qPrintable(test));
    QStringList written = allFiles();
    for (const QString &file : {"Tarvel-Lavage.ov2", "Tarvel-Parking.ov2", "Tarvel-SectionLimitee.ov2"})
        written.removeOne(file);
    QCOMPARE(run.tp.drives.tree('E'), unitTree("France-map", written));
    QCOMPARE(run.endMessage(), incomplete(3));
}

void TestTomTomInstall::wholeRunStop_data()
{
    QTest::addColumn<QString>("clickAt"); // the file whose request sees the click

    QTest::newRow("during hauteur_to") << "Tarvel-hauteur-2,5-metres.ov2";
    QTest::newRow("during lavage_to") << "Tarvel-Lavage.ov2";
    // After the branch's stop check: the stop still holds for the rest of the run.
    QTest::newRow("during longueur_to") << "Tarvel-Longueur.ov2";
}

// A stop abandons the fetch in flight, whose body the server holds back, and no
// file is requested after it, whether the branch's stop check is still to
// come or already passed. The files written before stay, the clicked file and
// the next one keep their earlier copies; the end report still goes out.
void TestTomTomInstall::wholeRunStop()
{
    QFETCH(QString, clickAt);
    const QStringList files = allFiles();
    const int clicked = files.indexOf(clickAt);
    QVERIFY(clicked >= 0);
    const QString next = files.at(clicked + 1);

    TomTomRun run;
    run.tp.drives.makeFolder("E:\\France");
    for (const QString &file : {clickAt, next})
        run.tp.drives.put("E:\\France\\" + file, "earlier " + file.toUtf8());
    run.tp.server.setFallback({200, "poi"});
    // The clicked file's body goes out only after the click: a fetch that was
    // not abandoned would write it.
    run.tp.server.setAnswer("data/pw/" + clickAt, FixtureAnswer::heldBack("too late"));
    run.tp.server.setRequestObserver([&run, clickAt](const QString &target) {
        if (target == "/data/pw/" + clickAt) {
            run.window()->Label100(1)->click();
            run.tp.server.releaseChunks();
        }
    });

    run.run();

    const QStringList written = files.mid(0, clicked);
    QCOMPARE(run.fileRequests(), written + QStringList{clickAt});
    QCOMPARE(run.tp.drives.tree('E'), unitTree("France", written + QStringList{clickAt, next}));
    for (const QString &file : written)
        QCOMPARE(run.tp.drives.read("E:\\France\\" + file), QByteArray("poi"));
    for (const QString &file : {clickAt, next})
        QCOMPARE(run.tp.drives.read("E:\\France\\" + file), "earlier " + file.toUtf8());
    QCOMPARE(run.endMessage(), QString("Téléchargement interrompu"));
    QVERIFY(run.tp.waitUntil([&] {
        return run.tp.server.targets().contains("/listing2.asp?login=jean&password=pw");
    }));
    QCOMPARE(run.fileRequests(), written + QStringList{clickAt});
}

void TestTomTomInstall::signInSideClosedDuringRun_data()
{
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QStringList>("pages"); // the pages requested from the start of the run

    const QString report = "/listing2.asp";
    QTest::newRow("sign-in exit zone") << "exit zone" << QStringList{report};
    QTest::newRow("sign-in frame close") << "frame close" << QStringList{report};
    // The vehicle-size page's "Suivant" sends its profile and shows the pager again.
    QTest::newRow("pager's Quitter") << "pager" << QStringList{"/materiel2.asp", report};
}

// The sign-in side closed while the files download: the run goes on with the
// account and the map-folder names it took as it started, loads no sign-in
// window again, and the program lasts until the download window's own
// "Quitter" after the run.
void TestTomTomInstall::signInSideClosedDuringRun()
{
    QFETCH(QString, exit);
    QFETCH(QStringList, pages);

    TomTomRun run;
    // Only the server's name designates the map folder.
    run.tp.drives.makeFolder("E:\\Truck_Europe");
    run.setServerNames({"Truck_Europe"});
    run.serveAll();
    FormRegistry &forms = run.tp.forms();
    // The sign-in window stays visible behind the download, the
    // vehicle-size page beneath it.
    forms.show(FormId::Identif);
    forms.show(FormId::gab);
    // The sign-in window's own start-up requests are over before the run.
    QVERIFY(run.tp.server.waitForTargetCount(2));
    run.tp.settle();
    run.tp.server.clearTargets();

    QList<FormId> loads;
    const QObject recording;
    connect(&forms, &FormRegistry::formLoaded, &recording, [&loads](FormId id) { loads << id; });
    bool closed = false;
    run.tp.server.setRequestObserver([&](const QString &target) {
        if (target != "/data/pw/Tarvel-Largeur.ov2")
            return;
        if (exit == "exit zone") {
            forms.loadedForm<Identif>()->Label7_Click();
        } else if (exit == "frame close") {
            forms.loadedForm<Identif>()->close();
        } else {
            forms.loadedForm<gab>()->Label661_Click(1);
            if (Droits *pager = forms.loadedForm<Droits>())
                pager->Label100_Click(1);
        }
        closed = !forms.isLoaded(FormId::Identif) && !forms.isLoaded(FormId::gab);
    });

    run.run();

    const QString report = "/listing2.asp?login=jean&password=pw";
    QVERIFY(run.tp.waitUntil([&] { return run.tp.server.targets().contains(report); }));
    run.tp.settle();
    QVERIFY(closed);

    QStringList fileTargets, pageTargets;
    for (const QString &target : run.tp.server.targets()) {
        if (target.endsWith(".ov2") || target.endsWith(".ogg") || target.endsWith(".bmp"))
            fileTargets << target;
        else
            pageTargets << target.section('?', 0, 0);
    }
    QStringList expectedTargets;
    for (const QString &file : allFiles())
        expectedTargets << "/data/pw/" + file;
    QCOMPARE(fileTargets, expectedTargets);
    QCOMPARE(pageTargets, pages);
    QCOMPARE(run.tp.server.targets().last(), report);
    QCOMPARE(run.tp.drives.tree('E'), unitTree("Truck_Europe", allFiles()));
    QCOMPARE(run.endMessage(), kSuccess);

    // No sign-in window came back; the download window alone holds the program.
    QVERIFY(!loads.contains(FormId::Identif));
    QVERIFY(!loads.contains(FormId::gab));
    for (FormId id : {FormId::Identif, FormId::gab, FormId::Droits, FormId::echu})
        QVERIFY(!forms.isLoaded(id));
    QVERIFY(forms.isLoaded(FormId::Telecharge));
    QVERIFY(run.window()->isVisible());
    QCOMPARE(run.tp.programEnds(), 0);

    // Its "Quitter" on the end screen ends the program, loading nothing again.
    run.window()->Label100(1)->click();
    QVERIFY(!forms.anyLoaded());
    QCOMPARE(run.tp.programEnds(), 1);
    QVERIFY(!loads.contains(FormId::Identif));
}

void TestTomTomInstall::serverNamesOfTheLastLook_data()
{
    QTest::addColumn<QString>("road");

    // The server answers the folder list only during the preparation wait.
    QTest::newRow("folder list during the wait") << "late list";
    // A first "Installer" finds no unit; the sign-in window is closed on the
    // no-unit screen, then the unit is plugged in and "Télécharger" pressed.
    QTest::newRow("sign-in exit zone before Télécharger") << "exit zone";
    QTest::newRow("sign-in frame close before Télécharger") << "frame close";
}

// The map-folder names a run uses are the last ones it could take while the
// vehicle-size window was loaded: at the start of a run and as the TomTom
// preparation wait ends. No run loads a sign-in window to read them, so the
// names and the account of the first "Installer" serve a later run.
void TestTomTomInstall::serverNamesOfTheLastLook()
{
    QFETCH(QString, road);
    const bool lateList = road == "late list";

    TomTomRun run;
    // Only the server's name designates the map folder.
    run.tp.drives.makeFolder("E:\\Truck_Europe");
    run.serveAll();
    // The sign-in window's own start-up requests are answered first.
    QVERIFY(run.tp.server.waitForTargetCount(2));
    run.tp.settle();
    const QByteArray list = "@Truck_Europe@";
    run.tp.server.setAnswer("listing-dossiers-tomtom.asp",
                            lateList ? FixtureAnswer::heldBack(list) : FixtureAnswer{200, list});
    FormRegistry &forms = run.tp.forms();
    forms.show(FormId::Identif);
    // The vehicle-size window is loaded, its boxes at their design texts.
    forms.show(FormId::gab);
    const auto serverName = [&forms] {
        gab *page = forms.loadedForm<gab>();
        return page ? page->control<TextBox>("Text4")->text() : QString();
    };
    // The folder list of a sign-in click.
    forms.loadedForm<Identif>()->WebBrowser2->navigate(run.tp.server.baseUrl()
                                                       + "listing-dossiers-tomtom.asp");
    QVERIFY(run.tp.waitUntil([&] {
        return run.tp.server.targets().count("/listing-dossiers-tomtom.asp") == 2;
    }));

    QList<FormId> loads;
    const QObject recording;
    connect(&forms, &FormRegistry::formLoaded, &recording, [&loads](FormId id) { loads << id; });


    if (lateList) {

        QCOMPARE(serverName(), QString("Text4"));
        // Twelve seconds into the wait the answer comes in.
        run.tp.clock.atElapsed(run.tp.clock.elapsed() + 12, [&] {
            run.tp.server.releaseChunks();
            QVERIFY(run.tp.waitUntil([&] { return serverName() == "Truck_Europe"; }));
        });
        run.run();
    } else {
        QVERIFY(run.tp.waitUntil([&] { return serverName() == "Truck_Europe"; }));
        const QString marker = run.tp.drives.realPath("E:\\tomtom.ico");
        QVERIFY(QFile::remove(marker));
        run.run();
        QVERIFY(run.window()->Label9(0)->shown()); // the no-unit screen
        if (road == "exit zone")
            forms.loadedForm<Identif>()->Label7_Click();
        else
            forms.loadedForm<Identif>()->close();
        QVERIFY(!forms.isLoaded(FormId::Identif) && !forms.isLoaded(FormId::gab));
        run.tp.drives.put("E:\\tomtom.ico");
        run.window()->Label9(0)->click();
    }

    // Every file under the first "Installer"'s account folder.
    QCOMPARE(run.fileRequests(), allFiles());
    QCOMPARE(run.tp.drives.tree('E'), unitTree("Truck_Europe", allFiles()));
    QCOMPARE(run.endMessage(), kSuccess);
    QVERIFY(!loads.contains(FormId::Identif));
    QVERIFY(!loads.contains(FormId::gab));
}

QTEST_MAIN(TestTomTomInstall)
#include "test_tomtom_install.moc"
