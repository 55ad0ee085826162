// Mio/Navman installation through whole downloads: the lists and icons
// fetched from the account folder at the server's root, the files in
// "Navman\POIs\", the status lines of the branch, a unit without that folder,
// and a stop.

#include "garmin_navman_run.h"

#include <QtTest>

using namespace tarvel;
using namespace tarvel::test;

namespace {

const QStringList kBaseNames{"Tarvel-Charge",   "Tarvel-Hauteur",         "Tarvel-Largeur",
                             "Tarvel-Lavage",   "Tarvel-Longueur",        "Tarvel-Parking",
                             "Tarvel-Relais-brantels", "Tarvel-SectionLimitee", "Tarvel-Station"};

QStringList withExtension(const QString &extension)
{
    QStringList files;
    for (const QString &base : kBaseNames)
        files << base + extension;
    return files;
}

// The lists, then the icons: the order the driver calls them in.
const QStringList kFiles = withExtension(".csv") + withExtension(".bmp");

QStringList targetsOf(const QStringList &files)
{
    QStringList targets;
    for (const QString &file : files)
        targets << "/pw/" + file;
    return targets << UnitRun::kEndReport;
}

// A Mio/Navman unit at E:, every file served with its own name as its content.
struct NavmanRun : UnitRun {
    NavmanRun() : UnitRun("Source.txt", "E:\\Navman\\POIs")
    {
        for (const QString &file : kFiles)
            tp.server.setBody("pw/" + file, file.toUtf8());
    }
};

} // namespace

class NavmanInstallTest : public QObject {
    Q_OBJECT
private slots:
    // Eighteen files straight into "Navman\POIs\", replacing those of the same
    // name, the other files left alone; no per-category line, the scan's
    // caption while the first four lists download.
    void normalRun()
    {
        NavmanRun run;
        run.tp.drives.put("E:\\Navman\\POIs\\Tarvel-Charge.csv", "earlier");
        run.tp.drives.put("E:\\Navman\\POIs\\Autre.csv", "autre");

        run.run();
        QCOMPARE(run.tp.server.targets(), targetsOf(kFiles));
        QCOMPARE(run.tp.drives.tree('E'),
                 sorted(QStringList{"Source.txt", "Navman\\POIs\\Autre.csv"} + under("Navman\\POIs", kFiles)));
        QCOMPARE(run.tp.drives.read("E:\\Navman\\POIs\\Tarvel-Charge.csv"), QByteArray("Tarvel-Charge.csv"));
        QCOMPARE(run.tp.drives.read("E:\\Navman\\POIs\\Autre.csv"), QByteArray("autre"));

        // "#n": the files in "Navman\POIs\" by then; the first list replaces one.
        const QStringList closing{"Création des répertoires #19", "Vérification des droits . #19",
                                  "Enregistrement du produit #19"};
        QCOMPARE(run.status, statusSpan("Recherche de votre GPS", 2, 4)
                                 + statusSpan("Téléchargement réussi", 5, 8)
                                 + statusSpan("Décompression des fichiers", 9, 18) + closing);
        QCOMPARE(run.quitDisabled, closing.mid(1));
        QCOMPARE(run.perCategory, QStringList());
        QCOMPARE(run.endMessage(), kSuccessMessage);
        QCOMPARE(run.newMessages(), QStringList());
    }

    // The marker lies at the root, so finding the unit says nothing of the
    // folder: every file is fetched, none written, no folder made, no message,
    // and the end screen counts all eighteen missing.
    void unitWithoutPoiFolder()
    {
        NavmanRun run;
        run.run();
        QCOMPARE(run.tp.server.targets(), targetsOf(kFiles));
        QCOMPARE(run.tp.drives.tree('E'), QStringList{"Source.txt"});
        QVERIFY(!run.tp.drives.exists("E:\\Navman"));
        QCOMPARE(run.newMessages(), QStringList());
        QCOMPARE(run.endMessage(), incompleteMessage(18));
    }

    // A stop while the second list downloads: the first four lists still
    // arrive, then the run ends.
    void stopDuringFirstLists()
    {
        NavmanRun run;
        run.tp.drives.makeFolder("E:\\Navman\\POIs");
        run.tp.server.setRequestObserver([&run](const QString &target) {
            if (target.endsWith("/Tarvel-Hauteur.csv"))
                run.window()->Label100(1)->click();
        });

        run.run();
        const QStringList firstFour = kFiles.mid(0, 4);
        QCOMPARE(run.tp.server.targets(), targetsOf(firstFour));
        QCOMPARE(run.tp.drives.tree('E'), sorted(QStringList{"Source.txt"} + under("Navman\\POIs", firstFour)));
        QVERIFY(run.statusFrom("Téléchargement réussi").isEmpty());
        QCOMPARE(run.endMessage(), kStoppedMessage);
    }
};

QTEST_MAIN(NavmanInstallTest)
#include "test_navman_install.moc"
