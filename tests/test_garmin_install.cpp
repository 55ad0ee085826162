// Garmin installation through whole downloads: the files fetched, the unit's
// folders afterwards, the status line through the moves, files that do not
// arrive, a stop, and the older models' per-class files.

#include "garmin_navman_run.h"

#include "installers/garmin_navman/garmin_moves_plan.h"

#include <QLocale>
#include <QUrl>
#include <QtTest>

#include <clocale>
#include <memory>

using namespace tarvel;
using namespace tarvel::test;

namespace {

const QStringList kCategoryFiles{
    "Tarvel-charge.gpi",  "Tarvel-hauteur.gpi",         "Tarvel-Largeur.gpi",
    "Tarvel-Lavage.gpi",  "Tarvel-Longueur.gpi",        "Tarvel-Parking.gpi",
    "Tarvel-Relais-brantels.gpi", "Tarvel-SectionLimitee.gpi", "Tarvel-Station.gpi"};

QStringList weightClassFiles()
{
    QStringList names;
    for (const char *label : {"3.5", "5", "7.5", "12", "40", "44"})
        names << QStringLiteral("Tarvel-charge-%1-tonnes.gpi").arg(label);
    return names;
}

QStringList heightClassFiles()
{
    QStringList names;
    for (const char *label : {"2.5", "2.6", "2.7", "2.8", "2.9", "3",   "3.1", "3.2", "3.3",
                              "3.4", "3.5", "3.6", "3.7", "3.8", "3.9", "4",   "4.1", "4.2",
                              "4.3", "4.4", "4.5", "4.6", "4.7", "4.8", "4.9", "5"})
        names << QStringLiteral("Tarvel-hauteur-%1-metres.gpi").arg(label);
    return names << QStringLiteral("Tarvel-hauteur-superieure-a-5-metres.gpi");
}

// The files of a run's category routines, in call order.
QStringList categoryFilesOfRun(bool ancienModele)
{
    if (!ancienModele)
        return kCategoryFiles;
    return weightClassFiles() + heightClassFiles() + kCategoryFiles.mid(2);
}

const QString kCyclops = "CyclopsFrance082906Sample.gpi";
const QStringList kPictures{"ecran_accueil_320 .jpg", "ecran_accueil_480N2 .jpg"};
const QStringList kExtraTargets{"/data/CyclopsFrance082906Sample.gpi", "/data/ecran_accueil_320%20.jpg",
                                "/data/ecran_accueil_480N2%20.jpg"};

QStringList accountTargets(const QStringList &files)
{
    QStringList targets;
    for (const QString &file : files)
        targets << "/data/pw/" + file;
    return targets;
}

QString stepCaption(QChar step)
{
    return step == 'E' ? QStringLiteral("Enregistrement du produit")
                       : "Vérification des droits " + QString(step.digitValue(), '.');
}

// The moves' captions, one character a caption: "1", "2", "3" for the dots,
// "E" for the product registration; "+" where a copy adds a file to
// "Garmin\poi\". From the second move on both modes step alike: the
// speed-camera sample and the seven other categories, the pictures with the
// registration between them, then the closing dots.
const QString kLaterMoves = "+31+23+12+31+23+12+31+23" "1E2312";
const QString kNormalMoves = "1+2+12" + kLaterMoves;
const QString kOlderModelMoves = "1" + QString("+2").repeated(6) + QString("+1").repeated(27) + "2" + kLaterMoves;

// The status line of a run from its timed wait on, as UnitRun samples it:
// before is the number of files in "Garmin\poi\" before the run, replaced
// how many of the first moves replace an installed file instead of adding
// one. The clean-up of the other installed files comes after the last
// caption, where no event lets the screen show it.
QStringList garminStatus(int before, const QString &moves, int replaced = 0)
{
    QStringList entries;
    for (const char *caption : {"Préparation des fichiers à télécharger", "Marquage de vos fichiers",
                                "Téléchargement", "Suppression des fichiers"})
        entries << statusSpan(caption, before, before);
    int files = before;
    for (const QChar step : moves) {
        if (step == '+' && replaced > 0)
            --replaced;
        else if (step == '+')
            ++files;
        else
            entries << statusSpan(stepCaption(step), files, files);
    }
    return entries;
}

QStringList withoutCounts(const QStringList &entries)
{
    QStringList captions;
    for (const QString &entry : entries)
        captions << entry.left(entry.lastIndexOf(" #"));
    return captions;
}

// A Garmin unit at E:, every file of either mode served with its own name as
// its content.
struct GarminRun : UnitRun {
    GarminRun() : UnitRun("Garmin\\GarminDevice.xml", "E:\\Garmin\\poi")
    {
        for (const QString &file : categoryFilesOfRun(true) + kCategoryFiles.mid(0, 2))
            tp.server.setBody("data/pw/" + file, file.toUtf8());
        for (const QString &file : QStringList{kCyclops} + kPictures)
            tp.server.setBody("data/" + file, file.toUtf8());
    }
};

// Regional settings with a decimal comma for the life of a test.
struct DecimalCommaLocale {
    DecimalCommaLocale()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    }
    ~DecimalCommaLocale()
    {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_NUMERIC, "C");
    }
};

} // namespace

class GarminInstallTest : public QObject {
    Q_OBJECT
private slots:
    void normalRun_data()
    {
        QTest::addColumn<bool>("earlierInstall");
        QTest::addColumn<QString>("pictureFolder");
        QTest::addColumn<int>("before");   // files in "Garmin\poi\" before the run
        QTest::addColumn<int>("replaced"); // installed files the run's first moves replace
        QTest::newRow("first install") << false << "jpeg" << 0 << 0;
        // Tarvel-charge.gpi, moved in again by this run, stays until its new
        // copy replaces it.
        QTest::newRow("update") << true << "JPEG" << 4 << 1;
    }

    // Nine category files, the sample and the pictures fetched, the product's
    // earlier files cleared, everything moved where the unit reads it.
    void normalRun()
    {
        QFETCH(bool, earlierInstall);
        QFETCH(QString, pictureFolder);
        QFETCH(int, before);
        QFETCH(int, replaced);
        GarminRun run;
        QStringList others;
        if (earlierInstall) {
            for (const char *file : {"Tarvel-Old.gpi", "korv.gpi", "Tarvel-charge.gpi", "Other.gpi"})
                run.tp.drives.put(QStringLiteral("E:\\Garmin\\poi\\") + file, "earlier");
            run.tp.drives.put("E:\\JPEG\\ecran_accueil_320 .jpg", "earlier");
            others << "Garmin\\poi\\Other.gpi";
        }

        run.run();
        QCOMPARE(run.tp.server.targets(),
                 accountTargets(kCategoryFiles) + kExtraTargets + QStringList{UnitRun::kEndReport});
        QCOMPARE(run.tp.drives.tree('E'),
                 sorted(QStringList{"Garmin\\GarminDevice.xml"} + others
                        + under("Garmin\\poi", kCategoryFiles + QStringList{kCyclops})
                        + under(pictureFolder, kPictures)));
        QCOMPARE(run.tp.drives.read("E:\\Garmin\\poi\\Tarvel-charge.gpi"), QByteArray("Tarvel-charge.gpi"));
        QCOMPARE(run.tp.drives.read("E:\\JPEG\\ecran_accueil_320 .jpg"), QByteArray("ecran_accueil_320 .jpg"));
        // The product's other installed files go only once every file is in
        // place; the status line steps through its dots as each file arrives
        // in "Garmin\poi\"; "Quitter" takes no click from the first move to
        // the last dot.
        const QStringList status = garminStatus(before, kNormalMoves, replaced);
        QCOMPARE(run.statusFrom("Préparation"), status);
        QCOMPARE(run.quitDisabled, status.mid(4));
        // The per-category line while each file downloads.
        QCOMPARE(run.perCategory,
                 (QStringList{"Téléchargement des restrictions de Charge",
                              "Téléchargement des restrictions de Hauteur",
                              "Téléchargement des restrictions de Largeur", "Téléchargement des stations de lavage",
                              "Téléchargement des restrictions de Longueur",
                              "Téléchargement des parking poids lourds", "Téléchargement des Relais Brantels",
                              "Téléchargement des sections limitées", "Téléchargement des stations service",
                              "Téléchargement des radars"}));
        QVERIFY(run.window()->Label100(1)->isEnabled());
        QCOMPARE(run.endMessage(), kSuccessMessage);
        QCOMPARE(run.newMessages(), QStringList());
    }

    // Older models: one file per class whatever the number format, each moved.
    void olderModelRun()
    {
        const DecimalCommaLocale decimalComma;
        GarminRun run;
        run.box(FormId::Identif, "Text11")->setText("old");
        // The category files of an earlier normal install are not of this run.
        run.tp.drives.put("E:\\Garmin\\poi\\Tarvel-charge.gpi", "earlier");
        run.tp.drives.put("E:\\Garmin\\poi\\Tarvel-hauteur.gpi", "earlier");

        run.run();
        const QStringList files = categoryFilesOfRun(true);
        QCOMPARE(files.size(), 40);
        QCOMPARE(run.tp.server.targets(), accountTargets(files) + kExtraTargets + QStringList{UnitRun::kEndReport});
        QCOMPARE(run.tp.drives.tree('E'),
                 sorted(QStringList{"Garmin\\GarminDevice.xml"} + under("Garmin\\poi", files + QStringList{kCyclops})
                        + under("jpeg", kPictures)));
        // Every weight move shows two dots, every height move one dot.
        QCOMPARE(run.statusFrom("Préparation"), garminStatus(2, kOlderModelMoves));
        QCOMPARE(run.endMessage(), kSuccessMessage);
    }

    void movePlanCaptions_data()
    {
        QTest::addColumn<bool>("ancienModele");
        QTest::addColumn<QString>("captions");
        const QString later = "31231231231231231E2312";
        QTest::newRow("normal") << false << "12312" + later;
        QTest::newRow("older model")
            << true << "1" + QString(6, '2') + QString(27, '1') + "2" + later;
    }

    // Every caption of the moves in its order, also those that no event lets
    // the screen show (three dots right before the height file's copy) and
    // the repeats of the older models.
    void movePlanCaptions()
    {
        QFETCH(bool, ancienModele);
        QFETCH(QString, captions);
        QStringList expected;
        for (const QChar step : captions)
            expected << stepCaption(step);
        QStringList planned;
        for (const GarminMoveStep &step : garminMovePlan()) {
            if (step.op == GarminMoveStep::Op::Caption && step.appliesTo(ancienModele))
                planned << step.text;
        }
        QCOMPARE(planned, expected);
    }

    // A category the server lacks and a copy that fails: the other files still
    // arrive, the earlier installed file of the missing category stays, the
    // failed copy keeps its staged file, and the end screen counts both.
    void filesThatDoNotArrive()
    {
        GarminRun run;
        run.tp.server.remove("data/pw/Tarvel-Lavage.gpi");
        run.tp.drives.put("E:\\Garmin\\poi\\Tarvel-Lavage.gpi", "earlier");
        run.tp.drives.put("E:\\Garmin\\poi\\Tarvel-Parking.gpi", "earlier");
        run.tp.drives.failWrites("E:\\Garmin\\poi\\Tarvel-Parking.gpi");

        run.run();
        QCOMPARE(run.tp.server.targets(),
                 accountTargets(kCategoryFiles) + kExtraTargets + QStringList{UnitRun::kEndReport});
        // The copy that fails keeps the installed file as it was.
        const QStringList installed = kCategoryFiles + QStringList{kCyclops};
        QCOMPARE(run.tp.drives.tree('E'),
                 sorted(QStringList{"Garmin\\GarminDevice.xml", "Garmin\\Tarvel-Parking.gpi"}
                        + under("Garmin\\poi", installed) + under("jpeg", kPictures)));
        QCOMPARE(run.tp.drives.read("E:\\Garmin\\poi\\Tarvel-Lavage.gpi"), QByteArray("earlier"));
        QCOMPARE(run.tp.drives.read("E:\\Garmin\\poi\\Tarvel-Parking.gpi"), QByteArray("earlier"));
        QCOMPARE(run.tp.drives.read("E:\\Garmin\\Tarvel-Parking.gpi"), QByteArray("Tarvel-Parking.gpi"));
        // The captions change as on a full run.
        QCOMPARE(withoutCounts(run.statusFrom("Préparation")), withoutCounts(garminStatus(1, kNormalMoves)));
        QCOMPARE(run.endMessage(), incompleteMessage(2));
    }

    void stagedCopyOfAnEarlierRun_data()
    {
        QTest::addColumn<bool>("served");
        QTest::addColumn<QByteArray>("installed");
        QTest::addColumn<QString>("message");
        QTest::newRow("served again") << true << QByteArray("Tarvel-Lavage.gpi") << kSuccessMessage;
        QTest::newRow("not served") << false << QByteArray("staged earlier") << incompleteMessage(1);
    }

    // "Garmin\" still holds a file an earlier run staged and never moved (a
    // stopped run leaves them so). Whatever is staged is moved, but only a
    // file this run downloaded counts as having reached the unit.
    void stagedCopyOfAnEarlierRun()
    {
        QFETCH(bool, served);
        QFETCH(QByteArray, installed);
        QFETCH(QString, message);
        GarminRun run;
        run.tp.drives.put("E:\\Garmin\\Tarvel-Lavage.gpi", "staged earlier");
        if (!served)
            run.tp.server.remove("data/pw/Tarvel-Lavage.gpi");

        run.run();
        QCOMPARE(run.tp.drives.read("E:\\Garmin\\poi\\Tarvel-Lavage.gpi"), installed);
        QVERIFY(!run.tp.drives.exists("E:\\Garmin\\Tarvel-Lavage.gpi"));
        QCOMPARE(run.endMessage(), message);
    }

    void stops_data()
    {
        QTest::addColumn<QString>("stallAt");    // decoded server path whose request sees the click,
                                                 // its body held back until then
        QTest::addColumn<QStringList>("fetched");
        QTest::addColumn<QStringList>("staged"); // left in "Garmin\"
        QTest::addColumn<bool>("moved");         // the moves ran
        // During the timed wait: no file is asked for at all.
        QTest::newRow("during the wait") << QString() << QStringList() << QStringList() << false;
        // During a download before the stop check: the fetch in flight is
        // abandoned and nothing more is asked for; the check skips the moves.
        QTest::newRow("during the third category")
            << "data/pw/Tarvel-Largeur.gpi" << accountTargets(kCategoryFiles.mid(0, 3))
            << kCategoryFiles.mid(0, 2) << false;
        // After the check: what was staged is moved, but with files missing
        // no other installed file is deleted.
        QTest::newRow("after the stop check, the speed cameras")
            << "data/" + kCyclops << accountTargets(kCategoryFiles) + kExtraTargets.mid(0, 1) << QStringList()
            << true;
    }

    // A stop fetches nothing more: the earlier installed files stay as they
    // were, but for those a finished download replaced.
    void stops()
    {
        QFETCH(QString, stallAt);
        QFETCH(QStringList, fetched);
        QFETCH(QStringList, staged);
        QFETCH(bool, moved);
        GarminRun run;
        const QStringList earlier{"Garmin\\poi\\Tarvel-Old.gpi", "Garmin\\poi\\korv.gpi",
                                  "Garmin\\poi\\Tarvel-charge.gpi", "Garmin\\poi\\Tarvel-Station.gpi"};
        for (const QString &file : earlier)
            run.tp.drives.put("E:\\" + file, "earlier");
        if (stallAt.isEmpty()) {
            run.tp.clock.atElapsed(5, [&run] { run.window()->Label100(1)->click(); });
        } else {
            // The body goes out only after the click: a fetch that was not
            // abandoned would stage it.
            run.tp.server.setAnswer(stallAt, FixtureAnswer::heldBack("too late"));
            run.tp.server.setRequestObserver([&run, stallAt](const QString &target) {
                if (QUrl::fromPercentEncoding(target.toUtf8()) == "/" + stallAt) {
                    run.window()->Label100(1)->click();
                    run.tp.server.releaseChunks();
                }
            });
        }

        run.run();
        QCOMPARE(run.tp.server.targets(), fetched + QStringList{UnitRun::kEndReport});
        QStringList tree = QStringList{"Garmin\\GarminDevice.xml"} + earlier + under("Garmin", staged);
        if (moved)
            tree += under("Garmin\\poi", kCategoryFiles.mid(1, 7));
        QCOMPARE(run.tp.drives.tree('E'), sorted(tree));
        for (const QString &file : earlier) {
            const bool replaced = moved && file.contains("Tarvel-") && !file.contains("Old");
            QCOMPARE(run.tp.drives.read("E:\\" + file),
                     replaced ? file.section('\\', -1).toUtf8() : QByteArray("earlier"));
        }
        QCOMPARE(run.statusFrom("Vérification").isEmpty(), !moved);
        QCOMPARE(run.endMessage(), kStoppedMessage);
    }

    void otherInstalledFiles_data()
    {
        QTest::addColumn<bool>("ancienModele");
        QTest::addColumn<bool>("served");
        QTest::newRow("normal, nothing arrives") << false << false;
        QTest::newRow("older model, nothing arrives") << true << false;
        QTest::newRow("normal, every file arrives") << false << true;
        QTest::newRow("older model, every file arrives") << true << true;
    }

    // The installed files outside a run's move list (the other model's class
    // files, older products, the base data file) go only once every file of
    // the list is in place: a failed run leaves "Garmin\poi\" as it was.
    void otherInstalledFiles()
    {
        QFETCH(bool, ancienModele);
        QFETCH(bool, served);
        auto run = std::make_unique<GarminRun>();
        if (!served) {
            for (const QString &file : categoryFilesOfRun(true) + kCategoryFiles.mid(0, 2))
                run->tp.server.remove("data/pw/" + file);
            for (const QString &file : QStringList{kCyclops} + kPictures)
                run->tp.server.remove("data/" + file);
        }
        if (ancienModele)
            run->box(FormId::Identif, "Text11")->setText("old");
        const QStringList otherModel = ancienModele
            ? kCategoryFiles.mid(0, 2)
            : QStringList{weightClassFiles().at(0), heightClassFiles().at(17)};
        const QStringList outside = otherModel + QStringList{"Tarvel-Old.gpi", "korv.gpi"};
        const QStringList thisRun{"Tarvel-Largeur.gpi", kCyclops};
        for (const QString &file : outside + thisRun + QStringList{"Other.gpi"})
            run->tp.drives.put("E:\\Garmin\\poi\\" + file, "earlier " + file.toUtf8());
        const auto poiContents = [&run] {
            QMap<QString, QByteArray> contents;
            for (const QString &file : run->tp.drives.tree('E'))
                if (file.startsWith("Garmin\\poi\\"))
                    contents.insert(file, run->tp.drives.read("E:\\" + file));
            return contents;
        };
        const QMap<QString, QByteArray> before = poiContents();

        run->run();
        const QMap<QString, QByteArray> after = poiContents();
        if (!served) {
            QCOMPARE(after, before);
            return;
        }
        for (const QString &file : outside)
            QVERIFY2(!after.contains("Garmin\\poi\\" + file), qPrintable(file));
        QCOMPARE(after.value("Garmin\\poi\\Other.gpi"), QByteArray("earlier Other.gpi"));
        for (const QString &file : categoryFilesOfRun(ancienModele) + QStringList{kCyclops})
            QCOMPARE(after.value("Garmin\\poi\\" + file), file.toUtf8());
        QCOMPARE(run->window()->Label3(0)->caption(), kSuccessMessage);
    }

    // An empty copy in "Garmin\" (left by something else) is never copied
    // over the installed file: that file counts missing, and the other
    // installed files stay.
    void emptyStagedCopy()
    {
        GarminRun run;
        run.tp.server.remove("data/pw/Tarvel-Lavage.gpi");
        run.tp.drives.put("E:\\Garmin\\Tarvel-Lavage.gpi", QByteArray());
        run.tp.drives.put("E:\\Garmin\\poi\\Tarvel-Lavage.gpi", "earlier");
        run.tp.drives.put("E:\\Garmin\\poi\\Tarvel-Old.gpi", "earlier");

        run.run();
        QCOMPARE(run.tp.drives.read("E:\\Garmin\\poi\\Tarvel-Lavage.gpi"), QByteArray("earlier"));
        QVERIFY(run.tp.drives.exists("E:\\Garmin\\poi\\Tarvel-Old.gpi"));
        QCOMPARE(run.endMessage(), incompleteMessage(1));
    }

    // The unit unmounted during the downloads, its mount point folder left on
    // the computer's own disk: nothing more is written or created there, and
    // every file still to move counts missing.
    void unitGoneDuringTheRun()
    {
        GarminRun run;
        run.tp.server.setRequestObserver([&run](const QString &target) {
            if (target.endsWith("/Tarvel-Station.gpi"))
                run.tp.drives.changeDevice('E');
        });

        run.run();
        QCOMPARE(run.tp.drives.tree('E'),
                 sorted(QStringList{"Garmin\\GarminDevice.xml"} + under("Garmin", kCategoryFiles.mid(0, 8))));
        QVERIFY(!run.tp.drives.exists("E:\\Garmin\\poi"));
        QVERIFY(!run.tp.drives.exists("E:\\jpeg"));
        QCOMPARE(run.endMessage(), incompleteMessage(12));
    }

    // The routines no step calls: an icon stays in the staging folder, where
    // the moves leave it; moves with nothing staged keep every installed file
    // and count each one missing; the base data file lands staged too.
    void routinesNoStepCalls()
    {
        GarminRun run;
        run.tp.server.setBody("pw/Tarvel-Relais-brantels.bmp", "icon");
        run.tp.server.setBody("data/korv.gpi", "korv");
        run.run();
        Telecharge &window = *run.window();
        const QStringList installed = run.tp.drives.tree('E');
        run.tp.server.clearTargets();

        window.relais_bmp_ga();
        QCOMPARE(run.tp.server.targets(), QStringList{"/pw/Tarvel-Relais-brantels.bmp"});
        QCOMPARE(run.tp.drives.read("E:\\Garmin\\Tarvel-Relais-brantels.bmp"), QByteArray("icon"));
        const int missingBefore = window.missingFiles();
        window.deplacement_garmin();
        QCOMPARE(run.tp.drives.tree('E'), sorted(installed + QStringList{"Garmin\\Tarvel-Relais-brantels.bmp"}));
        QCOMPARE(window.missingFiles() - missingBefore, 12);

        const QString perCategory = window.Labels(6)->caption();
        window.korv_gpi();
        QCOMPARE(run.tp.server.targets().last(), QStringLiteral("/data/korv.gpi"));
        QCOMPARE(run.tp.drives.read("E:\\Garmin\\korv.gpi"), QByteArray("korv"));
        QCOMPARE(window.Label14->caption(), QStringLiteral("Téléchargement ..."));
        QVERIFY(window.Labels(6)->isVisibleTo(&window));
        QCOMPARE(window.Labels(6)->caption(), perCategory);
    }
};

QTEST_MAIN(GarminInstallTest)
#include "test_garmin_install.moc"
